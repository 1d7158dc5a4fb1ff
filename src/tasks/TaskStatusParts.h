#pragma once
// The selectors of the Task Status panel (Panel79): the first assignee as a
// person or a role, the nine recurrence options as one choice, and "More"
// with the extra assignees (Panel126), whose Close writes the open task's
// slots.
#include <QtCore/QObject>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "tasks/NewTaskRules.h"
#include "tasks/TaskHolds.h"
#include "tasks/TaskPeople.h"

class Shell;
class TaskManPanel;
class TaskStatusPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tasks { class ExtraAssignees; }

class TaskStatusParts : public QObject {
public:
    TaskStatusParts(Shell& w, TaskManPanel& taskman);

    QLabel* Label1515;        // "Task To : " or "Task From : "
    QComboBox* ComboBox68;    // person
    QComboBox* ComboBox96;    // role
    QPushButton* Button310;   // "More"
    QLabel* Label1524;        // the open task's id (hidden)
    QCheckBox* CheckBox323;   // "Every Day"
    QCheckBox* CheckBox324;   // "Every Weekday"
    QCheckBox* CheckBox325;   // "Every Day Except Sunday"
    QCheckBox* CheckBox326;   // "Day" N
    QLineEdit* Edit342;
    QCheckBox* CheckBox328;   // "Last day of every month"
    QCheckBox* CheckBox331;   // "Every" weekday
    QComboBox* ComboBox72;
    QCheckBox* CheckBox375;   // "Every" N "Months"
    QLineEdit* Edit418;
    QCheckBox* CheckBox431;   // "Weekly"
    QCheckBox* CheckBox432;   // "Monthly"
    tasks::ExtraAssignees* Panel126;

    // The open task as the opener read it: its creator, and why the operator
    // may not change it (empty when they may).
    QString taskfrom;
    QString partyRefusal;

    // The Task Status panel these parts belong to: its Save shares the
    // extra-assignee boxes and what they were filled from.
    TaskStatusPanel* status = nullptr;
    // Slot `n` (0-based) of the open task now holds `who`, written by this
    // operator (`restarted`: with its status "Not Started"): the forms that
    // show the slot take it where their box was left alone, and compare with
    // it from now on.
    void slotWritten(int n, const QString& who, bool restarted);
    std::vector<std::function<void(int n, const QString& who)>> slotsWritten;

    std::array<QCheckBox*, tasks::kOptions> options() const;

    void optionClick(int i);   // the nine options' clicks, in flag order
    void CheckBox323Click() { optionClick(0); }
    void CheckBox324Click() { optionClick(1); }
    void CheckBox325Click() { optionClick(2); }
    void CheckBox326Click() { optionClick(3); }
    void CheckBox328Click() { optionClick(4); }
    void CheckBox331Click() { optionClick(5); }
    void CheckBox375Click() { optionClick(6); }
    void CheckBox431Click() { optionClick(7); }
    void CheckBox432Click() { optionClick(8); }
    void combobox68Change();
    void combobox96Change();
    void Button310Click();
    void Button309Click();

private:
    tasks::TaskHolds holds_;                       // a Close whose outcome stayed unknown, per task
    std::map<QString, tasks::SlotEdit> heldEdit_;   // what that Close wrote
    Shell& w;
};
