// The workstation's line files (DataSet.Ini, Rec.Ini, barset.ini, lastlog.ini
// and the others): any file read and written back reads the same, and lines
// written are read back as they were given. The bytes are worked on in
// memory; every sixteenth run also goes through the file, to show that
// readLines, line, LineReader and writeLines do with it what linesOfFile and
// fileOfLines do.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "Fuzz.h"
#include "shared/Files.h"

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Through the file, by its name in another case too.
void throughTheFile(const QByteArray& bytes, const QStringList& lines, const QStringList& given) {
    const QString folder = fuzz::scratch();
    const QString name = QStringLiteral("DataSet.Ini");
    {
        QFile f(QDir(folder).filePath(name));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be made");
        f.write(bytes);
    }
    FUZZ_CHECK(files::readLines(folder, name) == lines, "readLines reads the file as linesOfFile reads its bytes");
    {
        files::LineReader in(QDir(folder).filePath(name), 64);
        QStringList read;
        QString line;
        bool cut = false;
        while (in.next(line)) {
            read << line;
            cut = cut || in.cut();
        }
        FUZZ_CHECK(cut || read == lines, "a line at a time reads the file as readLines does");
    }
    if (!lines.isEmpty()) FUZZ_CHECK(files::line(folder, name, int(lines.size())) == lines.back(), "a line by its number");
    FUZZ_CHECK(files::line(folder, name, int(lines.size()) + 1).isEmpty(), "no line beyond the last");
    files::writeLines(folder, QStringLiteral("dataset.ini"), given);
    FUZZ_CHECK(fileBytes(QDir(folder).filePath(name)) == files::fileOfLines(given), "writeLines writes what fileOfLines makes");
    FUZZ_CHECK(files::readLines(folder, QStringLiteral("dataset.ini")) == given, "lines come back from the file as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Any file: read, written and read again, nothing is lost.
    const QStringList lines = files::linesOfFile(bytes);
    FUZZ_CHECK(files::linesOfFile(files::fileOfLines(lines)) == lines, "a file read and written back reads the same");

    // Any lines without a line feed come back as written.
    QStringList given = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (size % 2) given.removeLast();
    const QStringList back = files::linesOfFile(files::fileOfLines(given));
    FUZZ_CHECK(back == given, "lines come back as written",
          QStringLiteral("%1 lines against %2: ").arg(back.size()).arg(given.size()) + fuzz::shown(back.value(0)) +
              QStringLiteral(" / ") + fuzz::shown(given.value(0)));
    if (size % 16 == 0) throughTheFile(bytes, lines, given);
    return 0;
}
