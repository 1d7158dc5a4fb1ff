#include "staff/Contacts.h"

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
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

void list(db::Connection& c, const Session& s, bool all, ui::StringGrid& g) {
    db::Params p;
    const QString where = seen(s, all, p);
    std::vector<ui::Show> shows;
    for (const char* n : kNames) shows.push_back(ui::text(QString::fromLatin1(n)));
    shows.push_back(ui::computed([me = s.UserName](const db::Row& r) {
        const QString owner = r.str(u"username");
        return owner == me ? me : r.str(u"branch");
    }));
    shows.push_back(ui::text(QStringLiteral("tranid")));
    g.fill(c, QStringLiteral("select tranid, %1, username, branch from contacts where %2 order by comp, pers, tranid").arg(kColumns, where), p, shows);
}

std::optional<Contact> load(db::Connection& c, const Session& s, qlonglong tranid, bool all) {
    db::Params p{tranid};
    const QString where = seen(s, all, p);
    const db::Result r = c.query(QStringLiteral("select %1, username from contacts where tranid = ? and %2").arg(kColumns, where), p);
    if (r.empty()) return std::nullopt;
    Contact k;
    for (size_t i = 0; i < k.fields.size(); ++i) k.fields[i] = r.first().str(QString::fromLatin1(kNames[i]));
    k.owner = r.first().str(u"username");
    return k;
}

bool mayChange(const Session& s, const QString& owner) { return owner == s.UserName || showsAll(s); }

QString ownerOnly(const QString& owner) {
    return QStringLiteral("it is %1's, shared for reading: only its owner, or an operator named in ContactViewers (hvx.conf), may change it")
        .arg(owner);
}

bool isTelephone(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return true;
    int digits = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch.isDigit() && ch.unicode() < 128) ++digits;
        else if (ch == QLatin1Char('+') ? i != 0 : !QStringLiteral(" -()/").contains(ch)) return false;
    }
    return digits >= 3;
}

QString refusal(const Fields& f, bool adding) {
    if (adding && f[0].trimmed().isEmpty() && f[1].trimmed().isEmpty()) return QStringLiteral("Type the company or the person: nothing was added.");
    const char* captions[] = {"Telephone 1", "Telephone 2"};
    for (int i = 0; i < 2; ++i)
        if (!isTelephone(f[size_t(2 + i)]))
            return QStringLiteral("%1 \"%2\" is not a telephone number: a number holds digits, with blanks, \"-\", \"(\", \")\" or \"/\" "
                                  "between them and \"+\" before them. Nothing was stored.")
                .arg(QLatin1String(captions[i]), f[size_t(2 + i)].trimmed());
    return {};
}

void add(db::Connection& c, const Session& s, const Fields& f, bool shared) {
    db::Params p;
    for (const QString& v : f) p << v;
    p << s.UserName << s.UserBranch << (shared ? QStringLiteral("Y") : QStringLiteral("N"));
    c.exec(QStringLiteral("insert into contacts (%1, username, branch, canview) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns), p);
}

bool update(db::Connection& c, const Session& s, qlonglong tranid, const Fields& f) {
    db::Params p;
    for (const QString& v : f) p << v;
    p << tranid;
    // Only the owner, or an operator named for all contacts, changes one.
    QString where = QStringLiteral("1 = 1");
    if (!showsAll(s)) {
        where = QStringLiteral("username = ?");
        p << s.UserName;
    }
    const QString sql = QStringLiteral("update contacts set comp = ?, pers = ?, telland = ?, telcell = ?, add1 = ?, add2 = ?, add3 = ? "
                                       "where tranid = ? and %1")
                            .arg(where);
    if (c.exec(sql, p) > 0) return true;
    // Unchanged values report no row: look whether it is there and still the operator's to change.
    const db::Result r = c.query(QStringLiteral("select username from contacts where tranid = ?"), {tranid});
    return !r.empty() && mayChange(s, r.first().str(u"username"));
}

}  // namespace staff::contacts
