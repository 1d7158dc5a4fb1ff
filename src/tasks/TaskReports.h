#pragma once
// The task reports (taskrep): comma-separated files of the tasks whose first
// assignee is a person, a role, or each enabled user of a branch.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/db/Db.h"

class Shell;
class TaskManPanel;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tasks {

// The recurrence interval in words; empty for a task without one.
QString intervalText(const db::Row& r);
// The lines of a person's or role's report (header first): tasks whose first
// slot holds `subject`, by start.
QStringList subjectReport(db::Connection& c, const QString& subject);
// The lines of a branch report: every enabled user of the branch with the
// tasks of their first slot, in one statement. `status` empty or "All": any.
QStringList branchReport(db::Connection& c, const QString& branch, const QString& status);
// The file's name before its extension: "Task_" + the selection made safe,
// its blanks as "_", + "_H_M_S".
QString reportBase(const QString& selection, const QTime& at);

}  // namespace tasks

class TaskReportsPanel : public QObject {
public:
    TaskReportsPanel(Shell& w, TaskManPanel& taskman);
    QFrame* taskrep;
    QComboBox* ComboBox77;    // "Select People"
    QComboBox* ComboBox103;   // "Select Role :"
    QComboBox* ComboBox97;    // "Select Branch"
    QComboBox* ComboBox98;    // "Tasks for :"
    QLabel* Label1551;        // progress
    QPushButton* Button179;   // "Run"
    QPushButton* Button178;   // "Close"
    QStringList written;      // the files of the last run

    void Button147Click();
    void Button179Click();
    void Button178Click();
    void combobox77Change();
    void combobox103Change();
    void combobox97Change();

private:
    Shell& w;
    TaskManPanel& taskman;
};
