// Every writing handler of the fleet asks its right again when it runs: a
// button enabled at login proves nothing once the right is withdrawn or the
// handler is reached another way. Each case runs with the right withdrawn
// (nothing written, the refusal names the right) and then granted (written).
#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>

#include "FleetFixture.h"
#include "fleet/Checks.h"
#include "fleet/Damage.h"
#include "fleet/Fines.h"
#include "fleet/TripPanel.h"
#include "fleet/Trips.h"
#include "fleet/VehBook.h"
#include "fleet/VehInsp.h"
#include "fleet/VehLog.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/StoredRights.h"
#include "support/RightsTable.h"

using namespace testing_hvx;
namespace r = fleet::rights;

namespace {

// Presses the fleet's writing buttons with a right missing and again with it present, and measures
// the effect by a number read from the database or the report folder. The first two tests are
// tables of cases, where arrange fills the form, act presses and probe reads the number; the first
// runs its own loop and the second hands its table to eachPressAsksTheRow. The cases of a table
// share one window, one database and mostly the vehicle RGT 1 GP, so a case starts from what the
// earlier ones left. The third test follows a single trip through a refused and an accepted save.
class RightsTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // The report folder is a new temporary one, handed over through the environment before any
        // window opens, so that files() counts just the reports this test made.
        reports = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reports->path().toUtf8());
        givenVehicle(QStringLiteral("RGT 1 GP"));
        db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname = 'Borelo'"));
        db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, driver, driverex) values ('Borelo Clerk', 'BCLERK', 'Borelo', '1111', 'Y', "
                                 "'2099-01-01')"));
        db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas) values "
                                 "('ve001', 'Head Office', 'Engine oil 5L', 12, 'Can')"));
        // Zero stands for no trip yet; the passenger case tests for it before it makes one.
        trip = qlonglong(0);
    }
    // The variable belongs to the whole process, so it is removed before the folder it names is
    // deleted along with the fixture.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        FleetTest::TearDown();
    }
    // Inserts a trip with usual values and then applies the changes a case needs. The text in set
    // goes into the statement as it stands, so it has to be a valid assignment list, such as
    // "endkm = 1050, timeend = now()". Without changes the trip has endkm 0, a timeend in 2006, no
    // authby and all nine passenger checks at Y. The key is read straight after the insert, as the
    // update needs it.
    qlonglong givenTrip(const QString& set) {
        db().exec(QStringLiteral("insert into trip (`user`, branch, timeauth, vehreg, driver, startkm, endkm, timestart, timeend, reason, route, canauth, "
                                 "tup, pass1ch, pass2ch, pass3ch, pass4ch, pass5ch, pass6ch, pass7ch, pass8ch, pass9ch) values ('Clerk', 'Borelo', "
                                 "now(), 'RGT 1 GP', 'Borelo Clerk', 1000, 0, now() - interval 1 hour, '2006-01-01 01:01', 'Banking', 'Borelo - bank', "
                                 "'0', '2006-01-01 01:01', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"));
        const qlonglong id = qlonglong(db().lastInsertId());
        db().exec(QStringLiteral("update trip set ") + set + QStringLiteral(" where tranid = ?"), {id});
        return id;
    }
    // Counts the files directly in the report folder whose names match the pattern; folders below
    // it are not searched.
    qlonglong files(const QString& pattern) { return QDir(reports->path()).entryList({pattern}, QDir::Files).size(); }
    // Owns the folder, which is removed from disk together with this object.
    std::unique_ptr<QTemporaryDir> reports;
    // Key of the trip shared between the two runs of a case's arrange step, or 0 when there is
    // none.
    qlonglong trip;
};

