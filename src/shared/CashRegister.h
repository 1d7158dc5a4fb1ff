#pragma once
// The cash in a cashier's register: what the timer warns about and the cashier
// monitor shows.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <optional>

namespace db { class Connection; }

namespace cashregister {

// More than this many rands in a cashier's register draws the warning.
inline constexpr qlonglong cashLimit = 1800;

// A cashier is one users row, found by display name and branch: two branches
// may each have a cashier of the same name. Receipts carry the name alone, so
// while another branch has a user of that name, a receipt is the cashier's
// when `branchOf` (the row's own branch, or its member's) is the cashier's
// branch. Gives " and <operatorColumn> = ? and ..." and adds its values.
QString ownRows(const QString& name, const QString& branch, const QString& operatorColumn, const QString& branchOf,
                QVector<QVariant>& params);
// The member's branch (its first policy row's) of a row's member number column.
QString memberBranchOf(const QString& lidnoColumn);

// The receipts of a cashier written today after the cash-up receipt number
// (compared as numbers when the cash-up number is one), in whole rands.
// With a branch: that branch's cashier of the name (see ownRows).
qlonglong registerCash(db::Connection& c, const QString& cashier, const QString& cashup, const QDate& today,
                       const std::optional<QString>& branch = std::nullopt);
// The logged-on cashier's register cash less the money removed today; none
// when the operator has no users row.
std::optional<qlonglong> cashierFigure(db::Connection& c, const QString& user, const QDate& today);
// The cash of a cashier of the monitor (that branch's cashier of the name,
// since their cash-up); none when no users row holds them.
std::optional<qlonglong> monitorCash(db::Connection& c, const QString& cashier, const QString& branch, const QDate& today);

}  // namespace cashregister
