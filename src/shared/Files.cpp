#include "shared/Files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "shared/Session.h"
#include "shared/Windows1252.h"

namespace files {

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

QStringList linesOfFile(QByteArrayView bytes) {
    QString text = win1252::decodeFile(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString line(const QString& folder, const QString& name, int n) {
    QStringList lines = readLines(folder, name);
    return n >= 1 && n <= lines.size() ? lines[n - 1] : QString();
}

void writeLines(const QString& folder, const QString& name, const QStringList& lines) {
    QFile f(find(folder, name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(f.fileName(), f.errorString()));
    const QByteArray out = fileOfLines(lines);
    if (f.write(out) != out.size() || !f.flush())
        throw FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(f.fileName(), f.errorString()));
}

QByteArray fileOfLines(const QStringList& lines) {
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    return win1252::encodeFile(text);
}

QString reportsFolder() {
    QString dir = qEnvironmentVariable("HVX_REPORTS");
    if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral("reports"));
    QDir().mkpath(dir);
    return dir;
}

QString writeReport(const QString& base, const QString& ext, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += win1252::encode(l) + "\r\n";
    const QDir dir(reportsFolder());
    for (int n = 1; n < 1000; ++n) {
        QFile f(dir.filePath(n == 1 ? base + ext : QStringLiteral("%1_%2%3").arg(base).arg(n).arg(ext)));
        if (f.exists()) continue;
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (f.exists()) continue;
            throw FileError(QStringLiteral("The report \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()),
                            f.fileName());
        }
        if (f.write(bytes) != bytes.size() || !f.flush())
            throw FileError(QStringLiteral("The report \"%1\" could not be written in full: %2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()),
                            f.fileName());
        return f.fileName();
    }
    throw FileError(QStringLiteral("The reports folder \"%1\" holds too many reports named %2.").arg(QDir::toNativeSeparators(dir.path()), base + ext),
                    dir.path());
}

QString csvLine(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (QString f : fields) {
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r'))) {
            f.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            f = QLatin1Char('"') + f + QLatin1Char('"');
        }
        out << f;
    }
    return out.join(QLatin1Char(','));
}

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

bool withinFolder(const QString& path, const QString& folder) {
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

namespace {
QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1); }
}  // namespace

QString blobRefusal(const QString& path, const Session& s) {
    if (QString big = uploadRefusal(path, s.config.integer(QStringLiteral("MaxUploadMB"))); !big.isEmpty()) return big;
    const qint64 packet = s.maxPacket > 0 ? s.maxPacket : qint64(16) * 1024 * 1024;
    // Room for the statement and the other values sent with the file.
    constexpr qint64 kStatement = 64 * 1024;
    const qint64 size = QFileInfo(path).size();
    if (size + kStatement <= packet) return {};
    return QStringLiteral("%1 is %2 MB: the database server takes at most %3 MB in one piece (max_allowed_packet). Nothing was uploaded.")
        .arg(QDir::toNativeSeparators(path), megabytes(size), megabytes(packet));
}

QString uploadRefusal(const QString& path, int maxMB) {
    if (maxMB <= 0) maxMB = 50;
    const qint64 size = QFileInfo(path).size();
    if (size <= qint64(maxMB) * 1024 * 1024) return {};
    return QStringLiteral("%1 is %2 MB: uploads are limited to %3 MB (MaxUploadMB in hvx.conf). Nothing was uploaded.")
        .arg(QDir::toNativeSeparators(path), QString::number(double(size) / (1024 * 1024), 'f', 1))
        .arg(maxMB);
}

}  // namespace files
