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
}

}  // namespace tasks
