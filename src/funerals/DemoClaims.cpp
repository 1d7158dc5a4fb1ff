// Demo claims: Mrs Dlamini of Borelo has two deceased dependants, one claim
// paid and settled and one still open with its repatriation claim; a few
// claims of other members fill the register's lists; notifications wait for
// acceptance (one accepted shows with "all").
#include <QtCore/QDateTime>
#include <optional>

#include "funerals/ClaimNotRules.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace funerals {

namespace {

// What a claim needs to know of a deceased dependant. tranid is the key of the afhank row that
// gets marked, lidno ties the claim to the member, and branch comes from the member's lededata
// row, not from the dependant.
struct Dependant {
    QString lidno, tranid, ini, sur, idno, branch;
};

// The `nth` dependant (0 first) of the first member of that surname.
std::optional<Dependant> dependantOf(db::Connection& c, const char* surname, int nth) {
    // Several members can share a surname, so the inner select settles on the lowest tranid.
    // Ordering by a.tranid keeps nth stable: nth 1 skips one row and answers the second dependant.
    // Status is not filtered, so a dependant already marked DECEASED keeps its place and the same
    // nth finds the same person again.
    const db::Result r = c.query(QStringLiteral("select a.tranid, a.lidno, a.ini, a.sur, a.idno, l.branch from lededata l "
                                                "join afhank a on a.lidno = l.lidno where l.tranid = "
                                                "(select min(tranid) from lededata where sur = ?) order by a.tranid limit 1 offset ?"),
                                 {QString::fromLatin1(surname), nth});
    // Empty when no member has the surname or the member has too few dependants; both loops below
    // then skip their entry.
    if (r.empty()) return std::nullopt;
    const db::Row& x = r.first();
    return Dependant{x.str(u"lidno"), x.str(u"tranid"), x.str(u"ini"), x.str(u"sur"), x.str(u"idno"), x.str(u"branch")};
}

}  // namespace

