#include "members/DemoMembers.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include "members/MemberRules.h"
#include "members/NewMemberRules.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace members {
namespace {

QString identityNumber(const QDate& born, int serial) {
    const QString first12 = born.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0')) +
                            QStringLiteral("08");
    return first12 + QString::number(idCheckDigit(first12));
}

// How far each member has paid: a third up to date (the end of next month),
// a third to the end of last month, a third two months behind.
QDate paidUntilOf(int n, const QDate& today) {
    const QDate thisMonth(today.year(), today.month(), 1);
    const int behind[] = {-1, 1, 2};   // months back from this month's start, by n % 3
    const int b = behind[n % 3];
    const QDate first = thisMonth.addMonths(-b + 1);
    const QDate end = first.addDays(-1);
    // As a receipt leaves it: February ends on the 28th.
    return end.month() == 2 && end.day() == 29 ? end.addDays(-1) : end;
}

}  // namespace

QString demoMemberNumber(int n, bool pelcora) {
    const QString digits = QString::number(100000 + n);
    return pelcora ? QStringLiteral("F") + digits.rightJustified(11, QLatin1Char('0')) : digits.rightJustified(8, QLatin1Char('0'));
}

void seedDemoMembers(db::Connection& c, bool pelcora) {
    if (!c.query(QStringLiteral("select tranid from lededata limit 1")).empty()) return;
    db::inTransaction(c, [&] {
        // Premiums by company, plan and member type (0 the main member, 1 to 8 the relationships).
        const int mainPremium[] = {85, 150, 220, 60};
        const int cover[] = {10000, 20000, 30000, 7500};
        for (int org = 1; org <= 2; ++org)
            for (int plan = 1; plan <= 4; ++plan)
                for (int type = 0; type <= 8; ++type) {
                    const int premium = type == 0 ? mainPremium[plan - 1] : 10 + 5 * plan;
                    const int amount = type == 0 ? cover[plan - 1] : cover[plan - 1] / 2;
                    c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremPremium, InsurerContr, CoverAmount) "
                                          "values (?, ?, ?, ?, ?, ?)"),
                           {org, plan, type, premium, QString::number(premium * 2 / 5), QString::number(amount)});
                }

        struct Person { const char* sur; const char* ini; const char* title; int plan; const char* branch; };
        const Person people[] = {
            {"Mokoena", "TJ", "Mr", 2, "Borelo"},  {"Dlamini", "N", "Mrs", 1, "Borelo"},  {"Van Wyk", "PJ", "Mr", 3, "Castry"},
            {"Naidoo", "S", "Ms", 2, "Castry"},    {"Botha", "AM", "Mrs", 4, "Davelo"},   {"Khumalo", "B", "Mr", 1, "Davelo"},
            {"Pillay", "R", "Mr", 2, "Gorvik"},    {"Jacobs", "L", "Ms", 3, "Gorvik"},    {"Mahlangu", "KS", "Mr", 1, "Hanlow"},
            {"Smit", "E", "Mrs", 2, "Borelo"},     {"Zulu", "M", "Mr", 3, "Castry"},      {"Fourie", "CJ", "Mr", 1, "Davelo"},
        };
        const QDate today = sysinfo::today();
        int n = 0;
        for (const Person& p : people) {
            ++n;
            const QDate born(1950 + 3 * n, 1 + n % 12, 1 + (7 * n) % 28);
            const QString lidno = demoMemberNumber(n, pelcora);
            const QDate paidUntil = paidUntilOf(n, today);
            const int premium = mainPremium[p.plan - 1];
            const int dependants = n % 3;
            // Two pay by debit order and one by stop order, for the payment files.
            const int method = n == 4 || n == 7 ? 3 : n == 10 ? 6 : 1;
            c.exec(QStringLiteral("insert into lededata (lidno, sur, ini, shortname, idno, sex, gebdat, orgid, lidtipe, aanstdat, taal, "
                                  "status, datadr, premie, initialpayment, insurercontr, coveramount, aantafh, betmet, bettot, krediet, "
                                  "joindat, branch, pobox, city, zip, telh, opmaak, datemod, recruitdate) "
                                  "values (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 1, 3, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, current_timestamp, ?)"),
                   {lidno, QString::fromLatin1(p.sur), QString::fromLatin1(p.ini), QString::fromLatin1(p.title),
                    identityNumber(born, 5000 + n), p.title[1] == 'r' && p.title[2] == '\0' ? QStringLiteral("1") : QStringLiteral("2"),
                    born, p.plan, QDate(2019, 1 + n % 12, 1), QDate(2019, 1 + n % 12, 1), premium + dependants * (10 + 5 * p.plan),
                    premium + dependants * (10 + 5 * p.plan), premium * 2 / 5, QString::number(cover[p.plan - 1]), dependants,
                    method, paidUntil, QDate(2019, 1 + n % 12, 1), QString::fromLatin1(p.branch), QStringLiteral("PO Box %1").arg(100 + n),
                    QString::fromLatin1(p.branch), QStringLiteral("%1").arg(2000 + n), QStringLiteral("012 555 1%1").arg(n, 3, 10, QLatin1Char('0')),
                    QStringLiteral("082 555 1%1").arg(n, 3, 10, QLatin1Char('0')),
                    // A sign-up stamps its recruit date when it is saved.
                    QDateTime(QDate(2019, 1 + n % 12, 1), QTime(9, 0))});
            const char* names[] = {"Thabo", "Lerato", "Sipho"};
            for (int d = 0; d < dependants; ++d) {
                const QDate dborn(2001 + n % 10 + d, 1 + d, 10 + d);
                c.exec(QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, idno, premie, insurercontr, status, "
                                      "joindate, statusdate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'ACTIVE', ?, ?)"),
                       {lidno, QString::fromLatin1(p.sur), QString::fromLatin1(names[d]), dborn, 2, 1 + d % 2,
                        identityNumber(dborn, 6000 + 10 * n + d), 10 + 5 * p.plan, (10 + 5 * p.plan) * 2 / 5, QDate(2019, 1 + n % 12, 1),
                        QDate(2019, 1 + n % 12, 1)});
            }
            if (method != 1)
                c.exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere, "
                                      "PayerName, PayerID, datemod) values (?, ?, ?, 'Savings', 'Standard Bank', '051001', ?, '1', ?, ?, "
                                      "current_timestamp)"),
                       {lidno, QString::fromLatin1(p.ini) + QLatin1Char(' ') + QString::fromLatin1(p.sur).toUpper(),
                        QStringLiteral("10%1").arg(7000000 + n), QDate(2019, 1 + n % 12, 1),
                        QString::fromLatin1(p.ini).left(1) + QLatin1Char(' ') + QString::fromLatin1(p.sur).toUpper(),
                        identityNumber(born, 5000 + n)});
        }
        c.exec(QStringLiteral("update branch set nextmember = greatest(nextmember, 100100)"));
        // The F9 numbers come from head office's counter.
        if (pelcora)
            c.exec(QStringLiteral("update branch set nextmember = 90000000001 where branchname = 'Head Office' and nextmember < 90000000001"));
    });
}

}  // namespace members
