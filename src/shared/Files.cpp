/*
 * Reads and writes text files in the Windows code page, finds names for new files and words the
 * refusal of files that are too large. Small files are read whole and split into lines, while
 * LineReader takes a large one line by line with a bound on what it keeps. Most writing goes
 * through SaveFile, which gathers bytes in memory, passes them in large pieces to a temporary file
 * and puts that in place only at commit. Once committed or given up, a SaveFile takes nothing
 * more. saveNew has its own path because it must not replace a file.
 */
#include "shared/Files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "shared/Config.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"

namespace files {

// The exact name wins, then the first entry that differs only in case. With neither, the path
// comes back as asked, so a reader's open fails under that name and a writer creates it.
QString find(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (dir.exists(name)) return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return dir.filePath(name);
}

QStringList readLines(const QString& folder, const QString& name) {
    QFile f(find(folder, name));
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(f.fileName(), f.errorString()));
    return linesOfFile(f.readAll());
}

// Only the one empty piece after the last line end is dropped: "a\r\nb\r\n" gives a and b, "a\n\n"
// gives a and an empty line, and an empty file gives no lines at all.
QStringList linesOfFile(QByteArrayView bytes) {
    QString text = win1252::decodeFile(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Counts from 1, and a number outside the file gives an empty text. The whole file is read on each
// call, so a caller wanting several lines does better with readLines.
QString line(const QString& folder, const QString& name, int n) {
    QStringList lines = readLines(folder, name);
    return n >= 1 && n <= lines.size() ? lines[n - 1] : QString();
}

void writeLines(const QString& folder, const QString& name, const QStringList& lines) {
    saveWhole(find(folder, name), fileOfLines(lines));
}

// The last line gets its line end too, which is the one linesOfFile drops again when reading back.
QByteArray fileOfLines(const QStringList& lines) {
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    return win1252::encodeFile(text);
}

namespace {
// Names the folder without making it, so that ownersOnly can ask about it with no side effect;
// reportsFolder is the one that makes it.
QString reportsPath() {
    QString dir = qEnvironmentVariable("HVX_REPORTS");
    if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral("reports"));
    return dir;
}
}  // namespace

QString reportsFolder() {
    const QString dir = reportsPath();
    QDir().mkpath(dir);
    return dir;
}

// Tries base.ext, then base_2.ext up to base_999.ext, and gives an empty text when none is free.
// `taken` holds paths already handed out but not yet on disk, spelled as this function returns
// them. Nothing is reserved: the name is free only at the moment of the look.
QString freeName(const QString& folder, const QString& base, const QString& ext, const QStringList& taken) {
    const QDir dir(folder);
    for (int n = 1; n < 1000; ++n) {
        const QString path = dir.filePath(n == 1 ? base + ext : QStringLiteral("%1_%2%3").arg(base).arg(n).arg(ext));
        if (!QFileInfo::exists(path) && !taken.contains(path)) return path;
    }
    return {};
}

ReportLines::ReportLines(const QString& base, const QString& ext) {
    const QString folder = reportsFolder();
    const QString path = freeName(folder, base, ext);
    if (path.isEmpty())
        throw FileError(QStringLiteral("The reports folder \"%1\" holds too many reports named %2.").arg(QDir::toNativeSeparators(folder), base + ext),
                        folder);
    file_ = std::make_unique<SaveFile>(path);
}

// Goes through markedLine, not line, so a character the code page lacks does not stop a whole
// report.
void ReportLines::line(const QString& text) { file_->markedLine(text); }

// The report appears under its name only at commit; a throw before that destroys f, which discards
// what was written.
QString writeReport(const QString& base, const QString& ext, const QStringList& lines) {
    ReportLines f(base, ext);
    for (const QString& l : lines) f.line(l);
    return f.commit();
}

// A field is quoted only when it holds a comma, a quote or a line break, and quotes inside it are
// doubled: a"b becomes "a""b". An empty field adds nothing but its comma, so the caller has to say
// which field is first.
void csvAppend(QString& line, QStringView field, bool first) {
    if (!first) line += QLatin1Char(',');
    bool quoted = false;
    for (QChar c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            quoted = true;
            break;
        }
    if (!quoted) {
        line += field;
        return;
    }
    line += QLatin1Char('"');
    for (QChar c : field) {
        if (c == QLatin1Char('"')) line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

QString csvLine(const QStringList& fields) {
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) csvAppend(out, fields[i], i == 0);
    return out;
}

// Drops what Windows refuses in a name and the separators that would lead to another folder:
// "../a:b.txt. " loses its slash and colon, then its double dot, its blank and its outer dots, and
// ends as "ab.txt". A name made only of such characters comes back empty, which the caller has to
// expect.
QString safeFileName(const QString& name) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    for (QChar ch : name)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7f && !refused.contains(ch)) out += ch;
    while (out.contains(QLatin1String(".."))) out.replace(QLatin1String(".."), QLatin1String("."));
    out = out.trimmed();
    // A leading dot hides the file; trailing dots and blanks are dropped by Windows.
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out.left(200);
}

