#pragma once
// The complaints register without widgets: registering a complaint with its
// member note, the lists, a complaint with the earlier one of the same
// person, the details and notes saves, the acknowledgement and the printout,
// and the five document slots.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

#include "staff/Common.h"
#include "staff/Edits.h"

struct Session;
namespace db { class Connection; }

namespace staff::complaints {

// A memo's lines as the register stores them: each followed by "}". A "}"
// typed inside a line therefore reads back as two lines.
QString joinLines(const QStringList& lines);
QStringList splitLines(const QString& stored);
// The lines of a memo box's text: none when it is empty.
QStringList memoLines(const QString& text);

// The category box's entries (it takes typed text too).
const QStringList& categories();

// One side of a complaint: the member or the complainant.
struct Party {
    QString name, id, address, home, work, cell;
};

struct NewComplaint {
    QString member;   // the member number field, empty when none
    Party m, c;
    QString relation, bodyNr, category;
};

struct Registered {
    qlonglong tranid = 0;   // the reference number
    QDateTime subdate;
    QDate letter1;          // the first letter's due date: the response date
};
// Registers the complaint and its "Complaint Received" note in one save.
// `attempted` receives the reference as soon as the server gave it, so a
// save whose outcome stayed unknown can still say it when found on file.
Registered registerComplaint(db::Connection& c, const Session& s, const NewComplaint& n, Registered* attempted = nullptr);

// The branches whose acknowledgement tells where to phone.
bool namesTelephone(const QString& branch);
// The acknowledgement as printed (one copy; it goes out twice).
PrintPage acknowledgement(const Session& s, const NewComplaint& n, const Registered& r);

// The list of the unresolved ("N") or resolved ("Y") complaints, in key order.
QString listSql();
inline QString resolvedFlag(bool resolved) { return resolved ? QStringLiteral("Y") : QStringLiteral("N"); }

struct Complaint {
    qlonglong tranid = 0;
    QString user, branch, member;
    Party m, c;
    QString relation, bodyNr, category;
    QDateTime subdate;
    QStringList details, notes;
    QString storedNotes;       // the notes as the row holds them
    QDate letter1, letter2;
    bool sent1 = false, sent2 = false;
    QString by1, by2;          // empty while "nobody"
    QDateTime sentOn1, sentOn2;
    bool resolved = false;
};
// The complaint without its documents; none when it is not on file.
std::optional<Complaint> load(db::Connection& c, qlonglong tranid);

// Another complaint of the same complainant ID or the same member number
// (empty ones name nobody): the latest, none when there is none.
struct Earlier {
    qlonglong tranid = 0;
    QDateTime subdate;
};
std::optional<Earlier> earlier(db::Connection& c, const Complaint& k);
QString earlierNote(const Earlier& e);

// What the details panel stores.
struct Details {
    QString member;
    Party m, c;
    QString relation, bodyNr, category;
    bool sent1 = false, sent2 = false, resolved = false;
    QStringList details;
};
// The details by field key, as the details panel shows them: the panel's
// fields, or the complaint as stored.
edits::Values values(const Details& d);
edits::Values values(const Complaint& k);
// The details of a stored complaint, as the panel fills them.
Details detailsOf(const Complaint& k);
// An opened complaint as the panel filled it and as the operator leaves it.
struct Edit {
    Details loaded, entered;
    edits::Values opened;   // the complaint's values the panel was filled from
};
// One save on the row read under a lock: the fields the operator changed,
// each only while nobody else changed it meanwhile (Changed, nothing
// written, when somebody did), with an audit row (about the complaint's
// member) for each letter marked or unmarked and for a change of the
// resolution. A letter marked sent stamps its name and time; the flags are
// stored as two characters whenever a letter is written. Gone when the
// complaint is not on file.
edits::Saved saveDetails(db::Connection& c, const Session& s, qlonglong tranid, const Edit& e);
// The notes as the memory of the notes panel keeps them: the complaint's
// as stored, and the panel's lines as they would be stored.
edits::Values storedNotes(const Complaint& k);
edits::Values notesOf(const QStringList& lines);
// The notes, whole, in one save: only when the operator changed them and
// while nobody else changed them since the panel was filled.
edits::Saved saveNotes(db::Connection& c, qlonglong tranid, const QStringList& lines, const edits::Memory& m);

// The printout of the complaint as the details panel shows it.
struct Shown {
    QString user, branch, received;   // the registration date as shown
    QString member;
    Party m, c;
    QString relation;
    QString due1, by1, on1, due2, by2, on2;
    QStringList details, notes;
    bool resolved = false;
};
// Lines numbered from 1 on as the one page would hold them; `heading` is the
// group's long name.
PrintPage printout(const QString& heading, const Shown& k);
// Prints the lines in one job on the printer chosen now, a line that would
// lie below the page's foot going on the next page; false with *why.
bool printPaged(Session& s, const PrintPage& lines, const QString& title, QString* why);

// The document slots 1 to 5.
inline constexpr int kSlots = 5;
using Descriptions = std::array<QString, kSlots>;
// The slots' descriptions without their content; none when the complaint is gone.
std::optional<Descriptions> descriptions(db::Connection& c, qlonglong tranid);
enum class Upload { Stored, Full, Gone };
// Stores the PDF in the complaint's first empty slot, chosen by the
// statement that writes it (a slot taken meanwhile is never written over).
Upload upload(db::Connection& c, qlonglong tranid, const QByteArray& pdf, const QString& description);
// A slot's content; none when the complaint is gone, empty when the slot is.
std::optional<QByteArray> document(db::Connection& c, qlonglong tranid, int slot);

}  // namespace staff::complaints
