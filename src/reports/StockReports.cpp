/*
 * Writes the CSV stock lists: coffin counts set against the stock records, stock on hand, and
 * stock movements. install registers a function for each report; it reads any dates first, so a
 * missing one skips the report before a file is opened, then passes its lines through
 * writeStockFile, which commits the file and then audits it. The stocktake gathers its lines in
 * memory before it opens its file, while the other two stream rows straight into theirs. Counts
 * and movement amounts that are not whole numbers stay in the list and are added to ctx.notes once
 * the file is done.
 */
#include "reports/StockReports.h"

#include <QtCore/QHash>
#include <functional>
#include <optional>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "shell/Allow.h"

namespace reports::stocklists {
namespace {

// The server compares texts without regard to case or trailing blanks.
QString stockKey(const QString& t) {
    // Both the stored uses and the counts that look them up go through this: "Oak Dome  " and "OAK
    // DOME" both become "oak dome". Leading blanks stay, so " Oak" is a different key.
    QString k = t.toLower();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}

// Blanks around the number are accepted, so " 12 " gives 12. An empty text, "12.5" or a number
// past 64 bits gives none rather than 0, so callers can tell a bad count from a count of zero.
std::optional<qint64> stockWhole(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

QDate stockInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

// The lines go to the file as the rows arrive; the audit row follows the file.
void writeStockFile(Context& ctx, const QString& name, const std::function<void(LineSink&)>& lines, const QString& audit) {
    ctx.check();
    ReportFile f(name);
    FileLines out(f, &ctx);
    lines(out);
    // If lines throws halfway, neither the commit nor the audit is reached, so an audit row is
    // asked for only after the file's commit has returned.
    ctx.commit(f);
    ctx.audit(audit);
}

}  // namespace

QStringList stocktakeLines(db::Connection& c, bool demo, const QString& branch, const QDate& day, QStringList* faults) {
    const bool one = branch.size() >= 3;
    const QString table = demo ? QStringLiteral("stocktakedemo") : QStringLiteral("stocktake");
    QString sql = QStringLiteral("select tranid, datedone, branch, `user`, code1, desc1, tot1, actonhand from %1 where datedone > ? and datedone < ?")
                      .arg(table);
    // Both ends are exclusive: for 14 March a count must be dated after 00:01:00 and before
    // 23:59:00.
    db::Params params{QDateTime(day, QTime(0, 1)), QDateTime(day, QTime(23, 59))};
    if (one) {
        sql += QStringLiteral(" and branch = ? order by tranid");
        params << branch;
    } else {
        sql += QStringLiteral(" order by branch, tranid");
    }
    const db::Result counts = c.query(sql, params);

    // The week's funerals (with their first receipt) and coffin sales, in one round trip.
    const QDate week = day.addDays(-7);
    // A union takes its column names from the first select, so a sale's cofname is read below as
    // actcof; part tells the rows apart, 0 for a funeral and 1 for a sale. A funeral without a
    // receipt shows its authno alone, because concat with a null gives null and ifnull turns that
    // into an empty text.
    QString uses = QStringLiteral(
        "(select 0 as part, f.tranid, f.branch, f.actcof, f.cofupname, f.coffin, concat(ifnull(f.authno, ''), "
        "ifnull(concat(' - ', (select r.recnr from funrec r where r.decid = f.decid order by r.tranid limit 1)), '')) as shown "
        "from funeral f where f.authdate > ? and f.authdate < ? and f.authcan is null%1) union all "
        "(select 1, s.tranid, s.branch, s.cofname, null, null, s.recnr from funrec s where s.datemod > ? and s.datemod < ?%2) "
        "order by part, tranid");
    // The values must follow the order of the question marks: funeral dates, funeral branch, sale
    // dates, sale branch. For 14 March the funerals run from 7 March 00:00 to 14 March 00:00, the
    // sales from 08:00 to 08:00 on the same two days.
    db::Params up{QDateTime(week, QTime(0, 0)), QDateTime(day, QTime(0, 0))};
    if (one) up << branch;
    up << QDateTime(week, QTime(8, 0)) << QDateTime(day, QTime(8, 0));
    if (one) up << branch;
    uses = uses.arg(one ? QStringLiteral(" and f.branch = ?") : QString(), one ? QStringLiteral(" and s.branch = ?") : QString());
    // Each use's text is joined, in the week's order, under every branch and
    // coffin it names (once where it names one twice): a count finds its
    // funerals and sales by its own branch and description.
    using Key = std::pair<QString, QString>;
    QHash<Key, QString> funeralsOf, salesOf;
    // With no counts there is no line to show the uses on, so the second query is not sent.
    if (!counts.empty()) {
        enum { Part, Branch, Actcof, Cofupname, Coffin, Shown };
        const Positions col({u"part", u"branch", u"actcof", u"cofupname", u"coffin", u"shown"});
        c.stream(uses, up, {}, [&](const db::Row& u) {
            col.find(u);
            const QString b = stockKey(u.str(col[Branch])), text = u.str(col[Shown]) + QStringLiteral(" / ");
            if (u.toInt(col[Part]) != 0) {
                salesOf[Key(b, stockKey(u.str(col[Actcof])))] += text;
                return;
            }
            QString named[3];
            for (int i = 0; i < 3; ++i) {
                // Actcof + i steps through Actcof, Cofupname and Coffin, so these three must stay
                // next to each other in the enum. A funeral naming "Oak", "Oak " and "Pine" is
                // added once under "oak" and once under "pine".
                named[i] = stockKey(u.str(col[Actcof + i]));
                if ((i > 0 && named[i] == named[0]) || (i > 1 && named[i] == named[1])) continue;
                funeralsOf[Key(b, named[i])] += text;
            }
        });
    }

    QStringList lines{demo ? QStringLiteral("Date Time , Branch , User, Code, Description, On Hand, Must Have")
                           : QStringLiteral("Branch , User, Code, Description, On Hand, Must Have")};
    qint64 sumCounted = 0, sumHeld = 0;
    for (const db::Row& r : counts) {
        const QString desc = r.str(u"desc1"), counted = r.str(u"tot1"), held = r.str(u"actonhand");
        const Key key(stockKey(r.str(u"branch")), stockKey(desc));
        const QString funerals = funeralsOf.value(key), sales = salesOf.value(key);
        QString line;
        if (demo) {
            const QDateTime t = r.dateTime(u"datedone");
            line = ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) + QLatin1Char(',');
        }
        line += QStringList{r.str(u"branch"), r.str(u"user"), r.str(u"code1"), desc, counted, held}.join(QLatin1Char(','));
        // The texts are compared, not the numbers: "5" against "05" is marked, though both add 5
        // to the totals. A match leaves this column empty, so the funerals and sales keep their
        // place either way.
        line += counted != held ? QStringLiteral(" , Not Correct") : QStringLiteral(",");
        lines << line + QLatin1Char(',') + funerals + QLatin1Char(',') + sales;
        const auto n1 = stockWhole(counted), n2 = stockWhole(held);
        if (n1 && n2) {
            sumCounted += *n1;
            sumHeld += *n2;
        } else if (faults) {
            *faults << QStringLiteral("count %1 (%2, %3): \"%4\" and \"%5\" are not both whole numbers, so the totals leave it out")
                           .arg(r.toInt(u"tranid")).arg(r.str(u"branch"), desc, counted, held);
        }
    }
    // The demo layout has one more blank column, for the date and time, so the two sums stand
    // under On Hand and Must Have in both layouts.
    lines << (demo ? QStringLiteral("Total , , , , , ") : QStringLiteral("Total , , , , ")) + QString::number(sumCounted) + QLatin1Char(',')
                 + QString::number(sumHeld);
    return lines;
}

void stockOnHandLines(db::Connection& c, const Lock& lock, LineSink& out) {
    db::Params p;
    // The returned text goes on the end of the where clause and p is handed over with it, so this
    // runs before the query. The "1 = 1" keeps the clause valid if that text is empty.
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    QString line;
    c.stream(QStringLiteral("select StockCode, Description, OnHand, Branch from stock where 1 = 1%1 order by Branch, tranid").arg(own), p, {},
             [&](const db::Row& r) {
                 out.row();
                 line = r.str(0);
                 for (int i = 1; i < 4; ++i) line += QStringLiteral(" , ") + r.str(i);
                 out.line(line);
             });
}

void stockMoveLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults, const Lock& lock, LineSink& out) {
    out.line(QStringLiteral("Stock Code , Movement Amount , Comments , Date , Branch , Stock On Hand , Operator, CT Nr, Order, Pastel"));
    // The later date comes first because the statement asks for MoveDate <= ? before MoveDate >=
    // ?; the lock's condition stands after both. If from is later than to, no row matches and the
    // file holds only the heading.
    db::Params p{QDateTime(to, QTime(23, 59)), QDateTime(from, QTime(0, 0))};
    // The names given to col must keep this order, and the loop from Branch to Pastnr writes the
    // last six columns in the order of the heading. A new column needs its place in the enum, the
    // names, the select and the heading.
    enum { Tranid, StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, User, Ctnr, Purord, Pastnr };
    const Positions col({u"tranid", u"StockCode", u"MoveAmount", u"Description", u"MoveDate", u"Branch", u"StockOnHand", u"User", u"ctnr",
                         u"purord", u"pastnr"});
    const QString sep = QStringLiteral(" , ");
    QString line;
    c.stream(QStringLiteral("select tranid, StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`, "
                            "ctnr, purord, pastnr from stockmove where MoveDate <= ? and MoveDate >= ?%1 "
                            "order by MoveDate, tranid")
                 .arg(lock.onBranch(QStringLiteral("Branch"), p)),
             p, {}, [&](const db::Row& m) {
                 out.row();
                 col.find(m);
                 const QString amount = m.str(col[MoveAmount]);
                 const auto n = stockWhole(amount);
                 if (!n && faults)
                     *faults << QStringLiteral("movement %1 (%2): the amount \"%3\" is not a whole number; written as it stands")
                                    .arg(m.toInt(col[Tranid])).arg(m.str(col[StockCode]), amount);
                 // The text is kept from row to row and only added to below, so without this each
                 // line would also hold the rows before it.
                 line.resize(0);
                 col.append(line, m, StockCode);
                 // A whole amount is written in its plain form, "007" as 7; one like "1.5" goes
                 // out unchanged.
                 line += sep + (n ? QString::number(*n) : amount) + sep;
                 col.append(line, m, Description);
                 line += sep + col.shortDate(m, MoveDate);
                 for (int k = Branch; k <= Pastnr; ++k) {
                     line += sep;
                     col.append(line, m, k);
                 }
                 out.line(line);
             });
}

