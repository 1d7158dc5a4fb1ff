/*
 * Writes payment and funeral lists from the database to CSV files. A report handler takes its
 * dates from the form or the clock, chooses a file name and hands writePayFile a callback, which
 * streams one query and turns each row into one line. The file is committed only after that
 * callback returns. The list functions share one pattern: the dates go into the parameter list
 * first, then the lock gives its extra condition, and the SQL text is put together in that same
 * order, because parameters bind by position.
 */
#include "reports/FinancialPayments.h"

#include <functional>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"

namespace reports::finpay {
namespace {

const QString kPaySep = QStringLiteral(" , ");

// The lines go to the file as the rows arrive.
void writePayFile(Context& ctx, const QString& name, const std::function<void(LineSink&)>& lines) {
    ctx.check();
    // An exception from the query or from a row leaves the function before commit, so only a list
    // that ran to its end is committed.
    ReportFile f(name);
    FileLines out(f, &ctx);
    lines(out);
    ctx.commit(f);
}

QDate payInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    // Throwing here lets the handlers use the date unchecked. They call this before writePayFile,
    // so a missing date ends the run before a ReportFile exists.
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

QString todayName(const QString& prefix) {
    // Only month and day go into the name, so a second run of the same list on one day asks for
    // the same name.
    const QDate d = sysinfo::today();
    return fileName(prefix, {d.month(), d.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

}  // namespace

void discountLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out) {
    out.line(QStringLiteral("member, date, cashier, amount"));
    // The clock times cut only the first and last day. With 3 to 5 March, a receipt at 02:00 on
    // the 4th is listed, but one at 02:00 on the 3rd is not.
    db::Params p{QDateTime(from, QTime(6, 0)), QDateTime(to, QTime(23, 59))};
    const QString locked = lock.onMember(QStringLiteral("k.LIDNO"), p);
    // These values index the name list given to Positions, so the two must keep the same order.
    // The order of the select may differ, as it does in tombPaymentLines.
    enum { Lidno, Datum, Operator, Bedrag };
    const Positions col({u"LIDNO", u"DATUM", u"Operator", u"BEDRAG"});
    QString line;
    c.stream(QStringLiteral("select k.LIDNO, k.DATUM, k.Operator, k.BEDRAG from lidkwit k "
                            "where k.discount is not null and k.DATUM > ? and k.DATUM < ?") + locked +
                 QStringLiteral(" order by k.DATUM, k.tranid"),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 // The buffer lives outside the callback; without this reset each line would still
                 // carry the rows before it.
                 line.resize(0);
                 col.append(line, r, Lidno);
                 const db::Stamp t = col.local(r, Datum);
                 line += QLatin1Char(',') + ui::shortDate(t.date) + QLatin1Char(' ') + ui::longTime(t.time) + QLatin1Char(',');
                 col.append(line, r, Operator);
                 line += QLatin1Char(',');
                 col.append(line, r, Bedrag);
                 out.line(line);
             });
}

void otherPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out) {
    // The window is half open: a receipt stamped exactly w.from counts, one stamped w.until does
    // not.
    const DayWindow w = days(from, to);
    // One round trip: the other receipts first, then the funeral receipts.
    db::Params p{w.from, w.until};
    const QString otherLocked = lock.onBranch(QStringLiteral("Branch"), p);
    // The dates go in a second time, after the first lock has had its turn with p, because the
    // second select's question marks follow all of the first's. Calling both locks first would
    // break that order.
    p << w.from << w.until;
    const QString funeralLocked = lock.onBranch(QStringLiteral("branch"), p);
    enum { Nr, Amount, Who, Note, Done };
    const Positions col({u"nr", u"amount", u"who", u"note", u"done"});
    QString line;
    // A union takes its column names from the first select, so the names given to Positions serve
    // both halves. The part value, 0 or 1, keeps the other receipts ahead of the funeral receipts
    // whatever their dates.
    c.stream(QStringLiteral("(select 0 as part, tranid, RecNr as nr, RecAmount as amount, `User` as who, Comments as note, DateMod as done "
                            "from otherkwit where DateMod >= ? and DateMod < ?%1) union all "
                            "(select 1, tranid, recnr, amount, `user`, comments, datemod from funrec where datemod >= ? and datemod < ?%2) "
                            "order by part, done, tranid")
                 .arg(otherLocked, funeralLocked),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 line.resize(0);
                 // The line opens with a separator, so the first column stays blank and the
                 // receipt number stands in the second.
                 line += kPaySep;
                 col.append(line, r, Nr);
                 line += kPaySep;
                 col.append(line, r, Amount);
                 line += QLatin1Char(',');
                 col.append(line, r, Who);
                 line += kPaySep;
                 col.append(line, r, Note);
                 line += kPaySep + col.shortDate(r, Done);
                 out.line(line);
             });
}

