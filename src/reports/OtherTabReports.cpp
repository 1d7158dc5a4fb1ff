/*
 * Produces the Other tab's CSV lists about tombstones, vehicles, funerals, card use and odometer
 * estimates. Most lists have a line function that runs one query and hands finished lines to a
 * LineSink, so it knows nothing of files; the card-use function returns its few lines instead. The
 * entries made by install() read the dates, choose a file name and pass the line function to
 * writeOtherFile, which commits the file and then audits. The operator's lock becomes an SQL
 * condition whose values join the same parameter list as the dates, so onBranch must be called in
 * the order of the placeholders.
 */
#include "reports/OtherTabReports.h"

#include <functional>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"

namespace reports::othertab {
namespace {

const QString kOtherSep = QStringLiteral(" , ");

// Throws instead of returning an invalid date. The entries call it before they open a file, so a
// missing date ends the run with nothing written.
QDate otherInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

// Names a file by the time of day down to the second, so runs a second or more apart on one day
// get different names. The date is not part of the name.
QString clockName(const QString& prefix, const QString& sep) {
    const QTime t = sysinfo::now().time();
    return fileName(prefix, {t.hour(), t.minute(), t.second()}, sep, QStringLiteral(".csv"));
}

// Names a file by month and day without the year, so a list run again the same day asks for the
// same name.
QString dayName(const QString& prefix, const QDate& d) {
    return fileName(prefix, {d.month(), d.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

// The funeral lists select their rows with curdate(), so their file name takes its day from the
// same clock instead of the workstation's. The select has no table and gives one row, which makes
// at(0) valid.
QDate serverToday(db::Connection& c) { return c.query(QStringLiteral("select curdate() as d")).rows.at(0).date(u"d"); }

// The lines go to the file as the rows are read; the file is put in place
// first, the audit row follows it.
void writeOtherFile(Context& ctx, const QString& name, const std::function<void(LineSink&)>& lines, const QString& audit = {}) {
    ctx.check();
    ReportFile f(name);
    FileLines out(f, &ctx);
    // An exception thrown while the lines are produced leaves the function here, so a list that
    // broke off is neither committed nor audited.
    lines(out);
    ctx.commit(f);
    // An empty text means that the list leaves no audit row; the tombstone list uses this.
    if (!audit.isEmpty()) ctx.audit(audit);
}

}  // namespace

// Blanks around the number are accepted and anything else beside the digits and a sign is refused:
// " 120 " gives 120, while an empty text, "12.5" and "120 km" give no value. That keeps an
// unreadable reading apart from a real 0.
std::optional<qint64> wholeReading(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

void tombstoneLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out) {
    out.line(QStringLiteral("Deceased , Stone Nr , Claimed by , Branch"));
    // Both comparisons in the query are strict, so a DateDeath equal to either bound value is not
    // listed. The lock's value has to follow these two.
    db::Params p{from, to};
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    enum { Deceased, StoneNr, Claimed, Branch };
    const Positions col({u"Deceased", u"StoneNr", u"Claimed", u"Branch"});
    // Four counters for two kinds of stone, each claimed or open. They are filled while the rows
    // pass, so the summary needs no second query.
    int claimed003 = 0, claimed046 = 0, open003 = 0, open046 = 0;
    QString line;
    const quint64 total = c.stream(QStringLiteral("select Deceased, StoneNr, Claimed, Branch from tombstone "
                                                  "where DateDeath > ? and DateDeath < ?%1 order by DateDeath, tranid")
                                       .arg(own),
                                   p, {}, [&](const db::Row& r) {
                                       out.row();
                                       col.find(r);
                                       const QString nr = r.str(col[StoneNr]), by = r.str(col[Claimed]);
                                       // The text is emptied and reused between rows, so its room
                                       // is kept.
                                       line.resize(0);
                                       col.append(line, r, Deceased);
                                       line += QLatin1Char(',') + nr + QLatin1Char(',') + by + QLatin1Char(',');
                                       col.append(line, r, Branch);
                                       out.line(line);
                                       // A claim counts from six characters on; a shorter text,
                                       // such as a five-character one, leaves the stone among
                                       // those not claimed although the line shows it.
                                       const bool claimed = by.size() > 5;
                                       // Upper case lets "st003" count with "ST003". Stones of
                                       // other kinds are listed and belong to the total, but to
                                       // neither of the two summary lines.
                                       const QString kind = nr.toUpper();
                                       if (kind == QLatin1String("ST003")) ++(claimed ? claimed003 : open003);
                                       else if (kind == QLatin1String("ST046")) ++(claimed ? claimed046 : open046);
                                   });
    out.line(QStringLiteral("Stones Claimed : 003 = %1  046 = %2").arg(claimed003).arg(claimed046));
    out.line(QStringLiteral("Stones Not Claimed : 003 = %1  046 = %2").arg(open003).arg(open046));
    out.line(QStringLiteral("Total : %1").arg(total));
}

void washLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out) {
    // Washes joined to their vehicles: one round trip. A locked operator's
    // vehicles are its branch's, and their washes those done there (a wash
    // elsewhere names another branch's staff).
    db::Params p{QDateTime(from, QTime(1, 0)), QDateTime(to, QTime(23, 59))};
    // The order of these two calls matters: the wash condition stands in the join and the vehicle
    // condition in the where clause after it, and their values are bound in that order.
    const QString washHere = lock.onBranch(QStringLiteral("w.branch"), p);
    const QString vehicleHere = lock.onBranch(QStringLiteral("v.branch"), p);
    enum { Tranid, Regnr, Description, Washdate, Who, Place };
    const Positions col({u"tranid", u"regnr", u"description", u"washdate", u"who", u"place"});
    // No vehicle has been written yet. The value must stay below any real tranid, because the sign
    // also tells whether a blank line is due.
    qint64 last = -1;
    QString line;
    // The wash conditions belong to the join and not to the where clause, so a vehicle without a
    // wash in the period still gives one row, with empty wash columns. Sorting by v.tranid first
    // keeps a vehicle's rows together, which the change of group below relies on.
    c.stream(QStringLiteral("select v.tranid, v.regnr, v.description, w.washdate, w.`user` as who, w.branch as place "
                            "from vehicle v left join vehwash w on w.vehreg = v.regnr and w.washdate > ? and w.washdate < ?%1 "
                            "where 1 = 1%2 order by v.tranid, w.washdate, w.tranid")
                 .arg(washHere, vehicleHere),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 const qint64 id = r.toInt(col[Tranid]);
                 // A new tranid opens a new group: a blank line closes the previous vehicle, then
                 // registration and description are written once above its washes.
                 if (id != last) {
                     if (last >= 0) out.line(QStringLiteral(" "));
                     line.resize(0);
                     col.append(line, r, Regnr);
                     line += QLatin1Char(',');
                     col.append(line, r, Description);
                     out.line(line);
                     last = id;
                 }
                 const db::Stamp t = col.local(r, Washdate);
                 // A vehicle without washes arrives here with no date. Its heading is already out,
                 // so leaving now skips just the wash line.
                 if (!t.date.isValid()) return;
                 line.resize(0);
                 line += ui::shortDate(t.date) + QLatin1Char(' ') + ui::longTime(t.time) + QLatin1Char(',');
                 col.append(line, r, Who);
                 line += QLatin1Char(',');
                 col.append(line, r, Place);
                 out.line(line);
             });
    // The callback closes a group when the next one begins, so the last group is closed here. With
    // no vehicles at all nothing is written.
    if (last >= 0) out.line(QStringLiteral(" "));
}

void funeralLines(db::Connection& c, FunList which, const Lock& lock, LineSink& out) {
    QString where;
    // The date cases follow the server's clock. Past ends before today and Future begins tomorrow,
    // so a funeral lowered today is in neither.
    switch (which) {
    case FunList::Past: where = QStringLiteral("lowerdate < curdate()"); break;
    case FunList::Future: where = QStringLiteral("lowerdate >= curdate() + interval 1 day"); break;
    // Six days, starting tomorrow: on the 10th this covers the 11th to the 16th, as the upper
    // bound, the 17th, is excluded.
    case FunList::NextWeek: where = QStringLiteral("lowerdate >= curdate() + interval 1 day and lowerdate < curdate() + interval 7 day"); break;
    // No date limit applies here. The comparison is with an empty text, which a NULL authno does
    // not equal in SQL.
    case FunList::NotAuthorised: where = QStringLiteral("authno = ''"); break;
    }
    db::Params p;
    where += lock.onBranch(QStringLiteral("branch"), p);
    enum { Lidno, Branch, Decname, Lowerdate, Authno };
    const Positions col({u"lidno", u"branch", u"decname", u"lowerdate", u"authno"});
    // The list of funerals without authorisation leaves this column out, since its own condition
    // makes the value empty on each row.
    const bool authno = which != FunList::NotAuthorised;
    // Each line is made in one text kept between rows: resize(0) keeps its
    // room, where clear() would free it and each line would grow it again.
    QString line;
    c.stream(QStringLiteral("select lidno, branch, decname, lowerdate, authno from funeral where %1 order by lowerdate, tranid").arg(where), p, {},
             [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 line.resize(0);
                 // A separator follows each of the three fields, so the date can be added directly
                 // after them.
                 for (int k : {Lidno, Branch, Decname}) {
                     col.append(line, r, k);
                     line += kOtherSep;
                 }
                 const db::Stamp t = col.local(r, Lowerdate);
                 // A missing date leaves its place empty between the separators, so the
                 // authorisation number stays in its column.
                 if (t.date.isValid()) line += ui::shortDate(t.date);
                 if (authno) {
                     line += kOtherSep;
                     col.append(line, r, Authno);
                 }
                 out.line(line);
             });
}

// Takes the branch from the first digit of the receipt number: 1 is the first name in the array
// and 5 the last, so the order of the names must not change.
QStringList cardUseLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    static const char* const branches[] = {"Borelo", "Gorvik", "Castry", "Davelo", "Fenmar"};
    // Grouped by the receipt number's first digit: one round trip.
    const db::Result r = c.query(QStringLiteral("select left(KWITNO, 1) as digit, sum(cardused = 'Y') as used, sum(cardused = 'N') as unused "
                                                "from lidkwit where DATUM > ? and DATUM < ? and left(KWITNO, 1) in ('1','2','3','4','5') "
                                                "and cardused in ('Y', 'N') group by left(KWITNO, 1)"),
                                 {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))});
    // Starting from zero matters because the grouped query returns no row for a digit without
    // receipts; that branch is then shown with zeros.
    qint64 used[5] = {}, unused[5] = {};
    for (const db::Row& row : r) {
        // Digit 3 becomes index 2, which is Castry. The range check below keeps a digit outside 1
        // to 5 from writing past the arrays.
        const int i = row.str(u"digit").toInt() - 1;
        if (i < 0 || i > 4) continue;
        used[i] = row.toInt(u"used");
        unused[i] = row.toInt(u"unused");
    }
    auto line = [](const QString& name, qint64 u, qint64 n) {
        const qint64 total = u + n;
        QString l = name + QStringLiteral(" : , %1,%2,%3").arg(total).arg(u).arg(n);
        // Whole percent, rounded down: 2 used and 1 unused give 200 / 3, so 66%. With no receipts
        // the percentage is omitted, which also avoids dividing by zero.
        if (total != 0) l += QStringLiteral(",%1%").arg(u * 100 / total);
        return l;
    };
    QStringList lines{QStringLiteral("Branch, Total, Card Used , Card Not Used, Usage %")};
    qint64 su = 0, sn = 0;
    for (int i = 0; i < 5; ++i) {
        // A locked operator sees its own branch's line only; the total is that line's.
        if (lock.on() && lock.branch != QLatin1String(branches[i])) continue;
        lines << line(QString::fromLatin1(branches[i]), used[i], unused[i]);
        // The sums grow just for branches that were not skipped. An operator locked to a branch
        // outside the five therefore gets the closing line alone, with zeros.
        su += used[i];
        sn += unused[i];
    }
    lines << line(QStringLiteral("All Branches"), su, sn);
    return lines;
}

