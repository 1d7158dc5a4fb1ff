#pragma once
// One table over the writing presses of a subsystem: the form made ready as
// logged in, the press's right withdrawn in the users row while the operator
// stays logged in is refused with its reason and writes nothing; granted back
// in the row alone (the login's copy without it) the next press writes.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <functional>
#include <vector>

#include "shared/Session.h"
#include "support/Fixture.h"

namespace testing_hvx {

struct RightCase {
    const char* what;
    std::vector<int> rights;               // rights positions the press needs (any one of them)
    QString refusal;                       // what it says when refused
    std::function<void()> arrange, press;  // the form made ready; the real button pressed
    std::function<qlonglong()> written;    // grows with what the press writes
    std::function<QString()> line = {};    // the panel's line that may say it (messages are read too)
};

// `store` withdraws (false) or grants (true) rights in the operator's users row.
inline void eachRightAsStored(Session& s, ScriptedDialogs& dialogs, const std::function<void(const std::vector<int>&, bool)>& store,
                              const std::vector<RightCase>& cases) {
    const QString asLoggedIn = s.SecureString;
    for (const RightCase& k : cases) {
        SCOPED_TRACE(k.what);
        store(k.rights, true);
        k.arrange();
        const qlonglong before = k.written();
        store(k.rights, false);
        dialogs.messages.clear();
        dialogs.errors.clear();
        k.press();
        EXPECT_EQ(k.written(), before);
        const QString said = (k.line ? k.line() + QLatin1Char('|') : QString()) + (dialogs.messages + dialogs.errors).join(QLatin1Char('|'));
        EXPECT_TRUE(said.contains(k.refusal)) << said.toStdString();
        store(k.rights, true);
        for (int i : k.rights) s.SecureString[i] = QLatin1Char('0');
        dialogs.messages.clear();
        k.press();
        EXPECT_GT(k.written(), before) << (dialogs.messages + dialogs.errors).join(QLatin1Char('|')).toStdString();
        s.SecureString = asLoggedIn;
    }
}

}  // namespace testing_hvx
