// The mailing list's file lines: eleven fields when the line has ten commas,
// lying in the line as they were.
#include "Fuzz.h"
#include "admin/MailConditions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto f = maillist::splitLine(line);
    FUZZ_CHECK(bool(f) == (line.count(QLatin1Char(',')) >= 10), "a line splits exactly when it has ten commas", fuzz::shown(line));
    if (f) {
        FUZZ_CHECK(f->size() == 11, "eleven fields");
        FUZZ_CHECK(line.startsWith(f->join(QLatin1Char(','))), "the fields lie in the line as they were", fuzz::shown(line));
        for (const QString& v : *f) FUZZ_CHECK(!v.contains(QLatin1Char(',')), "no field holds a comma");
    }
    return 0;
}
