// The trip panels and the repatriation dialog look whole on every screen,
// with data loaded.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

#include "FleetFixture.h"
#include "fleet/RepatTrans.h"
#include "fleet/TripPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Walks the trip panel's pages and the repatriation dialog at several screen sizes, with stored
// rows loaded, and expects what is shown to be whole. The rows are inserted once; each size then
// opens its own window and goes from page to page by calling the panel's handlers directly. A stop
// depends on the handlers called before it, so the order of the walk matters. Each stop is
// photographed and then checked under a name that carries the screen width.
class TripLookTest : public FleetTest {
protected:
    // The screen size is set through a free function rather than on the window, so the last size
    // of the loop would outlive this test if it were not cleared here.
    void TearDown() override {
        sysinfo::setScreenSize({});
        FleetTest::TearDown();
    }
    // The picture is taken before the check, so a page that fails has its screenshot as well.
    void whole(QWidget* shown, const QString& name) {
        screenshot(shown, name);
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
    }
};

TEST_F(TripLookTest, EveryTripPanelLooksWholeOnEveryScreen) {
    givenVehicle(QStringLiteral("HVX 101 GP"), QStringLiteral("Head Office"));
    db().exec(QStringLiteral("insert into users (Name, Branch, LidNo, driver, driverex) values ('Borelo Driver 1', 'Borelo', '1111', 'Y', '2099-01-01')"));
    // Odd rows are closed trips (84000 to 84200 km); even rows are still out, with end 0 and the
    // 2006 end time. Rows 0, 3, 6 and 9 have no authorising name, so both kinds occur with and
    // without one.
    for (int i = 0; i < 12; ++i)
        db().exec(QStringLiteral("insert into trip (`user`, branch, timeauth, vehreg, driver, startkm, endkm, timestart, timeend, reason, route, "
                                 "authby, pass1, tup, canauth) values ('Head Office Clerk', 'Head Office', now(), 'HVX 101 GP', 'Borelo Driver 1', "
                                 "84000, ?, now() - interval 1 day, ?, 'Branch Visit By Workshop', 'Borelo - Castry - Borelo', ?, "
                                 "'Thandi Nkosi-Mahlangu', now(), '1')"),
                  {i % 2 ? 84200 : 0, i % 2 ? QStringLiteral("2015-03-07 12:00") : QStringLiteral("2006-01-01 01:01"),
                   i % 3 ? QStringLiteral("Head Office Manager") : QString()});
    for (int i = 0; i < 3; ++i)
        db().exec(QStringLiteral("insert into repattrip (RegNr, CollDate, Status, CollTown, Deceased) values "
                                 "('HVX 101 GP', '2015-03-07', 'Waiting', 'Kestrel Hospital', 'Peter Mahlangu Senior')"));
    for (const QSize& screen : checkedScreens()) {
        // The size must be set before open(), so that the window is built for it.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        open();
        TripAuth* t = win->get<TripAuth>();
        win->action(QStringLiteral("ripAuth1"))->trigger();
        ASSERT_FALSE(t->isHidden());
        whole(t, QStringLiteral("tripauth-") + size);
        t->Button103Click();
        pick(t->ComboBox54, QStringLiteral("Long Distance"));
        t->Label1777->setText(QStringLiteral("There are previous unfinished trips !"));
        t->Label1777->show();
        for (int i = 0; i < 9; ++i) t->pass[size_t(i)]->setText(QStringLiteral("Passenger %1 Mahlangu").arg(i + 1));
        whole(t->Panel60, QStringLiteral("Panel60-") + size);
        t->sg34SelectCell(0, 1);
        whole(t->Panel60, QStringLiteral("Panel60-stored-") + size);
        t->Button105Click();
        t->Button343Click();
        whole(t->Panel136, QStringLiteral("Panel136-") + size);
        t->sg111SelectCell(0, 1);
        t->Button345Click();
        whole(t->Panel137, QStringLiteral("Panel137-") + size);
        t->Button347Click();
        t->Button105Click();
        t->Button344Click();
        t->Button596Click();
        whole(t->Panel175, QStringLiteral("Panel175-") + size);
        t->Button597Click();
        t->Button106Click();
        t->Label1379->setText(QStringLiteral("Report running. Please Wait !"));
        t->Label1379->show();
        whole(t->Panel61, QStringLiteral("Panel61-") + size);
        t->Button108Click();
        t->Button133Click();
        whole(t->Panel100, QStringLiteral("Panel100-") + size);
        t->Button136Click();

        win->get<VehiclePan>()->Vehicles1Click();
        RepatTrans* r = win->get<RepatTrans>();
        r->Rad1->setChecked(true);
        r->Button54Click();
        whole(p, QStringLiteral("Vehicle-repat-") + size);
        r->ScGridSelectCell(0, 1);
        r->CheckBox13->click();
        r->Button58->show();
        r->Button59->show();
        whole(r, QStringLiteral("NewRepatTrip-") + size);
        // Destroying the window ends t and r too; the next size fetches them anew.
        win.reset();
    }
}

}  // namespace
