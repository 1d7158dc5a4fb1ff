#include "admin/AuditDemo.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace admin {

void seedDemoAuditTrail(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from accesslogold limit 1")).empty()) return;
    const QDate today = sysinfo::today();
    // Mokoena's history: the two archive tiers as the moves leave them, and live rows.
    const QString member = QStringLiteral("00100001");
    struct Row { const char* table; int daysBack; const char* user; const char* what; };
    const Row rows[] = {
        {"accesslogold1", 900, "Borelo Cashier", "Member info opened."},
        {"accesslogold1", 899, "Borelo Cashier", "Receipt issued : 150"},
        {"accesslogold", 400, "Head Office Clerk", "Member info opened."},
        {"accesslogold", 399, "Head Office Clerk", "Update Contact"},
        {"accesslog", 20, "Borelo Cashier", "Member info opened."},
    };
    for (const Row& r : rows) {
        const QDateTime when(today.addDays(-r.daysBack), QTime(9, 15, 30));
        const bool live = QLatin1String(r.table) == QLatin1String("accesslog");
        c.exec(QStringLiteral("insert into %1 (%2, %3, %4, %5, mac) values (?, ?, ?, ?, '00-1A-2B-3C-4D-5E')")
                   .arg(QString::fromLatin1(r.table), live ? QStringLiteral("`User`") : QStringLiteral("`user`"), QStringLiteral("`date`"),
                        QStringLiteral("member"), QStringLiteral("description")),
               {QString::fromLatin1(r.user), when, member, QString::fromLatin1(r.what)});
    }
    // Botha, a pensioner of Davelo, paid by manual receipts for three months:
    // "Fix Pens Branch" moves her to the pensioners' branch.
    // Each is one month's premium; the demo's last step gives each the paid-until date it left.
    const QString botha = QStringLiteral("00100005");
    const db::Result policy = c.query(QStringLiteral("select premie from lededata where lidno = ? order by tranid limit 1"), {botha});
    const QString premium = policy.empty() ? QStringLiteral("60") : policy.first().str(u"premie");
    for (int k = 3; k >= 1; --k) {
        const QDateTime paid(today.addMonths(-k), QTime(10, 0));
        c.exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, Operator, Bettot, datemod) "
                              "values (?, ?, ?, ?, 'Manual receipt', 1, 'ADMIN', ?, ?)"),
               {botha, QStringLiteral("90010%1").arg(k), paid, premium, paid.date(), paid});
    }
}

}  // namespace admin
