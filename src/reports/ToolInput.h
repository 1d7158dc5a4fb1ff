#pragma once
// The input lines of the bank and agency tools: every line that is not blank
// holds a member number of eight digits at a fixed place. A line too short or
// without such a number is refused, naming the file, its line and why.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace bankfiles {

struct InLine {
    int number = 0;   // from 1
    QString text, lidno;
};
// What a line is: blank (passed over), refused (`fault` says why) or taken.
enum class LineKind { Blank, Refused, Taken };
// `numberFrom` is the member number's first character (from 1); a line needs
// `needed` characters. `number` is the line's, from 1.
LineKind toolLine(const QString& text, int number, const QString& name, int numberFrom, int needed, InLine* taken, QString* fault);

struct ToolInput {
    std::vector<InLine> lines;   // the lines taken, in the file's order
    int counted = 0;             // lines not blank
    QStringList faults;          // "<file> line <n>: <why>"
};
// Every line of a file already read, as toolLine takes it.
ToolInput toolInput(const QStringList& lines, const QString& name, int numberFrom, int needed);

}  // namespace bankfiles
