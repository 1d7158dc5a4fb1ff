// Vehicle bookings and the daily odometer checks.
#include "FleetFixture.h"
#include "fleet/VehBook.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Drives the booking panel and the odometer panel by calling their click handlers directly, then
// checks the widgets, the recorded dialog messages and the database rows. Both tests start from
// the three vehicles of SetUp, one of them marked sold, and add further rows by SQL before the
// window opens. Rights and session fields are changed while the window is open, so one panel is
// tried both with and without permission.
class VehBookTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        givenVehicle(QStringLiteral("BK 1 GP"));
        givenVehicle(QStringLiteral("BK 2 GP"));
        // Sold, so the odometer test expects two vehicles in ComboBox205, not three.
        givenVehicle(QStringLiteral("BK 3 GP"), QStringLiteral("Borelo"), QStringLiteral("vehsold = 'Y'"));
        // ComboBox74 is later expected to hold two entries, the number of branches flagged here.
        db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname in ('Borelo', 'Castry')"));
    }
};

TEST_F(VehBookTest, ManualBookingsRunFromEightToNineAndOnlyManualTripsDelete) {
    // Only the first of these rows may show up in the grid. The second starts at midnight and the
    // third has bookwhat '2', and neither is in the expected list.
    db().exec(QStringLiteral("insert into bookings (bookwhat, whatnr, branch, bookwho, starttime, endtime, bookdate, decname) values "
                             "('1', 'BK 2 GP', 'Castry', 'Funeral clerk', '2015-03-05 10:30', '2015-03-05 12:00', '2015-03-01 09:15:00', 'Late Mr X'), "
                             "('1', 'BK 2 GP', 'Castry', 'Midnight', '2015-03-05 00:00', '2015-03-05 01:00', '2015-03-01 09:15:00', ''), "
                             "('2', 'LD 1', 'Castry', 'Device', '2015-03-05 11:00', '2015-03-05 12:00', '2015-03-01 09:15:00', '')"));
    Operator o = headOffice();
    o.rights[74] = QLatin1Char('0');
    open(o);
    auto* b = win->get<VehBookPanel>();
    b->VehicleBooking1Click();
    // cell() takes the column first, then the row. The seeded bookings are for 5 March 2015 and
    // appear once dt29 is set to that day.
    EXPECT_EQ(b->sg14->cell(1, 1), QString());
    EXPECT_FALSE(b->Button173->isEnabled());
    // Called anyway, "New" and "Save" ask the right again.
    b->Button173Click();
    b->Button174Click();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("You may not do this: the right \"Manual trips\" is not granted."));
    // Given in the users row: the next press has it.
    storeRights(win->session.userId, {74}, true);
    b->Button173Click();
    EXPECT_EQ(b->ComboBox74->count(), 2);
    pick(b->ComboBox73, QStringLiteral("BK 1 GP"));
    pick(b->ComboBox74, QStringLiteral("Borelo"));
    // Nobody is chosen in ComboBox75 yet, so Save is refused and Panel82 stays open for another
    // try.
    b->Button174Click();
    EXPECT_FALSE(b->Panel82->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Choose the vehicle, the branch and who booked it."));
    b->ComboBox75->addItem(QStringLiteral("Driver Dan"));
    pick(b->ComboBox75, QStringLiteral("Driver Dan"));
    b->dt26->setDate(QDate(2015, 3, 5));
    b->Button174Click();
    EXPECT_TRUE(b->Panel82->isHidden());
    // The test sets a day in dt26 but no times, so 08:00 and 09:00 are the panel's own defaults.
    const db::Row r = db().query(QStringLiteral("select * from bookings where whatnr = 'BK 1 GP'")).first();
    EXPECT_EQ(r.dateTime(u"starttime"), QDateTime(QDate(2015, 3, 5), QTime(8, 0)));
    EXPECT_EQ(r.dateTime(u"endtime"), QDateTime(QDate(2015, 3, 5), QTime(9, 0)));
    EXPECT_EQ(r.str(u"bookwhere"), QStringLiteral("Borelo"));
    // Setting the date is enough to fill the grid; no handler is called here.
    b->dt29->setDate(QDate(2015, 3, 5));
    QStringList listed;
    // Row 0 is skipped and blank rows are left out. The list is sorted because the test does not
    // depend on the order of the rows.
    for (int i = 1; i < b->sg14->rowCount(); ++i)
        if (!b->sg14->cell(1, i).isEmpty()) listed << b->sg14->cell(1, i) + QLatin1Char('/') + b->sg14->cell(3, i);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("BK 1 GP/Driver Dan"), QStringLiteral("BK 2 GP/Funeral clerk")}));
    // Without "Manual trips" a click opens nothing and says why, and a deletion asked for anyway is refused.
    storeRights(win->session.userId, {74}, false);
    b->sg14SelectCell(1, 1);
    EXPECT_TRUE(b->Panel83->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), fleet::vehkm::kNoRight);
    // Filled by hand from column 0, because the refused click opened nothing. The count of 4 is
    // the three seeded rows plus the one saved above, so nothing was deleted.
    b->Label1541->setText(b->sg14->cell(0, 1));
    b->Button176Click();
    EXPECT_EQ(lastOf(dialogs.messages), fleet::vehkm::kNoRight);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookings")), 4);
    storeRights(win->session.userId, {74}, true);
    b->sg14SelectCell(1, 1);
    ASSERT_FALSE(b->Panel83->isHidden());
    b->Button176Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookings")), 3);
    // Two bookings were listed before, so an empty second row shows that the grid was refilled
    // after the deletion.
    EXPECT_EQ(b->sg14->cell(1, 2), QString());
}

TEST_F(VehBookTest, EachVehicleIsCheckedOnceADay) {
    // Yesterday's reading must not count as today's check: BK 2 GP is still offered below.
    db().exec(QStringLiteral("insert into vehkm (vehreg, kmdate, kmread, `user`) values ('BK 2 GP', now() - interval 1 day, '5000', 'X')"));
    Operator o;
    o.branch = QStringLiteral("Borelo");
    open(o);
    auto* k = win->get<VehKmPanel>();
    k->VehicleKm1Click();
    EXPECT_TRUE(k->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Only Workshop, Head Office or an administrator may check vehicle km."));
    win->session.UserBranch = QStringLiteral("Workshop");
    k->VehicleKm1Click();
    ASSERT_FALSE(k->isHidden());
    EXPECT_EQ(k->ComboBox205->count(), 2);
    pick(k->ComboBox205, QStringLiteral("BK 2 GP"));
    // Two digits are refused and the table keeps just yesterday's row; three digits are stored.
    k->Edit649->setText(QStringLiteral("12"));
    k->Button470Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehkm")), 1);
    k->Edit649->setText(QStringLiteral("123"));
    k->Button470Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehkm where kmread = '123'")), 1);
    EXPECT_EQ(k->ComboBox205->findText(QStringLiteral("BK 2 GP")), -1);
    // The saved vehicle left the list at once, and opening the panel again must not bring it back.
    k->VehicleKm1Click();
    EXPECT_EQ(k->ComboBox205->count(), 1);
    EXPECT_EQ(k->ComboBox205->itemText(0), QStringLiteral("BK 1 GP"));
    // The administrator of hvx.conf may check from any branch.
    win->session.UserBranch = QStringLiteral("Borelo");
    win->session.UserName = QStringLiteral("Orin Halvest");
    // Closed first, so that a visible panel afterwards can only come from the new click.
    win->closePanel(k);
    k->VehicleKm1Click();
    EXPECT_FALSE(k->isHidden());
}

}  // namespace
