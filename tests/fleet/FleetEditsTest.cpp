// Two workstations on one stored fleet record: each Save writes only what its
// operator changed, and a field changed at the other desk meanwhile is told.
#include <QtWidgets/QDateTimeEdit>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <stdexcept>

#include "FleetFixture.h"
#include "fleet/Damage.h"
#include "fleet/Fines.h"
#include "fleet/RepatTrans.h"
#include "fleet/TripPanel.h"
#include "fleet/VehLog.h"
#include "fleet/Wash.h"
#include "funerals/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/OneDesk.h"
#include "support/HeldEdits.h"
#include "support/TwoDesks.h"

using namespace testing_hvx;

namespace {

// Registration of the vehicle under test. insert() binds it as the one parameter of its
// statements, and vehicleOn() looks for it in the register's list. The log event's refnr in SetUp
// spells it out again as literal text, so the two are to be changed together.
const QString kReg = QStringLiteral("EDIT 1 GP");

// A user's click on the row of a list whose column `keyCol` holds `key`.
bool clickRow(ui::StringGrid& g, int keyCol, const QString& key, int col = 0) {
    // The search leaves out row 0 and stops at the first match. Keys are compared as text, which
    // is why callers pass record ids through QString::number.
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(keyCol, r) == key) {
            // The column clicked is separate from the column searched: the damage list is searched
            // by column 0 but clicked in column 1.
            g.click(col, r);
            return true;
        }
    // A missing row is a non-fatal failure, so the test carries on with whatever was open before,
    // and later expectations may fail merely because of this one.
    ADD_FAILURE() << "not listed: " << key.toStdString();
    return false;
}

// The vehicle record open on a desk.
VehiclePan& vehicleOn(MainWindow& w) {
    // Goes through the register again on each call, so a desk that already has a record open can
    // be sent back to this vehicle. The event lists an editor is opened from are read from the
    // returned panel afterwards.
    VehiclePan& v = *w.get<VehiclePan>();
    v.Vehicles1Click();
    clickRow(*v.VehGrid, 0, kReg);
    return v;
}

// The two overloads let a table row name either kind of input in the same way. setText replaces
// the whole content and does not emit textEdited, unlike a real key press.
void type(QLineEdit* e, const QString& t) { e->setText(t); }
void type(QPlainTextEdit* e, const QString& t) { e->setPlainText(t); }

// One field of an editor: how a desk types into it, its column, and the
// values typed: the other desk's, then this desk's (field B: the other's only).
struct Field {
    // Takes the window as an argument, so that one Field can be typed on either desk.
    std::function<void(MainWindow&, const QString&)> set;
    QString column, other, mine;
};

class FleetEditsTest;

// One row of the table in all(). The functions get the test and the window passed in and capture
// nothing, because the table is static and outlives the fixture object of any single test.
struct Editor {
    const char* name;
    QString table;
    // Asked for at the time of use: SetUp inserts the records anew for each test, so an id must
    // not be stored in the static table.
    std::function<QVariant(FleetEditsTest&)> key;       // the record's key in `table`
    std::function<void(FleetEditsTest&, MainWindow&)> open;   // on a desk, as its operator does
    // Returns the button instead of pressing it, since the held-save test hands the button itself
    // to its helper while the other tests click it.
    std::function<QPushButton*(MainWindow&)> save;
    Field a;
    std::optional<Field> b;                                   // none: the record's one field
};

