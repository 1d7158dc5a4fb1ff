// Battery, tyres, service, the tracking unit and the fleet test.
#include "FleetFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Each test starts from the same state: a pinned clock, one stored vehicle and that vehicle
// loaded. The tests fill widgets, call the click handlers directly, then read the result back from
// vehevent, the vehicle row and the grids.
class CareTest : public FleetTest {
protected:
    // The clock and the vehicle row come before open() and load(), so the program starts on the
    // pinned day and finds the vehicle there. The stored numbers feed later sums: the service test
    // expects 60000 + 15000 = 75000.
    void SetUp() override {
        FleetTest::SetUp();
        // Expected dates below are fixed literals, so they hold only while the clock stands at
        // this day. Moving it means reworking dates such as 2 March, which is 31 days on.
        sysinfo::setNow(QDateTime(QDate(2015, 1, 30), QTime(10, 0)));   // a Friday
        givenVehicle(QStringLiteral("CARE 1"), QStringLiteral("Borelo"), QStringLiteral("odometer = '58000', nextserv = '60000', servint = '15000'"));
        open();
        load(QStringLiteral("CARE 1"));
    }
    // There is no filter on the vehicle, so the size counts events of that code for the whole
    // table. Ordering by tranid puts the earliest stored row first, which first() and [1] rely on.
    db::Result events(const QString& code) {
        return db().query(QStringLiteral("select * from vehevent where vehwhat = ? order by tranid"), {code});
    }
};

// Battery events carry vehwhat 2 for a test and 3 for a replacement. The same button saves both,
// and CheckBox24 is ticked for the replacement.
TEST_F(CareTest, BatteryTestAndReplacement) {
    // A load reading needs the four-hour box and three characters.
    p->Button252Click();
    p->Edit449->setText(QStringLiteral("12.6"));
    p->Edit490->setText(QStringLiteral("9.8"));
    // Here the load reading 9.8 is long enough, but CheckBox457 is not ticked, so the press must
    // store nothing.
    p->Button251Click();
    // This is the other half of the rule: the box is now ticked, but the reading has one
    // character. The single count below covers both refused presses.
    p->Edit490->setText(QStringLiteral("9"));
    p->CheckBox457->setChecked(true);
    p->Button251Click();
    EXPECT_EQ(events(QStringLiteral("2")).size(), 0u);
    // With the load reading empty, the rule about it no longer stands in the way, and the battery
    // test is saved without one.
    p->Edit490->clear();
    p->hydro[0]->setEditText(QStringLiteral("1.28"));
    // Only positions 0 and 5 are filled. The six entries are joined with one space between
    // neighbours, so the four empty ones leave five spaces in vehres2 and a value's position can
    // still be told.
    p->hydro[5]->setEditText(QStringLiteral("1.20"));
    p->Button251Click();
    const db::Result t = events(QStringLiteral("2"));
    // The fatal form stops the test here when no row was stored, before first() is read on an
    // empty result.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.first().str(u"vehres"), QStringLiteral("12.6"));
    EXPECT_EQ(t.first().str(u"vehres2"), QStringLiteral("1.28     1.20"));
    EXPECT_EQ(day(QStringLiteral("CARE 1"), QStringLiteral("nextbat")), QDate(2015, 3, 2));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle battery test CARE 1"));
    // isHidden reads the panel's own hidden state, while isVisible would also depend on its parent
    // windows being shown.
    EXPECT_TRUE(p->Panel106->isHidden());
    EXPECT_EQ(p->sg38->cell(3, 1), QStringLiteral("Test"));
    // A replacement with a warranty ahead clears the three extra columns.
    db().exec(QStringLiteral("update vehicle set batex0 = 'x', batex1 = 'y', batex3 = 'z'"));
    // The x, y and z written just before give the columns something to lose; without them the
    // later check for an empty batex1 would pass even if nothing was cleared.
    p->Button252Click();
    p->CheckBox24->setChecked(true);
    p->Edit450->setText(QStringLiteral("BT-9"));
    p->Edit473->setText(QStringLiteral("PO 12"));
    p->Edit486->setText(QStringLiteral("1450"));
    p->Button251Click();
    const db::Result r = events(QStringLiteral("3"));
    ASSERT_EQ(r.size(), 1u);
    // For a replacement vehwhen holds a date one year past the pinned day, although no date is
    // entered here. It is not the day of the work.
    EXPECT_EQ(r.first().date(u"vehwhen"), QDate(2016, 1, 30));
    EXPECT_EQ(r.first().str(u"veham"), QStringLiteral("1450"));
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("batnr")), QStringLiteral("BT-9"));
    // A null QString equals an empty one, so this accepts either NULL or an empty text from the
    // column.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("batex1")), QString());
    EXPECT_EQ(p->Edit472->text(), QStringLiteral("BT-9"));
}

