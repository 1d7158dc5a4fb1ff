/*
 * Reads and writes rows of the contacts table for the logged-in operator and holds the rules on
 * who sees or changes one. list and load build their where-clause through seen, so both apply the
 * same visibility for the same all flag. update goes another way: it locks the row by its key,
 * asks mayChange about the owner just read, and lets edits::plan choose the columns to write. add
 * and update do not call refusal, so a caller has to do that before storing.
 */
#include "staff/Contacts.h"

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shared/UserLists.h"

namespace staff::contacts {

namespace {
const QString kColumns = QStringLiteral("comp, pers, telland, telcell, add1, add2, add3");
// Position i means the same column here, in kColumns, in contacts::Fields and in the captions of
// update. A column moved in one of them has to move in all, or values land under the wrong name.
const char* const kNames[] = {"comp", "pers", "telland", "telcell", "add1", "add2", "add3"};

// The condition under which the operator sees a contact, with its values.
QString seen(const Session& s, bool all, db::Params& p) {
    // The flag alone opens nothing: an operator not listed under ContactViewers falls through to
    // the narrower condition. This text has no placeholder, so no parameter is added.
    if (all && showsAll(s)) return QStringLiteral("1 = 1");
    // The values are appended, not set: load has already put tranid first, which matches its
    // placeholder standing before this condition.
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
    // "+12 (3)" passes: the plus is at index 0 and three digits are counted. "12+3" fails because
    // its plus is at index 2, and "12-" fails with two digits.
    int digits = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        // isDigit also accepts digits of other scripts; the limit of 128 sends those to the next
        // branch, which refuses them.
        if (ch.isDigit() && ch.unicode() < 128) ++digits;
        else if (ch == QLatin1Char('+') ? i != 0 : !QStringLiteral(" -()/").contains(ch)) return false;
    }
    return digits >= 3;
}

QString refusal(const Fields& f, bool adding) {
    // This is asked for a new contact alone; an existing one may have both company and person
    // emptied.
    if (adding && f[0].trimmed().isEmpty() && f[1].trimmed().isEmpty()) return QStringLiteral("Type the company or the person: nothing was added.");
    const char* captions[] = {"Telephone 1", "Telephone 2"};
    // The telephones are fields 2 and 3, so index i picks the caption and 2 + i the field.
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
    // These three follow the seven fields, in the order of the last three columns of the insert.
    p << s.UserName << s.UserBranch << (shared ? QStringLiteral("Y") : QStringLiteral("N"));
    db::inSave(c, [&] {
        return c.exec(QStringLiteral("insert into contacts (%1, username, branch, canview) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns), p);
    });
}

edits::Values values(const Fields& f) {
    edits::Values v;
    for (size_t i = 0; i < f.size(); ++i) v.insert(QString::fromLatin1(kNames[i]), f[i]);
    return v;
}

edits::Saved update(db::Connection& c, const Session& s, qlonglong tranid, const Edit& e) {
    static const std::vector<edits::Field> fields = [] {
        const char* captions[] = {"Company", "Person", "Telephone 1", "Telephone 2", "Address 1", "Address 2", "Address 3"};
        std::vector<edits::Field> out;
        for (size_t i = 0; i < std::size(kNames); ++i) out.push_back({QString::fromLatin1(kNames[i]), QString::fromLatin1(captions[i])});
        return out;
    }();
    const edits::Values loaded = values(e.loaded), entered = values(e.entered);
    return db::inSave(c, [&] {
        edits::Saved out;
        // The lock keeps the row as read until the save ends, so the owner check and the
        // comparison still hold when the update runs.
        const db::Result r = c.query(QStringLiteral("select %1, username from contacts where tranid = ? for update").arg(kColumns), {tranid});
        // Only the owner, or an operator named for all contacts, changes one.
        if (r.empty() || !mayChange(s, r.first().str(u"username"))) {
            out.kind = edits::Saved::Gone;
            return out;
        }
        Fields now;
        for (size_t i = 0; i < now.size(); ++i) now[i] = r.first().str(QString::fromLatin1(kNames[i]));
        // The plan weighs what the panel showed, what was typed, what the row held at opening and
        // what it holds now.
        const edits::Plan p = edits::plan(fields, loaded, entered, e.opened, values(now));
        if (const auto settled = p.settled()) return *settled;
        if (p.writes.isEmpty()) return out;
        QStringList sets;
        db::Params v;
        for (const QString& key : p.writes) {
            // The column name goes into the SQL text, the value travels as a parameter. Writes to
            // comp and add1 give "comp = ?, add1 = ?" and two values, with tranid as the third.
            sets << key + QStringLiteral(" = ?");
            v << entered.value(key);
        }
        v << tranid;
        // Only the fields planned: an editor's write.
        const db::EditorWrite planned;
        c.exec(QStringLiteral("update contacts set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), v);
        return out;
    });
}

}  // namespace staff::contacts
