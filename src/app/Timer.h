#pragma once
// The rules of the two-minute timer: the reminder ticker's text from the task
// table, a cashier's register cash and the window caption with the idle count.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "shared/Session.h"

namespace db { class Connection; }
class MainWindow;

namespace timer {

// More than this many rands in a cashier's register draws the warning.
inline constexpr qlonglong cashLimit = 1800;

// The roles whose tasks the ticker lists too (compared exactly).
const QStringList& tickerRoles();

struct TickerInput {
    QString user;            // the operator's display name
    QString role1, role2;    // the operator's roles
    QString branch;          // the operator's branch: the stem of the role-task columns
    QDateTime now;
};
// One entry per open task: creator, " : ", description, 13 blanks; personal
// one-time, personal recurring, then the roles' one-time and recurring tasks.
QString tickerText(db::Connection& c, const TickerInput& in);

// The receipts of a cashier written today after the cash-up receipt number
// (compared as numbers when the cash-up number is one), in whole rands.
qlonglong registerCash(db::Connection& c, const QString& cashier, const QString& cashup, const QDate& today);
// The logged-on cashier's register cash less the money removed today; none
// when the operator has no users row.
std::optional<qlonglong> cashierFigure(db::Connection& c, const QString& user, const QDate& today);

// The caption with the idle count; empty for a program folder of no tenant.
QString caption(Tenant t, const QString& mymac, int nowlogged, int loginDay);

// Sets the ticker's text and whether it shows.
void setTicker(MainWindow& w, const QString& text, bool shown);

}  // namespace timer
