#include "shared/ReportFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include "shared/Config.h"
#include "shared/Files.h"
#include "shared/Windows1252.h"

namespace reports {

namespace {

QString madeExchangeFolder(const QString& configured, const QString& fallback) {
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
        const bool bad = c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                         c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
                         c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() == 0x7F;
        out += bad ? QLatin1Char('_') : c;
    }
    while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("_"));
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

ReportFile::ReportFile(const QString& name, const QString& branch, bool personal)
    : path_(QDir(folderFor(branch)).filePath(safePart(name))), personal_(personal), file_(std::make_unique<QSaveFile>(path_)) {
    // The new file goes in beside the old one, so that an earlier file of this
    // run can still be kept before this one takes the name.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly))
        throw files::FileError(QStringLiteral("The report \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path_), file_->errorString()), path_);
    if (personal_) file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ReportFile::~ReportFile() {
    if (file_) file_->cancelWriting();
}

void ReportFile::line(const QString& text) {
    ++lines_;
    if (!win1252::encodable(text)) {
        for (char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (win1252::encodable(one)) continue;
            throw files::FileError(QStringLiteral("The report \"%1\" cannot hold the character \"%2\" (U+%3) of line %4: the file is "
                                                  "written in the Windows code page, which has no such character.")
                                       .arg(QDir::toNativeSeparators(path_), one)
                                       .arg(uint(c), 4, 16, QLatin1Char('0'))
                                       .arg(lines_),
                                   path_);
        }
    }
    const QByteArray bytes = win1252::encode(text) + "\r\n";
    if (file_->write(bytes) != bytes.size())
        throw files::FileError(QStringLiteral("The report \"%1\" could not be written in full: %2").arg(QDir::toNativeSeparators(path_), file_->errorString()), path_);
}

void ReportFile::fields(const QStringList& values, const QString& sep) { line(values.join(sep)); }

QString ReportFile::commit(QStringList* earlier) {
    if (earlier && earlier->contains(path_) && QFile::exists(path_)) {
        const QFileInfo fi(path_);
        const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
        const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
        // The first name this run has not written; a file of an earlier run goes, as any name of it would.
        QString kept;
        for (int n = 2; n < 1000 && kept.isEmpty(); ++n) {
            const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(ext);
            if (!earlier->contains(candidate)) kept = candidate;
        }
        if (!kept.isEmpty() && QFile::exists(kept)) QFile::remove(kept);
        if (kept.isEmpty() || !QFile::rename(path_, kept))
            throw files::FileError(QStringLiteral("The earlier report \"%1\" of this run could not be kept under another name.")
                                       .arg(QDir::toNativeSeparators(path_)),
                                   path_);
        earlier->removeAll(path_);
        *earlier << kept;
    }
    if (!file_->commit()) {
        const QString why = file_->errorString();
        file_.reset();
        throw files::FileError(QStringLiteral("The report \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path_), why), path_);
    }
    file_.reset();
    if (earlier) *earlier << path_;
    return path_;
}

}  // namespace reports
