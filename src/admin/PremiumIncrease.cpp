/*
 * Raises premiums one plan at a time and reports how far it got. veltoRun and hvxRun build a Run
 * from the configuration, or from the built-in tables where a key is absent, and apply takes its
 * plans in order, each inside its own db::inSave. Progress goes out through the status callback,
 * and a cancel or database error is described there before it is thrown on. The caller's Held
 * carries an undecided plan from one call of apply to the next, so the same object has to be
 * passed again.
 */
#include "admin/PremiumIncrease.h"

#include "platform/db/Db.h"
#include "shared/Config.h"

#include <optional>

namespace admin::premiums {

namespace {

const char* const kVeltoPlans = "2:30,5:40,8:45,16:50,20:75,25:45,30:50,67:50";
const char* const kHvxPlans = "17:60:50,18:60:50,21:85:70,22:85:70,26:50:40,31:55:40,34:110,39:140";
const char* const kExcluded =
    "00046392,00041514,00046390,00026346,00027472,00027880,00028387,00030627,00030628,00033272,00034923";

// The built-in text stands in for an absent key only; the two are not merged, so a configured
// table must name each plan of the run.
QString premSetting(const Config& conf, const char* key, const char* dflt) {
    const QString k = QString::fromLatin1(key);
    return conf.contains(k) ? conf.value(k) : QString::fromLatin1(dflt);
}

QStringList premExcluded(const Config& conf) {
    const QString k = QStringLiteral("PremiumRunExcluded");
    return conf.contains(k) ? conf.list(k) : QString::fromLatin1(kExcluded).split(QLatin1Char(','));
}

// The range runs from `from` up to but not including `to`, so (0, i) names the plans before i and
// (i, n) plan i and those after it.
QString premPlanList(const std::vector<members::PlanPremium>& plans, size_t from, size_t to) {
    QStringList l;
    for (size_t i = from; i < to; ++i) l << QString::number(plans[i].plan);
    return l.join(QStringLiteral(", "));
}

}  // namespace

// "17:60:50" gives plan 17 with base 60 and pensioner base 50; "2:30" leaves the pensioner base at
// its default. A missing premium reads as an empty text, which toInt refuses. The whole table is
// parsed before apply can start, so a bad entry stops the run ahead of the first save.
std::vector<members::PlanPremium> parsePlans(const QString& text) {
    std::vector<members::PlanPremium> out;
    for (const QString& one : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = one.trimmed().split(QLatin1Char(':'));
        bool okPlan = false, okBase = false, okPens = true;
        members::PlanPremium plan;
        plan.plan = p.value(0).toInt(&okPlan);
        plan.base = p.value(1).toInt(&okBase);
        if (p.size() > 2) plan.pensionerBase = p.value(2).toInt(&okPens);
        if (!okPlan || !okBase || !okPens || p.size() > 3)
            throw std::runtime_error(QStringLiteral("the plan table in hvx.conf has an entry \"%1\" that is not plan:premium "
                                                    "or plan:premium:pensioner premium, so nothing was changed.")
                                         .arg(one.trimmed())
                                         .toStdString());
        out.push_back(plan);
    }
    return out;
}

Run veltoRun(const Config& conf) {
    return {QStringLiteral("Prem Inc Velto"), parsePlans(premSetting(conf, "PremiumRunVeltoPlans", kVeltoPlans)), premExcluded(conf)};
}

Run hvxRun(const Config& conf) {
    return {QStringLiteral("Prem Inc HVX"), parsePlans(premSetting(conf, "PremiumRunHvxPlans", kHvxPlans)), premExcluded(conf)};
}

QString apply(db::Connection& c, const Run& run, const Progress& p, Held* held) {
    quint64 count = 0;
    const size_t n = run.plans.size();
    size_t from = 0;
    // held->plan is a place in run.plans, not a plan number. The caption and the range are checked
    // so that a key kept from another run is not applied to this one.
    if (held && !held->key.isEmpty() && held->caption == run.caption && held->plan < n) {
        const int stopped = run.plans[held->plan].plan;
        const std::optional<bool> saved = db::SaveKey::lookUp(c, held->key);
        // No value means the database could not tell. `held` is left as it is, so the next call
        // asks about the same key again.
        if (!saved) {
            p.status(8, QStringLiteral("Plan %1 may or may not be set: the database still cannot say. Nothing was run again; run it "
                                       "again once the database can be reached.")
                            .arg(stopped));
            return QStringLiteral("%1: nothing was run.").arg(run.caption);
        }
        // With held->plan at 3, a saved plan resumes at index 4 and an unsaved one at 3.
        from = held->plan + (*saved ? 1 : 0);
        p.status(8, *saved ? QStringLiteral("Plan %1 was set: it was looked up and found on file. The run goes on after it.").arg(stopped)
                           : QStringLiteral("Plan %1 was not set: the run goes on from it.").arg(stopped));
    }
    // The key has been answered or belongs to another run, so it is dropped before new saves can
    // set it afresh.
    if (held) *held = {};
    for (size_t i = from; i < n; ++i) {
        const members::PlanPremium& plan = run.plans[i];
        // The check runs before the plan's save opens, so a cancel leaves plan i untouched and
        // only the plans before it set.
        if (p.check) {
            try {
                p.check();
            } catch (...) {
                p.status(8, i == 0 ? QStringLiteral("Cancelled before the first plan: nothing was changed.")
                                   : QStringLiteral("Cancelled: plans %1 are set; plans %2 keep their old premiums.")
                                         .arg(premPlanList(run.plans, 0, i), premPlanList(run.plans, i, n)));
                throw;
            }
        }
        p.status(6, QStringLiteral("Plan %1 (%2 of %3): working, %4 policies so far").arg(plan.plan).arg(i + 1).arg(n).arg(count));
        try {
            // The count grows only once inSave has returned, so a failed plan adds nothing.
            count += db::inSave(c, [&] { return members::applyPlanPremium(c, plan, run.excluded); });
        } catch (const db::Error& e) {
            const QString done = i == 0 ? QStringLiteral("no plan is set") : QStringLiteral("plans %1 are set").arg(premPlanList(run.plans, 0, i));
            const QString rest = premPlanList(run.plans, i + 1, n);
            // Without a key there is nothing to look up later; the message then advises a full
            // second run.
            const bool keep = held && e.outcomeUnknown() && !e.saveKey().isEmpty();
            if (keep) *held = {run.caption, i, e.saveKey()};
            if (e.outcomeUnknown())
                p.status(8, QStringLiteral("Stopped at plan %1, which may or may not be set: %2%3. %4")
                                .arg(plan.plan)
                                .arg(done, rest.isEmpty() ? QString() : QStringLiteral("; plans %1 keep their old premiums").arg(rest),
                                     keep ? QStringLiteral("The next run looks it up first and goes on from there.")
                                          : QStringLiteral("Run it again to be sure: a second run sets the same premiums.")));
            else
                p.status(8, QStringLiteral("Stopped at plan %1, which keeps its old premiums: %2%3.")
                                .arg(plan.plan)
                                .arg(done, rest.isEmpty() ? QString() : QStringLiteral("; plans %1 keep theirs too").arg(rest)));
            throw;
        }
        p.status(8, QStringLiteral("Plans set: %1").arg(premPlanList(run.plans, 0, i + 1)));
    }
    // After a resumed run n still covers the whole table, while count holds only the policies of
    // this call.
    return QStringLiteral("%1: %2 plans set, %3 policies recomputed.").arg(run.caption).arg(n).arg(count);
}

}  // namespace admin::premiums
