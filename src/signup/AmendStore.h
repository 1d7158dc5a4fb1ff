#pragma once
// The saves of policy amendments, without widgets: filing a signed request
// with its document, its mandate, the three head-office votes with the apply
// of an accepted request, the contact-details step, and the queue's reads.
// Each save is one transaction.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <vector>

#include "shared/Edits.h"
#include "signature/Api.h"

namespace db { class Connection; class Row; }
struct Session;

namespace amend {

// Where a signed document goes: the reports folder and the member's image-library table.
struct Filing {
    QString reportsFolder;
    std::function<QString(db::Connection&, const QString& lidno)> imageTable;
};

struct Filed {
    qlonglong number = 0;
    signature::SignedDocument document;
    signature::AmendFiling filing;      // what the document was built from
};

// Inserts the request ("Waiting") for the policy row poltranid, builds the
// signed document with the member's dependants and files it; one transaction:
// a document that cannot be built or filed leaves no request behind.
Filed fileAmendment(db::Connection& c, const Session& s, signature::AmendFiling f, qlonglong poltranid, const Filing& where);
// The mandate signed after a payment change, filed against the request already filed.
Filed fileMandate(db::Connection& c, signature::MandateKind kind, signature::AmendFiling f, const Filing& where, const Session& s);

// The member's dependants (every status), for the choosers and the count line.
std::vector<signature::ScheduleRow> dependants(db::Connection& c, const QString& lidno);

// --- head office ---

// The requests a list shows, in the order the server returns them.
std::vector<db::Row> queue(db::Connection& c, const QString& status, const QString& list);
// One request, none when there is no such row.
std::vector<db::Row> request(db::Connection& c, qlonglong tranid);

enum class Refusal {
    None,
    ShortComment,   // fewer than six characters of comment
    NotOpen,        // the vote is no longer open (cast or decided meanwhile)
    SameVoter,      // the operator cast an earlier vote on this request
    NoCounter,      // head office has no amendment counter
    CannotApply,    // the third Accept's change cannot be made (the notes say why)
};
QString refusalText(Refusal r);

struct VoteResult {
    Refusal refusal = Refusal::None;
    qlonglong reference = 0;
    bool applied = false;        // the third Accept changed the member's records
    QStringList notes;           // what the apply could not do, for the operator
};
// Casts vote 1, 2 or 3: re-checked as open and cast by another operator than
// the earlier votes; the reference from the head-office counter; the member
// note of a deciding vote; the third Accept applies the change. All or nothing.
VoteResult castVote(db::Connection& c, const Session& s, qlonglong tranid, int vote, bool accept, const QString& comments);

// The contact-details step after the final Accept: Update writes the member's
// contacts as given (post box, street, city, code, home, work, cell); false
// when the step was taken already or the request is not accepted.
bool contactStep(db::Connection& c, const Session& s, qlonglong tranid, bool update, const std::array<QString, 7>& current);

// The request's notes as the detail panel's memory keeps them.
edits::Values notesValues(const QString& notes);
// The notes, whole, in one save: only when the operator changed them and
// while nobody else changed them since the panel was filled (Changed,
// nothing written, when somebody did); Gone when the request is not on file.
edits::Saved saveNotes(db::Connection& c, qlonglong tranid, const QString& notes, const edits::Memory& m);

// --- documents uploaded at the branch ---

// A description not yet used among the member's documents ("<text> 01", "02" …) without \ / and ?.
QString uniqueDescription(const QStringList& existing, const QString& wanted);
enum class Upload { Done, Refused, Unreadable, TooLarge };   // TooLarge: over MaxUploadMB, not read
Upload uploadDocument(db::Connection& c, const Session& s, const Filing& where, const QString& lidno, const QString& description,
                      const QString& file);

}  // namespace amend
