#include "shared/Audit.h"

#include "platform/db/Db.h"
#include "shared/Session.h"

namespace audit {
namespace {
// A value cut to its column: the trail keeps a row for whatever was typed
// (a 10,000-character login code) instead of failing the action.
QString fit(db::Connection& c, const char* column, const QString& value) {
    const int n = c.textLengths(QStringLiteral("accesslog")).value(QLatin1String(column), -1);
    return n >= 0 && value.size() > n ? value.left(n) : value;
}
}  // namespace

void write(db::Connection& c, const Session& s, const QString& description) {
    writeAs(c, s.UserName, s.mymac, description);
}

void write(db::Connection& c, const Session& s, const QString& member, const QString& description) {
    c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) "
                          "values (?, current_timestamp, ?, ?, ?)"),
           {fit(c, "user", s.UserName), fit(c, "member", member), fit(c, "description", description), fit(c, "mac", s.mymac)});
}

void writeAs(db::Connection& c, const QString& user, const QString& mac, const QString& description) {
    c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Description, mac) "
                          "values (?, current_timestamp, ?, ?)"),
           {fit(c, "user", user), fit(c, "description", description), fit(c, "mac", mac)});
}

}  // namespace audit
