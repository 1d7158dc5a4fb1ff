#pragma once
// One-time authorisation numbers that head office hands to a branch cashier:
// for a receipt of a wrong amount (premauth) and for a bank-fee receipt
// (bfauth). A number is unused while its `user` is "None" and is used once.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }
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
// statement that only takes an unused number; false when it was not unused.
bool consume(db::Connection& c, Kind kind, const QString& number, const Session& s, const QString& member,
             const QString& amount);

}  // namespace authnumbers
