#pragma once
// The demo's tasks: the operators' own open, due and overdue tasks and the
// role tasks of head office and Borelo, for a walk through the task manager.
namespace db { class Connection; }

namespace tasks {
void seedDemoTasks(db::Connection& c);
}
