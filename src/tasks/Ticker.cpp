#include "tasks/Ticker.h"

#include "platform/db/Db.h"
#include "tasks/TaskSchema.h"

namespace tasks {

const QStringList& tickerRoles() {
    static const QStringList roles = {
        QStringLiteral("HOD"), QStringLiteral("Manager"), QStringLiteral("Cashier"), QStringLiteral("Workshop_Admin"),
        QStringLiteral("Workshop_Officials"), QStringLiteral("Workshop_Official_on_call"),
        QStringLiteral("Workshop_Official_not_on_call")};
    return roles;
}

namespace {

const int slots = 15;

// "(a1 or a2 ... a15)" over the assignee slots, each with the operator's name bound.
QString anySlot(const QString& perSlot, const QString& user, db::Params& p, const QDateTime* now = nullptr) {
    QStringList parts;
    for (int n = 1; n <= slots; ++n) {
        parts << perSlot.arg(n);
        p << user;
        if (now) p << *now;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void append(QString& text, const db::Result& rows) {
    for (const db::Row& r : rows)
        text += r.str(u"taskfrom") + QStringLiteral(" : ") + r.str(u"description") + QString(13, QLatin1Char(' '));
}

}  // namespace

QString tickerText(db::Connection& c, const TickerInput& in) {
    QString text;
    const QString open = QStringLiteral("(taskstat%1 <> 'Completed' or taskstat%1 is null)");

    // Personal one-time tasks: open in a slot of the operator, and no slot of the operator completed.
    {
        db::Params p{in.now};
        QString sql = QStringLiteral("select taskfrom, description from tasks where recur = '0' and taskstat <> 'Completed' "
                                     "and startdate <= ? and ");
        sql += anySlot(QStringLiteral("(taskto%1 = ? and ") + open + QLatin1Char(')'), in.user, p);
        sql += QStringLiteral(" and not ") + anySlot(QStringLiteral("coalesce(taskto%1 = ? and taskstat%1 = 'Completed', 0)"), in.user, p);
        append(text, c.query(sql + QStringLiteral(" order by tranid"), p));
    }
    // Personal recurring tasks whose next occurrence in the operator's slot is due.
    {
        db::Params p{1, in.now};
        QString sql = QStringLiteral("select taskfrom, description from tasks where recur = ? and taskstat <> 'Completed' "
                                     "and startdate <= ? and ");
        sql += anySlot(QStringLiteral("(taskto%1 = ? and ") + open + QStringLiteral(" and recurdate%1 <= ? and recurdate%1 < enddate)"),
                       in.user, p, &in.now);
        append(text, c.query(sql + QStringLiteral(" order by tranid"), p));
    }

    // Role tasks, matched on the first slot, with the progress of the operator's branch.
    const QStringList columns = db::columnNames(c, QStringLiteral("tasks"));
    const QString stem = tasks::branchStem(in.branch);
    auto has = [&](const QString& name) { return columns.contains(name, Qt::CaseInsensitive); };
    // A branch without its columns has no role-task progress to show.
    if (in.branch.isEmpty() || !has(stem + QStringLiteral("stat")) || !has(stem + QStringLiteral("RECUR"))) return text;
    const QString stat = db::quoteIdent(stem + QStringLiteral("stat"), columns);
    const QString recur = db::quoteIdent(stem + QStringLiteral("RECUR"), columns);
    const bool role1 = tickerRoles().contains(in.role1);
    const bool role2 = tickerRoles().contains(in.role2);
    auto oneTime = [&](const QString& role) {
        append(text, c.query(QStringLiteral("select taskfrom, description from tasks where taskto1 = ? and recur = '0' "
                                            "and startdate <= ? and ") + stat + QStringLiteral(" <> 'Completed' order by tranid"),
                             {role, in.now}));
    };
    auto recurring = [&](const QString& role, bool openOnly) {
        append(text, c.query(QStringLiteral("select taskfrom, description from tasks where taskto1 = ? and recur = '1' "
                                            "and startdate <= ? and enddate >= ? and ") + recur + QStringLiteral(" <= ?") +
                                 (openOnly ? QStringLiteral(" and taskstat <> 'Completed'") : QString()) +
                                 QStringLiteral(" order by tranid"),
                             {role, in.now, in.now, in.now}));
    };
    if (role1) oneTime(in.role1);
    if (role2) oneTime(in.role2);
    if (role1) recurring(in.role1, false);
    if (role2) recurring(in.role2, true);
    return text;
}

}  // namespace tasks