void vehicleScheduleLines(db::Connection& c, const Lock& lock, LineSink& out) {
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    enum { VehReg, LowerDate, LowerPlace, DecName };
    const Positions col({u"VehReg", u"LowerDate", u"LowerPlace", u"DecName"});
    QString line;
    // Selects the same six days from tomorrow as the next-week funeral list, sorted by date so
    // that the file reads as a timetable.
    c.stream(QStringLiteral("select VehReg, LowerDate, LowerPlace, DecName from funeral "
                            "where LowerDate >= curdate() + interval 1 day and LowerDate < curdate() + interval 7 day%1 "
                            "order by LowerDate, tranid")
                 .arg(own),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 line.resize(0);
                 col.append(line, r, VehReg);
                 line += kOtherSep;
                 const db::Stamp t = col.local(r, LowerDate);
                 if (t.date.isValid()) line += ui::shortDate(t.date);
                 // The separator comes before the field here, because the date that precedes it
                 // may be empty and adds none itself.
                 for (int k : {LowerPlace, DecName}) {
                     line += kOtherSep;
                     col.append(line, r, k);
                 }
                 out.line(line);
             });
}

void allVehicleLines(db::Connection& c, const Lock& lock, LineSink& out) {
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("branch"), p);
    QString line;
    // The condition 1 = 1 gives the lock's text a where clause to extend, so the statement is
    // valid with or without a lock.
    c.stream(QStringLiteral("select regnr, branch, available, funeral, description, type from vehicle where 1 = 1%1 order by tranid").arg(own), p,
             {}, [&](const db::Row& r) {
                 out.row();
                 line = r.str(0);
                 // Columns are read by position: the first starts the line and indexes 1 to 5
                 // follow. A column added to or taken from the select needs this bound changed as
                 // well.
                 for (int i = 1; i < 6; ++i) line += kOtherSep + r.str(i);
                 out.line(line);
             });
}

