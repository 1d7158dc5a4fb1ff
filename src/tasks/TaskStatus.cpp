#include "tasks/TaskStatus.h"

#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Config.h"
#include "shared/Session.h"
#include "tasks/TaskSchema.h"
#include "tasks/WriteBatch.h"

namespace tasks {

namespace {
const char* const kStatusFlags[kOptions] = {"recura", "recurb", "recurc", "recurd", "recure", "recurf", "recurg", "recurh", "recuri"};
const QString kCompleted = QStringLiteral("Completed");

QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString slotCol(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

QDate onDay(const QDate& month, int day) { return QDate(month.year(), month.month(), std::min(day, month.daysInMonth())); }

// A whole number from the field, or the refusal.
int numberOf(const QString& field, const QString& refusal, int lo, int hi) {
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    if (!ok || n < lo || n > hi) throw StatusRefused(refusal.toStdString());
    return n;
}

// Rolls back a transaction begun by task_status_lock unless it was committed.
struct OpenedSave {
    db::Connection& c;
    bool open = false;
    ~OpenedSave() {
        if (!open || !c.isOpen()) return;
        try {
            c.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
};

// A save's writes as planned on the row read under the lock.
struct PlannedStatus {
    StatusSaved saved;
    WriteBatch writes;
    bool takesIr = false;   // the IR number is taken as the save ends
};

QString irnrOf(db::Connection& c, const QString& tranid) {
    const db::Result r = c.query(QStringLiteral("select irnr from tasks where tranid = ?"), {tranid});
    return r.empty() ? QString() : r.first().str(u"irnr");
}

// A refusal of the save's own procedures (SIGNAL), told as such.
[[noreturn]] void refusedOrThrow(const db::Error& e) {
    if (e.code() == 1644) throw StatusRefused(e.message().toStdString());
    throw e;
}

// A save on the task row in at most three round trips: the opening
// (transaction, the program's save key and the locked read in one call),
// the writes together, and the COMMIT, or the call that takes the IR
// number last and commits. Run again on a deadlock; after a lost COMMIT
// answer the key says whether it stands.
template <class F>
StatusSaved lockedSave(db::Connection& c, const QString& tranid, const QString& irYear, F&& plan) {
    db::SaveKey key(c);
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        std::optional<StatusSaved> r;
        bool takesIr = false;
        key.committing = false;
        try {
            OpenedSave opened{c};
            const db::Result rr = [&] {
                // The call may fail after it began its transaction: rolled back all the same.
                opened.open = true;
                return c.query(QStringLiteral("call task_status_lock(?, ?)"), {made, tranid});
            }();
            if (rr.empty()) throw StatusRefused(kTaskNotFound.toStdString());
            const PlannedStatus p = plan(rr.first());
            r.emplace(p.saved);
            takesIr = p.takesIr;
            p.writes.send(c);
            key.committing = true;
            if (takesIr) {
                const db::Result a = c.query(QStringLiteral("call task_status_ir_commit(?, ?)"), {tranid, irYear});
                opened.open = false;
                if (!a.empty()) r->irnr = a.first().str(u"irnr");
            } else {
                c.exec(QStringLiteral("COMMIT"));
                opened.open = false;
            }
            return std::move(*r);
        } catch (const db::Error& e) {
            if (key.committing && e.isConnectionLost()) {
                if (!key.committed(e)) throw;
                if (takesIr) r->irnr = irnrOf(c, tranid);
                return std::move(*r);
            }
            const db::SaveKey::Next next = key.after(e, attempt, key.committing);
            if (next == db::SaveKey::Stands) {
                if (takesIr) r->irnr = irnrOf(c, tranid);
                return std::move(*r);
            }
            if (next == db::SaveKey::Fails) refusedOrThrow(e);
        }
    }
}

// The same save where the transaction is the database layer's: on a cluster
// node (its opening, and its COMMIT with the node's check) or inside an
// enclosing save (whose COMMIT is the caller's). The key goes last, with the
// writes; the IR number is taken in the same round trip.
template <class F>
StatusSaved guardedSave(db::Connection& c, const QString& tranid, const QString& irYear, F&& plan) {
    const auto run = [&](const QString& key) {
        const db::Result rr = c.query(QStringLiteral("select * from tasks where tranid = ? for update"), {tranid});
        if (rr.empty()) throw StatusRefused(kTaskNotFound.toStdString());
        PlannedStatus p = plan(rr.first());
        if (p.takesIr) p.writes.add(QStringLiteral("call task_take_ir(?, ?, @hvx_irnr)"), {tranid, irYear});
        if (!key.isEmpty()) p.writes.add(QStringLiteral("insert into savekeys (savekey, saved) values (?, current_timestamp)"), {key});
        const db::Result a = p.writes.send(c, p.takesIr ? QStringLiteral("select @hvx_irnr as irnr") : QString());
        if (p.takesIr && !a.empty()) p.saved.irnr = a.first().str(u"irnr");
        return std::pair{p.saved, p.takesIr};
    };
    if (c.transactionDepth() > 0) {
        try {
            return run(QString()).first;
        } catch (const db::Error& e) {
            refusedOrThrow(e);
        }
    }
    db::SaveKey key(c);
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        std::optional<std::pair<StatusSaved, bool>> r;
        key.committing = false;
        try {
            db::Transaction tx(c);
            r.emplace(run(made));
            key.committing = true;
            tx.commit();
            return r->first;
        } catch (const db::Error& e) {
            if (key.committing && e.isConnectionLost()) {
                if (!key.committed(e)) throw;
                if (r->second) r->first.irnr = irnrOf(c, tranid);
                return r->first;
            }
            const db::SaveKey::Next next = key.after(e, attempt, key.committing);
            if (next == db::SaveKey::Stands) {
                if (r->second) r->first.irnr = irnrOf(c, tranid);
                return r->first;
            }
            if (next == db::SaveKey::Fails) refusedOrThrow(e);
        }
    }
}
}  // namespace

bool isTaskRole(const QString& text) {
    static const QStringList roles = {QStringLiteral("HOD"), QStringLiteral("Manager"), QStringLiteral("Cashier"),
                                      QStringLiteral("Workshop_Admin"), QStringLiteral("Workshop_Officials"),
                                      QStringLiteral("Workshop_Official_on_call"), QStringLiteral("Workshop_Official_not_on_call")};
    return roles.contains(text);
}

bool isSupervisor(const Config& conf, const QString& user) { return conf.list(kSupervisors).contains(user); }

bool creatorView(const QString& heading, const QString& taskfrom, const QString& user) {
    QString h = heading;
    while (h.endsWith(QLatin1Char('>')) || h.endsWith(QLatin1Char('<'))) h.chop(1);
    return h.trimmed() != QLatin1String("From") && taskfrom == user;
}

QDate nextOccurrence(const QDate& from, Option o, bool completed, int day, int months, int weekday) {
    switch (o) {
    case Option::EveryDay: return from.addDays(1);
    case Option::EveryWeekday: {
        QDate d = from.addDays(1);
        while (d.dayOfWeek() > 5) d = d.addDays(1);
        return d;
    }
    case Option::ExceptSunday: {
        QDate d = from.addDays(1);
        return d.dayOfWeek() == 7 ? d.addDays(1) : d;
    }
    case Option::DayN: {
        const QDate m = from.addMonths(1);
        return completed ? onDay(m, day) : m;
    }
    case Option::LastDay:
    case Option::Monthly: {
        const QDate m = from.addMonths(1);
        return onDay(m, 31);
    }
    case Option::EveryNMonths: return from.addMonths(months);
    case Option::Weekday: {
        QDate d = from.addDays(7);
        if (completed)
            while (d.dayOfWeek() != weekday) d = d.addDays(1);
        return d;
    }
    case Option::Weekly: return from.addDays(7);
    }
    return from;
}

int userSlot(const db::Row& r, const QString& user) {
    int slot = 0;
    for (int n = 1; n <= 15; ++n)
        if (r.str(slotCol("taskto", n)) == user) slot = n;
    return slot;
}

std::optional<db::Row> openTaskRow(db::Connection& c, const Session& s, const QString& tranid) {
    const db::Result r = c.query(QStringLiteral("call task_opened(?, ?, ?)"),
                                 {tranid, s.UserName, audit::row(c, s, QStringLiteral("Task"), QStringLiteral("Task opened : ") + tranid)});
    if (r.empty()) return std::nullopt;
    return r.first();
}

StatusSaved saveStatus(db::Connection& c, const Session& s, const StatusSave& in, const QStringList& taskColumns) {
    // The parameters first: a step that cannot be computed writes nothing.
    const bool changed = in.status != in.statusLoaded;
    int day = 0, months = 0, weekday = 0;
    if (in.recur && changed && in.option) {
        if (*in.option == Option::DayN) day = numberOf(in.day, QStringLiteral("The day of the month must be a number from 1 to 31."), 1, 31);
        if (*in.option == Option::EveryNMonths) months = numberOf(in.months, kMonthsRefused, 1, 1200);
        if (*in.option == Option::Weekday) {
            weekday = weekdayNumber(in.weekday);
            if (weekday == 0) throw StatusRefused(kWeekdayRefused.toStdString());
        }
    }
    const QString stem = branchStem(s.UserBranch);
    auto findCol = [&](const char* ending) {
        const QString name = stem + QLatin1String(ending);
        for (const QString& col : taskColumns)
            if (col.compare(name, Qt::CaseInsensitive) == 0) return db::quoteIdent(col, taskColumns);
        return QString();
    };
    auto branchCol = [&](const char* ending) {
        const QString col = findCol(ending);
        if (!col.isEmpty()) return col;
        throw StatusRefused(QStringLiteral("The task is a role task and the branch %1 has no columns for it in the tasks table; nothing was saved.")
                                .arg(s.UserBranch)
                                .toStdString());
    };

    // The writes on the row as read under the lock.
    const auto plan = [&](const db::Row& row) -> PlannedStatus {
        PlannedStatus planned;
        const QString taskfrom = row.str(u"taskfrom");
        const bool role = isTaskRole(row.str(u"taskto1"));
        // Only the creator's view of the task's own creator writes the task itself.
        const bool writesCreator = in.creatorView && taskfrom == s.UserName;
        // A role task's branch columns are checked before anything is written.
        const bool recurring = writesCreator ? in.recur : row.str(u"recur") == QLatin1String("1");
        const bool several = occupied(row.str(u"taskto1")) && occupied(row.str(u"taskto2"));
        QString statCol = findCol("stat"), recurCol, whenCol, whoCol;
        // A recurring role task moves on by its branch's column, whatever the status.
        if (role && (recurring || (changed && !several))) {
            statCol = branchCol("stat");
            recurCol = branchCol("recur");
            whenCol = branchCol("when");
            whoCol = branchCol("who");
        }

        if (writesCreator && in.to[0].trimmed().isEmpty())
            throw StatusRefused("Choose the person or the role the task is for; nothing was saved.");

        // The creator's own write sets the same dates.
        if (isSupervisor(s.config, s.UserName) && !writesCreator)
            planned.writes.add(QStringLiteral("update tasks set startdate = ?, enddate = ? where tranid = ?"), {stamp(in.start), stamp(in.end), in.tranid});

        if (writesCreator) {
            // Taken as the save ends, so the counter rows are held for no other round trip.
            planned.takesIr = in.requestIr && row.str(u"irnr").isEmpty();
            QStringList sets = {QStringLiteral("taskfrom = ?"), QStringLiteral("description = ?"), QStringLiteral("recur = ?")};
            db::Params p = {s.UserName, in.description, flag(in.recur)};
            for (int i = 0; i < kOptions; ++i) {
                sets << QLatin1String(kStatusFlags[i]) + QStringLiteral(" = ?");
                p.push_back(flag(in.recur && in.option && int(*in.option) == i));
            }
            sets << QStringLiteral("startdate = ?") << QStringLiteral("enddate = ?") << QStringLiteral("taskprior = ?")
                 << QStringLiteral("recurday = ?") << QStringLiteral("recurgam = ?") << QStringLiteral("recdayofweek = ?")
                 << QStringLiteral("taskstat = ?") << QStringLiteral("taskfull = ?");
            for (const QString& v : {stamp(in.start), stamp(in.end), in.priority, in.day, in.months, in.weekday, in.status, in.details}) p.push_back(v);
            for (int n = 1; n <= 15; ++n) {
                sets << slotCol("taskto", n) + QStringLiteral(" = ?");
                p.push_back(in.to[n - 1]);
            }
            p.push_back(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), p);
        }
        if (!changed) return planned;

        const QString to = writesCreator ? (in.to[0].isEmpty() ? row.str(u"taskto1") : in.to[0]) : s.UserName;
        const QString order = s.UserBranch.toUpper() == QLatin1String("HEAD OFFICE") ? QStringLiteral("5") : QStringLiteral("1");
        const QString details = writesCreator ? in.details : row.str(u"taskfull");
        const QString description = writesCreator ? in.description : row.str(u"description");
        const QString priority = writesCreator ? in.priority : row.str(u"taskprior");

        if (recurring) {
            const bool completed = in.status == kCompleted;
            // The occurrence kept as a row of its own.
            QString cols = QStringLiteral("taskfrom, taskto1, description, recur, recura, recurb, recurc, recurd, recure, startdate, enddate, "
                                          "taskprior, taskstat, taskfull, taskdate, recurdate1, recurday, statusday, taskorder");
            QString marks = QStringLiteral("?, ?, ?, '0', '0', '0', '0', '0', '0', ?, ?, ?, ?, ?, current_timestamp, ?, ?, current_timestamp, ?");
            db::Params p = {taskfrom, to, description, stamp(in.occurrence), stamp(in.occurrence), priority, in.status, details,
                            stamp(in.start), in.day, order};
            if (completed) {
                cols = QStringLiteral("taskuser, ") + cols + QStringLiteral(", recurh, recuri");
                marks = QStringLiteral("?, ") + marks + QStringLiteral(", ?, ?");
                p.insert(p.begin(), s.UserName);
                p.push_back(flag(in.option == Option::Weekly));
                p.push_back(flag(in.option == Option::Monthly));
            } else if (!statCol.isEmpty()) {
                cols += QStringLiteral(", ") + statCol;
                marks += QStringLiteral(", ?");
                p.push_back(in.status);
            }
            cols += QStringLiteral(", newtf");
            marks += QStringLiteral(", 'Y'");
            for (int n = 1; n <= 15; ++n) {
                cols += QStringLiteral(", newt%1").arg(n);
                marks += QStringLiteral(", 'Y'");
            }
            planned.writes.add(QStringLiteral("insert into tasks (%1) values (%2)").arg(cols, marks), p);

            const QDate nextDay = in.option ? nextOccurrence(in.occurrence.date(), *in.option, completed, day, months, weekday)
                                            : in.occurrence.date();
            const QString next = stamp(QDateTime(nextDay, in.occurrence.time()));
            if (role) {
                planned.writes.add(QStringLiteral("update tasks set %1%2 = ? where tranid = ?")
                           .arg(completed ? QStringLiteral("recurmail = '0', ") : QString(), recurCol),
                       {next, in.tranid});
                return planned;
            }
            const int slot = userSlot(row, s.UserName);
            if (slot == 0) return planned;
            // The task row's changes go in one statement.
            QStringList sets = {slotCol("recurdate", slot) + QStringLiteral(" = ?")};
            db::Params up = {next};
            if (completed) sets.prepend(QStringLiteral("recurmail = '0'"));
            const QDateTime end = row.dateTime(u"enddate");
            if (completed && end.isValid() && QDateTime(nextDay, in.occurrence.time()) > end) {
                // The saver's series is over: the slot completes, and the task with its last slot.
                sets << slotCol("taskstat", slot) + QStringLiteral(" = ?");
                up.push_back(kCompleted);
                bool all = true;
                for (int n = 1; n <= 15; ++n) {
                    const QString who = row.str(slotCol("taskto", n));
                    if (n == slot || who == s.UserName) continue;
                    if ((n == 1 || occupied(who)) && row.str(slotCol("taskstat", n)) != kCompleted) all = false;
                }
                if (all) {
                    sets << QStringLiteral("taskstat = ?");
                    up.push_back(kCompleted);
                }
            }
            up.push_back(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), up);
            return planned;
        }

