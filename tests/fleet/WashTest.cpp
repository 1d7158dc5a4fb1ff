// The car wash against branch stock, polish confirmation and fuel economy.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTimeEdit>
#include <atomic>

#include "FleetFixture.h"
#include "fleet/Wash.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Posting.h"
#include "support/Race.h"

using namespace testing_hvx;
namespace fw = fleet::wash;

namespace {

// A test starts from one vehicle with 10000 km on file and, at Head Office, 100 of washing liquid
// and 50 of polish, so the stock it expects is those figures less what its washes took. Tests that
// drive the wash panel call start() first. The fuel and race tests call the functions of
// fleet::wash directly, and the tab test goes through the vehicle record instead.
class WashTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        givenVehicle(QStringLiteral("WSH 1 GP"));
        db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values "
                                 "('vehw001', 'Head Office', 'Washing liquid', 100), ('vehst07', 'Head Office', 'Polish', 50)"));
    }
    // Leaves the panel one step short of a wash: vehicle, date, time and a reading of 12500 are
    // in, but the amounts are left to the test. Rows that should be on file when the panel opens
    // have to be inserted before this call.
    void start() {
        open();
        c = win->get<WashPanel>();
        c->Wash1Click();
        pick(c->ComboBox153, QStringLiteral("WSH 1 GP"));
        c->dt110->setDate(QDate(2015, 3, 5));
        c->dt135->setTime(QTime(9, 30));
        c->Edit534->setText(QStringLiteral("12500"));
    }
    // The code is looked up without its branch, which works because SetUp() stores each code once.
    // A test that adds the same code at a second branch would get whichever row comes first.
    int onHand(const char* code) {
        return int(db().query(QStringLiteral("select OnHand from stock where StockCode = ?"), {QString::fromLatin1(code)}).first().toInt(u"OnHand"));
    }
    // Null until start() has run; a test that skips start() must not use it.
    WashPanel* c = nullptr;
};

// Follows one vehicle through a refused amount, a full wash with polish and a second wash on the
// same day. The steps build on each other: the stock left by the first wash is the starting point
// of the second.
TEST_F(WashTest, AWashTakesItsStockAndSetsTheOdometerInOneSave) {
    start();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle wash clicked."));
    // A fraction is refused before anything is written, hence the count of 0 below; the same panel
    // is then corrected and pressed again.
    c->Edit679->setText(QStringLiteral("2.5"));
    c->Button340Click();
    EXPECT_EQ(lastOf(dialogs.messages), fw::kWholeWash);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash")), 0);
    c->Edit679->setText(QStringLiteral("3"));
    c->CheckBox495->setChecked(true);
    c->Edit678->setText(QStringLiteral("2"));
    c->Button340Click();
    // 100 - 3 of liquid and 50 - 2 of polish.
    EXPECT_EQ(onHand("vehw001"), 97);
    EXPECT_EQ(onHand("vehst07"), 48);
    EXPECT_EQ(col(QStringLiteral("WSH 1 GP"), QStringLiteral("odometer")), QStringLiteral("12500"));
    // One movement for the liquid and one for the polish, both carrying the vehicle and the
    // reading typed on the panel.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove where vehreg = 'WSH 1 GP' and vehkm = '12500'")), 2);
    const db::Row w = db().query(QStringLiteral("select * from vehwash")).first();
    EXPECT_EQ(w.str(u"washam"), QStringLiteral("3"));
    EXPECT_EQ(w.str(u"polam"), QStringLiteral("2"));
    // The stored moment joins the date of one input with the time of the other.
    EXPECT_EQ(w.dateTime(u"washdate"), QDateTime(QDate(2015, 3, 5), QTime(9, 30)));
    EXPECT_TRUE(c->isHidden());

    // A second wash that day asks its reason; five characters are not one.
    c->Wash1Click();
    pick(c->ComboBox153, QStringLiteral("WSH 1 GP"));
    c->dt110->setDate(QDate(2015, 3, 5));
    c->Edit534->setText(QStringLiteral("12600"));
    // Pressed without a reason, so the panel brings up Label1970 instead of recording the wash.
    c->Button340Click();
    EXPECT_FALSE(c->Label1970->isHidden());
    c->Edit533->setText(QStringLiteral("Muddy"));
    c->Edit679->setText(QStringLiteral("1"));
    c->Button340Click();
    // Still the first wash alone. This count covers both the press without a reason and the one
    // with "Muddy".
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash")), 1);
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("A second wash needs its reason and the amount of washing liquid used."));
    c->Edit533->setText(QStringLiteral("Muddy road"));
    c->Button340Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash where reason = 'Muddy road'")), 1);
    // Only the accepted press took liquid: 97 - 1.
    EXPECT_EQ(onHand("vehw001"), 96);
}

