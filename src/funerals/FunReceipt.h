#pragma once
// Funeral receipts without widgets: the receipt on an arrangement (one of its
// three slots), the desk's funeral, tombstone and coffin or flower receipts,
// the tombstone panel's receipt, their numbers and their slips. Every
// receipt is one transaction with its save key: the branch's funrec counter,
// the row and whatever goes with it commit together or not at all, and no
// writer hands out a number that a funrec row already holds.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <array>
#include <optional>

#include "payments/Api.h"

namespace db { class Connection; }
namespace slips { struct Who; }
struct Session;
class StockApi;
class PaymentsApi;
class MortuaryApi;

namespace funerals::funrec {

// Cents as a signed amount with two decimals: 5 -> "0.05", -5 -> "-0.05".
QString balanceText(qlonglong cents);
// The digits of a text as cents (every other character dropped); none: nothing.
std::optional<qlonglong> centsOf(const QString& text);
// A whole number of rands as typed (digits only, above 0); none otherwise.
std::optional<int> wholeRands(const QString& typed);
// The desk's comma rule: a comma followed by exactly two characters becomes a
// point, otherwise the first comma goes ("1,500" -> "1500", "150,50" -> "150.50").
QString commaRule(const QString& typed);
// An amount the desk may store after the comma rule: digits, optionally a
// point and one or two digits, above zero ("1500,00" is not).
bool deskAmount(const QString& amount);

// The first number from `from` on that no funrec row holds, whatever its branch.
qlonglong firstFree(db::Connection& c, qlonglong from);

struct Slot {
    QString number, amount, operatorName;
    QDate date;
};
// The three receipt slots of an arrangement; none when the row is gone.
std::optional<std::array<Slot, 3>> slots(db::Connection& c, qlonglong tranid);
// The first free slot (0..2), -1 when all three are filled.
int freeSlot(const std::array<Slot, 3>& s);

struct OnArrangement {
    qlonglong tranid = 0;
    int rands = 0;
    QString payer, comments;
    QDate date;
    // The balance shown on the totals page (FunBal): the first receipt counts
    // down from it; later ones from the balance the last receipt stored.
    QString shownBalance;
};
enum class Result { Issued, Gone, SlotsFull, NoBalance, NoCounter, NoBody, NoPolicy, PolicyInactive, NoStock };
struct Issued {
    Result result = Result::Gone;
    QString number;
    int slot = -1;             // 0..2
    qlonglong balance = 0;     // cents after this receipt
    QString tel;               // the branch's telephone
};
// `attempted` receives the receipt as soon as the save's statements gave it,
// so that a save whose outcome stayed unknown can be finished when found.
Issued issueOnArrangement(db::Connection& c, const Session& s, const OnArrangement& in, Issued* attempted = nullptr);
// What the operator reads for a refusal (empty when issued).
QString refusalText(Result r, const QString& branch);

// The slip of a receipt on an arrangement.
QStringList arrangementSlip(const slips::Who& who, const QString& lidno, const QString& policy, const QString& number, int rands,
                            const QDate& paid, const QTime& at, const QString& payer, const QString& deceased);

// --- the desk ---
enum class Kind { Funeral, Tombstone, Goods };
QString whatOf(Kind k);   // "Funeral", "Tombstone", "Coffin / Flower"

struct DeskReceipt {
    Kind kind = Kind::Funeral;
    QString payer, amount, comments;
    QString decid, deceased, mortno, payerCont;   // funeral (mortno: the body tag); goods: mortno as typed
    QString stonenr, jobnr, stonetel;             // tombstone (decid: the deceased's id)
    QString item, cofname, itemnr;                // goods
    QString balance = QStringLiteral("0");        // the tombstone panel's balance; the desk writes "0"
    // Funeral: look up, locked, the arrangement of this deceased (decid)
    // captured since that day whose referring member is not credited yet.
    std::optional<QDate> referralSince;
    // Funeral: mortno must be a body on file, as the body register (bodies)
    // answers; without one nothing is on file.
    bool bodyOnFile = false;
    MortuaryApi* bodies = nullptr;
    // Goods: the member of a scanned card, whose policy row is read locked
    // and must be active.
    QString card;
    QString comment() const { return comments; }
};
struct DeskIssued {
    Result result = Result::Gone;
    QString number;
    QString tel;
    bool stockFound = true;    // goods: the item's stock row was found and lowered
    bool itemMarked = true;    // goods: the serial item was in stock and is marked sold
    QString referralTranid, referralMember;   // the arrangement found for referralSince, locked
    MemberRow member;          // the referring member's or the card's policy row, locked
};
// Numbers the receipt from the branch's counter (the first number from the
// counter's value that funrec does not hold), inserts the row and, for goods,
// sells the item: its serial item at the branch (used empty) and one off the
// stock row of exactly that description, in the same transaction.
DeskIssued issueDesk(db::Connection& c, const Session& s, const DeskReceipt& d, StockApi* stock);

// The desk slip of each kind; `headOfficeTel` for the branches that print
// where to complain.
QStringList deskSlip(Kind k, const slips::Who& who, const QString& number, const QString& amount, const QDate& day,
                     const QTime& at, const QString& payer, const QString& detail, const QString& headOfficeTel);
// The reprint's slip: the stored receipt rebuilt.
QStringList reprintSlip(Kind k, const slips::Who& who, const QString& branch, const QString& cashier, const QString& number,
                        const QString& amount, const QDate& recDate, const QString& payer, const QString& detail,
                        const QString& headOfficeTel);
// Borelo, Castry, Davelo, Fenmar and Gorvik print where to complain.
bool complaintBranch(const QString& branch);
// The body tag of a mortuary number typed at the desk: the branch's letters
// and the number padded to seven digits.
QString bodyTag(const QString& branch, const QString& typed);

}  // namespace funerals::funrec