// The slash at the end of the root keeps /scans/ab/x from passing as inside /scans/a. Cleaning
// both paths first resolves any ".." in them. The folder itself does not count as within itself.
bool withinFolder(const QString& path, const QString& folder) {
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

namespace {
QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1); }
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
}  // namespace

// Qt's own words come first. The list below serves when Qt has none or says only "Unknown error",
// so a message does not end without a reason.
QString reason(const QFileDevice& f) {
    const QString said = f.errorString();
    if (!said.isEmpty() && said != QLatin1String("Unknown error")) return said;
    switch (f.error()) {
    case QFileDevice::ReadError: return QStringLiteral("reading it failed");
    case QFileDevice::WriteError: return QStringLiteral("writing it failed (is the disk full, or the file larger than allowed?)");
    case QFileDevice::OpenError: return QStringLiteral("it cannot be opened (is the folder missing or read-only?)");
    case QFileDevice::ResourceError: return QStringLiteral("the system is out of room or handles for it");
    case QFileDevice::AbortError: return QStringLiteral("the writing was stopped");
    case QFileDevice::RenameError: return QStringLiteral("it cannot take the place of the file of that name");
    case QFileDevice::PermissionsError: return QStringLiteral("its permissions cannot be set");
    case QFileDevice::RemoveError: return QStringLiteral("it cannot be removed");
    case QFileDevice::CopyError: return QStringLiteral("it cannot be copied");
    case QFileDevice::PositionError: return QStringLiteral("it cannot be read or written at that place");
    case QFileDevice::ResizeError: return QStringLiteral("it cannot be resized");
    case QFileDevice::TimeOutError: return QStringLiteral("it did not answer in time");
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
    case QFileDevice::NoError: break;
    }
    return QStringLiteral("the system gave no reason");
}

// A missing, zero or negative setting means the built-in limit, not "no limit".
int importLimitMB(const Config& c) {
    const int mb = c.integer(QStringLiteral("MaxImportMB"));
    return mb > 0 ? mb : kImportLimitMB;
}

// An empty answer means the file may be read, and a file of exactly the limit passes. The product
// is taken in 64 bits because 2048 MB in bytes no longer fits an int. A file that is not there has
// size 0 and passes, so the caller checks for it separately.
QString importRefusal(const QString& path, int maxMB) {
    const qint64 size = QFileInfo(path).size();
    if (size <= qint64(maxMB) * 1024 * 1024) return {};
    return QStringLiteral("%1 is %2 MB: files read by the imports and tools are limited to %3 MB (MaxImportMB in hvx.conf). Nothing was read.")
        .arg(shown(path), megabytes(size))
        .arg(maxMB);
}

