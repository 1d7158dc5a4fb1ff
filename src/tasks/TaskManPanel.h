#pragma once
// The task manager panel. Its task grid and lists are built with the task
// manager itself; what exists now is what the login fills and the timer reads.
#include <QtWidgets/QFrame>

class Shell;
class QLabel;
class QDateEdit;
class QTimeEdit;
class QPushButton;

class TaskManPanel : public QFrame {
public:
    explicit TaskManPanel(Shell& w);

    QLabel* Label1569;       // the operator's first role (hidden)
    QLabel* Label1570;       // the operator's second role (hidden)
    QDateEdit* dt303;        // the moment of the operator's previous login or log-off
    QTimeEdit* dt304;
    QPushButton* Button147;  // "Reports"

private:
    Shell& w;
};
