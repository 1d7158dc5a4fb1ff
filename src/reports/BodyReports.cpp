#include "reports/BodyReports.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"

namespace reports::bodies {
namespace {

// The body columns the lists write, in file order; the scans as the server
// writes them as text, so an empty scan stays an empty field.
const QString kBodyCols = QStringLiteral(
    "name, idno, bodytag, cast(scan1 as char) as s1, cast(scan2 as char) as s2, cast(scan3 as char) as s3, "
    "cast(scan4 as char) as s4, cast(scan5 as char) as s5, cast(scan6 as char) as s6, branch, receiptnr, inmort");

// A body line's columns by position: name, idno, tag, the six scans, branch,
// receipt and, in the list of all bodies, whether it is in the mortuary.
enum { bName, bIdno, bReceipt = 10, bInMort };
std::vector<QStringView> bodyColumns() {
    return {u"name", u"idno", u"bodytag", u"s1", u"s2", u"s3", u"s4", u"s5", u"s6", u"branch", u"receiptnr", u"inmort"};
}

const QString kBodySep = QStringLiteral(" , ");

// <prefix><month>_<day>_<hour>-<minute>-<second>.csv on the workstation's clock.
QString bodyFileName(const QString& prefix) {
    const QDateTime now = sysinfo::now();
    const QDate d = now.date();
    const QTime t = now.time();
    return fileName(prefix, {d.month(), d.day()}, QStringLiteral("_"), QString()) + QLatin1Char('_')
           + fileName(QString(), {t.hour(), t.minute(), t.second()}, QStringLiteral("-"), QStringLiteral(".csv"));
}

// A body list's lines, each made in one text kept between rows (emptied
// with resize(0), which keeps its room) and written as its row arrives;
// `inMort` adds the in-mortuary field.
void bodyLines(db::Connection& c, const QString& sql, const db::Params& p, bool inMort, LineSink& out) {
    const Positions col(bodyColumns());
    const int last = inMort ? bInMort : bReceipt;
    QString line;
    c.stream(sql, p, {}, [&](const db::Row& r) {
        out.row();
        col.find(r);
        line.resize(0);
        col.append(line, r, bName);
        for (int k = bIdno; k <= last; ++k) {
            line += kBodySep;
            col.append(line, r, k);
        }
        out.line(line);
    });
}

void writeBodyFile(Context& ctx, const QString& prefix, void (*lines)(db::Connection&, const Lock&, LineSink&)) {
    ctx.check();
    // Names and identity numbers: only the owner reads the file.
    ReportFile f(bodyFileName(prefix));
    FileLines out(f, &ctx);
    lines(ctx.db, lockOf(ctx.session), out);
    ctx.commit(f);
}

}  // namespace

void inMortuaryLines(db::Connection& c, const Lock& lock, LineSink& out) {
    out.line(QStringLiteral("Name , Idno , Tag , Scan1 , Scan2 , Scan3 , Scan4 , Scan5 , Scan6 , Branch ,  Receipt Nr"));
    db::Params p{QStringLiteral("Y")};
    const QString own = lock.onBranch(QStringLiteral("branch"), p);
    bodyLines(c, QStringLiteral("select %1 from body where inmort = ?%2 order by tranid").arg(kBodyCols, own), p, false, out);
}

void allBodyLines(db::Connection& c, const Lock& lock, LineSink& out) {
    out.line(QStringLiteral("Name , Idno , Tag , Scan1 , Scan2 , Scan3 , Scan4 , Scan5 , Scan6 , Branch ,  Receipt Nr, In Mortuary"));
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("branch"), p);
    bodyLines(c, QStringLiteral("select %1 from body where 1 = 1%2 order by tranid").arg(kBodyCols, own), p, true, out);
}

void inventoryLines(db::Connection& c, const Lock& lock, LineSink& out) {
    out.line(QStringLiteral("Branch , User , Date , Body1 , Body2 , Body3 , Body4 , Body5 , Body6 , Body7 , Body8"));
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    QString line;
    c.stream(QStringLiteral("select Branch, `User`, `Date`, Bod1, Bod2, Bod3, Bod4, Bod5, Bod6, Bod7, Bod8 "
                            "from bodyinv where 1 = 1%1 order by tranid")
                 .arg(own),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 line = r.str(0);
                 for (int i = 1; i < 11; ++i) line += kBodySep + r.str(i);
                 out.line(line);
             });
}

void install() {
    registerReports({
        {"CheckBox15", [](Context& ctx) { writeBodyFile(ctx, QStringLiteral("InMort_"), inMortuaryLines); }},
        {"CheckBox16", [](Context& ctx) { writeBodyFile(ctx, QStringLiteral("Body_Inv_"), inventoryLines); }},
        {"CheckBox17", [](Context& ctx) { writeBodyFile(ctx, QStringLiteral("All_Body_"), allBodyLines); }},
    });
}

void seedDemoBodyInventory(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from bodyinv limit 1")).empty()) return;
    const QDate today = sysinfo::today();
    QStringList tags;
    for (const db::Row& r : c.query(QStringLiteral("select bodytag from body where inmort = 'Y' order by tranid limit 8"))) tags << r.str(0);
    while (tags.size() < 8) tags << QString();
    const QString sql = QStringLiteral("insert into bodyinv (Branch, `User`, `Date`, Bod1, Bod2, Bod3, Bod4, Bod5, Bod6, Bod7, Bod8) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db::Params a{QStringLiteral("Borelo"), QStringLiteral("Administrator"), today.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"))};
    db::Params b{QStringLiteral("Castry"), QStringLiteral("Administrator"), today.toString(QStringLiteral("yyyy/MM/dd"))};
    for (int i = 0; i < 8; ++i) {
        a << tags[i];
        b << (i < 2 ? tags[7 - i] : QString());
    }
    c.exec(sql, a);
    c.exec(sql, b);
}

}  // namespace reports::bodies
