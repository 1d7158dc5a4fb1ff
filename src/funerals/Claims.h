#pragma once
// Claims on members: the rules of the claim detail panel and the saves, with
// no widgets. A saved claim is found by its tranid: claim numbers run per
// branch, so two branches' claims can share one.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;

namespace claims {

// "5 Years 3 Months": calendar years and months from the status date to today.
QString policyDuration(const QDate& statusDate, const QDate& today);

// The deceased's ID: 13 characters, or 6 starting with the last two digits of
// this year or last year (a recent child's birth date).
bool deceasedIdAccepted(const QString& id, const QDate& today);

// The tombstone reason is asked for a "Funeral" claim on the four plans with
// a stone, with no stone chosen, for the main member or a spouse.
bool tombReasonNeeded(const QString& claimType, const QString& plan, const QString& tombstone, const QString& marker,
                      int dependantRelation);

// What the detail panel holds, as stored.
struct Claim {
    QString lidno, claimNr;
    QDate claimDate, dateOfDeath, approvalDate, effectiveDate;
    QString claimAmount, funeralAmount, grocery;
    QString settled;          // "1" / "0"
    QString claimSur, claimId, claimRel, benefId, benefName, causeDeath, causeDeath2;
    QString deceasedId, deceasedSur, deceasedIni, cashFuneral, status, status2;
    QString bank, accountNr, branchNr, accTipe, accHolder, comments, paid;
    QString polDuration, relate, approved, tel, add1, add2, add3, tombNr;
};

// The deceased's place on the policy, for marking it at the insert.
struct Deceased {
    QString relate;            // "Main Member", "Dependant" or "Still Born"
    QString policy;            // lededata.tranid of the open policy row
    int previousStatus = 0;    // the member's status code as shown
    int planCode = 0;
    int premium = 0;
    QString dependant;         // afhank.tranid ("0": a still-born child)
};

struct Added {
    bool counted = false;      // the branch has a claim counter
    qlonglong tranid = 0;
    QString claimNr;
};

// One transaction with a save key: takes the branch's nextclaim, inserts the
// claim, marks the deceased (the open policy row by its tranid, its movement
// row and the member's live dependants; or the one dependant) and writes the
// audit row of the completed save.
Added add(db::Connection& c, const Session& s, const Claim& claim, const Deceased& d);

// The claim's row as its detail panel edits it, and a claim's values by
// column as that row reads them back.
const edits::Row& row();
edits::Values values(const Claim& claim);

// A saved claim's Save, on the claim `tranid`: only the fields the operator
// changed against `m`, each only while the row still holds what the panel
// was filled from; the audit rows only when something was written.
edits::Saved update(db::Connection& c, const Session& s, qlonglong tranid, const Claim& claim, const edits::Memory& m);

// One-way payment marks on the claim `tranid`; false when it was marked
// already (or is not there). The mark's stamp is read back into who/when.
enum class Mark { Claim, Grocery };
bool markPaid(db::Connection& c, qlonglong tranid, Mark m, const QString& user, QString* who, QDateTime* when);

}  // namespace claims
