/*
 * Builds three tables that tie columns of a stored row to the widgets of the member screen. Each
 * table is built at its first use and then shared, so it holds pointers to members of MembersPanel
 * and no panel itself. Editor::values() takes the panel, runs the readers and returns the form's
 * texts keyed by column. A save compares these texts with the loaded ones, so each reader has to
 * write a value the way its column's text reads, and a binder turns the text into what the
 * statement takes.
 */
#include "members/MemberEdits.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

#include "members/MemberRules.h"
#include "members/MembersPanel.h"
#include "platform/db/Db.h"
#include "shared/CodeLists.h"

namespace members {

namespace {

using Shown = std::function<QString(const MembersPanel&)>;

// One column of a table. An entry that gives no bind keeps an empty function there, so a caller
// has to test it before calling.
struct Entry {
    const char* column;
    const char* caption;
    Shown shown;
    std::function<QVariant(const QString&)> bind = {};
};

// Undoes dateText(): the first ten characters of "2016-03-05 00:00:00" give 5 March 2016. Text
// that is no date is bound as null.
QVariant dateValue(const QString& t) {
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(db::sqlDate(d)) : QVariant();
}
// Empty text becomes null rather than 0; text that is no number becomes 0, as toInt() gives it.
QVariant number(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t.toInt()); }

Shown text(QLineEdit* MembersPanel::*e) {
    return [e](const MembersPanel& m) { return (m.*e)->text(); };
}
Shown typed(QComboBox* MembersPanel::*c) {
    return [c](const MembersPanel& m) { return (m.*c)->currentText(); };
}
Shown code(QComboBox* MembersPanel::*c) {
    return [c](const MembersPanel& m) { return QString::number(codelists::codeOf(m.*c)); };
}
// A list stored as its position plus one.
Shown position(QComboBox* MembersPanel::*c, int plus = 1) {
    // With plus 1 the third item gives "3" and an empty selection, index -1, gives "0".
    return [c, plus](const MembersPanel& m) { return QString::number((m.*c)->currentIndex() + plus); };
}
Shown date(QDateEdit* MembersPanel::*d) {
    return [d](const MembersPanel& m) { return dateText((m.*d)->date()); };
}

// Fields and readers are pushed in the same pass, so index i means the same column in both lists;
// values() relies on it.
Editor make(const char* table, std::vector<Entry> entries) {
    Editor e;
    e.row.table = QString::fromLatin1(table);
    e.row.key = QStringLiteral("tranid");
    for (Entry& x : entries) {
        e.row.fields.push_back({QString::fromLatin1(x.column), QString::fromLatin1(x.caption), std::move(x.bind)});
        e.shown.push_back(std::move(x.shown));
    }
    return e;
}

}  // namespace

QString dateText(const QDate& d) {
    return (d.isValid() ? d : dayZero()).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// Reads the widgets as they stand, so the panel must be filled before the result is kept as what
// was loaded.
edits::Values Editor::values(const MembersPanel& m) const {
    edits::Values v;
    for (size_t i = 0; i < row.fields.size(); ++i) v.insert(row.fields[i].key, shown[i](m));
    return v;
}

const Editor& personEditor() {
    using M = MembersPanel;
    static const Editor e = make("lededata", {
        {"ini", "Initials", text(&M::Ini)},
        {"sur", "Surname", text(&M::Sur)},
        {"shortname", "Title", text(&M::MTitle)},
        {"idno", "ID Number", text(&M::Id)},
        {"sex", "Gender", position(&M::Gender)},
        {"email", "E-Mail Address", text(&M::EMail)},
        {"recruiter", "Recruiter", typed(&M::Recruit)},
        {"cancode", "Cancell Code", typed(&M::CanCode)},
        {"gebdat", "Date Of Birth", date(&M::MemDob), dateValue},
        {"orgid", "Company Name", code(&M::Comp), number},
        {"lidtipe", "Policy Type", code(&M::PolType), number},
        {"aanstdat", "Policy Date", date(&M::TypeDate), dateValue},
        {"troustat", "Marriage Status", position(&M::Marry)},
        {"taal", "Language", code(&M::Langu), number},
        {"recruitdate", "Recruitment Date", date(&M::Rdate), dateValue},
        {"status", "Status", code(&M::Status), number},
        {"datadr", "Status Date", date(&M::StatusDay), dateValue},
        {"grocery", "Grocery Money", typed(&M::ComboBox76)},
    });
    return e;
}

// The captions name what the operator sees, not the column: pobox holds "Care Off", street the
// "P.O. Box" and opmaak the cell phone.
const Editor& contactEditor() {
    using M = MembersPanel;
    static const Editor e = make("lededata", {
        {"physline1", "Physical Address Line 1", text(&M::PAdd1)},
        {"physline2", "Physical Address Line 2", text(&M::PAdd2)},
        {"physline3", "Physical Address Line 3", text(&M::PAdd3)},
        {"physcode", "Physical Address Code", text(&M::PCode)},
        {"pobox", "Care Off", text(&M::MAdd1)},
        {"street", "P.O. Box", text(&M::Madd2)},
        {"city", "Town", typed(&M::madd3)},
        {"zip", "Postal Code", text(&M::MCode)},
        {"opmaak", "Cell Phone", text(&M::Cell)},
        {"telw", "Tel Work", text(&M::TelW)},
        {"telh", "Tel Home", text(&M::TelH)},
    });
    return e;
}

// Unlike the other lists read by position, the relationship is stored from 0, hence the plus of 0.
// The status is stored as its text, where the member's own status is a code.
const Editor& dependantEditor() {
    using M = MembersPanel;
    static const Editor e = make("afhank", {
        {"ini", "Name", text(&M::NewDIni)},
        {"sur", "Surname", text(&M::NewDSur)},
        {"gebdat", "BirthDate", date(&M::NewDBirth), dateValue},
        {"sex", "Gender", position(&M::NewDGend), number},
        {"verwskap", "Relationship", position(&M::NewDRel, 0), number},
        {"idno", "ID Number", text(&M::NewDId)},
        {"status", "Status", typed(&M::NewDStatus)},
        {"joindate", "Join Date", date(&M::NewDJoin), dateValue},
        {"statusdate", "StatusDate", date(&M::DepStatDate), dateValue},
    });
    return e;
}

}  // namespace members