// The window is opened and the vehicle loaded once for the whole table. The handlers are called
// directly here, so a disabled button cannot stand in for the check of the right inside the
// handler.
TEST_F(RightsTest, EachWritingHandlerAsksItsRightAtTheClick) {
    open();
    load(QStringLiteral("RGT 1 GP"));
    auto* insp = win->get<VehInspPanel>();
    auto* damage = win->get<DamagePanel>();
    auto* book = win->get<VehBookPanel>();
    auto* t = win->get<TripAuth>();
    // Takes a whole condition, not just a column name. For odometer = '10500' it gives 0 before
    // the save and 1 after it, which is the rise that the loop looks for.
    auto veh = [&](const char* column) {
        return count(QStringLiteral("select count(*) from vehicle where regnr = 'RGT 1 GP' and %1").arg(QString::fromLatin1(column)));
    };
    // One press and how to judge it. arrange and act run twice, first refused and then granted, so
    // arrange must work a second time on the same form and data.
    const struct Case {
        const char* what;
        std::vector<int> withdrawn;   // indexes of the rights string
        // Compared with whole messages, not parts of them, so the wording must match exactly.
        QString refusal;
        std::function<void()> arrange, act;
        // Has to stay level over the refused run and rise over the granted one, so a case needs a
        // value that is not stored before it starts.
        std::function<qlonglong()> probe;
    } cases[] = {
        {"branch move", {r::BranchTransfer.index}, fleet::refusal(r::BranchTransfer),
         [&] { pick(p->ComboBox121, QStringLiteral("Head Office")); p->Edit454->setText(QStringLiteral("10400")); }, [&] { p->Button233Click(); },
         [&] { return count(QStringLiteral("select count(*) from vehevent where vehwhat = '7'")); }},
        {"odometer", {r::Odometer.index}, fleet::refusal(r::Odometer), [&] { p->Edit463->setText(QStringLiteral("10500")); }, [&] { p->Button236Click(); },
         [&] { return veh("odometer = '10500'"); }},
        {"licence renewal (registration)", {r::Registration.index}, fleet::refusal(r::Registration),
         [&] {
             // Button241 is pressed in this case and in the next. After Button75 it is expected to
             // refuse for the Registration right; the next case leaves Button75 alone and expects
             // the General right to be named.
             p->Button75Click();
             p->CheckBox385->setChecked(true);
             p->dt100->setDate(sysinfo::today().addMonths(13));
             p->Edit465->setText(QStringLiteral("PO-7"));
         },
         [&] { p->Button241Click(); }, [&] { return veh("regpurord = 'PO-7'"); }},
        {"licence renewal (general)", {r::General.index}, fleet::refusal(r::General),
         [&] {
             p->CheckBox385->setChecked(true);
             p->dt100->setDate(sysinfo::today().addMonths(13));
             // Differs from PO-7 in the case before. With the same number the vehicle would match
             // already, the probe would start at 1 and the granted run could not raise it.
             p->Edit465->setText(QStringLiteral("PO-8"));
         },
         [&] { p->Button241Click(); }, [&] { return veh("regpurord = 'PO-8'"); }},
        {"logbook", {r::Finance.index}, fleet::refusal(r::Finance), [&] { p->LogInfo->setText(QStringLiteral("Held at HO")); },
         [&] { p->Button256Click(); }, [&] { return veh("logbookinfo = 'Held at HO'"); }},
        {"finance", {r::Finance.index}, fleet::refusal(r::Finance), [&] { p->FinHouse->setText(QStringLiteral("Brenvale Finance")); },
         [&] { p->Button234Click(); }, [&] { return veh("finhouse = 'Brenvale Finance'"); }},
        {"insurance", {r::Insurance.index}, fleet::refusal(r::Insurance), [&] { p->InsInsured->setText(QStringLiteral("Brenvale ST")); },
         [&] { p->Button235Click(); }, [&] { return veh("insure = 'Brenvale ST'"); }},
        {"battery", {r::CheckBattery.index}, fleet::refusal(r::CheckBattery), [&] { p->Edit472->setText(QStringLiteral("BT-9")); },
         [&] { p->Button73Click(); }, [&] { return veh("batnr = 'BT-9'"); }},
        {"tyres", {r::CheckTyre.index}, fleet::refusal(r::CheckTyre), [&] { p->Edit540->setText(QStringLiteral("2.4")); }, [&] { p->Button74Click(); },
         [&] { return veh("tyrpres = '2.4'"); }},
        {"service", {r::Service.index}, fleet::refusal(r::Service), [&] { p->Edit445->setText(QStringLiteral("33333")); }, [&] { p->Button232Click(); },
         [&] { return veh("nextserv = '33333'"); }},
        {"tracking unit", {r::NetstarBattery.index}, fleet::refusal(r::NetstarBattery), [&] { p->Edit344->setText(QStringLiteral("Netstar Blue")); },
         [&] { p->Button70Click(); }, [&] { return veh("netsys = 'Netstar Blue'"); }},
        {"parts", {r::OrderParts.index}, fleet::refusal(r::OrderParts),
         [&] {
             p->Edit480->setText(QStringLiteral("Brake pads"));
             p->Edit481->setText(QStringLiteral("2"));
             p->Edit482->setText(QStringLiteral("350"));
             p->Edit483->setText(QStringLiteral("PO 77"));
         },
         [&] { p->Button266Click(); }, [&] { return count(QStringLiteral("select count(*) from vehpart")); }},
        {"warranty", {r::Warranty.index}, fleet::refusal(r::Warranty),
         [&] {
             p->Edit484->setText(QStringLiteral("10400"));
             p->Edit485->setText(QStringLiteral("Water pump"));
         },
         [&] { p->Button271Click(); }, [&] { return count(QStringLiteral("select count(*) from vehwar")); }},
        {"fleet test result", {r::NetstarTest.index}, fleet::refusal(r::NetstarTest),
         [&] {
             // pick needs the entry to be in the list. It is added just when findText returns -1,
             // so the second run does not add it twice.
             if (p->ComboBox124->findText(QStringLiteral("RGT 1 GP")) < 0) p->ComboBox124->addItem(QStringLiteral("RGT 1 GP"));
             pick(p->ComboBox124, QStringLiteral("RGT 1 GP"));
             pick(p->ComboBox125, QStringLiteral("Pass"));
         },
         [&] { p->Button240Click(); }, [&] { return count(QStringLiteral("select count(*) from vehevent where vehwhat = '9'")); }},
        {"consumables", {r::Consumables.index}, fleet::refusal(r::Consumables),
         [&] {
             p->ComboBox126->setEditText(QStringLiteral("RGT 1 GP"));
             p->ComboBox127->setEditText(QStringLiteral("Engine oil 5L"));
             // One can is taken from the 12 that SetUp put in stock, so a shortage cannot be what
             // stops the granted run.
             p->Edit477->setText(QStringLiteral("1"));
             p->Edit479->setText(QStringLiteral("10400"));
         },
         [&] { p->Button263Click(); }, [&] { return count(QStringLiteral("select count(*) from stockmove")); }},
        {"damage event", {r::AddDamages.index}, fleet::refusal(r::AddDamages),
         [&] {
             damage->Button122Click();
             // The reference marks this case's row, so the probe is not disturbed by other rows of
             // vehhist, such as the one the defect report writes later.
             damage->Edit303->setText(QStringLiteral("DM-9"));
             damage->Edit325->setText(QStringLiteral("Dent in the door"));
         },
         [&] { damage->Button121Click(); }, [&] { return count(QStringLiteral("select count(*) from vehhist where refnr = 'DM-9'")); }},
        {"inspection", {r::Inspect.index}, fleet::refusal(r::Inspect),
         [&] {
             insp->Button124Click();
             pick(insp->ComboBox60, QStringLiteral("RGT 1 GP"));
             pick(insp->ComboBox61, QStringLiteral("Borelo Clerk"));
             // Answers the required points with yes, so that an unanswered one cannot be the
             // reason the save is stopped.
             for (int i = 0; i < fleet::insp::kRequired; ++i) insp->yes[size_t(i)]->setChecked(true);
         },
         [&] { insp->Button127Click(); }, [&] { return count(QStringLiteral("select count(*) from vehinsp")); }},
        {"defect report", {r::Inspect.index}, fleet::refusal(r::Inspect),
         [&] {
             // The label is set by hand in place of choosing an inspection point. Its text is what
             // the probe expects in whatwrong, so both must stay the same.
             insp->Label1434->setText(QStringLiteral("Engine : Oil"));
             insp->RichEdit15->setPlainText(QStringLiteral("Oil leaks at the sump"));
             insp->Edit322->setText(QStringLiteral("10400"));
         },
         [&] { insp->Button135Click(); }, [&] { return count(QStringLiteral("select count(*) from vehhist where whatwrong = 'Engine : Oil'")); }},
        {"inspection report", {r::InspectReport.index}, fleet::refusal(r::InspectReport),
         [&] {
             insp->Button125Click();
             // The entry is added if the list lacks it, and the findText test keeps the second run
             // from adding another.
             if (insp->ComboBox59->findText(QStringLiteral("All")) < 0) insp->ComboBox59->addItem(QStringLiteral("All"));
             pick(insp->ComboBox59, QStringLiteral("All"));
         },
         [&] { insp->Button129Click(); }, [&] { return files(QStringLiteral("vehinsp_*.csv")); }},
        {"vehicle booking", {r::ManualTrips.index}, fleet::refusal(r::ManualTrips),
         [&] {
             book->Button173Click();
             pick(book->ComboBox73, QStringLiteral("RGT 1 GP"));
             pick(book->ComboBox74, QStringLiteral("Borelo"));
             pick(book->ComboBox75, QStringLiteral("Borelo Clerk"));
         },
         [&] { book->Button174Click(); }, [&] { return count(QStringLiteral("select count(*) from bookings")); }},
        {"vigil", {r::Vigil.index}, fleet::refusal(r::Vigil),
         [&] {
             t->ripAuth1Click();
             // The trip is made after the panel was opened, so its key is put in by hand instead
             // of being chosen from a list. Both runs make their own trip: the one from the
             // refused run stays without a vigil, and the one from the granted run takes the count
             // from 0 to 1.
             t->Label1977 = givenTrip(QStringLiteral("endkm = 1050, timeend = now(), authby = 'Manager'"));
             t->CheckBox460->setChecked(true);
         },
         [&] { t->Button346Click(); }, [&] { return count(QStringLiteral("select count(*) from trip where vigil = 'Y'")); }},
        {"passenger check", {r::Passengers.index}, fleet::refusal(r::Passengers),
         [&] {
             // Made in the first run and used again in the second. pass1ch is null while the other
             // eight checks keep their Y, so one passenger is left to check. The refused press
             // must leave it null, or the granted press would have nothing to do.
             if (!trip) trip = givenTrip(QStringLiteral("pass1 = 'Thandi Nkosi', pass1ch = null, endkm = 1050, timeend = now(), vigil = 'Y'"));
             t->Button133Click();
         },
         [&] { t->sg110SelectCell(0, 1); }, [&] { return count(QStringLiteral("select count(*) from trip where pass1ch = 'Y' and pass1 = 'Thandi Nkosi'")); }},
        {"trip reports", {r::TripReports.index}, fleet::refusal(r::TripReports),
         [&] {
             t->Button106Click();
             pick(t->ComboBox56, QStringLiteral("RGT 1 GP"));
         },
         [&] { t->Button107Click(); }, [&] { return files(QStringLiteral("trip_*.csv")); }},
        {"new trip", {r::Trips.index, r::Trips.last}, fleet::refusal(r::Trips),
         [&] {
             // Gives every trip in the table an end, those left by earlier cases included, so that
             // no unfinished trip of this vehicle or driver stands in the way of a new one.
             db().exec(QStringLiteral("update trip set endkm = 1050, timeend = now()"));
             t->Button103Click();
             pick(t->ComboBox52, QStringLiteral("RGT 1 GP"));
             pick(t->ComboBox53, QStringLiteral("Borelo Clerk"));
             pick(t->ComboBox54, QStringLiteral("Banking"));
             // No other trip starts at 10600, as givenTrip starts them at 1000, so the probe
             // counts just the trip saved here.
             t->Edit293->setText(QStringLiteral("10600"));
             t->RichEdit13->setPlainText(QStringLiteral("Borelo - bank - Borelo"));
         },
         [&] { t->Button104Click(); }, [&] { return count(QStringLiteral("select count(*) from trip where startkm = 10600")); }},
    };
    // The right is asked as the users row holds it at the press: withdrawn
    // there while the operator stays logged in, the press is refused; given
    // back there alone (the login's copy without it), the press writes.
    const QString asLoggedIn = loginCopy(win->session);
    // Both runs of a case go through the same form. The first takes the right from the users row
    // and leaves the login's copy alone; the second turns this round, so neither result can come
    // from the copy.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        storeRights(win->session.userId, k.withdrawn, false);
        // Read before arrange, so the comparison also shows that filling in the form writes
        // nothing the probe counts.
        const qlonglong before = k.probe();
        // Emptied so that a refusal left by an earlier case cannot pass for this one.
        dialogs.messages.clear();
        k.arrange();
        k.act();
        EXPECT_EQ(k.probe(), before);
        EXPECT_TRUE(dialogs.messages.contains(k.refusal)) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        storeRights(win->session.userId, k.withdrawn, true);
        // With the right gone from the login's copy, a handler that looked there would refuse and
        // the granted run would fail.
        for (int i : k.withdrawn) setInLoginCopy(win->session, i, false);
        dialogs.messages.clear();
        k.arrange();
        k.act();
        // A rise is enough, whatever its size. The messages are printed on failure because they
        // tell why the press did not write.
        EXPECT_GT(k.probe(), before) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        // Puts back the copy as it was at login; otherwise the positions cleared above would still
        // be missing in the cases that follow.
        win->session.SecureString = asLoggedIn;
    }
}

