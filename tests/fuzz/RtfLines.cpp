// A document body kept as Rich Text: any stored text reads as lines without
// a line break in them, and lines written as RTF are plain ASCII that reads
// back as the same lines.
#include "Fuzz.h"
#include "staff/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool asLines = in.byte() & 1;
    const QString text = QString::fromUtf8(in.rest());
    if (!asLines) {
        // As stored by another editor: read, whatever it holds.
        for (const QString& l : staff::rtf::toLines(text))
            FUZZ_CHECK(!l.contains(QLatin1Char('\n')), "a line holds no line break", fuzz::shown(text));
        return 0;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString stored = staff::rtf::fromLines(lines);
    for (QChar c : stored)
        FUZZ_CHECK(c.unicode() < 0x80, "the RTF written is plain ASCII", fuzz::shown(stored));
    FUZZ_CHECK(stored.startsWith(QLatin1String("{\\rtf1")), "the RTF written says it is RTF");
    // A single empty line and no lines are one document.
    if (lines == QStringList{QString()}) lines.clear();
    FUZZ_CHECK(staff::rtf::toLines(stored) == lines, "the lines read back as written", fuzz::shown(text));
    return 0;
}
