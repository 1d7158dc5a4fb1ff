#pragma once
// The only writer of audit rows (accesslog).
#include <QtCore/QString>

namespace db { class Connection; }
struct Session;

namespace audit {
// Short shape: User, Date, Description, mac.
void write(db::Connection& c, const Session& s, const QString& description);
// With member: User, Date, Member, Description, mac.
void write(db::Connection& c, const Session& s, const QString& member, const QString& description);
// A row whose user is not the logged-on operator (the login's refusals).
void writeAs(db::Connection& c, const QString& user, const QString& mac, const QString& description);
}
