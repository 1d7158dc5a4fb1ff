// Demo arrangements for the register: the periods around today, an
// authorised one counted as posted (Head Office may cancel its
// authorisation), and one whose authorisation was cancelled.
#include <QtCore/QDateTime>

#include "platform/db/Db.h"

namespace funerals {

void seedRegisterDemo(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from funeral where DecName = 'Nomsa Khumalo' limit 1")).empty()) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    struct Row {
        const char* name; const char* branch; int days; const char* authno; const char* authcan;
    };
    const Row rows[] = {
        {"Nomsa Khumalo", "Borelo", 2, "A1001", nullptr},   {"Johannes Botha", "Borelo", 5, nullptr, nullptr},
        {"Lerato Mahlangu", "Castry", 1, nullptr, nullptr},  {"Andile Zulu", "Borelo", -3, "A0998", "Y"},
        {"Maria Pretorius", "Castry", -12, "A0990", nullptr}, {"Samuel Nkosi", "Borelo", 20, nullptr, nullptr},
    };
    db::inTransaction(c, [&] {
        for (const Row& r : rows) {
            const QDateTime grave(today.addDays(r.days), QTime(11, 0));
            c.exec(QStringLiteral(
                       "insert into funeral (MortNo, Invoice, Branch, DateRec, DecName, DecId, DecGend, DeathCause, DeathDate, FunType, MemType, "
                       "cremate, credit, ReportName, ReportRel, ReportPhone, CofSize, Coffin, CofCost, ProgType, ProgAmount, ProgCost, FlowerDesc, "
                       "FlowerCost, Shroud, ShroudCost, Crossy, CrossCost, Blanket, BlanketCost, VehType, VehReg, VehCost, MortOut, MortToHome, "
                       "HomeToChurch, ChurchToGrave, LowerDate, Arrange, ArrangeRel, sub, vat, invamount, Remarks, authno, authcan, authcanwho, "
                       "authcanwhen, authcanres, stockdone, `user`, datedone) "
                       "values (?, ?, ?, ?, ?, '5003120123081', 'Female', 'Natural', ?, 'Cash Funeral', 'Economy', 'Funeral', 'Cash', "
                       "'Sipho Khumalo', 'Son', '0825550101', 2, 'Pine Casket Standard', '1850.00', 'Programmes 100 Colour', '50', '250.00', 'Roses', "
                       "'300.00', 'Shroud White', '150.00', 'Wooden Cross', '250.00', '1', '80.00', 'Executive', 'HVX001GP', '1500.00', ?, ?, ?, ?, ?, "
                       "'Sipho Khumalo', 'Son', '4480.00', '627.20', ' 5107.20', 'Demo arrangement', ?, ?, ?, ?, ?, ?, 'Borelo Cashier', ?)"),
                   {QString::number(900 + (&r - rows)), QString::number(500 + (&r - rows)), QString::fromLatin1(r.branch),
                    QDateTime(today.addDays(r.days - 4), QTime(0, 0)), QString::fromLatin1(r.name), QDateTime(today.addDays(r.days - 5), QTime(0, 0)),
                    grave.addDays(-3), grave.addDays(-1), grave.addSecs(-3600), grave, grave.addSecs(3600),
                    r.authno ? QVariant(QString::fromLatin1(r.authno)) : QVariant(), r.authcan ? QVariant(QString::fromLatin1(r.authcan)) : QVariant(),
                    r.authcan ? QVariant(QStringLiteral("Administrator")) : QVariant(), r.authcan ? QVariant(now.addDays(-1)) : QVariant(),
                    r.authcan ? QVariant(QStringLiteral("The family moved the funeral to another group.")) : QVariant(),
                    r.authno && !r.authcan ? QVariant(QStringLiteral("Y")) : QVariant(), now.addDays(r.days - 4)});
        }
    });
}

}  // namespace funerals