// Only the year and month of the argument count. May 2024 gives a join date of 1 February 2024 and
// paid until 31 May 2024; for February 2024, m - 3 is -1, so the join month becomes 11 of 2023 and
// paid until is 28 February 2024. The date must be valid, since its month indexes lastDay;
// payInput sees to that for newCommission.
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

void commissionLines(db::Connection& c, const QDate& month, const Lock& lock, LineSink& out) {
    const CommissionWindow w = commissionWindow(month);
    out.line(QStringLiteral("Join Date, Pol Nr, Recruiter, Paid To"));
    db::Params p{w.joined, w.paidUntil};
    const QString locked = lock.onBranch(QStringLiteral("branch"), p);
    enum { Joindat, Lidno, Recruiter, Bettot };
    const Positions col({u"joindat", u"lidno", u"recruiter", u"bettot"});
    QString line;
    // The join date is matched by equality, so only policies that joined on the first of that
    // month are listed. The paid-to date is a lower limit: a policy paid further ahead counts too.
    c.stream(QStringLiteral("select joindat, lidno, recruiter, bettot from lededata "
                            "where lidtipe in (65, 66) and joindat = ? and bettot >= ?") + locked +
                 QStringLiteral(" order by recruiter, lidno"),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 line.resize(0);
                 line += col.shortDate(r, Joindat) + QLatin1Char(',');
                 col.append(line, r, Lidno);
                 line += QLatin1Char(',');
                 col.append(line, r, Recruiter);
                 line += QLatin1Char(',') + col.shortDate(r, Bettot);
                 out.line(line);
             });
}

void tombPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out) {
    const DayWindow w = days(from, to);
    db::Params p{w.from, w.until};
    const QString locked = lock.onBranch(QStringLiteral("Branch"), p);
    enum { Recnr, Recamount, Paidfor, Datemod, User };
    const Positions col({u"recnr", u"recamount", u"paidfor", u"datemod", u"user"});
    QString line;
    c.stream(QStringLiteral("select recnr, recamount, paidfor, `user`, datemod from otherkwit "
                            "where datemod >= ? and datemod < ?") + locked + QStringLiteral(" order by datemod, tranid"),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 line.resize(0);
                 // Each of these three values is followed by a separator, so the date can be added
                 // straight after the loop.
                 for (int k : {Recnr, Recamount, Paidfor}) {
                     col.append(line, r, k);
                     line += kPaySep;
                 }
                 line += col.shortDate(r, Datemod) + kPaySep;
                 col.append(line, r, User);
                 out.line(line);
             });
}

