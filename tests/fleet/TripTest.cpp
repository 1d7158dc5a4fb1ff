// Trips: capture and its refusals, closing with the postings, authorising,
// cancelling, the printouts, the lists, the reports and the passengers.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QTimeEdit>
#include <atomic>
#include <thread>

#include "FleetFixture.h"
#include "fleet/Stores.h"
#include "fleet/TripPanel.h"
#include "fleet/Trips.h"
#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shared/Session.h"
#include "shared/Files.h"
#include "support/Cups.h"
#include "support/Race.h"

using namespace testing_hvx;
namespace tr = fleet::trips;

namespace {

// Runs the trip panel and the trip functions behind it against a real database and compares the
// stored rows, the lists and the messages with what each step should leave. The fixture seeds two
// vehicles and two drivers, one pair for each of two branches, names three printers and points the
// reports at a temporary folder. A test usually inserts trips by SQL, opens the panel with
// trips(), loads a row with pickTrip() and then calls handlers. The panel pointer is shared by the
// helpers, so trips() has to run before those that type or pick. Where two workstations matter, a
// second connection or a direct update plays the other one.
class TripTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // Named printers stand in for those of the machine, with Office as the default, so the
        // print tests do not depend on what is installed.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
        // The odometers are the base for the checks below: typed starts are compared with 84000
        // and 150000 to see whether a save raised them or left them alone.
        givenVehicle(QStringLiteral("HVX 101 GP"), QStringLiteral("Borelo"), QStringLiteral("odometer = '84000'"));
        givenVehicle(QStringLiteral("HVX 202 GP"), QStringLiteral("Castry"), QStringLiteral("odometer = '150000'"));
        givenDriver(QStringLiteral("Borelo Driver 1"), QStringLiteral("Borelo"));
        givenDriver(QStringLiteral("Castry Driver 2"), QStringLiteral("Castry"));
        reports.reset(new QTemporaryDir);
        // The variable takes the path of the folder just made. The folder lives as long as the
        // fixture, and QTemporaryDir removes it with its files afterwards.
        qputenv("HVX_REPORTS", reports->path().toLocal8Bit());
    }
    // The licence date defaults to one far in the future, so a driver is valid unless a test says
    // otherwise. The code is the first six characters in capitals: "Borelo Driver 1" gets BORELO,
    // so two drivers whose names start alike would share a code.
    void givenDriver(const QString& name, const QString& branch, const QString& licence = QStringLiteral("2099-01-01")) {
        db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, driver, driverex) values (?, ?, ?, '1111', 'Y', ?)"),
                  {name, name.left(6).toUpper(), branch, licence});
    }
    // Logs in (Head Office unless said) and opens the trip panel.
    TripAuth* trips(Operator o = headOffice()) {
        // open() builds the window that owns the panel. After win.reset() the stored pointer is
        // stale until this method runs again.
        open(o);
        t = win->get<TripAuth>();
        t->ripAuth1Click();
        return t;
    }
    // A new trip typed into the form, as far as `fill` leaves it.
    void typeNewTrip(const QString& vehicle = QStringLiteral("HVX 101 GP"), const QString& start = QStringLiteral("84100")) {
        // The new-trip button comes first, because it prepares the form that the following lines
        // fill. The default start of 84100 lies 100 km above the seeded odometer of HVX 101 GP, so
        // a save that goes through is visible in the vehicle row.
        t->Button103Click();
        pick(t->ComboBox52, vehicle);
        pick(t->ComboBox53, QStringLiteral("Borelo Driver 1"));
        pick(t->ComboBox54, QStringLiteral("Banking"));
        t->Edit293->setText(start);
        t->RichEdit13->setPlainText(QStringLiteral("Borelo - bank - Borelo"));
    }
    // Inserts an open trip past the panel, so none of the capture rules apply. It starts at 1000
    // km, has end 0 and the 2006 end time, is not authorised, and has its nine passenger checks at
    // 'Y', which keeps it off the passenger list. The argument is raw SQL for an update's set
    // clause, for example "authby = 'Manager', htom = '1'", and overrides these defaults.
    qlonglong givenTrip(const QString& set = {}) {
        db().exec(QStringLiteral("insert into trip (`user`, branch, timeauth, vehreg, driver, startkm, endkm, timestart, timeend, reason, route, canauth, "
                                 "tup, pass1ch, pass2ch, pass3ch, pass4ch, pass5ch, pass6ch, pass7ch, pass8ch, pass9ch) values ('Clerk', 'Borelo', "
                                 "now(), 'HVX 101 GP', 'Borelo Driver 1', 1000, 0, '2015-03-07 10:00', '2006-01-01 01:01', 'Banking', 'Borelo - bank', "
                                 "'0', '2006-01-01 01:01', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"));
        // The id is read before the update, while the insert is still the last statement on this
        // connection.
        const qlonglong id = qlonglong(db().lastInsertId());
        if (!set.isEmpty()) db().exec(QStringLiteral("update trip set ") + set + QStringLiteral(" where tranid = ?"), {id});
        return id;
    }
    // The open list is refilled first, so that a trip inserted by SQL a moment ago can be found.
    // Row 0 holds the headings, hence the start at 1. A missing id is reported as a failure but
    // does not stop the test, which then goes on with whatever the form holds.
    void pickTrip(qlonglong id) {
        t->ripAuth1Click();
        for (int r = 1; r < t->sg34->rowCount(); ++r)
            if (t->sg34->cell(0, r) == QString::number(id)) {
                t->sg34SelectCell(0, r);
                return;
            }
        ADD_FAILURE() << "not listed: " << id;
    }
    QString trip(qlonglong id, const QString& expr) {
        const db::Result r = db().query(QStringLiteral("select ") + expr + QStringLiteral(" from trip where tranid = ?"), {id});
        return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
    }
    QString one(const QString& sql) {
        const db::Result r = db().query(sql);
        return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
    }

    void TearDown() override {
        // The printer list is not part of the fixture, so it is given back here; otherwise the
        // three names would carry over into later tests.
        print::setPrinterListForTests(std::nullopt);
        FleetTest::TearDown();
    }

    // Owned by the window, not by the fixture; null until trips() has run.
    TripAuth* t = nullptr;
    std::unique_ptr<QTemporaryDir> reports;
};

