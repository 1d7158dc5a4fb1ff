#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <functional>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>

#include "core/Demo.h"
#include "members/DemoMembers.h"
#include "members/MembersPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WelcomePanel.h"
#include "tasks/TaskManPanel.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// The demo member with dependants, and receipts on its account.
const QString kMember = QStringLiteral("00100002");

class ScreensTest : public AppTest {
protected:
    // The demo database, an operator with every right at head office, and
    // receipts (one cancelled) on the demo member.
    Operator givenDemo() {
        demo::seedDemo(db());
        members::seedDemoMembers(db());
        for (const auto& [number, amount, what] : {std::tuple{"1", "150", "Premium"}, {"2", "300", "Premium"},
                                                   {"2", "-300", "Cancelled Receipt"}})
            db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, Operator, Premium, Bettot) "
                                     "values (?, ?, current_timestamp, ?, ?, 1, 'John Smith', 150, '2026/12/31')"),
                      {kMember, QString::fromLatin1(number), QString::fromLatin1(amount), QString::fromLatin1(what)});
        Operator o;
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        return o;
    }
    // Logged in, the demo member opened as the operator opens it: the
    // welcome panel's Members button, then the number typed.
    std::unique_ptr<MainWindow> withMemberOpen(const Operator& o) {
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->welcome->BitBtn1->click();
        w->get<MembersPanel>()->EditFind->setText(kMember);
        return w;
    }
};

// Every panel of the window, on each screen the program runs on, as an
// operator with every right sees it with a member open.
TEST_F(ScreensTest, EveryPanelLooksWholeOnEachScreen) {
    const Operator o = givenDemo();
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto w = withMemberOpen(o);
        // Every other panel too, built after the login as its first opening builds it.
        w->buildPanels();
        MembersPanel* m = w->get<MembersPanel>();
        ASSERT_EQ(m->CurrentMem->text(), kMember);
        ASSERT_FALSE(m->Button529->isHidden());   // "Amend", for an operator with that right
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
        // A number nobody has.
        w->openPanel(m);
        m->EditFind->setText(QStringLiteral("00999999"));
        screenshot(m, QStringLiteral("Members-nobody-%1").arg(screen.width()));
        EXPECT_WHOLE(m) << ", no such member";
    }
}

