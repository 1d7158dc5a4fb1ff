/*
 * Starts a task for the current occurrence of a recurring task and moves the series on to its next
 * date. The button gathers the panel's fields into a NextRecurrence, asks holds_ about an earlier
 * press whose outcome stayed unknown, and calls startNextRecurrence. That checks the fields, locks
 * the series row, and calls task_recurrence_spawn and updates the branch columns in one
 * transaction. Afterwards the button shows the new occurrence, and afterSave brings the panel's
 * stored values up to date so that a later Save compares with the moved series.
 */
#include "tasks/NextRecurrence.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskSchema.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace tasks {

namespace {
// Both bounds are allowed values. A field that is no number or lies outside them throws the given
// refusal, before startNextRecurrence has touched the database.
int recurrenceField(const QString& field, const QString& refusal, int lo, int hi) {
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    if (!ok || n < lo || n > hi) throw StatusRefused(refusal.toStdString());
    return n;
}

// Rolls back the transaction task_status_lock began unless it was committed.
struct SpawnTransaction {
    db::Connection& c;
    bool open = false;
    ~SpawnTransaction() {
        // A connection already closed cannot take a ROLLBACK. Errors of the ROLLBACK itself are
        // swallowed, because an exception leaving a destructor would end the program.
        if (!open || !c.isOpen()) return;
        try {
            c.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
};
}  // namespace

// Works in one of two ways that share the spawn step: inside db::inSave on a cluster or in a
// transaction already open, else in a transaction of its own with a save key and repeated
// attempts. In both, spawn gets the row as read under the lock.
Spawned startNextRecurrence(db::Connection& c, const Session& s, const NextRecurrence& in) {
    int day = 0, months = 0, weekday = 0;
    if (in.option == Option::DayN) day = recurrenceField(in.day, QStringLiteral("The day of the month must be a number from 1 to 31."), 1, 31);
    if (in.option == Option::EveryNMonths) months = recurrenceField(in.months, kMonthsRefused, 1, 1200);
    if (in.option == Option::Weekday) {
        weekday = weekdayNumber(in.weekday);
        if (weekday == 0) throw StatusRefused(kWeekdayRefused.toStdString());
    }
    bool idOk = false;
    const qlonglong id = in.tranid.trimmed().toLongLong(&idOk);
    if (!idOk) throw StatusRefused("No task is open: nothing was written.");

    // The series as read under the lock decides the dates.
    const auto spawn = [&](const db::Row& series, const QString& key) {
        if (const QString why = taskParty(series, s); !why.isEmpty())
            throw StatusRefused(allow::refusal(kStartNext, {why}).toStdString());
        if (series.str(u"recur") != QLatin1String("1")) throw StatusRefused("The task is no longer recurring: nothing was written.");
        const QDateTime current = series.dateTime(u"recurdate1");
        if (!current.isValid()) throw StatusRefused("The task has no current occurrence to start: nothing was written.");
        // Read under the lock: a second press on the same occurrence finds it started.
        if (in.loaded && series.str(u"recurdate1") != *in.loaded)
            throw SeriesMoved(QStringLiteral("Task %1 was moved on at another workstation since it was opened: its occurrence is now %2. "
                                             "Nothing was written; open the task again to start the next one.")
                                  .arg(id)
                                  .arg(ui::shortDate(current.date()) + QLatin1Char(' ') + current.time().toString(QStringLiteral("HH:mm")))
                                  .toStdString());
        const QDate nextDay = in.option ? nextOccurrence(current.date(), *in.option, true, day, months, weekday) : current.date();
        Spawned out;
        const QDateTime start = series.dateTime(u"startdate");
        // The time of startdate wins when it is valid; otherwise the current occurrence's own time
        // is kept.
        out.next = QDateTime(nextDay, start.isValid() ? start.time() : current.time());
        // The end date itself still belongs to the series: with an end of 31 March, a next date of
        // 31 March keeps it open and 1 April closes it.
        out.closed = in.endDate < nextDay;
        const db::Result r = c.query(QStringLiteral("call task_recurrence_spawn(?, ?, ?, ?, ?)"),
                                     {key, id, s.UserName, out.next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), out.closed ? 1 : 0});
        if (!r.empty()) out.spawned = r.first().toInt(u"spawned");
        // A role task's branches each move on from their own occurrence by
        // the series' rule, and each finds the new task open in its list. A
        // branch without an occurrence takes no part in the series.
        if (isTaskRole(series.str(u"taskto1"))) {
            QStringList moves, opens;
            db::Params mv, op;
            for (const QString& col : in.columns) {
                // Picks the branch columns, whose names end in "recur" in any case, and leaves out
                // the series' own flag, which is named just that.
                if (!col.endsWith(QLatin1String("recur"), Qt::CaseInsensitive) || col.compare(QLatin1String("recur"), Qt::CaseInsensitive) == 0) continue;
                const QDateTime at = series.dateTime(col);
                if (!at.isValid()) continue;
                const QDate moved = in.option ? nextOccurrence(at.date(), *in.option, true, day, months, weekday) : at.date();
                const QDateTime next(moved, start.isValid() ? start.time() : at.time());
                // A column name cannot be bound as a parameter, so it is quoted into the text,
                // while its value goes to mv in the same order.
                moves << db::quoteIdent(col, in.columns) + QStringLiteral(" = ?");
                mv << next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // Keyed in lower case because Button609Click looks its branch up in lower case.
                out.moved.insert(col.toLower(), next);
                // Cuts the five letters of "recur" to reach the status column of the same branch:
                // "xrecur" leads to "xstat".
                const QString stat = col.left(col.size() - 5) + QStringLiteral("stat");
                if (in.columns.contains(stat, Qt::CaseInsensitive)) opens << db::quoteIdent(stat, in.columns) + QStringLiteral(" = ''");
            }
            // Each branch's occurrence moved on by the series' rule, and the new task open for it.
            const db::NotAnEditor follows(db::noteditor::Derived);
            // Without a branch to move, the statement would have an empty set list. The id is
            // added last because its placeholder follows those of the columns.
            if (!moves.isEmpty()) {
                mv << id;
                c.exec(QStringLiteral("update tasks set %1 where tranid = ?").arg(moves.join(QStringLiteral(", "))), mv);
            }
            // The dates above were written to the series' row; the statuses go to the row of the
            // newly started task, so they need its number.
            if (!opens.isEmpty() && out.spawned) {
                op << out.spawned;
                c.exec(QStringLiteral("update tasks set %1 where tranid = ?").arg(opens.join(QStringLiteral(", "))), op);
            }
        }
        return out;
    };