void upgradeLines(db::Connection& c, const QDate& today, const Lock& lock, LineSink& out) {
    // The 29th of February a year on is the 28th.
    QDate since(today.year() - 1, today.month(), today.day());
    // Only 29 February can be missing a year earlier, so the fixed 28 is right for each date that
    // gets here.
    if (!since.isValid()) since = QDate(today.year() - 1, today.month(), 28);
    db::Params p{QDateTime(since, QTime(0, 0))};
    const QString locked = lock.onMember(QStringLiteral("f.LidNo"), p);
    enum { Member, Recorded, Plan, Coffin, Upgrade };
    const Positions col({u"member", u"recorded", u"plan", u"coffin", u"upgrade"});
    QString line;
    // A member may have several rows in lededata; joining on the least tranid keeps it to one line
    // per funeral. A funeral whose first policy row has no plan is dropped as well, even if a
    // later row has one.
    c.stream(
        // The member's first policy row by its key: one read of the member number's index per funeral of the year.
        QStringLiteral("select f.tranid, f.LidNo as member, f.DateRec as recorded, f.Coffin as coffin, f.cofupname as upgrade, l.lidtipe as plan "
                       "from funeral f join lededata l on l.tranid = (select min(x.tranid) from lededata x where x.lidno = f.LidNo) "
                       "where f.DateRec > ?%1 and l.lidtipe is not null order by f.DateRec, f.tranid")
            .arg(locked),
        p, {}, [&](const db::Row& r) {
            out.row();
            col.find(r);
            line.resize(0);
            col.append(line, r, Member);
            line += kPaySep + col.shortDate(r, Recorded) + QLatin1Char(',');
            col.append(line, r, Plan);
            line += kPaySep;
            col.append(line, r, Coffin);
            line += QLatin1Char(',');
            col.append(line, r, Upgrade);
            out.line(line);
        });
}

namespace {

void funeralUpgrade(Context& ctx) {
    // The name is fixed and no date is asked for: the clock alone decides which year of funerals
    // is listed.
    writePayFile(ctx, QStringLiteral("upgr.csv"), [&](LineSink& out) { upgradeLines(ctx.db, sysinfo::today(), lockOf(ctx.session), out); });
}

void memberDiscount(Context& ctx) {
    const QDate from = payInput(ctx, "dt171"), to = payInput(ctx, "dt172");
    // The time of day is in the name, so runs at different seconds of a day ask for different
    // names.
    const QTime t = sysinfo::now().time();
    writePayFile(ctx, fileName(QStringLiteral("memb_disc"), {t.hour(), t.minute(), t.second()}, QString(), QStringLiteral(".csv")),
                 [&](LineSink& out) { discountLines(ctx.db, from, to, lockOf(ctx.session), out); });
}

void otherPayments(Context& ctx) {
    const QDate from = payInput(ctx, "OtherPay1"), to = payInput(ctx, "OtherPay2");
    // The audit call comes before the query, so it has been made even when the list then fails.
    ctx.audit(QStringLiteral("Report, Financial : Other Payments."));
    writePayFile(ctx, todayName(QStringLiteral("Other_Pay_")), [&](LineSink& out) { otherPaymentLines(ctx.db, from, to, lockOf(ctx.session), out); });
}

void newCommission(Context& ctx) {
    const QDate month = payInput(ctx, "dt65");
    const QTime t = sysinfo::now().time();
    writePayFile(ctx, fileName(QStringLiteral("Comm_"), {t.hour(), t.minute(), t.second()}, QStringLiteral("_"), QStringLiteral(".csv")),
                 [&](LineSink& out) { commissionLines(ctx.db, month, lockOf(ctx.session), out); });
}

void tombPayments(Context& ctx) {
    const QDate from = payInput(ctx, "TombPayFrom"), to = payInput(ctx, "TombPayTo");
    writePayFile(ctx, todayName(QStringLiteral("TombPay_")), [&](LineSink& out) { tombPaymentLines(ctx.db, from, to, lockOf(ctx.session), out); });
}

}  // namespace

void install() {
    // The handlers have internal linkage, so this table is the only way the rest of the program
    // reaches them.
    registerReports({{"CheckBox540", memberDiscount}, {"CheckBox494", funeralUpgrade}, {"OtherPaym", otherPayments}, {"CheckBox279", newCommission}, {"TombPay", tombPayments}});
}

}  // namespace reports::finpay