// The presses the fleet's own rights table does not decide: each asks its
// right of the users row as it stands at the press, the form made ready first.
TEST_F(RightsTest, EachDirectDecisionAsksTheUsersRowAtThePress) {
    // Two vehicles of their own for the cases that mark one as sold and delete another, so RGT 1
    // GP stays usable for the rest of the table.
    givenVehicle(QStringLiteral("SELL 1 GP"));
    givenVehicle(QStringLiteral("REM 1 GP"));
    // repcomm is left out, so the count of incidents with the new comment starts at 0.
    db().exec(QStringLiteral("insert into incident (`user`, branch, repdate, whenst, whenfi, repwho, repwhere, repwhat, repwhy) values "
                             "('Borelo Clerk', 'Borelo', now(), now(), now(), 'Two drivers', 'Borelo yard', 'The hearse reversed into the gate', "
                             "'No guide')"));
    // Read once and used both for the booking and for the date shown later, so the two cannot fall
    // on different days.
    const QDate today = sysinfo::today();
    db().exec(QStringLiteral("insert into bookings (bookwhat, whatnr, branch, bookwho, starttime, endtime, bookdate, decname) values "
                             "('1', 'RGT 1 GP', 'Borelo', 'Funeral clerk', ?, ?, now(), 'Late Mr X')"),
              {QDateTime(today, QTime(10, 30)), QDateTime(today, QTime(12, 0))});
    open();
    auto* incidents = win->get<IncidentPanel>();
    auto* book = win->get<VehBookPanel>();
    auto* events = win->get<VehLogPanel>();
    auto* t = win->get<TripAuth>();
    // The underscore is needed because register is a reserved word in C++. Cases that use this
    // list withdraw the five positions together.
    const std::vector<int> register_ = {22, 23, 24, 25, 26};
    const auto veh = [&](const char* column) {
        return count(QStringLiteral("select count(*) from vehicle where regnr = 'RGT 1 GP' and %1").arg(QString::fromLatin1(column)));
    };
    // The entries are name, rights positions, refusal, arrange, act and probe. Two cases add a
    // seventh, which reads the refusal from a label on the form instead of from the message boxes.
    // The presses go through click(), which does nothing on a disabled button, so these buttons
    // must be enabled even while the right is withdrawn.
    const std::vector<RightCase> cases = {
        {"incident comments", {109}, QStringLiteral("You may not do this: the right \"View Incidents\" is not granted."),
         [&] {
             incidents->IncidentReport1Click();
             incidents->sg47SelectCell(0, 1);
             incidents->Memo8->setPlainText(QStringLiteral("Fit a reversing camera."));
         },
         [&] { incidents->Button349->click(); },
         [&] { return count(QStringLiteral("select count(*) from incident where repcomm = 'Fit a reversing camera.'")); }},
        {"trip authorisation", {fleet::trips::kAuthRight}, QStringLiteral("You may not authorise this trip (rights 130 or 140)."),
         [&] {
             // The trip is inserted before the panel opens, so that the list read then can contain
             // it. It has no authby, which is the column the probe watches, and a further trip is
             // made on the second run.
             trip = givenTrip(QStringLiteral("deceased = ''"));
             t->ripAuth1Click();
             t->sg34SelectCell(0, 1);
         },
         [&] { t->Button113->click(); }, [&] { return count(QStringLiteral("select count(*) from trip where authby is not null")); },
         [&] { return t->Label1777->text(); }},
        {"booking deletion", {74}, fleet::vehkm::kNoRight,
         [&] {
             book->VehicleBooking1Click();
             book->dt29->setDate(today);
             // Called by hand because setDate gives no signal when the editor already holds today.
             // The list must be filled before row 1 can be selected.
             book->dt29Change();
             // The probe is the negated number of bookings, since a deletion lowers the count: one
             // booking gives -1, and 0 once it is gone, which is a rise like that of the other
             // cases.
             book->sg14SelectCell(1, 1);
         },
         [&] { book->Button176->click(); }, [&] { return -count(QStringLiteral("select count(*) from bookings")); }},
        {"event completion", {133}, QStringLiteral("You may not do this: the right \"Complete Events\" is not granted."),
         [&] {
             // An event has to exist before it can be completed, so this logs one, lists the
             // events and selects the first. Both runs log another event, but the probe counts
             // just those with whoconf filled; a null there does not satisfy <> '' and is left
             // out.
             events->Button600Click();
             events->Button599Click();
             pick(events->ComboBox290, QStringLiteral("RGT 1 GP"));
             pick(events->ComboBox291, QStringLiteral("Tyres"));
             events->Memo32->setPlainText(QStringLiteral("Front left tyre worn"));
             events->Button601Click();
             events->Button602Click();
             events->sg209SelectCell(0, 1);
         },
         [&] { events->Button603->click(); }, [&] { return count(QStringLiteral("select count(*) from vehlog where whoconf <> ''")); }},
        {"sold vehicle", {105}, QStringLiteral("Only a user with the right \"Sell Vehicles\" may save a sold vehicle."),
         [&] {
             // Works on SELL 1 GP, so the sale does not touch the vehicle that the later cases
             // load.
             p->CreateVehClick();
             load(QStringLiteral("SELL 1 GP"));
             p->NewSold->setChecked(true);
         },
         [&] { p->NewVehSave->click(); }, [&] { return count(QStringLiteral("select count(*) from vehicle where vehsold = 'Y'")); },
         [&] { return p->NewVehMsg->text(); }},
        // Any funeral right opens the vehicles: all five withdrawn refuse.
        {"vehicle removed", register_, fleet::refusal(r::Register),
         [&] {
             // Like the booking, the removal is counted negated: -1 while REM 1 GP exists and 0
             // afterwards. The refused press must leave the vehicle in place, because the second
             // run has to pick it again.
             p->DelVehClick();
             pick(p->SelectRem, QStringLiteral("REM 1 GP"));
             p->YesDel->setChecked(true);
         },
         [&] { p->RemVehNow->click(); }, [&] { return -count(QStringLiteral("select count(*) from vehicle where regnr = 'REM 1 GP'")); }},
        {"logbook scanned", register_, fleet::refusal(r::Register), [&] { load(QStringLiteral("RGT 1 GP")); }, [&] { p->CheckBox510->click(); },
         [&] { return veh("logscanwho <> ''"); }},
        {"re-registration complete", {r::Finance.index}, fleet::refusal(r::Finance), [&] { load(QStringLiteral("RGT 1 GP")); },
         [&] { p->CheckBox511->click(); }, [&] { return veh("reregwho <> ''"); }},
        {"roadworthy test", register_, fleet::refusal(r::Register),
         [&] {
             // The vehicle is loaded again in this and the following vehicle cases, since the two
             // before the logbook case leave the page on other vehicles.
             load(QStringLiteral("RGT 1 GP"));
             p->Button513Click();
             p->ComboBox218->setEditText(QStringLiteral("Pass"));
         },
         [&] { p->Button515->click(); }, [&] { return count(QStringLiteral("select count(*) from vehevent where vehwhat = '22'")); }},
        {"vehicle information", register_, fleet::refusal(r::Register),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             p->InfoWeight->setText(QStringLiteral("2400"));
         },
         [&] { p->Button336->click(); }, [&] { return veh("vehwei = '2400'"); }},
        {"battery charged", register_, fleet::refusal(r::Register), [&] { load(QStringLiteral("RGT 1 GP")); }, [&] { p->Button500->click(); },
         [&] { return count(QStringLiteral("select count(*) from vehevent where vehwhat = '21'")); }},
        {"battery water", register_, fleet::refusal(r::Register),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             // The probe looks for the result text Water Checked, and so does not count the event
             // numbered 21 that the battery charged case wrote just before.
             p->CheckBox458->setChecked(true);
         },
         [&] { p->Button342->click(); }, [&] { return count(QStringLiteral("select count(*) from vehevent where vehres = 'Water Checked'")); }},
        {"tracking contract", register_, fleet::refusal(r::Register), [&] { load(QStringLiteral("RGT 1 GP")); }, [&] { p->CheckBox503->click(); },
         [&] { return veh("netcontuser <> ''"); }},
        {"next fleet test", {r::NetstarTest.index}, fleet::refusal(r::NetstarTest),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             // The probe compares with the same day, so this date and the one in its condition
             // have to be changed together.
             p->dt43->setDate(QDate(2031, 1, 1));
         },
         [&] { p->Button238->click(); }, [&] { return veh("nettest >= '2031-01-01'"); }},
        {"tyre replaced", {r::CheckTyre.index}, fleet::refusal(r::CheckTyre),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             p->Button246Click();
             // The position is typed into the box, not picked, so the case does not depend on
             // which entries the list holds.
             p->ComboBox119->setEditText(QStringLiteral("Front Left"));
             p->CheckBox25->setChecked(true);
         },
         [&] { p->Button248->click(); }, [&] { return count(QStringLiteral("select count(*) from vehevent where vehwhat = '5'")); }},
        {"consumables received", {r::Consumables.index}, fleet::refusal(r::Consumables),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             p->Button261Click();
             p->ComboBox128->setEditText(QStringLiteral("Engine oil 5L"));
             // Here the probe reads the quantity itself, not a number of rows: receiving 3 on top
             // of the 12 from SetUp gives 15. The refused press must leave it at 12.
             p->Edit478->setText(QStringLiteral("3"));
         },
         [&] { p->Button264->click(); }, [&] { return count(QStringLiteral("select OnHand from stock where StockCode = 've001'")); }},
        {"vehicle event logged", register_, fleet::refusal(r::Register),
         [&] {
             // The event completion case has already left rows in vehlog, so the count does not
             // start at 0; the rise over the granted press is what matters. Button601 is the press
             // under test here, so arrange stops short of it.
             events->Button600Click();
             events->Button599Click();
             pick(events->ComboBox290, QStringLiteral("RGT 1 GP"));
             pick(events->ComboBox291, QStringLiteral("Tyres"));
             events->Memo32->setPlainText(QStringLiteral("Rear right tyre worn"));
         },
         [&] { events->Button601->click(); }, [&] { return count(QStringLiteral("select count(*) from vehlog")); }},
        {"service planned", {r::Service.index}, fleet::refusal(r::Service),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             p->Edit466->setText(QStringLiteral("SO-44"));
         },
         [&] { p->Button244->click(); }, [&] { return veh("servord = 'SO-44'"); }},
        {"tracking unit test", register_, fleet::refusal(r::Register),
         [&] {
             load(QStringLiteral("RGT 1 GP"));
             p->Button505Click();
             // Takes the first entry whatever its text, as the probe looks at the event number and
             // not at the result.
             p->ComboBox213->setCurrentIndex(0);
         },
         [&] { p->Button507->click(); }, [&] { return count(QStringLiteral("select count(*) from vehevent where vehwhat = '111'")); }},
    };
    // The function passed in binds storeRights to the logged-in user, so the helper needs just the
    // positions and on or off. Inside it r is the list of positions and hides the namespace alias
    // of that name.
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); }, cases);
}