TEST_F(CareTest, ChargeIsSavedAndEdited) {
    p->Button348Click();
    p->dt204->setTime(QTime(8, 15));
    p->dt205->setDate(QDate(2015, 1, 31));
    p->dt206->setTime(QTime(16, 45));
    p->Edit662->setText(QStringLiteral("11.2"));
    p->Button500Click();
    // The value joins the date of dt205 with the time of dt206; the 8:15 in dt204 plays no part in
    // it.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("batchargedate")), QStringLiteral("2015-01-31 16:45:00"));
    ASSERT_EQ(p->sg38->cell(2, 1), QStringLiteral("Charged"));
    // A test row opens nothing; the charge row opens the charge panel.
    p->sg38SelectCell(0, 1);
    EXPECT_FALSE(p->Panel158->isHidden());
    EXPECT_EQ(p->dt206->time(), QTime(16, 45));
    p->Edit665->setText(QStringLiteral("12.5"));
    p->dt205->setDate(QDate(2015, 2, 1));
    // The row was opened from the grid, so this press updates it instead of adding one. That is
    // why exactly one event with code 21 is expected next.
    p->Button500Click();
    const db::Result e = events(QStringLiteral("21"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.first().str(u"vehres3"), QStringLiteral("12.5"));
    EXPECT_EQ(e.first().dateTime(u"vehwhen2").date(), QDate(2015, 2, 1));
    // The edit moved the event's vehwhen2 to 1 February, but the vehicle keeps the charge date
    // written by the first save.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("batchargedate")), QStringLiteral("2015-01-31 16:45:00"));
    // Water: both boxes, two rows; none, none.
    p->CheckBox458->setChecked(true);
    p->CheckBox459->setChecked(true);
    p->Button342Click();
    // The boxes are not ticked again before this press, so it must add nothing. Four rows would
    // mean that the first save had left them ticked.
    p->Button342Click();
    EXPECT_EQ(events(QStringLiteral("10")).size(), 2u);
}

// Tyre checks have code 4 and replacements code 5. The test follows one press that writes both,
// then the odometer rule, then an order being used up.
TEST_F(CareTest, TyreCheckWithAReplacementAndAFourTyreOrder) {
    p->Edit440->setText(QStringLiteral("2.1"));
    p->Edit540->setText(QStringLiteral("2.2"));
    p->Edit451->setText(QStringLiteral("58500"));
    p->Edit452->setText(QStringLiteral("6"));
    p->Edit354->setText(QStringLiteral("5"));
    p->Edit435->setText(QStringLiteral("4"));
    pick(p->ComboBox118, QStringLiteral("Left Front"));
    // The replacement panel set as well: a second row a month on.
    p->Button246Click();
    p->CheckBox25->setChecked(true);
    pick(p->ComboBox119, QStringLiteral("Spare"));
    p->Edit667->setText(QStringLiteral("Dunlop"));
    // One press stores the check on the pinned day and the replacement on 2 March. The next tyre
    // date follows from the later one: 2 March plus 31 days is 2 April.
    p->Button74Click();
    const db::Result c = events(QStringLiteral("4")), r = events(QStringLiteral("5"));
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(c.first().date(u"vehwhen"), QDate(2015, 1, 30));
    EXPECT_EQ(r.first().date(u"vehwhen"), QDate(2015, 3, 2));
    EXPECT_EQ(r.first().str(u"vehres"), QStringLiteral("Dunlop"));   // not a battery voltage
    EXPECT_EQ(day(QStringLiteral("CARE 1"), QStringLiteral("nexttyr")), QDate(2015, 4, 2));
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("tyrpres")), QStringLiteral("2.2"));
    // The reading of 58500 is above the stored 58000, so the check raises the vehicle's odometer.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("odometer")), QStringLiteral("58500"));
    EXPECT_EQ(p->sg41->cell(5, 1), QStringLiteral("Check"));
    // A lower or empty reading never lowers the odometer.
    p->Edit452->clear();
    // Without this the presses in the loop could store further replacements and upset the count of
    // six at the end.
    p->CheckBox25->setChecked(false);
    for (const char* km : {"100", ""}) {
        p->Edit451->setText(QString::fromLatin1(km));
        p->Button74Click();
        EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("odometer")), QStringLiteral("58500"));
    }
    // An order of four tyres counted down.
    p->Button246Click();
    p->Edit469->setText(QStringLiteral("TO 77"));
    p->Edit470->setText(QStringLiteral("4"));
    p->Button249Click();
    // Straight after the order the column already holds the full 4, so tyreorddone counts the
    // tyres still to come, not those fitted.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("tyreorddone")), QStringLiteral("4"));
    p->Button246Click();
    p->CheckBox25->setChecked(true);
    pick(p->ComboBox119, QStringLiteral("Left Front"));
    QStringList left;
    // Five presses against an order of four: the last one shows that the count stops at 0 instead
    // of going to -1.
    for (int i = 0; i < 5; ++i) {
        p->Button248Click();
        left << col(QStringLiteral("CARE 1"), QStringLiteral("tyreorddone"));
    }
    EXPECT_EQ(left, (QStringList{"3", "2", "1", "0", "0"}));
    // A finished order is stored as a single space, not as an empty text or NULL, so code that
    // looks for an open order must allow for it.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("tyreord")), QStringLiteral(" "));
    EXPECT_EQ(p->Edit469->text(), QString());
    // One replacement came with the tyre check and five from the loop. Index 1 is therefore the
    // first one made after the order was placed, and it carries the order number.
    EXPECT_EQ(events(QStringLiteral("5")).size(), 6u);
    EXPECT_EQ(events(QStringLiteral("5"))[1].str(u"ordnr"), QStringLiteral("TO 77"));
}

