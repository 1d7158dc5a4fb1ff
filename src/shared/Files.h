#pragma once
// The workstation's plain-text files: one value a line, read from the top,
// written with CR LF, in Windows-1252 as the files of Windows systems are
// (UTF-8 after its mark when a line holds what the code page cannot).
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QFile>
#include <memory>
#include <optional>
#include <stdexcept>

class Config;
class QFileDevice;
class QSaveFile;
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
// line holding a line feed comes back as two). For the workstation's own
// small files; what an import or tool reads goes through LineReader.
QStringList readLines(const QString& folder, const QString& name);
// Line n (from 1), empty when the file is shorter; throws when the file is missing.
QString line(const QString& folder, const QString& name, int n);
// Throws FileError when the file cannot be written whole; the file it
// replaces stays as it was then.
void writeLines(const QString& folder, const QString& name, const QStringList& lines);
// What readLines makes of a file's bytes, and the bytes writeLines writes.
QStringList linesOfFile(QByteArrayView bytes);
QByteArray fileOfLines(const QStringList& lines);

// Why a file or device failed, for the operator: the system's reason, or
// what the kind of failure means when the system gave none.
QString reason(const QFileDevice& f);

// The largest file an import or tool reads (MaxImportMB in hvx.conf;
// kImportLimitMB when not a positive number).
constexpr int kImportLimitMB = 256;
int importLimitMB(const Config& c);
// Empty when the file may be read; else the refusal, naming the file, its
// size and the limit.
QString importRefusal(const QString& path, int maxMB);

// A text file read a line at a time, as readLines reads it (Windows-1252, or
// UTF-8 after its mark; lines end at LF or CR LF), so that what is held is
// one line, never the file.
class LineReader {
public:
    // Longer lines come back cut to this many characters (cut() says so).
    static constexpr qsizetype kMaxLine = 64 * 1024;
    // Throws FileError naming the file when it is missing or unreadable, or
    // when it is larger than maxMB megabytes (checked before a byte is read).
    LineReader(const QString& path, int maxMB);
    // The next line; false after the last. Throws FileError when reading fails.
    bool next(QString& line);
    int number() const { return number_; }   // of the line last given, from 1
    bool cut() const { return cut_; }
    QString path() const { return file_.fileName(); }
    qint64 size() const { return size_; }
    // Back to the first line.
    void rewind();

private:
    QFile file_;
    QByteArray buffer_;
    qint64 size_ = 0;
    bool utf8_ = false;
    int number_ = 0;
    bool cut_ = false;
};

// Faults told to the operator: the first `cap` are kept, the rest counted.
class Faults {
public:
    explicit Faults(int cap = 1000) : cap_(cap) {}
    // True when the fault is kept (one of the first `cap`), false when only counted.
    bool add(const QString& fault);
    int count() const { return count_; }
    // The faults kept, then more() when some were only counted.
    QStringList lines() const;
    // "... and N more faults, not listed." when some were only counted, else empty.
    QString more() const;

private:
    int cap_;
    int count_ = 0;
    QStringList kept_;
};

// One file written for the operator (a report, an export, a result log, a
// document to look at): written beside its place and put there whole when
// committed, or not at all; a file it replaces stays as it was until then.
// Every failure throws FileError naming the file and why.
class SaveFile {
public:
    // `personal`: the file holds ID numbers, accounts or addresses; only the
    // owner may read it. A file in the reports folder (or a folder in it) is
    // the owner's alone whatever the caller says: reports name members and
    // the deceased, and the next report should not have to remember it.
    explicit SaveFile(const QString& path, bool personal = false);
    ~SaveFile();   // not committed: nothing is left
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    void write(QByteArrayView bytes);
    // A line in Windows-1252 ended by CR LF; a character the code page has
    // not is refused by name and line.
    void line(const QString& text);
    // The same for a line made as Latin-1 (nearly always plain ASCII, which
    // goes in as it is).
    void line(QLatin1StringView text);
    // A line in Windows-1252 ended by CR LF, a character the code page has
    // not written as "?" (as the older reports are written).
    void markedLine(const QString& text);
    // Puts the file in its place; returns its path.
    QString commit();
    // Leaves nothing, whatever was written.
    void cancel();
    QString path() const { return path_; }
    int lines() const { return lines_; }

private:
    [[noreturn]] void fail(const QString& what);
    void put();   // what is gathered handed to the system
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    QByteArray pending_;   // lines gathered for one large write
    qint64 put_ = 0;       // bytes handed to the system
    int lines_ = 0;
};
// The rule SaveFile and saveNew keep: `personal`, or a place in the reports folder.
bool ownersOnly(const QString& path, bool personal);
// A whole file at once, through SaveFile; returns its path.
QString saveWhole(const QString& path, QByteArrayView bytes, bool personal = false);
// A new file that never takes the place of one: written whole beside its
// place, then put there only while no file has that name. Throws FileError
// naming the file (`taken` set when a file of that name was there).
QString saveNew(const QString& path, QByteArrayView bytes, bool personal = false, bool* taken = nullptr);
// A file of its own for a viewer: base + "-" + six random letters + ext in
// the folder (a name no file has), written whole through SaveFile; returns
// its path.
QString saveCopy(const QString& folder, const QString& base, const QString& ext, QByteArrayView bytes, bool personal = false);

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

// base + ext in the folder, or base + "_2" + ext ... when that name is taken
// by a file or by `taken` (a path); empty when a thousand names are.
QString freeName(const QString& folder, const QString& base, const QString& ext, const QStringList& taken = {});

// A new report file in the reports folder, named base + ext ("key_people-9-5-3",
// ".csv"), or base + "_2" + ext ... when that name is taken (two reports of
// one second each keep their own): the lines in Windows-1252, each ended by
// CR LF, written whole or not at all. Returns the path; throws FileError
// naming the file and why when it cannot.
QString writeReport(const QString& base, const QString& ext, const QStringList& lines);
// The same written line by line as the rows arrive, for a report too large
// to hold: the name is chosen when it is made, the file put in place by
// commit(); nothing is left when it goes without.
class ReportLines {
public:
    ReportLines(const QString& base, const QString& ext);
    void line(const QString& text);
    QString commit() { return file_->commit(); }

private:
    std::unique_ptr<SaveFile> file_;
};
// A comma-separated line: a field holding a comma, a quote or a line break
// is quoted, its quotes doubled.
QString csvLine(const QStringList& fields);
// One field of such a line added to it, after a comma unless it is the first.
void csvAppend(QString& line, QStringView field, bool first = false);

// A name that is safe as one file name: no folder separators, no "..", no
// control characters nor characters a Windows share refuses.
QString safeFileName(const QString& name);
// Whether the path lies inside the folder (after "." and ".." are resolved).
bool withinFolder(const QString& path, const QString& folder);

}  // namespace files
