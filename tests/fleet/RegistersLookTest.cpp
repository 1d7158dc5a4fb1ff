// The registers' panels look whole on every screen, with data loaded.
#include <QtWidgets/QCheckBox>

#include "FleetFixture.h"
#include "fleet/Damage.h"
#include "fleet/Fines.h"
#include "fleet/VehBook.h"
#include "fleet/VehLog.h"
#include "fleet/VehSchedule.h"
#include "fleet/Wash.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Fills the tables with sample rows, then opens a new fleet window at each size that
// checkedScreens returns and takes its panels through their handlers, with EXPECT_WHOLE after each
// state worth checking. The vehicle HVX 101 GP ties the rows together: it is the one loaded, and
// the history, log, funeral, wash and booking rows carry its registration. The screen size is set
// before the window is built, and the window is dropped at the end of each pass, so that no layout
// made for one size is measured at another.
class RegistersLookTest : public FleetTest {
protected:
    // The size is set through a free function and so outlives the fixture; it is put back to the
    // empty value before the base class tears down, or a later test would run at the last size
    // checked.
    void TearDown() override {
        sysinfo::setScreenSize({});
        FleetTest::TearDown();
    }
};

TEST_F(RegistersLookTest, EveryRegisterLooksWholeOnEveryScreen) {
    // Multiplying by 101 gives HVX 101 GP up to HVX 606 GP, so the lists hold several vehicles
    // while the rows below can name the first one.
    for (int i = 1; i <= 6; ++i) givenVehicle(QStringLiteral("HVX %1 GP").arg(i * 101));
    db().exec(QStringLiteral("update users set driver = 'Y'"));
    db().exec(QStringLiteral("insert into vehhist (vehreg, daterep, kmread, repaired, amount, detail, fixed, mustrep, mustrepwho, mustrepwhen, saldeduc, saldone, "
                             "salwho, salwhen, whatwrong, refnr) values ('HVX 101 GP', now(), '184000', 'Borelo Panelbeaters', '12450.00', "
                             "'Rear bumper dented while reversing', 'N', 'Y', 'Orin Halvest', now(), 'Y', 'Y', 'Orin Halvest', now(), 'Back Bumper : Middle', 'R-2015/118')"));
    db().exec(QStringLiteral("insert into vehlog (vehreg, `user`, `date`, categ, desc1, refnr, tmref) values "
                             "('HVX 101 GP', 'Head Office Clerk', now(), 'Consumables', 'Oil', 'HVX 101 GP/2015/12', '4711')"));
    // The date is counted from the current day, so the row lies two days ahead whenever the test
    // runs.
    db().exec(QStringLiteral("insert into funeral (VehReg, LowerDate, LowerPlace, DecName) values ('HVX 101 GP', current_date + interval 2 day, "
                             "'Borelo Memorial Park', 'Johannes Petrus van der Merwe')"));
    db().exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch, polish, reason) values "
                             "('HVX 101 GP', now(), 'Head Office Clerk', 'Head Office', 'Y', 'Second wash after a muddy gravel road')"));
    db().exec(QStringLiteral("insert into fines (driver, whatfine, whatpoint, datelost, dateexp, `user`, datedone, comments) values "
                             "('John Smith', 'Speeding on the N1 near Borelo', '3', current_date, current_date + interval 1 year, 'Head Office Clerk', now(), "
                             "'Paid at the Borelo traffic office')"));
    db().exec(QStringLiteral("insert into incident (`user`, branch, repdate, whenst, whenfi, repwho, repwhere, repwhat, repwhy, repcomm) values "
                             "('Head Office Clerk', 'Head Office', now(), now(), now(), 'Two drivers', 'Borelo yard', 'Reversed into the gate', 'No guide', 'Camera')"));
    // Booked from 10:00 to 11:00 today, the day the booking panel is set to further down, where
    // row 1 of its grid is selected.
    db().exec(QStringLiteral("insert into bookings (bookwhat, whatnr, branch, bookwho, starttime, endtime, bookdate) values "
                             "('1', 'HVX 101 GP', 'Borelo', 'Head Office Clerk', current_date + interval 10 hour, current_date + interval 11 hour, now())"));
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        // Adds the screen's description to a failure, since the same checks run again for each
        // size.
        SCOPED_TRACE(describeScreen());
        open();
        load(QStringLiteral("HVX 101 GP"));
        auto* d = win->get<DamagePanel>();
        d->CheckBox134->setChecked(true);
        // setChecked changes the box without the clicked signal that a press gives, so the handler
        // is called by hand.
        d->CheckBox134Click();
        EXPECT_WHOLE(p->NewVeh);
        d->sgd6SelectCell(1, 1);
        EXPECT_WHOLE(d);
        d->Button120Click();
        auto* f = win->get<FuelTabs>();
        f->Button510Click();
        EXPECT_WHOLE(f);
        f->Button511Click();
        p->NewVehCancelClick();
        auto* s = win->get<VehSchedule>();
        s->ShowVehScheduleClick();
        EXPECT_WHOLE(p);
        auto* l = win->get<VehLogPanel>();
        l->Button600Click();
        EXPECT_WHOLE(l);
        l->sg209SelectCell(0, 1);
        EXPECT_WHOLE(l->Panel177);
        l->Button598Click();

        auto* b = win->get<VehBookPanel>();
        b->VehicleBooking1Click();
        // A Qt date editor signals a change only when the date differs. Going to tomorrow first
        // makes the return to today a real change, even if the editor stood on today already.
        b->dt29->setDate(sysinfo::today().addDays(1));
        b->dt29->setDate(sysinfo::today());
        EXPECT_WHOLE(b);
        b->Button173Click();
        EXPECT_WHOLE(b->Panel82);
        b->sg14SelectCell(1, 1);
        EXPECT_WHOLE(b->Panel83);
        auto* k = win->get<VehKmPanel>();
        k->VehicleKm1Click();
        EXPECT_WHOLE(k);
        auto* c = win->get<WashPanel>();
        c->Wash1Click();
        // Both are shown by hand so that the panel is measured with them taking up their room,
        // whatever state the click left them in.
        c->Label1970->show();
        c->Edit533->show();
        EXPECT_WHOLE(c);
        c->Button480Click();
        EXPECT_WHOLE(c->Panel152);
        auto* fi = win->get<FinesPanel>();
        fi->Drivers1Click();
        pick(fi->ComboBox154, QStringLiteral("John Smith"));
        fi->ComboBox154Change();
        EXPECT_WHOLE(fi);
        auto* in = win->get<IncidentPanel>();
        in->IncidentReport1Click();
        EXPECT_WHOLE(in);
        in->sg47SelectCell(0, 1);
        EXPECT_WHOLE(in->Panel139);
        auto* br = win->get<BranchInspPanel>();
        br->BranchInspection1Click();
        EXPECT_WHOLE(br);
        // The panel pointers taken above belong to this window and end here; the next pass fetches
        // them again from a window built at its own size.
        win.reset();
    }
}

}  // namespace
