// The workstation's line files (DataSet.Ini, Rec.Ini, barset.ini, lastlog.ini
// and the others): any file read and written back reads the same, and lines
// written are read back as they were given.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "Fuzz.h"
#include "shared/Files.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::scratch();
    const QString name = QStringLiteral("DataSet.Ini");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(QDir(folder).filePath(name));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be made");
        f.write(bytes);
    }
    // Any file: read, written and read again, nothing is lost.
    const QStringList lines = files::readLines(folder, name);
    if (!lines.isEmpty()) FUZZ_CHECK(files::line(folder, name, int(lines.size())) == lines.back(), "a line by its number");
    FUZZ_CHECK(files::line(folder, name, int(lines.size()) + 1).isEmpty(), "no line beyond the last");
    files::writeLines(folder, name, lines);
    FUZZ_CHECK(files::readLines(folder, QStringLiteral("dataset.ini")) == lines, "a file read and written back reads the same");

    // Any lines without a line feed come back as written.
    QStringList given = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (size % 2) given.removeLast();
    files::writeLines(folder, name, given);
    const QStringList back = files::readLines(folder, name);
    FUZZ_CHECK(back == given, "lines come back as written",
          QStringLiteral("%1 lines against %2: ").arg(back.size()).arg(given.size()) + fuzz::shown(back.value(0)) +
              QStringLiteral(" / ") + fuzz::shown(given.value(0)));
    return 0;
}