// Stores one record for each editor in all() and reads it back by its tranid. A new editor needs a
// record in SetUp, an id member and a row in the table; the tests that loop over all() then take
// it in without further change.
class FleetEditsTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // Pins the application's clock to the morning after the last seeded event, so that the
        // fixed dates from 2 to 8 March 2015 all lie in its past.
        sysinfo::setNow(QDateTime(QDate(2015, 3, 9), QTime(10, 0)));
        // The vehicle row doubles as the record of the fuel notes editor, so it starts with a
        // fuelcomm for a desk to change.
        vehicle = givenVehicle(kReg, QStringLiteral("Borelo"), QStringLiteral("fuelcomm = 'Diesel only'"));
        tyreRepair = insert(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, vehwheel, vehres, ordnr, vehkm, irnr, servcom) "
                                           "values (?, '41', '2015-03-02', 'Clerk', 'Left Front', 'Fit Tube', 'PO 1', '58000', 'IR 1', '')"));
        // This event and the unit replacement below differ in vehwhat, 111 against 1, yet are both
        // picked from sg40. Their tranid in column 3 tells them apart, and they are saved by
        // different buttons.
        unitTest = insert(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, vehres, servcom) "
                                         "values (?, '111', '2015-03-03', 'Clerk', 'Pass', 'Unit fine')"));
        unitReplaced = insert(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, vehres, servcom, irnr, ordnr, servtyp) "
                                             "values (?, '1', '2015-03-05', 'Clerk', 'Replaced', '', 'IR 1', 'ORD 1', 'Y')"));
        charge = insert(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehwhen2, vehuser, vehres, vehres2, vehres3) "
                                       "values (?, '21', '2015-03-06 08:00:00', '2015-03-07 16:45:00', 'Clerk', 'Charged', '11.9', '12.4')"));
        service = insert(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, vehkm, vehwheel, ordnr, servby, servtyp, servcom, "
                                        "servlrep) values (?, '6', '2015-03-08', 'Clerk', '60000', 'Minor', 'SO 1', 'Garage', 'Minor', 'Oil', 'N')"));
        damage = insert(QStringLiteral("insert into vehhist (vehreg, refnr, reqdate, whenrep, whatwrong, amount, branchcomm, fixed, saldeduc) "
                                       "values (?, 'R 1', '2015-03-04', '2015-03-04', 'Dent', '100', 'Left door', 'N', 'N')"));
        logEvent = insert(QStringLiteral("insert into vehlog (vehreg, `user`, `date`, categ, desc1, refnr, tmref) "
                                         "values (?, 'Clerk', now(), 'Damage', 'Check the door', 'EDIT 1 GP/2015/1', '12')"));
        trip = insert(QStringLiteral("insert into trip (vehreg, `user`, branch, timeauth, driver, startkm, endkm, timestart, timeend, reason, route, "
                                     "canauth, tup, authby, authdate) values (?, 'Clerk', 'Borelo', now(), 'Borelo Driver 1', 1000, 0, "
                                     "'2015-03-07 10:00', '2006-01-01 01:01', 'Banking', 'Borelo - bank', '0', '2006-01-01 01:01', 'Manager', now())"));
        // Incidents, claims and repatriation trips go in through db().exec directly: insert()
        // binds the registration, and these statements have no place for it.
        db().exec(QStringLiteral("insert into incident (`user`, branch, repdate, whenst, whenfi, repwho, repwhere, repwhat, repwhy, repcomm) values "
                                 "('Clerk', 'Borelo', now(), '2015-03-05 08:00', '2015-03-05 09:00', 'The driver', 'Main road', 'A bump', "
                                 "'Wet road', 'Seen')"));
        incident = qlonglong(db().lastInsertId());
        db().exec(QStringLiteral("insert into claimsrepat (LidNo, DecName, DecId, FamName, TownDeath, TownBurial) values "
                                 "('00001234', 'Peter Mahlangu', '5001015009087', 'Mary Mahlangu', 'Kestrel', 'Fenmar')"));
        // Has to be read before the trip is inserted, because lastInsertId then moves on to the
        // trip's id. The trip is tied to the claim by this number and not by kReg; its RegNr is
        // another vehicle's.
        claim = qlonglong(db().lastInsertId());
        db().exec(QStringLiteral("insert into repattrip (claimnr, RegNr, EstDist, CollDate, Driver, Status) values (?, 'HVX 505 GP', '420', "
                                 "'2015-03-10 00:00', 'Sipho', 'Waiting')"),
                  {claim});
        repatTrip = qlonglong(db().lastInsertId());
    }
    // Runs an insert whose single placeholder is the registration and returns the new row's id.
    // The id is read straight after the statement, before another insert can replace it.
    qlonglong insert(const QString& sql) {
        db().exec(sql, {kReg});
        return qlonglong(db().lastInsertId());
    }
    // Reads a column of the editor's record from the database, not from a form, so it shows what a
    // Save really stored. Table and column names cannot be bound as parameters and are put into
    // the text; the key is bound.
    QString value(const Editor& e, const QString& column) {
        const db::Result r = db().query(QStringLiteral("select `%1` from %2 where tranid = ?").arg(column, e.table), {e.key(*this)});
        return r.empty() ? QStringLiteral("<none>") : r.first().str(column);
    }

    // The editors, one row each: the record, how a desk opens it, its Save
    // and two of its fields.
    static const std::vector<Editor>& all() {
        // Built on first use and kept until the program ends. The tests rely on this when their
        // closures hold references to its elements. The names are also the lookup keys of
        // editor(), so renaming a row means renaming it in the cases that ask for it.
        static const std::vector<Editor> editors = {
            {"tyre repair", QStringLiteral("vehevent"), [](FleetEditsTest& t) { return t.tyreRepair; },  // #21
             [](FleetEditsTest& t, MainWindow& w) { clickRow(*vehicleOn(w).sg41, 7, QString::number(t.tyreRepair)); },
             [](MainWindow& w) { return w.get<VehiclePan>()->Button499; },
             {[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit659, v); }, QStringLiteral("ordnr"), QStringLiteral("PO 2"), QStringLiteral("PO 3")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit660, v); }, QStringLiteral("vehkm"), QStringLiteral("58100"), QString()}},
            {"Netstar test", QStringLiteral("vehevent"), [](FleetEditsTest& t) { return t.unitTest; },  // #21
             [](FleetEditsTest& t, MainWindow& w) { clickRow(*vehicleOn(w).sg40, 3, QString::number(t.unitTest)); },
             [](MainWindow& w) { return w.get<VehiclePan>()->Button507; },
             {[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Memo24, v); }, QStringLiteral("servcom"), QStringLiteral("Unit loose"),
              QStringLiteral("Unit rewired")},
             Field{[](MainWindow& w, const QString& v) { FleetTest::pick(w.get<VehiclePan>()->ComboBox213, v); }, QStringLiteral("vehres"),
                   QStringLiteral("Fail"), QString()}},
            {"tracking unit replacement", QStringLiteral("vehevent"), [](FleetEditsTest& t) { return t.unitReplaced; },
             [](FleetEditsTest& t, MainWindow& w) { clickRow(*vehicleOn(w).sg40, 3, QString::number(t.unitReplaced)); },
             [](MainWindow& w) { return w.get<VehiclePan>()->Button260; },
             {[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit476, v); }, QStringLiteral("ordnr"), QStringLiteral("ORD 2"),
              QStringLiteral("ORD 3")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit664, v); }, QStringLiteral("irnr"), QStringLiteral("IR 2"),
                   QString()}},
            {"battery charge", QStringLiteral("vehevent"), [](FleetEditsTest& t) { return t.charge; },
             [](FleetEditsTest& t, MainWindow& w) { clickRow(*vehicleOn(w).sg38, 6, QString::number(t.charge)); },
             [](MainWindow& w) { return w.get<VehiclePan>()->Button500; },
             {[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit662, v); }, QStringLiteral("vehres2"), QStringLiteral("12.0"),
              QStringLiteral("12.1")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit665, v); }, QStringLiteral("vehres3"), QStringLiteral("12.6"),
                   QString()}},
            {"service", QStringLiteral("vehevent"), [](FleetEditsTest& t) { return t.service; },
             [](FleetEditsTest& t, MainWindow& w) { clickRow(*vehicleOn(w).sg42, 4, QString::number(t.service)); },
             [](MainWindow& w) { return w.get<VehiclePan>()->Button244; },
             {[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Edit466, v); }, QStringLiteral("ordnr"), QStringLiteral("SO 2"),
              QStringLiteral("SO 3")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<VehiclePan>()->Memo21, v); }, QStringLiteral("servcom"),
                   QStringLiteral("Oil and filters"), QString()}},
            {"damage event", QStringLiteral("vehhist"), [](FleetEditsTest& t) { return t.damage; },  // #23
             [](FleetEditsTest& t, MainWindow& w) { clickRow(*vehicleOn(w).sgd6, 0, QString::number(t.damage), 1); },
             [](MainWindow& w) { return w.get<DamagePanel>()->Button121; },
             {[](MainWindow& w, const QString& v) { type(w.get<DamagePanel>()->Edit305, v); }, QStringLiteral("amount"), QStringLiteral("250"),
              QStringLiteral("300")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<DamagePanel>()->RichEdit16, v); }, QStringLiteral("branchcomm"),
                   QStringLiteral("Left door, dented"), QString()}},
            {"fuel notes", QStringLiteral("vehicle"), [](FleetEditsTest& t) { return t.vehicle; },  // #22
             [](FleetEditsTest&, MainWindow& w) {
                 // The notes belong to a vehicle, so it has to be opened before Button510 brings
                 // them up.
                 vehicleOn(w);
                 w.get<FuelTabs>()->Button510->click();
             },
             [](MainWindow& w) { return w.get<FuelTabs>()->Button512; },
             {[](MainWindow& w, const QString& v) { type(w.get<FuelTabs>()->Memo25, v); }, QStringLiteral("fuelcomm"), QStringLiteral("Diesel, 50 ppm"),
              QStringLiteral("Diesel at the depot")},
             std::nullopt},
            {"incident comments", QStringLiteral("incident"), [](FleetEditsTest& t) { return t.incident; },  // #24
             [](FleetEditsTest& t, MainWindow& w) {
                 IncidentPanel& i = *w.get<IncidentPanel>();
                 // Incidents are reached from their own list and need no vehicle open. The row is
                 // found by the id in column 4.
                 i.IncidentReport1Click();
                 clickRow(*i.sg47, 4, QString::number(t.incident));
             },
             [](MainWindow& w) { return w.get<IncidentPanel>()->Button349; },
             {[](MainWindow& w, const QString& v) { type(w.get<IncidentPanel>()->Memo8, v); }, QStringLiteral("repcomm"), QStringLiteral("Driver warned"),
              QStringLiteral("Road to be reported")},
             std::nullopt},
            {"log event", QStringLiteral("vehlog"), [](FleetEditsTest& t) { return t.logEvent; },  // #25
             [](FleetEditsTest& t, MainWindow& w) {
                 vehicleOn(w);
                 VehLogPanel& l = *w.get<VehLogPanel>();
                 // sg209 is searched only after the vehicle is open and Button600 has been
                 // pressed; the id stands in its column 5.
                 l.Button600->click();
                 clickRow(*l.sg209, 5, QString::number(t.logEvent));
             },
             [](MainWindow& w) { return w.get<VehLogPanel>()->Button601; },
             {[](MainWindow& w, const QString& v) { type(w.get<VehLogPanel>()->Edit545, v); }, QStringLiteral("tmref"), QStringLiteral("14"),
              QStringLiteral("15")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<VehLogPanel>()->Memo32, v); }, QStringLiteral("desc1"),
                   QStringLiteral("Check the door lock"), QString()}},
            {"trip", QStringLiteral("trip"), [](FleetEditsTest& t) { return t.trip; },  // #26
             [](FleetEditsTest& t, MainWindow& w) {
                 TripAuth& a = *w.get<TripAuth>();
                 a.ripAuth1Click();
                 clickRow(*a.sg34, 0, QString::number(t.trip));
             },
             [](MainWindow& w) { return w.get<TripAuth>()->Button104; },
             {[](MainWindow& w, const QString& v) { type(w.get<TripAuth>()->Edit297, v); }, QStringLiteral("deceased"), QStringLiteral("P Mahlangu"),
              QStringLiteral("Peter Mahlangu")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<TripAuth>()->Edit688, v); }, QStringLiteral("tcnr"), QStringLiteral("TC 7"), QString()}},
            {"repatriation trip", QStringLiteral("repattrip"), [](FleetEditsTest& t) { return t.repatTrip; },  // #27
             [](FleetEditsTest& t, MainWindow& w) {
                 w.get<VehiclePan>()->Vehicles1Click();
                 // Opened by the claim's number, while key and value() use the trip's own tranid.
                 // The two ids come from different tables and must not be swapped.
                 w.get<RepatTripApi>()->repatTrip(t.claim);
             },
             [](MainWindow& w) { return w.get<RepatTrans>()->OkTransport; },
             {[](MainWindow& w, const QString& v) { type(w.get<RepatTrans>()->Edit129, v); }, QStringLiteral("Driver"), QStringLiteral("Thabo"),
              QStringLiteral("Lindiwe")},
             Field{[](MainWindow& w, const QString& v) { type(w.get<RepatTrans>()->Edit125, v); }, QStringLiteral("EstDist"), QStringLiteral("460"),
                   QString()}},
        };
        return editors;
    }
    // Finds a row by its name. The comparison goes through QLatin1String because == on two const
    // char* would compare addresses and not the text.
    static const Editor& editor(const char* name) {
        for (const Editor& e : all())
            if (QLatin1String(e.name) == QLatin1String(name)) return e;
        // A misspelt name throws, which the test framework reports as a failure, so a case cannot
        // drop out unnoticed.
        throw std::logic_error(name);
    }