// The liquid's row exists and could be reduced, but the polish row does not. Unchanged liquid and
// odometer show that the wash is all or nothing, whichever part fails.
TEST_F(WashTest, AMissingStockRowRefusesTheWholeWash) {
    db().exec(QStringLiteral("delete from stock where StockCode = 'vehst07'"));
    start();
    c->Edit679->setText(QStringLiteral("4"));
    c->CheckBox495->setChecked(true);
    c->Edit678->setText(QStringLiteral("1"));
    c->Button340Click();
    EXPECT_TRUE(lastOf(dialogs.messages).contains(QStringLiteral("vehst07")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash")), 0);
    EXPECT_EQ(onHand("vehw001"), 100);
    // The reading on file before the wash, not the 12500 that start() typed.
    EXPECT_EQ(col(QStringLiteral("WSH 1 GP"), QStringLiteral("odometer")), QStringLiteral("10000"));
    // Without polish the wash stands; an empty amount takes nothing.
    c->CheckBox495->setChecked(false);
    // An empty amount counts as zero: it is stored as "0" and the stock stays at 100.
    c->Edit679->clear();
    c->Button340Click();
    EXPECT_EQ(db().query(QStringLiteral("select washam from vehwash")).first().str(u"washam"), QStringLiteral("0"));
    EXPECT_EQ(onHand("vehw001"), 100);
}

// Runs readings through the panel against 12000 km on file. Equal is accepted, lower is refused,
// and so is a jump of 500000 km or more. Spaces around a number are ignored, while letters or a
// sign make it no reading at all.
TEST_F(WashTest, TheOdometerFollowsTheVehicleRecordsRuleOrNothingIsRecorded) {
    db().exec(QStringLiteral("update vehicle set odometer = '12000'"));
    start();
    // The order matters, because the rows share one vehicle: the accepted 12600 raises the reading
    // on file, so it comes after those that expect 12000. The eleven-digit reading is beyond a
    // 32-bit integer and must still be reported digit for digit.
    const struct {
        const char* typed;
        const char* odometer;   // on file afterwards
        const char* says;       // the start of the refusal; empty: recorded
    } cases[] = {
        {"500", "12000", "The odometer reading 500 is below the reading on file for WSH 1 GP (12000 km)."},
        {"abc", "12000", "The odometer reading \"abc\" is not a whole number of km."},
        {"-1", "12000", "The odometer reading \"-1\" is not a whole number of km."},
        {"99999999999", "12000", "The odometer reading 99999999999 is 500000 km or more above the reading on file for WSH 1 GP (12000 km)."},
        {"12000", "12000", ""},
        {" 12600 ", "12600", ""},
    };
    int day = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const qlonglong washes = count(QStringLiteral("select count(*) from vehwash"));
        // Emptied for each row, so that the check for no message speaks of this press alone.
        dialogs.messages.clear();
        c->Wash1Click();
        pick(c->ComboBox153, QStringLiteral("WSH 1 GP"));
        // A day of its own for each row; otherwise the second accepted wash would be asked for a
        // reason.
        c->dt110->setDate(QDate(2015, 4, day++));
        c->Edit534->setText(QString::fromLatin1(k.typed));
        c->Edit679->setText(QStringLiteral("1"));
        c->Button340Click();
        EXPECT_EQ(col(QStringLiteral("WSH 1 GP"), QStringLiteral("odometer")), QString::fromLatin1(k.odometer));
        const bool recorded = *k.says == 0;
        EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash")), washes + (recorded ? 1 : 0));
        // The panel closes only on a recorded wash; after a refusal it stays open.
        EXPECT_EQ(c->isHidden(), recorded);
        if (recorded) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
        } else {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.last(), QString::fromLatin1(k.says) + fw::kNotRecorded);
        }
    }
    // Only the two washes took their liquid.
    EXPECT_EQ(onHand("vehw001"), 98);
    // The newest wash holds the reading without the spaces it was typed with.
    EXPECT_EQ(db().query(QStringLiteral("select vehkm from vehwash order by tranid desc")).first().str(u"vehkm"), QStringLiteral("12600"));
}

