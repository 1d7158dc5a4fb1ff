// The calls of the member records that other subsystems make without the
// member panel: a member's contact details and a note.
#include "members/Api.h"
#include "platform/db/Db.h"

namespace members {

std::optional<Contact> contact(db::Connection& c, const QString& lidno) {
    const db::Result r = c.query(QStringLiteral("select ini, sur, idno, pobox, street, city, zip, telh, telw, OpMaak from lededata "
                                                "where lidno = ? order by tranid limit 1"),
                                 {lidno});
    if (r.empty()) return std::nullopt;
    const db::Row& m = r.first();
    const QString gap = QStringLiteral("  ");
    return Contact{m.str(u"ini") + QLatin1Char(' ') + m.str(u"sur"),
                   m.str(u"idno"),
                   m.str(u"pobox") + gap + m.str(u"street") + gap + m.str(u"city") + gap + m.str(u"zip"),
                   m.str(u"telh"),
                   m.str(u"telw"),
                   m.str(u"OpMaak")};
}

void addNote(db::Connection& c, const Note& n) {
    c.exec(QStringLiteral("call member_note(?, ?, ?, ?)"), {n.lidno, n.description, n.comment, n.user});
}

}  // namespace members
