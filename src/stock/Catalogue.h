#pragma once
// The coffin catalogue apart from its widgets: the items of a category at the
// operator's branch, the pictures (table stockpic, keyed by the stock row's
// description) with their cache on the workstation, and the administrator's
// upload.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace db { class Connection; }
struct Session;

namespace stock::catalogue {

// The category list's entries.
QStringList categories();
// The descriptions of a category's rows at the branch, one a row ("Coffins"
// only those whose canuse is null); nothing for any other text.
QStringList items(db::Connection& c, const QString& category, const QString& branch);
// Every branch's coffin, tombstone and urn descriptions, in that order, one a row.
QStringList uploadList(db::Connection& c);

// The administrator user of hvx.conf (AdminName), compared as the other named-user checks do.
bool isAdministrator(const Session& s);

// How a stored picture is decoded, by the extension of its file name.
enum class Kind { None, Jpeg, Bitmap };
Kind kindOf(const QString& fileName);

// The workstation's picture cache: a folder of its own in the program folder,
// each picture under its row's key and its kind ("stockpic-12.jpg"), never
// under the file name the uploader typed.
QString cacheFolder(const QString& programFolder);
QString cacheFile(const QString& programFolder, qlonglong tranid, Kind kind);

struct Picture {
    bool found = false;    // the description has a picture row
    QImage image;
    QString error;         // why a row's picture cannot be shown
};
// The newest picture of the description: one round trip when the cache holds
// it as stored, a second to fetch it (and rewrite the cache) when not.
Picture picture(db::Connection& c, const QString& programFolder, const QString& description);

namespace text {
inline const QString kNotAdministrator = QStringLiteral("Only the administrator may upload catalogue pictures.");
inline const QString kIncomplete =
    QStringLiteral("Choose the stock item and type a file name and the upload file, each of five characters or more.");
inline const QString kWrongKind = QStringLiteral("The file name must end in .jpg, .jpeg or .bmp.");
}  // namespace text

// Stores the file's bytes as a new picture of the description, in one
// statement; the refusal, empty when it is stored. A file that cannot be read,
// or that is not a picture of the kind its name announces, stores nothing.
QString upload(db::Connection& c, const Session& s, const QString& description, const QString& fileName, const QString& path);

}  // namespace stock::catalogue
