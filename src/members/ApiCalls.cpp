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

void setStartDates(db::Connection& c, const std::vector<StartDate>& rows) {
    if (rows.empty()) return;
    db::Rows r(2);
    for (const StartDate& d : rows) r << d.date.toString(Qt::ISODate) << d.tranid;
    c.execRows(QStringLiteral("update lededata set firstdate = ? where tranid = ?"), r);
}

void markPensionNotesFailed(db::Connection& c, const QList<qlonglong>& noteKeys) {
    db::Rows keys(1);
    for (qlonglong id : noteKeys) keys << id;
    c.execRows(QStringLiteral("update tblcomments set TranDescr = concat('Failed ', TranDescr) where tranid = ? and "
                              "(TranDescr like 'AUTH%' or TranDescr like 'PENS%')"),
               keys);
}

void addNote(db::Connection& c, const Note& n) {
    c.exec(QStringLiteral("call member_note(?, ?, ?, ?)"), {n.lidno, n.description, n.comment, n.user});
}

void addNotes(db::Connection& c, const std::vector<Note>& notes) {
    db::Rows rows(4);
    for (const Note& n : notes) rows << db::Value(n.lidno) << db::Value(n.description) << db::Value(n.comment) << db::Value(n.user);
    // As member_note writes one.
    c.execRows(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) values (?, now(), ?, ?, ?)"), rows);
}

}  // namespace members
