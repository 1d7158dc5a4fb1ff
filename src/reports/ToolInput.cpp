#include "reports/ToolInput.h"

namespace bankfiles {

namespace {

bool eightDigits(const QString& s) {
    if (s.size() != 8) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

ToolInput toolInput(const QStringList& lines, const QString& name, int numberFrom, int needed) {
    ToolInput out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& t = lines[i];
        if (t.trimmed().isEmpty()) continue;
        ++out.counted;
        const QString lidno = t.mid(numberFrom - 1, 8);
        if (t.size() < needed) {
            out.faults << QStringLiteral("%1 line %2: too short (\"%3\")").arg(name).arg(i + 1).arg(t);
            continue;
        }
        if (!eightDigits(lidno)) {
            out.faults << QStringLiteral("%1 line %2: the member number \"%3\" is not of eight digits").arg(name).arg(i + 1).arg(lidno);
            continue;
        }
        out.lines.push_back({i + 1, t, lidno});
    }
    return out;
}

}  // namespace bankfiles
