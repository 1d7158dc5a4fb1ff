#include "reports/OtherTabReports.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"

namespace reports::othertab {
namespace {

const QString kOtherSep = QStringLiteral(" , ");

QString otherDate(const db::Row& r, QStringView col) {
    const QDateTime t = r.dateTime(col);
    return t.isValid() ? ui::shortDate(t.date()) : QString();
}

QDate otherInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

QString clockName(const QString& prefix, const QString& sep) {
    const QTime t = sysinfo::now().time();
    return fileName(prefix, {t.hour(), t.minute(), t.second()}, sep, QStringLiteral(".csv"));
}

QString dayName(const QString& prefix, const QDate& d) {
    return fileName(prefix, {d.month(), d.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

QDate serverToday(db::Connection& c) { return c.query(QStringLiteral("select curdate() as d")).rows.at(0).date(u"d"); }

// The file is put in place first; the audit row follows it. `personal`: it
// names the deceased; the owner reads it alone.
void writeOtherFile(Context& ctx, const QString& name, const QStringList& lines, const QString& audit = {}, bool personal = false) {
    ctx.check();
    ReportFile f(name, {}, personal);
    for (const QString& l : lines) f.line(l);
    ctx.commit(f);
    if (!audit.isEmpty()) ctx.audit(audit);
}

}  // namespace

std::optional<qint64> wholeReading(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

QStringList tombstoneLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    QStringList lines{QStringLiteral("Deceased , Stone Nr , Claimed by , Branch")};
    db::Params p{from, to};
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    const db::Result r = c.query(QStringLiteral("select Deceased, StoneNr, Claimed, Branch from tombstone "
                                                "where DateDeath > ? and DateDeath < ?%1 order by DateDeath, tranid")
                                     .arg(own),
                                 p);
    int claimed003 = 0, claimed046 = 0, open003 = 0, open046 = 0;
    for (const db::Row& row : r) {
        const QString nr = row.str(u"StoneNr"), by = row.str(u"Claimed");
        lines << QStringList{row.str(u"Deceased"), nr, by, row.str(u"Branch")}.join(QLatin1Char(','));
        const bool claimed = by.size() > 5;
        const QString kind = nr.toUpper();
        if (kind == QLatin1String("ST003")) ++(claimed ? claimed003 : open003);
        else if (kind == QLatin1String("ST046")) ++(claimed ? claimed046 : open046);
    }
    lines << QStringLiteral("Stones Claimed : 003 = %1  046 = %2").arg(claimed003).arg(claimed046)
          << QStringLiteral("Stones Not Claimed : 003 = %1  046 = %2").arg(open003).arg(open046)
          << QStringLiteral("Total : %1").arg(r.size());
    return lines;
}

QStringList washLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    // Washes joined to their vehicles: one round trip. A locked operator's
    // vehicles are its branch's, and their washes those done there (a wash
    // elsewhere names another branch's staff).
    db::Params p{QDateTime(from, QTime(1, 0)), QDateTime(to, QTime(23, 59))};
    const QString washHere = lock.onBranch(QStringLiteral("w.branch"), p);
    const QString vehicleHere = lock.onBranch(QStringLiteral("v.branch"), p);
    const db::Result r = c.query(QStringLiteral("select v.tranid, v.regnr, v.description, w.washdate, w.`user` as who, w.branch as place "
                                                "from vehicle v left join vehwash w on w.vehreg = v.regnr and w.washdate > ? and w.washdate < ?%1 "
                                                "where 1 = 1%2 order by v.tranid, w.washdate, w.tranid")
                                     .arg(washHere, vehicleHere),
                                 p);
    QStringList lines;
    qint64 last = -1;
    for (const db::Row& row : r) {
        const qint64 id = row.toInt(u"tranid");
        if (id != last) {
            if (last >= 0) lines << QStringLiteral(" ");
            lines << row.str(u"regnr") + QLatin1Char(',') + row.str(u"description");
            last = id;
        }
        const QDateTime t = row.dateTime(u"washdate");
        if (t.isValid())
            lines << ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) + QLatin1Char(',') + row.str(u"who")
                         + QLatin1Char(',') + row.str(u"place");
    }
    if (last >= 0) lines << QStringLiteral(" ");
    return lines;
}

QStringList funeralLines(db::Connection& c, FunList which, const Lock& lock) {
    QString where;
    switch (which) {
    case FunList::Past: where = QStringLiteral("lowerdate < curdate()"); break;
    case FunList::Future: where = QStringLiteral("lowerdate >= curdate() + interval 1 day"); break;
    case FunList::NextWeek: where = QStringLiteral("lowerdate >= curdate() + interval 1 day and lowerdate < curdate() + interval 7 day"); break;
    case FunList::NotAuthorised: where = QStringLiteral("authno = ''"); break;
    }
    db::Params p;
    where += lock.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(QStringLiteral("select lidno, branch, decname, lowerdate, authno from funeral where %1 order by lowerdate, tranid")
                                     .arg(where),
                                 p);
    QStringList lines;
    for (const db::Row& row : r) {
        QStringList f{row.str(u"lidno"), row.str(u"branch"), row.str(u"decname"), otherDate(row, u"lowerdate")};
        if (which != FunList::NotAuthorised) f << row.str(u"authno");
        lines << f.join(kOtherSep);
    }
    return lines;
}

QStringList cardUseLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    static const char* const branches[] = {"Borelo", "Gorvik", "Castry", "Davelo", "Fenmar"};
    // Grouped by the receipt number's first digit: one round trip.
    const db::Result r = c.query(QStringLiteral("select left(KWITNO, 1) as digit, sum(cardused = 'Y') as used, sum(cardused = 'N') as unused "
                                                "from lidkwit where DATUM > ? and DATUM < ? and left(KWITNO, 1) in ('1','2','3','4','5') "
                                                "and cardused in ('Y', 'N') group by left(KWITNO, 1)"),
                                 {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))});
    qint64 used[5] = {}, unused[5] = {};
    for (const db::Row& row : r) {
        const int i = row.str(u"digit").toInt() - 1;
        if (i < 0 || i > 4) continue;
        used[i] = row.toInt(u"used");
        unused[i] = row.toInt(u"unused");
    }
    auto line = [](const QString& name, qint64 u, qint64 n) {
        const qint64 total = u + n;
        QString l = name + QStringLiteral(" : , %1,%2,%3").arg(total).arg(u).arg(n);
        if (total != 0) l += QStringLiteral(",%1%").arg(u * 100 / total);
        return l;
    };
    QStringList lines{QStringLiteral("Branch, Total, Card Used , Card Not Used, Usage %")};
    qint64 su = 0, sn = 0;
    for (int i = 0; i < 5; ++i) {
        // A locked operator sees its own branch's line only; the total is that line's.
        if (lock.on() && lock.branch != QLatin1String(branches[i])) continue;
        lines << line(QString::fromLatin1(branches[i]), used[i], unused[i]);
        su += used[i];
        sn += unused[i];
    }
    lines << line(QStringLiteral("All Branches"), su, sn);
    return lines;
}

