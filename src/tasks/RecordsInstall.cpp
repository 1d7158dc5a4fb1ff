// The task records' panels on the task manager: New Task with its extra
// assignees, and the Task Status panel's selectors.
#include "shell/Shell.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusParts.h"
#include "tasks/TaskStatusPanel.h"

namespace tasks {

void installRecords(Shell& w, TaskManPanel* taskman) {
    auto* newTask = new NewTaskPanel(w, *taskman);
    w.provide(newTask);
    auto* parts = new TaskStatusParts(w, *taskman);
    w.provide(parts);
    w.provide(new TaskStatusPanel(w, *taskman, *parts));

    layout::Rows& r = w.layoutRows;
    r.places.push_back(layout::each("Button162", {920}, {620}));
    r.places.push_back(layout::each("Panel77", {layout::K, layout::K, 590, 530}, {layout::K, layout::K, 560, 457}));
    r.places.push_back(layout::each("Panel116", {230, 40}, {205, 5}));
}

}  // namespace tasks
