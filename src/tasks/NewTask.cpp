/*
 * Saves a new task through one call of task_new, which takes the fields as a single JSON text, and
 * finds out what was made when the answer does not arrive. saveNewTask settles the creator,
 * gathers the values and makes the call under a save key; after a lost connection that key decides
 * between passing the error on and reading the result back with savedByKey. Both ways end in a
 * SavedTask, which savedText puts into words.
 */
#include "tasks/NewTask.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "shell/Allow.h"

namespace tasks {

namespace {
// Indexed by the numeric value of the chosen option, so the order must follow that enum and the
// count must stay at kOptions.
const char* const kFlags[kOptions] = {"recura", "recurb", "recurc", "recurd", "recure", "recurf", "recurg", "recurh", "recuri"};

QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// Rebuilds the result from the tables. When the key has no row, the returned task keeps its
// default tranid, with only afterLostAnswer set.
SavedTask savedByKey(db::Connection& c, const QString& key, const std::optional<qlonglong>& parent) {
    SavedTask out;
    out.afterLostAnswer = true;
    const db::Result k = c.query(QStringLiteral("select made from savekeys where savekey = ?"), {key});
    if (k.empty()) return out;
    out.tranid = k.first().toInt(u"made");
    const db::Result r = c.query(QStringLiteral("select irnr from tasks where tranid = ?"), {out.tranid});
    if (!r.empty()) out.irnr = r.first().str(u"irnr");
    // The slot is found by searching the parent's linkup1 to linkup10 for the new ID, compared as
    // text: with task 812 in linkup3, linkSlot becomes 3.
    if (parent) {
        const db::Result p = c.query(QStringLiteral("select * from tasks where tranid = ?"), {*parent});
        for (int n = 1; !p.empty() && n <= 10; ++n)
            if (p.first().str(QStringLiteral("linkup%1").arg(n)) == QString::number(out.tranid)) out.linkSlot = n;
    }
    return out;
}

QString savedText(const SavedTask& t) {
    return QStringLiteral("Task %1%2").arg(t.tranid).arg(t.irnr.isEmpty() ? QString() : QStringLiteral(" (IR number %1)").arg(t.irnr));
}

// Only the date moves; the start's time of day is kept. A task without recurrence, or with no
// option chosen, first occurs at its start. A day text that is no number counts as 0.
QDateTime firstOccurrence(const NewTask& t) {
    if (!t.recur || !t.option) return t.start;
    const QDate d = tasks::firstOccurrence(t.start.date(), *t.option, t.day.trimmed().toInt(), weekdayNumber(t.weekday));
    return QDateTime(d, t.start.time());
}

SavedTask saveNewTask(db::Connection& c, const Session& s, NewTask t) {
    // Another creator only with the right as the users row holds it when the
    // save runs; an emptied box is the operator.
    if (!allow::right(s, {kTaskForOthers, "Change Task From"}).isEmpty() || t.from.trimmed().isEmpty()) t.from = s.UserName;
    QJsonObject v;
    v.insert(QStringLiteral("taskfrom"), t.from);
    for (int n = 1; n <= 15; ++n) v.insert(QStringLiteral("taskto%1").arg(n), t.to[n - 1]);
    v.insert(QStringLiteral("description"), t.description);
    v.insert(QStringLiteral("recur"), flag(t.recur));
    // At most one flag is "1": option value 2 sets recurc and leaves the others at "0". With
    // recurrence off, all of them are "0", even if an option is still chosen.
    for (int i = 0; i < kOptions; ++i) v.insert(QLatin1String(kFlags[i]), flag(t.recur && t.option && int(*t.option) == i));
    v.insert(QStringLiteral("startdate"), stamp(t.start));
    v.insert(QStringLiteral("enddate"), stamp(t.end));
    v.insert(QStringLiteral("taskprior"), t.priority);
    v.insert(QStringLiteral("taskstat"), t.status);
    v.insert(QStringLiteral("taskfull"), t.details);
    v.insert(QStringLiteral("first"), stamp(firstOccurrence(t)));
    v.insert(QStringLiteral("recurday"), t.day);
    v.insert(QStringLiteral("recdayofweek"), t.weekday);
    v.insert(QStringLiteral("recurgam"), t.months);
    v.insert(QStringLiteral("taskorder"), s.UserBranch.toUpper() == QLatin1String("HEAD OFFICE") ? QStringLiteral("5") : QStringLiteral("1"));
    v.insert(QStringLiteral("user"), s.UserName);
    v.insert(QStringLiteral("year"), sysinfo::now().date().year());
    const QString values = QString::fromUtf8(QJsonDocument(v).toJson(QJsonDocument::Compact));
    const QVariant parent = t.parent ? QVariant(*t.parent) : QVariant();

    // The key is made once, before the loop, so that each attempt carries the same one and a
    // repeat can be recognised as the same save.
    db::SaveKey key(c);
    const QString made = key.made();
    // The loop ends only by a return or a throw; an error that key.after answers with neither
    // Stands nor Fails leads to another attempt.
    for (int attempt = 1;; ++attempt) {
        try {
            const db::Result r = c.query(QStringLiteral("call task_new(?, ?, ?, ?)"), {made, values, t.requestIr ? 1 : 0, parent});
            // A call that returns no row raised no error either, so its result is looked up by the
            // key.
            if (r.empty()) return savedByKey(c, made, t.parent);
            SavedTask out;
            out.tranid = r.first().toInt(u"tranid");
            out.irnr = r.first().str(u"irnr");
            out.linkSlot = int(r.first().toInt(u"slot"));
            return out;
        } catch (const db::Error& e) {
            // The call commits itself: without its answer, its key says whether it stands.
            if (e.isConnectionLost() || e.isNodeCutOff()) {
                if (!key.committed(e)) throw;
                return savedByKey(c, made, t.parent);
            }
            const db::SaveKey::Next next = key.after(e, attempt, true);
            if (next == db::SaveKey::Stands) return savedByKey(c, made, t.parent);
            if (next == db::SaveKey::Fails) throw;
        }
    }
}

}  // namespace tasks