// The panel stays as typed and the next press looks the wash up before it
// records anything: found, nothing is recorded twice.
TEST_F(WashTest, AWashWhoseOutcomeIsUnknownIsLookedUpByTheNextPress) {
    start();
    int washes = 0, day = 5;
    // In both cases the desk sees the same error, but with Unknown the wash did reach the file and
    // with UnknownNotSent it did not. Only the look-up on the next press can tell them apart.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        dialogs.errors.clear();
        dialogs.messages.clear();
        c->Wash1Click();
        pick(c->ComboBox153, QStringLiteral("WSH 1 GP"));
        // Uses the day before the next line advances it: 12550 on the 5th, then 12560 on the 6th.
        // The reading must not fall and the day must be new, or the second round would be refused
        // or asked for a reason.
        c->Edit534->setText(QString::number(12500 + 10 * day));
        c->dt110->setDate(QDate(2015, 3, day++));
        c->Edit679->setText(QStringLiteral("2"));
        // The fault is set on the window's own connection, the one the panel saves through, and
        // lifted after one press so that the next press meets a working database.
        injectCommitFault(win->db(), fault);
        c->Button340->click();
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors.last().startsWith(QStringLiteral("The wash of WSH 1 GP may have been saved: "))) << dialogs.errors.last().toStdString();
        EXPECT_FALSE(c->isHidden());

        // Nothing is retyped. If the wash is on file, this press only reports it; if not, this
        // press records it.
        c->Button340->click();
        // Still the one error of the first press: the second adds none.
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        if (committed) {
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The wash of WSH 1 GP was saved: it was looked up and found on file. Nothing was saved again."));
        }
        EXPECT_TRUE(c->isHidden());
        // Either way the round ends with exactly one more wash and 2 less liquid: 98, then 96.
        EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash")), ++washes);
        EXPECT_EQ(onHand("vehw001"), 100 - 2 * washes);
    }
}