// Lists the legs whose driven distance, second odometer reading minus first, exceeds the estimate
// by more than 7. A funeral has four legs and gets a line for each that does. Legs with unreadable
// figures are described in `faults`, which may be null when the caller does not want them.
void estimateWrongLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults, const Lock& lock, LineSink& out) {
    db::Params p{QDateTime(from, QTime(0, 1)), QDateTime(to, QTime(23, 59))};
    // The rows must stand in the order of the leg columns in the query, since the leg number picks
    // the wording of a fault from here.
    static const char* const legs[4][4] = {{"tomortodo1", "tomortodo2", "tomortest", "to the mortuary"},
                                           {"tohomeodo1", "tohomeodo2", "tohomeest", "to the home"},
                                           {"tochuodo1", "tochuodo2", "toshuest", "to the church"},
                                           {"tograodo1", "tograodo2", "tograest", "to the grave"}};
    out.line(QStringLiteral("Member , Branch, Date Received , Deceased, Estimate , Odo 1, Odo 2"));
    // FirstLeg is the index of the first of twelve leg columns, three to a leg: first reading,
    // second reading, estimate. For the leg to the church, l = 2, the indexes are 11, 12 and 13.
    enum { Tranid, Lidno, Branch, Daterec, Decname, FirstLeg };
    const Positions col({u"tranid", u"lidno", u"branch", u"daterec", u"decname", u"tomortodo1", u"tomortodo2", u"tomortest", u"tohomeodo1",
                         u"tohomeodo2", u"tohomeest", u"tochuodo1", u"tochuodo2", u"toshuest", u"tograodo1", u"tograodo2", u"tograest"});
    c.stream(QStringLiteral("select tranid, lidno, branch, daterec, decname, tomortodo1, tomortodo2, tomortest, "
                            "tohomeodo1, tohomeodo2, tohomeest, tochuodo1, tochuodo2, toshuest, "
                            "tograodo1, tograodo2, tograest from funeral where daterec > ? and daterec < ?%1 "
                            "order by daterec, tranid")
                 .arg(lock.onBranch(QStringLiteral("branch"), p)),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 for (int l = 0; l < 4; ++l) {
                     const QString start = r.str(col[FirstLeg + 3 * l]), end = r.str(col[FirstLeg + 3 * l + 1]),
                                   est = r.str(col[FirstLeg + 3 * l + 2]);
                     // A text under two characters counts as not filled in, and the leg is passed
                     // over without a fault. This applies to a single digit as well, so a leg
                     // estimated at "8" is not compared.
                     if (end.size() < 2 || start.size() < 2 || est.size() < 2) continue;
                     const auto s = wholeReading(start), e = wholeReading(end), x = wholeReading(est);
                     // Any one unreadable figure drops this leg, but the loop goes on with the
                     // funeral's other legs.
                     if (!s || !e || !x) {
                         if (faults)
                             *faults << QStringLiteral("funeral %1 (%2): the leg %3 is left out: readings \"%4\", \"%5\" and estimate \"%6\" "
                                                       "are not all whole numbers")
                                            .arg(r.toInt(col[Tranid])).arg(r.str(col[Decname]), QString::fromLatin1(legs[l][3]), start, end, est);
                         continue;
                     }
                     // With readings 1000 and 1057 and an estimate of 50 the leg is within the
                     // margin, as 57 is not above 57; a second reading of 1058 puts it on the
                     // list.
                     if (*e - *s > *x + 7) {
                         const db::Stamp t = col.local(r, Daterec);
                         // The estimate comes before the two readings, as in the heading line. The
                         // original texts are written, not the parsed numbers.
                         out.line(QStringList{r.str(col[Lidno]), r.str(col[Branch]), t.date.isValid() ? ui::shortDate(t.date) : QString(),
                                              r.str(col[Decname]), est, start, end}
                                      .join(QLatin1Char(',')));
                     }
                 }
             });
}

