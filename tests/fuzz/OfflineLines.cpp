// The offline lists' lines: whatever a policy's fields hold, a line stays one
// line of the same columns, each column the field it was given (its commas
// as semicolons), also once written in Windows-1252.
#include <functional>

#include "Fuzz.h"
#include "members/OfflineLists.h"
#include "shared/Windows1252.h"


namespace {

QString asField(QString v) {
    v.replace(QLatin1Char(','), QLatin1Char(';'));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// The columns are set apart by " , ", but for the last one, the alert marks,
// which follows a plain comma.
void checkColumns(const QString& line, const QStringList& want, const std::function<QString()>& detail) {
    FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), "a line stays one line", detail());
    // Written as the file is: what the code page lacks becomes "?", never a comma or a line end.
    FUZZ_CHECK(win1252::decode(win1252::encode(line)).split(QLatin1Char(',')).size() == want.size(), "a line written keeps its columns", detail());
    const QStringList cols = line.split(QLatin1Char(','));
    FUZZ_CHECK(cols.size() == want.size(), "a line has its columns", detail() + QStringLiteral(" -> ") + fuzz::shown(line));
    const qsizetype n = want.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString col = (i > 0 && i < n - 1 ? QStringLiteral(" ") : QString()) + want[i] + (i < n - 2 ? QStringLiteral(" ") : QString());
        FUZZ_CHECK(cols[i] == col, "a column holds its field", detail() + QStringLiteral(" column %1: ").arg(i) + fuzz::shown(cols[i]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    offline::Source s;
    const uint8_t bits = in.byte();
    s.post = bits & 1;
    s.failed = bits & 2;
    const int days = int(in.byte()) << 8 | in.byte();
    s.paidUntil = bits & 4 ? QDate() : QDate(1990, 1, 1).addDays(days * 3);
    QString* fields[] = {&s.flags, &s.lidno, &s.idno, &s.ini, &s.sur, &s.shortname, &s.branch, &s.plan, &s.method, &s.premium, &s.cards};
    for (QString* f : fields) *f = in.text();
    const auto detail = [&] { return fuzz::shown(s.lidno) + QStringLiteral(" ") + fuzz::shown(s.sur); };

    const QString date = s.paidUntil.isValid() ? s.paidUntil.toString(QStringLiteral("dd/MMM/yyyy")) : QString();
    if (s.paidUntil.isValid()) FUZZ_CHECK(QDate::fromString(date, QStringLiteral("dd/MMM/yyyy")) == s.paidUntil, "the paid-until date reads back");
    const QString marks = offline::alertMarks(s.flags);
    FUZZ_CHECK(marks.isEmpty() || marks == QLatin1String("A") || marks == QLatin1String("C") || marks == QLatin1String("AC"), "alert marks");
    const QStringList body{asField(s.idno), asField(s.ini), asField(s.sur + QLatin1Char(' ') + s.shortname), asField(s.plan), date,
                           asField(s.premium), asField(s.cards)};
    // Branch list: member, the seven fields, the marks (after a plain comma).
    QStringList branch{(s.post ? QStringLiteral("*") : QString()) + asField(s.lidno)};
    branch << body << marks;
    checkColumns(offline::branchLine(s), branch, detail);
    // Pensioner list: member, the seven fields, whether a debit failed, the marks.
    QStringList pensioner{asField(s.lidno)};
    pensioner << body << (s.failed ? QStringLiteral("Y") : QString()) << marks;
    checkColumns(offline::pensionerLine(s), pensioner, detail);

    const int b = offline::branchList(s.branch), p = offline::pensionerList(s.branch);
    FUZZ_CHECK(b >= -1 && b <= 5, "a branch list is one of the six", fuzz::shown(s.branch));
    FUZZ_CHECK(p == -1 || p == 6 || p == 7, "a pensioner list is one of the two", fuzz::shown(s.branch));
    return 0;
}
