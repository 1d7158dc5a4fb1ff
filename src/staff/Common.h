#pragma once
// What the staff registers share: their rights, the active-user lists, day
// spans, the small printed documents, PDF uploads and viewing stored files.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

#include "shell/Allow.h"

class Shell;
class QLabel;
class QLineEdit;
class QWidget;
struct Session;
namespace db { class Connection; }

namespace staff {

// Rights positions (from 0) and their captions in the rights editor; asked
// at the click through allow::may.
namespace rights {
inline constexpr allow::Right SeesAll{58, "See all procedures"};
inline constexpr allow::Right Administers{59, "Procedures admin"};
inline constexpr allow::Right NewComplaint{60, "Policy : New Complaint"};
inline constexpr allow::Right EditComplaint{61, "Policy : Edit Complaint"};
inline constexpr allow::Right UploadContracts{104, "Upload Contracts"};
inline constexpr allow::Right TrainUsers{111, "Train Users"};
inline constexpr allow::Right Keys{114, "Keys"};
inline constexpr allow::Right RegisterCv{115, "Register cv"};
}  // namespace rights

// The main tenant (the instruction index and the spare keys exist only there).
bool mainTenant(const Session& s);

// Days as the registers select them: from the first day's midnight up to,
// not including, the midnight after the last.
struct Span {
    QDateTime from, to;
};
Span days(const QDate& first, const QDate& last);
inline Span day(const QDate& d) { return days(d, d); }

// The workstation's date and time as the registers show them.
QString shortDateTime(const QDateTime& t);

// The statement's condition for an active user (rights position 0 granted).
inline const char* const kActive = "LidNo like '1%'";
// Names of the active users, ordered by name.
QStringList activeNames(db::Connection& c);

// A small document drawn line by line at x = 10, line n at n x the receipt
// line pitch (+ offset), each line in Arial of its size. Each page is a print
// job of its own.
struct PrintLine {
    int n;
    int size;
    QString text;
};
using PrintPage = std::vector<PrintLine>;
// Prints the pages on the printer chosen now (the printer is not switched);
// false, with *why saying so, when a job could not start or finish.
bool printPages(Session& s, const std::vector<PrintPage>& pages, const QString& title, int offset, QString* why);

// A PDF chosen for upload: empty when it may be taken; otherwise why not,
// the size limits checked before anything is read, then its content.
QString pdfRefusal(const QString& path, const Session& s);
// The file's bytes; throws files::FileError naming it.
QByteArray readUpload(const QString& path);
// The registers' upload fields: "?" fills the field from the open-file
// dialog; the upload takes the file's bytes once it may be taken, or says on
// the line why not and takes none.
void pickUpload(QLineEdit* field, const QString& title);
std::optional<QByteArray> takeUpload(const QString& path, const Session& s, QLabel* line);

// Shows a stored PDF in the viewer through a temporary file of its own,
// removed when the viewer closes. False (the operator told why) when not shown.
bool showStored(Shell& w, const QByteArray& pdf);

// A panel's message line (wrapped, two lines high unless told), red for a
// refusal and green for what was done.
QLabel* statusLine(QWidget* parent, const char* name, int x, int y, int w, int h = 34);
void say(QLabel* line, const QString& text, bool done);
// The twin panels build their dialogs from one set of helpers: their helper
// controls take the panel's name in front, so every name stays unique.
void ownNames(QWidget* panel);

}  // namespace staff
