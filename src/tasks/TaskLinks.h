#pragma once
// Follow-up tasks from the Task Status panel: "Link" starts a new task that
// the open one lists in its link slots, and the ten link labels open the
// tasks they name, keeping the task shown before as the back-link.
#include <QtCore/QObject>

class Shell;
class TaskManPanel;
class TaskStatusPanel;
class TaskStatusParts;
class QLabel;
class QPushButton;

class TaskLinks : public QObject {
public:
    TaskLinks(Shell& w, TaskManPanel& taskman, TaskStatusPanel& status, TaskStatusParts& parts);

    QPushButton* Button655;   // "Link"
    QLabel* Label2863;        // "Linked Tasks"

    void Button655Click();
    // The click of every link label, Label2853 … Label2862.
    void Label2853Click(QLabel* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusPanel& status;
    TaskStatusParts& parts;
};
