#pragma once
// Stock transfer requests and their coffin inspections without widgets:
// management asks for a coffin to move between branches; head office assigns
// the serial item, the workshop the driver and vehicle; the sending branch
// signs the dispatch off and the receiving branch the receipt, whose full
// inspection completes the request and moves the stock.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;
class Config;

namespace stock::transfers {

// Rights positions (from 0).
inline constexpr int kTransferItem = 120;         // "Transfer Item"
inline constexpr int kTransferDriver = 121;       // "Transfer driver"
inline constexpr int kManagementTransfer = 122;   // "Management transfer"
inline constexpr int kCancelTransfer = 123;       // "Cancel Transfer"

// hvx.conf: the display names that may create requests, and the branches
// the request screens offer.
inline const char* const kRequestUsers = "TransferRequestUsers";
inline const char* const kBranches = "TransferBranches";
QStringList branchNames(const Config& conf);
bool requestUser(const Session& s);

// A workflow step's "who" column counts as made with more than five characters.
inline bool made(const QString& who) { return who.size() > 5; }
// A sign-off counts as signed once its signer column holds a name.
inline bool signedBy(const QString& signer) { return !signer.trimmed().isEmpty(); }

// --- the list ---

struct ListRow {
    QString from, date, user, what;
    qlonglong ref = 0;
};
// A branch's requests (from or to it), every branch for "All"; one status,
// or every status for "All" (or any other text). In key order.
std::vector<ListRow> list(db::Connection& c, const QString& branch, const QString& status);

// --- one request ---

struct Request {
    qlonglong tranid = 0;
    QString user, what, quantity, from, to, status, comment, type;
    QDateTime done, before;
    QString item, itemwho;
    QDateTime itemwhen;
    QString driver, vehicle, workwho;
    QDateTime workwhen, depart;
    QString senduser, sendstr, sendir, recuser, recstr, recir;
    QDateTime senddate, recdate;
};
std::optional<Request> load(db::Connection& c, qlonglong tranid);

// The coffin descriptions a branch holds, in key order.
QStringList coffins(db::Connection& c, const QString& branch);
// The on-hand figures of a description at two branches (none: no row).
struct OnHand {
    std::optional<int> from, to;
};
OnHand onHand(db::Connection& c, const QString& description, const QString& from, const QString& to);
// The drivers whose licence runs after today, and the vehicles that may be assigned.
QStringList drivers(db::Connection& c, const QDate& today);
QStringList vehicles(db::Connection& c);

// The stamp line under each comment entry: name, date and time.
QString stampLine(const QString& user, const QDateTime& now);
// Appends an entry (its lines and the stamp line) to the history in one
// statement, so two notes at once are both kept; returns the history stored
// (none when the request does not exist).
std::optional<QString> appendComment(db::Connection& c, qlonglong tranid, const QString& entry);

// The refusals' texts.
namespace text {
inline const QString kIncomplete = QStringLiteral("Choose where from, where to and what to transfer.");
inline const QString kNotRequestUser =
    QStringLiteral("Only the transfer-request users with the right \"Management transfer\" may create a transfer request.");
inline const QString kNothingChanged = QStringLiteral("Nothing to store: choose another stock item, or another driver and vehicle.");
inline const QString kNoBoxes = QStringLiteral("Tick the checks that were done.");
inline const QString kCancelled = QStringLiteral("This transfer was cancelled: its inspections can not be signed off.");
inline const QString kNoVehicle = QStringLiteral("Assign a driver and vehicle before the coffin inspection.");
inline const QString kNoCancelRight = QStringLiteral("You may not cancel transfers.");
inline const QString kNoAssignRight = QStringLiteral("You may not assign the stock item or the driver of transfers (\"Transfer Item\", \"Transfer driver\").");
inline const QString kStepSigned = QStringLiteral("This inspection was signed off already.");
QString gone(qlonglong tranid);
QString saved(qlonglong tranid);
QString alreadySigned(const QString& signer);
QString notYourBranch(const QString& branch);
QString noStockRow(const QString& branch, const QString& description);
QString notWaiting(const QString& status);
}  // namespace text

struct NewRequest {
    QString what, quantity, from, to, history, type;
    QDateTime before;
};
struct Created {
    QString refusal;
    qlonglong tranid = 0;
    QString history;       // as stored: the history with its stamp line
};
// Inserts a "Waiting" request with the history and its stamp line.
Created create(db::Connection& c, const Session& s, const NewRequest& n, const QDateTime& now);

struct Assignment {
    qlonglong tranid = 0;
    QString item, storedItem;                     // item: chosen from the list (empty: none)
    QString driver, vehicle, storedDriver, storedVehicle;
    QDateTime depart;
};
struct Assigned {
    bool item = false, driver = false;
    QString refusal;
    // Another workstation assigned meanwhile what this one assigns: nothing
    // written; its values are the ones to compare with on a second Save.
    edits::Conflict conflict;
};
// Stores the item (right "Transfer Item") and the driver with vehicle and
// departure (right "Transfer driver") that differ from the stored ones, each
// only while the request still holds the stored one.
Assigned assign(db::Connection& c, const Session& s, const Assignment& a);

// Cancels a request that is still waiting; the refusal, or empty.
QString cancel(db::Connection& c, const Session& s, qlonglong tranid);

// --- the coffin inspections ---

enum class Step { Dispatch, Receipt };
using Boxes = std::array<bool, 7>;   // six quality checks, then "damaged"
QString boxesText(const Boxes& b);   // "Y" or "N" a box: YYYYYYN
Boxes boxesFrom(const QString& text);
bool allChecks(const Boxes& b);      // boxes 1 to 6 ticked
bool damaged(const Boxes& b);        // a check unticked, or the damage box ticked
// Whether the user's branch may sign the step of a request going from or to `branch`.
bool mayInspect(const QString& userBranch, const QString& branch);

struct Signed {
    QString refusal;
    QString status;        // the request's status after the sign-off
    bool completed = false;
};
// Signs a step off, once, on a request that is not cancelled and has its
// vehicle, for its branch: a receipt with every check passed completes the
// request (status, one unit out of the sending branch and into the receiving
// one, the serial item moved) in the same transaction, or nothing is written.
Signed signOff(db::Connection& c, const Session& s, qlonglong tranid, Step step, const Boxes& boxes, const QString& ir);

}  // namespace stock::transfers
