// What the trip panel costs over a branch's link: 2,000 vehicles and a
// million trips (most closed and confirmed, some open, some waiting for the
// vigil, a few with unchecked passengers), 60 drivers. Each action runs
// through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare,
// the samples interleaved, and the rows the server read by scanning whole tables.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTimeEdit>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "ListBench.h"
#include "core/Demo.h"
#include "fleet/Registers.h"
#include "Generator.h"
#include "fleet/TripPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

// Builds or reuses a filled database, opens the main window on it and drives the trip panel
// through its own click handlers, so a sample runs the code that a user's click runs. Each Action
// pairs a lambda that prepares the fields with one that performs the click. Counters in main are
// captured by reference and move the writing actions on to another vehicle or trip each time,
// because a saved trip changes the rows that the next sample would meet. A save that leaves
// Panel60 open aborts the program, so a refused trip is not timed as a quick one.
const QString kDatabase = QStringLiteral("hvxbench_trips");
const int kVehicles = 2000;
// The environment value wins when it is above zero; unset or non-numeric text reads as 0 and falls
// back to the scaled default. The total includes the kOpen open trips, so 1,000,000 means 999,700
// closed ones.
const int kTrips = qEnvironmentVariableIntValue("HVX_BENCH_TRIPS") > 0 ? qEnvironmentVariableIntValue("HVX_BENCH_TRIPS") : bench::scaled(1000000);
constexpr int kOpen = 300;   // open trips, on vehicles 1 to 300; the first 200 authorised