namespace {

void stocktakeReport(Context& ctx, bool demo, const char* combo, const char* picker) {
    const QDate day = stockInput(ctx, picker);
    // A locked operator counts its own branch: every branch (no branch typed) is its branch, another is refused.
    QString branch = ctx.in.text(combo);
    if (const Lock lock = lockOf(ctx.session); lock.on()) {
        // stocktakeLines reads a text under three characters as every branch, so without this a
        // locked operator who typed nothing would get the counts of other branches too.
        if (branch.size() < 3) branch = lock.branch;
        if (const QString why = allow::branch(ctx.session, branch); !why.isEmpty()) throw Skip(QStringLiteral("%1: %2.").arg(branch, why));
    }
    QStringList faults;
    const QStringList lines = stocktakeLines(ctx.db, demo, branch, day, &faults);
    const QTime t = sysinfo::now().time();
    // Both stocktakes in one second: the run keeps the earlier file under _2.
    writeStockFile(ctx, fileName(QStringLiteral("stocktake_"), {t.hour(), t.minute(), t.second()}, QStringLiteral("_"), QStringLiteral(".csv")),
                   [&](LineSink& out) {
                       for (const QString& l : lines) out.line(l);
                   },
                   QStringLiteral("Report other : stocktake"));
    ctx.notes << faults;
}

}  // namespace

