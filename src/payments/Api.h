#pragma once
// What other subsystems may ask of the premium receipts: whether receipt
// numbers are taken, and the slip of a payment taken elsewhere (a branch
// application's first premium) on the receipt printer.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <vector>

namespace db {
class Connection;
class Row;
}
struct Session;

// A month's premium credited to a member as a discount ("Member discount"):
// the receipt row, its number and the new paid-until date.
struct MemberCredited {
    bool done = false;         // false: no policy row of the number, or no receipt numbers at the branch
    QString why;               // why not
    QString lidno;             // the member credited
    QString number;            // the premium receipt's number
    QString tranid;            // the policy row credited
    int premium = 0;
    int months = 0;
    QDate paidUntil;
};

// The first policy row of a member number, read locked by the caller with its
// own statements (tranid empty: none).
struct MemberRow {
    QString tranid;
    QDate paidUntil;
    int premium = 0;
    QVariant orgid, lidtipe;
    qlonglong mndagter = 0;
};

class PaymentsApi {
public:
    virtual ~PaymentsApi() = default;
    // The first of the numbers that no receipt carries, in the order given;
    // empty when every one is taken.
    virtual QString freeReceiptNumber(db::Connection& c, const QStringList& candidates) = 0;
    // Prints the slip of a payment (the four header lines large, the rest
    // small, one line a pitch) on the receipt printer and opens its cash
    // drawer. False, after telling the operator that `what` is saved but not
    // printed, when no slip came out.
    virtual bool printPaymentSlip(const QStringList& lines, const QString& what) = 0;
    // Credits the member a month's premium as a "Member discount" receipt, in
    // the caller's transaction: the first policy row of the number moves its
    // paid-until date and takes the branch's next receipt number in one
    // statement, then the receipt row; `shownMember` goes into the audit rows.
    // `referralTranid`: the arrangement marked credited (membacc) in that same
    // statement, nothing given when it already was. `auditRows`: the audit
    // rows are handed to the caller, who writes them with its own. `locked`:
    // the policy row the caller has read already, locked.
    virtual MemberCredited creditMember(db::Connection& c, const Session& s, const QString& lidno, const QString& shownMember,
                                        const QString& referralTranid = {}, QStringList* auditRows = nullptr,
                                        const MemberRow* locked = nullptr);
    // The new paid-until date of a credit: a date before the 15th counts its
    // own month, else the next; always the month's end (February the 28th).
    static QDate creditedUntil(const QDate& paidUntil, int* months = nullptr);
    // A policy row read with the columns tranid, bettot, initialpayment,
    // orgid, lidtipe and mndagter (a NULL tranid: none).
    static MemberRow memberRow(const db::Row& r);
};

namespace payments {
// The pension agency's refusals of members' deductions, each recorded as a
// receipt of no money (number "000000", method 10) on `day` with the
// member's paid-until date (`paidUntil`, invalid: none), all in one round
// trip in the caller's transaction.
struct AgencyRefusal {
    QString lidno;
    QDate paidUntil;
    QString description;
};
void recordAgencyRefusals(db::Connection& c, const std::vector<AgencyRefusal>& refusals, const QDate& day, const QString& operatorName);
}  // namespace payments
