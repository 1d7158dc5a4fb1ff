// The register and the record: the list, new vehicles, saving, sale rights,
// loading with its grids, removal, registration changes, the branch move and
// the odometer.
#include "FleetFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Drives the vehicle list and the vehicle record through the panel p and checks the widgets, the
// tables and the audit entries that result. A test puts its rows in by SQL, then calls open() to
// bring up the window and load() to bring one vehicle into the record; rows come first so that the
// window finds them, and a test about rights hands its own operator to open(). Many handlers are
// called directly, since setting a box or a field from code does not click it. Grid cells are read
// as column, then row, with the headings in row 0.
class RegisterTest : public FleetTest {};

TEST_F(RegisterTest, ListShowsVehiclesInUseAndSoldOnRequest) {
    // Odd numbers go to Borelo and even ones to Castry, so with branches descending the first row
    // is CAR 2 and not CAR 1.
    for (int i = 1; i <= 7; ++i) givenVehicle(QStringLiteral("CAR %1").arg(i), i % 2 ? QStringLiteral("Borelo") : QStringLiteral("Castry"));
    db().exec(QStringLiteral("update vehicle set vehsold = 'Y' where regnr = 'CAR 7'"));
    open();
    EXPECT_FALSE(p->isHidden());
    EXPECT_EQ(p->VehGrid->rowCount(), 7);   // six in use: exactly the six data rows
    EXPECT_EQ(p->VehGrid->cell(1, 1), QStringLiteral("Castry"));   // branches descending
    EXPECT_EQ(p->VehGrid->cell(0, 1), QStringLiteral("CAR 2"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle opened"));
    p->CheckBox501->setChecked(true);
    // setChecked() sends no clicked signal, so the handler is called by hand to draw the list
    // again.
    p->CheckBox501Click();
    // All seven vehicles and the heading row: the box adds the sold ones to those in use.
    EXPECT_EQ(p->VehGrid->rowCount(), 8);
    p->CheckBox501->setChecked(false);
    p->CheckBox501Click();
    EXPECT_EQ(p->VehGrid->rowCount(), 7);
}

// The fleet test's date and time start at the last listed vehicle's last test.
TEST_F(RegisterTest, TheFleetTestTimeIsTheLastListedVehicles) {
    // Castry sorts before Borelo in the descending list, so CAR 2 is the last row. Its 2016 time
    // must win; taking the first row would show 10 February 2015 at 14:30.
    givenVehicle(QStringLiteral("CAR 1"), QStringLiteral("Castry"), QStringLiteral("nettest = '2015-02-10 14:30:00'"));
    givenVehicle(QStringLiteral("CAR 2"), QStringLiteral("Borelo"), QStringLiteral("nettest = '2016-03-11 09:15:00'"));
    open();
    EXPECT_EQ(p->VehGrid->cell(0, 2), QStringLiteral("CAR 2"));
    // The one stored nettest value is split over two widgets, its date here and its time in dt71.
    EXPECT_EQ(p->dt43->date(), QDate(2016, 3, 11));
    EXPECT_EQ(p->dt71->time(), QTime(9, 15));
}

TEST_F(RegisterTest, NoFuneralRightOpensNothingButIsAudited) {
    Operator o = headOffice();
    // Rights are characters addressed by position. All five from 22 to 26 are taken away, and the
    // rest stay as the head office operator has them.
    for (int i = 22; i <= 26; ++i) o.rights[i] = QLatin1Char('0');
    open(o);
    EXPECT_TRUE(p->isHidden());
    // The attempt is on the audit trail although the panel stayed hidden, so the entry does not
    // depend on the right.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle opened"));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// Walks through the refusals first and then saves a good vehicle in the same opened form, so a
// refusal must leave the form usable.
TEST_F(RegisterTest, NewVehicleAndItsRefusals) {
    givenVehicle(QStringLiteral("OLD 1"));
    open();
    p->CreateVehClick();
    EXPECT_TRUE(p->PageControl4->isHidden());
    EXPECT_EQ(p->NewVehTitle->text(), QStringLiteral("New Vehicle"));
    struct Step { const char* reg; const char* branch; const char* type; const char* message; };
    // The first three steps lack one field each, so the message shows which check refused. The
    // last is complete and fails on the registration alone, which is already on file.
    const Step steps[] = {
        {"", "Borelo", "2 X 4", "You must enter a registration Nr !"},
        {"NEW 1", "", "2 X 4", "You must select a branch !"},
        {"NEW 1", "Borelo", "", "You must select a type !"},
        {"OLD 1", "Borelo", "2 X 4", "This vehicle allready exists !"},
    };
    // All three fields are set again in each step, so nothing typed in one step can satisfy the
    // next.
    for (const Step& s : steps) {
        p->NewReg->setText(QString::fromLatin1(s.reg));
        pick(p->NewVehBr, QString::fromLatin1(s.branch));
        pick(p->NewVehType, QString::fromLatin1(s.type));
        p->NewVehSaveClick();
        EXPECT_EQ(p->NewVehMsg->text(), QString::fromLatin1(s.message));
        EXPECT_FALSE(p->NewVehMsg->isHidden());
    }
    // The one row is OLD 1: none of the four refusals wrote anything.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle")), 1);
    p->NewReg->setText(QStringLiteral("NEW 1"));
    p->NewDesc->setText(QStringLiteral("Hearse"));
    p->NewVehAvail->setChecked(true);
    p->NewChNet->setChecked(true);
    p->NewRadio->setText(QStringLiteral("Motorola"));
    p->NewVehSaveClick();
    EXPECT_TRUE(p->NewVeh->isHidden());
    EXPECT_EQ(col(QStringLiteral("NEW 1"), QStringLiteral("branch")), QStringLiteral("Borelo"));
    EXPECT_EQ(col(QStringLiteral("NEW 1"), QStringLiteral("chnet")), QStringLiteral("Y"));
    // A box left alone is stored as N and not left empty, unlike vehsold in the sale tests.
    EXPECT_EQ(col(QStringLiteral("NEW 1"), QStringLiteral("chtyr")), QStringLiteral("N"));
    EXPECT_EQ(col(QStringLiteral("NEW 1"), QStringLiteral("2radio")), QStringLiteral("Motorola"));
    EXPECT_EQ(col(QStringLiteral("NEW 1"), QStringLiteral("available")), QStringLiteral("Y"));
    // The list was drawn again by the save itself, with the new vehicle in the row after OLD 1.
    EXPECT_EQ(p->VehGrid->cell(0, 2), QStringLiteral("NEW 1"));
    EXPECT_EQ(p->VehGrid->cell(2, 2), QStringLiteral("Y"));
    // Still the new-vehicle state: a second Save is refused.
    p->NewVehSaveClick();
    EXPECT_EQ(p->NewVehMsg->text(), QStringLiteral("This vehicle allready exists !"));
    // The refusal must come from the row just saved, as the form still holds the same
    // registration.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle where regnr = 'NEW 1'")), 1);
}

// Saves the same vehicle twice, once untouched and once with a new service reading; the second
// save alone may leave an audit entry.
TEST_F(RegisterTest, SavingAuditsAChangedNextServiceOnly) {
    givenVehicle(QStringLiteral("SRV 1"), QStringLiteral("Borelo"), QStringLiteral("nextserv = '60000'"));
    open();
    load(QStringLiteral("SRV 1"));
    // Counted after load(), because opening a vehicle writes an audit entry of its own.
    const size_t before = audits().size();
    p->NewVehSaveClick();
    EXPECT_EQ(audits().size(), before);
    load(QStringLiteral("SRV 1"));
    p->Edit445->setText(QStringLiteral("75000"));
    p->NewVehSaveClick();
    EXPECT_EQ(col(QStringLiteral("SRV 1"), QStringLiteral("nextserv")), QStringLiteral("75000"));
    const AuditRow a = lastAudit();
    // Compared to the letter, including the space before each colon and the one at the end.
    EXPECT_EQ(a.description, QStringLiteral("Vehicle service updated, SRV 1, was : 60000, now : 75000 "));
    EXPECT_EQ(a.member, QStringLiteral("00000000"));
}

// Without the right, a sold vehicle cannot be saved at all, while a vehicle in use can be saved
// but not marked as sold.
TEST_F(RegisterTest, SaleNeedsTheSellRight) {
    givenVehicle(QStringLiteral("SOLD 1"), QStringLiteral("Borelo"), QStringLiteral("vehsold = 'Y'"));
    givenVehicle(QStringLiteral("USE 1"));
    Operator clerk = headOffice();
    // Position 105 is the one right taken away, so any difference from the head office operator
    // comes from it.
    clerk.rights[105] = QLatin1Char('0');
    open(clerk);
    // Sold vehicles are missing from the list until this box is ticked, so it comes before SOLD 1
    // is loaded.
    p->CheckBox501->setChecked(true);
    p->CheckBox501Click();
    load(QStringLiteral("SOLD 1"));
    EXPECT_FALSE(p->NewVehSave->isEnabled());
    EXPECT_FALSE(p->NewSold->isEnabled());
    load(QStringLiteral("USE 1"));
    EXPECT_TRUE(p->NewVehSave->isEnabled());
    EXPECT_FALSE(p->NewSold->isEnabled());
    // The box cannot be ticked around the rights: Save refuses it.
    p->NewSold->setEnabled(true);
    p->NewSold->setChecked(true);
    p->NewVehSaveClick();
    // Still empty and not Y: the refused save wrote nothing to the column. A null column reads as
    // an empty string here.
    EXPECT_EQ(col(QStringLiteral("USE 1"), QStringLiteral("vehsold")), QString());
    EXPECT_FALSE(p->NewVehMsg->text().isEmpty());
}

// Sets the mark through one save and tries to clear it through another; the stored Y has to
// survive the second.
TEST_F(RegisterTest, SellerMarksASaleThatSaveNeverUndoes) {
    givenVehicle(QStringLiteral("USE 1"));
    open();
    // The new-vehicle form is opened first on purpose, so that load() has to undo whatever state
    // it left behind.
    p->CreateVehClick();
    load(QStringLiteral("USE 1"));
    EXPECT_TRUE(p->NewSold->isEnabled());   // also after "New"
    p->NewSold->setChecked(true);
    p->NewVehSaveClick();
    EXPECT_EQ(col(QStringLiteral("USE 1"), QStringLiteral("vehsold")), QStringLiteral("Y"));
    // The vehicle left the list when it was sold, so the sold ones are shown before it is loaded
    // again.
    p->CheckBox501->setChecked(true);
    p->CheckBox501Click();
    load(QStringLiteral("USE 1"));
    EXPECT_TRUE(p->NewVehSave->isEnabled());
    p->NewSold->setChecked(false);
    p->NewVehSaveClick();
    // Marking a sale goes one way in this save: an unticked box leaves the Y as it is.
    EXPECT_EQ(col(QStringLiteral("USE 1"), QStringLiteral("vehsold")), QStringLiteral("Y"));
}

// Fills the tables with rows of two vehicles and loads one after the other. The rows of the second
// show that the grids filter by vehicle, and the second load shows that they are emptied.
TEST_F(RegisterTest, LoadingFillsTheRecordAndItsGrids) {
    // The values are picked for their edge cases: reregwho has four characters, and brakerep and
    // servmon hold the name of a widget where a reading would be.
    givenVehicle(QStringLiteral("LOAD 1"), QStringLiteral("Castry"),
                 QStringLiteral("odometer = '84500', logscanwho = 'Mary Jones', logscanwhen = '2015-03-07 10:00', reregwho = 'Anna', "
                                "finhouse = 'Brenvale Finance', servord = 'SO1234', servplan = '2015-04-01', servtyp = 'Major', brakerep = 'Edit709', "
                                "servmon = 'Edit532', tyreorddone = null"));
    givenVehicle(QStringLiteral("OTHER 1"));
    db().exec(QStringLiteral("insert into orders (ordcat, Item1, Item1Quan, pr1, veh1, item1rec, Item2, veh2, Item3, Item3Quan, pr3, veh3, item3rec) "
                             "values ('Parts', 'Brake pads', '2', '950', 'LOAD 1', 'Y', 'Oil filter', 'OTHER 1', 'Wiper', '1', '120', 'LOAD 1', null)"));
    // Names LOAD 1 too but has another category, so it may not turn up in the parts grid.
    db().exec(QStringLiteral("insert into orders (ordcat, Item1, veh1) values ('Vehicle', 'Panel beating', 'LOAD 1')"));
    // vehwhat decides which grid shows an event: 4 goes to sg41, 2 to sg38 and 7 to sg43. The last
    // row has kind 2 as well but belongs to OTHER 1.
    db().exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, vehres, vehres2, vehres3, vehkm, vehwheel, veham) values "
                             "('LOAD 1', '4', '2015-03-01', 'Ann', '6', '5', '4', '84000', 'Left Front', null), "
                             "('LOAD 1', '2', '2015-03-02', 'Ann', '12.6', '1.28', '', null, null, '900'), "
                             "('LOAD 1', '7', '2015-03-03', 'Ann', 'Castry', null, null, '83000', 'Borelo', null), "
                             "('LOAD 1', '8', '2015-03-04', 'Ann', '84500', null, null, null, null, null), "
                             "('OTHER 1', '2', '2015-03-02', 'Ann', '11.9', null, null, null, null, null)"));
    db().exec(QStringLiteral("insert into stockmove (StockCode, Description, MoveAmount, MoveDate, `User`, vehreg, stockbef, stockaft, vehkm) values "
                             "('ve001', 'Engine oil', '1', '2015-03-05', 'Ann', 'LOAD 1', 5, 4, '84100')"));
    db().exec(QStringLiteral("insert into vehwar (regnr, vehkm, vehdate, vehpart, vehwho) values ('LOAD 1', '45000', '2015-02-01', 'Water pump', 'Ann')"));
    db().exec(QStringLiteral("insert into vehhist (vehreg, reqdate, kmread, repaired, amount, detail) values ('LOAD 1', '2015-02-02', '44000', 'Panel Co', '350.00', 'Dent')"));
    db().exec(QStringLiteral("insert into trip (vehreg, reason, timestart, `user`, startkm, branch) values ('LOAD 1', 'Test Drive', '2015-03-06 09:30', 'Ann', '84400', 'Castry')"));
    open();
    load(QStringLiteral("LOAD 1"));
    EXPECT_FALSE(p->NewVeh->isHidden());
    EXPECT_EQ(p->NewVehTitle->text(), QStringLiteral("Edit Vehicle"));
    EXPECT_EQ(p->NewVehBr->currentText(), QStringLiteral("Castry"));
    EXPECT_EQ(p->Edit463->text(), QStringLiteral("84500"));
    EXPECT_EQ(p->FinHouse->text(), QStringLiteral("Brenvale Finance"));
    // The stored text is the widget's own name, Edit709, which is no reading; the load shows an
    // empty field in its place.
    EXPECT_EQ(p->Edit709->text(), QString());
    // Here too the column holds a widget name, but this field falls back to 0 and not to empty.
    EXPECT_EQ(p->Edit532->text(), QStringLiteral("0"));
    EXPECT_EQ(p->Label1756->text(), QStringLiteral("0"));
    EXPECT_TRUE(p->CheckBox388->isEnabled());   // a planned service
    EXPECT_EQ(p->ComboBox211->currentText(), QStringLiteral("Major"));
    EXPECT_EQ(p->dt55->date(), QDate(2015, 4, 1));
    // Recording boxes: a scanned logbook shows who; four characters count as not done.
    EXPECT_TRUE(p->CheckBox510->isChecked());
    // A step already recorded is locked, so the name and date on file cannot be replaced by a
    // second tick.
    EXPECT_FALSE(p->CheckBox510->isEnabled());
    // The caption is joined from the box's title, logscanwho and the day of logscanwhen; the time
    // 10:00 is dropped.
    EXPECT_EQ(p->CheckBox510->text(), QStringLiteral("Logbook Scanned : Mary Jones 07/Mar/2015"));
    EXPECT_FALSE(p->CheckBox511->isChecked());
    EXPECT_TRUE(p->CheckBox511->isEnabled());
    // The parts order names the vehicle on lines 1 and 3.
    ASSERT_EQ(p->sg23->rowCount(), 3);
    EXPECT_EQ(p->sg23->cell(0, 1), QStringLiteral("Brake pads"));
    EXPECT_EQ(p->sg23->cell(2, 1), QStringLiteral("950"));
    EXPECT_EQ(p->sg23->cell(5, 1), QStringLiteral("Y"));
    EXPECT_EQ(p->sg23->cell(0, 2), QStringLiteral("Wiper"));
    EXPECT_EQ(p->sg23->cell(1, 2), QStringLiteral("1"));
    // item3rec is null, and the grid shows a missing receipt as N.
    EXPECT_EQ(p->sg23->cell(5, 2), QStringLiteral("N"));
    EXPECT_EQ(p->sg23->cell(3, 1), p->sg23->cell(4, 1));
    // Each grid its own rows.
    EXPECT_EQ(p->sg41->cell(2, 1), QStringLiteral("6 5 4"));
    // The grid shows a word for the kind of event and not the stored code 4.
    EXPECT_EQ(p->sg41->cell(3, 1), QStringLiteral("Test"));
    EXPECT_EQ(p->sg41->cell(5, 1), QStringLiteral("Left Front"));
    // One row under the heading: the 11.9 reading of OTHER 1 is of the same kind but stays out.
    EXPECT_EQ(p->sg38->rowCount(), 2);
    EXPECT_EQ(p->sg38->cell(2, 1), QStringLiteral("12.6"));
    EXPECT_EQ(p->sg38->cell(5, 1), QStringLiteral("900"));
    EXPECT_EQ(p->sg43->cell(3, 1), QStringLiteral("Castry"));
    EXPECT_EQ(p->sg32->cell(0, 1), QStringLiteral("Engine oil"));
    EXPECT_EQ(p->sg32->cell(4, 1), QStringLiteral("84100"));
    EXPECT_EQ(p->sg26->cell(2, 1), QStringLiteral("Water pump"));
    EXPECT_EQ(p->sgd6->cell(5, 1), QStringLiteral("Dent"));
    // The stored '2015-03-06 09:30' keeps its time here, unlike the date in the logbook caption.
    EXPECT_EQ(p->sg20->cell(0, 1), QStringLiteral("06/Mar/2015 09:30"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle opened : LOAD 1"));
    // Another vehicle after it: nothing of the first stays.
    load(QStringLiteral("OTHER 1"));
    EXPECT_EQ(p->sg23->cell(0, 1), QStringLiteral("Oil filter"));
    EXPECT_EQ(p->sg23->rowCount(), 2);
    EXPECT_EQ(p->sg38->cell(2, 1), QStringLiteral("11.9"));
    EXPECT_FALSE(p->CheckBox510->isChecked());
    EXPECT_FALSE(p->CheckBox388->isEnabled());
    // OTHER 1 has no stock movement, so the engine oil of the vehicle before it must have been
    // wiped.
    EXPECT_EQ(p->sg32->cell(0, 1), QString());
}

// Holds the load of a vehicle to at most three trips to the server; a query added on its own to
// the load can break this.
TEST_F(RegisterTest, LoadingTakesThreeRoundTrips) {
    givenVehicle(QStringLiteral("RT 1"));
    open();
    QStringList sent;
    // The hook serves as a listener here. It notes the statement before it is sent and returns
    // false, which lets the statement go on without a fault.
    win->db().faults = [&](bool after, const QString& sql) {
        if (!after) sent << sql.left(60);
        return false;
    };
    load(QStringLiteral("RT 1"));   // the statements are prepared once per connection
    // The first load also pays for preparing the statements, so the list and the counter start
    // after it.
    sent.clear();
    const auto before = win->db().stats().roundTrips;
    load(QStringLiteral("RT 1"));
    // A limit and not an exact number, so a faster load still passes. On failure the statements of
    // the second load are printed to show which one is new.
    EXPECT_LE(win->db().stats().roundTrips - before, 3u) << sent.join(QLatin1Char('\n')).toStdString();
    // The hook refers to the local list sent, so it has to be removed before the test returns and
    // the window closes.
    win->db().faults = nullptr;
}

// Shows the two guards on a removal, the confirming box and the history check, and then what the
// list looks like as it shrinks.
TEST_F(RegisterTest, RemoveIsRefusedWhileHistoryNamesTheVehicle) {
    for (int i = 1; i <= 7; ++i) givenVehicle(QStringLiteral("CAR %1").arg(i));
    // One event is enough to keep CAR 3 from being removed; the other six vehicles have no
    // history.
    db().exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen) values ('CAR 3', '7', '2015-01-01')"));
    open();
    p->DelVehClick();
    EXPECT_EQ(p->SelectRem->count(), 7);
    pick(p->SelectRem, QStringLiteral("CAR 3"));
    p->RemVehNowClick();   // not sure yet
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle")), 7);
    p->YesDel->setChecked(true);
    p->RemVehNowClick();
    EXPECT_EQ(p->RemMsg->text(), fleet::text::kHasHistory);
    // The box was ticked this time, so it is the event that kept the vehicle and not the missing
    // confirmation.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle")), 7);
    pick(p->SelectRem, QStringLiteral("CAR 2"));
    // The box is not ticked again: the confirmation given for the refused CAR 3 still stands.
    p->RemVehNowClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle where regnr = 'CAR 2'")), 0);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle removed : CAR 2"));
    EXPECT_EQ(p->VehGrid->rowCount(), 7);   // seven became six: the list keeps its six rows
    // CAR 3 has moved up into the row that CAR 2 left.
    EXPECT_EQ(p->VehGrid->cell(0, 2), QStringLiteral("CAR 3"));
    p->DelVehClick();
    // After a removal the form is opened anew and the confirmation given again before the next
    // one.
    p->YesDel->setChecked(true);
    pick(p->SelectRem, QStringLiteral("CAR 1"));
    p->RemVehNowClick();
    // Five vehicles are left, but the grid does not go below six data rows, so the count stays at
    // 7 and the last row is blank.
    EXPECT_EQ(p->VehGrid->rowCount(), 7);
    EXPECT_EQ(p->VehGrid->cell(0, 6), QString());
}