TEST_F(RightsTest, AnUnauthorisedTripIsSavedOnlyByWhoMayAuthoriseIt) {
    open();
    auto* t = win->get<TripAuth>();
    // Inserted before the list is opened so that it can be selected there, and without authby,
    // which makes it an unauthorised trip.
    const qlonglong id = givenTrip(QStringLiteral("deceased = ''"));
    t->ripAuth1Click();
    t->sg34SelectCell(0, 1);
    // Stops the test unless the form holds this very trip; otherwise the saves below would say
    // nothing about it.
    ASSERT_EQ(t->Label1373, id);
    // Withdrawn in the users row after the trip was shown: the save asks again.
    storeRights(win->session.userId, {fleet::trips::kAuthRight}, false);
    // Typed once for both saves: the refused one must leave the text on the form, since the second
    // press stores it without any further input.
    t->Edit297->setText(QStringLiteral("Sipho Dlamini"));
    t->Button104Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from trip where deceased = 'Sipho Dlamini'")), 0);
    // The refusal is read from the label on the form, where the trip authorisation case finds its
    // message too.
    EXPECT_EQ(t->Label1777->text(), QStringLiteral("You may not save this trip: it is not authorised and you may not authorise it (rights 130 or 140)."));
    storeRights(win->session.userId, {fleet::trips::kAuthRight}, true);
    // Nothing but the users row has changed since the refused press, so the stored name shows that
    // the right was read again for this one.
    t->Button104Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from trip where deceased = 'Sipho Dlamini'")), 1);
}

}  // namespace