QStringList vehicleScheduleLines(db::Connection& c, const Lock& lock) {
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    const db::Result r = c.query(QStringLiteral("select VehReg, LowerDate, LowerPlace, DecName from funeral "
                                                "where LowerDate >= curdate() + interval 1 day and LowerDate < curdate() + interval 7 day%1 "
                                                "order by LowerDate, tranid")
                                     .arg(own),
                                 p);
    QStringList lines;
    for (const db::Row& row : r)
        lines << QStringList{row.str(u"VehReg"), otherDate(row, u"LowerDate"), row.str(u"LowerPlace"), row.str(u"DecName")}.join(kOtherSep);
    return lines;
}

QStringList allVehicleLines(db::Connection& c, const Lock& lock) {
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(
        QStringLiteral("select regnr, branch, available, funeral, description, type from vehicle where 1 = 1%1 order by tranid").arg(own), p);
    QStringList lines;
    for (const db::Row& row : r) {
        QStringList f;
        for (int i = 0; i < 6; ++i) f << row.str(i);
        lines << f.join(kOtherSep);
    }
    return lines;
}

QStringList estimateWrongLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults, const Lock& lock) {
    db::Params p{QDateTime(from, QTime(0, 1)), QDateTime(to, QTime(23, 59))};
    static const char* const legs[4][4] = {{"tomortodo1", "tomortodo2", "tomortest", "to the mortuary"},
                                           {"tohomeodo1", "tohomeodo2", "tohomeest", "to the home"},
                                           {"tochuodo1", "tochuodo2", "toshuest", "to the church"},
                                           {"tograodo1", "tograodo2", "tograest", "to the grave"}};
    const db::Result r = c.query(QStringLiteral("select tranid, lidno, branch, daterec, decname, tomortodo1, tomortodo2, tomortest, "
                                                "tohomeodo1, tohomeodo2, tohomeest, tochuodo1, tochuodo2, toshuest, "
                                                "tograodo1, tograodo2, tograest from funeral where daterec > ? and daterec < ?%1 "
                                                "order by daterec, tranid")
                                     .arg(lock.onBranch(QStringLiteral("branch"), p)),
                                 p);
    QStringList lines{QStringLiteral("Member , Branch, Date Received , Deceased, Estimate , Odo 1, Odo 2")};
    for (const db::Row& row : r) {
        for (const auto& leg : legs) {
            const QString start = row.str(QString::fromLatin1(leg[0])), end = row.str(QString::fromLatin1(leg[1])),
                          est = row.str(QString::fromLatin1(leg[2]));
            if (end.size() < 2 || start.size() < 2 || est.size() < 2) continue;
            const auto s = wholeReading(start), e = wholeReading(end), x = wholeReading(est);
            if (!s || !e || !x) {
                if (faults)
                    *faults << QStringLiteral("funeral %1 (%2): the leg %3 is left out: readings \"%4\", \"%5\" and estimate \"%6\" "
                                              "are not all whole numbers")
                                   .arg(row.toInt(u"tranid")).arg(row.str(u"decname"), QString::fromLatin1(leg[3]), start, end, est);
                continue;
            }
            if (*e - *s > *x + 7)
                lines << QStringList{row.str(u"lidno"), row.str(u"branch"), otherDate(row, u"daterec"), row.str(u"decname"), est, start, end}
                             .join(QLatin1Char(','));
        }
    }
    return lines;
}

