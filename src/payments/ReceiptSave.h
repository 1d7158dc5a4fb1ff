#pragma once
// The database work of premium receipts, apart from the panel so that several
// workstations (or threads in a test) can run it on their own connections.
// Each call is one transaction: a failure leaves nothing written and no
// receipt number used.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <vector>

namespace db { class Connection; }
struct Session;

namespace receipts {

struct NewReceipt {
    QString member;            // lidno
    QString tranid;            // the policy row open on the member panel; empty: the number's first row
    int amount = 0;            // whole rands
    QString description;
    int method = 1;            // payment-method code
    int premium = 0;           // the monthly amount due
    int company = 0, plan = 0;
    int insurerPerMonth = 0;   // the member's MndAgter
    QString payerName, payerRel;
    int cardcount = 0;         // keystrokes since the card reader's prefix
    QStringList audit;         // the caller's own audit rows, written with the receipt's
    // The open row's paid-until date as the caller last saw it: while the
    // file still holds it, the rows are not read again.
    bool known = false;
    QDate knownPaidUntil;      // invalid: none
};

// One premium receipt row (lidkwit) as every receipt writer sends it. A null
// value leaves the column to the server's default (NULL).
struct ReceiptRow {
    QString member;            // LIDNO
    QString number;            // KWITNO
    QVariant amount;           // BEDRAG
    QVariant description;      // DESCR
    int method = 1;            // BETMET
    QVariant premium, company, plan, insurer;
    QDate paidUntil;           // Bettot; invalid: NULL
    QVariant ii = {}, payerName = {}, payerRel = {}, cardused = {};
};
// Inserts the rows with one statement: DATUM and datemod the server's time,
// InitialPayment 0, Operator and mac from the session.
void insertRows(db::Connection& c, const Session& s, const std::vector<ReceiptRow>& rows);

// NoRight: the users row does not grant "Issue Receipt" at the press.
enum class Refusal { None, NoRight, NoMember, NoCounter, NoPremium, NotWhole, AlreadyCancelled, NoReceipt };
// The operator's message for a refusal (empty for None).
QString refusalText(Refusal r, const QString& branch = {});

struct Issued {
    Refusal refused = Refusal::None;
    QString number;
    QDate paidUntil;
    int months = 0;
    int credit = 0;            // authorised receipts: the member's credit afterwards
    bool moved = true;         // authorised receipts: false when below one premium
};

// A standard receipt: a whole number of premiums. Writes the audit rows,
// moves the paid-until date of every row of the number (counted from the
// open row's) and takes the branch's next receipt number in one statement,
// then writes the receipt row: the branch's counter is held only for the
// receipt row and the commit. The rows are locked and read first unless the
// open row still holds the paid-until date the caller saw.
Issued issue(db::Connection& c, const Session& s, const NewReceipt& r);

// An authorised receipt of any amount on the open policy row; its credit takes the rest.
// `authNumber`, when not empty, is a one-time number consumed in the same
// transaction (refused as NoReceipt when it is not, or no longer, unused).
Issued issueAuthorised(db::Connection& c, const Session& s, const NewReceipt& r, const QString& authNumber);

struct Cancellation {
    QString member;            // lidno
    QString tranid;            // the member's lededata row
    QString number;            // the receipt to cancel
    int amount = 0;
    bool bankFee = false;      // a bank-fee receipt of R10
    bool debitOrder = false;   // bank fee: paid by debit order
    int method = 1;            // the member's payment method
    int premium = 0;           // the policy's premium with its own additional policies
    int company = 0, plan = 0;
    QString memberBranch;
};
struct Cancelled {
    Refusal refused = Refusal::None;
    QDate paidUntil;
    int credit = 0;
};
// Writes the reversing row; a premium receipt also moves the paid-until date
// of the open policy row (tranid) back and corrects its credit. A receipt is
// cancelled once.
Cancelled cancel(db::Connection& c, const Session& s, const Cancellation& k);

// A bank-fee receipt: `authNumber` is an unused bank-fee number, consumed in
// the same transaction (refused as NoReceipt otherwise). The paid-until date
// and the credit stay as they are.
Issued issueBankFee(db::Connection& c, const Session& s, const NewReceipt& r, const QString& authNumber);

}  // namespace receipts