void seedDemoClaims(db::Connection& c) {
    // A single row in claims, whoever entered it, stops the whole seeding, notifications included.
    if (!c.query(QStringLiteral("select tranid from claims limit 1")).empty()) return;
    const QDate today = sysinfo::today();
    const QDateTime now = QDateTime::currentDateTime();
    struct Claim {
        const char* surname; int nth; int nr; int diedDaysAgo; const char* status; bool settled; bool paid; const char* type;
    };
    // type is stored in cashfuneral, and "1" also gives a FuneralAmount of 10000 where "0" gives
    // 0. settled fills ClaimSettled alone, while paid fills both the claim's and the grocery's
    // paid, who and when columns.
    const Claim claims[] = {
        {"Dlamini", 0, 1, 60, "Completed", true, true, "1"},   {"Dlamini", 1, 2, 6, "Waiting", false, false, "0"},
        {"Naidoo", 0, 1, 20, "Waiting", false, false, "1"},    {"Botha", 0, 1, 35, "Accepted", false, false, "1"},
        {"Jacobs", 0, 1, 90, "Completed", true, true, "0"},    {"Zulu", 0, 2, 45, "Completed", false, false, "1"},
        {"Pillay", 0, 2, 15, "InValid", false, false, "0"},
    };
    // Claims, dependants' statuses, branch counters and notifications belong in one transaction:
    // the test above looks at claims alone, so a half-made set would not be completed by a later
    // run.
    db::inTransaction(c, [&] {
        for (const Claim& k : claims) {
            const std::optional<Dependant> d = dependantOf(c, k.surname, k.nth);
            if (!d) continue;
            // All dates of a claim count from the death. Died 60 days ago means claimed 58 days
            // ago, approval dated 55 days ago and the effective date on the day of death itself.
            const QDate died = today.addDays(-k.diedDaysAgo);
            const QDate claimed = died.addDays(2);
            // The values are bound by position and mixed with literals in the SQL, so a column
            // added to the list needs its literal or question mark, and its parameter, at the same
            // place. Fields without a value, such as paidwho on an unpaid claim, are bound as an
            // empty QVariant and stored as null rather than as empty text.
            c.exec(QStringLiteral(
                       "insert into claims (LidNo, ClaimNr, ClaimDate, ClaimAmount, DateOfDeath, ClaimSettled, ClaimSur, ClaimID, ClaimRel, "
                       "FuneralAmount, BenefId, BenefName, CauseDeath, CauseDeath2, DeceasedId, DeceasedSur, DeceasedIni, cashfuneral, "
                       "ClaimStatus, claimstat2, Appovaldate, EffectiveDate, Grocery, grocpaid, grocwho, grocwhen, Bank, BranchNr, AccTipe, "
                       "AccHolder, AccountNr, Comments, paid, paidwho, paidwhen, polduration, ClaimRelate, ClaimApp, claimtel, claimadd1, "
                       "claimadd2, tombnr, claimuser, claimdone) "
                       "values (?, ?, ?, '10000', ?, ?, ?, '7001015009088', 'Parent', ?, '7001015009088', ?, 'Illness', 'Natural', ?, ?, ?, "
                       "?, ?, ?, ?, ?, '500', ?, ?, ?, 'Capitec', '470010', 'Savings', ?, '1400223344', 'Demo claim', ?, ?, ?, "
                       "'5 Years 2 Months', 'Dependant', ?, '082 555 1900', '12 Church Street', ?, '', 'Administrator', ?)"),
                   {d->lidno, QString::number(k.nr), claimed, died, k.settled ? QStringLiteral("1") : QStringLiteral("0"),
                    QStringLiteral("N ") + d->sur, QString::fromLatin1(k.type) == QLatin1String("1") ? QStringLiteral("10000") : QStringLiteral("0"),
                    QStringLiteral("N ") + d->sur, d->idno, d->sur, d->ini, QString::fromLatin1(k.type), QString::fromLatin1(k.status),
                    QString::fromLatin1(k.status) == QLatin1String("Waiting") ? QVariant(QStringLiteral("Waiting Documents")) : QVariant(),
                    claimed.addDays(3), died, k.paid ? QStringLiteral("Y") : QStringLiteral("N"),
                    k.paid ? QVariant(QStringLiteral("Administrator")) : QVariant(), k.paid ? QVariant(now.addDays(-3)) : QVariant(),
                    QStringLiteral("N ") + d->sur.toUpper(), k.paid ? QStringLiteral("Y") : QStringLiteral("N"),
                    k.paid ? QVariant(QStringLiteral("Administrator")) : QVariant(), k.paid ? QVariant(now.addDays(-3)) : QVariant(),
                    QString::fromLatin1(k.status) == QLatin1String("InValid") ? QStringLiteral("N") : QStringLiteral("Y"), d->branch,
                    QDateTime(claimed, QTime(10, 30))});
            // The register and the claim must agree on the death, so the dependant's own row takes
            // the same date.
            c.exec(QStringLiteral("update afhank set status = 'DECEASED', statusdate = ? where tranid = ?"), {died, d->tranid});
            // The branch's next claim number has to lie above the numbers used here. greatest
            // raises it but does not lower it: after claim 2 a counter at 1 becomes 3, and one at
            // 40 stays 40.
            c.exec(QStringLiteral("update branch set nextclaim = greatest(nextclaim, ?) where branchname = ?"), {k.nr + 1, d->branch});
            // The open claim's deceased died away from home: her body is
            // brought back under a repatriation claim.
            if (k.nth == 1 && QString::fromLatin1(k.surname) == QLatin1String("Dlamini"))
                c.exec(QStringLiteral("insert into claimsrepat (LidNo, DateReceived, ReportBy, CompName, ContactTel, DecName, DecId, DateDeath, "
                                      "CauseDeath, TownDeath, TownBurial, ChargeName, ChargeTell, ChargeRelate, CurrCity, CurrProvince, "
                                      "CurrNameHosp, NextCity, NextProvince, NextNameHosp, DateFun, FamName, FamCont, ClaimStatus) "
                                      "values (?, ?, 'N Dlamini', 'Demo Mining Ltd', '011 555 0100', ?, ?, ?, 'Illness', 'Polokwane', "
                                      "'Borelo', 'N Dlamini', '082 555 1002', 'Mother', 'Polokwane', 'Limpopo', 'Polokwane Provincial', "
                                      "'Borelo', 'Gauteng', 'Borelo Mortuary', ?, 'N Dlamini', '082 555 1002', 'Waiting Documents')"),
                       {d->lidno, QDateTime(claimed, QTime(9, 15)), d->ini + QLatin1Char(' ') + d->sur, d->idno, died, died.addDays(12)});
        }

        // Notifications: two wait for acceptance, one was accepted.
        struct Note {
            const char* surname; int nth; const char* branchClaim; int diedDaysAgo; const char* cause; const char* type; bool accepted;
            int ticked;
        };
        // The third entry is the dependant of the open Dlamini claim, and its 6 days match that
        // claim's date of death; change the two together.
        const Note notes[] = {{"Smit", 0, "BO-0107", 2, "Natural Causes", "Funeral", false, 5},
                              {"Zulu", 1, "CA-0212", 4, "UnNatural Causes", "Cash", false, 9},
                              {"Dlamini", 1, "BO-0104", 6, "Natural Causes", "Funeral", true, 17}};
        for (const Note& n : notes) {
            const std::optional<Dependant> d = dependantOf(c, n.surname, n.nth);
            if (!d) continue;
            claimnot::Ticks t{};
            // Ticks the first boxes in order, so ticked may not exceed the size of Ticks; the
            // largest count here is 17.
            for (int i = 0; i < n.ticked; ++i) t[size_t(i)] = true;
            const QString type = QString::fromLatin1(n.type), cause = QString::fromLatin1(n.cause);
            // The checklist text is built from the ticks together with the claim type and cause,
            // so the same two values must go into their own columns. datedone falls one day after
            // the death: 4 days ago gives a report of 3 days ago.
            c.exec(QStringLiteral("insert into claimnotify (BranchClaim, DateDeath, LidNo, Deceased, CauseDeath, Relation, CheckList, Notes, "
                                  "Accepted, PersonReport, Claimant, `User`, branch, telrep, telclaim, datedone, claimtype) "
                                  "values (?, ?, ?, ?, ?, '0', ?, 'Reported at the branch', ?, ?, ?, 'Borelo Cashier', ?, "
                                  "'082 555 1001', '082 555 1002', ?, ?)"),
                   {QString::fromLatin1(n.branchClaim), today.addDays(-n.diedDaysAgo), d->lidno, d->ini + QLatin1Char(' ') + d->sur, cause,
                    claimnot::checklist(t, type, cause), n.accepted ? QStringLiteral("1") : QStringLiteral("0"),
                    QStringLiteral("N ") + d->sur, QStringLiteral("N ") + d->sur, d->branch,
                    now.addDays(-n.diedDaysAgo + 1), type});
        }
    });
}

}  // namespace funerals