// A registration is the key by which the other tables name a vehicle, so a change must carry over
// to all of them, and one already in use must be refused before anything moves.
TEST_F(RegisterTest, ChangedRegistrationTakesItsHistoryAlong) {
    const qlonglong id = givenVehicle(QStringLiteral("ABC 123"));
    givenVehicle(QStringLiteral("TAKEN 9"));
    db().exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen) values ('ABC 123', '4', '2015-01-01'), ('ABC 123', '6', '2015-02-01')"));
    db().exec(QStringLiteral("insert into vehwar (regnr, vehpart) values ('ABC 123', 'Pump')"));
    db().exec(QStringLiteral("insert into stockmove (StockCode, vehreg) values ('ve001', 'ABC 123')"));
    // Documents lie in a table named after the digits of the registration, so going from 123 to
    // 456 moves rows between tables and does not just rename them.
    db().exec(QStringLiteral("create table if not exists vehimage123 like vehimage"));
    // XYZ 123 has the same digits and so shares the table; its row must not go along.
    db().exec(QStringLiteral("insert into vehimage123 (vehreg, description, imagetype, image1) values ('ABC 123', 'Disk', 'JPG', 'x'), ('XYZ 123', 'Other', 'PDF', 'y')"));
    open();
    load(QStringLiteral("ABC 123"));
    p->NewReg->setText(QStringLiteral("TAKEN 9"));
    p->NewVehSaveClick();
    EXPECT_EQ(p->NewVehMsg->text(), fleet::text::kTaken);
    // The old registration still leads to the same row id, so the refused change left the vehicle
    // as it was.
    EXPECT_EQ(col(QStringLiteral("ABC 123"), QStringLiteral("tranid")), QString::number(id));
    p->NewReg->setText(QStringLiteral("ABC 456"));
    p->NewVehSaveClick();
    EXPECT_TRUE(p->NewVeh->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent where vehreg = 'ABC 456'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwar where regnr = 'ABC 456'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove where vehreg = 'ABC 456'")), 1);
    // The test made vehimage123 alone, so the change has to see to it that vehimage456 exists
    // before the document goes there.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage456 where vehreg = 'ABC 456'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage123")), 1);   // the other vehicle's stays
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle registration changed, was : ABC 123, now : ABC 456"));
    EXPECT_EQ(p->VehGrid->cell(0, 1), QStringLiteral("ABC 456"));
    load(QStringLiteral("ABC 456"));
    // The event is found again under the new registration, so the record's grids follow the change
    // too.
    EXPECT_EQ(p->sg41->cell(3, 1), QStringLiteral("Test"));
}

