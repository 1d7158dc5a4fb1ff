#include "payments/CutOff.h"

#include "platform/db/Db.h"
#include "shared/Session.h"

namespace cutoff {

namespace {
QDate firstOfMonth(const QDate& today, int ahead) { return QDate(today.year(), today.month(), 1).addMonths(ahead); }

QString placeholders(qsizetype n) {
    QString p;
    for (qsizetype i = 0; i < n; ++i) p += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return p;
}

// The tranid of each run's row (0: none), the oldest row where several share a key.
QVector<qlonglong> debitRows(db::Connection& c, const QVector<DebitRun>& runs, QVector<QDate>* dates, bool lock) {
    db::Params keys;
    for (const auto& r : runs) keys << r.key;
    const auto rows = c.query(QStringLiteral("select tranid, cutdate, debitdate from cutdate where whatcut = 'Debit' and debitdate in (") +
                                  placeholders(keys.size()) + QStringLiteral(") order by tranid") +
                                  (lock ? QStringLiteral(" for update") : QString()),
                              keys);
    QVector<qlonglong> ids(runs.size(), 0);
    for (const auto& row : rows)
        for (int i = 0; i < runs.size(); ++i)
            if (ids[i] == 0 && row.str(u"debitdate") == runs[i].key) {
                ids[i] = row.toInt(u"tranid");
                if (dates && row.date(u"cutdate").isValid()) (*dates)[i] = row.date(u"cutdate");
            }
    return ids;
}

// The tranid of each month's row: the oldest dated within the month.
QVector<qlonglong> stopRows(db::Connection& c, const QVector<StopMonth>& months, QVector<QDate>* dates, bool lock) {
    const auto rows = c.query(QStringLiteral("select tranid, cutdate from cutdate where whatcut = 'Stop' and cutdate between ? and ? "
                                             "order by tranid") +
                                  (lock ? QStringLiteral(" for update") : QString()),
                              {db::sqlDate(months.first().first), db::sqlDate(months.last().last)});
    QVector<qlonglong> ids(months.size(), 0);
    for (const auto& row : rows) {
        const QDate d = row.date(u"cutdate");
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
    db::Params cases, in, values;
    QString when, rows;
    for (int i = 0; i < ids.size(); ++i) {
        if (ids[i]) {
            when += QStringLiteral(" when ? then ?");
            cases << ids[i] << db::sqlDate(dates[i]);
            in << ids[i];
        } else {
            rows += rows.isEmpty() ? QStringLiteral("(?, ?, ?, current_timestamp, ?)") : QStringLiteral(", (?, ?, ?, current_timestamp, ?)");
            values << db::sqlDate(dates[i]) << what << s.UserName << (keys.isEmpty() ? db::Value() : db::Value(keys[i]));
        }
    }
    if (!in.isEmpty())
        c.exec(QStringLiteral("update cutdate set `user` = ?, datemod = current_timestamp, cutdate = case tranid") + when +
                   QStringLiteral(" end where tranid in (") + placeholders(in.size()) + QStringLiteral(")"),
               db::Params{s.UserName} + cases + in);
    if (!values.isEmpty())
        c.exec(QStringLiteral("insert into cutdate (cutdate, whatcut, `user`, datemod, debitdate) values ") + rows, values);
}
}  // namespace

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

QVector<StopMonth> stopMonths(const QDate& today) {
    QVector<StopMonth> out;
    for (int ahead = 0; ahead < 5; ++ahead) {
        const QDate m = firstOfMonth(today, ahead);
        out.push_back({QStringLiteral("%1/%2").arg(m.year()).arg(m.month()), m, QDate(m.year(), m.month(), m.daysInMonth()),
                       m.addDays(8)});
    }
    return out;
}

Dates load(db::Connection& c, const QDate& today) {
    const auto runs = debitRuns(today);
    const auto months = stopMonths(today);
    Dates d;
    for (const auto& r : runs) d.debit << r.proposed;
    for (const auto& m : months) d.stop << m.proposed;
    debitRows(c, runs, &d.debit, false);
    stopRows(c, months, &d.stop, false);
    return d;
}

void saveDebit(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates) {
    const auto runs = debitRuns(today);
    QStringList keys;
    QVector<QDate> shown;
    for (int i = 0; i < runs.size(); ++i) {
        keys << runs[i].key;
        shown << dates.value(i, runs[i].proposed);
    }
    db::inSave(c, [&] { write(c, s, QStringLiteral("Debit"), debitRows(c, runs, nullptr, true), shown, keys); });
}

void saveStop(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates) {
    const auto months = stopMonths(today);
    QVector<QDate> shown;
    for (int i = 0; i < months.size(); ++i) shown << dates.value(i, months[i].proposed);
    db::inSave(c, [&] { write(c, s, QStringLiteral("Stop"), stopRows(c, months, nullptr, true), shown, {}); });
}

}  // namespace cutoff
