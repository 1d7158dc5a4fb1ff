#pragma once
// The Financial tab's cashier reports: how many receipts a branch or a
// cashier issued in each hour band of every day of a month, and everything
// the cashiers of a branch (or all cashiers) received in a period, with the
// discounts, the insurer contributions and the amount to bank.
#include <QtCore/QString>
#include <optional>

class ReportPanel;
class Shell;
class QComboBox;
namespace db { class Connection; }

namespace reports {

// A cashier is one users row, known by display name and branch: two
// branches may each have a cashier of the same name.
struct Cashier {
    QString name, branch;
    qint64 tranid = 0;   // the users row
};
// The cashier a list entry names: a name only one branch's users have, or
// "<name>-<branch>". None, and why in `why`, for a name two branches share
// or one no user has.
// `shared` tells the first case from the second.
std::optional<Cashier> findCashier(db::Connection& c, const QString& text, QString* why, bool* shared = nullptr);
// The login-enabled users as list entries, each cashier once, each entry
// carrying its users key: the name, or "<name>-<branch>" where another branch
// has a user of that name or another entry would read the same.
void addCashierEntries(QComboBox* list, db::Connection& c);
// The users key of the entry reading `text` in a cashier list (0: none, as
// for "All" or a text typed that no entry reads).
qint64 entryKey(const QComboBox* list, const QString& text);
// The cashier an entry names: the users row its key names, whatever names
// other users have; without a key, the text as findCashier reads it.
std::optional<Cashier> cashierOf(db::Connection& c, const QString& text, qint64 key, QString* why, bool* shared = nullptr);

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