    // In a transaction already open, a COMMIT of this function's own would also commit the
    // caller's earlier work, so db::inSave takes charge of it here.
    if (c.onCluster() || c.transactionDepth() > 0) {
        Spawned out = db::inSave(c, [&] {
            const db::Result rr = c.query(QStringLiteral("select * from tasks where tranid = ? for update"), {id});
            if (rr.empty()) throw StatusRefused(kTaskNotFound.toStdString());
            return spawn(rr.first(), QString());
        });
        out.afterLostAnswer = c.savedAfterLostAnswer();
        return out;
    }
    db::SaveKey key(c);
    // Made once before the loop, so that each attempt carries the same key and an earlier attempt
    // that did commit can be recognised by it.
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        // Declared outside the try block because the handler returns it when the COMMIT went
        // through but its answer was lost.
        std::optional<Spawned> out;
        key.committing = false;
        try {
            // Lives inside the try block, so its ROLLBACK runs before the handler looks at the
            // error and before a further attempt begins.
            SpawnTransaction tx{c};
            tx.open = true;   // the call may fail after it began its transaction
            const db::Result rr = c.query(QStringLiteral("call task_status_lock(?, ?)"), {made, in.tranid});
            if (rr.empty()) throw StatusRefused(kTaskNotFound.toStdString());
            out = spawn(rr.first(), made);
            // Set directly before the COMMIT: an error with the flag still false came while
            // nothing had been committed.
            key.committing = true;
            c.exec(QStringLiteral("COMMIT"));
            tx.open = false;
            return *out;
        } catch (const db::Error& e) {
            // A connection lost during COMMIT leaves open whether it took effect. The key decides:
            // if found committed, the result stands; if not, the original error goes on to the
            // caller.
            if (key.committing && e.isConnectionLost()) {
                if (!key.committed(e)) throw;
                out->afterLostAnswer = true;
                return *out;
            }
            // For other errors the key chooses between a save that stands, a failure passed on,
            // and another round of the loop.
            const db::SaveKey::Next next = key.after(e, attempt, key.committing);
            if (next == db::SaveKey::Stands) {
                out->afterLostAnswer = true;
                return *out;
            }
            if (next == db::SaveKey::Fails) throw;
        }
    }
}

}  // namespace tasks

void NextRecurrenceButton::afterSave(const tasks::NextRecurrence& in) {
    // A Save on this panel afterwards compares with the series as it moved
    // on here, and the list behind shows the new task.
    const db::Result r = w.db().query(QStringLiteral("select * from tasks where tranid = ?"), {in.tranid});
    if (!r.empty()) {
        // Takes over just the occurrence dates and the task and branch statuses that the start may
        // have changed. The other stored values stay as loaded, so a later Save still compares
        // them with what the operator opened.
        const QHash<QString, QString> now = tasks::storedValues(r.first());
        for (auto it = now.begin(); it != now.end(); ++it)
            if (it.key().startsWith(QLatin1String("recurdate")) || it.key().startsWith(QLatin1String("taskstat")) ||
                (it.key().endsWith(QLatin1String("recur")) && it.key() != QLatin1String("recur")))
                status.stored.insert(it.key(), it.value());
    }
    status.refill();
}

