#pragma once
// The login gates: one table from a right, a named-user list or the branch to
// the controls it shows, hides, enables or disables. Controls are found by
// their system name; a control whose panel is not built is skipped.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

class MainWindow;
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

struct Gate {
    Step step;
    QStringList controls;
    std::function<bool(const Context&)> test;
    Effect effect;
    bool afterPasswordChange = false;   // step C rows the password change applies too
};

// All rows, in the order the login applies them; subsystems append theirs.
std::vector<Gate>& table();
void apply(MainWindow& w, Step step, bool afterPasswordChange = false);
// Sets one property on a widget, a menu action or a tab page found by name
// ("Pages[6]" names the seventh page of the tab control Pages). An entry or
// button whose handler is not wired yet is never enabled.
void setShown(MainWindow& w, const QString& name, bool shown);
void setEnabled(MainWindow& w, const QString& name, bool enabled);

}  // namespace gates
