/*
 * Opens tasks and saves their status on a task row locked for the length of the save. saveStatus
 * builds a planning function that takes the locked row, refuses or reports a conflict by throwing,
 * and otherwise returns a batch of writes. lockedSave or guardedSave reads the row, runs that
 * function, sends the batch and commits. A retry reads the row again and plans afresh, so nothing
 * planned on an earlier read is reused. ChangeCheck sits inside the plan and compares the row with
 * the values the panel was filled from before a write leaves.
 */
#include "tasks/TaskStatus.h"

#include <QtCore/QSet>

#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Config.h"
#include "shared/Fits.h"
#include "shared/Session.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskSchema.h"
#include "tasks/WriteBatch.h"
#include "platform/db/Keyless.h"

namespace tasks {

namespace {
// The position here is the numeric value of Option: recurrenceOf casts the index to Option and
// saveStatus compares it with int(*f.option). Reordering one without the other would store and
// read the wrong recurrence.
const char* const kStatusFlags[kOptions] = {"recura", "recurb", "recurc", "recurd", "recure", "recurf", "recurg", "recurh", "recuri"};
const QString kCompleted = QStringLiteral("Completed");

// Whole seconds only. An invalid time gives an empty string.
QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString slotCol(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// Caps the day at the month's length: day 31 in February 2023 gives the 28th. Passing 31 therefore
// asks for the last day of whatever month it is.
QDate onDay(const QDate& month, int day) { return QDate(month.year(), month.month(), std::min(day, month.daysInMonth())); }

// A whole number from the field, or the refusal.
int numberOf(const QString& field, const QString& refusal, int lo, int hi) {
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    // Blank text, text that is no integer and a number too large for an int all leave ok false, so
    // they get the same refusal as a value outside lo to hi.
    if (!ok || n < lo || n > hi) throw StatusRefused(refusal.toStdString());
    return n;
}

// Rolls back a transaction begun by task_status_lock unless it was committed.
struct OpenedSave {
    db::Connection& c;
    bool open = false;
    // Runs while an exception may already be unwinding, so a failing ROLLBACK is swallowed: a
    // second exception leaving here would end the program. With the connection closed there is
    // nothing to send it on.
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
    // Only queued here; the plan sends none of them, so throwing while planning leaves the task as
    // it was.
    WriteBatch writes;
    bool takesIr = false;   // the IR number is taken as the save ends
};

// Used when the answer to the committing call was lost: the number was taken on the server but its
// result row did not arrive, so it is read back from the task.
QString irnrOf(db::Connection& c, const QString& tranid) {
    const db::Result r = c.query(QStringLiteral("select irnr from tasks where tranid = ?"), {tranid});
    return r.empty() ? QString() : r.first().str(u"irnr");
}

// A refusal of the save's own procedures (SIGNAL), told as such.
[[noreturn]] void refusedOrThrow(const db::Error& e) {
    // 1644 is the server's code for an error raised by SIGNAL, whose message is written for the
    // operator. Other database errors go on unchanged.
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
    // Made once, outside the loop, so all attempts carry the same key and a commit whose answer
    // was lost can be recognised by it.
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        // Declared outside the try because the catch block returns it when the COMMIT turns out to
        // stand although its answer was lost.
        std::optional<StatusSaved> r;
        bool takesIr = false;
        // Reset for each attempt. Left true from an earlier one, a connection lost before the
        // writes would be taken for a lost COMMIT answer.
        key.committing = false;
        try {
            // Declared inside the try so that unwinding rolls back before the catch block runs,
            // and the next attempt begins without the old transaction. It also covers a refusal or
            // conflict thrown by plan, which is no db::Error and so leaves the loop at once.
            OpenedSave opened{c};
            const db::Result rr = [&] {
                // The call may fail after it began its transaction: rolled back all the same.
                opened.open = true;
                return c.query(QStringLiteral("call task_status_lock(?, ?)"), {made, tranid});
            }();
            if (rr.empty()) throw StatusRefused(kTaskNotFound.toStdString());
            const PlannedStatus p = plan(rr.first());
            // Filled before the commit, so the result is at hand if only the answer to the commit
            // is lost.
            r.emplace(p.saved);
            takesIr = p.takesIr;
            // The planned writes: each field changed, while the row read under the lock still holds what the form was filled from.
            const db::EditorWrite planned;
            p.writes.send(c);
            // Set after the writes have been sent and before the commit: from here on a lost
            // connection leaves the outcome unknown, while before this point nothing can have been
            // committed.
            key.committing = true;
            if (takesIr) {
                const db::Result a = c.query(QStringLiteral("call task_status_ir_commit(?, ?)"), {tranid, irYear});
                // Cleared only once the call has returned. If it throws, the transaction may still
                // be open and the destructor tries the rollback.
                opened.open = false;
                if (!a.empty()) r->irnr = a.first().str(u"irnr");
            } else {
                c.exec(QStringLiteral("COMMIT"));
                opened.open = false;
            }
            return std::move(*r);
        } catch (const db::Error& e) {
            // The server may have committed before the connection went. The save key decides:
            // found, the save is reported as done; not found, the error goes to the caller.
            if (key.committing && e.isConnectionLost()) {
                if (!key.committed(e)) throw;
                if (takesIr) r->irnr = irnrOf(c, tranid);
                return std::move(*r);
            }
            // Three outcomes: Stands means the save is in the database and counts as done, Fails
            // throws, and anything else goes round the loop with the next attempt.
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
    // One pass of the save without its commit. An empty key means an enclosing save owns the
    // transaction, and then no savekeys row is written.
    const auto run = [&](const QString& key) {
        const db::Result rr = c.query(QStringLiteral("select * from tasks where tranid = ? for update"), {tranid});
        if (rr.empty()) throw StatusRefused(kTaskNotFound.toStdString());
        PlannedStatus p = plan(rr.first());
        // Added after the planned writes, so the number is taken last. The procedure leaves it in
        // a session variable, which the select handed to send() reads back on the same connection.
        if (p.takesIr) p.writes.add(QStringLiteral("call task_take_ir(?, ?, @hvx_irnr)"), {tranid, irYear});
        if (!key.isEmpty()) p.writes.add(QStringLiteral("insert into savekeys (savekey, saved) values (?, current_timestamp)"), {key});
        // The planned writes, as above.
        const db::EditorWrite planned;
        const db::Result a = p.writes.send(c, p.takesIr ? QStringLiteral("select @hvx_irnr as irnr") : QString());
        if (p.takesIr && !a.empty()) p.saved.irnr = a.first().str(u"irnr");
        // The flag travels with the result because the catch blocks below need to know whether a
        // number must be read back after a lost answer.
        return std::pair{p.saved, p.takesIr};
    };
    // Inside a caller's transaction the save runs once, without commit or retry: repeating only
    // this part could not restore statements the caller had sent before it.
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
            // Scoped to the try, so it is destroyed before the catch block decides on another
            // attempt. The key's row is written in this same transaction and therefore exists
            // exactly when the save does.
            db::Transaction tx(c);
            r.emplace(run(made));
            key.committing = true;
            tx.commit();
            return r->first;
        } catch (const db::Error& e) {
            // Same rule as in lockedSave: a connection lost during the commit is settled by the
            // key and not by repeating the save blindly.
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

// An exact match: case and surrounding spaces count. The answer for the first slot decides whether
// a save works on branch columns or on person slots.
bool isTaskRole(const QString& text) {
    static const QStringList roles = {QStringLiteral("HOD"), QStringLiteral("Manager"), QStringLiteral("Cashier"),
                                      QStringLiteral("Workshop_Admin"), QStringLiteral("Workshop_Officials"),
                                      QStringLiteral("Workshop_Official_on_call"), QStringLiteral("Workshop_Official_not_on_call")};
    return roles.contains(text);
}

bool isSupervisor(const Config& conf, const QString& user) { return conf.list(kSupervisors).contains(user); }

bool creatorView(const QString& heading, const QString& taskfrom, const QString& user) {
    // The sort markers are stripped from the end first, so "From>" and "From <" both count as
    // "From" and give false even for the task's creator.
    QString h = heading;
    while (h.endsWith(QLatin1Char('>')) || h.endsWith(QLatin1Char('<'))) h.chop(1);
    return h.trimmed() != QLatin1String("From") && taskfrom == user;
}

// The day, months and weekday arguments matter only to the option that uses them, so callers may
// pass 0 for the others. Days of the week run from 1 for Monday to 7 for Sunday.
QDate nextOccurrence(const QDate& from, Option o, bool completed, int day, int months, int weekday) {
    switch (o) {
    case Option::EveryDay: return from.addDays(1);
    case Option::EveryWeekday: {
        // From a Friday the next day is Saturday, 6, and the loop goes on to Monday. Starting from
        // Saturday or Sunday also ends on Monday.
        QDate d = from.addDays(1);
        while (d.dayOfWeek() > 5) d = d.addDays(1);
        return d;
    }
    case Option::ExceptSunday: {
        QDate d = from.addDays(1);
        return d.dayOfWeek() == 7 ? d.addDays(1) : d;
    }
    case Option::DayN: {
        // addMonths shortens to the month's end, so 31 January 2023 gives 28 February. Completing
        // with day 31 then finds 31 March from there, because the wanted day is applied again;
        // without completion the 28th is kept.
        const QDate m = from.addMonths(1);
        return completed ? onDay(m, day) : m;
    }
    case Option::LastDay:
    case Option::Monthly: {
        const QDate m = from.addMonths(1);
        // Asking for day 31 gives the month's last day whatever the start: 15 January 2023 leads
        // to 28 February.
        return onDay(m, 31);
    }
    case Option::EveryNMonths: return from.addMonths(months);
    case Option::Weekday: {
        // At least a week on, then forward to the wanted weekday when completed: from Wednesday
        // the 1st with weekday 1, the 8th is a Wednesday and the loop stops on Monday the 13th.
        // The weekday must be 1 to 7, since with any other value the loop would not end.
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
    // The loop does not stop at a match, so a user in slots 2 and 7 gets 7.
    for (int n = 1; n <= 15; ++n)
        if (r.str(slotCol("taskto", n)) == user) slot = n;
    return slot;
}

std::optional<db::Row> openTaskRow(db::Connection& c, const Session& s, const QString& tranid) {
    // A named object, so it stays in force until the function returns and spans the call below.
    const db::Keyless trail(db::keyless::AuditTrail);
    const db::Result r = c.query(QStringLiteral("call task_opened(?, ?, ?)"),
                                 {tranid, s.UserName, audit::row(c, s, QStringLiteral("Task"), QStringLiteral("Task opened : ") + tranid)});
    if (r.empty()) return std::nullopt;
    return r.first();
}

QStringList changedColumns(const StatusFields& was, const StatusFields& now) {
    QStringList out;
    const auto add = [&](bool changed, std::initializer_list<QString> cols) {
        if (changed) out << cols;
    };
    add(now.description != was.description, {QStringLiteral("description")});
    // The recurrence is stored as one flag per option, so a new option changes at least two
    // columns. All flags are listed together with recur, as saveStatus rewrites them together.
    if (now.recur != was.recur || now.option != was.option) {
        out << QStringLiteral("recur");
        for (const char* f : kStatusFlags) out << QLatin1String(f);
    }
    add(now.start != was.start, {QStringLiteral("startdate")});
    add(now.end != was.end, {QStringLiteral("enddate")});
    add(now.priority != was.priority, {QStringLiteral("taskprior")});
    add(now.day != was.day, {QStringLiteral("recurday")});
    add(now.months != was.months, {QStringLiteral("recurgam")});
    add(now.weekday != was.weekday, {QStringLiteral("recdayofweek")});
    add(now.details != was.details, {QStringLiteral("taskfull")});
    if (now.status != was.status) {
        out << QStringLiteral("taskstat");
        // Which slots a status change touches depends on who saves and on the row, neither of
        // which is known here, so all fifteen are listed.
        for (int n = 1; n <= 15; ++n) out << slotCol("taskstat", n);
    }
    for (int n = 1; n <= 15; ++n) add(now.to[n - 1] != was.to[n - 1], {slotCol("taskto", n)});
    return out;
}

QHash<QString, QString> storedValues(const db::Row& r) {
    QHash<QString, QString> out;
    const QVector<QString>& names = r.columns().names;
    // Lower-case keys are what ChangeCheck looks up; another spelling would make it skip the
    // column as not kept.
    for (int i = 0; i < names.size(); ++i) out.insert(names[i].toLower(), r.str(i));
    return out;
}

namespace {

QString shownValue(const db::Row& row, const QString& col, bool time) {
    if (time) {
        const QDateTime t = row.dateTime(col);
        return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : QStringLiteral("empty");
    }
    const QString v = row.str(col);
    return v.isEmpty() ? QStringLiteral("empty") : QLatin1Char('"') + v + QLatin1Char('"');
}

// The columns a save writes because the operator changed them, each compared
// with what the panel was filled from: changed meanwhile by somebody else
// (to another value than this save's) is a conflict, and nothing is written.
class ChangeCheck {
public:
    // Only references are kept, so the row and the stored values must outlive the object.
    // Differences are collected first and thrown together, which lets one message name all of
    // them.
    ChangeCheck(const db::Row& row, const QHash<QString, QString>& stored) : row_(row), stored_(stored) {}
    // `value` invalid: any change meanwhile is a conflict (an occurrence recorded twice).
    void check(const QString& col, const QVariant& value, const QString& caption) {
        const QString key = col.toLower();
        // The first check of a column wins, so a later one for the same column adds nothing.
        // Columns the panel did not keep, or that the row lacks, are left uncompared.
        if (seen_.contains(key) || !stored_.contains(key) || !row_.has(col)) return;
        seen_.insert(key);
        const QString is = row_.str(col);
        if (is == stored_.value(key)) return;
        const bool time = value.typeId() == QMetaType::QDateTime || !value.isValid();
        if (value.isValid()) {
            // Somebody else having stored the very value being saved is no conflict: if both chose
            // the same priority, the save goes on. Times are compared as times, since their text
            // form can differ.
            const bool same = time ? row_.dateTime(col) == value.toDateTime() : is == value.toString();
            if (same) return;
        }
        now_.insert(key, is);
        if (!value.isValid()) occurrence_ = row_.dateTime(col);
        const QString line = QStringLiteral("%1 is now %2").arg(caption, shownValue(row_, col, time));
        // Several columns can share a caption, such as the recurrence flags or taskstat and
        // taskstat1, and would otherwise repeat the same sentence.
        if (!said_.contains(line)) said_ << line;
    }
    // Must follow the last check on a path and come before the plan is returned. The writes are
    // only queued at that point, so throwing drops them all.
    void throwIfAny(const QString& tranid) const {
        if (said_.isEmpty()) return;
        StatusConflict e(QStringLiteral("Task %1 was changed by someone else since you opened it: %2. Nothing was saved; your "
                                        "entries are kept. Press Save again to save them over these changes.")
                             .arg(tranid, said_.join(QStringLiteral("; "))),
                         now_);
        e.occurrence = occurrence_;
        throw e;
    }

private:
    const db::Row& row_;
    const QHash<QString, QString>& stored_;
    QSet<QString> seen_;
    QStringList said_;
    QHash<QString, QString> now_;
    QDateTime occurrence_;
};

// The recurrence a save moves on by: the creator's as the panel holds it,
// anybody else's as the task holds it (the fields are the creator's).
struct Recurrence {
    // Empty when the recurrence names no option; the next occurrence then keeps the date of the
    // current one.
    std::optional<Option> option;
    QString day, months, weekday;
};
Recurrence recurrenceOf(const db::Row& row) {
    Recurrence r;
    // Should more than one flag be set, the last one in the array decides.
    for (int i = 0; i < kOptions; ++i)
        if (row.str(QString::fromLatin1(kStatusFlags[i])) == QLatin1String("1")) r.option = Option(i);
    r.day = row.str(u"recurday");
    r.months = row.str(u"recurgam");
    r.weekday = row.str(u"recdayofweek");
    return r;
}

}  // namespace

// The work is done in plan, which may run several times for one save. It first settles the rights
// and parameters, then queues the changed fields, and on a status change goes one of four ways:
// recurring task, several assignees, role task, or a single assignee.
StatusSaved saveStatus(db::Connection& c, const Session& s, const StatusSave& in, const QStringList& taskColumns) {
    const StatusFields& f = in.now;
    const StatusFields& was = in.loaded;
    // Decides between a save of fields alone and one that also records a status or moves an
    // occurrence on.
    const bool changed = f.status != was.status;
    const QString stem = branchStem(s.UserBranch);
    // Gives the column's name as the table spells it, or an empty string. branchCol is the strict
    // form, for the cases where the save cannot do without the column.
    auto findCol = [&](const char* ending) {
        const QString name = stem + QLatin1String(ending);
        for (const QString& col : taskColumns)
            if (col.compare(name, Qt::CaseInsensitive) == 0) return col;
        return QString();
    };
    auto branchCol = [&](const char* ending) {
        const QString col = findCol(ending);
        if (!col.isEmpty()) return col;
        throw StatusRefused(QStringLiteral("The task is a role task and the branch %1 has no columns for it in the tasks table (hvx "
                                           "--init-db adds them); nothing was saved.")
                                .arg(s.UserBranch)
                                .toStdString());
    };
    // A column name cannot be bound as a parameter, and these are built from the branch's name, so
    // they are quoted against the table's own column list.
    auto quoted = [&](const QString& col) { return db::quoteIdent(col, taskColumns); };

    // The writes on the row as read under the lock.
    const auto plan = [&](const db::Row& row) -> PlannedStatus {
        PlannedStatus planned;
        // Rights are judged on the locked row, not on what the panel showed, so a task reassigned
        // in the meantime is refused here.
        if (const QString why = taskParty(row, s); !why.isEmpty()) throw StatusRefused(allow::refusal(kChangeTask, {why}).toStdString());
        const QString taskfrom = row.str(u"taskfrom");
        const bool role = isTaskRole(row.str(u"taskto1"));
        // Only the creator's view of the task's own creator writes the task itself.
        const bool writesCreator = in.creatorView && taskfrom == s.UserName;
        const bool recurring = writesCreator ? f.recur : row.str(u"recur") == QLatin1String("1");
        const Recurrence rec = writesCreator ? Recurrence{f.option, f.day, f.months, f.weekday} : recurrenceOf(row);
        // The parameters first: a step that cannot be computed writes nothing.
        int day = 0, months = 0, weekday = 0;
        // A parameter is checked only if its option is in use and the status changes, because only
        // then is a next date computed. A bad month count does not block a save of another field.
        if (recurring && changed && rec.option) {
            if (*rec.option == Option::DayN) day = numberOf(rec.day, QStringLiteral("The day of the month must be a number from 1 to 31."), 1, 31);
            if (*rec.option == Option::EveryNMonths) months = numberOf(rec.months, kMonthsRefused, 1, 1200);
            if (*rec.option == Option::Weekday) {
                weekday = weekdayNumber(rec.weekday);
                // 0 means the text names no weekday; passing it on would keep nextOccurrence
                // searching without end.
                if (weekday == 0) throw StatusRefused(kWeekdayRefused.toStdString());
            }
        }
        // Slots 1 and 2 of the stored row decide, not the assignees being entered in this save.
        const bool several = occupied(row.str(u"taskto1")) && occupied(row.str(u"taskto2"));
        // A role task's branch columns are checked before anything is written.
        QString statCol = findCol("stat"), recurCol, whenCol, whoCol;
        // A recurring role task moves on by its branch's column, whatever the status.
        if (role && (recurring || (changed && !several))) {
            statCol = branchCol("stat");
            recurCol = branchCol("recur");
            whenCol = branchCol("when");
            whoCol = branchCol("who");
        }
        if (writesCreator && f.to[0].trimmed().isEmpty())
            throw StatusRefused("Choose the person or the role the task is for; nothing was saved.");

        ChangeCheck check(row, in.stored);
        // What the operator changed, each column with the value it takes.
        QStringList sets;
        db::Params p;
        std::vector<fits::Entry> entered;
        // The written and the compared value are separate because a time is written as text but
        // must reach ChangeCheck as a QDateTime to be compared and shown as a time.
        auto set = [&](const QString& col, const QVariant& value, const QVariant& compared, const QString& caption) {
            sets << col + QStringLiteral(" = ?");
            p.push_back(value);
            entered.push_back({col, caption, value});
            check.check(col, compared, caption);
        };
        auto setText = [&](const QString& col, const QString& value, const QString& caption) { set(col, value, value, caption); };
        auto setTime = [&](const QString& col, const QDateTime& value, const QString& caption) { set(col, stamp(value), value, caption); };
        if (writesCreator) {
            // Taken as the save ends, so the counter rows are held for no other round trip.
            planned.takesIr = in.requestIr && row.str(u"irnr").isEmpty();
            if (f.description != was.description) setText(QStringLiteral("description"), f.description, QStringLiteral("the summary"));
            // All flags are rewritten so that at most one stays set: an option with value 2 sets
            // recurc to 1 and the others to 0, and with recurrence off all become 0.
            if (f.recur != was.recur || f.option != was.option) {
                setText(QStringLiteral("recur"), flag(f.recur), QStringLiteral("Recurrence"));
                for (int i = 0; i < kOptions; ++i)
                    setText(QLatin1String(kStatusFlags[i]), flag(f.recur && f.option && int(*f.option) == i), QStringLiteral("the recurrence"));
            }
            if (f.start != was.start) setTime(QStringLiteral("startdate"), f.start, QStringLiteral("Start Date"));
            if (f.end != was.end) setTime(QStringLiteral("enddate"), f.end, QStringLiteral("End Date"));
            if (f.priority != was.priority) setText(QStringLiteral("taskprior"), f.priority, QStringLiteral("Priority"));
            if (f.day != was.day) setText(QStringLiteral("recurday"), f.day, QStringLiteral("the day of the month"));
            if (f.months != was.months) setText(QStringLiteral("recurgam"), f.months, QStringLiteral("the number of months"));
            if (f.weekday != was.weekday) setText(QStringLiteral("recdayofweek"), f.weekday, QStringLiteral("the weekday"));
            if (changed) setText(QStringLiteral("taskstat"), f.status, QStringLiteral("Status"));
            if (f.details != was.details) setText(QStringLiteral("taskfull"), f.details, QStringLiteral("the details"));
            for (int n = 1; n <= 15; ++n)
                if (f.to[n - 1] != was.to[n - 1]) setText(slotCol("taskto", n), f.to[n - 1], QStringLiteral("assignee %1").arg(n));
        } else if (isSupervisor(s.config, s.UserName)) {
            // A supervisor's dates; the creator's own write holds them.
            if (f.start != was.start) setTime(QStringLiteral("startdate"), f.start, QStringLiteral("Start Date"));
            if (f.end != was.end) setTime(QStringLiteral("enddate"), f.end, QStringLiteral("End Date"));
        }
        if (const QString why = fits::refusal(c, QStringLiteral("tasks"), entered); !why.isEmpty())
            throw StatusRefused((why + QStringLiteral(" Nothing was saved.")).toStdString());
        // With no changed field the statement would have an empty set list, which is not valid
        // SQL.
        if (!sets.isEmpty()) {
            p.push_back(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), p);
        }
        if (!changed) {
            check.throwIfAny(in.tranid);
            return planned;
        }

        const QString to = writesCreator ? (f.to[0].isEmpty() ? row.str(u"taskto1") : f.to[0]) : s.UserName;
        const QString order = s.UserBranch.toUpper() == QLatin1String("HEAD OFFICE") ? QStringLiteral("5") : QStringLiteral("1");
        const QString details = writesCreator ? f.details : row.str(u"taskfull");
        const QString description = writesCreator ? f.description : row.str(u"description");
        const QString priority = writesCreator ? f.priority : row.str(u"taskprior");
        const QString status = f.status;

        if (recurring) {
            const bool completed = status == kCompleted;
            // A role task's place in the series is kept per branch, a person's per slot. 0 also
            // stands for a saver who holds no slot.
            const int slot = role ? 0 : userSlot(row, s.UserName);
            // The occurrence worked on must still be the current one.
            if (role) check.check(recurCol, QVariant(), QStringLiteral("the occurrence at your branch"));
            else if (slot) check.check(slotCol("recurdate", slot), QVariant(), QStringLiteral("your occurrence"));
            check.throwIfAny(in.tranid);
            // The occurrence kept as a row of its own.
            QString cols = QStringLiteral("taskfrom, taskto1, description, recur, recura, recurb, recurc, recurd, recure, startdate, enddate, "
                                          "taskprior, taskstat, taskfull, taskdate, recurdate1, recurday, statusday, taskorder");
            QString marks = QStringLiteral("?, ?, ?, '0', '0', '0', '0', '0', '0', ?, ?, ?, ?, ?, current_timestamp, ?, ?, current_timestamp, ?");
            // Eleven values for the eleven question marks above, in column order; a new column
            // needs its place in all three lists. The copy has recur '0', so it does not recur
            // itself, and it starts and ends at the occurrence it records.
            db::Params v = {taskfrom, to, description, stamp(in.occurrence), stamp(in.occurrence), priority, status, details,
                            stamp(writesCreator ? f.start : row.dateTime(u"startdate")), rec.day, order};
            if (completed) {
                cols = QStringLiteral("taskuser, ") + cols + QStringLiteral(", recurh, recuri");
                marks = QStringLiteral("?, ") + marks + QStringLiteral(", ?, ?");
                // taskuser goes in front of the columns and the marks, so its value must go in
                // front as well; the two flags are appended at the end of all three.
                v.insert(v.begin(), s.UserName);
                v.push_back(flag(rec.option == Option::Weekly));
                v.push_back(flag(rec.option == Option::Monthly));
            } else if (!statCol.isEmpty()) {
                cols += QStringLiteral(", ") + quoted(statCol);
                marks += QStringLiteral(", ?");
                v.push_back(status);
            }
            cols += QStringLiteral(", newtf");
            marks += QStringLiteral(", 'Y'");
            for (int n = 1; n <= 15; ++n) {
                cols += QStringLiteral(", newt%1").arg(n);
                marks += QStringLiteral(", 'Y'");
            }
            planned.writes.add(QStringLiteral("insert into tasks (%1) values (%2)").arg(cols, marks), v);

            // Any status change moves the occurrence on, not only completion. Only the date moves
            // and the time of day is kept: a weekly occurrence on 5 March at 09:00 becomes 12
            // March at 09:00.
            const QDate nextDay = rec.option ? nextOccurrence(in.occurrence.date(), *rec.option, completed, day, months, weekday)
                                             : in.occurrence.date();
            const QString next = stamp(QDateTime(nextDay, in.occurrence.time()));
            // Only this branch's column moves on, so other branches keep their own place in the
            // series. The end-date rule below is not reached for role tasks.
            if (role) {
                planned.writes.add(QStringLiteral("update tasks set %1%2 = ? where tranid = ?")
                                       .arg(completed ? QStringLiteral("recurmail = '0', ") : QString(), quoted(recurCol)),
                                   {next, in.tranid});
                return planned;
            }
            // A saver without a slot, such as a creator who is no assignee, has the occurrence
            // recorded but no date to move on.
            if (slot == 0) return planned;
            // The task row's changes go in one statement.
            QStringList up = {slotCol("recurdate", slot) + QStringLiteral(" = ?")};
            db::Params upv = {next};
            // Put in front without disturbing upv, as it holds no question mark.
            if (completed) up.prepend(QStringLiteral("recurmail = '0'"));
            const QDateTime end = row.dateTime(u"enddate");
            // With an end of 10 March 17:00, a weekly occurrence of 5 March 09:00 leads to 12
            // March 09:00, which is past it, so the series ends. A next occurrence exactly at the
            // end still counts.
            if (completed && end.isValid() && QDateTime(nextDay, in.occurrence.time()) > end) {
                // The saver's series is over: the slot completes, and the task with its last slot.
                up << slotCol("taskstat", slot) + QStringLiteral(" = ?");
                upv.push_back(kCompleted);
                bool all = true;
                for (int n = 1; n <= 15; ++n) {
                    const QString who = row.str(slotCol("taskto", n));
                    if (n == slot || who == s.UserName) continue;
                    // Slot 1 must be completed even when it is blank; later slots count only when
                    // taken. Further slots naming the saver were skipped above.
                    if ((n == 1 || occupied(who)) && row.str(slotCol("taskstat", n)) != kCompleted) all = false;
                }
                if (all) {
                    up << QStringLiteral("taskstat = ?");
                    upv.push_back(kCompleted);
                }
            }
            upv.push_back(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 where tranid = ?").arg(up.join(QStringLiteral(", "))), upv);
            return planned;
        }

        if (several) {
            QStringList up;
            for (int n = 1; n <= 15; ++n)
                if (row.str(slotCol("taskto", n)) == s.UserName) {
                    // One question mark per slot the saver holds, which is why the status is
                    // pushed once per entry further down.
                    up << QStringLiteral("taskstat%1 = ?, statusday%1 = current_timestamp").arg(n);
                    check.check(slotCol("taskstat", n), status, QStringLiteral("your status"));
                }
            check.throwIfAny(in.tranid);
            // The saver holds no slot: any field changes queued above still go out, but no slot
            // status is written.
            if (up.isEmpty()) return planned;
            // The other slots as read under the lock; the saver's own are being set now.
            bool all = status.toUpper() == QLatin1String("COMPLETED");
            for (int n = 1; all && n <= 15; ++n) {
                const QString who = row.str(slotCol("taskto", n));
                if (who == s.UserName) continue;
                if (occupied(who) && row.str(slotCol("taskstat", n)) != kCompleted) all = false;
            }
            db::Params v;
            for (int i = 0; i < up.size(); ++i) v.push_back(status);
            // The task itself completes with its last assignee: if A and B are completed and C now
            // saves Completed, taskstat is set too. While B is still open, only C's slot changes
            // here.
            if (all) {
                up << QStringLiteral("taskstat = ?, statusday = current_timestamp");
                v.push_back(status);
            }
            v.push_back(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 where tranid = ?").arg(up.join(QStringLiteral(", "))), v);
            return planned;
        }
        // One status, time and name per branch, so a branch's save leaves the other branches'
        // statuses alone.
        if (role) {
            check.check(statCol, status, QStringLiteral("the status at your branch"));
            check.throwIfAny(in.tranid);
            planned.writes.add(QStringLiteral("update tasks set %1 = ?, %2 = current_timestamp, %3 = ? where tranid = ?")
                                   .arg(quoted(statCol), quoted(whenCol), quoted(whoCol)),
                               {status, s.UserName, in.tranid});
            return planned;
        }
        check.check(QStringLiteral("taskstat"), status, QStringLiteral("Status"));
        // With a single assignee the task's status and slot 1's are kept equal, so both are
        // compared and written together. For the creator taskstat was checked above, and that
        // repeat is ignored.
        check.check(QStringLiteral("taskstat1"), status, QStringLiteral("Status"));
        check.throwIfAny(in.tranid);
        planned.writes.add(QStringLiteral("update tasks set taskstat = ?, taskstat1 = ?, statusday = current_timestamp where tranid = ?"),
                           {status, status, in.tranid});
        return planned;
    };

    StatusSaved out;
    // The year as two digits, padded with a zero: 2025 gives 25 and 2007 gives 07.
    const QString irYear = QStringLiteral("%1").arg(sysinfo::now().date().year() - 2000, 2, 10, QLatin1Char('0'));
    // A cluster node's transaction and an enclosing save's belong to the database layer.
    if (c.onCluster() || c.transactionDepth() > 0) out = guardedSave(c, in.tranid, irYear, plan);
    else out = lockedSave(c, in.tranid, irYear, plan);
    // Read after the save has returned, since only then is it known whether a commit had to be
    // confirmed by its key.
    out.afterLostAnswer = c.savedAfterLostAnswer();
    return out;
}

}  // namespace tasks
