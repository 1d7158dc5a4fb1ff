#include "shared/Audit.h"

#include "platform/db/Db.h"
#include "shared/Session.h"

namespace audit {

void write(db::Connection& c, const Session& s, const QString& description) {
    writeAs(c, s.UserName, s.mymac, description);
}

void write(db::Connection& c, const Session& s, const QString& member, const QString& description) {
    c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) "
                          "values (?, current_timestamp, ?, ?, ?)"),
           {s.UserName, member, description, s.mymac});
}

void writeAs(db::Connection& c, const QString& user, const QString& mac, const QString& description) {
    c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Description, mac) "
                          "values (?, current_timestamp, ?, ?)"),
           {user, description, mac});
}

}  // namespace audit