// The checks run from the plainest reason to the least: not there, too large, not openable. The
// first that applies is the one told, and a file over the limit is never opened.
LineReader::LineReader(const QString& path, int maxMB) : file_(path) {
    if (!QFileInfo(path).isFile())
        throw FileError(QStringLiteral("The file \"%1\" cannot be read: there is no such file.").arg(shown(path)), path);
    if (const QString big = importRefusal(path, maxMB); !big.isEmpty()) throw FileError(big, path);
    if (!file_.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(shown(path), reason(file_)), path);
    size_ = file_.size();
    rewind();
}

// Also the last step of the constructor, since it is here that the encoding is chosen: UTF-8 when
// the file begins with the mark, the Windows code page otherwise. The peek does not move the
// position, so a file without the mark still starts at its first byte.
void LineReader::rewind() {
    if (!file_.seek(0)) throw FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(shown(path()), reason(file_)), path());
    number_ = 0;
    cut_ = false;
    const QByteArray head = file_.peek(win1252::kUtf8Mark.size());
    utf8_ = head == win1252::kUtf8Mark;
    if (utf8_) file_.skip(win1252::kUtf8Mark.size());
}

bool LineReader::next(QString& line) {
    if (file_.atEnd()) return false;
    // The line's bytes up to the longest kept, into one buffer for every
    // line; the rest of a longer one is passed over.
    const qsizetype room = kMaxLine * (utf8_ ? 4 : 1);
    // One more than the room because readLine keeps the last byte for its closing zero.
    if (buffer_.size() != room + 1) buffer_.resize(room + 1);
    const qint64 n = file_.readLine(buffer_.data(), buffer_.size());
    // number_ still counts the lines handed out so far, so the message names the last good one.
    if (n < 0)
        throw FileError(QStringLiteral("The file \"%1\" cannot be read after line %2: %3").arg(shown(path())).arg(number_).arg(reason(file_)), path());
    QByteArrayView bytes(buffer_.constData(), n);
    cut_ = false;
    // No line feed means either that the buffer was full before the line ended or that this is the
    // file's last line without one; only the first leaves something to skip. Reading on to the
    // line feed makes the next call start on a new line and counts the long one once.
    if (!bytes.endsWith('\n') && !file_.atEnd()) {
        cut_ = true;
        char skipped[4096];
        for (;;) {
            const qint64 k = file_.readLine(skipped, sizeof skipped);
            if (k <= 0 || skipped[k - 1] == '\n') break;
        }
    }
    if (bytes.endsWith('\n')) bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    if (utf8_) {
        // Only the file's first mark is taken away, as readLines does.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        line = decode(bytes);
    } else {
        line = win1252::decode(bytes);
    }
    // The UTF-8 buffer has four bytes for each character allowed, so a line of plain ASCII can
    // still come out up to four times too long. The limit in characters is applied here.
    if (line.size() > kMaxLine) {
        line.truncate(kMaxLine);
        cut_ = true;
    }
    ++number_;
    return true;
}

// Counts each fault but keeps only the first ones: with a cap of 20 and 23 faults, 20 are kept and
// more() tells of 3. The result says whether this one was kept.
bool Faults::add(const QString& fault) {
    if (count_++ >= cap_) return false;
    kept_ << fault;
    return true;
}

QString Faults::more() const {
    return count_ > kept_.size() ? QStringLiteral("... and %1 more faults, not listed.").arg(count_ - kept_.size()) : QString();
}

QStringList Faults::lines() const {
    QStringList out = kept_;
    if (const QString m = more(); !m.isEmpty()) out << m;
    return out;
}

bool ownersOnly(const QString& path, bool personal) {
    if (personal) return true;
    // Not made for a file that goes elsewhere.
    const QString reports = QDir(reportsPath()).canonicalPath();
    // The folder is asked, not the file, because the file may not exist yet and a path that does
    // not exist has no canonical form. Canonical paths also see through links to the reports
    // folder.
    const QString in = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // Without a reports folder the canonical path is empty, and the comparison would be with "/"
    // alone, which begins every absolute path on Unix. The added slash keeps a neighbour such as
    // reports2 out.
    return !reports.isEmpty() && (in == reports || in.startsWith(reports + QLatin1Char('/')));
}

