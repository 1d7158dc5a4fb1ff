// The vehicle panels look whole on every screen, with data loaded and their
// messages shown.
#include "FleetFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class FleetLookTest : public FleetTest {
protected:
    void TearDown() override {
        // The screen size is set for the whole process, so it is cleared here, even after a failed
        // assertion, to keep it from later tests.
        sysinfo::setScreenSize({});
        FleetTest::TearDown();
    }
    void whole(QWidget* shown, const QString& name) {
        // The picture is taken before the check, so there is one to look at when the check fails.
        screenshot(shown, name);
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
    }
    void showOver(QWidget* overlay) {
        overlay->show();
        // raise puts the overlay above its siblings, which could otherwise cover it.
        overlay->raise();
    }
};

TEST_F(FleetLookTest, EveryVehiclePanelLooksWholeOnEveryScreen) {
    // Registrations run from HVX 101 GP to HVX 1212 GP. Odd turns go to Head Office and even ones
    // to Borelo, six each, so HVX 101 GP, loaded further down, belongs to Head Office.
    for (int i = 1; i <= 12; ++i)
        givenVehicle(QStringLiteral("HVX %1 GP").arg(i * 101), i % 2 ? QStringLiteral("Head Office") : QStringLiteral("Borelo"),
                     QStringLiteral("chser = 'Y', chbat = 'Y', chtyr = 'Y', chnet = 'Y', odometer = '184500', nextserv = '190000', "
                                    "vehmake = 'Mercedes-Benz', vehmodel = 'Sprinter 515', `2radio` = 'Motorola', finhouse = 'Brenvale Motor Finance', "
                                    "logscanwho = 'Head Office Clerk', logscanwhen = '2015-03-07 10:00', reregwho = 'Head Office Clerk', "
                                    "reregwhen = '2015-03-07 10:00', netcontuser = 'Head Office Clerk', netcontdate = '2015-03-07 10:00', "
                                    "description = 'Hearse, silver, long wheel base'"));
    // The select yields one event per code in the union, eight in all, so the vehicle has events
    // of several kinds to show.
    db().exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, vehres, vehres2, vehres3, vehkm, vehwheel, veham, battpass) "
                             "select 'HVX 101 GP', w.c, '2015-03-01', 'Head Office Clerk', '12.6', '1.28 1.28 1.26 1.28 1.26 1.28', '12.1', '184000', "
                             "'Right Back Inner', '1450.00', 'Pass' from (select '1' as c union select '111' union select '2' union select '4' "
                             "union select '5' union select '6' union select '7' union select '41') w"));
    db().exec(QStringLiteral("insert into vehwar (regnr, vehkm, vehdate, vehpart, vehwho, irnr, repby) values "
                             "('HVX 101 GP', '145000', '2015-02-01', 'Water pump and thermostat', 'Head Office Clerk', 'IR 2015/0042', 'Borelo Motors')"));
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas) values "
                             "('ve001', 'Head Office', 'Engine oil 5W-30 fully synthetic 5L', 12, 'Can')"));
    for (const QSize& screen : checkedScreens()) {
        // Set before open(), because the window is built there and has to find this size.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        open();
        ASSERT_FALSE(p->isHidden());
        p->CheckBox382->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly.
        p->CheckBox382Click();
        whole(p, QStringLiteral("Vehicle-") + size);
        p->DelVehClick();
        // Messages are put in by hand, without provoking the refusal behind them, so the layout is
        // tested with real text. Each panel is closed before the next is opened, so none lies over
        // another.
        p->RemMsg->setText(fleet::text::kHasHistory);
        whole(p->RemVehPan, QStringLiteral("RemVehPan-") + size);
        p->CanRemClick();
        p->Button237Click();
        whole(p->Panel3, QStringLiteral("Panel3-") + size);
        p->Button239Click();
        p->Button261Click();
        p->ConsMsg->setText(QStringLiteral("Head Office does not stock \"Engine oil 5W-30 fully synthetic 5L\"; nothing was issued."));
        whole(p->Panel110, QStringLiteral("Panel110-") + size);
        p->Button262Click();
        p->Button207Click();
        whole(p->Panel99, QStringLiteral("Panel99-") + size);
        p->Button208Click();
        p->ImgMsg->setText(QStringLiteral("Fill in the file name, registration, type and description first."));
        whole(p->Panel97, QStringLiteral("Panel97-") + size);
        p->Button215Click();

        load(QStringLiteral("HVX 101 GP"));
        ASSERT_FALSE(p->NewVeh->isHidden());
        p->NewVehMsg->setText(QStringLiteral("Only a user with the right \"Sell Vehicles\" may save a sold vehicle."));
        p->NewVehMsg->show();
        whole(p->NewVeh, QStringLiteral("NewVeh-") + size);
        // These overlays are shown directly and not through their buttons. Each is hidden again
        // after its check, and its objectName keeps the pictures apart.
        for (QFrame* overlay : {p->Panel4, p->Panel108, p->Panel67, p->Panel106, p->Panel158, p->Panel105, p->Panel157, p->Panel5, p->Panel109,
                                p->Panel159}) {
            showOver(overlay);
            whole(overlay, overlay->objectName() + QLatin1Char('-') + size);
            overlay->hide();
        }
        // The page is made current first, since a widget on a page that is not current stays
        // invisible even after show().
        p->PageControl4->setCurrentWidget(p->TabSheet22);
        showOver(p->Panel111);
        p->Label1790->setText(QStringLiteral("2 X Brake pads front axle"));
        whole(p->Panel111, QStringLiteral("Panel111-") + size);
        // Ends this window before the next size is set, so no old layout carries over into the
        // next turn.
        win.reset();
    }
}

}  // namespace
