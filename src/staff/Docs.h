#pragma once
// The document registers without widgets: operating procedures (ops),
// instructions (instruct) and training manuals (trainme); who sees which,
// the markup of their text, the search, their forms, and the read-and-sign
// logs (opsread, insread, trainread).
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

#include "staff/Common.h"
#include "staff/Edits.h"

struct Session;
namespace db { class Connection; }

namespace ui {
class GridBlock;
class StringGrid;
}  // namespace ui

namespace staff::docs {

enum class Kind { Procedures, Instructions, Training };

// What each register is called in the database and in its audit rows.
struct Register {
    const char* table;       // ops, instruct, trainme
    const char* log;         // opsread, insread, trainread
    const char* userFlags;   // users.opsec, users.insec (none for manuals)
    // The audit texts; the log view lists the rows that begin with one of them.
    const char *opened, *viewed, *editStarted, *updated, *created, *deleted, *closed;
};
const Register& registerOf(Kind k);

// Who reads: the branch, the security-group flags ("1" per group) and
// rights position 58.
struct Reader {
    QString branch;
    QString flags;
    bool seesAll = false;
};
struct Listed {
    QString name, secure, branch, branch1, branch2;
};
// Whether a procedure or an instruction shows to the reader.
bool visible(const Listed& d, const Reader& r);
// An index entry's number: its first character and the second unless that
// is a blank or a full stop.
QString entryNumber(const QString& entry);
// The documents of an index entry the reader may see, by name; the reader's
// flags are read with them.
QStringList listEntry(db::Connection& c, Kind k, const QString& entry, const Session& s);
// The manuals the user's branch sees, as (name, description), streamed into
// the block (a grid's, StringGrid::block).
ui::GridBlock manuals(db::Connection& c, const QString& branch, ui::GridBlock into);

struct Document {
    qlonglong tranid = 0;
    QString name, description;
    QStringList lines;
    QString stored;   // the text as the row holds it
};
std::optional<Document> byName(db::Connection& c, Kind k, const QString& name);

// A line of a document as the viewer shows it; none when it is not shown.
struct Styled {
    QString text;
    bool bold = false, underline = false;
};
std::optional<Styled> markup(const QString& line);

struct Found {
    qlonglong tranid = 0;
    QString name, where;   // "In Name", "In Desc", "In Text"
};
// Every document holding the text (exact, case-sensitive), once each.
std::vector<Found> search(db::Connection& c, Kind k, const QString& text);

struct NewDocument {
    QString name, description, branch, branch1, branch2;
};
// Why a new document is refused (the procedures' and instructions' names
// begin with a digit), empty when it may be created.
QString createRefusal(Kind k, const NewDocument& d);
// With `created` (the register's "created" text), its two audit rows, the
// description's and the name's, in the same save.
void create(db::Connection& c, Kind k, const NewDocument& d, const Session* s = nullptr, const QString& created = {});
// The text as the editor's memory keeps it: the document's as stored, and
// the editor's lines as they would be stored.
edits::Values storedText(const Document& d);
edits::Values textOf(const QStringList& lines);
// Stores the lines as the document's text with its audit row in one save,
// only when the editor changed the text and while nobody else changed it
// since the editor was filled (Changed, nothing written, when somebody did);
// Gone when the document is not on file.
edits::Saved update(db::Connection& c, const Session& s, Kind k, qlonglong tranid, const QStringList& lines, const edits::Memory& m,
                    const QString& audited);
// False when it was gone already (then no audit row is written).
// With `audited`, its audit row in the same save.
bool erase(db::Connection& c, Kind k, qlonglong tranid, const Session* s = nullptr, const QString& audited = {});
QStringList names(db::Connection& c, Kind k);

// The procedure index (lookup group 39) and the instructions' fixed index.
QStringList procedureIndex(db::Connection& c);
const QStringList& instructionIndex();
// The procedure index with each entry's key, for its editor.
struct IndexEntry {
    qlonglong tranid = 0;
    QString text;
};
std::vector<IndexEntry> procedureIndexEntries(db::Connection& c);
void addIndexEntry(db::Connection& c, int group, const QString& text);
// An index entry's text as the editor's memory keeps it.
edits::Values indexValues(const QString& text);
// Renames the entry in one save, only while it still reads as the editor
// was filled (Changed, nothing written, when someone renamed it
// meanwhile); Gone when it was deleted.
edits::Saved renameIndexEntry(db::Connection& c, qlonglong tranid, const QString& to, const edits::Memory& m);
int deleteIndexEntry(db::Connection& c, const QString& text);

// A procedure's forms: the stored PDF (none when there is none).
std::optional<QByteArray> forms(db::Connection& c, const QString& procedure);
// Writes the forms of the procedure, its row made by the first upload, in one statement.
void storeForms(db::Connection& c, const Session& s, const QString& procedure, const QByteArray& pdf);

// A training manual's PDF: stored into the manual of that name; false when none.
bool storeManual(db::Connection& c, const QString& name, const QByteArray& pdf);
std::optional<QByteArray> manual(db::Connection& c, qlonglong tranid);

}  // namespace staff::docs

namespace staff::readlog {

struct Entry {
    qlonglong tranid = 0;
    QDateTime date;
    QString description;
    QDate signedOn;   // invalid while unsigned
};
// The employees of the logs into the grid: active users, by name, with their branch.
void employees(db::Connection& c, ui::StringGrid& g, int minRows);
std::vector<Entry> entries(db::Connection& c, docs::Kind k, const QString& employee);
void assign(db::Connection& c, docs::Kind k, const QString& employee, const QString& document);
// Signs (today) or unsigns one row with its audit row (this text, naming
// the employee who signed and the document); false when the row is gone.
bool sign(db::Connection& c, const Session& s, docs::Kind k, qlonglong tranid, const QDate& today);
bool unsign(db::Connection& c, const Session& s, docs::Kind k, qlonglong tranid);
QString signedText(const QString& employee, const QString& document, bool signing);
inline const QDate kUnsigned{1970, 1, 1};
inline bool isSigned(const QDate& d) { return d.isValid() && d.year() > 1980; }

struct AuditLine {
    QDateTime date;
    QString user, description;
};
// The register's audit rows of the days (user empty or "All": everybody).
std::vector<AuditLine> auditRows(db::Connection& c, docs::Kind k, const QDate& from, const QDate& to, const QString& user);
// The procedures' "op_rep" file of those rows; its path.
QString writeAuditFile(const std::vector<AuditLine>& rows, const QTime& now);

}  // namespace staff::readlog
