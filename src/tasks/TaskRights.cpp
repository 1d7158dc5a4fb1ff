#include "tasks/TaskRights.h"

#include "platform/db/Db.h"
#include "shared/Session.h"
#include "tasks/TaskStatus.h"

namespace tasks {

QString taskParty(const db::Row& task, const Session& s) {
    const QString& me = s.UserName;
    if (me.isEmpty()) return allow::party(false, QStringLiteral("nobody is logged in"));
    bool party = task.str(u"taskfrom") == me || isSupervisor(s.config, me);
    for (int n = 1; !party && n <= 15; ++n) party = task.str(QStringLiteral("taskto%1").arg(n)) == me;
    const QString role = task.str(u"taskto1");
    if (!party && isTaskRole(role)) party = role == s.role1 || role == s.role2;
    return allow::party(party, QStringLiteral("only its creator, its assignees, the holders of its role and the task supervisors may"));
}

QString peopleParty(const QString& taskfrom, const Session& s) {
    return allow::party((!s.UserName.isEmpty() && taskfrom == s.UserName) || isSupervisor(s.config, s.UserName),
                        QStringLiteral("only its creator and the task supervisors may"));
}

}  // namespace tasks