// Tries moves that must do nothing, then makes two moves in one opening of the record and reads
// back the events they leave.
TEST_F(RegisterTest, BranchMoves) {
    givenVehicle(QStringLiteral("MOVE 1"), QStringLiteral("Borelo"));
    open();
    load(QStringLiteral("MOVE 1"));
    // The same branch, a short name or no km do nothing.
    for (auto [to, km] : {std::pair{"Borelo", "100"}, std::pair{"Gorvi", "100"}, std::pair{"Head Office", ""}}) {
        // Borelo is the vehicle's own branch, Gorvi has five letters, and Head Office would do but
        // comes without km, so each try fails for one reason.
        pick(p->ComboBox121, QString::fromLatin1(to));
        p->Edit454->setText(QString::fromLatin1(km));
        p->Button233Click();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent")), 0);
    EXPECT_EQ(col(QStringLiteral("MOVE 1"), QStringLiteral("branch")), QStringLiteral("Borelo"));
    pick(p->ComboBox121, QStringLiteral("Head Office"));
    p->Edit454->setText(QStringLiteral("12000"));
    // Set to a fixed day, so the event's date can be checked whatever day the test runs.
    p->dt69->setDate(QDate(2015, 3, 7));
    p->Button233Click();
    EXPECT_EQ(col(QStringLiteral("MOVE 1"), QStringLiteral("branch")), QStringLiteral("Head Office"));
    // The header of the open record follows the move without a new load.
    EXPECT_EQ(p->NewVehBr->currentText(), QStringLiteral("Head Office"));
    pick(p->ComboBox121, QStringLiteral("Castry"));
    // Only the branch is chosen anew; the km typed for the first move still serves.
    p->Button233Click();
    const db::Result e = db().query(QStringLiteral("select vehwhat, vehwhen, vehres, vehkm, vehwheel, vehuser from vehevent order by tranid"));
    // The checks below index both events, so the test stops if one is missing. Ordering by tranid
    // puts them in the order of the moves.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].str(u"vehwhat"), QStringLiteral("7"));
    EXPECT_EQ(e[0].date(u"vehwhen"), QDate(2015, 3, 7));
    EXPECT_EQ(e[0].str(u"vehres"), QStringLiteral("Head Office"));
    EXPECT_EQ(e[0].str(u"vehkm"), QStringLiteral("12000"));
    EXPECT_EQ(e[0].str(u"vehuser"), QStringLiteral("John Smith"));
    // Both moves of one opening record the branch loaded with the vehicle.
    EXPECT_EQ(e[0].str(u"vehwheel"), QStringLiteral("Borelo"));
    EXPECT_EQ(e[1].str(u"vehwheel"), QStringLiteral("Borelo"));
    // The history grid is brought up to date by the press, with the second move under the first.
    EXPECT_EQ(p->sg43->cell(3, 2), QStringLiteral("Castry"));
    // The header's branch combo keeps the stored branch against the user's change.
    p->NewVehBr->setEditText(QStringLiteral("Finance"));
    p->NewVehBrChange();
    EXPECT_EQ(p->NewVehBr->currentText(), QStringLiteral("Borelo"));
}

TEST_F(RegisterTest, OdometerCorrection) {
    givenVehicle(QStringLiteral("ODO 1"), QStringLiteral("Borelo"), QStringLiteral("odometer = '12000'"));
    // A vehicle without a reading has nothing to compare with, so it shows the rule on the number
    // of digits by itself.
    givenVehicle(QStringLiteral("ODO 2"), QStringLiteral("Borelo"), QStringLiteral("odometer = null"));
    open();
    load(QStringLiteral("ODO 1"));
    // Each refused reading says why, and the typed value stays for a correction.
    const struct { const char* typed; const char* why; } refused[] = {
        {"11000", "The odometer reading 11000 is not above the vehicle's reading (12000 km)."},
        {"12000", "The odometer reading 12000 is not above the vehicle's reading (12000 km)."},
        {"600000", "The odometer reading 600000 is 500000 km or more above the vehicle's reading (12000 km)."},
        {"", "Type the new odometer reading first."},
        {"12,500", "The odometer reading \"12,500\" is not a whole number of km."},
    };
    // The readings probe the limits around 12000: equal is refused as well as lower, and 600000
    // lies 588000 above, past the limit of 500000. An empty field and a comma get messages of
    // their own, and the text that is not a number is quoted.
    for (const auto& r : refused) {
        p->Edit463->setText(QString::fromLatin1(r.typed));
        p->Button236->click();
        EXPECT_FALSE(p->NewVehMsg->isHidden()) << r.typed;
        EXPECT_EQ(p->NewVehMsg->text(), QString::fromLatin1(r.why));
        EXPECT_EQ(p->Edit463->text(), QString::fromLatin1(r.typed));
    }
    EXPECT_EQ(col(QStringLiteral("ODO 1"), QStringLiteral("odometer")), QStringLiteral("12000"));
    // A refusal leaves no event either, so the history and the stored reading stay in step.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent")), 0);
    p->Edit463->setText(QStringLiteral("12500"));
    p->Button236->click();
    // The message of the last refusal must go once a reading is accepted.
    EXPECT_TRUE(p->NewVehMsg->isHidden()) << p->NewVehMsg->text().toStdString();
    EXPECT_EQ(col(QStringLiteral("ODO 1"), QStringLiteral("odometer")), QStringLiteral("12500"));
    const db::Result e = db().query(QStringLiteral("select vehwhat, vehres, vehwheel from vehevent"));
    // Kind 8 is the odometer event; it holds the new reading in vehres and the vehicle's branch in
    // vehwheel.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.first().str(u"vehwhat"), QStringLiteral("8"));
    EXPECT_EQ(e.first().str(u"vehres"), QStringLiteral("12500"));
    EXPECT_EQ(e.first().str(u"vehwheel"), QStringLiteral("Borelo"));
    load(QStringLiteral("ODO 2"));
    p->Edit463->setText(QStringLiteral("5"));
    p->Button236->click();
    EXPECT_EQ(p->NewVehMsg->text(), QStringLiteral("The odometer reading 5 has fewer than two digits."));
    EXPECT_EQ(col(QStringLiteral("ODO 2"), QStringLiteral("odometer")), QString());
    // 10 is the smallest reading with two digits, so it is the first one accepted where none is on
    // file.
    p->Edit463->setText(QStringLiteral("10"));
    p->Button236->click();
    EXPECT_EQ(col(QStringLiteral("ODO 2"), QStringLiteral("odometer")), QStringLiteral("10"));
}

// Goes through the tabs of one loaded vehicle in turn. The tabs have their own save buttons, so
// each block checks the columns its button writes.
TEST_F(RegisterTest, AdministrativeTabsSave) {
    // lrec starts as N, so the tick further down counts as the first receipt and gets its stamp.
    givenVehicle(QStringLiteral("ADM 1"), QStringLiteral("Borelo"), QStringLiteral("lrec = 'N'"));
    open();
    load(QStringLiteral("ADM 1"));
    p->FinHouse->setText(QStringLiteral("Brenvale Finance"));
    p->FinLogReq->setDate(QDate(2015, 2, 3));
    // Two lines, to show that a line break comes back from the database unchanged.
    p->FinNotes->setPlainText(QStringLiteral("line one\nline two"));
    p->Button234Click();
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("finhouse")), QStringLiteral("Brenvale Finance"));
    EXPECT_EQ(day(QStringLiteral("ADM 1"), QStringLiteral("logreq")), QDate(2015, 2, 3));
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("regcom")), QStringLiteral("line one\nline two"));
    p->InsPolicy->setText(QStringLiteral("POL 7"));
    p->Button235Click();
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("inspol")), QStringLiteral("POL 7"));
    p->InfoTyre->setText(QStringLiteral("195/65R15"));
    p->Button336Click();
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("tyrsize")), QStringLiteral("195/65R15"));
    // The logbook: a first receipt is stamped.
    p->Button254Click();
    p->LogNewRec->setChecked(true);
    pick(p->LogOrig, QStringLiteral("Yes"));
    p->Button256Click();
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("lrec")), QStringLiteral("Y"));
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("logbookorig")), QStringLiteral("Yes"));
    // Checked for being filled and not for a value, because the clock is not yet fixed at this
    // point.
    EXPECT_FALSE(col(QStringLiteral("ADM 1"), QStringLiteral("newlogrec")).isEmpty());
    // Management's receipt of the logbook is the logbook confirmers' to record,
    // whatever the box shows.
    p->CheckBox392->setEnabled(true);
    p->CheckBox392->setChecked(true);
    p->LogInfo->setText(QStringLiteral("At head office"));
    p->Button256->click();
    EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1),
              QStringLiteral("You may not record that management received the logbook: only the logbook confirmers "
                             "(LogbookConfirmers in hvx.conf) may."));
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("lrecm")), QString());   // never set: the first Update did not touch it
    // The refusal stops the whole save: the note typed beside the box is not stored either.
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("logbookinfo")), QString());
    // The right is looked up at the press, so naming the operator's code now is enough, and the
    // same form goes through without being loaded again.
    win->session.config.set(QStringLiteral("LogbookConfirmers"), win->session.UserCode);
    p->Button256->click();
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("lrecm")), QStringLiteral("Y"));
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("logbookinfo")), QStringLiteral("At head office"));
    // Ticking "Logbook Scanned" records who, once.
    p->CheckBox510->click();
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("logscanwho")), QStringLiteral("John Smith"));
    // Once recorded, the box is locked at once and not just at the next load.
    EXPECT_FALSE(p->CheckBox510->isEnabled());
    // COR: a result of three characters writes nothing.
    p->Button513Click();
    p->ComboBox218->setEditText(QStringLiteral("Ok!"));
    p->Button515Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent where vehwhat = '22'")), 0);
    // Four characters are enough where three were not, so the same button now writes the event and
    // shows it in sg52.
    p->ComboBox218->setEditText(QStringLiteral("Pass"));
    p->Button515Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehevent where vehwhat = '22'")), 1);
    EXPECT_EQ(p->sg52->cell(1, 1), QStringLiteral("Pass"));
    // Licence renewal: twenty days ahead saves nothing; thirteen months ahead saves.
    sysinfo::setNow(QDateTime(QDate(2015, 3, 7), QTime(9, 0)));
    p->Button75Click();
    p->CheckBox385->setChecked(true);
    p->Edit465->setText(QStringLiteral("PO 77"));
    p->dt100->setDate(QDate(2015, 3, 27));
    p->Button241Click();
    // The panel stays open after a refusal, so the date can be corrected without typing the rest
    // again.
    EXPECT_FALSE(p->Panel4->isHidden());
    // The order number was in the form as well, and the refused date kept it from being stored.
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("regpurord")), QString());
    p->dt100->setDate(QDate(2016, 4, 7));
    p->Button241Click();
    EXPECT_TRUE(p->Panel4->isHidden());
    EXPECT_EQ(day(QStringLiteral("ADM 1"), QStringLiteral("regdate")), QDate(2016, 4, 7));
    EXPECT_EQ(col(QStringLiteral("ADM 1"), QStringLiteral("regpurord")), QStringLiteral("PO 77"));
}