public:
    // The ids SetUp fills in. The framework makes a new fixture object for each test, so they
    // start at 0 and belong to one test's rows.
    qlonglong vehicle = 0, tyreRepair = 0, charge = 0, service = 0, unitTest = 0, unitReplaced = 0, damage = 0, logEvent = 0, trip = 0, incident = 0, claim = 0, repatTrip = 0;
};

TEST_F(FleetEditsTest, EachEditorKeepsWhatTheOtherDeskSavedAndTellsTheSameFieldChanged) {
    open(headOffice());
    // The second desk is opened after the first and with the same kind of operator, so the two
    // differ in what they type and not in their branch.
    MainWindow& b = secondDesk(headOffice());
    // The records are the same for both of a row's rounds: A's value over B's is A's own again.
    std::vector<twodesks::Editor> rows;
    for (const Editor& e : all()) {
        // Turns a table field into the form the two-desk runner takes. For the tyre repair's order
        // number the values are "PO 3" for A, "PO 2" for B and "PO 3 again" for A's later round.
        // Field b passes B's value alone and leaves the others empty.
        const auto field = [this, &e](const Field& f, const QString& one, const QString& two, const QString& three) {
            // The column is copied into the closure, while e is held by reference into the static
            // table. The id the runner passes is ignored, because value() asks the editor for its
            // key.
            return twodesks::Field{f.set, [&e](MainWindow& w) { e.save(w)->click(); }, [this, &e, column = f.column](qlonglong) { return value(e, column); },
                                   one, two, QString(), true, three};
        };
        rows.push_back({e.name,
                        [this, &e](MainWindow& da, MainWindow& db) {
                            // Both desks open the record before either of them saves, so both
                            // start from the same stored values. The parameter db hides the
                            // fixture's db() inside this lambda. The 0 returned is a filler, as
                            // the reading closures take no notice of it.
                            e.open(*this, da);
                            e.open(*this, db);
                            return qlonglong(0);
                        },
                        field(e.a, e.a.mine, e.a.other, e.a.mine + QStringLiteral(" again")),
                        e.b ? field(*e.b, e.b->other, {}, {}) : twodesks::Field{}});
    }
    twodesks::Desks desks{dialogs, *win, b};
    desks.quiet = true;
    twodesks::run(desks, rows);
}

