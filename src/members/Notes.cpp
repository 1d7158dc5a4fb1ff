#include "members/Notes.h"

#include "members/Rights.h"
#include "members/TabFormats.h"
#include "platform/db/Db.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace notes {

std::vector<Note> list(db::Connection& c, const QString& lidno) {
    std::vector<Note> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, TranDate, TranUserID, TranDescr from tblcomments where lidno = ? "
                                                   "order by TranDate, tranid"),
                                    {lidno}))
        out.push_back({tabs::showDateTime(r.dateTime(u"TranDate")), r.str(u"TranUserID"), r.str(u"TranDescr"), r.str(u"tranid")});
    return out;
}

std::optional<QString> text(db::Connection& c, const QString& lidno, const QString& tranid) {
    auto r = c.query(QStringLiteral("select TranComment from tblcomments where tranid = ? and lidno = ?"), {tranid, lidno});
    if (r.empty()) return std::nullopt;
    return r.first().str(u"TranComment");
}

QString resultText(Result r, bool erasing) {
    switch (r) {
    case Result::Done: return {};
    // The rights asked are as the users row holds them at the press.
    case Result::NotAllowed:
        return erasing ? QStringLiteral("You may not erase notes: the right \"Delete Notes\" is not granted.")
                       : QStringLiteral("You may not change notes: the right \"Update Notes\" is not granted.");
    case Result::Empty: return QStringLiteral("Enter a description for the new note.");
    case Result::NotFound:
        return erasing ? QStringLiteral("This note is no longer on file; nothing was erased.")
                       : QStringLiteral("This note is no longer on file; nothing was saved.");
    }
    return {};
}

Result create(db::Connection& c, const Session& s, const QString& lidno, const QString& description, const QDate& today) {
    if (!allow::right(s, members::rights::UpdateNotes).isEmpty()) return Result::NotAllowed;
    if (description.trimmed().isEmpty()) return Result::Empty;
    if (lidno.isEmpty()) return Result::NotFound;
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) "
                              "values (?, ?, ?, 'New', ?)"),
               {lidno, db::sqlDate(today), description, s.UserName});
        audit::write(c, s, lidno, QStringLiteral("New note created."));
    });
    return Result::Done;
}

const edits::Row& textRow() {
    static const edits::Row r{QStringLiteral("tblcomments"), QStringLiteral("tranid"),
                              {{QStringLiteral("TranComment"), QStringLiteral("The note's text")}}, QStringLiteral("and lidno = ?")};
    return r;
}

edits::Memory opened(db::Connection& c, const QString& lidno, const QString& tranid, const QString& shown) {
    edits::Memory m;
    if (const auto v = edits::read(c, textRow(), tranid, {lidno})) m.fill(*v, {{QStringLiteral("TranComment"), shown}});
    return m;
}

Saved save(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid, const QString& text, const edits::Memory& m) {
    if (!allow::right(s, members::rights::UpdateNotes).isEmpty()) return {Result::NotAllowed, {}};
    if (tranid.isEmpty() || lidno.isEmpty() || !m.filled) return {Result::NotFound, {}};
    return db::inSave(c, [&] {
        const edits::Saved e = edits::write(c, textRow(), tranid, {{QStringLiteral("TranComment"), text}}, m, {lidno});
        if (e.kind == edits::Saved::Gone) return Saved{Result::NotFound, e};
        if (e.kind == edits::Saved::Written && !e.written.isEmpty()) audit::write(c, s, lidno, QStringLiteral("Note updated."));
        return Saved{Result::Done, e};
    });
}

Result erase(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid) {
    if (!allow::right(s, members::rights::DeleteNotes).isEmpty()) return Result::NotAllowed;
    if (tranid.isEmpty() || lidno.isEmpty()) return Result::NotFound;
    return db::inSave(c, [&] {
        auto r = c.query(QStringLiteral("select TranDate, TranDescr, TranUserID from tblcomments where tranid = ? and lidno = ? for update"),
                         {tranid, lidno});
        if (r.empty()) return Result::NotFound;
        c.exec(QStringLiteral("delete from tblcomments where tranid = ? and lidno = ?"), {tranid, lidno});
        const db::Row& n = r.first();
        const QDate d = n.date(u"TranDate");
        audit::write(c, s, lidno,
                     QStringLiteral("Note erased : %1 of %2 by %3.")
                         .arg(n.str(u"TranDescr"), d.isValid() ? db::sqlDate(d) : QStringLiteral("no date"), n.str(u"TranUserID")));
        return Result::Done;
    });
}

}  // namespace notes