// Of the two washes on file only the one with polish "Y" is listed for confirming, so the second
// row of the grid is empty.
TEST_F(WashTest, PolishesAreConfirmedOnce) {
    db().exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch, polish) values "
                             "('WSH 1 GP', '2015-03-05 09:00', 'Ann', 'Borelo', 'Y'), ('WSH 1 GP', '2015-03-06 09:00', 'Ann', 'Borelo', 'N')"));
    start();
    EXPECT_FALSE(c->Button480->isHidden());
    c->Button480Click();
    ASSERT_EQ(c->StringGrid15->cell(5, 1), QStringLiteral("No"));
    EXPECT_EQ(c->StringGrid15->cell(1, 2), QString());
    // A click outside column 5 confirms nothing; the click in column 5 further down does, and
    // stores who confirmed.
    c->StringGrid15SelectCell(1, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash where conwho is not null")), 0);
    c->StringGrid15SelectCell(5, 1);
    EXPECT_EQ(c->StringGrid15->cell(5, 1), QStringLiteral("Yes"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash where conwho = 'John Smith'")), 1);
    // Listed afresh, the confirmed polish is gone, so it cannot be confirmed a second time.
    c->Button480Click();
    EXPECT_EQ(c->StringGrid15->cell(1, 1), QString());
}

TEST_F(WashTest, FuelEconomyRunsFromOneFillUpToTheNext) {
    // 450 km on 45 litres is 10.00 km per litre. Zero litres gives an empty text rather than a
    // division by zero.
    EXPECT_EQ(fw::economy(QStringLiteral("10000"), QStringLiteral("10450"), QStringLiteral("45.00")), QStringLiteral("10.00"));
    EXPECT_EQ(fw::economy(QStringLiteral("10000"), QStringLiteral("10450"), QStringLiteral("0")), QString());
    EXPECT_EQ(fw::litres(QStringLiteral("45.00lt")), QStringLiteral("45.00"));
    // The funeral trip between the fill-ups gets no row of its own. The first fill-up runs from
    // its own end reading, 10000, to the next fill-up's start reading, 10450.
    db().exec(QStringLiteral("insert into trip (vehreg, reason, timestart, driver, fuell, startkm, endkm) values "
                             "('WSH 1 GP', 'Re-Fuel', '2015-03-01 08:00', 'Ben', '45.00lt', '9900', '10000'), "
                             "('WSH 1 GP', 'Funeral', '2015-03-02 08:00', 'Ben', '', '10000', '10450'), "
                             "('WSH 1 GP', 'Re-Fuel', '2015-03-03 08:00', 'Ben', '45.00', '10450', '10500')"));
    const auto rows = fw::fuel(db(), QStringLiteral("WSH 1 GP"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].litres, QStringLiteral("45.00"));
    EXPECT_EQ(rows[0].startKm, QStringLiteral("10000"));
    EXPECT_EQ(rows[0].endKm, QStringLiteral("10450"));
    EXPECT_EQ(rows[0].econ, QStringLiteral("10.00"));
    // The last fill-up has no later one to measure to, so its economy stays empty.
    EXPECT_EQ(rows[1].econ, QString());
}

// The vehicle's Wash and Fuel tabs list its washes and fill-ups as they are stored.
TEST_F(WashTest, TheVehiclesWashAndFuelTabsListItsRows) {
    // The wash without a date must still be listed, with an empty date cell.
    db().exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch, reason) values "
                             "('WSH 1 GP', '2015-03-05 09:30:07', 'John Smith', 'Borelo', ''), ('WSH 1 GP', '2015-03-06 14:02:00', 'Ann Lee', 'Castry', 'Muddy road'), "
                             "('WSH 1 GP', null, 'Ann Lee', 'Castry', 'No date')"));
    db().exec(QStringLiteral("insert into trip (vehreg, reason, timestart, driver, fuell, startkm, endkm) values "
                             "('WSH 1 GP', 'Re-Fuel', '2015-03-01 08:00', 'Ben', '45.00lt', '9900', '10000'), "
                             "('WSH 1 GP', 'Re-Fuel', '2015-03-03 08:00', 'Ben', '45.00', '10450', '10500')"));
    open();
    load(QStringLiteral("WSH 1 GP"));
    auto* f = win->get<FuelTabs>();
    p->PageControl4->setCurrentWidget(f->TabSheet27);
    const std::vector<QStringList> washes = {{QStringLiteral("John Smith"), QStringLiteral("Borelo"), QStringLiteral("05/Mar/2015 09:30:07"), QString()},
                                             {QStringLiteral("Ann Lee"), QStringLiteral("Castry"), QStringLiteral("06/Mar/2015 14:02:00"), QStringLiteral("Muddy road")},
                                             {QStringLiteral("Ann Lee"), QStringLiteral("Castry"), QString(), QStringLiteral("No date")}};
    // Three washes and the heading in row 0, which is why the cells are read at r + 1.
    ASSERT_EQ(f->sg46->rowCount(), 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(f->sg46->cell(c, r + 1), washes[size_t(r)][c]) << r << " " << c;
    p->PageControl4->setCurrentWidget(f->FuelTab);
    // Litres appear without their "lt", and the latest fill-up has neither an end reading nor an
    // economy.
    const std::vector<QStringList> fuel = {
        {QStringLiteral("01/Mar/2015"), QStringLiteral("Ben"), QStringLiteral("45.00"), QStringLiteral("10000"), QStringLiteral("10450"), QStringLiteral("10.00")},
        {QStringLiteral("03/Mar/2015"), QStringLiteral("Ben"), QStringLiteral("45.00"), QStringLiteral("10500"), QString(), QString()}};
    ASSERT_EQ(f->sg102->rowCount(), 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(f->sg102->cell(c, r + 1), fuel[size_t(r)][c]) << r << " " << c;
}

// Eight workstations washing one vehicle on one day at once record one wash,
// the others told of it; washes of vehicles of their own all stand.
TEST_F(WashTest, EightWorkstationsWashingAtOnceRecordOneWashADay) {
    for (int t = 0; t < 8; ++t) givenVehicle(QStringLiteral("WSH %1 NW").arg(t));
    const auto ws = workstations(8);
    // Atomic, because eight threads count into them at once.
    std::atomic<int> recorded{0}, second{0};
    raceRounds(8, 5, [&](int t, int r) {
        Session s;
        s.UserName = QStringLiteral("Washer %1").arg(t);
        s.UserBranch = QStringLiteral("Head Office");
        fw::Wash w;
        // The times differ by a minute for each workstation but the day is the same, and it is the
        // day that makes a wash a second one. Each round moves on a day, so it starts without a
        // wash.
        w.washdate = QDateTime(QDate(2015, 3, 5 + r), QTime(9, t));
        w.washam = 1;
        w.vehreg = QStringLiteral("WSH 1 GP");
        w.vehkm = QString::number(12000 + 100 * r);
        // A wash that comes second is reported through its flag, not as a refusal, and nothing is
        // recorded for it.
        const fw::Recorded shared = fw::record(*ws[size_t(t)], s, stock::api(), w, true);
        EXPECT_EQ(shared.refusal, QString());
        (shared.second ? second : recorded)++;
        w.vehreg = QStringLiteral("WSH %1 NW").arg(t);
        const fw::Recorded own = fw::record(*ws[size_t(t)], s, stock::api(), w, true);
        EXPECT_TRUE(own.refusal.isEmpty() && !own.second) << own.refusal.toStdString();
    }, [&](int r) {
        // Reads the tally and resets it for the next round.
        EXPECT_EQ(recorded.exchange(0), 1);
        EXPECT_EQ(second.exchange(0), 7);
        // Each round adds one shared wash and eight on the workstations' own vehicles. All nine
        // draw on the same stock row, so a lost update would leave more than 100 - 9 after the
        // first round.
        EXPECT_EQ(count(QStringLiteral("select count(*) from vehwash")), 9 * (r + 1));
        EXPECT_EQ(onHand("vehw001"), 100 - 9 * (r + 1));
    });
}

}  // namespace