TEST_F(CareTest, TyreRepairKeepsItsIrNumber) {
    p->Button497Click();
    p->ComboBox209->setEditText(QStringLiteral("Roof"));
    p->Edit658->setText(QStringLiteral("IR 5"));
    p->Edit659->setText(QStringLiteral("OR 6"));
    // Roof is typed in, not picked from the list, and ComboBox210 has not been picked yet, so the
    // repair is refused.
    p->Button499Click();
    EXPECT_EQ(events(QStringLiteral("41")).size(), 0u);
    pick(p->ComboBox209, QStringLiteral("Spare"));
    pick(p->ComboBox210, QStringLiteral("Fit Tube"));
    // The IR and OR numbers are not entered again, so this also shows that the refused press left
    // them in the form.
    p->Button499Click();
    const db::Result e = events(QStringLiteral("41"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.first().str(u"irnr"), QStringLiteral("IR 5"));
    ASSERT_EQ(p->sg41->cell(3, 1), QStringLiteral("Repair"));
    p->sg41SelectCell(0, 1);
    EXPECT_EQ(p->Edit658->text(), QStringLiteral("IR 5"));
    // The label shows the tranid of the opened event, which ties the form to the stored row.
    EXPECT_EQ(p->Label2375->text(), e.first().str(u"tranid"));
}

// Button244 serves two steps. With CheckBox388 unticked it puts the planned order on the vehicle;
// with it ticked it completes the service, stores an event with code 6 and works out the next
// limits.
TEST_F(CareTest, ServicePlannedThenCompleted) {
    p->Edit453->setText(QStringLiteral("58000"));
    p->Button245Click();
    ASSERT_FALSE(p->Panel5->isHidden());
    p->Edit466->setText(QStringLiteral("SO1234"));
    pick(p->ComboBox211, QStringLiteral("Major"));
    p->Edit672->setText(QStringLiteral("58000"));
    p->dt55->setDate(QDate(2015, 1, 15));
    p->Button244Click();
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("servord")), QStringLiteral("SO1234"));
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("servtyp")), QStringLiteral("Major"));
    // The completion box is usable once an order stands on the vehicle, so the plan has to be
    // saved before the service can be completed.
    EXPECT_TRUE(p->CheckBox388->isEnabled());
    EXPECT_TRUE(p->Panel5->isHidden());
    // Completion: every number is checked first.
    p->Button245Click();
    p->Edit466->setText(QStringLiteral("SO1234"));
    p->Edit672->setText(QStringLiteral("58000"));
    p->dt55->setDate(QDate(2015, 1, 15));
    pick(p->ComboBox211, QStringLiteral("Major"));
    p->CheckBox388->setChecked(true);
    p->Edit532->setText(QStringLiteral("6"));
    p->Edit543->setText(QStringLiteral("20"));
    // 30k is not a number. The 6 and the 20 are valid, yet the whole completion is refused with a
    // text in ServMsg and no event is stored.
    p->Edit544->setText(QStringLiteral("30k"));
    p->Button244Click();
    EXPECT_EQ(events(QStringLiteral("6")).size(), 0u);
    EXPECT_FALSE(p->ServMsg->text().isEmpty());
    p->Edit544->setText(QStringLiteral("30000"));
    p->Memo1->setPlainText(QStringLiteral("Brakes ok\nOil changed\nWipers worn"));
    p->CheckBox504->setChecked(true);
    p->Edit671->setText(QStringLiteral("Ferodo"));
    p->Edit672->setText(QStringLiteral("59000"));
    p->Button244Click();
    const db::Result e = events(QStringLiteral("6"));
    ASSERT_EQ(e.size(), 1u);
    // Each line of the report is stored with a closing brace, the last one included, and the line
    // breaks stay between them.
    EXPECT_EQ(e.first().str(u"mechrep"), QStringLiteral("Brakes ok}\nOil changed}\nWipers worn}"));
    EXPECT_EQ(e.first().str(u"servlrep"), QStringLiteral("Y"));
    EXPECT_EQ(e.first().str(u"linbra"), QStringLiteral("Ferodo"));
    // The interval is added to the old service limit: 60000 + 15000 = 75000. Counting from the new
    // reading would give 59000 + 15000 = 74000.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("nextserv")), QStringLiteral("75000"));
    // The brake limits count from 58000, not from the 59000 entered last: 58000 + 20 = 58020 and
    // 58000 + 30000 = 88000.
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("brline")), QStringLiteral("58020"));
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("brpad")), QStringLiteral("88000"));
    // Six months from the service date in dt55, 15 January, not from the pinned 30 January.
    EXPECT_EQ(day(QStringLiteral("CARE 1"), QStringLiteral("nextdate")), QDate(2015, 7, 15));
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("servord")), QStringLiteral(" "));
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("odometer")), QStringLiteral("59000"));
    EXPECT_EQ(p->Edit445->text(), QStringLiteral("75000"));
    EXPECT_TRUE(p->Panel5->isHidden());
    EXPECT_EQ(p->sg42->cell(1, 1), QStringLiteral("John Smith"));
}

