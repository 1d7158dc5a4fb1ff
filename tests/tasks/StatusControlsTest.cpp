// Every control of the Task Status panel as a task opens on it, for each
// view: the creator's, the assignee's, a role task's at the operator's
// branch, a recurring task's, a supervisor's, and that of somebody who has
// no part in the task. A cell is what the
// control shows, then " off" when it is disabled, " ro" for read-only text,
// " hidden" when it is not shown.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "shared/Session.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;

namespace {

// Turns a control into one cell of the table: its text, then its states after a space. A kind of
// widget not listed here gives empty text, so only its states would be compared.
QString shownBy(QWidget* w, QWidget* panel) {
    QString text;
    QStringList state;
    // qobject_cast gives null for another type, so the first match supplies the text. Times are
    // cut to minutes and dates to the day.
    if (auto* t = qobject_cast<QTimeEdit*>(w)) text = t->time().toString(QStringLiteral("HH:mm"));
    else if (auto* d = qobject_cast<QDateEdit*>(w)) text = d->date().toString(QStringLiteral("yyyy-MM-dd"));
    else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentText();
    else if (auto* b = qobject_cast<QCheckBox*>(w)) text = b->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    else if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // Line breaks become slashes to keep the cell on one line: two lines read "Phone the
        // family/Confirm the hall".
        text = m->toPlainText().replace(QLatin1Char('\n'), QLatin1Char('/'));
        // Read-only is looked at for this kind alone; a read-only line edit would carry no mark.
        if (m->isReadOnly()) state << QStringLiteral("ro");
    }
    // Also true when a parent is disabled, so a cell can turn "off" without the control itself
    // being touched.
    if (!w->isEnabled()) state << QStringLiteral("off");
    // Asks whether the control would show if the panel did, so the answer does not depend on the
    // window being on screen. A hidden parent between the two counts as hidden.
    if (!w->isVisibleTo(panel)) state << QStringLiteral("hidden");
    // The states keep the order ro, off, hidden. The space is added even to empty text, which is
    // why an empty disabled field reads " off" with a leading space and an empty enabled one reads
    // "".
    return state.isEmpty() ? text : text + QLatin1Char(' ') + state.join(QLatin1Char(' '));
}

class StatusControlsTest : public TaskTest {};

