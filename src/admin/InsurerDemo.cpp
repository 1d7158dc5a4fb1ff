/*
 * Fills the database with a small, fixed set of policies, dependants, status movements, premiums
 * and claims for the bordereaux and premium runs. The rows depend on each other: dependants copy
 * their surname and dates from the policies, so the policies go in first, and the movements repeat
 * the status dates of the policies they belong to. Everything is written inside one
 * db::inTransaction call, after a check that the set is not there yet.
 */
#include "admin/InsurerDemo.h"

#include <QtCore/QDate>

#include "platform/db/Db.h"

namespace admin {

void seedDemoInsurerTools(db::Connection& c) {
    // The first policy written stands for the whole set: when it exists nothing is added, so a
    // second call does not double the rows.
    if (!c.query(QStringLiteral("select tranid from lededata where lidno = '00710001' limit 1")).empty()) return;
    db::inTransaction(c, [&] {
        struct Member { const char* lidno; const char* sur; const char* ini; const char* sex; int plan; int status; int betmet; QDate joined; QDate statusDate; };
        const Member members[] = {
            {"00710001", "Ndlovu", "SM", "1", 2, 3, 1, QDate(2012, 3, 1), QDate(2012, 3, 1)},       // steady in force, Velto plan 2
            {"00710002", "Maseko", "T", "2", 17, 3, 10, QDate(2013, 6, 1), QDate(2015, 8, 15)},     // suspended until August 2015; pensioner
            {"00710003", "Petersen", "AJ", "1", 5, 6, 1, QDate(2011, 9, 1), QDate(2015, 11, 20)},   // cancelled after the cut-off
            {"00710004", "Cele", "N", "2", 34, 3, 10, QDate(2014, 2, 1), QDate(2014, 2, 1)},        // pensioner on plan 34
            {"00046392", "Ferreira", "D", "1", 2, 3, 1, QDate(2009, 5, 1), QDate(2009, 5, 1)},      // never recomputed
            {"00710006", "Radebe", "P", "1", 2, 7, 1, QDate(2010, 4, 1), QDate(2012, 5, 10)},       // deceased, claimed in 2012
        };
        // The joining date is bound twice, as aanstdat and as joindat, while statusDate goes to
        // datadr. The order of the values must follow the question marks, since the birth date,
        // the organisation, both premiums and the branch are literals between them.
        for (const Member& m : members)
            c.exec(QStringLiteral("insert into lededata (lidno, sur, ini, idno, sex, gebdat, orgid, lidtipe, aanstdat, status, datadr, premie, "
                                  "initialpayment, betmet, joindat, branch, datemod) values (?, ?, ?, ?, ?, '1961-04-12', 1, ?, ?, ?, ?, 20, 20, "
                                  "?, ?, 'Borelo', current_timestamp)"),
                   {m.lidno, m.sur, m.ini, QStringLiteral("6104125%1089").arg(QString::fromLatin1(m.lidno).right(3)), m.sex, m.plan, m.joined,
                    m.status, m.statusDate, m.betmet, m.joined});
        struct Dep { const char* lidno; const char* ini; int rel; int sex; const char* status; int premie; QDate born; };
        const Dep deps[] = {
            {"00710001", "Grace", 1, 2, "ACTIVE", 15, QDate(1963, 2, 2)},   {"00710001", "Sifiso", 2, 1, "ACTIVE", 10, QDate(2001, 8, 9)},
            {"00710001", "Ayanda", 2, 2, "CANCELLED", 10, QDate(1999, 1, 5)}, {"00710002", "Lindiwe", 2, 2, "SUSPENDED", 12, QDate(2004, 3, 3)},
            {"00046392", "Maria", 1, 2, "ACTIVE", 15, QDate(1965, 7, 7)},
        };
        // Insert from a select, so the surname and both dates come from the policy, and a number
        // without a policy would add no dependant and raise no error. The number is therefore
        // bound twice, first as a value and last in the where clause.
        for (const Dep& d : deps)
            c.exec(QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, premie, status, joindate, statusdate) "
                                  "select ?, sur, ?, ?, ?, ?, ?, ?, joindat, joindat from lededata where lidno = ?"),
                   {d.lidno, d.ini, d.born, d.rel, d.sex, d.premie, d.status, d.lidno});
        // Takes the new status before the previous one, like the columns. The day is stored twice,
        // as the movement's date and, at 10:00, as its time stamp.
        auto movement = [&](const char* lidno, const char* now, const char* prev, const QDate& on) {
            c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp, CurrPrem, "
                                  "CurrDep) values ('3', ?, '1', ?, ?, ?, 'Administrator', ?, '20', '0')"),
                   {lidno, now, prev, on, QDateTime(on, QTime(10, 0))});
        };
        // Each movement ends in the status and on the date given to its policy above. With the
        // default settings the first two fall after the window's start of 1 July 2015, on either
        // side of the cut-off of 1 October; the third is years earlier.
        movement("00710002", "3", "9", QDate(2015, 8, 15));
        movement("00710003", "6", "3", QDate(2015, 11, 20));
        movement("00710006", "7", "3", QDate(2012, 5, 10));
        // Fills slots 1 and 7 only, with the policies 00710002 and 00710004. Their premiums of 20
        // equal the premie written for those policies.
        c.exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol7, secpol1premie, secpol7premie) "
                              "values ('00710001', '00710002', '00710004', '20', '20')"));
        // One pass for each plan used by the policies above. The insurer's amount is forty times
        // the premium: plan 2 gets 28 and 1120, plan 34 gets 100 and 4000.
        for (const auto& [plan, amount] : {std::pair{2, 28}, {5, 38}, {17, 55}, {34, 100}}) {
            c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, InsurerContr) "
                                  "values (1, ?, 0, 18, 65, ?, ?)"),
                   {plan, amount, QString::number(amount * 40)});
            // The second row of each plan, for member type 2 up to age 21, is the same for all
            // four plans and keeps the same ratio: 10 and 400.
            c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, InsurerContr) "
                                  "values (1, ?, 2, 0, 21, 10, '400')"),
                   {plan});
        }
        const struct { const char* lidno; const char* nr; QDate death, claimed; } claims[] = {
            {"00710006", "C1201", QDate(2012, 5, 10), QDate(2012, 5, 14)},
            {"00710001", "C1202", QDate(2012, 3, 28), QDate(2012, 4, 1)},     // on the quarter's first bound: not written
            {"00799999", "C1203", QDate(2012, 5, 30), QDate(2012, 6, 2)},     // its member is gone
        };
        // The struct holds the date of death before the claim date, but the statement wants
        // ClaimDate first, hence the swapped order of the last two values.
        for (const auto& k : claims)
            c.exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimDate, DateOfDeath, ClaimAmount, ClaimStatus) values (?, ?, ?, ?, '5000', 'Paid')"),
                   {k.lidno, k.nr, k.claimed, k.death});
    });
}

}  // namespace admin