// These rules need neither a window nor a database, so plain values go in and come out. A tag is
// the first two letters of the branch and the number padded to seven digits: 123 at Borelo becomes
// Bo0000123, and a blank becomes Bo0000000. A tag that is complete already keeps its own letters,
// even at another branch.
TEST(TripRules, FieldRulesAndNames) {
    const struct { QString typed, branch, tag; } tags[] = {
        {QStringLiteral("123"), QStringLiteral("Borelo"), QStringLiteral("Bo0000123")},
        {QString(), QStringLiteral("Borelo"), QStringLiteral("Bo0000000")},
        {QStringLiteral("1234567"), QStringLiteral("Castry"), QStringLiteral("Ca1234567")},
        {QStringLiteral("Go0000017"), QStringLiteral("Borelo"), QStringLiteral("Go0000017")},
    };
    for (const auto& c : tags) EXPECT_EQ(tr::completeTag(c.typed, c.branch), c.tag);
    // Whole numbers of one or two digits gain ".00"; 4.5, which has a decimal point, and the
    // three-digit 123 come back as typed.
    const std::pair<QString, QString> litres[] = {{QStringLiteral("5"), QStringLiteral("5.00")}, {QStringLiteral("45"), QStringLiteral("45.00")},
                                                  {QStringLiteral("4.5"), QStringLiteral("4.5")}, {QStringLiteral("123"), QStringLiteral("123")}};
    for (const auto& [typed, out] : litres) EXPECT_EQ(tr::completeLitres(typed), out);
    EXPECT_EQ(tr::recentBound(QDate(2015, 3, 31)), QDate(2015, 1, 1));
    QTemporaryDir dir;
    const QString first = fleet::uniqueReport(dir.path(), tr::reportName(QTime(9, 5, 7)));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("trip_090507.csv"));
    // Opening for writing creates the empty file, so the same time of day now meets a name that is
    // taken and gets the suffix _2.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(fleet::uniqueReport(dir.path(), tr::reportName(QTime(9, 5, 7)))).fileName(), QStringLiteral("trip_090507_2.csv"));
    Config conf;
    // With nothing configured, ten built-in names are returned. A configured list replaces them
    // altogether: it is split at the commas and the space after a comma is dropped.
    EXPECT_EQ(tr::branchDrivers(conf).size(), 10);
    conf.set(QStringLiteral("BranchDrivers"), QStringLiteral("North Driver, South Driver"));
    EXPECT_EQ(tr::branchDrivers(conf), (QStringList{QStringLiteral("North Driver"), QStringLiteral("South Driver")}));
}

// The refusals run first, against an empty trip table, so that a count of 0 proves nothing was
// written. The same form then succeeds once its tag, stone number and damage check are in order,
// and its row is compared column by column.
TEST_F(TripTest, ANewTripIsSavedWithItsOdometerOrRefusedWithItsReason) {
    db().exec(QStringLiteral("insert into body (bodytag) values ('Bo0000123')"));
    db().exec(QStringLiteral("insert into tombstone (authno) values ('TS-1')"));
    trips();
    // Refusals leave no trip and the odometer as it was.
    const struct {
        const char* what;
        // Runs after the form has been typed in full, so that it spoils one thing and the message
        // can have one cause.
        std::function<void()> arrange;
        QString red;
    } refused[] = {
        {"unknown tag", [&] { t->Edit298->setText(QStringLiteral("999")); t->Edit298Exit(); }, QStringLiteral("The mortuary number is not a registered body tag.")},
        {"tombstone number", [&] { pick(t->ComboBox54, QStringLiteral("Tombstone Erection")); t->Edit503->setText(QStringLiteral("TS-9")); },
         QStringLiteral("No tombstone has the number TS-9.")},
        {"damage without check",
         [&] { db().exec(QStringLiteral("insert into vehhist (vehreg, mustrep, netcheck) values ('HVX 101 GP', 'Y', 'N')")); },
         QStringLiteral("Netstar check not done !")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        typeNewTrip();
        c.arrange();
        t->Button104Click();
        EXPECT_EQ(t->Label1777->text(), c.red);
        EXPECT_FALSE(t->Label1777->isHidden());
        EXPECT_EQ(count(QStringLiteral("select count(*) from trip")), 0);
        // The typed start was 84100. A refusal that had already posted it would show here, even
        // with no trip stored.
        EXPECT_EQ(col(QStringLiteral("HVX 101 GP"), QStringLiteral("odometer")), QStringLiteral("84000"));
    }
    db().exec(QStringLiteral("update vehhist set netcheck = 'Y'"));
    typeNewTrip();
    t->Edit298->setText(QStringLiteral("Bo0000123"));
    t->Edit298Exit();
    pick(t->ComboBox54, QStringLiteral("Tombstone Erection"));
    t->Edit503->setText(QStringLiteral("TS-1"));
    t->pass[0]->setText(QStringLiteral("Thandi Nkosi"));
    // Filling one passenger line brings up the next, so the second field is visible as soon as the
    // first has a name.
    EXPECT_FALSE(t->pass[1]->isHidden());
    t->Button104Click();
    EXPECT_TRUE(t->Panel60->isHidden());
    // End 0 with the 2006 time is how a trip still out is stored. The named passenger's check is
    // left NULL, so she is still to be checked, while the empty second place is stored as 'Y' and
    // has nothing to check.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', `user`, branch, vehreg, driver, startkm, endkm, timeend, reason, mortno, trnr, pass1, "
                                 "coalesce(pass1ch, '-'), pass2ch) from trip")),
              QStringLiteral("John Smith|Head Office|HVX 101 GP|Borelo Driver 1|84100|0|2006-01-01 01:01:00|Tombstone Erection|Bo0000123|TS-1|"
                             "Thandi Nkosi|-|Y"));
    EXPECT_EQ(col(QStringLiteral("HVX 101 GP"), QStringLiteral("odometer")), QStringLiteral("84100"));
    EXPECT_EQ(t->sg34->cell(6, 1), QStringLiteral("N"));
    // The vehicle now has an unfinished trip; a lower start never lowers the odometer.
    typeNewTrip(QStringLiteral("HVX 101 GP"), QStringLiteral("84050"));
    t->Button104Click();
    EXPECT_EQ(t->Label1777->text(), QStringLiteral("There are previous unfinished trips !"));
    // This vehicle has no open trip, so the save goes through and the count reaches 2, although
    // 149000 lies below its odometer of 150000.
    typeNewTrip(QStringLiteral("HVX 202 GP"), QStringLiteral("149000"));
    t->Button104Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from trip")), 2);
    EXPECT_EQ(col(QStringLiteral("HVX 202 GP"), QStringLiteral("odometer")), QStringLiteral("150000"));
}

