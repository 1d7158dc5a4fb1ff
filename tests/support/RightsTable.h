#pragma once
// One table over the writing presses of a subsystem: the form made ready as
// logged in; the press's right withdrawn in the users row while the operator
// stays logged in is refused with its reason and writes nothing; granted back
// in the row alone (the login's copy without it), the next press writes.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <functional>
#include <type_traits>
#include <vector>

#include "shared/Session.h"
#include "support/Fixture.h"

namespace testing_hvx {

// Where a press says its refusal when not in a message box: a label, or a
// text read some other way.
struct SaidOn {
    std::function<QString()> read;
    SaidOn() = default;
    SaidOn(QLabel* l) {
        if (l) read = [l] { return l->text(); };
    }
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<QString, F>>>
    SaidOn(F f) : read(std::move(f)) {}
};

struct RightCase {
    const char* what;
    std::vector<int> rights;               // rights positions the press needs (any one of them)
    QString refusal;                       // what it says when refused
    std::function<void()> arrange, press;  // the form made ready; the real button pressed
    std::function<qlonglong()> written;    // grows with what the press writes
    SaidOn line = {};                      // where it says it, besides message boxes
};

// `store` withdraws (false) or grants (true) rights in the operator's users row.
void eachPressAsksTheRow(Session& s, ScriptedDialogs& dialogs, const std::function<void(const std::vector<int>&, bool)>& store,
                         const std::vector<RightCase>& cases);

}  // namespace testing_hvx
