#pragma once
// Who may act in the task manager: the rights its writers need, and the
// operator's part in a task. Each gives allow's reason (empty: allowed).
#include <QtCore/QString>

#include "shell/Allow.h"

#include "platform/db/Db.h"

struct Session;

namespace tasks {

inline constexpr allow::Right kAssignTasks{68, "Assign Tasks"};
inline constexpr allow::Right kTaskReports{75, "Task Reports"};
inline constexpr allow::Right kPrintTasks{127, "Print Tasks"};

// What a refusal of a change of the open task says the operator may not do.
inline const QString kChangeTask = QStringLiteral("change this task");

// The operator's part in a task as its row holds it: its creator, one of its
// fifteen assignees (the name exactly), the holder of its role (a role task
// whose first slot is one of the operator's roles, done at the operator's
// branch), or a task supervisor (TaskSupervisors).
QString taskParty(const db::Row& task, const Session& s);
// The same part as a condition on the task row's current columns, its values
// added to `p`: a write that tests it acts only while the part still holds.
QString partyCondition(const Session& s, db::Params& p);
// Why a write conditioned on the part found no row, read anew: the refusal of
// `what` when the operator no longer has a part in the task; empty when the
// task is gone.
QString partyLost(db::Connection& c, const QString& tranid, const Session& s, const QString& what);
// Its people are changed by its creator or a task supervisor only.
QString peopleParty(const QString& taskfrom, const Session& s);

}  // namespace tasks
