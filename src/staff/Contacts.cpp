#include "staff/Contacts.h"

#include "platform/db/Db.h"
#include "shared/Session.h"
#include "shared/UserLists.h"

namespace staff::contacts {

namespace {
const QString kColumns = QStringLiteral("comp, pers, telland, telcell, add1, add2, add3");
const char* const kNames[] = {"comp", "pers", "telland", "telcell", "add1", "add2", "add3"};

// The condition under which the operator sees a contact, with its values.
QString seen(const Session& s, bool all, db::Params& p) {
    if (all && showsAll(s)) return QStringLiteral("1 = 1");
    p << s.UserName << s.UserBranch;
    return QStringLiteral("(username = ? or (branch = ? and canview = 'Y'))");
}
}  // namespace

bool showsAll(const Session& s) { return userlists::nameListed(s.config, userlists::ContactViewers, s.UserName); }

std::vector<QStringList> list(db::Connection& c, const Session& s, bool all) {
    db::Params p;
    const QString where = seen(s, all, p);
    std::vector<QStringList> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, %1, username, branch from contacts where %2 order by comp, pers, tranid")
                                        .arg(kColumns, where),
                                    p)) {
        QStringList row;
        for (const char* n : kNames) row << r.str(QString::fromLatin1(n));
        row << (r.str(u"username") == s.UserName ? s.UserName : r.str(u"branch")) << QString::number(r.toInt(u"tranid"));
        out.push_back(row);
    }
    return out;
}

std::optional<Fields> load(db::Connection& c, const Session& s, qlonglong tranid, bool all) {
    db::Params p{tranid};
    const QString where = seen(s, all, p);
    const db::Result r = c.query(QStringLiteral("select %1 from contacts where tranid = ? and %2").arg(kColumns, where), p);
    if (r.empty()) return std::nullopt;
    Fields f;
    for (size_t i = 0; i < f.size(); ++i) f[i] = r.first().str(QString::fromLatin1(kNames[i]));
    return f;
}

QString addRefusal(const Fields& f) {
    if (f[0].trimmed().isEmpty() && f[1].trimmed().isEmpty()) return QStringLiteral("Type the company or the person: nothing was added.");
    return {};
}

void add(db::Connection& c, const Session& s, const Fields& f, bool shared) {
    db::Params p;
    for (const QString& v : f) p << v;
    p << s.UserName << s.UserBranch << (shared ? QStringLiteral("Y") : QStringLiteral("N"));
    c.exec(QStringLiteral("insert into contacts (%1, username, branch, canview) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns), p);
}

bool update(db::Connection& c, const Session& s, qlonglong tranid, const Fields& f, bool all) {
    db::Params p;
    for (const QString& v : f) p << v;
    p << tranid;
    const QString where = seen(s, all, p);
    if (c.exec(QStringLiteral("update contacts set comp = ?, pers = ?, telland = ?, telcell = ?, add1 = ?, add2 = ?, add3 = ? "
                              "where tranid = ? and %1")
                   .arg(where),
               p) > 0)
        return true;
    // Unchanged values report no row: look whether it is there and seen.
    return load(c, s, tranid, all).has_value();
}

}  // namespace staff::contacts
