/*
 * Fills combo boxes from a group of the generics table and converts between a box's position and
 * the stored code. codeOf and select count positions only, so they agree with text, which looks up
 * GenericID itself, while a group's numbers run 1, 2, 3 without gaps.
 */
#include "shared/CodeLists.h"

#include <QtWidgets/QComboBox>

#include "platform/db/Db.h"

namespace codelists {

QStringList descriptions(db::Connection& c, int group) {
    QStringList out;
    for (const auto& r : c.query(QStringLiteral("select GenericDescriptionENG as d from generics "
                                                "where GenGroupID = ? order by GenericID"),
                                 {group}))
        out << r.str(u"d");
    return out;
}

// Entries are appended, so the box must be empty beforehand or every position shifts.
void fill(db::Connection& c, int group, QComboBox* box) { box->addItems(descriptions(c, group)); }

int codeOf(const QComboBox* box) {
    int i = box->currentIndex();
    if (i < 0) return 0;
    // A free-text combo whose text no longer matches the picked item holds no choice.
    if (box->isEditable() && box->currentText() != box->itemText(i)) return 0;
    return i + 1;
}

void select(QComboBox* box, int code) {
    // Code 0, which codeOf gives for no choice, clears the selection; with three entries, 3
    // selects index 2 and 4 clears.
    if (code >= 1 && code <= box->count()) box->setCurrentIndex(code - 1);
    else box->setCurrentIndex(-1);
}

QString text(db::Connection& c, int group, int code) {
    auto r = c.query(QStringLiteral("select GenericDescriptionENG as d from generics where GenGroupID = ? and GenericID = ? limit 1"),
                     {group, code});
    return r.empty() ? QString() : r.first().str(u"d");
}

}  // namespace codelists
