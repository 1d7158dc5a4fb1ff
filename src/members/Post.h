#pragma once
// Post held at branches: items head office sends for a member, handed over at
// the branch against the receiver's signature, with the return and scan marks
// head office sets afterwards. Reads and saves without widgets.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <optional>
#include <vector>

namespace db { class Connection; class Row; }
struct Session;

namespace post {

// One postsend row.
struct Item {
    qlonglong tranid = 0;
    QString lidno, lidbranch, sendby, whatsend, recby, recbranch, brref;
    QString formback, scanby, cellnr, add1, add2, add3, add4;
    QDateTime datesend, recdate, formbackdate, scandate;
    // The text of an item label: the reference, a blank and what was sent.
    QString label() const;
};
Item itemOf(const db::Row& r);

// Still waiting for collection ("nobody", in any letter case).
bool waiting(const Item& i);

// The member's waiting items in table order.
std::vector<Item> waitingItems(db::Connection& c, const QString& lidno);
// Every item of the member in table order.
std::vector<Item> history(db::Connection& c, const QString& lidno);
// Items waiting at a branch, by member number; "All" lists every branch.
std::vector<Item> atBranch(db::Connection& c, const QString& branch);
// The item of a typed reference; none for an empty or unknown reference.
std::optional<Item> lookup(db::Connection& c, const QString& ref);

// The branch that holds a member's post: the member's branch, or the
// recruiter's when the branch text has five characters or fewer.
QString holdingBranch(const QString& memberBranch, const QString& recruiter);
// Whether a post type was chosen: an item picked and its text neither empty nor a blank.
bool typeChosen(int index, const QString& text);

struct Sent {
    qlonglong tranid = 0;
    QString brref;   // empty when the holding branch has no counter row
};
// Records an item as sent to the holding branch with the branch's next post
// reference, and writes "Post send : " + what; one transaction.
Sent send(db::Connection& c, const Session& s, const QString& lidno, const QString& holding, const QString& what);
// The audit row of an "OK" that recorded nothing.
void noteUnsent(db::Connection& c, const Session& s, const QString& lidno, const QString& what);

enum class Mark { Returned, Scanned };
// Why the operator may not mark post ("Post Back", asked of the users row as
// it stands), or empty.
QString mayMark(const Session& s);
// Sets the return or scan mark of an item that has none yet; false when it
// had one already (another workstation was first).
bool mark(db::Connection& c, const Session& s, qlonglong tranid, Mark m);

// The receiver's details confirmed at hand-over.
struct Receiver {
    QString receivedBy, relation;
    QString cell, add1, add2, add3, add4;
};
// The reference at the front of an item label ("1234 Membership Card" -> 1234).
qlonglong refOf(const QString& label);
enum class HandOverResult { Done, NotWaiting };
// What the signing flow does once the receiver has signed: files the signed
// page (when there is one) in the member's image library as "Post : " + label
// and marks the item handed over here; one transaction.
HandOverResult handOver(db::Connection& c, const Session& s, const QString& lidno, const QString& label,
                        const Receiver& r, const QByteArray& signedPdf);

// The prompt of the Receipts tab for a member with post waiting.
enum class MoveOffer { None, CheckPost, Move };
// Post waiting at another branch than the operator's offers the move; post
// waiting only here reminds the cashier to hand it over.
MoveOffer moveOffer(const std::vector<Item>& waitingItems, const QString& userBranch);
// Records the answer to the move prompt against the first waiting item and,
// for "Yes", moves that item to the operator's branch. False when nothing waits.
bool answerMove(db::Connection& c, const Session& s, const QString& lidno, bool move);

}  // namespace post
