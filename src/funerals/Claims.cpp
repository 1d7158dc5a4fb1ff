/*
 * Applies the rules of the claim form and turns a filled-in Claim into database rows. The three
 * checks at the top are plain functions of their arguments and touch no data. A new claim goes
 * through add, which also moves the deceased's policy or dependant row and returns the tranid that
 * update and markPaid need afterwards. Inserting and editing share one column order, kept in step
 * by hand between valuesOf, kColumns and the table in row. Each save runs inside db::inSave, so
 * its rows stand or fall together.
 */
#include "funerals/Claims.h"

#include <QtCore/QDateTime>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "funerals/FuneralEdits.h"
#include "shared/Counters.h"
#include "shared/Session.h"

namespace claims {

// Works on calendar months only and ignores the day of the month. From 20 November 2019 to 3
// February 2024 the year difference is 5, reduced to 4 because February comes before November, and
// the months are 2 - 11 = -9, plus 12 = 3, giving "4 Years 3 Months".
QString policyDuration(const QDate& statusDate, const QDate& today) {
    int years = today.year() - statusDate.year();
    if (today.month() < statusDate.month()) --years;
    int months = today.month() - statusDate.month();
    if (months < 0) months += 12;
    return QString::number(years) + QStringLiteral(" Years ") + QString::number(months) + QStringLiteral(" Months");
}

// A 13-character ID passes on length alone; its characters are not examined. With today in 2025, a
// 6-character ID must start with "25" or "24".
bool deceasedIdAccepted(const QString& id, const QDate& today) {
    if (id.size() == 13) return true;
    if (id.size() != 6) return false;
    const QString yy = id.left(2);
    // Pads to two digits, so 2007 compares as "07" and not "7"; the modulo also carries the turn
    // of a century, where 2000 accepts "00" and "99".
    auto twoDigits = [](int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); };
    return yy == twoDigits(today.year()) || yy == twoDigits(today.addMonths(-12).year());
}

// The marker decides first and the relation only breaks the tie: "0" asks for a reason whatever
// the relation, "1" never does, and another marker leaves it to relation codes 1, 3 and 4.
bool tombReasonNeeded(const QString& claimType, const QString& plan, const QString& tombstone, const QString& marker,
                      int dependantRelation) {
    // Compared as whole, case-sensitive text, so a plan whose wording differs in the slightest is
    // treated as having no stone.
    static const QStringList plans = {QStringLiteral("AA Plan A Economy"), QStringLiteral("BB Plan B Luxury"),
                                      QStringLiteral("EE Plan E Executive"), QStringLiteral("GG Plan G Golden")};
    if (claimType != QLatin1String("Funeral") || !plans.contains(plan) || tombstone != QLatin1String("None")) return false;
    if (marker == QLatin1String("0")) return true;
    if (marker == QLatin1String("1")) return false;
    return dependantRelation == 1 || dependantRelation == 3 || dependantRelation == 4;
}

namespace {
// The 35 values in the order of kColumns. The member number, claim number and policy duration are
// left out because add binds them itself; update therefore leaves those three columns alone.
db::Params valuesOf(const Claim& k) {
    return {k.claimDate, k.claimAmount, k.dateOfDeath, k.settled, k.claimSur, k.claimId, k.claimRel, k.funeralAmount,
            k.benefId, k.benefName, k.causeDeath, k.deceasedId, k.deceasedSur, k.deceasedIni, k.cashFuneral, k.status,
            k.approvalDate, k.effectiveDate, k.grocery, k.bank, k.accountNr, k.branchNr, k.accTipe, k.accHolder,
            k.comments, k.paid, k.relate, k.causeDeath2, k.approved, k.tel, k.add1, k.add2, k.add3, k.status2, k.tombNr};
}
// Position links these names to valuesOf and to the table in row. A column added here needs its
// value at the same place there, its entry in row, and a higher placeholder count in add.
const char* const kColumns =
    "ClaimDate, ClaimAmount, DateOfDeath, ClaimSettled, ClaimSur, ClaimID, ClaimRel, FuneralAmount, BenefId, BenefName, "
    "CauseDeath, DeceasedId, DeceasedSur, DeceasedIni, cashfuneral, ClaimStatus, Appovaldate, EffectiveDate, Grocery, "
    "Bank, AccountNr, BranchNr, AccTipe, AccHolder, Comments, paid, ClaimRelate, CauseDeath2, ClaimApp, claimtel, "
    "claimadd1, claimadd2, claimadd3, claimstat2, tombnr";
}  // namespace

