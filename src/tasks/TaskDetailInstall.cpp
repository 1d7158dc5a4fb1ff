// The task's detail on the task manager: notes, people, printout, the
// calendar day view, search, the task reports and My Ideas.
#include "shell/Shell.h"
#include "tasks/MyIdeas.h"
#include "tasks/TaskCalendar.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskPrintout.h"
#include "tasks/TaskReports.h"
#include "tasks/TaskSearch.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace tasks {

void installDetail(Shell& w, TaskManPanel* taskman) {
    auto* status = w.get<TaskStatusPanel>();
    auto* parts = w.get<TaskStatusParts>();
    auto* notes = new TaskNotesPanel(w, *taskman, *parts);
    w.provide(notes);
    status->filled.push_back([notes](const db::Row& r) { notes->showStored(r.str(u"tasknote")); });
    w.provide(new TaskPeoplePanel(w, *taskman, *status, *parts));
    w.provide(new TaskPrintButton(w, *taskman, *status, *parts, *notes));
    w.provide(new TaskCalendar(w, *taskman));
    w.provide(new TaskSearchPanel(w, *taskman));
    w.provide(new TaskReportsPanel(w, *taskman));
    w.provide(new MyIdeasPanel(w, *taskman));
}

}  // namespace tasks
