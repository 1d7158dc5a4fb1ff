#pragma once
// Small wiring the task panels share: a control's exit, a list's pick by the
// operator, and the one load of every assignee box.
#include <functional>

class QComboBox;
class QObject;
class QWidget;
class Shell;

namespace tasks {
// Runs fn when the focus leaves the control (not for its own drop-down).
void onExit(QWidget* target, QObject* owner, std::function<void()> fn);
// Runs fn when the operator picks an entry or types, not when code sets the box.
void onPick(QComboBox* box, std::function<void()> fn);
// Reads the assignee list once and gives it to every assignee box on the
// task manager (the person and role boxes of both panels, the thirty boxes
// of the extra-assignee panels, the People panel's boxes where built).
void loadAssignees(Shell& w, QWidget& taskman);
}  // namespace tasks