SaveFile::SaveFile(const QString& path, bool personal) : path_(path), file_(std::make_unique<QSaveFile>(path)) {
    // Never written in place: a failure leaves the old file, or none.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly)) fail(QStringLiteral("could not be written"));
    // Set on the temporary file straight after opening, before any content is in it.
    if (ownersOnly(path, personal)) file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

SaveFile::~SaveFile() { cancel(); }

// An empty file_ is the sign for both given up and committed, and the methods that write test it.
// Calling this again, or from the destructor after a commit, does nothing.
void SaveFile::cancel() {
    if (file_) file_->cancelWriting();
    file_.reset();
    pending_ = QByteArray();
}

// Never returns: callers rely on the throw and go on without a test of their own. The reason has
// to be read before cancel, which destroys the file that knows it.
void SaveFile::fail(const QString& what) {
    QString why = file_ ? reason(*file_) : QStringLiteral("it was given up before");
    // A write cut short by a full disk or a size limit leaves the system's
    // reason unsaid; one more byte, into a file that goes anyway, says it.
    const QString said = file_ ? file_->errorString() : QString();
    if (file_ && (said.isEmpty() || said == QLatin1String("Unknown error")) && file_->handle() >= 0) {
        // Cleared first, so that a value left by an earlier call is not taken for this write's
        // reason.
        errno = 0;
        if (::write(file_->handle(), "\n", 1) < 0 && errno != 0) why = QString::fromLocal8Bit(std::strerror(errno));
    }
    cancel();
    throw FileError(QStringLiteral("The file \"%1\" %2: %3").arg(shown(path_), what, why), path_);
}

namespace {
// Lines are gathered and handed to the system this much at a time: a report
// of millions of lines made a system call every few hundred.
constexpr qsizetype kPutEvery = 256 * 1024;
}  // namespace

void SaveFile::put() {
    if (pending_.isEmpty()) return;
    if (file_->write(pending_.constData(), pending_.size()) != pending_.size()) fail(QStringLiteral("could not be written in full"));
#ifdef __linux__
    // The disk starts on it while the file goes on: the sync of the commit
    // waits for less. Only a hint; the sync says whether it was written.
    ::sync_file_range(file_->handle(), put_, pending_.size(), SYNC_FILE_RANGE_WRITE);
#endif
    // put_ is the offset where the next piece begins, which the hint above needs.
    put_ += pending_.size();
    // Resizing to zero keeps the memory for the next lines, whereas cancel assigns a new array to
    // let it go.
    pending_.resize(0);
}

// Bytes may stay in memory after this returns, so a full disk can show only at a later call or at
// commit. Lines are not counted here; the callers that write lines do that.
void SaveFile::write(QByteArrayView bytes) {
    if (!file_) fail(QStringLiteral("could not be written"));
    pending_.append(bytes.data(), bytes.size());
    if (pending_.size() >= kPutEvery) put();
}

void SaveFile::line(const QString& text) {
    if (!file_) fail(QStringLiteral("could not be written"));
    ++lines_;
    // Reports write a million lines, nearly all plain ASCII: one quick look
    // and Qt's own conversion.
    if (QtPrivate::isAscii(text)) {
        // Straight into the lines gathered: no allocation a line.
        const qsizetype n = text.size(), at = pending_.size();
        // Room for the text, CR and LF. The pointer is taken after the resize because growing may
        // move the buffer.
        pending_.resize(at + n + 2);
        char* out = pending_.data() + at;
        const QChar* in = text.constData();
        for (qsizetype k = 0; k < n; ++k) out[k] = char(in[k].unicode());
        out[n] = '\r';
        out[n + 1] = '\n';
        if (pending_.size() >= kPutEvery) put();
        return;
    }
    if (!win1252::encodable(text)) {
        // Goes by whole code points, so a character stored as two UTF-16 halves, such as U+1F600,
        // is tested and named as one. The line was counted above, so the number told is that of
        // the line at fault.
        for (char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (win1252::encodable(one)) continue;
            cancel();
            throw FileError(QStringLiteral("The file \"%1\" cannot hold the character \"%2\" (U+%3) of line %4: the file is "
                                           "written in the Windows code page, which has no such character.")
                                .arg(shown(path_), one)
                                .arg(uint(c), 4, 16, QLatin1Char('0'))
                                .arg(lines_),
                            path_);
        }
    }
    write(win1252::encode(text) + "\r\n");
}

// Unlike line, it hands text to the encoder without asking first whether each character fits.
// Plain text goes to line, which counts it itself, so the count here comes after that return.
void SaveFile::markedLine(const QString& text) {
    if (QtPrivate::isAscii(text)) return line(text);
    ++lines_;
    write(win1252::encode(text));
    write("\r\n");
}

void SaveFile::line(QLatin1StringView text) {
    // Latin-1 and the Windows code page differ from 0x80 to 0x9F, so only ASCII bytes can be
    // copied as they stand; other text takes the converting way, which also counts the line.
    if (!QtPrivate::isAscii(text)) return line(QString(text));
    if (!file_) fail(QStringLiteral("could not be written"));
    ++lines_;
    pending_.append(text.data(), text.size());
    pending_.append("\r\n", 2);
    if (pending_.size() >= kPutEvery) put();
}

// The gathered bytes go first, then the flush, then the rename into place, and a failure at any of
// them throws with the old file untouched. Dropping file_ afterwards leaves the destructor nothing
// to cancel and makes a later write or second commit fail.
QString SaveFile::commit() {
    // Flushed here: QSaveFile's own close does not count a failed last flush,
    // and would put a cut file in place.
    if (file_) put();
    if (!file_ || !file_->flush() || !file_->commit()) fail(QStringLiteral("could not be written"));
    file_.reset();
    return path_;
}

// Replaces a file already at the path; saveNew is the one that refuses to.
QString saveWhole(const QString& path, QByteArrayView bytes, bool personal) {
    SaveFile f(path, personal);
    f.write(bytes);
    return f.commit();
}

namespace {
// Six of 62 letters and digits make about 57 billion tags, so a clash is rare, but callers still
// check whether the name exists.
QString randomTag() {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString tag;
    for (int i = 0; i < 6; ++i) tag += letters.at(int(QRandomGenerator::global()->bounded(letters.size())));
    return tag;
}
}  // namespace

// `taken` tells a caller that the name was occupied, as against any other failure, so it can
// choose another name without reading the message.
QString saveNew(const QString& path, QByteArrayView bytes, bool personal, bool* taken) {
    if (taken) *taken = false;
    const auto refuse = [&] {
        if (taken) *taken = true;
        return FileError(QStringLiteral("The file \"%1\" is not written: a file of that name is already there.").arg(shown(path)), path);
    };
    if (QFileInfo::exists(path)) throw refuse();
    // Beside its place, so that the last step is a rename; gone whatever happens before it.
    QFile tmp;
    // Declared after tmp, so it is destroyed first and can still use it. An empty file name means
    // there is nothing of this call's to remove, which is why the failures below clear the name
    // before they throw.
    struct Gone {
        QFile& f;
        bool keep = false;
        ~Gone() {
            if (!keep && !f.fileName().isEmpty()) f.remove();
        }
    } gone{tmp};
    for (int tries = 0; tries < 100 && !tmp.isOpen(); ++tries) {
        tmp.setFileName(path + QLatin1Char('.') + randomTag());
        // Unbuffered: a write the disk refuses says why at once.
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
        const bool made = ownersOnly(path, personal) ? tmp.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner) : tmp.open(mode);
        // A failed open with a file of that name present means the tag was taken, and the loop
        // tries another. With no such file the folder or the system refused, and further tags
        // would not help.
        if (!made && !QFileInfo::exists(tmp.fileName())) {
            const QString why = reason(tmp);
            tmp.setFileName(QString());
            throw FileError(QStringLiteral("The file \"%1\" could not be written: %2").arg(shown(path), why), path);
        }
    }
    if (!tmp.isOpen()) {
        // The last name tried belongs to a file this call did not make; left set, the guard would
        // delete it.
        tmp.setFileName(QString());
        throw FileError(QStringLiteral("The file \"%1\" could not be written: no free name beside it.").arg(shown(path)), path);
    }
    if (tmp.write(bytes.data(), bytes.size()) != bytes.size() || !tmp.flush()) {
        QString why = reason(tmp);
        // A write cut short by a full disk or a size limit leaves the reason unsaid; one more byte says it.
        const QString said = tmp.errorString();
        if ((said.isEmpty() || said == QLatin1String("Unknown error")) && tmp.handle() >= 0) {
            errno = 0;
            if (::write(tmp.handle(), "\n", 1) < 0 && errno != 0) why = QString::fromLocal8Bit(std::strerror(errno));
        }
        throw FileError(QStringLiteral("The file \"%1\" could not be written in full: %2").arg(shown(path), why), path);
    }
    tmp.close();
    // A rename that never replaces a file (the system's own no-replace rename where it has one).
    if (!QFile::rename(tmp.fileName(), path)) {
        // The place may have been taken since the check at the start, so this is told in the same
        // way as there.
        if (QFileInfo::exists(path)) throw refuse();
        throw FileError(QStringLiteral("The file \"%1\" could not be put in its place (is the folder read-only?).").arg(shown(path)), path);
    }
    gone.keep = true;
    return path;
}

