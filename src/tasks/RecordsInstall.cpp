// The task records' panels on the task manager: New Task with its extra
// assignees, and the Task Status panel's selectors.
#include "shell/Shell.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusParts.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/IrList.h"
#include "tasks/NextRecurrence.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskLinks.h"

namespace tasks {

void installRecords(Shell& w, TaskManPanel* taskman) {
    auto* newTask = new NewTaskPanel(w, *taskman);
    w.provide(newTask);
    auto* parts = new TaskStatusParts(w, *taskman);
    w.provide(parts);
    auto* status = new TaskStatusPanel(w, *taskman, *parts);
    w.provide(status);
    // The task's follow-ups: the next recurrence, links, attachments, the IR list.
    w.provide(new NextRecurrenceButton(w, *status, *parts));
    w.provide(new TaskLinks(w, *taskman, *status, *parts));
    w.provide(new TaskAttachmentsPanel(w, *taskman, *parts));
    w.provide(new IrListPanel(w, *taskman, *status));

    layout::Rows& r = w.layoutRows;
    r.places.push_back(layout::each("Button162", {920}, {620}));
    r.places.push_back(layout::each("Panel77", {layout::K, layout::K, 590, 530}, {layout::K, layout::K, 560, 457}));
    r.places.push_back(layout::each("Panel116", {230, 40}, {205, 5}));
    r.places.push_back(layout::each("Panel190", {layout::K, layout::K, 700, 550}, {layout::K, layout::K, 600, 500}));
}

}  // namespace tasks