// A lone desk saves each editor again and again on the record still open,
// its entry changed and changed back: it is never told of a clash with
// itself, each entry goes in, and the editor's other field is not written.
TEST_F(FleetEditsTest, ALoneDeskSavingAgainMeetsNoClashAndWritesNoUntouchedField) {
    open(headOffice());
    std::vector<onedesk::Editor> rows;
    for (const Editor& e : all()) {
        // Reads like value(), but spells a null as "<null>". A Save that wrote an empty text over
        // an untouched null would otherwise be easy to miss.
        const auto raw = [this, &e](const QString& column) {
            const db::Result r =
                db().query(QStringLiteral("select coalesce(`%1`, '<null>') from %2 where tranid = ?").arg(column, e.table), {e.key(*this)});
            // Taken by position, since the coalesce expression has no plain column name to ask
            // for.
            return r.empty() ? QStringLiteral("<none>") : r.first().str(0);
        };
        // The entries go there and back: the order number stored as "PO 1" becomes "PO 3", "PO 2"
        // and "PO 3" again. A Save still comparing with the record as first opened would take the
        // desk's own earlier entry for another's. An editor without a second field gives a
        // constant empty text, in which nothing can differ.
        rows.push_back({e.name, [this, &e](MainWindow& w) { e.open(*this, w); return qlonglong(0); }, e.a.set,
                        [&e](MainWindow& w) { e.save(w)->click(); }, [raw, &e](qlonglong) { return raw(e.a.column); },
                        {e.a.mine, e.a.other, e.a.mine}, {},
                        [raw, &e](qlonglong) { return e.b ? raw(e.b->column) : QString(); }});
    }
    onedesk::run(dialogs, *win, rows);
}