Added add(db::Connection& c, const Session& s, const Claim& k, const Deceased& d) {
    return db::inSave(c, [&]() -> Added {
        Added a;
        // The counter row is written first, so that two workstations (or two
        // cluster nodes) never draw one number.
        const std::optional<qlonglong> nr = counters::take(c, QStringLiteral("nextclaim"), s.UserBranch);
        // Without a counter nothing is inserted, and the caller sees counted false with tranid
        // still 0.
        if (!nr) return a;
        a.counted = true;
        a.claimNr = QString::number(*nr);
        // Uses the number just drawn, not the claimNr inside k. The placeholders are 2 + 35 + 2 =
        // 39, matching these three groups; claimdone takes the server's clock and no parameter.
        db::Params p{k.lidno, a.claimNr};
        p += valuesOf(k);
        p += db::Params{k.polDuration, s.UserName};
        c.exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ") + QString::fromLatin1(kColumns) +
                   QStringLiteral(", polduration, claimuser, claimdone) values (?, ?") + QStringLiteral(", ?").repeated(35) +
                   QStringLiteral(", ?, ?, current_timestamp)"),
               p);
        // Read before the next statement, because the insert into lidbeweeg below could replace
        // the connection's last id.
        a.tranid = qlonglong(c.lastInsertId());
        // The deceased's policy or dependant row follows the claim.
        const db::NotAnEditor follows(db::noteditor::Derived);
        // The status test on the dependants sits in the join condition, so a policy with no live
        // dependants still gets its own row updated; in the where clause it would filter that row
        // out.
        if (d.relate == QLatin1String("Main Member")) {
            // The open policy row (not every row of the number) and the
            // member's live dependants, in one statement.
            c.exec(QStringLiteral("update lededata l left join afhank a on a.lidno = l.lidno "
                                  "and upper(a.status) in ('ACTIVE', 'RE-JOINED') "
                                  "set l.status = 7, l.datadr = ?, a.status = 'CANCELLED', a.statusdate = ? where l.tranid = ?"),
                   {k.effectiveDate, k.effectiveDate, d.policy});
            // Records the move to status 7 from the status the caller passed in, with the plan
            // code going into Blank and the premium into CurrPrem.
            c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, BeweegDatum, `User`, datestamp, "
                                  "`Blank`, CurrPrem) values ('3', ?, '7', ?, ?, ?, current_timestamp, ?, ?)"),
                   {k.lidno, QString::number(d.previousStatus), k.effectiveDate, s.UserName, QString::number(d.planCode),
                    QString::number(d.premium)});
        } else if (!d.dependant.isEmpty() && d.dependant != QLatin1String("0")) {
            // Both the tranid and the member number must match, so a dependant id belonging to
            // another member changes nothing. An empty id or "0" never gets here, and the claim is
            // then saved alone.
            c.exec(QStringLiteral("update afhank set status = 'DECEASED', statusdate = ? where tranid = ? and lidno = ?"),
                   {k.effectiveDate, d.dependant, k.lidno});
        }
        // With the save, so that nothing after its COMMIT can fail.
        audit::write(c, s, k.lidno, QStringLiteral("Claim add / update complete."));
        return a;
    });
}