TEST_F(StatusControlsTest, EveryControlInEveryView) {
    // Logs in with the role that the role task below carries in taskto1.
    logIn(QStringLiteral("HOD"));
    panel().Open1Click();
    // The same panels serve all the views, so each opening must also undo what the one before it
    // left: a box ticked for the recurring task has to be clear again for the supervisor's.
    TaskStatusPanel& p = *win->get<TaskStatusPanel>();
    TaskStatusParts& s = *win->get<TaskStatusParts>();
    // Kept apart from kNow so that a control showing the wrong date column is noticed: the task's
    // date reads 1 June, its start 12 June.
    const QDateTime taken(QDate(2024, 6, 1), QTime(9, 30));
    // Shared by the views. The cells follow from kNow, 12 June 2024 at 10:00: the end is five days
    // on, 17 June, and the status change 600 seconds on, 10:10.
    const Cols common = {{"description", QStringLiteral("Call the family")}, {"taskstat", QStringLiteral("In Progress")}, {"taskdate", taken}, {"startdate", kNow}, {"enddate", kNow.addDays(5)}, {"taskprior", QStringLiteral("High")},
                         {"taskfull", QStringLiteral("Phone the family~Confirm the hall~")}, {"linkup1", QStringLiteral("77")},
                         {"statusday", kNow.addSecs(600)}};
    struct View {
        const char* name;
        // Passed to open() with the id. The creator's view uses "To", those of people who received
        // the task "From", and the one without a part "IR Nr".
        const char* heading;
        QString user;
        Cols cols;
    };
    // The order here is the order of the cells in each row of the table, so a view added or moved
    // needs its column added or moved as well. The recurring task puts the operator in slot 12
    // with dates of its own: recurdate12 is 15 June while recurdate1 is 12 June, so reading the
    // wrong slot shows. The role task's borelorecur, 14 June, does the same for the branch.
    const View views[] = {
        {"creator", "To", kUser,
         {{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}, {"taskto2", QStringLiteral("Anna Brown")},
          {"taskstat2", QStringLiteral("Deferred")}, {"task2date", taken}, {"irnr", QStringLiteral("0042/24")}}},
        {"assignee", "From", kUser, {{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", kUser}}},
        {"role task", "From", kUser,
         {{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", QStringLiteral("HOD")}, {"recur", QStringLiteral("1")},
          {"recura", QStringLiteral("1")}, {"recurdate1", kNow}, {"borelorecur", kNow.addDays(2)}}},
        {"recurring", "From", kUser,
         {{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", QStringLiteral("Anna Brown")}, {"taskto12", kUser},
          {"taskstat12", QStringLiteral("Waiting On Someone Else")}, {"recur", QStringLiteral("1")}, {"recurd", QStringLiteral("1")},
          {"recurday", QStringLiteral("20")}, {"recurdate1", kNow}, {"recurdate12", kNow.addDays(3)}}},
        {"supervisor", "From", QStringLiteral("Orin Halvest"), {{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", QStringLiteral("Orin Halvest")}}},
        // Opened from the IR list by somebody who has no part in it: read-only, and why.
        {"no part", "IR Nr", kUser, {{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", QStringLiteral("Anna Brown")}}},
    };
    // Taken from the list, so the width of the rows follows the number of views.
    constexpr int kViews = std::size(views);
    // One row of the table. The widget belongs to its panel and is only pointed at, which works
    // because the panels stay the same from view to view.
    struct Control {
        QWidget* w;
        // Too many cells do not compile, but a cell left out becomes a null pointer and reads as
        // empty text, so a short row is not reported as such.
        std::array<const char*, kViews> shown;   // creator, assignee, role task, recurring, supervisor, no part
    };
    // Expected in the last column only. There the status box is disabled as well, while Save stays
    // enabled: the refusal is shown as the task opens, and the button can still be pressed.
    const char* const refused = "You may not change this task: only its creator, its assignees, the holders of its role and the task supervisors may.";
    // Label1514 and Label1524 hold the id, checked apart.
    const Control controls[] = {
        {p.Edit340, {"Call the family", "Call the family off", "Call the family off", "Call the family off", "Call the family off", "Call the family off"}},
        {p.Edit809, {"0042/24", "", "", "", "", ""}},
        {p.CheckBox585, {"[ ] off", "[ ]", "[ ]", "[ ]", "[ ]", "[ ] off"}},
        {p.Label1522, {"01/Jun/2024 09:30:00", "01/Jun/2024 09:30:00", "01/Jun/2024 09:30:00", "01/Jun/2024 09:30:00", "01/Jun/2024 09:30:00",
                       "01/Jun/2024 09:30:00"}},
        {p.CheckBox322, {"[ ]", "[ ] off", "[x] off", "[x] off", "[ ] off", "[ ] off"}},
        {p.RichEdit18, {"Phone the family/Confirm the hall", "Phone the family/Confirm the hall ro", "Phone the family/Confirm the hall ro",
                        "Phone the family/Confirm the hall ro", "Phone the family/Confirm the hall ro", "Phone the family/Confirm the hall ro"}},
        {p.dt101, {"2024-06-12", "2024-06-12 off", "2024-06-12 off", "2024-06-12 off", "2024-06-12", "2024-06-12 off"}},
        {p.dt102, {"10:00", "10:00 off", "10:00 off", "10:00 off", "10:00", "10:00 off"}},
        {p.dt103, {"2024-06-17", "2024-06-17 off", "2024-06-17 off", "2024-06-17 off", "2024-06-17", "2024-06-17 off"}},
        {p.dt104, {"10:00", "10:00 off", "10:00 off", "10:00 off", "10:00", "10:00 off"}},
        {p.ComboBox70, {"High", "High off", "High off", "High off", "High off", "High off"}},
        {p.ComboBox69, {"In Progress", "In Progress", "In Progress", "Waiting On Someone Else", "In Progress", "In Progress off"}},
        // The occurrence of a recurring task (the branch's for a role task), else when the status last changed.
        {p.Label1528, {"12/Jun/2024 10:10:00", "12/Jun/2024 10:10:00", "12/Jun/2024 10:00:00", "15/Jun/2024 10:00:00", "12/Jun/2024 10:10:00",
                       "12/Jun/2024 10:10:00"}},
        // The operator's own slot's status (slot 1's empty here), the task's when the operator holds none.
        {p.Label1527, {"In Progress hidden", " hidden", "In Progress hidden", "Waiting On Someone Else hidden", " hidden", "In Progress hidden"}},
        // The operator's name while they hold a slot of the task, else nothing.
        {p.Label1572, {" hidden", "John Smith hidden", " hidden", "John Smith hidden", "Orin Halvest hidden", " hidden"}},
        // The occurrence worked on: the operator's slot's, the branch's for a role task, else now.
        {p.dt106, {"2024-06-12 hidden", "2024-06-12 hidden", "2024-06-14 hidden", "2024-06-15 hidden", "2024-06-12 hidden", "2024-06-12 hidden"}},
        {p.dt107, {"10:00 hidden", "10:00 hidden", "10:00 hidden", "10:00 hidden", "10:00 hidden", "10:00 hidden"}},
        {p.links[0], {"77", "77", "77", "77", "77", "77"}},
        {p.links[1], {"", "", "", "", "", ""}},
        {p.Label2847, {" hidden", " hidden", " hidden", " hidden", " hidden", " hidden"}},
        {p.Button167, {"Save", "Save", "Save", "Save", "Save", "Save"}},
        {p.Button168, {"Cancel", "Cancel", "Cancel", "Cancel", "Cancel", "Cancel"}},
        {p.Label2999, {"", "", "", "", "", refused}},
        {s.Label1515, {"Task To : ", "Task From : ", "Task From : ", "Task From : ", "Task From : ", "Task From : "}},
        {s.ComboBox68, {"Mary Jones", "Mary Jones off", "Mary Jones off", "Mary Jones off", "Mary Jones off", "Mary Jones off"}},
        {s.ComboBox96, {"", " off", " off", " off", " off", " off"}},
        {s.Button310, {"More", "More hidden", "More hidden", "More hidden", "More hidden", "More hidden"}},
        {s.CheckBox323, {"[ ]", "[ ] off", "[x] off", "[ ] off", "[ ] off", "[ ] off"}},
        {s.CheckBox324, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        {s.CheckBox325, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        {s.CheckBox326, {"[ ]", "[ ] off", "[ ] off", "[x] off", "[ ] off", "[ ] off"}},
        {s.Edit342, {"", " off", " off", "20 off", " off", " off"}},
        {s.CheckBox328, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        {s.CheckBox331, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        // Empty without its option.
        {s.ComboBox72, {"", " off", " off", " off", " off", " off"}},
        {s.CheckBox375, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        // The months are the creator's, like the other recurrence fields.
        {s.Edit418, {"", " off", " off", " off", " off", " off"}},
        {s.CheckBox431, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        {s.CheckBox432, {"[ ]", "[ ] off", "[ ] off", "[ ] off", "[ ] off", "[ ] off"}},
        {p.people[0], {"Mary Jones hidden", "John Smith hidden", "HOD hidden", "Anna Brown hidden", "Orin Halvest hidden", "Anna Brown hidden"}},
        {p.people[1], {"Anna Brown hidden", " hidden", " hidden", " hidden", " hidden", " hidden"}},
        {p.people[11], {" hidden", " hidden", " hidden", "John Smith hidden", " hidden", " hidden"}},
        // A slot holding any name or role is taken: "HOD" too.
        {p.slotStatus[0], {"Not Started hidden", "Not Started hidden", "Not Started hidden", "Not Started hidden", "Not Started hidden",
                           "Not Started hidden"}},
        {p.slotStatus[1], {"Deferred hidden", " hidden", " hidden", " hidden", " hidden", " hidden"}},
        {p.slotStatus[11], {" hidden", " hidden", " hidden", "Waiting On Someone Else hidden", " hidden", " hidden"}},
        {p.slotDate[1], {"01/Jun/2024 09:30:00 hidden", " hidden", " hidden", " hidden", " hidden", " hidden"}},
    };
    for (int v = 0; v < kViews; ++v) {
        const View& view = views[v];
        SCOPED_TRACE(view.name);
        // Only the name changes; the login and its role stay. It must be set before the task is
        // opened, since the panel's view depends on who is looking.
        win->session.UserName = view.user;
        Cols cols = common;
        // The view's columns come after the common ones and repeat none of them, so no column is
        // given twice.
        cols.insert(cols.end(), view.cols.begin(), view.cols.end());
        // A new task for each view, so nothing carries over in the database.
        const int id = task(cols);
        p.open(QString::number(id), QLatin1String(view.heading));
        // Ends the whole test if the panel did not open, as the cells would then describe some
        // other state.
        ASSERT_FALSE(panel().Panel79->isHidden());
        // The id is given out when the task is stored, so these two labels cannot stand in the
        // table.
        EXPECT_EQ(p.Label1514->text(), QStringLiteral("Task Status %1").arg(id));
        EXPECT_EQ(s.Label1524->text(), QString::number(id));
        // A wrong cell does not stop the loop, so one run lists the differences, each with its
        // view and the control's object name.
        for (const Control& c : controls)
            EXPECT_EQ(shownBy(c.w, panel().Panel79), QString::fromUtf8(c.shown[size_t(v)])) << c.w->objectName().toStdString();
    }
}

}  // namespace
