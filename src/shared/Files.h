#pragma once
// The workstation's plain-text files: one value a line, read from the top,
// written with CR LF, in Windows-1252 as the files of Windows systems are
// (UTF-8 after its mark when a line holds what the code page cannot).
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <stdexcept>

struct Session;

namespace files {

// A file, folder or share that cannot be read or written: its message names
// it, and it is never reported as the database's doing.
struct FileError : std::runtime_error {
    explicit FileError(const QString& m, const QString& p = {}) : std::runtime_error(m.toStdString()), message(m), path(p) {}
    QString message;
    QString path;   // the file or folder it is about, when there is one
};

// A file of the folder, its name compared without regard to case.
QString find(const QString& folder, const QString& name);
// All lines; throws FileError when the file is missing or unreadable. Lines
// end at CR LF or LF; what writeLines wrote comes back as it was given (a
// line holding a line feed comes back as two).
QStringList readLines(const QString& folder, const QString& name);
// Line n (from 1), empty when the file is shorter; throws when the file is missing.
QString line(const QString& folder, const QString& name, int n);
// Throws FileError when the file cannot be written whole.
void writeLines(const QString& folder, const QString& name, const QStringList& lines);
// What readLines makes of a file's bytes, and the bytes writeLines writes.
QStringList linesOfFile(QByteArrayView bytes);
QByteArray fileOfLines(const QStringList& lines);

// Uploads are read whole: a file larger than maxMB megabytes (MaxUploadMB in
// hvx.conf; 50 when not a positive number) is refused before it is read. The
// refusal names the file and the limit; empty when the file may be read.
QString uploadRefusal(const QString& path, int maxMB);

// The same for a file stored in the database: also refused before it is read
// when it would not fit in one packet of the server (its max_allowed_packet,
// read at login; MariaDB's 16 MB when not known). Names the file's size and
// the limit it passes.
QString blobRefusal(const QString& path, const Session& s);

// Where reports, exports and viewed documents are written (HVX_REPORTS, by
// default reports/ in the home folder); created when missing.
QString reportsFolder();

// A new report file in the reports folder, named base + ext ("key_people-9-5-3",
// ".csv"), or base + "_2" + ext ... when that name is taken (two reports of
// one second each keep their own): the lines in Windows-1252, each ended by
// CR LF. Returns the path; throws FileError naming the file when it cannot.
QString writeReport(const QString& base, const QString& ext, const QStringList& lines);
// A comma-separated line: a field holding a comma, a quote or a line break
// is quoted, its quotes doubled.
QString csvLine(const QStringList& fields);

// A name that is safe as one file name: no folder separators, no "..", no
// control characters nor characters a Windows share refuses.
QString safeFileName(const QString& name);
// Whether the path lies inside the folder (after "." and ".." are resolved).
bool withinFolder(const QString& path, const QString& folder);

}  // namespace files
