/*
 * Tries each press twice: with its rights withdrawn in the users row it must write nothing and say
 * why, and with them granted there but struck from the session's copy it must write. The session's
 * string is put back after each case.
 */
#include "support/RightsTable.h"

#include "shell/ShowsReader.h"

namespace testing_hvx {

void eachPressAsksTheRow(Session& s, ScriptedDialogs& dialogs, const std::function<void(const std::vector<int>&, bool)>& store,
                         const std::vector<RightCase>& cases) {
    const QString asLoggedIn = shows::Reader::text(s);
    for (const RightCase& k : cases) {
        SCOPED_TRACE(k.what);
        store(k.rights, true);
        k.arrange();
        const qlonglong before = k.written();
        // Withdrawn after arrange, so the press alone meets the change.
        store(k.rights, false);
        dialogs.messages.clear();
        dialogs.errors.clear();
        k.press();
        EXPECT_EQ(k.written(), before);
        const QString said = (k.line.read ? k.line.read() + QLatin1Char('|') : QString()) + (dialogs.messages + dialogs.errors).join(QLatin1Char('|'));
        EXPECT_TRUE(said.contains(k.refusal)) << said.toStdString();
        // Granted in the row alone: the login's copy, taken away once the
        // form is made ready again, keeps it withdrawn.
        store(k.rights, true);
        k.arrange();
        QString without = asLoggedIn;
        // Positions count from 0: rights {1, 3} turn "11111" into "10101".
        for (int i : k.rights) without[i] = QLatin1Char('0');
        s.SecureString = without;
        dialogs.messages.clear();
        dialogs.errors.clear();
        k.press();
        EXPECT_GT(k.written(), before) << (dialogs.messages + dialogs.errors).join(QLatin1Char('|')).toStdString();
        s.SecureString = asLoggedIn;
    }
}

}  // namespace testing_hvx