// The report and input names are plain strings, so the compiler does not notice when one is
// renamed elsewhere. The trial count reads ComboBox192 and dt81, the other one ComboBox190 and
// dt80.
void install() {
    registerReports({
        {"CheckBox492", [](Context& ctx) { stocktakeReport(ctx, true, "ComboBox192", "dt81"); }},
        {"CheckBox489", [](Context& ctx) { stocktakeReport(ctx, false, "ComboBox190", "dt80"); }},
        {"StockOnHand",
         [](Context& ctx) {
             const QDate d = sysinfo::today();
             writeStockFile(ctx, fileName(QStringLiteral("StockOnHand_"), {d.month(), d.day()}, QStringLiteral("_"), QStringLiteral(".csv")),
                            [&](LineSink& out) { stockOnHandLines(ctx.db, lockOf(ctx.session), out); }, QStringLiteral("Report other : stock on hand"));
         }},
        {"StockMovement",
         [](Context& ctx) {
             const QDate from = stockInput(ctx, "StockMov1"), to = stockInput(ctx, "StockMov2");
             QStringList faults;
             // The file is named for the day of the run, not for the period asked for.
             const QDate d = sysinfo::today();
             writeStockFile(ctx, fileName(QStringLiteral("StockMove_"), {d.month(), d.day()}, QStringLiteral("_"), QStringLiteral(".csv")),
                            [&](LineSink& out) { stockMoveLines(ctx.db, from, to, &faults, lockOf(ctx.session), out); },
                            QStringLiteral("Report other : stock movement"));
             // stockMoveLines fills the list while writeStockFile runs, so it is complete only
             // here.
             ctx.notes << faults;
         }},
    });
}

}  // namespace reports::stocklists
