/*
 * Loads the assignee entries, user names first and role names after them, and puts them into combo
 * boxes that also accept typed text. Filling leaves a box with nothing selected; matchTyped then
 * turns a typed text into a real selection, and chosen tells a selection from loose text. The
 * panel lines up fifteen such boxes: refused collects the slots that fail the entry rule, and
 * showRefused takes those numbers and reports them.
 */
#include "tasks/Assignees.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "tasks/NewTaskRules.h"

namespace tasks {

QStringList readAssignees(db::Connection& c) {
    const std::vector<db::Result> r =
        c.queryBatch({QStringLiteral("select name from users where lidno like '1%' order by name"),
                      QStringLiteral("select GenericDescriptionENG as d from generics where GenGroupID = 43 order by tranid")});
    QStringList out;
    for (const db::Row& u : r[0]) out << u.str(u"name");
    for (const db::Row& g : r[1]) out << g.str(u"d");
    return out;
}

void fillAssignees(const std::vector<QComboBox*>& boxes, const QStringList& entries) {
    for (QComboBox* b : boxes) {
        if (!b) continue;
        // Blocks the box's signals until the end of this pass, so nothing connected to it reacts
        // to the clearing and refilling.
        const QSignalBlocker quiet(b);
        b->clear();
        b->addItems(entries);
        // Adding items to an empty combo box selects the first one; without this reset the box
        // would name an assignee nobody picked.
        b->setCurrentIndex(-1);
        b->setEditText(QString());
    }
}

bool chosen(const QComboBox* box) {
    // Typing does not move the index of an editable box: with "Anna" selected and "Ann" typed it
    // still points at "Anna", so the texts must agree too.
    const int i = box->currentIndex();
    return i >= 0 && box->itemText(i) == box->currentText();
}

void matchTyped(QComboBox* box) {
    if (chosen(box) || box->currentText().size() < 2) return;
    const QString typed = box->currentText();
    const int i = box->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        box->setCurrentIndex(i);
        box->setEditText(typed);
    }
}

ExtraAssignees::ExtraAssignees(QWidget* parent, const char* name, const std::array<const char*, 15>& names, const char* close,
                               int x, int y)
    : QFrame(parent) {
    ui::initPanel(this, name, x, y, 350, 440);
    hide();
    ui::label(this, (QByteArray(name) + "Title").constData(), QStringLiteral("Task To"), 8, 6);
    for (int n = 0; n < 15; ++n) {
        slot[n] = ui::combo(this, names[n], 30, 28 + n * 24, 170);
        slot[n]->setMaxCount(100000);
        if (QLineEdit* e = slot[n]->lineEdit()) e->setMaxLength(100);
        ui::label(this, (QByteArray(name) + "Slot" + QByteArray::number(n + 1)).constData(), QString::number(n + 1), 8, 30 + n * 24);
    }
    slot[0]->setEnabled(false);
    ui::label(this, (QByteArray(name) + "Previous").constData(), QStringLiteral("Assign on previous page"), 206, 30);
    refusal = ui::label(this, (QByteArray(name) + "Refused").constData(), QString(), 8, 392, 250, 40);
    refusal->setWordWrap(true);
    ui::setRed(refusal);
    Close = ui::button(this, close, QStringLiteral("Close"), 266, 404);
}

std::vector<int> ExtraAssignees::refused(int from) const {
    std::vector<int> out;
    // Slots count from 1 and the array from 0, so `from` must be at least 1; above 15 the result
    // is empty.
    for (int n = from; n <= 15; ++n)
        if (!acceptedEntry(slot[n - 1]->currentText(), chosen(slot[n - 1]))) out.push_back(n);
    return out;
}

void ExtraAssignees::showRefused(const std::vector<int>& slots, bool roleBoxRefused) {
    QStringList named;
    if (roleBoxRefused) named << QStringLiteral("the role box");
    for (int n : slots) {
        named << QStringLiteral("box %1").arg(n);
        const QString t = slot[n - 1]->currentText();
        if (!t.isEmpty() && t.at(0) >= QLatin1Char('a') && t.at(0) <= QLatin1Char('z')) slot[n - 1]->setFocus();
    }
    refusal->setText(QStringLiteral("Not chosen from the list: ") + named.join(QStringLiteral(", ")) +
                     QStringLiteral(". Choose each from the list, or empty it."));
    refusal->show();
}

}  // namespace tasks
