#pragma once
// The cash in a cashier's register: what the timer warns about and the cashier
// monitor shows.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

namespace db { class Connection; }

namespace cashregister {

// More than this many rands in a cashier's register draws the warning.
inline constexpr qlonglong cashLimit = 1800;

// The receipts of a cashier written today after the cash-up receipt number
// (compared as numbers when the cash-up number is one), in whole rands.
qlonglong registerCash(db::Connection& c, const QString& cashier, const QString& cashup, const QDate& today);
// The logged-on cashier's register cash less the money removed today; none
// when the operator has no users row.
std::optional<qlonglong> cashierFigure(db::Connection& c, const QString& user, const QDate& today);

}  // namespace cashregister
