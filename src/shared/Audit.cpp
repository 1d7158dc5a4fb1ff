/*
 * Adds rows to the accesslog table, stamped with the database's own clock through
 * current_timestamp. Single rows are inserted by writeAs and by the write that takes one member
 * and one description; lists go through rows, which builds one insert for all of them. row inserts
 * nothing: it hands the same values to its caller as JSON. Every insert runs while a db::Keyless
 * object for the audit trail is alive, so that object has to be declared before the exec.
 */
#include "shared/Audit.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "shared/Session.h"

namespace audit {
namespace {
// A value cut to its column: the trail keeps a row for whatever was typed
// (a 10,000-character login code) instead of failing the action.
QString fit(db::Connection& c, const char* column, const QString& value) {
    // Columns are looked up by lower-case name. -1 stands for a column without a known length,
    // whose value then passes uncut; with a length of 50, a longer value keeps its first 50
    // characters.
    const int n = c.textLengths(QStringLiteral("accesslog")).value(QLatin1String(column), -1);
    return n >= 0 && value.size() > n ? value.left(n) : value;
}
}  // namespace

void write(db::Connection& c, const Session& s, const QString& description) {
    writeAs(c, s.UserName, s.mymac, description);
}

void write(db::Connection& c, const Session& s, const QString& member, const QString& description) {
    const db::Keyless trail(db::keyless::AuditTrail);
    c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) "
                          "values (?, current_timestamp, ?, ?, ?)"),
           {fit(c, "user", s.UserName), fit(c, "member", member), fit(c, "description", description), fit(c, "mac", s.mymac)});
}

namespace {
// A null `member` leaves the Member column out of the insert altogether, which is not the same as
// storing an empty member number.
void rows(db::Connection& c, const Session& s, const QString* member, const QStringList& descriptions) {
    // Without a description the statement would end at "values " and fail as SQL.
    if (descriptions.isEmpty()) return;
    QString sql = member ? QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) values ")
                         : QStringLiteral("insert into accesslog (`User`, `Date`, Description, mac) values ");
    const QString one = member ? QStringLiteral("(?, current_timestamp, ?, ?, ?)") : QStringLiteral("(?, current_timestamp, ?, ?)");
    db::Params p;
    // Values are bound in the order of the placeholders in `one`; two descriptions with a member
    // give two groups and eight values. A column added to the insert must be added to `one` and
    // here at the same place.
    for (int i = 0; i < descriptions.size(); ++i) {
        if (i) sql += QStringLiteral(", ");
        sql += one;
        p << s.UserName;
        if (member) p << *member;
        p << descriptions[i] << s.mymac;
    }
    const db::Keyless trail(db::keyless::AuditTrail);
    c.exec(sql, p);
}
}  // namespace

void write(db::Connection& c, const Session& s, const QString& member, const QStringList& descriptions) {
    rows(c, s, &member, descriptions);
}

void writeAll(db::Connection& c, const Session& s, const QStringList& descriptions) { rows(c, s, nullptr, descriptions); }

QString row(db::Connection& c, const Session& s, const QString& member, const QString& description) {
    // When the length is not known, "room" is sent as 1 << 30 (1073741824), so its reader gets a
    // positive number and not -1.
    const int room = c.textLengths(QStringLiteral("accesslog")).value(QStringLiteral("description"), -1);
    const QJsonObject o{{QStringLiteral("user"), fit(c, "user", s.UserName)},
                        {QStringLiteral("member"), fit(c, "member", member)},
                        {QStringLiteral("description"), fit(c, "description", description)},
                        {QStringLiteral("mac"), fit(c, "mac", s.mymac)},
                        {QStringLiteral("room"), room >= 0 ? room : 1 << 30}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Takes user and mac as plain values, so a row can be written without a Session.
void writeAs(db::Connection& c, const QString& user, const QString& mac, const QString& description) {
    const db::Keyless trail(db::keyless::AuditTrail);
    c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Description, mac) "
                          "values (?, current_timestamp, ?, ?)"),
           {fit(c, "user", user), fit(c, "description", description), fit(c, "mac", mac)});
}

}  // namespace audit
