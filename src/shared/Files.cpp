#include "shared/Files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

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
    QString text = win1252::decodeFile(f.readAll());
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
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    const QByteArray out = win1252::encodeFile(text);
    if (f.write(out) != out.size() || !f.flush())
        throw FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(f.fileName(), f.errorString()));
}

QString reportsFolder() {
    QString dir = qEnvironmentVariable("HVX_REPORTS");
    if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral("reports"));
    QDir().mkpath(dir);
    return dir;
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
