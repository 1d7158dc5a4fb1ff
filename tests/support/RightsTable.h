#pragma once
// A writing press asks its right of the users row as it stands, not of the
// login's copy: withdrawn in the row while the operator stays logged in, the
// press is refused with the reason and writes nothing; granted back in the
// row alone (the login's copy without it), the next press writes.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtWidgets/QLabel>
#include <functional>
#include <vector>

#include "shared/Session.h"

namespace testing_hvx {

struct RightCase {
    const char* what;
    std::vector<int> rights;                 // rights positions (from 0)
    QString refusal;                         // what the refused press says
    std::function<void()> arrange, act;      // act presses the writing button
    std::function<qlonglong()> probe;        // grows when the press wrote
    QLabel* line = nullptr;                  // where the refusal is said, when not in a message
};

// `store` sets the rights in the operator's users row; `messages` are the
// message boxes shown.
inline void eachPressAsksTheRow(Session& s, const std::function<void(const std::vector<int>&, bool)>& store, QStringList& messages,
                                const std::vector<RightCase>& cases) {
    const QString asLoggedIn = s.SecureString;
    for (const RightCase& k : cases) {
        SCOPED_TRACE(k.what);
        store(k.rights, false);
        const qlonglong before = k.probe();
        messages.clear();
        k.arrange();
        k.act();
        EXPECT_EQ(k.probe(), before);
        const QString said = messages.join(QLatin1Char('|')) + (k.line ? QLatin1Char('|') + k.line->text() : QString());
        EXPECT_TRUE(said.contains(k.refusal)) << said.toStdString();
        store(k.rights, true);
        for (int i : k.rights) s.SecureString[i] = QLatin1Char('0');
        messages.clear();
        k.arrange();
        k.act();
        EXPECT_GT(k.probe(), before) << messages.join(QLatin1Char('|')).toStdString();
        s.SecureString = asLoggedIn;
    }
}

}  // namespace testing_hvx
