#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "members/Api.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class ScreensTest : public AppTest {};

// Every panel of the window as it opens, on each screen the program runs on.
TEST_F(ScreensTest, EveryPanelLooksWholeOnEachScreen) {
    givenBranches({QStringLiteral("Borelo"), QStringLiteral("Head Office")});
    givenCodes(10, {QStringLiteral("New"), QStringLiteral("Pending"), QStringLiteral("Active")});
    db().exec(QStringLiteral("insert into lededata (lidno, sur, ini, idno, status, branch, initialpayment, premie, bettot) "
                             "values ('00001234', 'Mokoena', 'TJ', '8001015009087', 3, 'Borelo', 100, 100, '2024/5/31')"));
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto w = makeWindow();
        login(*w, o.code, o.password);
        ASSERT_TRUE(w->session.loggedIn);
        w->get<MembersApi>()->openMember(QStringLiteral("00001234"));
        std::vector<QPointer<QFrame>> panels;
        for (QObject* child : w->client->children())
            if (auto* panel = qobject_cast<QFrame*>(child); panel && !panel->objectName().isEmpty()) panels.emplace_back(panel);
        for (QFrame* panel : panels) {
            if (!panel) continue;
            w->openPanel(panel);
            screenshot(panel, QStringLiteral("%1-%2").arg(panel->objectName()).arg(screen.width()));
            EXPECT_WHOLE(panel) << ", " << panel->objectName().toStdString();
            // The panels laid over it, each alone (its handler fills it; here it shows as designed).
            for (QFrame* sub : panel->findChildren<QFrame*>()) {
                if (!sub->isHidden() || sub->isWindow() || sub->objectName().isEmpty() || qobject_cast<QLabel*>(sub) ||
                    sub->findChildren<QWidget*>().isEmpty())
                    continue;
                sub->show();
                sub->raise();
                screenshot(sub, QStringLiteral("%1-%2").arg(sub->objectName()).arg(screen.width()));
                EXPECT_WHOLE(sub) << ", " << sub->objectName().toStdString();
                sub->hide();
            }
            w->closePanel(panel);
        }
    }
}

}  // namespace
