#pragma once
// The Policies tab's lists of recruiters' commission, payments and debit
// orders, bank fees, post, notes, addresses and scanned documents.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace reports {

// Registers the lists' report functions by box name.
void registerPolicyLists();
// The month names of the commission month combo (item 0 = January).
QStringList monthNames();

namespace lists {
// Commission on `amount` whole rands for `policies` new policies, in whole
// rands with the remainder dropped.
qlonglong commission(qlonglong policies, qlonglong amount);
// The year the commission month `m` (1-12) falls in when run on `today`.
int commissionYear(int m, const QDate& today);
// The cut-off of the not-paid list for month index `i` (0 = January):
// the month's last day, February always the 28th.
QDate notPaidCutOff(int i, const QDate& today);
// A typed LIKE prefix with its wildcards escaped by '!', then "%".
QString likePrefix(const QString& typed);
// An age as the lists write it: one blank, whole years, two decimals cut.
QString ageText(const QDate& born, const QDate& today);
}  // namespace lists

}  // namespace reports

namespace db { class Connection; }
namespace reports {
// Demo rows the lists find: recruits of this month and quarter, a grocery
// benefit, post waiting at a branch, notes, bank fees, debit-order receipts
// and a scanned document. Once.
void seedDemoLists(db::Connection& c);
}  // namespace reports
