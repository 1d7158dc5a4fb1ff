#pragma once
// The rights string: one character per right, "1" granted and "0" refused.
// The table below gives every position its editor tab, caption and check box;
// the Security panel builds its check boxes from it.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <span>

namespace rights {

// The editor always writes this many characters (indexes 0 to 140).
constexpr int stored = 141;
// The login copy is padded with "0" to at least this many.
constexpr int loginLength = 145;

struct Position {
    int index;            // from 0
    const char* tab;      // the editor tab that holds the check box
    const char* caption;
    const char* checkBox; // the check box's name
};

// Every position in the order the editor writes them.
std::span<const Position> positions();
// The editor tabs in the order they first appear in the table.
QStringList tabs();

// The login copy of a stored string: padded on the right with "0" to
// loginLength; a longer value stays whole, a null or empty one is all "0".
QString loginCopy(const QString& storedRights);

}  // namespace rights