namespace {

void funeralList(Context& ctx, FunList which, const QString& prefix, const QString& audit) {
    const QDate today = serverToday(ctx.db);
    writeOtherFile(ctx, dayName(prefix, today), funeralLines(ctx.db, which, lockOf(ctx.session)), audit, true);
}

}  // namespace

void install() {
    registerReports({
        {"CheckBox550",
         [](Context& ctx) {
             const QDate from = otherInput(ctx, "dt240"), to = otherInput(ctx, "dt243");
             writeOtherFile(ctx, clockName(QStringLiteral("tomstone-"), QStringLiteral("-")), tombstoneLines(ctx.db, from, to, lockOf(ctx.session)), {},
                            true);
         }},
        {"CheckBox466",
         [](Context& ctx) {
             const QDate from = otherInput(ctx, "dt140"), to = otherInput(ctx, "dt141");
             writeOtherFile(ctx, clockName(QStringLiteral("Veh_wash_"), QStringLiteral("_")), washLines(ctx.db, from, to, lockOf(ctx.session)),
                            QStringLiteral("Report vehicle washes"));
         }},
        {"FunPast", [](Context& ctx) { funeralList(ctx, FunList::Past, QStringLiteral("FuneralPast_"), QStringLiteral("Funeral past")); }},
        {"FunFuture",
         [](Context& ctx) { funeralList(ctx, FunList::Future, QStringLiteral("FuneralFuture_"), QStringLiteral("Funeral in future")); }},
        {"FunNextWeek",
         [](Context& ctx) { funeralList(ctx, FunList::NextWeek, QStringLiteral("FuneralNextWeek_"), QStringLiteral("funeral next week")); }},
        {"FunNotAuth",
         [](Context& ctx) {
             funeralList(ctx, FunList::NotAuthorised, QStringLiteral("FuneralNoAuth_"), QStringLiteral("Report other : Funeral no auth"));
         }},
        {"CheckBox351",
         [](Context& ctx) {
             const QDate from = otherInput(ctx, "dt63"), to = otherInput(ctx, "dt62");
             writeOtherFile(ctx, clockName(QStringLiteral("card_used_"), QStringLiteral("_")), cardUseLines(ctx.db, from, to, lockOf(ctx.session)),
                            QStringLiteral("Report other : Card used"));
         }},
        {"VehSche",
         [](Context& ctx) {
             writeOtherFile(ctx, dayName(QStringLiteral("VehSchedule_"), sysinfo::today()), vehicleScheduleLines(ctx.db, lockOf(ctx.session)),
                            QStringLiteral("Report other : Veh schedule"));
         }},
        {"AllVeh",
         [](Context& ctx) {
             writeOtherFile(ctx, dayName(QStringLiteral("AllVehicle_"), sysinfo::today()), allVehicleLines(ctx.db, lockOf(ctx.session)),
                            QStringLiteral("Report other : All veh"));
         }},
        {"CheckBox291",
         [](Context& ctx) {
             const QDate from = otherInput(ctx, "dt45"), to = otherInput(ctx, "dt44");
             QStringList faults;
             const QStringList lines = estimateWrongLines(ctx.db, from, to, &faults, lockOf(ctx.session));
             writeOtherFile(ctx, clockName(QStringLiteral("Est_Wrong_"), QStringLiteral("_")), lines,
                            QStringLiteral("Report other : Estimate wrong"));
             ctx.notes << faults;
         }},
    });
}

}  // namespace reports::othertab