NextRecurrenceButton::NextRecurrenceButton(Shell& mw, TaskStatusPanel& st, TaskStatusParts& ps) : QObject(&st), w(mw), status(st), parts(ps) {
    setObjectName(QStringLiteral("NextRecurrenceButton"));
    ui::onClick(status.Button609, [this] { Button609Click(); });
}

void NextRecurrenceButton::Button609Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (!allow::may(tasks::kStartNext, {parts.partyRefusal}, status.Label2999)) return;
        // Hidden until a task is opened again: one press, one new task.
        status.Button609->hide();
        tasks::NextRecurrence in;
        in.tranid = parts.Label1524->text();
        const auto opts = parts.options();
        for (int i = 0; i < tasks::kOptions; ++i)
            if (opts[i]->isChecked()) in.option = tasks::Option(i);
        in.day = parts.Edit342->text();
        in.weekday = parts.ComboBox72->currentText();
        in.months = parts.Edit418->text();
        in.endDate = status.dt103->date();
        if (auto* tm = w.get<TaskManPanel>()) in.columns = tm->taskColumns;
        // Left unset when the panel holds no such value; startNextRecurrence then skips its
        // comparison with the locked row.
        if (status.stored.contains(QStringLiteral("recurdate1"))) in.loaded = status.stored.value(QStringLiteral("recurdate1"));
        const QString what = QStringLiteral("The next occurrence of task %1").arg(in.tranid);
        // A press whose outcome stayed unknown is looked up before another starts,
        // and told by the task it started.
        const auto found = [&](const QString& key) {
            // The key's row names the task that the press started. No row counts as 0 and gives an
            // empty text.
            const db::Result r = w.db().query(QStringLiteral("select made from savekeys where savekey = ?"), {key});
            const qlonglong made = r.empty() ? 0 : r.first().toInt(u"made");
            return made > 0 ? QStringLiteral("Task %1, started for the occurrence of task %2,").arg(made).arg(in.tranid) : QString();
        };
        switch (holds_.before(w.db(), in.tranid,
                              {in.option ? QString::number(int(*in.option)) : QString(), in.day, in.weekday, in.months,
                               in.endDate.toString(Qt::ISODate)},
                              found)) {
        case SaveHold::Next::Save: break;
        case SaveHold::Next::WasSaved:
        case SaveHold::Next::Kept:
            ui::tell(status.Label2999, what + QStringLiteral(" was started."), true);
            w.afterSave(what + QStringLiteral(" was started, but the list was not read again"), [&] { afterSave(in); });
            return;
        case SaveHold::Next::StillUnknown:
            status.Button609->show();
            ui::tell(status.Label2999, what + QStringLiteral(" may have been started: nothing was started again."), false);
            return;
        }
        tasks::Spawned s;
        try {
            s = tasks::startNextRecurrence(w.db(), w.session, in);
        } catch (const tasks::SeriesMoved& e) {
            // The button stays hidden here, unlike after the other refusals: the panel shows an
            // occurrence that has passed, and the task has to be opened again first.
            ui::tell(status.Label2999, e.text(), false);
            return;
        } catch (const tasks::StatusRefused& e) {
            status.Button609->show();
            ui::tell(status.Label2999, e.text(), false);
            return;
        } catch (const db::Error& e) {
            // Offered again when nothing was saved, or to look the held one up.
            status.Button609->show();
            // Just an unknown outcome is held for a later lookup; after a known failure there is
            // nothing to look up.
            if (e.outcomeUnknown()) holds_.of(in.tranid).failed(e, what);
            ui::tell(status.Label2999, db::explainSave(e, what), false);
            return;
        }
        // The occurrence worked on is now the next one, as a Save after this
        // expects: a role task's at the operator's branch.
        const QDateTime next = s.moved.value((tasks::branchStem(w.session.UserBranch) + QStringLiteral("recur")).toLower(), s.next);
        status.dt106->setDate(next.date());
        status.dt107->setTime(next.time());
        QString done = s.spawned ? QStringLiteral("Task %1 was started for this occurrence").arg(s.spawned)
                                 : QStringLiteral("The occurrence was started as a task of its own");
        // Copied before the ending is added, since the message for a failed list reading continues
        // the sentence in its own way.
        const QString saved = done;
        done += s.closed ? QStringLiteral("; the series has ended.") : QStringLiteral("; the next occurrence is %1.").arg(ui::shortDate(s.next.date()));
        if (s.afterLostAnswer) done = QStringLiteral("The answer of the server was lost, but the save stands. ") + done;
        ui::tell(status.Label2999, done, true);
        // The save stands whatever the reading after it meets; the button stays hidden.
        w.afterSave(saved + QStringLiteral(", but the list was not read again"), [&] { afterSave(in); });
    });
}