// Every control an operator sees on every panel, and on the panels laid over
// it, takes its own click on each screen: the widget under the pointer at its
// centre is the control, so no frame or other control lies over it. Each panel
// is looked at as its menu entries and welcome buttons open it (their
// handlers fill and arrange it), then every panel as it first shows.
TEST_F(ScreensTest, EveryControlTakesItsOwnClickOnEachScreen) {
    const Operator o = givenDemo();
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto w = withMemberOpen(o);
        w->buildPanels();
        w->show();
        // No question an entry asks goes on to do anything.
        dialogs.answers.assign(1000, dialogs::Answer::No);
        auto check = [&](QFrame* panel, const std::string& how) {
            EXPECT_EQ(coveredControls(panel), QStringList()) << how << ": " << panel->objectName().toStdString();
            // The panels laid over it, each shown in front as its handler shows it.
            for (QFrame* sub : panel->findChildren<QFrame*>()) {
                if (!sub->isHidden() || sub->isWindow() || sub->objectName().isEmpty() || qobject_cast<QLabel*>(sub) ||
                    sub->findChildren<QWidget*>().isEmpty())
                    continue;
                // A panel laid over another hidden one, or on a tab not in front, shows with it.
                std::vector<QWidget*> shown;
                for (QWidget* p = sub; p && p != panel; p = p->parentWidget()) {
                    if (auto* tabs = p->parentWidget() ? qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()) : nullptr;
                        tabs && tabs->indexOf(p) >= 0)
                        tabs->setCurrentWidget(p);
                    if (p->isHidden()) {
                        p->show();
                        shown.push_back(p);
                    }
                    p->raise();
                }
                EXPECT_EQ(coveredControls(sub), QStringList()) << how << ": " << sub->objectName().toStdString();
                for (QWidget* p : shown) p->hide();
            }
        };
        // Opened by their entries and buttons.
        std::vector<std::pair<QString, std::function<void()>>> openers;
        for (QAction* a : w->findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !a->menu() && !a->isCheckable() && a->isEnabled() && a->isVisible())
                openers.emplace_back(a->objectName(), [a] { a->trigger(); });
        for (QPushButton* b : w->welcome->findChildren<QPushButton*>())
            if (b != w->welcome->BitBtn11 && b->isEnabled() && b->isVisibleTo(w->welcome.get()))
                openers.emplace_back(b->objectName(), [b] { b->click(); });
        int opened = 0;
        for (const auto& [name, open] : openers) {
            w->openPanel(w->welcome.get());
            open();
            auto* front = qobject_cast<QFrame*>(w->frontPanel());
            if (!front || front == w->welcome.get()) continue;
            ++opened;
            check(front, name.toStdString());
        }
        EXPECT_GT(opened, 60);
        // Every panel, those no entry opens too.
        std::vector<QPointer<QFrame>> panels;
        for (QObject* child : w->client->children())
            if (auto* panel = qobject_cast<QFrame*>(child); panel && !panel->objectName().isEmpty()) panels.emplace_back(panel);
        int controls = 0;
        for (QFrame* panel : panels) {
            if (!panel) continue;
            w->openPanel(panel);
            controls += int(panel->findChildren<QAbstractButton*>().size());
            check(panel, "shown");
            w->closePanel(panel);
        }
        EXPECT_GT(controls, 1000);
    }
}

// The Task Manager takes the mouse on each screen: a list box, New Task and
// Close clicked where they show do what they say.
TEST_F(ScreensTest, TheTaskManagerTakesTheMouseOnEachScreen) {
    const Operator o = givenDemo();
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto w = makeWindow();
        login(*w, o.code, o.password);
        ASSERT_TRUE(w->session.loggedIn);
        w->show();
        auto click = [&](QWidget* c) {
            ASSERT_TRUE(c->isVisible()) << c->objectName().toStdString();
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, c->mapTo(w.get(), c->rect().center()));
        };
        w->action(QStringLiteral("askManager1"))->trigger();
        auto* t = w->get<TaskManPanel>();
        ASSERT_EQ(w->frontPanel(), t);
        click(t->CheckBox321);
        EXPECT_TRUE(t->CheckBox321->isChecked());
        EXPECT_EQ(t->Label1513->text(), QStringLiteral("Tasks assigned by me : In Progress"));
        click(t->findChild<QPushButton*>(QStringLiteral("Button162")));
        auto* newTask = t->findChild<QFrame*>(QStringLiteral("Panel77"));
        ASSERT_TRUE(newTask);
        EXPECT_TRUE(newTask->isVisible());
        click(t->Button161);
        EXPECT_TRUE(t->isHidden());
    }
}

// The window fits whatever room the screen gives it, a task bar taking part
// of it or the room being less than the design's, and every panel fits the window.
TEST_F(ScreensTest, TheWindowAndItsPanelsFitTheRoomTheScreenGives) {
    const Operator o = givenDemo();
    struct Room { QSize screen; QRect area; };
    const Room rooms[] = {{{1024, 600}, {0, 0, 1024, 560}}, {{1024, 600}, {0, 0, 1024, 520}}, {{1366, 768}, {0, 32, 1366, 736}}};
    for (const Room& r : rooms) {
        sysinfo::setScreenSize(r.screen);
        sysinfo::setAvailableArea(r.area);
        SCOPED_TRACE(testing::Message() << describeScreen() << ", " << r.area.height() << " high available");
        auto w = withMemberOpen(o);
        w->buildPanels();
        EXPECT_TRUE(r.area.contains(w->frameGeometry())) << w->frameGeometry().y() << " " << w->frameGeometry().height();
        for (QObject* child : w->client->children()) {
            auto* panel = qobject_cast<QFrame*>(child);
            if (!panel || panel->objectName().isEmpty()) continue;
            w->openPanel(panel);
            EXPECT_WHOLE(panel) << ", " << panel->objectName().toStdString();
            w->closePanel(panel);
        }
    }
    sysinfo::setAvailableArea({});
}

