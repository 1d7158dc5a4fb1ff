/*
 * Sorts the lines of a text input into blank, refused and taken ones, so that one bad line adds a
 * fault and the lines after it are still read.
 */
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

LineKind toolLine(const QString& t, int number, const QString& name, int numberFrom, int needed, InLine* taken, QString* fault) {
    if (t.trimmed().isEmpty()) return LineKind::Blank;
    // numberFrom counts from 1: with 3, "AB12345678" gives "12345678". If needed ends before the
    // number does, the cut is shorter than eight and is refused below.
    const QString lidno = t.mid(numberFrom - 1, 8);
    if (t.size() < needed) {
        *fault = QStringLiteral("%1 line %2: too short (\"%3\")").arg(name).arg(number).arg(t);
        return LineKind::Refused;
    }
    if (!eightDigits(lidno)) {
        *fault = QStringLiteral("%1 line %2: the member number \"%3\" is not of eight digits").arg(name).arg(number).arg(lidno);
        return LineKind::Refused;
    }
    *taken = {number, t, lidno};
    return LineKind::Taken;
}

ToolInput toolInput(const QStringList& lines, const QString& name, int numberFrom, int needed) {
    ToolInput out;
    for (int i = 0; i < lines.size(); ++i) {
        InLine l;
        QString fault;
        switch (toolLine(lines[i], i + 1, name, numberFrom, needed, &l, &fault)) {
        // This skips the counter too, so blank lines are not counted, yet they still use up a line
        // number in the faults.
        case LineKind::Blank: continue;
        case LineKind::Refused: out.faults << fault; break;
        case LineKind::Taken: out.lines.push_back(std::move(l)); break;
        }
        ++out.counted;
    }
    return out;
}

}  // namespace bankfiles