TEST_F(CareTest, WarrantyServiceIsRefusedAtTheWarrantyKm) {
    p->FinWarKm->setText(QStringLiteral("30000"));
    pick(p->ComboBox120, QStringLiteral("Warrantee"));
    // The limit itself is already refused: at 30000 the panel stays closed, and one kilometre less
    // opens it.
    p->Edit453->setText(QStringLiteral("30000"));
    p->Button245Click();
    EXPECT_TRUE(p->Panel5->isHidden());
    p->Edit453->setText(QStringLiteral("29999"));
    p->Button245Click();
    EXPECT_FALSE(p->Panel5->isHidden());
}

TEST_F(CareTest, TrackingUnitReplacedAndCorrected) {
    p->Button258Click();
    p->Edit664->setText(QStringLiteral("IR 9"));
    p->CheckBox397->setChecked(true);
    p->Button260Click();
    EXPECT_EQ(col(QStringLiteral("CARE 1"), QStringLiteral("netbatcomp")), QStringLiteral("Y"));
    // The vehicle is loaded again so that sg40 is read from stored data before a row of it is
    // selected.
    load(QStringLiteral("CARE 1"));
    ASSERT_FALSE(p->sg40->cell(3, 1).isEmpty());
    p->sg40SelectCell(0, 1);
    EXPECT_FALSE(p->Panel109->isHidden());
    p->Edit476->setText(QStringLiteral("ORD 4"));
    p->CheckBox397->setChecked(false);
    // The opened event is corrected in place: still one row with code 1, now with the order number
    // and with N in servtyp for the unticked box.
    p->Button260Click();
    const db::Result e = events(QStringLiteral("1"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.first().str(u"ordnr"), QStringLiteral("ORD 4"));
    EXPECT_EQ(e.first().str(u"servtyp"), QStringLiteral("N"));
    // A unit test needs a result.
    p->Button505Click();
    p->Button507Click();
    EXPECT_EQ(events(QStringLiteral("111")).size(), 0u);
    p->ComboBox213->setCurrentIndex(1);
    p->Button507Click();
    EXPECT_EQ(events(QStringLiteral("111")).first().str(u"vehres"), QStringLiteral("Fail"));
}

TEST_F(CareTest, FleetTest) {
    givenVehicle(QStringLiteral("NET 1"), QStringLiteral("Borelo"), QStringLiteral("chnet = 'Y'"));
    givenVehicle(QStringLiteral("NET 2"), QStringLiteral("Borelo"), QStringLiteral("chnet = 'Y', vehsold = 'Y'"));
    givenVehicle(QStringLiteral("OFF 1"), QStringLiteral("Borelo"), QStringLiteral("chnet = 'N'"));
    // The result is dated on the pinned day, not on the 10 February planned below, so NET 2
    // already counts as tested when the list is filled.
    db().exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehres) values ('NET 2', '9', '2015-01-30', 'Pass')"));
    p->Button237Click();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle fleet test opened  "));
    p->dt43->setDate(QDate(2015, 2, 10));
    p->dt71->setTime(QTime(14, 30));
    p->Button238Click();
    // The planned time goes to all four vehicles, CARE 1 and the three added here, including the
    // sold one and the one with chnet N. The choice of vehicles is made later, in the list.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle where nettest = '2015-02-10 14:30:00' and nettestnotice = 'n'")), 4);
    p->CheckBox384->setChecked(true);
    ASSERT_EQ(p->ComboBox124->count(), 1);   // NET 2 has its result for the day
    EXPECT_EQ(p->ComboBox124->itemText(0), QStringLiteral("NET 1"));
    p->Button240Click();   // no vehicle or result chosen
    // The one row is the result inserted for NET 2, so the press without a choice stored nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent where vehwhat = '9'")), 1);
    p->ComboBox124->setCurrentIndex(0);
    p->ComboBox125->setCurrentIndex(1);
    p->Button240Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent where vehwhat = '9' and vehreg = 'NET 1' and vehres = 'Fail'")), 1);
    // A saved vehicle leaves the list of those still to test, while the list of results keeps its
    // two entries for the next one.
    EXPECT_EQ(p->ComboBox124->count(), 0);
    EXPECT_EQ(p->ComboBox125->count(), 2);
    p->Button239Click();
    EXPECT_EQ(lastAudit().description, QStringLiteral("vehicle fleet test closed"));
}

