// The body register and the tag printer look whole on every screen, with
// bodies listed and every panel over the grid shown.
#include "BodyFixture.h"
#include "mortuary/TagPrint.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Shows the body register, its dialogs and the tag printer at each screen size from
// checkedScreens() and checks that each looks whole. The 24 bodies carry a long name and many scan
// dates, and the message labels are filled with long texts, so the layout is tried when it is
// full. Each round sets the screen size, opens a new window, walks through the panels by their
// handlers and drops the window at the end. The fixture's whole() takes the picture and makes the
// check.
class BodyLookTest : public BodyTest {
protected:
    // The screen size set by a test outlives its window, so it is put back here or the tests that
    // follow would run on the last size tried.
    void TearDown() override {
        sysinfo::setScreenSize({});
        BodyTest::TearDown();
    }
    // The picture is taken before the check, so there is one to look at when the check fails.
    void whole(QWidget* shown, const QString& name) {
        screenshot(shown, name);
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
    }
};

TEST_F(BodyLookTest, EveryBodyPanelLooksWholeOnEveryScreen) {
    // The number is padded to seven digits: 1 gives PBO0000001, the tag the clicks below look up
    // with row().
    for (int i = 1; i <= 24; ++i)
        givenBody({.tag = QStringLiteral("PBO%1").arg(i, 7, 10, QLatin1Char('0')), .name = QStringLiteral("Nomvula Thandeka Mahlangu-Dlamini"),
                   .set = QStringLiteral("scan2 = '2024-06-21 09:00', scan3 = '2024-06-22 09:00', scan4 = '2024-06-23 09:00', "
                                         "scan5 = '2024-06-24 09:00', scan6 = '2024-06-25 09:00', overs = 'Oversize'")});
    givenReceipt(QStringLiteral("PBO0000001"), QDate(2024, 6, 1));
    for (const QSize& screen : checkedScreens()) {
        // Has to come before open(), so that the window is built for this size.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        open(at(QStringLiteral("Castry")));
        p->RadioButton1Click();
        p->BodMsg->setText(QStringLiteral("Body PBO0000001 was moved on another workstation meanwhile: nothing was changed."));
        whole(p, QStringLiteral("bodyman-") + size);
        p->BG1SelectCell(0, row(QStringLiteral("PBO0000001")));
        whole(p->Panel14, QStringLiteral("Panel14-") + size);
        p->BG1SelectCell(1, row(QStringLiteral("PBO0000001")));
        whole(p->Panel15, QStringLiteral("Panel15-") + size);
        p->newBodClick();
        // The text is set and shown directly, which tries the label at full length without having
        // to bring about the refusal itself.
        p->Label947->setText(QStringLiteral("Tag PBO0001234 is registered already !"));
        p->Label947->show();
        whole(p->Panel16, QStringLiteral("Panel16-") + size);
        p->BG1SelectCell(6, row(QStringLiteral("PBO0000001")));
        p->Label952->show();
        whole(p->Panel17, QStringLiteral("Panel17-") + size);
        p->BG1SelectCell(3, row(QStringLiteral("PBO0000001")));
        whole(p->Panel18, QStringLiteral("Panel18-") + size);
        p->Button379Click();
        p->Label955->setText(QStringLiteral("Body PBO0000001 was transferred on another workstation meanwhile: nothing was changed."));
        whole(p->Panel52, QStringLiteral("Panel52-") + size);
        p->Button157Click();
        p->Edit331->setText(QStringLiteral("PBO0000001"));
        p->Button158Click();
        p->Label1665->setText(QStringLiteral("PBO0000002"));
        p->Label1665->show();
        p->Label1666->setText(QStringLiteral("PBO0000003"));
        p->Label1666->show();
        whole(p->Panel74, QStringLiteral("Panel74-") + size);

        TagPrint* t = win->get<TagPrint>();
        t->Print2Click();
        t->TagMsg->setText(QStringLiteral("The printer \"Card B\" did not take tag PBO0001234: nothing was printed."));
        whole(t, QStringLiteral("tagprint-") + size);
        // Destroys the window, so that the next round builds one for its own screen size and
        // starts with no dialog open.
        win.reset();
    }
}

}  // namespace
