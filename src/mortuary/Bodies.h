#pragma once
// The body register without widgets: the lists with their receipt, arrangement
// and policy columns, the moves in and out, new bodies, corrections, the
// transfer between branches, "Check Data" and the search.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;

namespace mortuary {

// The "Bodies" right (position 54).
constexpr int kBodiesRight = 53;
// A list shows at most this many bodies; the label says when there are more.
constexpr int kListCap = 2000;

enum class List { Opening, InMortuary, NotInMortuary };

// A funeral receipt counts for a body when it was issued after this day: the
// first of the month six months back.
QDate receiptWindow(const QDate& today);
// The member column's code for a main member's status ("3" -> "YA" ...).
QString memberCode(const QString& status);
// A tag the register takes: six characters or more, neither of the first two a digit.
bool tagFormatOk(const QString& tag);
// Head Office and Finance open the register on every branch's bodies.
bool seesAllBranches(const QString& userBranch);
// A scan slot is free while empty or before 2007.
bool slotUsed(const QDateTime& t);
// "dd/MMM/yyyy HH:mm:ss" with `gap` blanks between date and time; empty for none.
QString stamp(const QDateTime& t, int gap = 1);

struct Body {
    qlonglong tranid = 0;
    QString bodytag, name, idno, branch, inmort, locat, overs, havefun, ismember, receiptnr, transto;
    QDateTime scan[6];
    // From the other tables.
    bool hasFuneral = false;
    QString authno;
    bool hasReceipt = false;
    QString recnr, amount;
    QDateTime recWhen;             // the receipt's datemod
    bool memberFound = false;
    QString memberStatus, memberIdno;
    bool dependantFound = false;
    QString dependantStatus;
};

// The grid's 15 cells of a body in a list.
QStringList cells(const Body& b, List list);

struct Listed {
    std::vector<Body> bodies;
    bool more = false;             // more bodies than kListCap
};
// One round trip. `branch` empty: every branch (the opening list: the user's
// own branch unless the user sees all).
Listed list(db::Connection& c, List which, const QString& branch, const QDate& today);

// The body as stored, by key; nullopt when gone.
std::optional<Body> read(db::Connection& c, qlonglong tranid);

// --- moves ---
struct Moved {
    enum Outcome { Done, Gone, Elsewhere, Full, NoAnswer } outcome = Gone;
    int slot = 0;                  // 1..6 stamped
    QDateTime at;
    QString inmort;                // as found when not Done
};
// Out ("N") or back in ("Y") from the state the operator saw, stamped into the
// next free slot, with the take-out's audit row, as one save.
Moved move(db::Connection& c, const Session& s, qlonglong tranid, const QString& tag, bool out, const QString& member);

// --- new body and corrections ---
enum class NewBody { Saved, TagTaken };
NewBody registerBody(db::Connection& c, const QString& tag, const QString& name, const QString& idno, const QString& branch,
                     const QDateTime& in, qlonglong* tranid = nullptr);
// The body's name and ID number as the details panel edits them ("name",
// "idno"): only what the operator changed, each only while the body still
// holds what the panel was filled from, in one save.
const edits::Row& details();
edits::Saved rename(db::Connection& c, qlonglong tranid, const edits::Values& entered, const edits::Memory& m);
// The branch, only while the body is still at `seen`: Changed (with the
// branch it is at now) when another workstation moved it meanwhile.
edits::Saved setBranch(db::Connection& c, qlonglong tranid, const QString& branch, const QString& seen);
enum class Assigned { Done, NoMember, Gone };
Assigned assignPolicy(db::Connection& c, qlonglong tranid, const QString& lidno);

// --- transfer between branches ---
struct Choice { qlonglong tranid = 0; QString tag; };
// Bodies the source branch may hand over, and those the target holds, both
// registered within 60 days.
std::vector<Choice> transferSources(db::Connection& c, const QString& branch, const QDate& today);
std::vector<Choice> transferTargets(db::Connection& c, const QString& branch, const QDate& today);
enum class Transferred { Done, AlreadyGone };
Transferred transfer(db::Connection& c, qlonglong source, const QString& targetTag);

// --- Check Data ---
struct Link {
    qlonglong tranid = 0;
    bool wantFuneral = false, wantMember = false;
    QString funeral, member;       // found (empty: none)
};
// Finds for each body the newest arrangement by its ID number and the newest
// policy (main member, else dependant) and writes them: two round trips.
void checkData(db::Connection& c, std::vector<Link>& links);

// --- search ---
// Up to three bodies: by tag when given, else by the start of the surname,
// else by the start of the ID number.
std::vector<Body> search(db::Connection& c, const QString& tag, const QString& surname, const QString& idno);

}  // namespace mortuary