// Gives names such as base-aB3xYz.ext, so copies of one document stand side by side without a
// running number.
QString saveCopy(const QString& folder, const QString& base, const QString& ext, QByteArrayView bytes, bool personal) {
    const QDir dir(folder);
    for (int tries = 0; tries < 100; ++tries) {
        const QString path = dir.filePath(base + QLatin1Char('-') + randomTag() + ext);
        if (!QFileInfo::exists(path)) return saveWhole(path, bytes, personal);
    }
    throw FileError(QStringLiteral("No free name for %1 is left in the folder \"%2\".").arg(base + ext, shown(folder)), folder);
}

// The configured upload limit is asked first, then what the server takes in one packet. Both have
// to allow the file, and an empty answer means they do.
QString blobRefusal(const QString& path, const Session& s) {
    if (QString big = uploadRefusal(path, s.config.integer(QStringLiteral("MaxUploadMB"))); !big.isEmpty()) return big;
    const qint64 packet = s.maxPacket > 0 ? s.maxPacket : qint64(16) * 1024 * 1024;
    // Room for the statement and the other values sent with the file.
    constexpr qint64 kStatement = 64 * 1024;
    const qint64 size = QFileInfo(path).size();
    // With the 16 MB assumed when the session knows no packet size, the largest file that passes
    // is 16777216 - 65536 = 16711680 bytes.
    if (size + kStatement <= packet) return {};
    return QStringLiteral("%1 is %2 MB: the database server takes at most %3 MB in one piece (max_allowed_packet). Nothing was uploaded.")
        .arg(QDir::toNativeSeparators(path), megabytes(size), megabytes(packet));
}

QString uploadRefusal(const QString& path, int maxMB) {
    // An unset or negative limit becomes 50 MB, so a file of 52428800 bytes still passes and one
    // byte more is refused.
    if (maxMB <= 0) maxMB = 50;
    const qint64 size = QFileInfo(path).size();
    if (size <= qint64(maxMB) * 1024 * 1024) return {};
    return QStringLiteral("%1 is %2 MB: uploads are limited to %3 MB (MaxUploadMB in hvx.conf). Nothing was uploaded.")
        .arg(QDir::toNativeSeparators(path), QString::number(double(size) / (1024 * 1024), 'f', 1))
        .arg(maxMB);
}

}  // namespace files
