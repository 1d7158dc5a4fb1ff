#pragma once
// Tombstone receipts, without widgets: a payment against an order's balance,
// numbered from the branch's funeral receipt counter, in the next of the
// order's six receipt slots; its two-copy slip; the order's receipts list.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <vector>

namespace db { class Connection; }
namespace ui { class GridBlock; }
class FuneralsApi;
struct Session;

namespace tombstones {

// An amount as typed: one or more digits and nothing else.
bool validAmount(const QString& typed);
// Why a receipt of `typed` cannot be taken against `balance` (the order's
// balance as the page shows it), or nothing: whole rands, at least one, and
// not above the balance. Said before a number is taken.
QString amountRefusal(const QString& typed, const QString& balance);
// The refusal of an amount above the balance on file.
QString aboveBalance(const QString& amount, qint64 balance);

struct ReceiptIn {
    qlonglong tranid = 0;
    QString amount;        // digits
    QString comment;       // empty: "None"
    QString member;        // the order's member, for the audit rows
};
struct ReceiptOut {
    enum Outcome { Issued, Gone, SlotsFull, BadBalance, NoCounter, Zero, AboveBalance } outcome = Issued;
    QString number;
    qint64 balance = 0;    // the order's balance after the receipt (AboveBalance: as it is on file)
    int slot = 0;          // 1 to 6
    QString tel;           // the branch's telephone, for the slip
    QString payer, stoneNr;
};
// One save in one round trip: the order locked and its slots read, a seventh
// refused before a number is taken; then the number (taken last, on the
// funeral receipt series by the funerals schema's funrec_tombstone), the
// funrec row, the slot and the balance, committed together.
ReceiptOut issueReceipt(db::Connection& c, const Session& s, FuneralsApi& funerals, const ReceiptIn& in, const QDate& today);

// A receipt that stands though its answer was lost: what its slip needs, read
// back from the order by its number (the slot it took, the balance now).
ReceiptOut receiptOnFile(db::Connection& c, const Session& s, qlonglong tranid, const QString& number);

// The slip's lines (the tombstone layout of the receipt slips).
QStringList receiptSlip(const Session& s, const ReceiptOut& r, const QString& amount, const QDate& day, const QTime& at);

// The receipts list of an order in one round trip, written into `rows`
// (Receipt Nr, Amount, Date): its six slots, written over from the first row
// by the funrec rows of the deceased's identity number, or, when there are
// none, of its job number (of more than two characters).
void receiptRows(db::Connection& c, qlonglong tranid, ui::GridBlock& rows);

}  // namespace tombstones
