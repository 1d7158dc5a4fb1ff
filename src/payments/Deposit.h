#pragma once
// Branch bank deposits: what the branch received since its previous deposit
// (premium receipts by number range, funeral receipts, new-member
// applications, membership-card receipts and paid amendments), the deposit
// row, its confirmation, notes and scanned slips, and the bank books.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace db { class Connection; }
struct Session;

namespace deposits {

// --- rules ---

// An amount held as text in cents: "250" 25000, "99.50" 9950, "1,20" 120,
// "1 234,5" 123450. A "." or "," followed by one or two digits at the end is
// the decimal mark; other marks and blanks group thousands.
qint64 cents(const QString& amount);
// Cents as rands with two decimals after a point: 123450 "1234.50", 5 "0.05".
QString rands(qint64 cents);
// Cents as the whole-rand columns hold them: "150", or "150.50" when not whole.
QString wholeRands(qint64 cents);
// Before noon only card receipts and applications taken before 05:00 today
// belong to a deposit (the night's takings wait for the next).
std::optional<QDateTime> morningLimit(const QDateTime& now);
// Premium and funeral receipts older than this day stay out.
QDate oldestDay(const QDate& today);
// The five branches that see only their own deposits.
bool ownBranchOnly(const QString& branch);
// An uploaded slip: a name of six characters or more ending in "pdf" (any
// case), a file that exists and holds a PDF.
bool acceptedSlip(const QString& path);

// --- gathering ---

// The branch's markers: where its next deposit starts.
struct Markers {
    QString banklid;          // first premium receipt number
    qlonglong bankfun = 0, banknew = 0, bankcard = 0, bankamend = 0;   // last tranid banked
    int bankleft = 0;         // deposit slips left in the book
    bool operator==(const Markers&) const = default;
};

struct Source {
    QStringList items;        // receipt numbers, identity numbers, change values
    qint64 cents = 0;
    qlonglong last = 0;       // the last tranid taken, 0 when none
    QString list() const;     // " a b c", as stored
};

struct Gathered {
    bool branchFound = false;
    Markers markers;
    Source funerals, newMembers, cards, amendments;
};
// Everything of the branch past its markers, as a new deposit shows it.
Gathered gather(db::Connection& c, const QString& branch, const QDateTime& now);

enum class Check { Ok, Short, Unknown, Reversed };
// The operator's message for a check that failed ("Enter receipt nr !" ...).
QString checkText(Check k);

struct Premiums {
    Check check = Check::Ok;
    qlonglong rands = 0;      // premium receipts from first to last, cancellations netted
};
// The premium receipts of the range (receipt numbers compared as numbers).
Premiums premiums(db::Connection& c, const QString& first, const QString& last, const QDate& today);

// The banking total of premiums and the four sources.
qint64 totalCents(qlonglong premiumRands, const Gathered& g);

// --- saving ---

// NoBanking, NoAccepting: the users row does not grant the right at the press.
enum class Refusal { None, NoBranch, Incomplete, Moved, Receipt, NoRight, NoBanking, NoAccepting, NotFound };
QString refusalText(Refusal r);

struct NewDeposit {
    QString lastRec;
    QString bank;             // "Standard Bank" or "First National Bank"
    Gathered seen;            // what the panel gathered and shows
};
struct Saved {
    Refusal refused = Refusal::None;
    Check check = Check::Ok;  // with Refusal::Receipt
    qlonglong ref = 0;        // the deposit's tranid
    qlonglong premiumRands = 0;
    Gathered taken;           // what the deposit holds
    qint64 total = 0;
    int bankleft = 0;
};
// Stores the deposit and moves the branch's markers past what it holds, in one
// transaction under the branch row's lock, with a save key (a lost answer to
// COMMIT is looked up). Refused with Moved when another deposit of the branch
// was saved since `seen` was gathered.
Saved save(db::Connection& c, const Session& s, const NewDeposit& d, const QDateTime& now);

struct ListRow {
    QString ref, date, branch, user, amount, left;
};
// The deposits the operator may see, newest first: waiting or completed.
std::vector<ListRow> list(db::Connection& c, const QString& operatorBranch, bool completed);

// Status of an existing deposit; "Done" records the first confirmer. Needs
// the right "Accept Banking".
Refusal setStatus(db::Connection& c, const Session& s, qlonglong ref, const QString& status);
// Appends a note with the operator and the time; returns the lines added to
// the history shown (empty when nothing was written).
QStringList addNote(db::Connection& c, const Session& s, qlonglong ref, const QString& text, const QDateTime& now);

struct Slip {
    qlonglong tranid = 0;
    QString caption;          // user + date + time
};
// The deposit's newest three slips.
std::vector<Slip> slips(db::Connection& c, qlonglong ref);
qlonglong attachSlip(db::Connection& c, const Session& s, qlonglong ref, const QByteArray& pdf);
QByteArray slipBytes(db::Connection& c, qlonglong tranid);

// Bank books, kept by head office: a new book adds 150 slips to the branch's
// count; an update sets it. `member` is the member the audit row names.
Refusal newBook(db::Connection& c, const Session& s, const QString& branch, const QString& member);
Refusal setBook(db::Connection& c, const Session& s, const QString& branch, int count, const QString& member);

}  // namespace deposits
