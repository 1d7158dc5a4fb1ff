#include "reports/BodyReports.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"

namespace reports::bodies {
namespace {

// The body columns the lists write, in file order; the scans as the server
// writes them as text, so an empty scan stays an empty field.
const QString kBodyCols = QStringLiteral(
    "name, idno, bodytag, cast(scan1 as char) as s1, cast(scan2 as char) as s2, cast(scan3 as char) as s3, "
    "cast(scan4 as char) as s4, cast(scan5 as char) as s5, cast(scan6 as char) as s6, branch, receiptnr, inmort");

QStringList bodyFields(const db::Row& r) {
    return {r.str(u"name"), r.str(u"idno"), r.str(u"bodytag"), r.str(u"s1"), r.str(u"s2"), r.str(u"s3"),
            r.str(u"s4"),   r.str(u"s5"),   r.str(u"s6"),      r.str(u"branch"), r.str(u"receiptnr")};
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

void writeBodyFile(Context& ctx, const QString& prefix, const QStringList& lines) {
    ctx.check();
    // Names and identity numbers: only the owner reads the file.
    ReportFile f(bodyFileName(prefix), {}, true);
    for (const QString& l : lines) f.line(l);
    ctx.commit(f);
}

}  // namespace

QStringList inMortuaryLines(db::Connection& c, const Lock& lock) {
    QStringList lines{QStringLiteral("Name , Idno , Tag , Scan1 , Scan2 , Scan3 , Scan4 , Scan5 , Scan6 , Branch ,  Receipt Nr")};
    db::Params p{QStringLiteral("Y")};
    const QString own = lock.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(QStringLiteral("select %1 from body where inmort = ?%2 order by tranid").arg(kBodyCols, own), p);
    for (const db::Row& row : r) lines << bodyFields(row).join(kBodySep);
    return lines;
}

QStringList allBodyLines(db::Connection& c, const Lock& lock) {
    QStringList lines{
        QStringLiteral("Name , Idno , Tag , Scan1 , Scan2 , Scan3 , Scan4 , Scan5 , Scan6 , Branch ,  Receipt Nr, In Mortuary")};
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(QStringLiteral("select %1 from body where 1 = 1%2 order by tranid").arg(kBodyCols, own), p);
    for (const db::Row& row : r) lines << (bodyFields(row) << row.str(u"inmort")).join(kBodySep);
    return lines;
}

QStringList inventoryLines(db::Connection& c, const Lock& lock) {
    QStringList lines{QStringLiteral("Branch , User , Date , Body1 , Body2 , Body3 , Body4 , Body5 , Body6 , Body7 , Body8")};
    db::Params p;
    const QString own = lock.onBranch(QStringLiteral("Branch"), p);
    const db::Result r = c.query(QStringLiteral("select Branch, `User`, `Date`, Bod1, Bod2, Bod3, Bod4, Bod5, Bod6, Bod7, Bod8 "
                                                "from bodyinv where 1 = 1%1 order by tranid")
                                     .arg(own),
                                 p);
    for (const db::Row& row : r) {
        QStringList f;
        for (int i = 0; i < 11; ++i) f << row.str(i);
        lines << f.join(kBodySep);
    }
    return lines;
}

void install() {
    registerReports({
        {"CheckBox15", [](Context& ctx) { writeBodyFile(ctx, QStringLiteral("InMort_"), inMortuaryLines(ctx.db, lockOf(ctx.session))); }},
        {"CheckBox16", [](Context& ctx) { writeBodyFile(ctx, QStringLiteral("Body_Inv_"), inventoryLines(ctx.db, lockOf(ctx.session))); }},
        {"CheckBox17", [](Context& ctx) { writeBodyFile(ctx, QStringLiteral("All_Body_"), allBodyLines(ctx.db, lockOf(ctx.session))); }},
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
