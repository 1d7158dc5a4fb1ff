/*
 * Works out the debit runs and stop-order months around a given day, reads their dates from the
 * table cutdate and saves the operator's changes to them. `load` fills the dates and the memories
 * the panel starts from, and the two save functions derive the same keys again from `today`, so a
 * caller must pass the day it loaded with. Both go through the one `save`, which reads the rows
 * again under lock, lets `edits::plan` compare them with the memory and hands the chosen dates to
 * `write`. Dates, keys and row ids travel as parallel lists, matched by index.
 */
#include "payments/CutOff.h"

#include <functional>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Session.h"

namespace cutoff {

namespace {
// Starts from day 1, so that adding months can't clamp the day, and carries over the year: 15
// December 2016 with `ahead` 2 gives 1 February 2017.
QDate firstOfMonth(const QDate& today, int ahead) { return QDate(today.year(), today.month(), 1).addMonths(ahead); }

// One question mark per value: 3 gives "?, ?, ?". Zero gives an empty text, and "in ()" is no
// valid SQL, so callers need at least one value.
QString placeholders(qsizetype n) {
    QString p;
    for (qsizetype i = 0; i < n; ++i) p += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return p;
}

// The tranid of each run's row (0: none), the oldest row where several share a key.
QVector<qlonglong> debitRows(db::Connection& c, const QVector<DebitRun>& runs, QVector<QDate>* dates, bool lock) {
    // debitdate holds the run's key as text, so a row is matched by exact text. A changed key
    // format would leave the stored rows unfound and insert new ones beside them.
    db::Params keys;
    for (const auto& r : runs) keys << r.key;
    const auto rows = c.query(QStringLiteral("select tranid, cutdate, debitdate from cutdate where whatcut = 'Debit' and debitdate in (") +
                                  placeholders(keys.size()) + QStringLiteral(") order by tranid") +
                                  (lock ? QStringLiteral(" for update") : QString()),
                              keys);
    // Parallel to `runs`; 0 marks a run without a row, which `save` and `write` take as the sign
    // to insert.
    QVector<qlonglong> ids(runs.size(), 0);
    for (const auto& row : rows)
        for (int i = 0; i < runs.size(); ++i)
            if (ids[i] == 0 && row.str(u"debitdate") == runs[i].key) {
                // Rows arrive by ascending tranid and a filled id is not replaced, so later
                // duplicates are passed over.
                ids[i] = row.toInt(u"tranid");
                // A row without a valid cutdate still counts as the run's row, but the date passed
                // in stays, so the proposed one is shown.
                if (dates && row.date(u"cutdate").isValid()) (*dates)[i] = row.date(u"cutdate");
            }
    return ids;
}

// The tranid of each month's row: the oldest dated within the month.
QVector<qlonglong> stopRows(db::Connection& c, const QVector<StopMonth>& months, QVector<QDate>* dates, bool lock) {
    // One query spans the first day of the first month to the last day of the last, which needs
    // `months` to be ascending and not empty. Stop rows are told apart by their own date, not by a
    // key.
    const auto rows = c.query(QStringLiteral("select tranid, cutdate from cutdate where whatcut = 'Stop' and cutdate between ? and ? "
                                             "order by tranid") +
                                  (lock ? QStringLiteral(" for update") : QString()),
                              {db::sqlDate(months.first().first), db::sqlDate(months.last().last)});
    QVector<qlonglong> ids(months.size(), 0);
    for (const auto& row : rows) {
        const QDate d = row.date(u"cutdate");
        // The months don't overlap, so a row can fit one of them at most, and a second row in the
        // same month finds the id already set.
        for (int i = 0; i < months.size(); ++i)
            if (ids[i] == 0 && d >= months[i].first && d <= months[i].last) {
                ids[i] = row.toInt(u"tranid");
                if (dates) (*dates)[i] = d;
            }
    }
    return ids;
}

// Updates the rows that exist (one statement) and inserts the others (one statement).
void write(db::Connection& c, const Session& s, const QString& what, const QVector<qlonglong>& ids, const QVector<QDate>& dates,
           const QStringList& keys) {
    // Three lists, because the update's question marks come in the order user, when/then pairs,
    // ids. For rows 7 and 9 the values are user, 7, date, 9, date, 7, 9.
    db::Params cases, in, values;
    QString when, rows;
    for (int i = 0; i < ids.size(); ++i) {
        if (ids[i]) {
            when += QStringLiteral(" when ? then ?");
            cases << ids[i] << db::sqlDate(dates[i]);
            in << ids[i];
        } else {
            rows += rows.isEmpty() ? QStringLiteral("(?, ?, ?, current_timestamp, ?)") : QStringLiteral(", (?, ?, ?, current_timestamp, ?)");
            // `keys` is empty for stop orders, whose rows get a null debitdate; for debit runs it
            // must be as long as `ids`.
            values << db::sqlDate(dates[i]) << what << s.UserName << (keys.isEmpty() ? db::Value() : db::Value(keys[i]));
        }
    }
    // The where clause names the same ids as the case. Without it, the case, which has no else,
    // would set cutdate to null in the table's other rows.
    if (!in.isEmpty())
        c.exec(QStringLiteral("update cutdate set `user` = ?, datemod = current_timestamp, cutdate = case tranid") + when +
                   QStringLiteral(" end where tranid in (") + placeholders(in.size()) + QStringLiteral(")"),
               db::Params{s.UserName} + cases + in);
    if (!values.isEmpty())
        c.exec(QStringLiteral("insert into cutdate (cutdate, whatcut, `user`, datemod, debitdate) values ") + rows, values);
}
}  // namespace

// For 20 February 2016 the first month gives the keys 2016/2/01, 2016/2/15 and 2016/2/25, all
// three proposed for 9 January: 1 February, a month back, plus 8 days. The month has no leading
// zero but the day has, and the stored rows are matched by this spelling.
QVector<DebitRun> debitRuns(const QDate& today) {
    QVector<DebitRun> out;
    for (int ahead = 0; ahead < 3; ++ahead) {
        const QDate m = firstOfMonth(today, ahead);
        for (const char* day : {"01", "15", "25"})
            out.push_back({QStringLiteral("%1/%2/%3").arg(m.year()).arg(m.month()).arg(QLatin1String(day)),
                           m.addMonths(-1).addDays(8)});
    }
    return out;
}

// Consecutive months in ascending order, as `stopRows` needs for its range. February 2016 runs
// from the 1st to the 29th and proposes the 9th, the first day plus 8.
QVector<StopMonth> stopMonths(const QDate& today) {
    QVector<StopMonth> out;
    for (int ahead = 0; ahead < 5; ++ahead) {
        const QDate m = firstOfMonth(today, ahead);
        out.push_back({QStringLiteral("%1/%2").arg(m.year()).arg(m.month()), m, QDate(m.year(), m.month(), m.daysInMonth()),
                       m.addDays(8)});
    }
    return out;
}

namespace {
// Field keys: the runs' keys, the months' labels.
QStringList debitKeys(const QDate& today) {
    QStringList k;
    for (const auto& r : debitRuns(today)) k << r.key;
    return k;
}
QStringList stopKeys(const QDate& today) {
    QStringList k;
    for (const auto& m : stopMonths(today)) k << m.label;
    return k;
}
// The caption's %1 takes the key, as in "Debit order run 2016/2/15", so that a clash can name the
// run or month.
std::vector<edits::Field> fields(const QStringList& keys, const QString& caption) {
    std::vector<edits::Field> f;
    for (const QString& k : keys) f.push_back({k, caption.arg(k)});
    return f;
}
// A missing or invalid date becomes an empty text, so that each key has a value and two sets can
// be compared field by field.
edits::Values entered(const QStringList& keys, const QVector<QDate>& dates) {
    edits::Values v;
    // As a date column reads back, which a clash tells as the screens show dates.
    for (int i = 0; i < keys.size(); ++i)
        v.insert(keys[i], i < dates.size() && dates[i].isValid() ? dates[i].toString(Qt::ISODate) : QString());
    return v;
}

// The planned dates only: the others stay as the rows hold them. A run or
// month without a row reads as its proposed date, as the panel shows it.
edits::Saved save(db::Connection& c, const Session& s, const QString& what, const QStringList& keys, const QString& caption,
                  const QVector<QDate>& dates, const QVector<QDate>& proposed, const edits::Memory& m, bool debit,
                  const std::function<QVector<qlonglong>(QVector<QDate>*)>& rowsNow) {
    const edits::Values mine = entered(keys, dates);
    return db::inSave(c, [&] {
        // Begins with the proposed dates; `rowsNow` replaces those that have a row. A date without
        // a row is thus compared as the panel showed it.
        QVector<QDate> now = proposed;
        const QVector<qlonglong> ids = rowsNow(&now);
        edits::Plan p = edits::plan(fields(keys, caption), m.loaded, mine, m.opened, entered(keys, now));
        // Leaves before any write, so one clashing date holds back the whole set.
        if (p.conflict.any()) return edits::Saved{edits::Saved::Changed, p.conflict, {}};
        // A run or month still without a row takes the date shown, changed or
        // not; one another save gave a row meanwhile keeps that row's date.
        for (int i = 0; i < keys.size(); ++i)
            if (ids[i] == 0 && !p.writes.contains(keys[i])) p.writes << keys[i];
        // A run or month without a row is written though not changed: the
        // memory keeps it as written too.
        for (const QString& k : p.writes)
            if (!p.mine.contains(k)) p.mine << k;
        const edits::Values current = entered(keys, now);
        if (p.writes.isEmpty()) return edits::Saved{edits::Saved::Unchanged, {}, {}, edits::after(p, current, {})};
        QVector<qlonglong> writeIds;
        QVector<QDate> writeDates;
        QStringList writeKeys;
        // Cuts the three lists down to the planned keys in step, so that each index still means
        // the same run or month in `write`.
        for (int i = 0; i < keys.size(); ++i) {
            if (!p.writes.contains(keys[i])) continue;
            writeIds << ids[i];
            writeDates << dates[i];
            writeKeys << keys[i];
        }
        if (!writeIds.isEmpty()) {
            // The dates edits::plan chose, on the rows read under their lock.
            const db::EditorWrite planned;
            // Ids of 0 among these become inserts and the others updates. Only debit rows are
            // given their key.
            write(c, s, what, writeIds, writeDates, debit ? writeKeys : QStringList());
        }
        edits::Saved out;
        out.written = p.writes;
        // A date reads back as `entered` gives it.
        out.now = edits::after(p, current, mine);
        return out;
    });
}
}  // namespace

Dates load(db::Connection& c, const QDate& today) {
    const auto runs = debitRuns(today);
    const auto months = stopMonths(today);
    Dates d;
    // The lists must have their full length before the rows are read, since `debitRows` and
    // `stopRows` overwrite dates by index.
    for (const auto& r : runs) d.debit << r.proposed;
    for (const auto& m : months) d.stop << m.proposed;
    debitRows(c, runs, &d.debit, false);
    stopRows(c, months, &d.stop, false);
    const edits::Values debit = entered(debitKeys(today), d.debit), stop = entered(stopKeys(today), d.stop);
    d.debitMemory.fill(debit, debit);
    d.stopMemory.fill(stop, stop);
    return d;
}

edits::Values debitValues(const QDate& today, const QVector<QDate>& dates) { return entered(debitKeys(today), dates); }
edits::Values stopValues(const QDate& today, const QVector<QDate>& dates) { return entered(stopKeys(today), dates); }

edits::Saved saveDebit(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates, const edits::Memory& m) {
    const auto runs = debitRuns(today);
    QVector<QDate> shown, proposed;
    for (int i = 0; i < runs.size(); ++i) {
        // A list shorter than the runs is filled up with the proposed dates, so `shown` matches
        // the keys in length.
        shown << dates.value(i, runs[i].proposed);
        proposed << runs[i].proposed;
    }
    // The rows are read from within the transaction that `save` opens, so the "for update" locks
    // last until the dates are written.
    return save(c, s, QStringLiteral("Debit"), debitKeys(today), QStringLiteral("Debit order run %1"), shown, proposed, m,
                true, [&](QVector<QDate>* now) { return debitRows(c, runs, now, true); });
}

edits::Saved saveStop(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates, const edits::Memory& m) {
    const auto months = stopMonths(today);
    QVector<QDate> shown, proposed;
    for (int i = 0; i < months.size(); ++i) {
        shown << dates.value(i, months[i].proposed);
        proposed << months[i].proposed;
    }
    return save(c, s, QStringLiteral("Stop"), stopKeys(today), QStringLiteral("Stop order cut-off %1"), shown, proposed, m, false,
                [&](QVector<QDate>* now) { return stopRows(c, months, now, true); });
}

}  // namespace cutoff
