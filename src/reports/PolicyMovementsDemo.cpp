// Demo rows for the Policies tab's lists at a date: a plan change, a
// cancellation and a re-join with their movements, a dependant cancelled and
// a child over and one almost 21, alert flags and an alert comment.
#include "reports/PolicyMovements.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace reports {

void seedDemoPolicyMovements(db::Connection& c) {
    if (c.query(QStringLiteral("select tranid from lededata where lidno = '00100002' limit 1")).empty()) return;
    // Seeded once: Dlamini's plan change is the mark (other demo rows hold movements of their own).
    if (!c.query(QStringLiteral("select tranid from lidbeweeg where Lidno = '00100002' and LidBeweegKode = '2' limit 1")).empty()) return;
    const QDate today = sysinfo::today();
    db::inTransaction(c, [&] {
        auto movement = [&](const char* code, const char* lidno, const QVariant& blank, const char* now, const char* prev, const QDate& on,
                            const char* prem, const char* dep) {
            c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp, "
                                  "CurrPrem, CurrDep) values (?, ?, ?, ?, ?, ?, 'Administrator', ?, ?, ?)"),
                   {code, lidno, blank, now, prev, on, QDateTime(on, QTime(10, 0)), prem, dep});
        };
        // Dlamini moved from plan 1 to plan 2 twenty days ago.
        c.exec(QStringLiteral("update lededata set lidtipe = 2 where lidno = '00100002'"));
        movement("2", "00100002", QVariant(), "2", "1", today.addDays(-20), "85", "0");
        // Khumalo cancelled ten days ago; Mahlangu re-joined five days ago after a cancellation last year.
        c.exec(QStringLiteral("update lededata set status = 6, datadr = ? where lidno = '00100006'"), {today.addDays(-10)});
        movement("3", "00100006", QStringLiteral("1"), "6", "3", today.addDays(-10), "85", "0");
        movement("3", "00100009", QStringLiteral("1"), "6", "3", today.addDays(-300), "85", "0");
        movement("3", "00100009", QStringLiteral("1"), "8", "6", today.addDays(-5), "85", "0");
        c.exec(QStringLiteral("update lededata set status = 8, datadr = ? where lidno = '00100009'"), {today.addDays(-5)});
        // Mokoena's dependants: one cancelled a week ago, a child over 21, one almost 21.
        c.exec(QStringLiteral("update afhank set status = 'CANCELLED', statusdate = ? where lidno = '00100001' order by tranid limit 1"),
               {today.addDays(-7)});
        const struct { const char* ini; int days; } children[] = {{"Kagiso", 8100}, {"Naledi", 7640}};
        for (const auto& k : children)
            c.exec(QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, idno, premie, insurercontr, status, joindate, "
                                  "statusdate) values ('00100001', 'Mokoena', ?, ?, 2, 1, '', 20, 8, 'ACTIVE', '2019-02-01', '2019-02-01')"),
                   {k.ini, today.addDays(-k.days)});
        // Alert flags on Van Wyk (postal address, contact head office) and a comment on one.
        c.exec(QStringLiteral("update lededata set aldate1 = ?, aldate4 = ? where lidno = '00100003'"),
               {QDateTime(today.addDays(-3), QTime(9, 0)), QDateTime(today.addDays(-2), QTime(11, 30))});
        c.exec(QStringLiteral("insert into alert (lidno, `user`, what, comments, whena) values ('00100003', 'Administrator', "
                              "'Contact Head Office', 'Phoned the member, will call back', ?)"),
               {QDateTime(today.addDays(-2), QTime(11, 45))});
    });
}

}  // namespace reports
