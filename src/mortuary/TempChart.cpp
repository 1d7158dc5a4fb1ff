/*
 * Turns the rows of morttemp into labelled, coloured bars for two charts. A temperature goes
 * straight from row to bar in tempBars. Water takes a longer path: waterBars puts the week's meter
 * readings into eight day slots, dailyUse turns the eight readings into seven differences, and
 * those become the bars. No state is kept between calls.
 */
#include "mortuary/TempChart.h"

#include "platform/db/Db.h"

namespace mortuary::chart {

QStringList tempSites(Tenant t) {
    if (t == Tenant::Korvel6)
        return {QStringLiteral("Borelo"),      QStringLiteral("Castry"),   QStringLiteral("Castry House"), QStringLiteral("Gorvik"),
                QStringLiteral("Davelo"),      QStringLiteral("Fenmar"),   QStringLiteral("Workshop"),     QStringLiteral("Head Office"),
                QStringLiteral("Silas House"), QStringLiteral("Tobi House")};
    if (t == Tenant::Qrt) return {QStringLiteral("Branch 1"), QStringLiteral("Branch 2")};
    return {};
}

// The entries ending in " 2" are second meters, not branches. waterBars knows them by their exact
// names, so an entry added here for another second meter must be added there too.
QStringList waterSites(Tenant t) {
    if (t == Tenant::Korvel6)
        return {QStringLiteral("Borelo"),      QStringLiteral("Borelo 2"),    QStringLiteral("Castry"),        QStringLiteral("Castry House"),
                QStringLiteral("Gorvik"),      QStringLiteral("Davelo"),      QStringLiteral("Fenmar"),        QStringLiteral("Workshop"),
                QStringLiteral("Head Office"), QStringLiteral("Head Office 2"), QStringLiteral("Silas House"), QStringLiteral("Tobi House")};
    if (t == Tenant::Qrt) return {QStringLiteral("Branch 1"), QStringLiteral("Branch 2")};
    return {};
}

QColor tempColour(double t) { return (t >= 0 && t <= 4) ? kGreen : kRed; }

QString dayLabel(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); }

std::vector<Bar> tempBars(db::Connection& c, const QString& site, const Window& w) {
    const QDateTime from(w.start, QTime(0, 0));
    // tranid settles the order of readings that carry the same time, so the bars come out in the
    // same order on every call.
    const db::Result rows =
        w.open ? c.query(QStringLiteral("select temp, temptime from morttemp where branch = ? and temptime >= ? order by temptime, tranid"),
                         {site, from})
               : c.query(QStringLiteral("select temp, temptime from morttemp where branch = ? and temptime >= ? and temptime <= ? "
                                        "order by temptime, tranid"),
                         {site, from, QDateTime(w.end, QTime(0, 0))});
    std::vector<Bar> out;
    for (const db::Row& r : rows) {
        bool ok = false;
        const double t = r.str(u"temp").trimmed().toDouble(&ok);
        if (!ok) continue;
        const QDateTime at = r.dateTime(u"temptime");
        out.push_back({t, dayLabel(at.date()) + QStringLiteral(" %1:%2").arg(at.time().hour()).arg(at.time().minute()), tempColour(t)});
    }
    return out;
}

std::vector<qint64> dailyUse(const std::vector<Reading>& r, std::optional<Earlier> earlier) {
    const int n = int(r.size());   // eight days
    std::vector<qint64> u(size_t(std::max(n - 1, 0)), 0);
    // Differences need two known readings. When the last day alone has one, the loop below leaves
    // onlyLast true and the reading from before the window serves as the other end; without it all
    // days stay 0.
    bool onlyLast = n > 1 && r[size_t(n - 1)].has_value();
    for (int i = 0; i + 1 < n && onlyLast; ++i) onlyLast = !r[size_t(i)].has_value();
    if (onlyLast) {
        if (earlier && earlier->days > 0)
            for (qint64& x : u) x = (*r[size_t(n - 1)] - earlier->reading) / earlier->days;
        return u;
    }
    int prev = -1;   // the last day with a reading
    // Each known reading is paired with the known one before it. With 100 on day 0, nothing on
    // days 1 and 2 and 130 on day 3, the share is 30 / 3 = 10 and goes to u[0], u[1] and u[2].
    // Slot k - 1 holds the use of day k.
    for (int i = 0; i < n; ++i) {
        if (!r[size_t(i)]) continue;
        if (prev >= 0) {
            const qint64 share = (*r[size_t(i)] - *r[size_t(prev)]) / (i - prev);
            for (int k = prev + 1; k <= i; ++k) u[size_t(k - 1)] = share;
        }
        prev = i;
    }
    return u;
}

namespace {
Reading meterOf(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? Reading(v) : std::nullopt;
}
}  // namespace

std::vector<Bar> waterBars(db::Connection& c, const QString& entry, const QDate& start, bool lookBack) {
    QString site = entry;
    QString meter = QStringLiteral("waterm");
    if (entry == QLatin1String("Borelo 2") || entry == QLatin1String("Head Office 2")) {
        site.chop(2);
        meter = QStringLiteral("waterm2");
    }
    const QDate last = start.addDays(7);
    const QDateTime from(start, QTime(0, 0)), to(last.addDays(1), QTime(0, 0));
    // The week's rows, newest first, and the latest row of the 480 hours before.
    const QString sql = QStringLiteral("(select temptime, %1 as m, 0 as earlier from morttemp where branch = ? and temptime >= ? and temptime < ?) "
                                       "union all (select temptime, %1, 1 from morttemp where branch = ? and temptime < ? and temptime > ? "
                                       "and ? order by temptime desc limit 1) order by earlier, temptime desc")
                            .arg(meter);
    // The lower bound lies 480 hours before the midnight of `last`, so thirteen days before
    // `start`. A lookBack of 0 makes the second select empty.
    const db::Result rows = c.query(sql, {site, from, to, site, from, QDateTime(last, QTime(0, 0)).addSecs(-480 * 3600), lookBack ? 1 : 0});
    std::vector<Reading> r(8);
    std::vector<bool> seen(8, false);
    std::optional<Earlier> earlier;
    for (const db::Row& row : rows) {
        const QDateTime at = row.dateTime(u"temptime");
        if (row.toInt(u"earlier")) {
            const Reading e = meterOf(row.str(u"m"));
            // Part days are dropped: with `start` on 10 March the target is midnight of 16 March,
            // and a reading at noon on 8 March lies 7.5 days before it, giving 7.
            const qint64 days = at.secsTo(QDateTime(last.addDays(-1), QTime(0, 0))) / 86400;
            if (e) earlier = Earlier{*e, days};
            continue;
        }
        const int d = int(start.daysTo(at.date()));
        if (d < 0 || d > 7 || seen[size_t(d)]) continue;
        // Marked before the text is parsed, so a newest row without a whole number leaves the day
        // unknown instead of letting an older row of that day fill in.
        seen[size_t(d)] = true;   // the day's newest row holds its reading
        r[size_t(d)] = meterOf(row.str(u"m"));
    }
    const std::vector<qint64> u = dailyUse(r, earlier);
    std::vector<Bar> out;
    for (int i = 1; i <= 7; ++i) out.push_back({double(u[size_t(i - 1)]), dayLabel(start.addDays(i)), kGreen});
    return out;
}

}  // namespace mortuary::chart
