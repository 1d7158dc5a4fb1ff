/*
 * Decides whether the operator has a part in a task, once on a row already read and once as an SQL
 * condition for a write. Both forms must name the same people, so a change to taskParty belongs in
 * partyCondition too. When a conditioned write finds no row, partyLost reads the task again and
 * puts the reason into words.
 */
#include "tasks/TaskRights.h"

#include "platform/db/Db.h"
#include "shared/Session.h"
#include "tasks/TaskStatus.h"

namespace tasks {

QString taskParty(const db::Row& task, const Session& s) {
    const QString& me = s.UserName;
    // Tested first because an empty name would equal an empty creator or slot.
    if (me.isEmpty()) return allow::party(false, QStringLiteral("nobody is logged in"));
    bool party = task.str(u"taskfrom") == me || isSupervisor(s.config, me);
    for (int n = 1; !party && n <= 15; ++n) party = task.str(QStringLiteral("taskto%1").arg(n)) == me;
    const QString role = task.str(u"taskto1");
    if (!party && isTaskRole(role)) party = role == s.role1 || role == s.role2;
    return allow::party(party, QStringLiteral("only its creator, its assignees, the holders of its role and the task supervisors may"));
}

QString partyCondition(const Session& s, db::Params& p) {
    // Exactly as taskParty compares: the name and the role as typed.
    if (s.UserName.isEmpty()) return QStringLiteral("false");
    // The cast compares bytes, as the QString comparison in taskParty does; a plain "=" follows
    // the column's collation, which may ignore case.
    const QString is = QStringLiteral("cast(%1 as binary) = cast(? as binary)");
    // The values must follow the order of the "?" marks: supervisor flag, creator, fifteen slots,
    // two roles, 19 in all. Values for marks earlier in the caller's statement must already be in
    // `p`.
    QStringList any{QStringLiteral("?"), is.arg(QStringLiteral("taskfrom"))};
    p << (!s.UserName.isEmpty() && isSupervisor(s.config, s.UserName) ? 1 : 0) << s.UserName;
    for (int n = 1; n <= 15; ++n) {
        any << is.arg(QStringLiteral("taskto%1").arg(n));
        p << s.UserName;
    }
    // The role only counts when it is a task role; a null compares as false.
    for (const QString& role : {s.role1, s.role2}) {
        any << is.arg(QStringLiteral("taskto1"));
        p << (isTaskRole(role) ? QVariant(role) : QVariant());
    }
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString partyLost(db::Connection& c, const QString& tranid, const Session& s, const QString& what) {
    QStringList cols{QStringLiteral("taskfrom")};
    for (int n = 1; n <= 15; ++n) cols << QStringLiteral("taskto%1").arg(n);
    const db::Result r = c.query(QStringLiteral("select %1 from tasks where tranid = ?").arg(cols.join(QStringLiteral(", "))), {tranid});
    if (r.empty()) return {};
    const QString why = taskParty(r.first(), s);
    // Nothing on the row refuses: it changed between the write and this read.
    if (why.isEmpty()) return QStringLiteral("Task %1 was changed meanwhile: nothing was saved. Try again.").arg(tranid);
    return allow::refusal(what, {why});
}

QString peopleParty(const QString& taskfrom, const Session& s) {
    return allow::party((!s.UserName.isEmpty() && taskfrom == s.UserName) || isSupervisor(s.config, s.UserName),
                        QStringLiteral("only its creator and the task supervisors may"));
}

}  // namespace tasks
