#include "reports/AccessLogReports.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"
#include "shell/Allow.h"

namespace reports {

namespace {

const QString kAccessSep = QStringLiteral(" , ");

QString accessFileName() {
    const QDate today = sysinfo::today();
    return fileName(QStringLiteral("AccessLog_"), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

void accessHeader(ReportFile& out) { out.line(QStringLiteral("Operator , Date , Time , Member , Description")); }

void accessLine(ReportFile& out, const db::Row& r) {
    const QDateTime t = r.dateTime(u"Date");
    out.line(r.str(u"User") + kAccessSep + (t.isValid() ? ui::shortDate(t.date()) : QString()) + kAccessSep +
             (t.isValid() ? ui::longTime(t.time()) : QString()) + QLatin1Char(',') + r.str(u"Member") + kAccessSep +
             r.str(u"Description"));
}

// Every audit row of the days from Log1 to Log2; one query on the date index.
void accessLogPeriod(Context& ctx) {
    const QDate from = ctx.in.date("Log1"), to = ctx.in.date("Log2");
    if (!from.isValid() || !to.isValid()) throw Skip(QStringLiteral("no dates given"));
    ctx.audit(QStringLiteral("Report, Policies : Access log history."));
    const DayWindow w = days(from, to);
    ReportFile out(accessFileName());
    accessHeader(out);
    db::Params p{w.from, w.until};
    // A locked operator reads the trail of its own branch's members.
    const QString locked = lockOf(ctx.session).onMember(QStringLiteral("accesslog.Member"), p);
    // Read as the rows arrive: a period of the trail can be millions of rows.
    ctx.db.stream(
        QStringLiteral("select `User`, `Date`, Member, Description from accesslog where `Date` >= ? and `Date` < ?") + locked +
            QStringLiteral(" order by tranid"),
        p, {}, [&](const db::Row& r) {
            ctx.check();
            accessLine(out, r);
        });
    ctx.commit(out);
}

// One member's history: the first archive tier, the older second tier, then
// the live rows, each by date; one query, each part on its member index.
void accessLogMember(Context& ctx) {
    const QString member = ctx.in.text("Edit166");
    if (member.isEmpty()) return;
    if (const Lock lock = lockOf(ctx.session); lock.on()) {
        const db::Result m = ctx.db.query(QStringLiteral("select branch from lededata where lidno = ? order by tranid limit 1"), {member});
        if (const QString why = allow::branch(ctx.session, m.empty() ? QString() : m.first().str(u"branch")); !why.isEmpty())
            throw Skip(QStringLiteral("member %1: %2.").arg(member, why));
    }
    ctx.audit(QStringLiteral("Report, Policies : Access log Member: ") + member);
    ReportFile out(accessFileName());
    accessHeader(out);
    ctx.db.stream(
        QStringLiteral("(select 1 as tier, `user` as `User`, `date` as `Date`, member as Member, description as Description, tranid "
                       "from accesslogold where member = ?) "
                       "union all (select 2, `user`, `date`, member, description, tranid from accesslogold1 where member = ?) "
                       "union all (select 3, `User`, `Date`, Member, Description, tranid from accesslog where Member = ?) "
                       "order by tier, `Date`, tranid"),
        {member, member, member}, {}, [&](const db::Row& r) {
            ctx.check();
            accessLine(out, r);
        });
    ctx.commit(out);
}

QString canDayText(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : QString(); }

// The cancellations, made whenever, of the receipts recorded on one day;
// one query.
void cancelledOfDay(Context& ctx) {
    const QDate day = ctx.in.date("candate");
    if (!day.isValid()) throw Skip(QStringLiteral("no day given"));
    // The Branch tab's cancelled receipts are Canrec<day>_<month>.csv in the same
    // folder for a head-office operator: this list of one day keeps its own name.
    ReportFile out(fileName(QStringLiteral("CanrecDay"), {day.day(), day.month()}, QStringLiteral("_"), QStringLiteral(".csv")));
    db::Params p{QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59))};
    const QString locked = lockOf(ctx.session).onMember(QStringLiteral("c.LIDNO"), p);
    ctx.db.stream(
        QStringLiteral("select c.KWITNO, c.LIDNO, c.DATUM, c.BEDRAG, c.Operator "
                       "from lidkwit r join lidkwit c on c.KWITNO = r.KWITNO and c.BEDRAG like '-%' "
                       "where r.datemod > ? and r.datemod < ? and (r.BEDRAG is null or r.BEDRAG not like '-%')") +
            locked + QStringLiteral(" order by r.datemod, r.tranid, c.tranid"),
        p, {}, [&](const db::Row& r) {
            ctx.check();
            out.fields({r.str(u"KWITNO"), r.str(u"LIDNO"), canDayText(r.dateTime(u"DATUM")), r.str(u"BEDRAG"), r.str(u"Operator")}, kAccessSep);
        });
    ctx.commit(out);
}

}  // namespace

void registerAccessLogReports() {
    registerReports({{"AccessLog", accessLogPeriod}, {"CheckBox31", accessLogMember}, {"CheckBox32", cancelledOfDay}});
}

}  // namespace reports
