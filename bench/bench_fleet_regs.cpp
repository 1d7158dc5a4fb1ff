// What the fleet's registers cost over a branch's link: 2,000 vehicles and
// 200,000 rows in each register table (damage, inspections, events,
// washes, odometer checks, bookings, fines, funerals). Each action runs
// through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare,
// samples interleaved, and the rows the server read by scanning whole tables.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "ListBench.h"
#include "core/Demo.h"
#include "fleet/Damage.h"
#include "fleet/Fines.h"
#include "fleet/VehBook.h"
#include "fleet/VehInsp.h"
#include "fleet/VehLog.h"
#include "fleet/VehSchedule.h"
#include "fleet/VehiclePanel.h"
#include "fleet/Wash.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

// Fills a database with vehicles and register rows, opens the main window on it and times the
// fleet panels by calling their own click and change handlers. Each Action pairs a preparing
// lambda with the lambda to be measured, so that typing and ticking stay apart from the save or
// lookup itself. The lambdas refer to the panels and to one shared counter, next, which varies the
// values they enter. The vehicle page is opened and a cell selected before the other panels are
// fetched, and two of the lists are measured once more after all the actions.
const QString kDatabase = QStringLiteral("hvxbench_fleetregs");
constexpr int kVehicles = 2000;
const int kRows = bench::scaled(1000000);

// Builds the SQL that spreads a register's rows over the vehicles: row 1 gives 'RV 0002 GP', row
// 2000 wraps to 'RV 0001 GP'. The result has to match the numbers inserted into vehicle below. As
// lpad cuts longer numbers to four digits, kVehicles must stay under 10,000.
QString reg(const char* seq) { return QStringLiteral("concat('RV ', lpad(1 + (%1 mod %2), 4, '0'), ' GP')").arg(QString::fromLatin1(seq)).arg(kVehicles); }

