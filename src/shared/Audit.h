#pragma once
// The only writer of audit rows (accesslog).
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }
struct Session;

namespace audit {
// Short shape: User, Date, Description, mac.
void write(db::Connection& c, const Session& s, const QString& description);
// With member: User, Date, Member, Description, mac.
void write(db::Connection& c, const Session& s, const QString& member, const QString& description);
// Several rows of one action about one member (empty: none), in one
// statement, in the order given.
void write(db::Connection& c, const Session& s, const QString& member, const QStringList& descriptions);
// The same without a member.
void writeAll(db::Connection& c, const Session& s, const QStringList& descriptions);
// The row write() makes, for a stored procedure that writes it in its own
// transaction: one JSON object of "user", "member", "description" and "mac",
// each cut to its column as write() cuts it, and "room", the characters the
// description column holds (for a description the procedure completes).
QString row(db::Connection& c, const Session& s, const QString& member, const QString& description);
// A row whose user is not the logged-on operator (the login's refusals).
void writeAs(db::Connection& c, const QString& user, const QString& mac, const QString& description);
}
