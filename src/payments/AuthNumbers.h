#pragma once
// One-time authorisation numbers that head office hands to a branch cashier:
// for a receipt of a wrong amount (premauth) and for a bank-fee receipt
// (bfauth). A number is unused while its `user` is "None" and is used once.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtCore/QVariant>

namespace db { class Connection; class Row; }
struct Session;

namespace authnumbers {

enum class Kind { WrongPayment, BankFee };

// Three groups "00" to "98" from the system's cryptographic random source.
QString randomNumber();
// Six digits exactly: anything else can never match a stored number.
bool wellFormed(const QString& number);

// The first `limit` unused numbers, oldest first.
QStringList unused(db::Connection& c, Kind kind, int limit = 10);
// One attempt each to add a new number; a number already on file (used or
// not) is dropped. Returns how many were added.
int topUp(db::Connection& c, Kind kind, int attempts);
// Opening the numbers panel: the unused numbers shown (at most ten), then one
// attempt to add a number for each of the last four places left empty. The
// new numbers show at the next opening.
QStringList openPanel(db::Connection& c, Kind kind);

bool isUnused(db::Connection& c, Kind kind, const QString& number);
// Marks the number used by the operator for the member and amount, in one
// statement that only takes an unused number; false when it was not unused,
// or while wrong codes refuse every code (see below).
bool consume(db::Connection& c, Kind kind, const QString& number, const Session& s, const QString& member,
             const QString& amount);

// --- guessing ---
// Wrong codes of either kind, counted by operator and by workstation in the
// database (so that another workstation or a restart does not reset them):
// after kMaxWrongCodes within kWrongCodeMinutes no code is taken, right or
// wrong, until the oldest of them is that old.
constexpr int kMaxWrongCodes = 5;
constexpr int kWrongCodeMinutes = 10;

struct Tries {
    int byOperator = 0, byWorkstation = 0;   // wrong codes within the window
    int lockedSeconds = 0;                   // how long codes are refused yet; 0: not refused
    bool locked() const { return lockedSeconds > 0; }
};
// The columns (hvx_byop, hvx_bymac, hvx_locked) and their values, for a
// caller's own read.
QString triesColumns();
QVector<QVariant> triesValues(const Session& s);
Tries triesFrom(const db::Row& r);
// The same in a read of its own.
Tries tries(db::Connection& c, const Session& s);

// The code typed on the authorisation panel of a receipt of a wrong amount,
// checked in one read with the wrong tries: a branch's unused one-time
// number, or for head office the installation's code (exact case).
struct Check {
    bool accepted = false;
    Tries tries;
};
Check check(db::Connection& c, const Session& s, const QString& code, bool headOffice);

// Records a wrong code with its audit row (which never holds the code) and
// returns the tries with it counted; the code that locks codes out writes
// the lock-out's audit row too. Codes refused while they are locked out
// write no row: one panel retrying would fill the trail.
Tries wrongCode(db::Connection& c, const Session& s, Kind kind, const QString& member, const Tries& before);
// The lock-out's audit description.
QString lockoutAudit(Kind kind);
// What the operator reads while codes are refused.
QString lockedText(const Tries& t);

}  // namespace authnumbers
