#pragma once
// The New Task panel (Panel77) on the task manager: the creator, the first
// assignee as a person or a role, the summary, an IR number on request, the
// recurrence with its nine options, the details and the dates; "More" opens
// the extra assignees (Panel116). Save writes one task row.
#include <QtWidgets/QFrame>
#include <array>

#include "shared/SaveHold.h"
#include "tasks/NewTaskRules.h"

class Shell;
class TaskManPanel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace tasks {
class ExtraAssignees;
struct NewTask;
}

class NewTaskPanel : public QFrame {
public:
    NewTaskPanel(Shell& w, TaskManPanel& taskman);

    QPushButton* Button162;   // "New Task" on the task manager
    QLabel* Label2990;        // the title "New Task"
    QComboBox* ComboBox94;    // creator
    QComboBox* ComboBox65;    // person
    QComboBox* ComboBox95;    // role
    QPushButton* Button307;   // "More"
    QLineEdit* Edit339;       // summary
    QLineEdit* Edit785;       // IR number, read only
    QCheckBox* CheckBox584;   // "Request IR Nr"
    QCheckBox* CheckBox313;   // "Recurrence"
    QCheckBox* CheckBox314;   // "Every Day"
    QCheckBox* CheckBox315;   // "Every Weekday"
    QCheckBox* CheckBox316;   // "Every Day Except Sunday"
    QCheckBox* CheckBox317;   // " Day" N
    QLineEdit* Edit341;
    QLabel* Label2991;        // "of every month."
    QCheckBox* CheckBox327;   // "Last day of every month"
    QCheckBox* CheckBox330;   // "Every" weekday
    QComboBox* ComboBox71;
    QCheckBox* CheckBox376;   // "Every" N "Months"
    QLineEdit* Edit419;
    QLabel* Label2992;        // "Months"
    QCheckBox* CheckBox433;   // "Weekly"
    QCheckBox* CheckBox434;   // "Monthly"
    QPlainTextEdit* RichEdit17;
    QDateEdit* dt46;
    QTimeEdit* dt47;
    QDateEdit* dt48;
    QTimeEdit* dt49;
    QComboBox* ComboBox66;    // priority
    QLabel* Label2993;        // "Status"
    QComboBox* ComboBox67;    // status, hidden
    QDateEdit* dt53;          // the first occurrence, hidden
    QLabel* Label2852;        // the parent task (hidden)
    QLabel* Label2994;        // the red label
    QPushButton* Button165;   // "Save"
    QPushButton* Button164;   // "Cancel"
    tasks::ExtraAssignees* Panel116;

    // The nine options in flag order (recura … recuri).
    std::array<QCheckBox*, tasks::kOptions> options() const;

    void Button162Click();
    // "Link" from an open task: the same, remembering the parent.
    void linkFrom(const QString& parent);
    void CheckBox313Click();
    void optionClick(int i);   // the nine options' clicks, in flag order
    void CheckBox314Click() { optionClick(0); }
    void CheckBox315Click() { optionClick(1); }
    void CheckBox316Click() { optionClick(2); }
    void CheckBox317Click() { optionClick(3); }
    void CheckBox327Click() { optionClick(4); }
    void CheckBox330Click() { optionClick(5); }
    void CheckBox376Click() { optionClick(6); }
    void CheckBox433Click() { optionClick(7); }
    void CheckBox434Click() { optionClick(8); }
    void dt46Exit();
    void dt47Exit();
    void combobox65Change();
    void combobox95Change();
    void Edit341Exit();
    void Button307Click();
    void Button308Click();
    void Button165Click();
    void Button164Click();

private:
    void reset();
    void refuse(const QString& text);
    tasks::NewTask entered() const;

    Shell& w;
    TaskManPanel& taskman;
    SaveHold hold_;
};
