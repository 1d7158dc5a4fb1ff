/*
 * Writes three payment files that fit the members in the demo database, so that there is something
 * to import. One query fetches the members, the payment method in betmet sends each to the debit,
 * stop or pension list, and at the end each list becomes a file. The column widths and fixed texts
 * are the format itself, so changing one shifts what stands behind it.
 */
#include "payments/DemoFiles.h"

#include <QtCore/QDate>
#include <QtCore/QDir>

#include "members/DemoMembers.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"

namespace imports {

QStringList writeDemoFiles(db::Connection& c, const QString& folder) {
    QDir().mkpath(folder);
    QStringList debit{QStringLiteral("STANDARD BANK DEBIT ORDER RESULTS"), QStringLiteral("HVX FUNERAL SERVICES"),
                      QStringLiteral("REFERENCE,ACCOUNT HOLDER,RECORD,BRANCH,CENTS,DATE,CODE,ACCOUNT,DESCRIPTION,STATUS,RC,REASON")};
    QStringList stop, pension;
    const QString date = sysinfo::today().toString(QStringLiteral("yyyyMMdd"));
    // The left join keeps members without a debit-order row; their account fields are then empty.
    // The one member asked for by number is taken whatever the payment method, and reaches the
    // pension list unless betmet is 3 or 6.
    for (const db::Row& r : c.query(QStringLiteral("select l.lidno, l.initialpayment, l.betmet, d.Rek_Naam, d.Rek_No, d.PayerName "
                                                   "from lededata l left join tbldebitorder d on d.lidno = l.lidno "
                                                   "where l.betmet in (3, 6) or l.lidno = ? order by l.tranid"),
                                    {members::demoMemberNumber(12)})) {
        const QString lidno = r.str(u"lidno");
        const int premium = int(r.toInt(u"initialpayment"));
        if (r.toInt(u"betmet") == 3) {
            // The first pays; the next comes back unpaid.
            const bool paid = debit.size() == 3;
            // The list starts with three heading lines, so its size is 3 just for the first
            // member. Amounts are in cents: a premium of 85 is written as 8500.
            debit << lidno + QLatin1Char(',') + r.str(u"Rek_Naam") + QStringLiteral(",01,051001,") + QString::number(premium * 100) +
                         QLatin1Char(',') + date + QStringLiteral(",AB,") + r.str(u"Rek_No") +
                         QStringLiteral(",HVX FUNERAL PREMIUM,") + (paid ? QStringLiteral("Successful,00,") : QStringLiteral("UNPAID,02, INSUFFICIENT FUNDS"));
        } else if (r.toInt(u"betmet") == 6) {
            // Reference, blanks, 31 characters of the employer's, the amount in four, digits, the payer.
            stop << QStringLiteral("60") + lidno + QStringLiteral("   ") + QStringLiteral("SALARY DEDUCTION").leftJustified(31, QLatin1Char(' ')) +
                        QString::number(premium).rightJustified(4, QLatin1Char(' ')) + QStringLiteral("12") + r.str(u"PayerName") +
                        QStringLiteral(" BRENVALE MUNICIPALITY");
        } else {
            // The agency pays in tens: a premium of 85 arrives as 80.
            const int paid = premium % 10 ? premium - 5 : premium;
            // The amount is padded to two digits but not cut, so 120 keeps all three.
            pension << QLatin1Char('X') + lidno + QString(15, QLatin1Char(' ')) + QString::number(paid).rightJustified(2, QLatin1Char('0')) +
                           QStringLiteral(" PENSION DEDUCTION");
        }
    }
    QStringList written;
    // Collects the paths in the order written: debit, stop, pension.
    auto write = [&](const QString& name, const QStringList& lines) {
        files::writeLines(folder, name, lines);
        written << QDir(folder).filePath(name);
    };
    write(QStringLiteral("Debit orders.csv"), debit);
    write(QStringLiteral("Stop orders.txt"), stop);
    write(QStringLiteral("Pensioners.txt"), pension);
    return written;
}

}  // namespace imports