// Built once on first use and shared by reference from then on. Captions are the operator's
// wording for each column, and the order must stay that of valuesOf because values pairs the two
// by index.
const edits::Row& row() {
    static const edits::Row r = [] {
        struct Col { const char *column, *caption; bool date; };
        // In the order of kColumns.
        const Col cols[] = {{"ClaimDate", "Claim Date", true},         {"ClaimAmount", "Claim Amount", false},
                            {"DateOfDeath", "Death Date", true},       {"ClaimSettled", "Claim Settled", false},
                            {"ClaimSur", "Claimer Name", false},       {"ClaimID", "Claimer ID Nr", false},
                            {"ClaimRel", "Relation", false},           {"FuneralAmount", "Funeral Amount", false},
                            {"BenefId", "Benef. ID Nr", false},        {"BenefName", "Benef. Name", false},
                            {"CauseDeath", "Cause Of Death", false},   {"DeceasedId", "ID Nr", false},
                            {"DeceasedSur", "SurName", false},         {"DeceasedIni", "Initials", false},
                            {"cashfuneral", "Claim Tipe", false},      {"ClaimStatus", "Claim Status", false},
                            {"Appovaldate", "Approval Date", true},    {"EffectiveDate", "Effective Date", true},
                            {"Grocery", "Grocery", false},             {"Bank", "Bank Name", false},
                            {"AccountNr", "Account Nr", false},        {"BranchNr", "Branch Nr", false},
                            {"AccTipe", "Account Tipe", false},        {"AccHolder", "Account Name", false},
                            {"Comments", "Comments", false},           {"paid", "Claim Paid", false},
                            {"ClaimRelate", "Relationship", false},    {"CauseDeath2", "Natural or unnatural", false},
                            {"ClaimApp", "Approved", false},           {"claimtel", "Cell nr", false},
                            {"claimadd1", "Address 1", false},         {"claimadd2", "Address 2", false},
                            {"claimadd3", "Address 3", false},         {"claimstat2", "Waiting or closed", false},
                            {"tombnr", "TombStone Nr", false}};
        edits::Row out{QStringLiteral("claims"), QStringLiteral("tranid"), {}};
        for (const Col& c : cols) {
            edits::Field f{QString::fromLatin1(c.column), QString::fromLatin1(c.caption)};
            // The four date columns bind through dateOrNull; the others keep the default binding.
            if (c.date) f.bind = funerals::edit::dateOrNull;
            out.fields.push_back(f);
        }
        return out;
    }();
    return r;
}

// Field i takes value i, passed through stored so that it can be compared with what the row reads
// back.
edits::Values values(const Claim& k) {
    const db::Params p = valuesOf(k);
    edits::Values out;
    for (size_t i = 0; i < row().fields.size(); ++i) out.insert(row().fields[i].key, funerals::edit::stored(p.value(qsizetype(i))));
    return out;
}

// The result is handed back whatever its kind, so the caller can tell a written save from one that
// was not.
edits::Saved update(db::Connection& c, const Session& s, qlonglong tranid, const Claim& k, const edits::Memory& m) {
    return db::inSave(c, [&] {
        const edits::Saved out = edits::write(c, row(), tranid, values(k), m);
        // With the save, so that nothing after its COMMIT can fail.
        if (out.kind == edits::Saved::Written && !out.written.isEmpty())
            audit::write(c, s, k.lidno, QStringList{QStringLiteral("Claim add / update complete 1."), QStringLiteral("Claim add / update complete.")});
        return out;
    });
}

// The two marks use separate flag, user and time columns, so paying the claim and paying the
// groceries are independent of each other.
bool markPaid(db::Connection& c, qlonglong tranid, Mark m, const QString& user, QString* who, QDateTime* when) {
    const bool claim = m == Mark::Claim;
    const QString flag = claim ? QStringLiteral("paid") : QStringLiteral("grocpaid");
    const QString by = claim ? QStringLiteral("paidwho") : QStringLiteral("grocwho");
    const QString at = claim ? QStringLiteral("paidwhen") : QStringLiteral("grocwhen");
    // One way: a mark already made (here or elsewhere) keeps its stamp.
    const bool marked = db::inSave(c, [&] {
                            const db::NotAnEditor stamp(db::noteditor::Stamp);
                            // Only the fixed column names above are joined into the text; user and
                            // tranid are bound. The coalesce matters for a flag that is null: null
                            // <> 'Y' is not true in SQL, so without it an unmarked row would never
                            // match.
                            return c.exec(QStringLiteral("update claims set ") + flag + QStringLiteral(" = 'Y', ") + by + QStringLiteral(" = ?, ") +
                                              at + QStringLiteral(" = current_timestamp where tranid = ? and coalesce(") + flag +
                                              QStringLiteral(", '') <> 'Y'"),
                                          {user, tranid});
                        }) > 0;
    // Runs whether or not the update matched, so when someone else marked the claim first the
    // caller gets that earlier name and time.
    const db::Result r = c.query(QStringLiteral("select ") + by + QStringLiteral(" as who, ") + at +
                                     QStringLiteral(" as at from claims where tranid = ?"),
                                 {tranid});
    // Either pointer may be null. When the claim is not there both outputs keep what the caller
    // had in them.
    if (!r.empty()) {
        if (who) *who = r.first().str(u"who");
        if (when) *when = r.first().dateTime(u"at");
    }
    return marked;
}

}  // namespace claims
