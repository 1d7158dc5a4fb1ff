// The tombstone panel looks whole on every screen: its lists filled, the
// warning shown, and an order on its pages.
#include "TombFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Takes the panel through two states at each checked screen size: the authorisation list with the
// stock warning, then an opened order with its pages and a message. Each state is saved as a
// screenshot and checked for wholeness. The orders are stored once and shared by every size, and
// the screen size set in the loop is reset in TearDown.
class TombLookTest : public TombTest {
protected:
    void TearDown() override {
        sysinfo::setScreenSize({});
        TombTest::TearDown();
    }
};

TEST_F(TombLookTest, ThePanelAndItsPagesLookWholeOnEveryScreen) {
    // All thirty orders ask for ST010, so the need is far above the stock and the warning asserted
    // below cannot be empty.
    for (int i = 0; i < 30; ++i)
        givenOrder({{"Deceased", QStringLiteral("Nomvula Dlamini %1").arg(i)}, {"ErectDate", "2026-05-14"},
                    {"DateDeath", "2026-01-02"}, {"AuthNo", QStringLiteral("TS-%1").arg(1000 + i)}, {"StoneNr", "ST010"},
                    {"stnostauth", "120934"}, {"yard", "Municipal"}});
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        TombPan& t = open(QStringLiteral("Head Office"));
        t.WaitAuthClick();
        ASSERT_FALSE(t.StockWarn->text().isEmpty());
        screenshot(&t, QStringLiteral("TombPan-") + size);
        EXPECT_WHOLE(&t);
        t.StoneGridSelectCell(0, 1);
        ASSERT_FALSE(t.StonePages->isHidden());
        t.combobox114Change();
        t.StoneMessExit();
        t.StoneSaid->setText(QStringLiteral("The purchaser's cell phone needs more than nine characters."));
        screenshot(&t, QStringLiteral("TombPages-") + size);
        EXPECT_WHOLE(&t);
    }
}

}  // namespace