        if (several) {
            QStringList sets;
            bool mine = false;
            for (int n = 1; n <= 15; ++n)
                if (row.str(slotCol("taskto", n)) == s.UserName) {
                    sets << QStringLiteral("taskstat%1 = ?, statusday%1 = current_timestamp").arg(n);
                    mine = true;
                }
            if (!mine) return planned;
            // The other slots as read under the lock; the saver's own are being set now.
            bool all = in.status.toUpper() == QLatin1String("COMPLETED");
            for (int n = 1; all && n <= 15; ++n) {
                const QString who = row.str(slotCol("taskto", n));
                if (who == s.UserName) continue;
                if (occupied(who) && row.str(slotCol("taskstat", n)) != kCompleted) all = false;
            }
            db::Params p;
            for (int i = 0; i < sets.size(); ++i) p.push_back(in.status);
            if (all) {
                sets << QStringLiteral("taskstat = ?, statusday = current_timestamp");
                p.push_back(in.status);
            }
            p.push_back(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), p);
            return planned;
        }
        if (role) {
            planned.writes.add(QStringLiteral("update tasks set %1 = ?, %2 = current_timestamp, %3 = ? where tranid = ?").arg(statCol, whenCol, whoCol),
                   {in.status, s.UserName, in.tranid});
            return planned;
        }
        planned.writes.add(QStringLiteral("update tasks set taskstat = ?, taskstat1 = ?, statusday = current_timestamp where tranid = ?"),
               {in.status, in.status, in.tranid});
        return planned;
    };

    StatusSaved out;
    const QString irYear = QStringLiteral("%1").arg(sysinfo::now().date().year() - 2000, 2, 10, QLatin1Char('0'));
    // A cluster node's transaction and an enclosing save's belong to the database layer.
    if (c.onCluster() || c.transactionDepth() > 0) out = guardedSave(c, in.tranid, irYear, plan);
    else out = lockedSave(c, in.tranid, irYear, plan);
    out.afterLostAnswer = c.savedAfterLostAnswer();
    return out;
}

}  // namespace tasks