// Each editor's Save under each fault at its COMMIT, its field typed over
// before the next press: nothing typed is lost or written twice, and a held
// save is told as it was found.
TEST_F(FleetEditsTest, EachEditorKeepsWhatWasTypedAfterAHeldSave) {
    open(headOffice());
    std::vector<HeldEdit> rows;
    for (const Editor& e : all()) {
        // The n-th value of the field, a number where it holds one.
        const auto typed = [&e](int n) {
            bool number = false;
            // Keeps a numeric entry numeric: "15" gives "16" for n = 1 and "300" gives "301".
            // Anything toInt refuses gets the number appended, so "PO 3" becomes "PO 3 1" and
            // "12.1" becomes "12.1 1". Different n thus give different texts, and a stored value
            // shows which entry it came from.
            const int v = e.a.mine.toInt(&number);
            return number ? QString::number(v + n) : QStringLiteral("%1 %2").arg(e.a.mine).arg(n);
        };
        // typed is captured by copy because it is local to this turn of the loop, and the closures
        // run after the loop has ended. e can stay a reference, since it lies in the static table.
        rows.push_back({e.name, [this, &e] { e.open(*this, *win); }, [this, &e, typed](int n) { e.a.set(*win, typed(n)); }, typed,
                        [this, &e] { return value(e, e.a.column); }, [this, &e] { return e.save(*win); }});
    }
    // Gets the window's own connection, the one its saves go through, so that the faults strike
    // those saves.
    heldEditsUnderEachFault(win->db(), dialogs, rows);
}