// Uses more rows than a short list and one odometer that is not a number, so that neither a
// partial sort nor a bad reading goes unnoticed.
TEST_F(RegisterTest, ServiceListIsFullySorted) {
    // Scrambles the service readings. 7919 leaves 9 when divided by 14, and 9 and 14 share no
    // factor, so the 14 values all differ: the first four are 10000, 10900, 10400 and 11300.
    for (int i = 0; i < 14; ++i)
        givenVehicle(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Borelo"),
                     QStringLiteral("chser = 'Y', odometer = '10000', nextserv = '%1'").arg(10000 + (i * 7919) % 14 * 100));
    // The odometer is text, yet the vehicle must still be listed; the row count below includes it.
    givenVehicle(QStringLiteral("BAD"), QStringLiteral("Borelo"), QStringLiteral("chser = 'Y', odometer = 'n/a', nextserv = '500'"));
    open();
    p->CheckBox403->setChecked(true);
    p->CheckBox403Click();
    EXPECT_FALSE(p->sg25->widget()->isHidden());
    // The heading, the 14 numbered vehicles and BAD. The loop below reads up to row 15, so the
    // test stops here if rows are missing.
    ASSERT_EQ(p->sg25->rowCount(), 16);
    // Compares each data row with the one above it, from the second on. The cells are compared as
    // numbers, since as text 1300 would come before 400; equal values may stand side by side.
    for (int r = 2; r < 16; ++r) EXPECT_LE(p->sg25->cell(2, r - 1).toInt(), p->sg25->cell(2, r).toInt()) << r;
}

}  // namespace