namespace {

void funeralList(Context& ctx, FunList which, const QString& prefix, const QString& audit) {
    const QDate today = serverToday(ctx.db);
    // The lambda holds references to this function's arguments, which is sound because
    // writeOtherFile runs it before returning.
    writeOtherFile(ctx, dayName(prefix, today), [&](LineSink& out) { funeralLines(ctx.db, which, lockOf(ctx.session), out); }, audit);
}

}  // namespace

// Ties the report names to their line functions. The entries that take dates read both before
// anything is opened, then leave file, commit and audit to writeOtherFile.
void install() {
    registerReports({
        {"CheckBox550",
         [](Context& ctx) {
             const QDate from = otherInput(ctx, "dt240"), to = otherInput(ctx, "dt243");
             writeOtherFile(ctx, clockName(QStringLiteral("tomstone-"), QStringLiteral("-")),
                            [&](LineSink& out) { tombstoneLines(ctx.db, from, to, lockOf(ctx.session), out); });
         }},
        {"CheckBox466",
         [](Context& ctx) {
             const QDate from = otherInput(ctx, "dt140"), to = otherInput(ctx, "dt141");
             writeOtherFile(ctx, clockName(QStringLiteral("Veh_wash_"), QStringLiteral("_")),
                            [&](LineSink& out) { washLines(ctx.db, from, to, lockOf(ctx.session), out); }, QStringLiteral("Report vehicle washes"));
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
             // The period starts at dt63 and ends at dt62, so the higher number is the earlier
             // date; the entries above run the other way.
             const QDate from = otherInput(ctx, "dt63"), to = otherInput(ctx, "dt62");
             // Five lines of one grouped query.
             const QStringList lines = cardUseLines(ctx.db, from, to, lockOf(ctx.session));
             // The query has finished by now, so one that throws leaves no file begun.
             writeOtherFile(ctx, clockName(QStringLiteral("card_used_"), QStringLiteral("_")),
                            [&](LineSink& out) {
                                for (const QString& l : lines) out.line(l);
                            },
                            QStringLiteral("Report other : Card used"));
         }},
        {"VehSche",
         [](Context& ctx) {
             writeOtherFile(ctx, dayName(QStringLiteral("VehSchedule_"), sysinfo::today()),
                            [&](LineSink& out) { vehicleScheduleLines(ctx.db, lockOf(ctx.session), out); }, QStringLiteral("Report other : Veh schedule"));
         }},
        {"AllVeh",
         [](Context& ctx) {
             writeOtherFile(ctx, dayName(QStringLiteral("AllVehicle_"), sysinfo::today()),
                            [&](LineSink& out) { allVehicleLines(ctx.db, lockOf(ctx.session), out); }, QStringLiteral("Report other : All veh"));
         }},
        {"CheckBox291",
         [](Context& ctx) {
             // Here too the start comes from the higher number, dt45, and the end from dt44.
             const QDate from = otherInput(ctx, "dt45"), to = otherInput(ctx, "dt44");
             QStringList faults;
             writeOtherFile(ctx, clockName(QStringLiteral("Est_Wrong_"), QStringLiteral("_")),
                            [&](LineSink& out) { estimateWrongLines(ctx.db, from, to, &faults, lockOf(ctx.session), out); },
                            QStringLiteral("Report other : Estimate wrong"));
             // The faults are collected while the file is written and reach the run's notes after
             // it has been committed and audited; if writing throws, they are not added.
             ctx.notes << faults;
         }},
    });
}

}  // namespace reports::othertab
