// The bank and agency tools' input files: every line that is not blank is
// either taken, with the eight digits at its place as its member number, or
// refused naming the file and its line; nothing else.
#include "Fuzz.h"
#include "reports/ToolInput.h"
#include "shared/Files.h"

namespace {

// Where the tools find the member number, and how long a line must be.
struct Layout {
    int numberFrom, needed;
};
constexpr Layout kLayouts[] = {{1, 10}, {2, 9}, {2, 11}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = files::linesOfFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    int notBlank = 0;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) ++notBlank;
    const QString name = QStringLiteral("fail_imp.csv");
    for (const Layout& at : kLayouts) {
        const bankfiles::ToolInput in = bankfiles::toolInput(lines, name, at.numberFrom, at.needed);
        FUZZ_CHECK(in.counted == notBlank, "every line not blank is counted");
        FUZZ_CHECK(int(in.lines.size()) + int(in.faults.size()) == in.counted, "a counted line is taken or refused");
        int last = 0;
        for (const bankfiles::InLine& l : in.lines) {
            FUZZ_CHECK(l.number > last && l.number <= lines.size(), "lines taken in the file's order");
            last = l.number;
            FUZZ_CHECK(l.text == lines[l.number - 1] && l.text.size() >= at.needed, "a taken line is whole and long enough");
            FUZZ_CHECK(l.lidno.size() == 8 && l.text.mid(at.numberFrom - 1, 8) == l.lidno,
                       "the member number is the eight digits at its place", fuzz::shown(l.text));
            for (QChar c : l.lidno) FUZZ_CHECK(c.unicode() >= '0' && c.unicode() <= '9', "ASCII digits only", fuzz::shown(l.lidno));
        }
        for (const QString& f : in.faults) FUZZ_CHECK(f.startsWith(name + QStringLiteral(" line ")), "a refusal names the file and line", f);
    }
    return 0;
}