TEST_F(CareTest, BatteryAndTyreListsInOneQueryEach) {
    // The dates are crossed on purpose of order: B 2 has the later battery date and B 1 the later
    // tyre date. The later date comes first, so each grid must sort by its own column.
    givenVehicle(QStringLiteral("B 1"), QStringLiteral("Borelo"), QStringLiteral("chbat = 'Y', chtyr = 'Y', nextbat = '2015-03-01', nexttyr = '2015-03-01'"));
    givenVehicle(QStringLiteral("B 2"), QStringLiteral("Borelo"), QStringLiteral("chbat = 'Y', chtyr = 'Y', nextbat = '2015-04-01', nexttyr = '2015-02-01'"));
    db().exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehres, vehres2, vehres3) values "
                             "('B 1', '2', '2015-01-01', '12.1', 'a', 'b'), ('B 1', '2', '2015-01-20', '12.4', 'c', 'd'), "
                             "('B 1', '4', '2015-01-01', '4', '', ''), ('B 1', '4', '2015-01-20', '6', '', '')"));
    const auto before = win->db().stats().roundTrips;
    // setChecked does not emit clicked, so the handler is called separately, after the new state
    // is in place.
    p->CheckBox382->setChecked(true);
    p->CheckBox382Click();
    // Two vehicles with events still cost one round trip, so the list may not run a query for each
    // vehicle.
    EXPECT_EQ(win->db().stats().roundTrips - before, 1u);
    EXPECT_EQ(p->sg21->cell(0, 1), QStringLiteral("B 2"));
    // Of the two tests of B 1 the one of 20 January is shown, with its three result columns joined
    // by spaces.
    EXPECT_EQ(p->sg21->cell(2, 2), QStringLiteral("12.4 c d"));
    p->CheckBox383->setChecked(true);
    p->CheckBox383Click();
    EXPECT_TRUE(p->sg21->widget()->isHidden());
    EXPECT_FALSE(p->CheckBox382->isChecked());
    EXPECT_EQ(p->sg22->cell(0, 1), QStringLiteral("B 1"));
    // The cell has five places, newest check first: 6, then 4, and the older 4 also fills the
    // places left over. B 2 has no checks and stays empty.
    EXPECT_EQ(p->sg22->cell(2, 1), QStringLiteral("6 4 4 4 4"));
    EXPECT_EQ(p->sg22->cell(2, 2), QString());
}

}  // namespace