// The welcome panel's Exit lies where no panel's Close, Exit or Cancel does:
// a Close pressed again after its panel closed itself never ends the program.
TEST_F(ScreensTest, ExitLiesWhereNoPanelsCloseLies) {
    const Operator o = givenDemo();
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto w = withMemberOpen(o);
        w->buildPanels();
        QPushButton* exit = w->welcome->BitBtn11;
        const QRect exitAt(exit->mapTo(w->client, QPoint(0, 0)), exit->size());
        int closes = 0;
        for (QObject* child : w->client->children()) {
            auto* panel = qobject_cast<QFrame*>(child);
            if (!panel || panel == w->welcome.get() || panel->objectName().isEmpty()) continue;
            w->openPanel(panel);
            for (QPushButton* b : panel->findChildren<QPushButton*>()) {
                const QString text = b->text().remove(QLatin1Char('&'));
                if (!b->isVisibleTo(panel) || (text != QLatin1String("Close") && text != QLatin1String("Cancel") && text != QLatin1String("Exit")))
                    continue;
                ++closes;
                EXPECT_FALSE(QRect(b->mapTo(w->client, QPoint(0, 0)), b->size()).intersects(exitAt))
                    << panel->objectName().toStdString() << "/" << b->objectName().toStdString();
            }
            w->closePanel(panel);
        }
        EXPECT_GT(closes, 30);
    }
}

// After each road through the panels only the panel meant to be in front
// has buttons an operator can see and click.
TEST_F(ScreensTest, AfterEachRoadOnlyTheFrontPanelsButtonsAreWithinReach) {
    const Operator o = givenDemo();
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto w = withMemberOpen(o);
        MembersPanel* m = w->get<MembersPanel>();
        auto menu = [&](const char* entry) { w->action(QString::fromLatin1(entry))->trigger(); };
        struct Road {
            const char* what;
            std::function<void()> go;
            const char* front;    // the buttons within reach are this one's
            const char* notOf;    // and none of this one inside it
        };
        const Road roads[] = {
            {"Branch New, then the New Members queue", [&] { menu("BranchNew1"); menu("NewMembers1"); }, "BranchNew/AccNewMem/", nullptr},
            {"the queue, then Branch New", [&] { menu("NewMembers1"); menu("BranchNew1"); }, "BranchNew/", "BranchNew/AccNewMem/"},
            {"a new member's form, Members closed and opened again",
             [&] {
                 w->welcome->BitBtn1->click();
                 menu("Add1");
                 m->Button9->click();
                 w->welcome->BitBtn1->click();
             },
             "Members/", "Members/PanNewMem/"},
            {"the search again after the form's Cancel",
             [&] {
                 menu("Add1");
                 w->findChild<QPushButton*>(QStringLiteral("NewMemCancel"))->click();
             },
             "Members/", "Members/PanNewMem/"},
        };
        for (const Road& r : roads) {
            SCOPED_TRACE(r.what);
            r.go();
            const QStringList reach = reachableButtons(w->client);
            EXPECT_FALSE(reach.isEmpty());
            for (const QString& b : reach) {
                EXPECT_TRUE(b.startsWith(QLatin1String(r.front))) << b.toStdString();
                if (r.notOf) {
                    EXPECT_FALSE(b.startsWith(QLatin1String(r.notOf))) << b.toStdString();
                }
            }
            screenshot(w->client, QStringLiteral("road-%1-%2").arg(&r - roads).arg(screen.width()));
        }
    }
}

}  // namespace