// Checks that the rule against a second unfinished trip holds while the first trip is not yet
// committed. The first save commits; the second then has to report Unfinished instead of adding a
// row of its own.
TEST_F(TripTest, TwoWorkstationsStartingOneVehicleGetOneTrip) {
    open();
    tr::Form f;
    f.vehreg = QStringLiteral("HVX 101 GP");
    f.driver = QStringLiteral("Borelo Driver 1");
    f.reason = QStringLiteral("Banking");
    f.startkm = QStringLiteral("84100");
    f.start = QDateTime(QDate(2015, 3, 7), QTime(9, 0));
    // A second connection is needed because a transaction belongs to its connection: on the shared
    // one the second save would simply see the first one's uncommitted row, and nothing would be
    // raced.
    auto other = newConnection();
    tr::NewOutcome first, second;
    // Written by one thread and read by the other, so it is atomic. It is set after capture() has
    // returned but before the commit, which places the second save inside the open transaction.
    std::atomic<bool> captured{false};
    // The second workstation starts the same trip while the first one's save is still open.
    raceRounds(2, 3, [&](int t, int) {
        if (t == 0) {
            db::Transaction tx(db());
            first = tr::capture(db(), win->session, f);
            captured = true;
            // Holds the transaction open long enough for the other thread, which looks every 10
            // ms, to start its own save.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tx.commit();
            return;
        }
        // The wait ends after 500 rounds of 10 ms, about five seconds, so this thread cannot hang
        // if the first save never gets as far as setting the flag.
        for (int i = 0; i < 500 && !captured; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        second = tr::capture(*other, win->session, f);
    }, [&](int) {
        EXPECT_EQ(first.result, tr::NewResult::Saved);
        EXPECT_EQ(second.result, tr::NewResult::Unfinished);
        EXPECT_EQ(count(QStringLiteral("select count(*) from trip")), 1);
        // Flag and table are put back for the next round. A flag left true would let the second
        // save start before the first, and a trip left behind would have the first one refused.
        captured = false;
        db().exec(QStringLiteral("delete from trip"));
    });
}

// The trip starts at 1000 km. An end of 1000 is refused as not above the start and 2000 as 1000 km
// too far; 0 is accepted but leaves the trip open, and 1999, a distance of 999 km, closes it.
// Closing moves the trip, the odometer and the funeral's readings; the other three cases leave
// them all alone.
TEST_F(TripTest, ClosingPostsOnceWithinItsBounds) {
    db().exec(QStringLiteral("insert into funeral (bodytag) values ('Bo0000123')"));
    trips();
    const struct {
        QString end;
        // Whether the trip ends up closed. It is separate from the message, because an end of 0
        // neither closes the trip nor shows one.
        bool closes;
        QString red;
    } cases[] = {
        {QStringLiteral("1000"), false, QStringLiteral("The end reading must be above the start reading (or 0 while the vehicle is out).")},
        {QStringLiteral("2000"), false, QStringLiteral("The end reading is 1000 km or more above the start: check it.")},
        {QStringLiteral("0"), false, QString()},
        {QStringLiteral("1999"), true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end.toStdString());
        // Trip, odometer and first funeral readings are put back before each case. The odometer of
        // 900 lies below the trip's start, so posting either reading of the trip would change it.
        db().exec(QStringLiteral("delete from trip"));
        db().exec(QStringLiteral("update vehicle set odometer = '900'"));
        db().exec(QStringLiteral("update funeral set tomortodo1 = null, bodtranodo1 = null, tohomeodo1 = null"));
        const qlonglong id = givenTrip(QStringLiteral("authby = 'Manager', authdate = now(), mortno = 'Bo0000123'"));
        pickTrip(id);
        EXPECT_TRUE(t->Button104->isEnabled());
        EXPECT_FALSE(t->Button257->isHidden());
        t->CheckBox282->setChecked(true);
        t->CheckBox281->setChecked(true);   // one leg at a time: Mortuary To Home goes
        // Ticking the second leg clears the first. That is why tohomeodo1 stays empty below, while
        // tomortodo1 and tomortodo2 are filled.
        EXPECT_FALSE(t->CheckBox282->isChecked());
        // This box is not part of the exclusive group: it stays ticked beside the leg and has its
        // own pair of readings, bodtranodo1 and bodtranodo2.
        t->CheckBox372->setChecked(true);
        t->Edit294->setText(c.end);
        t->dt34->setDate(QDate(2015, 3, 7));
        t->dt341->setTime(QTime(15, 30));
        t->Button104Click();
        // A hidden label counts as no message, whatever text it may still hold from an earlier
        // save.
        EXPECT_EQ(t->Label1777->isHidden() ? QString() : t->Label1777->text(), c.red);
        EXPECT_EQ(trip(id, QStringLiteral("concat_ws('|', endkm, timeend)")),
                  c.closes ? QStringLiteral("1999|2015-03-07 15:30:00") : QStringLiteral("0|2006-01-01 01:01:00"));
        EXPECT_EQ(col(QStringLiteral("HVX 101 GP"), QStringLiteral("odometer")), c.closes ? QStringLiteral("1999") : QStringLiteral("900"));
        EXPECT_EQ(one(QStringLiteral("select concat_ws('|', coalesce(tomortodo1, '-'), coalesce(tomortodo2, '-'), coalesce(bodtranodo1, '-'), "
                                     "coalesce(bodtranodo2, '-'), coalesce(tohomeodo1, '-')) from funeral")),
                  c.closes ? QStringLiteral("1000|1999|1000|1999|-") : QStringLiteral("-|-|-|-|-"));
    }
    // Saved again, a closed trip posts nothing more.
    db().exec(QStringLiteral("update vehicle set odometer = '5000'"));
    const qlonglong closed = db().query(QStringLiteral("select tranid from trip")).first().toInt(u"tranid");
    // The start is moved from 2015 to yesterday so that the trip falls within the recent list.
    // Being closed, it has to be loaded from there and not from the open list.
    db().exec(QStringLiteral("update trip set timestart = now() - interval 1 day"));
    t->ripAuth1Click();
    t->Button182Click();
    t->sg35SelectCell(0, 1);
    // The label member holds the id of the loaded trip. Checking it first makes sure that the save
    // below is a second save of the closed trip and not of a new one.
    EXPECT_EQ(t->Label1373, closed);
    t->Button104Click();
    EXPECT_EQ(col(QStringLiteral("HVX 101 GP"), QStringLiteral("odometer")), QStringLiteral("5000"));
}

// Two desks close one trip with different readings. The first close stands until Head Office
// agrees to replace it, and the agreement counts only for the readings that were shown in the
// question. After each step the trip, the odometer and the funeral are compared together.
TEST_F(TripTest, ASecondCloseOfOneTripCorrectsItOnlyWhenMeantAndNeverApartFromItsPostings) {
    db().exec(QStringLiteral("insert into funeral (bodytag) values ('Bo0000123')"));
    db().exec(QStringLiteral("update vehicle set odometer = '900' where regnr = 'HVX 101 GP'"));
    const qlonglong id = givenTrip(QStringLiteral("authby = 'Manager', authdate = now(), mortno = 'Bo0000123', htom = '1'"));
    trips();
    pickTrip(id);   // Head Office has the open trip on screen ...
    // ... while a branch closes it at 1101 at another workstation.
    tr::Form branch;
    branch.vehreg = QStringLiteral("HVX 101 GP");
    branch.driver = QStringLiteral("Borelo Driver 1");
    branch.reason = QStringLiteral("Banking");
    branch.startkm = QStringLiteral("1000");
    branch.endkm = QStringLiteral("1101");
    branch.mortno = QStringLiteral("Bo0000123");
    branch.legs.bodyCollection = true;
    branch.end = QDateTime(QDate(2015, 3, 7), QTime(12, 0));
    // A copy, so that changing the name and branch makes a branch user without altering the
    // session of the open window.
    Session clerk = win->session;
    clerk.UserName = QStringLiteral("Borelo Clerk");
    clerk.UserBranch = QStringLiteral("Borelo");
    auto other = newConnection();
    // An assertion, because all later steps rest on this close having gone through.
    ASSERT_EQ(tr::save(*other, clerk, id, branch, win->get<FuneralsApi>()).result, tr::SaveResult::Closed);
    // Joins the trip's end, the odometer and the funeral's two readings into one string, so a
    // single comparison shows whether one of them moved without the others: 1101|1101|1000|1101
    // after the first close.
    auto postings = [&] {
        return trip(id, QStringLiteral("endkm")) + QLatin1Char('|') + col(QStringLiteral("HVX 101 GP"), QStringLiteral("odometer")) + QLatin1Char('|') +
               one(QStringLiteral("select concat_ws('|', tomortodo1, tomortodo2) from funeral"));
    };
    ASSERT_EQ(postings(), QStringLiteral("1101|1101|1000|1101"));

    // Head Office's 1107 is a correction: asked, and "No" leaves everything as it is.
    t->Edit294->setText(QStringLiteral("1107"));
    t->dt34->setDate(QDate(2015, 3, 7));
    t->dt341->setTime(QTime(15, 30));
    dialogs.answers = {dialogs::Answer::No};
    t->Button104Click();
    // The form was loaded when the trip was open, so the question has to come from what is on file
    // at the save, not from what the form was loaded with.
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.last().startsWith(QStringLiteral("Trip %1 is closed already with start 1000 km and end 1101 km").arg(id)));
    EXPECT_EQ(postings(), QStringLiteral("1101|1101|1000|1101"));
    EXPECT_EQ(t->Label1777->text(), QStringLiteral("Nothing was saved: trip %1 keeps its readings (start 1000 km, end 1101 km).").arg(id));
    // Meant: the trip and every posting move together.
    t->Button104Click();
    // The earlier "No" is not remembered and neither is it taken as final: the second press asks
    // again and this time goes through.
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(postings(), QStringLiteral("1107|1107|1000|1107"));
    EXPECT_TRUE(t->Panel60->isHidden());
    // A correction agreed against readings that changed meanwhile is asked again.
    tr::Form f = branch;
    f.endkm = QStringLiteral("1110");
    // The last argument is the pair of readings that the user agreed to replace. On file the end
    // is 1107 by now, not 1101, so the save writes nothing and returns the current pair for a new
    // question.
    const tr::SaveOutcome stale = tr::save(db(), win->session, id, f, win->get<FuneralsApi>(), tr::Readings{1000, 1101});
    EXPECT_EQ(stale.result, tr::SaveResult::CorrectionToConfirm);
    EXPECT_EQ(stale.onFile, (tr::Readings{1000, 1107}));
    EXPECT_EQ(postings(), QStringLiteral("1107|1107|1000|1107"));
    // A branch user's other reading of a closed trip is kept out, and said so.
    branch.endkm = QStringLiteral("1120");
    // No agreed readings are passed and the session is the branch's. Where Head Office would be
    // asked, the branch gets ClosedEndKept, and 1120 is not stored.
    const tr::SaveOutcome late = tr::save(*other, clerk, id, branch, win->get<FuneralsApi>());
    EXPECT_EQ(late.result, tr::SaveResult::ClosedEndKept);
    EXPECT_EQ(postings(), QStringLiteral("1107|1107|1000|1107"));
}