// A screen that no longer shows its record whole saves nothing of it.
TEST_F(FleetEditsTest, ASaveWithoutAWholeRecordOpenWritesNothing) {
    // A listed record that is gone when picked.
    auto gone = [this](const QString& table, const QString& sql) {
        // The row is inserted as soon as gone() is called, and the deletion waits in the returned
        // closure. Between the two a list can be loaded that still shows the record. The statement
        // must have one placeholder, for the registration.
        db().exec(sql, {kReg});
        const qlonglong id = qlonglong(db().lastInsertId());
        return [this, table, id] { db().exec(QStringLiteral("delete from %1 where tranid = ?").arg(table), {id}); return QString::number(id); };
    };
    // A way to lose the open record, and the sign by which the form shows that it will not save.
    // The loop runs leave after opening and refused after Save was pressed.
    struct Case {
        const char* editor;
        std::function<void(MainWindow&)> leave;     // after the record was opened
        std::function<bool(MainWindow&)> refused;   // Save off, or a refusal said
    };
    // This form refuses by switching its button off. Qt's click() does nothing on a disabled
    // button, so the loop can press Save here as in the other cases.
    const auto saveOff = [](MainWindow& w) { return !w.get<RepatTrans>()->OkTransport->isEnabled(); };
    // Looks at the latest message alone, and first makes sure there is one, as lastOf has nothing
    // to return from an empty list.
    const auto told = [this](MainWindow&) { return !dialogs.messages.isEmpty() && lastOf(dialogs.messages).startsWith(QStringLiteral("Nothing was saved")); };
    // Both records are inserted here, ahead of the login below, so they are in the tables before
    // the window fills any list.
    auto damageGone = gone(QStringLiteral("vehhist"), QStringLiteral("insert into vehhist (vehreg, refnr, whatwrong, fixed) values (?, 'R 2', 'Scratch', 'N')"));
    auto tripGone = gone(QStringLiteral("trip"), QStringLiteral("insert into trip (vehreg, branch, timeauth, driver, startkm, endkm, timestart, timeend, reason) "
                                                                "values (?, 'Borelo', now(), 'Borelo Driver 1', 900, 0, '2015-03-06 10:00', "
                                                                "'2006-01-01 01:01', 'Banking')"));
    const std::vector<Case> cases = {
        {"repatriation trip",
         [](MainWindow& w) {
             // The status list's empty line picked: no trip.
             RepatTrans& r = *w.get<RepatTrans>();
             r.Rad1->click();
             r.Button54->click();
             w.get<VehiclePan>()->ScGrid->click(0, 2);
         },
         saveOff},
        {"repatriation trip",
         [](MainWindow& w) {
             // Another claim number typed over the one the trip was opened by.
             QLineEdit* claim = w.get<RepatTrans>()->Edit123;
             claim->setFocus();
             // Moves the cursor to the end without selecting, so the 7 is added to the number and
             // does not replace it: claim 1 would become 17.
             claim->end(false);
             // A key event is used in place of setText because it goes through the input's own
             // typing path and emits textEdited. sendEvent delivers it before returning, so the
             // form has reacted by the time the loop goes on.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
             QApplication::sendEvent(claim, &key);
         },
         saveOff},
        {"trip",
         [&](MainWindow& w) {
             TripAuth& t = *w.get<TripAuth>();
             t.ripAuth1Click();
             // The list is loaded by the line above, and tripGone() runs as an argument, before
             // clickRow starts searching. The row is therefore still listed but no longer stored.
             // Deleting it before the list was loaded would end in "not listed".
             clickRow(*t.sg34, 0, tripGone());
         },
         [](MainWindow& w) { return w.get<TripAuth>()->Label1777->text().startsWith(QStringLiteral("Nothing was saved")); }},
        {"damage event",
         [&](MainWindow& w) {
             DamagePanel& d = *w.get<DamagePanel>();
             d.CheckBox134->click();
             // As with the trip, the record is deleted while sgd6 still lists it, and then picked.
             clickRow(*w.get<VehiclePan>()->sgd6, 0, damageGone(), 1);
         },
         told},
    };
    open(headOffice());
    for (const Case& c : cases) {
        const Editor& e = editor(c.editor);
        SCOPED_TRACE(c.editor);
        e.open(*this, *win);
        // Read afresh for each case, since the cases share one window and one database and two of
        // them use the same record.
        const QString was = value(e, e.a.column);
        c.leave(*win);
        e.a.set(*win, e.a.mine);
        e.save(*win)->click();
        // The check is on the record opened first, not on the one that is gone: text typed after
        // leaving must not land in the record the form showed earlier.
        EXPECT_EQ(value(e, e.a.column), was);
        // SetUp stored one repatriation trip. A second one would mean that Save, having lost its
        // record, had added a new one.
        EXPECT_EQ(count(QStringLiteral("select count(*) from repattrip")), 1);
        EXPECT_TRUE(c.refused(*win));
    }
}

