#pragma once
// The login gates: one table from a right, a named-user list or the branch to
// the controls it shows, hides, enables or disables. Each subsystem adds the
// rows of its own controls; controls are found by their system name and a
// control that does not exist is skipped.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class Shell;
struct Session;
class Config;

namespace gates {

enum class Step { A, B, C };

struct Context {
    const Session& s;
    QString loginCode;   // as typed, upper-cased
    const Config& conf;
    bool inList(const char* listKey) const;   // login-code lists
};

enum class Effect {
    VisibleIff,   // visible when the test holds, hidden otherwise
    EnabledIff,   // enabled when the test holds, disabled otherwise
    Hide,         // hidden when the test holds, left as it is otherwise
    Show,
    Disable,
    Enable,
    Clear,        // edit fields emptied when the test holds
};

using Test = std::function<bool(const Context&)>;

struct Gate {
    Step step;
    QStringList controls;
    Test test;
    Effect effect;
    bool afterPasswordChange = false;   // step C rows the password change applies too
};

// The tests the rows are written with.
Test granted(int index);
Test refused(int index);
Test anyGranted(std::initializer_list<int> indexes);
Test allRefused(std::initializer_list<int> indexes);
Test listed(const char* listKey);
Test branch(std::initializer_list<const char*> names);

// Applies the rows of one step, in the order they were added.
void apply(Shell& w, Step step, bool afterPasswordChange = false);

}  // namespace gates