// The server makes the rows itself with insert ... select over MariaDB's seq_1_to_N sequence
// tables, so no row data crosses the connection. When bench::holds answers true, the rows already
// there are kept and nothing below runs.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (bench::holds(c, {{"trip", kTrips}, {"vehicle", kVehicles}, {"vehhist", 0}, {"funeral", 0}, {"body", 0}, {"tombstone", 0}},
                    QStringLiteral("%1 vehicles and %2 trips").arg(kVehicles).arg(kTrips)))
        return;
    // The users table is not among the tables named to bench::holds, so drivers of an earlier fill
    // are deleted by name first; otherwise each refill would add another 60.
    c.exec(QStringLiteral("delete from users where Name like 'Bench Driver %'"));
    // elt counts from 1, hence 1 + seq mod 5. Vehicle 7 becomes 'BV 0007 GP' with index 3,
    // 'Gorvik'.
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, available, funeral, odometer) select concat('BV ', lpad(seq, 4, '0'), ' GP'), "
                          "elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), 'Y', 'Y', 500000 from seq_1_to_%1")
               .arg(kVehicles));
    c.exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, driver, driverex) select concat('Bench Driver ', seq), concat('BD', seq), "
                          "elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), '1111', 'Y', '2099-01-01' from seq_1_to_60"));
    // Closed and confirmed trips over three years; every 500th waits for the vigil,
    // every 2,000th has an unchecked passenger.
    c.exec(QStringLiteral("insert into trip (`user`, branch, timeauth, vehreg, driver, startkm, endkm, timestart, timeend, reason, route, canauth, "
                          "tup, authby, vigil, pass1, pass1ch, pass2ch, pass3ch, pass4ch, pass5ch, pass6ch, pass7ch, pass8ch, pass9ch) "
                          "select 'Bench', elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), "
                          "now() - interval (seq mod 1000) day, concat('BV ', lpad(1 + seq mod %1, 4, '0'), ' GP'), concat('Bench Driver ', 1 + seq mod 60), "
                          "1000 + seq, 1050 + seq, now() - interval (seq mod 1000) day - interval 5 hour, now() - interval (seq mod 1000) day, 'Banking', "
                          "'Branch - bank', '0', now(), 'Bench Manager', if(seq mod 500 = 0, null, 'Y'), if(seq mod 2000 = 0, 'Bench Passenger', ''), "
                          "if(seq mod 2000 = 0, null, 'Y'), 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y' from seq_1_to_%2")
               .arg(kVehicles)
               .arg(kTrips - kOpen));
    // endkm 0 marks a trip as open, which is what the closing action's query looks for. Rows 201
    // to 300 get a null authby.
    c.exec(QStringLiteral("insert into trip (`user`, branch, timeauth, vehreg, driver, startkm, endkm, timestart, timeend, reason, route, canauth, "
                          "tup, authby, mortno, pass1ch, pass2ch, pass3ch, pass4ch, pass5ch, pass6ch, pass7ch, pass8ch, pass9ch) "
                          "select 'Bench', 'Head Office', now(), concat('BV ', lpad(seq, 4, '0'), ' GP'), 'Bench Driver 1', 500000, 0, "
                          "now() - interval 1 hour, '2006-01-01 01:01', 'Shift of Corps', 'Mortuary - church', '0', '2006-01-01 01:01', "
                          "if(seq <= 200, 'Bench Manager', null), concat('Bo', lpad(seq, 7, '0')), 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y' "
                          "from seq_1_to_%1")
               .arg(kOpen));
    // These tags equal the mortno of the open trips: the trip on vehicle 17 and funeral row 17
    // both carry Bo0000017.
    c.exec(QStringLiteral("insert into funeral (bodytag) select concat('Bo', lpad(seq, 7, '0')) from seq_1_to_%1").arg(kOpen));
    // Fresh statistics after the bulk load let the optimizer choose its plans by the real table
    // sizes; stale ones could distort both the times and the scan counts.
    c.exec(QStringLiteral("analyze table vehicle, trip, users, funeral"));
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while QApplication is constructed, so it must be set before that. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    db::Connection& admin = *stage.admin;
    MainWindow& w = *stage.window;
    w.session.UserBranch = QStringLiteral("Head Office");
    TripAuth& t = *w.get<TripAuth>();
    // findText gives -1 for a text that is not in the list, which clears the selection; an
    // editable box then still receives the text as if typed.
    auto pick = [](QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        if (c->isEditable()) c->setEditText(text);
    };
    using bench::Action;
    Action open{"open-trip list", 10, [] {}, [&] { t.ripAuth1Click(); }};
    Action vigil{"vigil list", 10, [] {}, [&] { t.Button343Click(); }};
    // sg34 is made visible before each run, so the click meets the same state every time.
    Action recent{"recent-trip list", 5, [&] { t.sg34->setVisible(true); }, [&] { t.Button182Click(); }};
    Action passengers{"passenger list", 10, [] {}, [&] { t.Button133Click(); }};
    Action km{"driver km", 5, [] {}, [&] { t.Button596Click(); }};
    // Incremented before use, so the first new trip takes BV 0301 GP. A vehicle is not used twice,
    // since its first new trip leaves it with an open one.
    int fresh = kOpen;   // vehicles without an open trip
    Action capture{"new trip", 20,
                   [&] {
                       t.Button103Click();
                       pick(t.ComboBox52, QStringLiteral("BV %1 GP").arg(++fresh, 4, 10, QLatin1Char('0')));
                       pick(t.ComboBox53, QStringLiteral("Bench Driver 1"));
                       pick(t.ComboBox54, QStringLiteral("Banking"));
                       t.Edit293->setText(QStringLiteral("500100"));
                       t.RichEdit13->setPlainText(QStringLiteral("Branch - bank - branch"));
                   },
                   [&] {
                       t.Button104Click();
                       // isHidden reads the panel's own flag, while isVisible would also be false
                       // whenever a parent is not shown.
                       if (!t.Panel60->isHidden()) std::abort();
                   }};
    // Counts up from vehicle 1, so the authorised trips on vehicles 1 to 200 are closed first.
    int closing = 0;
    Action close{"close with postings", 20,
                 [&] {
                     ++closing;
                     const QString id = admin.query(QStringLiteral("select tranid from trip where vehreg = ? and endkm = 0"),
                                                     {QStringLiteral("BV %1 GP").arg(closing, 4, 10, QLatin1Char('0'))})
                                            .first()
                                            .str(u"tranid");
                     // The list is loaded again for each sample because the previous one closed a
                     // trip. Its rows are then searched for the id read above.
                     t.ripAuth1Click();
                     // Row 0 holds the headings, and cell takes the column before the row.
                     for (int r = 1; r < t.sg34->rowCount(); ++r)
                         if (t.sg34->cell(0, r) == id) t.sg34SelectCell(0, r);
                     t.CheckBox281->setChecked(true);
                     // The trip started at 500000, so this closes it at 180 km.
                     t.Edit294->setText(QStringLiteral("500180"));
                     // Today at 23:59 lies after the start, which was set one hour before the rows
                     // were generated.
                     t.dt34->setDate(sysinfo::today());
                     t.dt341->setTime(QTime(23, 59));
                 },
                 [&] {
                     t.Button104Click();
                     if (!t.Panel60->isHidden()) std::abort();
                 }};
    // A closed trip's end corrected by Head Office: asked, meant, and saved with its postings.
    int corrected = 0;
    Action correct{"correct a closed trip", 20,
                   [&] {
                       // Nobody is there to answer the correction's question, so Yes is set up
                       // beforehand.
                       bench::answerQuestions(dialogs::Answer::Yes);
                       // Round the closed trips again when the samples outnumber them (a small scale).
                       const qlonglong closed = admin.query(QStringLiteral("select count(*) as n from trip where vehreg = 'BV 1500 GP' and endkm > 0"))
                                                    .first()
                                                    .toInt(u"n");
                       if (closed == 0) std::abort();
                       // The remainder keeps the offset below the number of closed trips. With 500
                       // of them, samples 1 to 499 take offsets 1 to 499 and sample 500 takes
                       // offset 0, the newest trip.
                       const db::Row r = admin.query(QStringLiteral("select tranid, endkm from trip where vehreg = 'BV 1500 GP' and endkm > 0 "
                                                                    "order by tranid desc limit 1 offset ?"),
                                                     {++corrected % closed})
                                             .first();
                       // The grid gets a single row holding just the trip id, so the trip can be
                       // selected without loading the recent-trip list first.
                       ui::GridBlock one = t.sg35->block();
                       one << r.str(u"tranid");
                       one.endRow();
                       t.sg35->fill(std::move(one));
                       t.sg35SelectCell(0, 1);
                       // Adding 10 to the end reading just fetched makes each sample a real
                       // change, even when the same trip comes round again.
                       t.Edit294->setText(QString::number(r.toInt(u"endkm") + 10));
                       t.dt34->setDate(sysinfo::today());
                       t.dt341->setTime(QTime(23, 59));
                   },
                   [&] {
                       t.Button104Click();
                       if (!t.Panel60->isHidden()) std::abort();
                   }};
    // Loads the open-trip list once before measuring, so the first sample does not start from an
    // unfilled panel.
    t.ripAuth1Click();
    bench::ActionBench{kDatabase, 26}.measureAll({&open, &vigil, &recent, &passengers, &km, &capture, &close, &correct}, stage);
    // The shown rows are counted in the grid each click fills: sg35 for recent trips, sg118 for
    // driver km.
    bench::measureLists({{.name = "list: recent trips", .samples = 9, .setup = [&] { t.sg34->setVisible(true); }, .run = [&] { t.Button182Click(); },
                          .shown = bench::gridRows(*t.sg35)},
                         {.name = "list: driver km", .samples = 10, .setup = [] {}, .run = [&] { t.Button596Click(); }, .shown = bench::gridRows(*t.sg118)}},
                        w, *stage.proxy, *stage.admin, kDatabase);
    return 0;
}
