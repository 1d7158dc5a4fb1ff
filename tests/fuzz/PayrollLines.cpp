// The payroll group's list lines: seven fields when the line has six commas,
// lying in the line as they were; a line either skipped, refused with a
// reason or checked, and a checked one holds what its columns take.
#include "Fuzz.h"
#include "admin/PayrollLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto f = payroll::splitLine(line);
    FUZZ_CHECK(bool(f) == (line.count(QLatin1Char(',')) >= 6), "a line splits exactly when it has six commas", fuzz::shown(line));
    if (f) {
        FUZZ_CHECK(f->size() == 7, "seven fields");
        FUZZ_CHECK(line.startsWith(f->join(QLatin1Char(','))), "the fields lie in the line as they were", fuzz::shown(line));
        for (int i = 0; i < 6; ++i) FUZZ_CHECK(!(*f)[i].contains(QLatin1Char(',')), "no field holds a comma");
    }
    const payroll::MemberLine m = payroll::memberLine(line);
    if (m.kind == payroll::MemberLine::Refused) FUZZ_CHECK(!m.why.isEmpty(), "a refusal says why");
    // No member number holds a control character, and no premium a minus sign.
    auto plain = [](const QString& s) {
        for (QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        return true;
    };
    if (m.kind == payroll::MemberLine::Valid) {
        FUZZ_CHECK(m.employee.size() >= 6 && payroll::memberNumber(1, m.employee).size() <= 20, "the member number fits", m.employee);
        FUZZ_CHECK(plain(m.employee) && m.premium >= 0 && !(m.sur + m.ini + m.idno + m.branch).contains(QChar(0)), "a member number of plain characters and a premium not below zero",
                   fuzz::shown(line));
        FUZZ_CHECK(m.idno.size() >= 5 && m.idno.size() <= 20 && m.sur.size() <= 60 && m.ini.size() <= 40 && m.branch.size() <= 60,
                   "the fields fit their columns");
    }
    const payroll::DependantLine d = payroll::dependantLine(line);
    if (d.kind == payroll::DependantLine::Refused) FUZZ_CHECK(!d.why.isEmpty(), "a refusal says why");
    if (d.kind == payroll::DependantLine::Valid) {
        FUZZ_CHECK(d.idno.size() >= 5 && d.idno.size() <= 20 && d.dep.name.size() <= 40, "the fields fit their columns");
        FUZZ_CHECK(plain(d.employee) && d.amountRands >= 0 && !d.amount.trimmed().startsWith(QLatin1Char('-')),
                   "a member number of plain characters and an amount not below zero", fuzz::shown(line));
        FUZZ_CHECK(d.plan == (d.amount == QLatin1String("24") ? 4 : 3), "plan 4 for exactly 24");
    }
    const QDate born = payroll::birthDate(line.left(13), QDate(2024, 6, 12));
    FUZZ_CHECK(born.isValid() && born.year() >= 1900 && born.year() <= 2024, "a birth date is a real date", fuzz::shown(line.left(13)));
    return 0;
}
