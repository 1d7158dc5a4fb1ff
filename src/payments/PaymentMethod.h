#pragma once
// The account side of a policy on the Accounts tab: payment method, dates,
// beneficiary, and the debit-order bank details and stop-order payroll
// details that share one tbldebitorder row per member number.
#include <QtCore/QDate>
#include <QtCore/QString>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;

namespace accounts {

// Only these three method texts, exactly as written, carry details.
enum class Kind { None, Debit, Stop, Both };
Kind kindOf(const QString& methodText);
inline bool hasDebit(Kind k) { return k == Kind::Debit || k == Kind::Both; }
inline bool hasStop(Kind k) { return k == Kind::Stop || k == Kind::Both; }

// Which detail panel shows for a method, and whether the "<< >>" switches do.
struct Display {
    bool debit = false, stop = false, switches = false;
    bool operator==(const Display&) const = default;
};
Display display(const QString& methodText);
// "<< >>" on the debit panel of a debit-and-stop member: the other panel.
Display swapped(const Display& now);

struct Debit {
    QString holder, account, type, bank, branchNr, day;
    QDate start;
};
struct Stop {
    QString employer1, employer2, salary, payer, payerId;
    QDate start;
};
struct Details {
    bool found = false;
    Debit debit;
    Stop stop;
    QString sharedWith;   // the last other member on file with the same account number
    edits::Values onFile;  // the row's detail columns as stored (empty when no row)
};
// The member number's details. With the tab loader's date guard a missing or
// pre-1901 debit start shows as 01/01/1910 and a missing stop start as
// 01/01/1901; without it a missing date shows as today, as when there is no row.
Details loadDetails(db::Connection& c, const QString& lidno, bool dateGuard, const QDate& today);
QString sharedText(const QString& otherMember);

struct Account {
    bool found = false;
    QDate join, claim, benDate, paidTo;
    QString benName, benId, benRel, groupSc, payPoint;
    int betmet = 0;
    edits::Values onFile;   // the columns the tab's save writes, as stored
};
// The policy row's account columns; a missing join date shows as 01/01/1901,
// a claim date that is missing or not after 1900 as 01/01/1910.
Account loadAccount(db::Connection& c, const QString& tranid);

struct Changes {
    QString tranid, lidno;
    QDate join, claim;
    QDate paidTo;          // as shown now
    QDate paidToLoaded;    // as shown when the member was loaded
    int betmet = 0;        // the method's position + 1, 0 when none is chosen
    QString methodText;
    QString benName, benId, benRel, groupSc, canCode, branch, payPoint;
    Debit debit;
    Stop stop;
    // What the tab was filled from: the policy's columns and the details.
    edits::Memory member, details;
};
// The tab's fields in their columns' form: the policy's, and the details of each part.
edits::Values memberValues(const Changes& ch);
edits::Values debitValues(const Debit& d);
edits::Values stopValues(const Stop& s);
// The changes as a held save compares them: every field, in a fixed order.
QStringList entriesOf(const Changes& ch);

struct Saved {
    bool allowed = true;          // the operator holds "Update Accounts"
    bool found = true;
    bool paidToWritten = false;   // the operator's new paid-until date is on file
    bool paidToKept = false;      // a receipt or import moved it meanwhile: theirs stays
    QDate storedPaidTo;           // the paid-until date on file afterwards
    edits::Saved edit;            // Changed: another save changed a field the operator changed too; nothing written
};
// One transaction: of the policy's account columns and the details of the
// chosen method (a new row, or only the parts it uses) only the fields the
// operator changed against what the tab was filled from, each while the row
// still holds that value; the paid-until date only when the operator changed
// it and nobody else moved it since the load; the audit rows only when
// something was written. A field someone else changed that the operator
// changed too: nothing is written and `edit` tells it.
Saved save(db::Connection& c, const Session& s, const Changes& ch);
QString keptText(const Saved& s);
QString noMemberText();
QString notAllowedText();

// The name-correction list: "Debit Orders" corrects the account holder's name,
// "Stop Orders" the payer's name; false (nothing written) for any other kind.
bool correctName(db::Connection& c, const QString& kind, const QString& tranid, const QString& nameInFile);

}  // namespace accounts