void generate(db::Connection& c) {
    bench::seeded(c);
    // Stands before the early return, so it is applied on every run, also when the stored rows are
    // kept.
    c.exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01'"));
    if (bench::holds(c, {{"vehicle", kVehicles}, {"vehwash", kRows}, {"vehhist", 0}, {"vehinsp", 0}, {"vehlog", 0}, {"vehkm", 0}, {"bookings", 0}, {"fines", 0}, {"funeral", 0}, {"stockmove", 0}},
                    QStringLiteral("%1 vehicles and %2 rows a register").arg(kVehicles).arg(kRows)))
        return;
    // elt counts from 1 and gives null for 0, hence the 1 + before the remainder: vehicle 1
    // belongs to Castry, vehicle 5 to Borelo. Odometers end at 52,000, below the 60,000 and 61,000
    // used as readings elsewhere in this bench.
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, available, funeral, odometer, regdate, nextref) "
                          "select concat('RV ', lpad(seq, 4, '0'), ' GP'), elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), "
                          "'Y', 'Y', 50000 + seq, current_date + interval 90 day, '1' from seq_1_to_%1")
               .arg(kVehicles));
    const QString n = QString::number(kRows);
    // Every third row is still unfixed. Because 2,000 divides by 4, all rows of one vehicle name
    // the same fault: RV 0001 gets rows 2000, 4000 and so on, all 'Engine : Oil'.
    c.exec(QStringLiteral("insert into vehhist (vehreg, refnr, daterep, kmread, detail, whatwrong, fixed) select %1, seq, now() - interval (seq mod 3000) day, "
                          "'60000', 'Bench damage', elt(1 + seq mod 4, 'Engine : Oil', 'Bonnet : L/S', 'Registration', 'Cab : Water'), "
                          "if(seq mod 3 = 0, 'N', 'Y') from seq_1_to_%2").arg(reg("seq"), n));
    // The answers are one string of 109 characters with a single 0 at position 101. Inspections
    // lie ten minutes apart, so seven full days hold 1,008 of them, which sets the size of the
    // seven-day report measured below.
    c.exec(QStringLiteral("insert into vehinsp (`user`, vehreg, driver, branch, insp, reso, licexp, insdate) select 'Bench', %1, 'Bench', 'Borelo', "
                          "concat(repeat('1', 100), '0', repeat('1', 8)), 'OK', current_date, now() - interval (seq * 10) minute from seq_1_to_%2")
               .arg(reg("seq"), n));
    // One row in 200 lacks whoconf. Those rows fall on just ten vehicles, RV 0001, RV 0201 and so
    // on to RV 1801, since 200 divides 2,000.
    c.exec(QStringLiteral("insert into vehlog (vehreg, `user`, `date`, categ, desc1, refnr, whoconf) select %1, 'Bench', now() - interval seq minute, "
                          "'Parts', 'Bench event', seq, if(seq mod 200 = 0, null, 'Bench') from seq_1_to_%2").arg(reg("seq"), n));
    // Rows without conwho are multiples of 400 and therefore even, so each of them is also
    // polished. The extra day keeps generated washes in the past, clear of the future dates that
    // the wash save enters.
    c.exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch, polish, conwho) select %1, now() - interval (seq * 5) minute - interval 1 day, "
                          "'Bench', 'Borelo', if(seq mod 2 = 0, 'Y', 'N'), if(seq mod 400 = 0, null, 'Bench') from seq_1_to_%2").arg(reg("seq"), n));
    c.exec(QStringLiteral("insert into vehkm (vehreg, kmdate, kmread, `user`) select %1, now() - interval (seq * 5) minute - interval 1 day, '60000', 'Bench' "
                          "from seq_1_to_%2").arg(reg("seq"), n));
    // Each of 4,000 days back from today gets its share of one-hour bookings at eight; a million
    // rows make 250 a day. The bookings action looks at the latest 300 of these days.
    c.exec(QStringLiteral("insert into bookings (bookwhat, whatnr, branch, bookwho, starttime, endtime, bookdate) select '1', %1, 'Borelo', 'Bench', "
                          "current_date + interval 8 hour - interval (seq mod 4000) day, current_date + interval 9 hour - interval (seq mod 4000) day, now() "
                          "from seq_1_to_%2").arg(reg("seq"), n));
    // Drivers run from 0 to 4999, so a million rows give each 200 fines. Expiry dates reach from
    // 300 days ago to 399 days ahead, which mixes expired and current ones.
    c.exec(QStringLiteral("insert into fines (driver, whatfine, whatpoint, datelost, dateexp, `user`, datedone) select concat('Driver ', seq mod 5000), "
                          "'Speeding', '2', current_date, current_date + interval (seq mod 700) day - interval 300 day, 'Bench', now() from seq_1_to_%1").arg(n));
    // Lowering dates run from 3,000 days ahead to 2,999 days back, so the coming week is filled as
    // well. Row 3000 falls on today.
    c.exec(QStringLiteral("insert into funeral (VehReg, LowerDate, LowerPlace, DecName) select %1, current_date - interval (seq mod 6000) day + interval 3000 day, "
                          "'Borelo', 'Bench deceased' from seq_1_to_%2").arg(reg("seq"), n));
    // Gives one user the name of a driver who has fines; the fines action picks that name.
    c.exec(QStringLiteral("update users set name = 'Driver 7' where name <> 'Administrator' limit 1"));
    // Puts both stock codes in every branch, with a quantity so large that repeated saves will not
    // use it up.
    for (const char* code : {"vehw001", "vehst07"})
        c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, Creator) select ?, branchname, 'Wash', 100000000, 'Bench' from branch"),
               {QString::fromLatin1(code)});
    // Refreshes the optimiser's statistics after the bulk inserts; with stale ones the server
    // could choose other plans and the timings would mislead.
    c.exec(QStringLiteral("analyze table vehicle, vehhist, vehinsp, vehlog, vehwash, vehkm, bookings, fines, funeral, stock"));
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which reads the platform when it is constructed. A platform
    // set by the user is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    // findText gives -1 for a missing text, which clears the selection. An editable box then still
    // receives the text as if typed, while a fixed list is left with nothing chosen.
    auto pick = [](QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        if (c->isEditable()) c->setEditText(text);
    };
    VehiclePan& p = *w.get<VehiclePan>();
    p.Vehicles1Click();
    p.VehGridSelectCell(0, 1);
    auto* d = w.get<DamagePanel>();
    auto* l = w.get<VehLogPanel>();
    auto* s = w.get<VehSchedule>();
    auto* insp = w.get<VehInspPanel>();
    auto* book = w.get<VehBookPanel>();
    auto* km = w.get<VehKmPanel>();
    auto* wash = w.get<WashPanel>();
    auto* fines = w.get<FinesPanel>();
    // Shared by several actions and advanced in their preparation, so a value used by one is not
    // repeated by another.
    int next = 0;
    using bench::Action;
    Action damageList{"damage list (all)", 10, [&] { d->CheckBox134->setChecked(true); }, [&] { d->CheckBox134Click(); }};
    Action damageSave{"damage save (new event)", 20,
                      [&] {
                          d->Button122Click();
                          d->Edit303->setText(QStringLiteral("B%1").arg(next++));
                          d->Edit325->setText(QStringLiteral("Bench"));
                      },
                      [&] { d->Button121Click(); }};
    Action damageUpdate{"damage save (deduction done)", 20,
                        [&] {
                            d->CheckBox134->setChecked(true);
                            d->CheckBox134Click();
                            d->sgd6SelectCell(1, 1);
                            d->CheckBox339->setChecked(true);
                            d->SalDone->setChecked(true);
                            d->Label1544->hide();
                        },
                        [&] { d->Button121Click(); }};
    insp->InspectVehicle1Click();
    Action inspSave{"inspection save (licence changed)", 20,
                    [&] {
                        insp->Button124Click();
                        // Since 37 has no factor in common with 2,000, two counter values meet the
                        // same vehicle only when they differ by a multiple of 2,000. Counter 0
                        // gives RV 0001, counter 1 gives RV 0038.
                        pick(insp->ComboBox60, QStringLiteral("RV %1 GP").arg(1 + (next++ * 37) % kVehicles, 4, 10, QLatin1Char('0')));
                        insp->combobox60Exit();
                        insp->ComboBox61->setCurrentIndex(0);
                        for (int i = 0; i < fleet::insp::kRequired; ++i) insp->yes[size_t(i)]->setChecked(true);
                        // Moves on from the date the page shows, so that the save has a changed
                        // date to write.
                        insp->dt27->setDate(insp->dt27->date().addDays(1));
                    },
                    [&] { insp->Button127Click(); }};
    Action inspReport{"inspection report (All, 7 days)", 5,
                      [&] {
                          insp->Button125Click();
                          insp->ComboBox59->setCurrentIndex(0);
                          // Six days back plus today makes the seven days.
                          insp->DT92->setDate(sysinfo::today().addDays(-6));
                      },
                      [&] { insp->Button129Click(); }};
    Action logList{"event log (waiting)", 10, [] {}, [&] { l->Button600Click(); }};
    Action logSave{"event save (new)", 20,
                   [&] {
                       l->Button599Click();
                       l->ComboBox290->setCurrentIndex(next++ % kVehicles);
                       l->ComboBox291->setCurrentIndex(0);
                       l->Memo32->setPlainText(QStringLiteral("Bench event"));
                   },
                   [&] { l->Button601Click(); }};
    Action schedule{"schedule (next week)", 10, [] {}, [&] { s->ShowVehScheduleClick(); }};
    book->VehicleBooking1Click();
    // Signals are blocked while the date is set, so that the change handler does not already run
    // during preparation; the measured part calls it directly.
    Action bookings{"bookings of a day", 10, [&] { book->dt29->blockSignals(true); book->dt29->setDate(sysinfo::today().addDays(-(next++ % 300))); book->dt29->blockSignals(false); },
                    [&] { book->dt29Change(); }};
    Action kmList{"km-check list", 10, [] {}, [&] { km->VehicleKm1Click(); }};
    Action washSave{"wash save (polished)", 20,
                    [&] {
                        wash->Wash1Click();
                        pick(wash->ComboBox153, QStringLiteral("RV %1 GP").arg(1 + (next++ * 41) % kVehicles, 4, 10, QLatin1Char('0')));
                        // Reads next after the line above has advanced it: counter 0 pairs RV 0001
                        // with the day after tomorrow, counter 1 pairs RV 0042 with the day after
                        // that. Swapping the two lines would shift the dates.
                        wash->dt110->setDate(sysinfo::today().addDays(1 + next));
                        wash->Edit534->setText(QStringLiteral("61000"));
                        wash->Edit679->setText(QStringLiteral("2"));
                        wash->CheckBox495->setChecked(true);
                        wash->Edit678->setText(QStringLiteral("1"));
                    },
                    [&] { wash->Button340Click(); }};
    Action polish{"polish confirmation list", 10, [] {}, [&] { wash->Button480Click(); }};
    fines->Drivers1Click();
    Action finesList{"a driver's fines", 10, [&] { pick(fines->ComboBox154, QStringLiteral("Driver 7")); }, [&] { fines->ComboBox154Change(); }};
    // The actions are handed over by address and capture locals by reference, so they must all
    // live until this call returns.
    bench::ActionBench{kDatabase, 30}.measureAll({&damageList, &damageSave, &damageUpdate, &inspSave, &inspReport, &logList, &logSave,
                                                         &schedule, &bookings, &kmList, &washSave, &polish, &finesList},
                                                        stage);
    bench::measureLists({{"list: event log (waiting)", 10, [] {}, [&] { l->Button600Click(); }},
                         {"list: vehicle schedule (next week)", 10, [] {}, [&] { s->ShowVehScheduleClick(); }}},
                        w, *stage.proxy, *stage.admin, kDatabase);
    return 0;
}
