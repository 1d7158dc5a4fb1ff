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
struct ToolInput {
    std::vector<InLine> lines;   // the lines taken, in the file's order
    int counted = 0;             // lines not blank
    QStringList faults;          // "<file> line <n>: <why>"
};
// `numberFrom` is the member number's first character (from 1); a line needs
// `needed` characters.
ToolInput toolInput(const QStringList& lines, const QString& name, int numberFrom, int needed);

}  // namespace bankfiles
