// Demo takings of the Borelo cashier, for the cashier funds, Cashier Times,
// Cashiers For, the insurer contribution and the cancelled-receipt reports:
// the takings day's premiums at 08:15, 10:30 and 17:45 (one with a discount,
// one without a stored contribution and cancelled at 11:00), the day before's
// at 09:05, an application, a card receipt and an express-plan fee. The
// takings day is today once 17:45 has passed, else yesterday: nothing is
// dated later than the demo was set up.
#include "reports/CashierTimes.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace reports {

void seedDemoCashierTakings(db::Connection& c) {
    if (c.query(QStringLiteral("select tranid from lededata where lidno = '00100001' limit 1")).empty()) return;
    if (!c.query(QStringLiteral("select tranid from lidkwit where KWITNO = '100701' limit 1")).empty()) return;
    const QDateTime now = sysinfo::now();
    const QDate today = now.time() >= QTime(17, 45) ? now.date() : now.date().addDays(-1);
    auto at = [&](int daysBack, int h, int m) { return QDateTime(today.addDays(-daysBack), QTime(h, m)); };
    db::inTransaction(c, [&] {
        const QString receipt = QStringLiteral(
            "insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, "
            "InsurerContr, Bettot, mac, datemod, Payer_Name, Payer_Rel, cardused, discount) "
            "values (?, ?, ?, ?, ?, 1, 0, 'Borelo Cashier', ?, 1, ?, ?, ?, 'AA-BB-CC-DD-EE-01', ?, ?, ?, 'N', ?)");
        const QDate paidTo(today.year(), today.month(), today.daysInMonth());
        struct Row { const char* lidno; const char* number; QDateTime at; const char* amount; const char* descr; int premium; int plan;
                     int contr; const char* payer; const char* rel; const char* discount; };
        const Row rows[] = {
            {"00100001", "100701", at(0, 8, 15), "150", "Premium", 150, 2, 60, "TJ Mokoena", "Self", ""},
            // Its contribution was not stored: Cashiers For (All) takes the plan's.
            {"00100002", "100702", at(0, 10, 30), "85", "Premium", 85, 1, 0, "N Dlamini", "Self", ""},
            {"00100002", "100702", at(0, 11, 0), "-85", "Cancelled Receipt", 85, 1, 0, "N Dlamini", "Self", ""},
            {"00100010", "100703", at(0, 17, 45), "150", "Premium", 150, 2, 60, "E Smit", "Self", "10"},
            {"00100001", "100704", at(1, 9, 5), "150", "Premium", 150, 2, 60, "Mary Mokoena", "Wife", ""},
        };
        for (const Row& r : rows)
            c.exec(receipt, {r.lidno, r.number, r.at, r.amount, r.descr, r.premium, r.plan, r.contr, paidTo, r.at, r.payer, r.rel,
                             r.discount});
        c.exec(QStringLiteral("insert into branchmember (SurName, FirstName, IdNo, PolTipe, JoinDate, Premium, RecNr, Operator, AmountPaid, "
                              "Status, datemod, insurercontr, branch) values ('Molefe', 'Thandi', '9203150412087', '2', ?, '150', '100705', "
                              "'Borelo Cashier', '150', 'Waiting', ?, '60', 'Borelo')"),
               {today, at(0, 9, 40)});
        c.exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator, Mac, branch) values "
                              "('00100001', '100706', '20', ?, 'Borelo Cashier', 'AA-BB-CC-DD-EE-01', 'Borelo')"),
               {at(0, 12, 10)});
        c.exec(QStringLiteral("insert into branchchanges (lidno, changetype, cv1, operator, datemod, status, amountpaid) values "
                              "('00100001', '23', 'TJ Mokoena', 'Borelo Cashier', ?, 'Pending', '50')"),
               {at(0, 14, 20)});
    });
}

}  // namespace reports
