#pragma once
// The Financial tab's cashier reports: how many receipts a branch or a
// cashier issued in each hour band of every day of a month, and everything
// the cashiers of a branch (or all cashiers) received in a period, with the
// discounts, the insurer contributions and the amount to bank.
#include <QtCore/QString>

class ReportPanel;
class Shell;
namespace db { class Connection; }

namespace reports {

// Cents as rands: "." and two digits, the sign in front (1205 "12.05", 0 "0.00", -50 "-0.50").
QString cashierCents(qint64 cents);
// Cashier Times' list: the five branches now, the login-enabled users
// ("<name>-<branch>", each holding the full name) at the box's first click.
void addCashierTimesList(ReportPanel& p, Shell& w);
// Cashiers For's list: "All" and the branches of the users; the text stays.
void fillCashiersForBranches(ReportPanel& p, db::Connection& c);
void registerCashierTimes();

}  // namespace reports

namespace reports {
// The Borelo cashier's demo takings of today and yesterday.
void seedDemoCashierTakings(db::Connection& c);
}  // namespace reports
