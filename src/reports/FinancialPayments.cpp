#include "reports/FinancialPayments.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"

namespace reports::finpay {
namespace {

const QString kPaySep = QStringLiteral(" , ");

QString payDate(const db::Row& r, QStringView col) {
    const QDateTime t = r.dateTime(col);
    return t.isValid() ? ui::shortDate(t.date()) : QString();
}

void writePayFile(Context& ctx, const QString& name, const QStringList& lines) {
    ctx.check();
    ReportFile f(name);
    for (const QString& l : lines) f.line(l);
    ctx.commit(f);
}

QDate payInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

QString todayName(const QString& prefix) {
    const QDate d = sysinfo::today();
    return fileName(prefix, {d.month(), d.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

}  // namespace

QStringList discountLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    QStringList lines{QStringLiteral("member, date, cashier, amount")};
    db::Params p{QDateTime(from, QTime(6, 0)), QDateTime(to, QTime(23, 59))};
    const QString locked = lock.onMember(QStringLiteral("k.LIDNO"), p);
    const db::Result r = c.query(QStringLiteral("select k.LIDNO, k.DATUM, k.Operator, k.BEDRAG from lidkwit k "
                                                "where k.discount is not null and k.DATUM > ? and k.DATUM < ?") + locked +
                                     QStringLiteral(" order by k.DATUM, k.tranid"),
                                 p);
    for (const db::Row& row : r) {
        const QDateTime t = row.dateTime(u"DATUM");
        lines << row.str(u"LIDNO") + QLatin1Char(',') + ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time())
                     + QLatin1Char(',') + row.str(u"Operator") + QLatin1Char(',') + row.str(u"BEDRAG");
    }
    return lines;
}

QStringList otherPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    const DayWindow w = days(from, to);
    QStringList lines;
    // One round trip: the other receipts first, then the funeral receipts.
    db::Params p{w.from, w.until};
    const QString otherLocked = lock.onBranch(QStringLiteral("Branch"), p);
    p << w.from << w.until;
    const QString funeralLocked = lock.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(
        QStringLiteral("(select 0 as part, tranid, RecNr as nr, RecAmount as amount, `User` as who, Comments as note, DateMod as done "
                       "from otherkwit where DateMod >= ? and DateMod < ?%1) union all "
                       "(select 1, tranid, recnr, amount, `user`, comments, datemod from funrec where datemod >= ? and datemod < ?%2) "
                       "order by part, done, tranid")
            .arg(otherLocked, funeralLocked),
        p);
    for (const db::Row& row : r)
        lines << kPaySep + row.str(u"nr") + kPaySep + row.str(u"amount") + QLatin1Char(',') + row.str(u"who") + kPaySep
                     + row.str(u"note") + kPaySep + payDate(row, u"done");
    return lines;
}

CommissionWindow commissionWindow(const QDate& month) {
    const int y = month.year(), m = month.month();
    int jm = m - 3, jy = y;
    if (jm < 1) {
        jm = m + 9;
        jy = y - 1;
    }
    // February ends on the 28th in every year here: a policy paid to the 28th counts.
    static const int lastDay[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return {QDate(jy, jm, 1), QDate(y, m, lastDay[m - 1])};
}

QStringList commissionLines(db::Connection& c, const QDate& month, const Lock& lock) {
    const CommissionWindow w = commissionWindow(month);
    QStringList lines{QStringLiteral("Join Date, Pol Nr, Recruiter, Paid To")};
    db::Params p{w.joined, w.paidUntil};
    const QString locked = lock.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(QStringLiteral("select joindat, lidno, recruiter, bettot from lededata "
                                                "where lidtipe in (65, 66) and joindat = ? and bettot >= ?") + locked +
                                     QStringLiteral(" order by recruiter, lidno"),
                                 p);
    for (const db::Row& row : r)
        lines << payDate(row, u"joindat") + QLatin1Char(',') + row.str(u"lidno") + QLatin1Char(',') + row.str(u"recruiter")
                     + QLatin1Char(',') + payDate(row, u"bettot");
    return lines;
}

QStringList tombPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock) {
    const DayWindow w = days(from, to);
    QStringList lines;
    db::Params p{w.from, w.until};
    const QString locked = lock.onBranch(QStringLiteral("Branch"), p);
    const db::Result r = c.query(QStringLiteral("select recnr, recamount, paidfor, `user`, datemod from otherkwit "
                                                "where datemod >= ? and datemod < ?") + locked + QStringLiteral(" order by datemod, tranid"),
                                 p);
    for (const db::Row& row : r)
        lines << QStringList{row.str(u"recnr"), row.str(u"recamount"), row.str(u"paidfor"), payDate(row, u"datemod"), row.str(u"user")}
                     .join(kPaySep);
    return lines;
}

QStringList upgradeLines(db::Connection& c, const QDate& today, const Lock& lock) {
    // The 29th of February a year on is the 28th.
    QDate since(today.year() - 1, today.month(), today.day());
    if (!since.isValid()) since = QDate(today.year() - 1, today.month(), 28);
    db::Params p{QDateTime(since, QTime(0, 0))};
    const QString locked = lock.onMember(QStringLiteral("f.LidNo"), p);
    const db::Result r = c.query(
        // The member's first policy row by its key: one read of the member number's index per funeral of the year.
        QStringLiteral("select f.tranid, f.LidNo as member, f.DateRec as recorded, f.Coffin as coffin, f.cofupname as upgrade, l.lidtipe as plan "
                       "from funeral f join lededata l on l.tranid = (select min(x.tranid) from lededata x where x.lidno = f.LidNo) "
                       "where f.DateRec > ?%1 and l.lidtipe is not null order by f.DateRec, f.tranid")
            .arg(locked),
        p);
    QStringList lines;
    for (const db::Row& row : r)
        lines << row.str(u"member") + kPaySep + payDate(row, u"recorded") + QLatin1Char(',') + row.str(u"plan") + kPaySep + row.str(u"coffin")
                     + QLatin1Char(',') + row.str(u"upgrade");
    return lines;
}

namespace {

void funeralUpgrade(Context& ctx) { writePayFile(ctx, QStringLiteral("upgr.csv"), upgradeLines(ctx.db, sysinfo::today(), lockOf(ctx.session))); }

void memberDiscount(Context& ctx) {
    const QDate from = payInput(ctx, "dt171"), to = payInput(ctx, "dt172");
    const QTime t = sysinfo::now().time();
    writePayFile(ctx, fileName(QStringLiteral("memb_disc"), {t.hour(), t.minute(), t.second()}, QString(), QStringLiteral(".csv")),
                 discountLines(ctx.db, from, to, lockOf(ctx.session)));
}

void otherPayments(Context& ctx) {
    const QDate from = payInput(ctx, "OtherPay1"), to = payInput(ctx, "OtherPay2");
    ctx.audit(QStringLiteral("Report, Financial : Other Payments."));
    writePayFile(ctx, todayName(QStringLiteral("Other_Pay_")), otherPaymentLines(ctx.db, from, to, lockOf(ctx.session)));
}

void newCommission(Context& ctx) {
    const QDate month = payInput(ctx, "dt65");
    const QTime t = sysinfo::now().time();
    writePayFile(ctx, fileName(QStringLiteral("Comm_"), {t.hour(), t.minute(), t.second()}, QStringLiteral("_"), QStringLiteral(".csv")),
                 commissionLines(ctx.db, month, lockOf(ctx.session)));
}

void tombPayments(Context& ctx) {
    const QDate from = payInput(ctx, "TombPayFrom"), to = payInput(ctx, "TombPayTo");
    writePayFile(ctx, todayName(QStringLiteral("TombPay_")), tombPaymentLines(ctx.db, from, to, lockOf(ctx.session)));
}

}  // namespace

void install() {
    registerReports({{"CheckBox540", memberDiscount}, {"CheckBox494", funeralUpgrade}, {"OtherPaym", otherPayments}, {"CheckBox279", newCommission}, {"TombPay", tombPayments}});
}

}  // namespace reports::finpay
