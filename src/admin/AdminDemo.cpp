// The payroll group's two lists and a returning employee whose policy was
// cancelled; cell lists for the text messages; a mailing list imported as
// the panel imports it.
#include "admin/AdminDemo.h"

#include <QtCore/QDate>
#include <QtCore/QDir>

#include "admin/MailingList.h"
#include "platform/db/Db.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "shared/ReportFile.h"

namespace admin {

// Writes sample CSV files into the exchange folder and adds the rows that the imports work with.
// The first four files are written on every call, while the employee and the mailing list are
// added only when a lookup finds none, so a second call does not duplicate them. The files refer
// to each other by policy or member number, so a number changed in one has to be changed in the
// others.
void seedPayrollSmsMailDemo(db::Connection& c, const QString& programFolder) {
    const QString ex = reports::exchangeFolder(Config::load(programFolder));
    files::writeLines(ex, QStringLiteral("pel_Imp.csv"),
                      {QStringLiteral("polnr, sur ,first ,  id, sex ,  premie, branch"),
                       QStringLiteral("500101,Mabena,Sello,8203155009081,M,150,Borelo"),
                       QStringLiteral("500102,Radebe,Zanele,9107220009082,F,150,Gorvik"),
                       QStringLiteral("500103,Mthembu,Vusi,7511305009083,M,180,Castry"),
                       QStringLiteral("500104,Khoza,Ayanda,12,F,150,Borelo"),
                       QStringLiteral("500105,Nel,Pieter,8812125009085,M,R150,Davelo")});
    // Policy 599999 has no line in pel_Imp.csv, and Kagiso's id is the single digit 1, so the
    // import also meets a dependant without a main member and a short id.
    files::writeLines(ex, QStringLiteral("pel_Imp_dependants.csv"),
                      {QStringLiteral("500101,Mabena,Sello,5501010009086,Borelo,Martha Mabena MOT,24"),
                       QStringLiteral("500101,Mabena,Sello,1,Borelo,Kagiso Mabena SON,30"),
                       QStringLiteral("500102,Radebe,Zanele,6002020009087,Gorvik,Thandi Radebe AUN,24"),
                       QStringLiteral("599999,Unknown,Nobody,8001015009088,Borelo,Lost Person BRO,30")});
    // The cell numbers come spaced, unspaced, with +27 and without a prefix, one member number has
    // a leading zero, and the last line cannot be split at a comma.
    files::writeLines(ex, QStringLiteral("sms_cells.csv"),
                      {QStringLiteral("6100001,082 555 1001"), QStringLiteral("06100002,+27 82 555 1002"), QStringLiteral("6100004,0825551004"),
                       QStringLiteral("7100009,0825551009"), QStringLiteral("6100005,555 1005"), QStringLiteral("no comma on this line")});
    // 27825551001 is 082 555 1001 of the list above with country code 27 in place of the leading
    // 0.
    files::writeLines(ex, QStringLiteral("sms_double.csv"),
                      {QStringLiteral("6100001,27825551001,150,1/7/2025"), QStringLiteral("6100004,082 555 1004,120,1/7/2025")});

    // The employee who left and returns: the import sets him re-joined.
    if (c.query(QStringLiteral("select tranid from lededata where lidno = '010000500103' limit 1")).empty())
        c.exec(QStringLiteral("insert into lededata (lidno, sur, ini, orgid, lidtipe, gebdat, idno, sex, krediet, bettot, joindat, status, betmet, "
                              "initialpayment, branch, cardsprinted, troustat, taal, aanstdat, datadr) values ('010000500103', 'Mthembu', "
                              "'Vusi', 1, 2, '1975-11-30', '7511305009083', '1', 0, '2023-03-31', '2023-01-01', 6, 1, 180, 'Castry', 0, "
                              "'1', 1, '2023-01-01', '2023-01-01')"));

    // One row of any origin is enough to skip this block, so the demo list is not mixed into an
    // existing one.
    if (c.query(QStringLiteral("select tranid from maillist limit 1")).empty()) {
        const char* towns[] = {"Borelo", "Gorvik", "Castry", "Davelo", "Fenmar"};
        // There are 18 names for the 18 passes of the loop below; more passes would read beyond
        // the array.
        const char* first[] = {"Anna", "Ben", "Carla", "David", "Elsa", "Frank", "Grace", "Henk", "Ida", "Jabu", "Karin", "Lwazi", "Mia", "Nico",
                               "Olga", "Pule", "Rita", "Sam"};
        QStringList lines;
        // Qt place markers may have two digits, so %80 is one marker followed by 15009. For i = 4
        // the month is 05 and %3 is 2004, giving the id 8005150092004, with Elsa O"Brien of Fenmar
        // and code 0340. Every fourth surname holds a lone quote mark.
        for (int i = 0; i < 18; ++i)
            lines << QStringLiteral("%1,%2,011 555 %3,012 555 %3,082 555 %3,%4 Church Street,PO Box %4,%5,0%6,%7@example.co.za,80%8015009%3")
                         .arg(QString::fromLatin1(first[i]), i % 4 == 0 ? QStringLiteral("O\"Brien") : QStringLiteral("Surname%1").arg(i + 1))
                         .arg(2000 + i)
                         .arg(10 + i)
                         .arg(QString::fromLatin1(towns[i % 5]))
                         .arg(300 + 10 * (i % 5))
                         .arg(QString::fromLatin1(first[i]).toLower())
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        files::writeLines(ex, QStringLiteral("mail_list.csv"), lines);
        maillist::importFile(c, QDir(ex).filePath(QStringLiteral("mail_list.csv")));
    }
}

}  // namespace admin