// Separates a failed save from a failed refresh. The close is on file once COMMIT has been
// answered, so the message must say so, and the form must close rather than invite a second save.
TEST_F(TripTest, AConnectionLostAfterTheCloseCommittedSaysTheTripIsClosed) {
    trips();
    const qlonglong id = givenTrip(QStringLiteral("authby = 'Manager', authdate = now()"));
    pickTrip(id);
    t->Edit294->setText(QStringLiteral("1200"));
    t->dt34->setDate(QDate(2015, 3, 7));
    t->dt341->setTime(QTime(15, 30));
    // The COMMIT is answered; the next statement (the lists refilled) meets a dead connection.
    bool committed = false;
    // The hook is called before and after a statement, and true makes it fail. The call after
    // COMMIT sets the flag but still returns false; from then on the call before any statement
    // returns true, so the first one to fail is the one that follows the commit.
    win->db().faults = [&](bool after, const QString& sql) {
        if (after && sql == QLatin1String("COMMIT")) committed = true;
        return committed && !after;
    };
    win->guard("Button104Click", [&] { t->Button104Click(); });
    // The hook is taken away before the checks, as the window's next click has to reach the
    // database again.
    win->db().faults = nullptr;
    EXPECT_EQ(trip(id, QStringLiteral("endkm")), QStringLiteral("1200"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.last().startsWith(
        QStringLiteral("Trip %1 is closed, but the trip lists could not be refreshed: the connection to the database was lost.").arg(id)))
        << dialogs.errors.last().toStdString();
    EXPECT_TRUE(t->Panel60->isHidden());
    // The next click finds the connection again and the list without the trip.
    win->guard("Button114Click", [&] { t->ripAuth1Click(); });
    // The trip is closed now, so the refilled open list has nothing in its first row.
    EXPECT_EQ(t->sg34->cell(0, 1), QString());
}

// The form stays as typed and the next Save looks the save up before it
// saves anything: found, nothing is saved twice and no second trip is made.
TEST_F(TripTest, ASaveWhoseOutcomeIsUnknownIsLookedUpByTheNextPress) {
    trips();
    const qlonglong id = givenTrip(QStringLiteral("authby = 'Manager', authdate = now()"));
    // The cases share one database and run in order: the third needs the trip that the second one
    // saved. Each has its own reading (1200, 150100, 150200), by which its row is counted at the
    // end.
    const struct {
        const char* what;
        std::function<void()> type;
        CommitFault fault;
        QString says;
        const char* onFile;
    } cases[] = {
        {"close",
         [&] {
             pickTrip(id);
             t->Edit294->setText(QStringLiteral("1200"));
             t->dt34->setDate(QDate(2015, 3, 7));
             t->dt341->setTime(QTime(15, 30));
         },
         CommitFault::Unknown, QStringLiteral("Trip %1").arg(id), "select count(*) from trip where endkm = 1200"},
        {"new trip", [&] { typeNewTrip(QStringLiteral("HVX 202 GP"), QStringLiteral("150100")); }, CommitFault::Unknown,
         QStringLiteral("The new trip of HVX 202 GP"), "select count(*) from trip where startkm = 150100"},
        {"new trip, not committed",
         [&] {
             // The second case left HVX 202 GP with an open trip, which would have the next one
             // refused as unfinished. Giving it an end reading frees the vehicle.
             db().exec(QStringLiteral("update trip set endkm = 150150 where startkm = 150100"));   // the vehicle back
             typeNewTrip(QStringLiteral("HVX 202 GP"), QStringLiteral("150200"));
         },
         CommitFault::UnknownNotSent,
         QStringLiteral("The new trip of HVX 202 GP"), "select count(*) from trip where startkm = 150200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        c.type();
        // Counted after the form is typed and before the first press, so the difference at the end
        // covers both presses together.
        const qlonglong before = count(QStringLiteral("select count(*) from trip"));
        injectCommitFault(win->db(), c.fault);
        // click() goes through the button's signal, unlike a direct call of the handler, so the
        // error takes the same way as under a user's hand.
        t->Button104->click();
        // The fault is for the first press alone; the second needs a working connection to look
        // the save up.
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors.last().startsWith(c.says + QStringLiteral(" may have been saved: "))) << dialogs.errors.last().toStdString();
        EXPECT_FALSE(t->Panel60->isHidden());

        t->Button104->click();
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        if (c.fault == CommitFault::Unknown) {
            // value(0) gives an empty string when there was no message, so the check fails plainly
            // instead of reading past the end of the list. In the case that was not committed
            // there is nothing to find, and the second press makes the save itself.
            EXPECT_EQ(dialogs.messages.value(0), c.says + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
        }
        EXPECT_TRUE(t->Panel60->isHidden());
        EXPECT_EQ(count(QString::fromLatin1(c.onFile)), 1);
        // Two presses add one row for a new trip and none for a close. The first letter of the
        // case name tells them apart: 'n' for the two new trips.
        EXPECT_EQ(count(QStringLiteral("select count(*) from trip")), before + (c.what[0] == 'n' ? 1 : 0));
    }
}

// Each step changes the trip through the panel and then reads the list without refilling it by
// hand, so a save that forgot its refresh would still show the old row.
TEST_F(TripTest, EverySaveRefreshesTheTripListsItChanges) {
    trips();
    // Authorised: its "Y" at once.
    const qlonglong open = givenTrip();
    pickTrip(open);
    t->Button113Click();
    EXPECT_EQ(t->sg34->cell(0, 1), QString::number(open));
    EXPECT_EQ(t->sg34->cell(6, 1), QStringLiteral("Y"));
    // Cancelled: off the open list.
    pickTrip(open);
    t->CheckBox505->click();
    EXPECT_EQ(t->sg34->cell(0, 1), QString());
    // Saved from the recent list: that list shows the new driver.
    db().exec(QStringLiteral("update trip set timestart = now() - interval 1 hour"));
    t->Button182Click();
    ASSERT_EQ(t->sg35->cell(0, 1), QString::number(open));
    t->sg35SelectCell(0, 1);
    // The driver belongs to the other branch, so the entry is added by hand to make sure there is
    // one to pick.
    t->ComboBox53->addItem(QStringLiteral("Castry Driver 2"));
    pick(t->ComboBox53, QStringLiteral("Castry Driver 2"));
    t->Button104Click();
    EXPECT_EQ(trip(open, QStringLiteral("driver")), QStringLiteral("Castry Driver 2"));
    EXPECT_EQ(t->sg35->cell(4, 1), QStringLiteral("Castry Driver 2"));
}

// Dates are counted from today because the list's lower bound moves with it. Of four trips the one
// dated a day before the bound is left out, which makes four rows with the headings.
TEST_F(TripTest, RecentTripsListNewestFirstAndOfferEachVehicleOnce) {
    trips();
    const QDate today = sysinfo::today();
    const auto on = [](const QDate& d, const char* time) { return d.toString(Qt::ISODate) + QLatin1Char(' ') + QLatin1String(time); };
    const qlonglong a = givenTrip(QStringLiteral("timestart = '%1', timeauth = '%2', authby = 'Manager'").arg(on(today.addDays(-1), "08:05:09"), on(today.addDays(-1), "07:00:00")));
    const qlonglong b = givenTrip(QStringLiteral("timestart = '%1', vehreg = 'HVX 202 GP'").arg(on(today, "09:00:00")));
    const qlonglong c = givenTrip(QStringLiteral("timestart = '%1'").arg(on(today, "10:00:00")));
    givenTrip(QStringLiteral("timestart = '%1'").arg(on(tr::recentBound(today).addDays(-1), "10:00:00")));   // before the bound
    t->Button182Click();
    ASSERT_FALSE(t->sg35->isHidden());
    ASSERT_EQ(t->sg35->rowCount(), 4);
    EXPECT_EQ((QStringList{t->sg35->cell(0, 1), t->sg35->cell(0, 2), t->sg35->cell(0, 3)}),
              (QStringList{QString::number(c), QString::number(b), QString::number(a)}));
    // The authorising date and the start come from different columns: both fall on yesterday, but
    // only the start is shown with its time, 08:05:09.
    EXPECT_EQ((QStringList{t->sg35->cell(2, 3), t->sg35->cell(3, 3), t->sg35->cell(5, 2), t->sg35->cell(6, 3)}),
              (QStringList{ui::shortDate(today.addDays(-1)), QStringLiteral("Manager"), QStringLiteral("HVX 202 GP"),
                           ui::shortDate(today.addDays(-1)) + QStringLiteral(" 08:05:09")}));
    QStringList offered;
    for (int i = 0; i < t->ComboBox204->count(); ++i) offered << t->ComboBox204->itemText(i);
    // HVX 101 GP has two trips in the list and is offered once. No vehicle is chosen at first,
    // hence the index of -1.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("HVX 101 GP"), QStringLiteral("HVX 202 GP")}));
    EXPECT_EQ(t->ComboBox204->currentIndex(), -1);
}

// An end reading counts only for a trip that is authorised and not cancelled. In both refusals the
// form is given an end above the start, so the trip's state is the sole reason for the message;
// the same kind of trip without the cancellation then posts 1000 and 1400 to the stone.
TEST_F(TripTest, UnauthorisedOrCancelledTripsPostNothing) {
    db().exec(QStringLiteral("insert into funeral (bodytag) values ('Bo0000123')"));
    db().exec(QStringLiteral("insert into tombstone (authno) values ('TS-1')"));
    trips();
    const qlonglong open = givenTrip(QStringLiteral("mortno = 'Bo0000123'"));
    pickTrip(open);
    t->CheckBox281->setChecked(true);
    t->Edit294->setText(QStringLiteral("1500"));
    t->Button104Click();
    EXPECT_EQ(trip(open, QStringLiteral("endkm")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select coalesce(tomortodo1, '-') from funeral")), QStringLiteral("-"));
    // The form stays open with the reading in it, so that the user sees it was not recorded.
    EXPECT_FALSE(t->Panel60->isHidden());
    EXPECT_EQ(t->Label1777->text(), QStringLiteral("The trip is not authorised: the end reading was not recorded."));
    // Cancelled by Head Office: nothing posts, and the vehicle is free again.
    const qlonglong stone = givenTrip(QStringLiteral("authby = 'Manager', reason = 'Tombstone Erection', trnr = 'TS-1', vehreg = 'HVX 202 GP'"));
    pickTrip(stone);
    EXPECT_TRUE(t->CheckBox505->isEnabled());
    t->CheckBox505->click();
    EXPECT_EQ(trip(stone, QStringLiteral("concat_ws('|', tripcanwho, tripcan)")), QStringLiteral("John Smith|Y"));
    // Only the beginning is compared: the name and the space after it.
    EXPECT_TRUE(t->Label2399->text().startsWith(QStringLiteral("John Smith ")));
    t->Edit294->setText(QStringLiteral("1500"));
    t->Button104Click();
    EXPECT_EQ(t->Label1777->text(), QStringLiteral("The trip is cancelled: the end reading was not recorded."));
    EXPECT_EQ(one(QStringLiteral("select coalesce(odo1, '-') from tombstone")), QStringLiteral("-"));
    EXPECT_EQ(col(QStringLiteral("HVX 202 GP"), QStringLiteral("odometer")), QStringLiteral("150000"));
    // Not cancelled, the erection posts its readings to the stone.
    const qlonglong erect = givenTrip(QStringLiteral("authby = 'Manager', reason = 'Tombstone Erection', trnr = 'TS-1', vehreg = 'HVX 202 GP'"));
    pickTrip(erect);
    t->Edit294->setText(QStringLiteral("1400"));
    t->Button104Click();
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', odo1, odo2) from tombstone")), QStringLiteral("1000|1400"));
}

// Loading sets the four leg boxes from htom, mtoh, htoc and ctog, in that order for 281 to 284,
// and saving writes the same values back. The last case has no leg at all, so a tick left over
// from the trip before would show there.
TEST_F(TripTest, AStoredTripKeepsItsLegsThroughASave) {
    trips();
    // The second trip is loaded after the first had its boxes ticked by hand.
    const struct { QString legs; bool b281, b282, b283, b284; } cases[] = {
        {QStringLiteral("htom = '0', mtoh = '1', htoc = '0', ctog = '0'"), false, true, false, false},
        {QStringLiteral("htom = '0', mtoh = '0', htoc = '0', ctog = '1'"), false, false, false, true},
        {QStringLiteral("htom = '0', mtoh = '0', htoc = '0', ctog = '0'"), false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legs.toStdString());
        db().exec(QStringLiteral("delete from trip"));
        const qlonglong id = givenTrip(c.legs);
        pickTrip(id);
        EXPECT_EQ(t->CheckBox281->isChecked(), c.b281);
        EXPECT_EQ(t->CheckBox282->isChecked(), c.b282);
        EXPECT_EQ(t->CheckBox283->isChecked(), c.b283);
        EXPECT_EQ(t->CheckBox284->isChecked(), c.b284);
        // Ticked by hand at the end of the round before, this box has to come up empty with the
        // next trip.
        EXPECT_FALSE(t->CheckBox372->isChecked());
        const QString before = trip(id, QStringLiteral("concat_ws('|', htom, mtoh, htoc, ctog)"));
        t->Button104Click();
        EXPECT_EQ(trip(id, QStringLiteral("concat_ws('|', htom, mtoh, htoc, ctog)")), before);
        // Ticks left by hand on the form must not reach the next trip loaded.
        pickTrip(id);
        t->CheckBox281->setChecked(true);
        t->CheckBox372->setChecked(true);
    }
}

// A trip with canauth '1' needs kExMunRight, any other here needs kAuthRight. Each case takes away
// one of the two: losing the one that the trip does not need changes nothing, losing the other
// disables Save and hides the authorise button.
TEST_F(TripTest, AuthorisingFollowsRights130And140AtTheClick) {
    const struct {
        bool outOfArea;
        int refusedRight;
        bool may;
    } cases[] = {
        {false, tr::kExMunRight, true}, {false, tr::kAuthRight, false}, {true, tr::kAuthRight, true}, {true, tr::kExMunRight, false}};
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outOfArea << " " << c.refusedRight);
        Operator o = headOffice();
        // Each case logs in under its own code, OPER1 to OPER4, so rights stored for one operator
        // do not reach the next.
        o.code = QStringLiteral("OPER%1").arg(++i);
        o.rights[c.refusedRight] = QLatin1Char('0');
        // The old window goes before the new login; trips() then sets the panel pointer again.
        win.reset();
        trips(o);
        const qlonglong id = givenTrip(c.outOfArea ? QStringLiteral("canauth = '1'") : QString());
        pickTrip(id);
        EXPECT_EQ(t->Button104->isEnabled(), c.may);
        EXPECT_EQ(!t->Button113->isHidden(), c.may);
        if (!c.may) continue;
        // Taken away after the trip was shown: the click asks again. A
        // refused press writes nothing, not even its save key.
        const QString keys = QStringLiteral("select count(*) from savekeys");
        const int right = c.outOfArea ? tr::kExMunRight : tr::kAuthRight;
        // The right is changed in the database while the window is open. The button is still
        // visible, so the refusal has to come from reading the right at the click.
        storeRights(win->session.userId, {right}, false);
        const qlonglong before = count(keys);
        t->Button113->click();
        EXPECT_EQ(trip(id, QStringLiteral("coalesce(authby, '-')")), QStringLiteral("-"));
        EXPECT_EQ(count(keys), before);
        storeRights(win->session.userId, {right}, true);
        // Authorised at another desk after it was shown: refused, no key either.
        db().exec(QStringLiteral("update trip set authby = 'Other Desk' where tranid = ?"), {id});
        t->Button113->click();
        EXPECT_EQ(t->Label1777->text(), QStringLiteral("Trip %1 is cancelled or authorised already.").arg(id));
        EXPECT_EQ(count(keys), before);
        db().exec(QStringLiteral("update trip set authby = null where tranid = ?"), {id});
        t->Button113->click();
        EXPECT_EQ(trip(id, QStringLiteral("authby")), QStringLiteral("John Smith"));
        // Three presses, one key: the two refused ones left none, and the one that wrote the
        // authorisation left its own.
        EXPECT_EQ(count(keys), before + 1);
    }
}

// The trips are inserted before the login, one for each branch, so the list is filled with both to
// choose from. The branch user gets the Borelo row, and the second row is blank.
TEST_F(TripTest, ABranchUserSeesTheOwnBranchAndMayNotCancel) {
    Operator o;
    o.rights[tr::kVigilRight] = QLatin1Char('0');
    o.rights[tr::kReportsRight] = QLatin1Char('0');
    o.rights[tr::kSeniorRight] = QLatin1Char('0');
    givenTrip();
    givenTrip(QStringLiteral("branch = 'Castry', vehreg = 'HVX 202 GP'"));
    trips(o);
    // With the three rights refused, the buttons for the vigil list, the reports and the kilometre
    // list are not offered at all.
    EXPECT_TRUE(t->Button343->isHidden());
    EXPECT_TRUE(t->Button106->isHidden());
    EXPECT_TRUE(t->Button596->isHidden());
    EXPECT_EQ(t->sg34->cell(1, 1), QStringLiteral("Borelo"));
    EXPECT_EQ(t->sg34->cell(0, 2), QString());
    t->sg34SelectCell(7, 1);   // the reason column loads nothing
    EXPECT_TRUE(t->Panel60->isHidden());
    t->sg34SelectCell(0, 1);
    EXPECT_FALSE(t->CheckBox505->isEnabled());
    // The driver list: the branch's valid drivers; a branch driver account sees itself.
    t->Button103Click();
    // One driver and one vehicle out of the two seeded of each: those of Castry are not offered.
    EXPECT_EQ(t->ComboBox53->count(), 1);
    EXPECT_EQ(t->ComboBox53->itemText(0), QStringLiteral("Borelo Driver 1"));
    EXPECT_EQ(t->ComboBox52->count(), 1);
}

// Reads the recorded print calls instead of paper. The first job is the authorisation and the
// second the indemnity; texts are checked by line number, so an added or dropped line shows up in
// everything below it.
TEST_F(TripTest, BothPrintoutsLineByLine) {
    trips();
    const qlonglong id = givenTrip(QStringLiteral("authby = 'Manager', timestart = '2015-03-07 09:05', route = 'Borelo\nKestrel\nFenmar', "
                                                  "deceased = 'Sam D', mortno = 'Bo0000123', pass1 = 'Thandi Nkosi', pass3 = 'Lindiwe Zulu'"));
    pickTrip(id);
    // Has to exist before the print button is pressed, as it collects the jobs from then on.
    print::Recorder rec;
    t->Button257Click();
    ASSERT_EQ(rec.jobs.size(), 2u) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const int pitch = win->session.PrintSpaceRec;
    // Text on line n is drawn at n times the pitch plus 10, so the line number comes back by
    // taking off 10 and dividing. A text that is not found gives -1, which matches no expected
    // line.
    auto at = [&](const print::Recording& r, const QString& text) {
        const print::Call* c = r.findText(text);
        return c ? (c->y - 10) / pitch : -1;
    };
    const print::Recording& a = *rec.jobs[0];
    // The start time prints without leading zeros, so 09:05 reads 9:5. The route has a printed
    // line for each line typed: Borelo on 29 and Fenmar, two further down, on 31.
    const std::pair<QString, int> lines[] = {
        {QStringLiteral("    Trip Authorization"), 3},      {QStringLiteral("  Vehicle : HVX 101 GP"), 7},
        {QStringLiteral("  Start Km : 1000"), 10},           {QStringLiteral("  Start Time : 9:5"), 13},
        {QStringLiteral("  Deceased    : _____________________"), 18}, {QStringLiteral("  Mortuary Nr : Bo0000123"), 19},
        {QStringLiteral("  Done By : John Smith"), 22},      {QStringLiteral("  Borelo"), 29},
        {QStringLiteral("  Fenmar"), 31},                    {QStringLiteral("Driver Name : ____________________"), 34},
        {QStringLiteral("Signatuer : _________________________"), 36}};
    for (const auto& [text, n] : lines) EXPECT_EQ(at(a, text), n) << text.toStdString();
    EXPECT_EQ(a.findText(QStringLiteral("    Trip Authorization"))->font.size, 16);
    const print::Recording& b = *rec.jobs[1];
    const std::pair<QString, int> ind[] = {{QStringLiteral("    Indemnity Agreement"), 4}, {QStringLiteral("Thandi Nkosi"), 10},
                                           {QStringLiteral("Lindiwe Zulu"), 11},           {QStringLiteral("Agreement to hold each other harmless "), 12},
                                           {QStringLiteral("WITNESS : NAME AND SURNAME"), 50}, {QStringLiteral("Indemnitee :"), 37}};
    for (const auto& [text, n] : ind) EXPECT_EQ(at(b, text), n) << text.toStdString();
    const print::Call* bare = b.findText(QStringLiteral("__________________________________ "));
    ASSERT_TRUE(bare);
    // This rule is drawn at the bare multiple of the pitch, without the offset of 10, so it is
    // compared by position and not through at().
    EXPECT_EQ(bare->y, 32 * pitch);
    // The signature blocks follow the list: the second passenger's at 44.
    int seen = 0;
    for (const print::Call& c : b.of(print::Call::Op::Text))
        if (c.text == QLatin1String("Lindiwe Zulu") && ++seen == 2) {
            EXPECT_EQ((c.y - 10) / pitch, 44);
        }
    // Passenger line 1 too short: no indemnity.
    t->pass[0]->setText(QStringLiteral("Tom"));
    t->Button257Click();
    // Two jobs from the first press and one from this: the authorisation still prints, the
    // indemnity does not.
    EXPECT_EQ(rec.jobs.size(), 3u);
}

TEST_F(TripTest, TheAuthorisationComesOutOfARealQueue) {
    HVX_NEEDS_CUPS();
    // SetUp put in three made-up printers, and a printer may have been chosen before. Both are
    // undone ahead of the print, so that the job goes to a queue that exists.
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    trips();
    pickTrip(givenTrip(QStringLiteral("authby = 'Manager'")));
    t->Button257Click();
    auto& cups = CupsPdf::get();
    const QString pdf = cups.waitForPdf();
    // The job passes through the print system and may not arrive; the printing messages are added
    // to the failure, since they are the first place to look.
    ASSERT_FALSE(pdf.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const PdfRead r = readPdf(pdf);
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.find(QStringLiteral("Trip Authorization")));
    EXPECT_TRUE(r.find(QStringLiteral("Vehicle : HVX 101 GP")));
}

// Four trips feed three views. By start time they run 160 to 200 (40 days ago, confirmed), 100 to
// 150 (10 days ago), 300 to 250 (yesterday) and 900 with no end. The readings overlap and leave
// gaps on purpose, for the report at the end.
TEST_F(TripTest, VigilDriverKmAndReports) {
    givenTrip(QStringLiteral("startkm = 100, endkm = 150, timestart = now() - interval 10 day, timeend = now() - interval 10 day, authby = 'M'"));
    givenTrip(QStringLiteral("startkm = 160, endkm = 200, timestart = now() - interval 40 day, timeend = now() - interval 40 day, authby = 'M', "
                             "vigil = 'Y'"));
    givenTrip(QStringLiteral("startkm = 300, endkm = 250, timestart = now() - interval 1 day, timeend = now() - interval 1 day"));
    givenTrip(QStringLiteral("startkm = 900, endkm = 0, timestart = now()"));
    trips();
    t->Button343Click();
    EXPECT_EQ(t->sg111->cell(4, 1), QStringLiteral("Borelo Driver 1"));
    // Two rows are filled and the third is blank: the confirmed trip and the one still out are not
    // offered for confirmation.
    EXPECT_EQ(t->sg111->cell(0, 3), QString());
    const qlonglong first = t->sg111->cell(0, 1).toLongLong();
    t->sg111SelectCell(0, 1);
    EXPECT_FALSE(t->Button345->isHidden());
    // A trip loaded from this list is there to be confirmed, so the ordinary Save is disabled.
    EXPECT_FALSE(t->Button104->isEnabled());
    t->Button345Click();
    t->Button346Click();   // nothing ticked: nothing saved
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Tick Trip ok or Trip not ok."));
    EXPECT_EQ(trip(first, QStringLiteral("coalesce(vigil, '-')")), QStringLiteral("-"));
    t->CheckBox460->setChecked(true);
    t->CheckBox461->setChecked(true);
    t->Memo6->setPlainText(QStringLiteral("Route kept"));
    t->Button346Click();
    EXPECT_EQ(trip(first, QStringLiteral("concat_ws('|', vigil, violat)")), QStringLiteral("Y|Route kept"));
    // The confirmed trip has left the list, and another one stands in the first row.
    EXPECT_NE(t->sg111->cell(0, 1).toLongLong(), first);

    // A trip confirmed at another desk after this one listed it keeps that desk's word.
    const qlonglong second = t->sg111->cell(0, 1).toLongLong();
    t->sg111SelectCell(0, 1);
    t->Button345Click();
    // The other desk's word is written while this form is already open, so the save can notice it
    // only by looking at the stored row again.
    db().exec(QStringLiteral("update trip set vigil = 'N', violat = 'Speeding' where tranid = ?"), {second});
    t->CheckBox460->setChecked(true);
    t->Memo6->setPlainText(QStringLiteral("All fine"));
    t->Button346Click();
    EXPECT_EQ(trip(second, QStringLiteral("concat_ws('|', vigil, violat)")), QStringLiteral("N|Speeding"));
    EXPECT_TRUE(lastOf(dialogs.messages).startsWith(QStringLiteral("Trip %1 was not confirmed: it was confirmed at another workstation").arg(second)))
        << lastOf(dialogs.messages).toStdString();

    t->Button596Click();
    EXPECT_EQ(t->sg118->cell(0, 1), QStringLiteral("Borelo Driver 1"));
    // The trip of 10 days ago gives 50 km and counts in the shortest span; the one of 40 days ago
    // adds 40, which makes 90 in the longer ones. The trip that ends below its start adds nothing,
    // or the sums would be lower by 50.
    EXPECT_EQ((QStringList{t->sg118->cell(2, 1), t->sg118->cell(3, 1), t->sg118->cell(4, 1), t->sg118->cell(5, 1)}),
              (QStringList{QStringLiteral("50"), QStringLiteral("90"), QStringLiteral("90"), QStringLiteral("90")}));

    t->Button106Click();
    pick(t->ComboBox56, QStringLiteral("HVX 101 GP"));
    // Sixty days back takes in the oldest trip, whose end reading the first gap line needs.
    t->dt37->setDate(sysinfo::today().addDays(-60));
    t->Button107Click();
    const QStringList files = QDir(reports->path()).entryList({QStringLiteral("trip_*.csv")});
    ASSERT_EQ(files.size(), 1);
    QFile f(QDir(reports->path()).filePath(files[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // A violation line sets the end of one trip against the start of the next, in order of time:
    // 200 followed by 100 gives -100, and 150 followed by 300 gives 150.
    EXPECT_TRUE(lines.contains(QStringLiteral("Violation, Violation, , , , 200, Violation, Violation, , , ,100, -100,, None")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Violation, Violation, , , , 150, Violation, Violation, , , ,300, 150,, None")));
}

// The checks are set to NULL by hand, because givenTrip() marks all places as checked. "Jo" is
// unchecked as well but too short to be listed, so two names remain.
TEST_F(TripTest, PassengersAreListedOnceAndChecked) {
    givenTrip(QStringLiteral("pass1 = 'Thandi Nkosi', pass1ch = null, pass3 = 'Jo', pass3ch = null"));
    givenTrip(QStringLiteral("pass2 = 'Lindiwe Zulu', pass2ch = null"));
    trips();
    t->Button133Click();
    EXPECT_EQ(t->sg110->cell(0, 1), QStringLiteral("Thandi Nkosi"));
    EXPECT_EQ(t->sg110->cell(0, 2), QStringLiteral("Lindiwe Zulu"));
    EXPECT_EQ(t->sg110->cell(0, 3), QString());
    t->sg110SelectCell(0, 1);
    // The second trip had 'Y' in this column from the start, so a count of 2 means that the click
    // marked the first one.
    EXPECT_EQ(one(QStringLiteral("select count(*) from trip where pass1ch = 'Y'")), QStringLiteral("2"));
    EXPECT_EQ(t->sg110->cell(0, 1), QStringLiteral("Lindiwe Zulu"));
    t->sg110SelectCell(0, 1);
    EXPECT_EQ(t->sg110->cell(0, 1), QString());
    // An empty list keeps the headings and one blank row, which is why the tests here look for an
    // empty first cell and not for a missing row.
    EXPECT_EQ(t->sg110->rowCount(), 2);
}

}  // namespace
