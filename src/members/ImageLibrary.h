#pragma once
// A member's library of documents, pictures and recordings: the rows of the
// member's image library table and their copies on the scans share. No
// widgets; the Images and Voice tabs, the letters and the signed documents
// call these.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>
#include <optional>
#include <vector>

namespace db { class Connection; }
struct Session;

namespace images {

// The pseudo-member whose rows hold the program's update files.
inline const QString kUpdateMember = QStringLiteral("00getnew");

// --- which table ----------------------------------------------------------------
// The table suffix of a member number: its 7th and 8th characters when both
// are digits, else the 6th and 7th, else the 5th and 6th; empty for
// "00getnew"; nothing when no rule holds.
std::optional<QString> tableSuffix(const QString& member);
// The member's table, quoted ("imagelibrary" + suffix). A number that no
// rule gives a table is refused with a files::FileError the operator can read.
QString table(const QString& member);

// --- files ------------------------------------------------------------------------
enum class Kind { Document, Recording };
// A file's type as the library keeps it: the name's last three characters as typed.
QString fileType(const QString& fileName);
// JPG, BMP and PDF documents; WAV, MP3 and MP4 recordings; any file for "00getnew".
bool accepted(Kind k, const QString& fileName, const QString& member);
// A typed description without "\", "/" and "?".
QString cleanDescription(const QString& typed);
// The description as typed when free, else with " 01", " 02" ... appended.
QString uniqueDescription(const QString& description, const std::function<bool(const QString&)>& taken);

// Where share copies go: the scans share (ScansShare in hvx.conf), in the
// folder of the database chosen at login.
struct Share {
    QString root, database;
};
Share shareOf(const Session& s);
// The share copy of a member's file: database folder / suffix / member +
// " " + description + "." + type; empty when no path inside the share can be made.
QString sharePath(const Share& share, const QString& member, const QString& description, const QString& type);
// Writes a new file on the share (never over an existing one); the error text, empty when written.
QString writeNew(const QString& path, const QByteArray& bytes);

// --- rows ----------------------------------------------------------------------------
struct Item {
    qint64 id = 0;
    QString user;
    QDateTime uploaded;
    QString description, type;
};
// The member's documents (jpg, bmp, pdf) or recordings (wav, mp3, mp4), in table order.
std::vector<Item> list(db::Connection& c, const QString& member, Kind k);

struct Upload {
    QString member;
    QString file;          // the file chosen, as typed
    QString description;   // as typed
    Kind kind = Kind::Document;
};
enum class Refusal { None, TooShort, NotSupported, Failed };
struct Uploaded {
    Refusal refused = Refusal::None;
    QString message;       // why, for Failed
    qint64 id = 0;
    QString description, type;
};
// Copies the file to the share and writes its row (with the file's bytes for
// "00getnew" and in the QRT installation; recordings never keep them), and
// the audit row. Nothing is recorded when the share copy fails; the copy is
// removed again only when the row is known not to have been written. A file
// over MaxUploadMB is refused before it is read.
Uploaded upload(db::Connection& c, const Session& s, const Upload& u);

struct Filed {
    QString error;         // empty when filed
    qint64 id = 0;
    QString description, path;
};
// Files a document the program made (a letter, a signed form): a share copy
// under the description, or the description with " 01" ... when that name is
// taken, and its row; withBytes keeps the document in the row too. Runs inside
// the caller's transaction when there is one.
Filed file(db::Connection& c, const Session& s, const QString& member, const QByteArray& bytes, const QString& description,
           const QString& type, bool withBytes);
// The same for a share and an operator given apart from a session.
Filed file(db::Connection& c, const Share& share, const QString& user, const QString& member, const QByteArray& bytes,
           const QString& description, const QString& type, bool withBytes);

struct Fetched {
    QString path;          // the file to show or play
    QString error;         // why there is none
    qint64 id = 0;
    QString description, type;
};
// The file of a row for viewing or playing: the share copy when there is one,
// else the row's bytes written under the reports folder; audited as the
// library's views are.
Fetched fetch(db::Connection& c, const Session& s, const QString& reportsFolder, const QString& member, qint64 id, Kind k);
// The temporary file a row's bytes are written to for viewing (documents) or playing (recordings).
QString tempFileName(Kind k, const QDateTime& now, const QString& type);

// A recording's file under the reports folder: year_month_day_hour_minute_second.wav.
QString recordingFileName(const QDateTime& start);

// Deletes a row and its share copy, with the audit row; the error text, empty when deleted.
QString remove(db::Connection& c, const Session& s, const QString& member, qint64 id);

// --- the program's files (the rows of "00getnew") ---------------------------------
// Stores a program file signed with head office's update key (its secret key
// file), as the publishing tool does: a description beginning "Ver" as the
// program update of that version, any other as the system file of that name.
Uploaded publish(db::Connection& c, const Session& s, const QString& file, const QString& description, const QString& keyFile);
struct Saved {
    QString error;         // why nothing was saved
    QString path, description;
};
// Saves a row of "00getnew" into the program folder when its signature holds:
// the program update as the new program the updater puts in place, a system
// file under its own name.
Saved saveProgramFile(db::Connection& c, const Session& s, qint64 id);

}  // namespace images
