// Demo rows for the pension agency's files: pensioners found by their notes
// and by their payment method, one the agency refused, and the agency's
// answer files in the exchange folders, as the agency sends them.
#include "reports/BankDemo.h"

#include <QtCore/QDate>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/BankFiles.h"
#include "shared/Config.h"
#include "shared/Files.h"

namespace bankfiles {

// Fills the demo rows in one transaction, then writes the answer files the tools read. The people
// are chosen so that the two lists of pensionerExport, the refusal check and the answer tools each
// have a member to work on.
void seedDemo(db::Connection& c, const QString& programFolder) {
    // The first demo member stands for the whole set. When it is on file nothing is done, so
    // answer files already used or edited are not written again.
    if (!c.query(QStringLiteral("select tranid from lededata where lidno = '06100001' limit 1")).empty()) return;
    struct Pensioner {
        const char* lidno;
        const char* sur;
        const char* ini;
        const char* idno;
        int premium, status, betmet;
        QDate firstdate;
        const char* branch;
        const char* note;   // nullptr: none
    };
    // 06100002 has both a pension note and payment method 10, so both lists of pensionerExport
    // find it; 06100005 has a failed note, which holds it back there; 06100006 is in neither list.
    const Pensioner people[] = {
        {"06100001", "Dlamini", "M", "4203055009081", 75, 3, 1, QDate(2012, 4, 1), "Borelo Pensioners", "Pensioner Deduction"},
        {"06100002", "Nkosi", "R", "4011125009082", 85, 3, 10, QDate(2005, 9, 1), "Davelo Pensioners", "Pensioner Deduction"},
        {"06100003", "Botha", "J", "3907075009083", 95, 8, 10, QDate(2014, 2, 1), "Gorvik Pensioners", nullptr},
        {"06100004", "Venter", "A", "4105035009084", 60, 3, 10, QDate(2016, 6, 1), "Castry Pensioners", nullptr},
        {"06100005", "Molefe", "S", "4409095009085", 50, 3, 10, QDate(2013, 3, 1), "Castry Pensioners", "Failed Pensioner"},
        {"06100006", "Smit", "E", "4302025009086", 55, 9, 1, QDate(2004, 1, 1), "Borelo Pensioners", nullptr},
    };
    // All the people and their notes stand or fall together, which lets the check above look at
    // one member only.
    db::inTransaction(c, [&] {
        for (const Pensioner& p : people) {
            // The birth year comes from the premium, not the ID number: 75 % 7 = 5 gives 1945.
            // bettot is the last day of the previous month: 17 March less 17 days is the end of
            // February.
            c.exec(QStringLiteral("insert into lededata (lidno, sur, ini, idno, gebdat, orgid, lidtipe, status, datadr, premie, initialpayment, "
                                  "betmet, bettot, joindat, firstdate, branch, datemod) values (?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "current_timestamp)"),
                   {QString::fromLatin1(p.lidno), QString::fromLatin1(p.sur), QString::fromLatin1(p.ini), QString::fromLatin1(p.idno),
                    QDate(1940 + p.premium % 7, 3, 5), p.status, QDate(2020, 1, 1), p.premium, p.premium, p.betmet,
                    sysinfo::today().addDays(-sysinfo::today().day()), QDate(2010, 1, 1), p.firstdate, QString::fromLatin1(p.branch)});
            // Members without a note get no tblcomments row at all; noPensNote lists those, here
            // 06100003, 06100004 and 06100006.
            if (p.note)
                c.exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranUserID, datemod) values (?, current_timestamp, ?, "
                                      "'Administrator', current_timestamp)"),
                       {QString::fromLatin1(p.lidno), QString::fromLatin1(p.note)});
        }
    });
    // The agency's answers, as the tools read them.
    const Config cfg = Config::load(programFolder);
    const QString ex = exchangeFolder(cfg), root = exchangeRoot(cfg);
    // failCps takes the reason from the tenth character on; the second line has a number of only
    // seven digits.
    files::writeLines(ex, QStringLiteral("fail_imp.csv"), {QStringLiteral("06100004,Account closed"), QStringLiteral("0610004,short number")});
    // One character stands before each number. upLede changes 06100006, whose first date is in
    // 2004, and leaves 06100001 with its date in 2012.
    files::writeLines(ex, QStringLiteral("pens.txt"), {QStringLiteral("006100006"), QStringLiteral("006100001")});
    files::writeLines(ex, QStringLiteral("pol_tipe.csv"), {QStringLiteral("006100001,00070"), QStringLiteral("006100004,00060")});
    files::writeLines(ex, QStringLiteral("greta.csv"), {QStringLiteral("006100001,070"), QStringLiteral("006100003,090")});
    // This one goes in the root, where pensFailed looks for it: one member with a pension note to
    // mark and one without, who gets a new note.
    files::writeLines(root, QStringLiteral("fix_pens_now_fail.csv"), {QStringLiteral("006100002"), QStringLiteral("006100003")});
}

}  // namespace bankfiles
