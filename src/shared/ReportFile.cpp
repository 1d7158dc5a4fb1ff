/*
 * Builds report paths and writes each report through a files::SaveFile that commit puts in place.
 * A ReportFile settles its path when made: safePart cleans the name, folderFor gives the folder,
 * and the thread's current RunNames, if there is one, picks a name the run has not used. Lines and
 * bytes go in until commit, which ends the file and moves its path from the run's open list to its
 * written list. Destroying an uncommitted file gives its name back. RunNames objects nest through
 * a thread-local pointer, so they must be destroyed in the reverse order of their making.
 */
#include "shared/ReportFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "shared/Config.h"
#include "shared/Files.h"
#include "shared/Windows1252.h"

namespace reports {

namespace {

QString madeExchangeFolder(const QString& configured, const QString& fallback) {
    // A setting of spaces alone counts as unset, and spaces around a real one are dropped before
    // the folder is made.
    const QString dir = configured.trimmed().isEmpty() ? fallback : configured.trimmed();
    if (!QDir().mkpath(dir))
        throw files::FileError(QStringLiteral("The exchange folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(dir)), dir);
    return dir;
}

}  // namespace

QString exchangeFolder(const Config& c) {
    return madeExchangeFolder(c.value(QStringLiteral("ExchangeFolder")), QDir(files::reportsFolder()).filePath(QStringLiteral("temp1")));
}
QString exchangeRoot(const Config& c) { return madeExchangeFolder(c.value(QStringLiteral("ExchangeRoot")), files::reportsFolder()); }

QString fileName(const QString& prefix, std::initializer_list<int> parts, const QString& sep, const QString& ext) {
    QStringList p;
    for (int n : parts) p << QString::number(n);
    return prefix + p.join(sep) + ext;
}

QString safePart(const QString& typed) {
    QString out;
    for (QChar c : typed) {
        // Each refused character is replaced one for one, so "a/b:c" becomes "a_b_c" and keeps its
        // length.
        const bool bad = c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                         c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
                         c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() == 0x7F;
        out += bad ? QLatin1Char('_') : c;
    }
    while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("_"));
    // A single leading dot gets past the ".." replacement: ".csv" becomes "_csv" here, while
    // "...x" is already "_.x".
    if (out.startsWith(QLatin1Char('.'))) out[0] = QLatin1Char('_');
    return out;
}

QString folderFor(const QString& branch) {
    const QString root = files::reportsFolder();
    if (branch.isEmpty()) return root;
    const QString dir = QDir(root).filePath(safePart(branch));
    if (!QDir().mkpath(dir))
        throw files::FileError(QStringLiteral("The branch reports folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(dir)), dir);
    return dir;
}

namespace {
thread_local RunNames* currentNames = nullptr;
}  // namespace

// The run that was current is remembered and put back by the destructor, so an inner run hides the
// outer one only while it lives.
RunNames::RunNames(QStringList* written) : written_(written), outer_(currentNames) { currentNames = this; }
RunNames::~RunNames() { currentNames = outer_; }
RunNames* RunNames::current() { return currentNames; }

QString RunNames::take(const QString& path) {
    // Names still open count as well as written ones; otherwise two files of a run open at once
    // could be given the same path.
    QStringList taken = open_;
    if (written_) taken += *written_;
    QString chosen = path;
    if (taken.contains(path)) {
        const QFileInfo fi(path);
        const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
        chosen.clear();
        for (int n = 2; n < 1000 && chosen.isEmpty(); ++n) {
            // The number goes before the last suffix: when "a.b.csv" is taken, "a.b_2.csv" is
            // tried, then "a.b_3.csv", up to 999.
            const QString candidate = QStringLiteral("%1/%2_%3%4").arg(fi.path(), fi.completeBaseName()).arg(n).arg(ext);
            if (!taken.contains(candidate)) chosen = candidate;
        }
        if (chosen.isEmpty())
            throw files::FileError(QStringLiteral("This run wrote too many reports named \"%1\".").arg(QDir::toNativeSeparators(path)), path);
    }
    open_ << chosen;
    return chosen;
}

void RunNames::written(const QString& path) {
    open_.removeOne(path);
    if (written_ && !written_->contains(path)) *written_ << path;
}

void RunNames::release(const QString& path) { open_.removeOne(path); }

// names_ is a plain pointer kept from construction, so the run must outlive the files made in it.
ReportFile::ReportFile(const QString& name, const QString& branch)
    : path_(QDir(folderFor(branch)).filePath(safePart(name))), names_(RunNames::current()) {
    if (names_) path_ = names_->take(path_);
    try {
        file_ = std::make_unique<files::SaveFile>(path_);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the name has to be
        // given back here.
        if (names_) names_->release(path_);
        throw;
    }
}

ReportFile::~ReportFile() {
    // commit empties file_ on success and on failure, having settled the name itself, so the
    // release here is for files that never reached it.
    if (file_ && names_) names_->release(path_);
}

files::SaveFile& ReportFile::open() {
    if (!file_) throw files::FileError(QStringLiteral("The report \"%1\" is written already.").arg(QDir::toNativeSeparators(path_)), path_);
    return *file_;
}

void ReportFile::line(const QString& text) {
    // open() comes before the count, so a call on a finished file throws without changing lines().
    files::SaveFile& f = open();
    ++lines_;
    f.line(text);
}

void ReportFile::line(QLatin1StringView text) {
    files::SaveFile& f = open();
    ++lines_;
    f.line(text);
}

void ReportFile::write(QByteArrayView bytes) { open().write(bytes); }

void ReportFile::fields(const QStringList& values, const QString& sep) { line(values.join(sep)); }

QString ReportFile::commit(QStringList* earlier) {
    files::SaveFile& f = open();
    try {
        f.commit();
    } catch (...) {
        // A failed commit ends the file too: later calls throw from open(), and the name is free
        // for another file of the run.
        file_.reset();
        if (names_) names_->release(path_);
        throw;
    }
    file_.reset();
    if (names_) names_->written(path_);
    // `earlier` may be the very list the run writes to, in which case the path is already there
    // and must not be added twice.
    if (earlier && !earlier->contains(path_)) *earlier << path_;
    return path_;
}

}  // namespace reports
