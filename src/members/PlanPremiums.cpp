#include "members/Api.h"
#include "platform/db/Db.h"

namespace members {

namespace {
// " and <col> not in (?, ...)" with the numbers bound, or nothing for none.
QString planNotIn(const QString& col, const QStringList& excluded, db::Params& params) {
    if (excluded.isEmpty()) return {};
    QStringList marks;
    for (const QString& n : excluded) {
        marks << QStringLiteral("?");
        params << n;
    }
    return QStringLiteral(" and %1 not in (%2)").arg(col, marks.join(QStringLiteral(", ")));
}
}  // namespace

quint64 applyPlanPremium(db::Connection& c, const PlanPremium& p, const QStringList& excluded) {
    c.exec(QStringLiteral("update tblpremium set PremPremium = ? where GroupID = ? and MemberTypeID = 0"), {p.base, p.plan});

    // The dependants' sums by member, over the members of the plan only; the
    // total is recomputed, not added, so a second run sets the same values.
    const int pensioner = p.pensionerBase.value_or(p.base);
    db::Params params{p.plan, pensioner, p.base, pensioner, p.base, p.plan};
    const QString total = QStringLiteral("(case when l.betmet = 10 then ? else ? end) + coalesce(d.s, 0)");
    const QString policies = QStringLiteral(
        "update lededata l left join (select a.lidno, sum(a.premie) s from afhank a "
        "where a.lidno in (select m.lidno from lededata m where m.lidtipe = ?) "
        "and binary a.status in ('ACTIVE', 'RE-JOINED', 'SUSPENDED') and a.premie > 0 group by a.lidno) d on d.lidno = l.lidno "
        "set l.premie = %1, l.initialpayment = %1 where l.lidtipe = ?")
        .arg(total) + planNotIn(QStringLiteral("l.lidno"), excluded, params);
    const quint64 n = c.exec(policies, params);

    // Every slot 1 to 6 that holds a recomputed policy, in one statement.
    db::Params slotParams;
    QStringList joins, sets, any;
    for (int i = 1; i <= 6; ++i) {
        slotParams << p.plan;
        joins << QStringLiteral("left join lededata l%1 on l%1.lidno = e.secpol%1 and l%1.lidtipe = ?").arg(i) +
                     planNotIn(QStringLiteral("l%1.lidno").arg(i), excluded, slotParams);
        sets << QStringLiteral("e.secpol%1premie = coalesce(l%1.premie, e.secpol%1premie)").arg(i);
        any << QStringLiteral("l%1.tranid is not null").arg(i);
    }
    c.exec(QStringLiteral("update extrapol e %1 set %2 where %3")
               .arg(joins.join(QLatin1Char(' ')), sets.join(QStringLiteral(", ")), any.join(QStringLiteral(" or "))),
           slotParams);
    return n;
}

}  // namespace members