// A value its column cannot hold, new or edited, is refused in the words of
// the field it was typed into and nothing of it is written; one at the
// column's limit is saved.
TEST_F(FleetEditsTest, AValueTooLongForItsColumnIsRefusedInTheFieldsOwnWords) {
    // The euro sign takes three bytes in UTF-8, so 21845 of them fill 65535 bytes exactly and
    // 21846 need 65538. This shows that the limit counts bytes: the refused text is far below
    // 65535 characters.
    const QString euro(QChar(0x20AC));
    // Builds a reader for records whose id is not known beforehand, by taking the highest tranid.
    // Before the new incident is saved it reads the seeded 'A bump', and a refused save must leave
    // it so; after the accepted one it reads the new row.
    const auto newest = [this](const char* column, const char* table) {
        return [=, this] {
            const db::Result r = db().query(QStringLiteral("select %1 as v from %2 order by tranid desc limit 1").arg(QLatin1String(column), QLatin1String(table)));
            return r.empty() ? QStringLiteral("<none>") : r.first().str(u"v");
        };
    };
    // For an existing record the editor table already knows key and table, so a name and a column
    // are enough.
    const auto edited = [this](const char* name, const char* column) {
        return [=, this] { return value(editor(name), QString::fromLatin1(column)); };
    };
    const auto openEditor = [](const char* name) { return [=](FleetEditsTest& t, MainWindow& w) { FleetEditsTest::editor(name).open(t, w); }; };
    // Each case is run twice by the loop below, first with the value that is too long and then
    // with the one that just fits, opening the form anew both times. stored has to work before the
    // record exists, as some cases create it.
    struct Case {
        const char* what;
        std::function<void(FleetEditsTest&, MainWindow&)> open;   // the form filled but for the field
        std::function<void(MainWindow&, const QString&)> type;
        std::function<QPushButton*(MainWindow&)> save;
        std::function<QString()> stored;
        QString over, limit, said;
    };
    const std::vector<Case> cases = {
        {"a fine's points",
         [](FleetEditsTest&, MainWindow& w) {
             FinesPanel& f = *w.get<FinesPanel>();
             f.Drivers1Click();
             // ASSERT leaves this lambda only, not the test. It guards itemText(0) on the next
             // line, which would give an empty text for an empty list.
             ASSERT_GT(f.ComboBox154->count(), 0);
             FleetTest::pick(f.ComboBox154, f.ComboBox154->itemText(0));
             // Changing the index in code does not emit activated, which Qt keeps for a user's
             // choice, so the handler is called by hand.
             f.ComboBox154Change();
             f.ComboBox155->setEditText(QStringLiteral("Speeding"));
         },
         [](MainWindow& w, const QString& v) { type(w.get<FinesPanel>()->Edit558, v); }, [](MainWindow& w) { return w.get<FinesPanel>()->Button362; },
         newest("whatpoint", "fines"), QStringLiteral("99999999999999"), QStringLiteral("9999999999"),
         QStringLiteral("The fine was not saved. Points Lost is too long: at most 10 characters.")},
        {"a new incident's account",
         [](FleetEditsTest&, MainWindow& w) {
             IncidentPanel& i = *w.get<IncidentPanel>();
             i.IncidentReport1Click();
             i.Button352->click();
             // The other inputs get a short text, so that the account typed into Memo7 is what the
             // refusal has to be about.
             for (QLineEdit* e : {i.Edit546, i.Edit547, i.Edit548}) e->setText(QStringLiteral("At the depot"));
         },
         [](MainWindow& w, const QString& v) { type(w.get<IncidentPanel>()->Memo7, v); }, [](MainWindow& w) { return w.get<IncidentPanel>()->Button349; },
         newest("repwhat", "incident"), QString(70000, QLatin1Char('x')), QString(65535, QLatin1Char('x')),
         QStringLiteral("Explain in detail what happened is too long: at most 65535 characters.")},
        {"an incident's comments", openEditor("incident comments"),
         [](MainWindow& w, const QString& v) { type(w.get<IncidentPanel>()->Memo8, v); }, [](MainWindow& w) { return w.get<IncidentPanel>()->Button349; },
         edited("incident comments", "repcomm"), QString(70000, QLatin1Char('c')), QString(65535, QLatin1Char('c')),
         QStringLiteral("Management Comments is too long: at most 65535 characters.")},
        {"a damage event's IR number", openEditor("damage event"),
         [](MainWindow& w, const QString& v) { type(w.get<DamagePanel>()->Edit661, v); }, [](MainWindow& w) { return w.get<DamagePanel>()->Button121; },
         edited("damage event", "irnr"), euro.repeated(21846), euro.repeated(21845),
         QStringLiteral("Ir Nr is too long: at most 65535 characters, fewer with accented letters or symbols.")},
        {"a damage event's order number", openEditor("damage event"),
         [](MainWindow& w, const QString& v) { type(w.get<DamagePanel>()->Edit306, v); }, [](MainWindow& w) { return w.get<DamagePanel>()->Button121; },
         edited("damage event", "ordnr"), QString(31, QLatin1Char('7')), QString(30, QLatin1Char('7')),
         QStringLiteral("Order Nr is too long: at most 30 characters.")},
        {"a new damage event's IR number",
         [](FleetEditsTest&, MainWindow& w) {
             vehicleOn(w);
             DamagePanel& d = *w.get<DamagePanel>();
             d.Button122->click();
             // This reference is what the case's stored function searches for, so the two texts
             // must stay the same.
             d.Edit303->setText(QStringLiteral("R 9"));
             d.Edit325->setText(QStringLiteral("Scratch"));
         },
         [](MainWindow& w, const QString& v) { type(w.get<DamagePanel>()->Edit661, v); }, [](MainWindow& w) { return w.get<DamagePanel>()->Button121; },
         [this] {
             const db::Result r = db().query(QStringLiteral("select irnr from vehhist where refnr = 'R 9'"));
             return r.empty() ? QStringLiteral("<none>") : r.first().str(u"irnr");
         },
         euro.repeated(21846), euro.repeated(21845),
         QStringLiteral("Ir Nr is too long: at most 65535 characters, fewer with accented letters or symbols.")},
    };
    open(headOffice());
    // Makes every user a driver before the loop reaches the fines case, which asserts that
    // ComboBox154 has an entry.
    db().exec(QStringLiteral("update users set driver = 'Y'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString was = c.stored();
        // Counted over messages and errors together, since a refusal may come as either, and taken
        // before the form is opened. The refusal must then be the one dialog of the whole round:
        // opening and typing have to stay silent.
        const qsizetype said = dialogs.messages.size() + dialogs.errors.size();
        c.open(*this, *win);
        c.type(*win, c.over);
        c.save(*win)->click();
        const QString told = (dialogs.messages + dialogs.errors).join(QLatin1Char('\n'));
        EXPECT_EQ(dialogs.messages.size() + dialogs.errors.size(), said + 1);
        // The text holds everything said since the test began, so a failure prints just its last
        // 300 characters.
        EXPECT_TRUE(told.contains(c.said)) << told.right(300).toStdString();
        // The operator is to read the field's own words, without a "Details:" part added to them.
        EXPECT_FALSE(told.contains(QStringLiteral("Details:")));
        EXPECT_EQ(c.stored(), was);
        // Opening again clears away the refused text, so the second round starts from a fresh
        // form.
        c.open(*this, *win);
        c.type(*win, c.limit);
        c.save(*win)->click();
        // Compared in full, so a value cut short on its way into the column fails as well.
        EXPECT_EQ(c.stored(), c.limit);
    }
}

}  // namespace
