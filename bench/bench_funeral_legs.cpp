// What the travel page's and the goods page's field rules and the page-2
// step cost over a branch's link, on a million arrangements (each with its
// vehicle leg and lowering) and 200,000 vehicle bookings: the free vehicles
// of a type, the registration's clash check, the free lowering devices, the
// place check, the kilometre cost, the coffin's price limits, and the rules
// that only compute. Each action runs through a proxy that adds 0, 1 and
// 20 ms of round trip, beside its statements sent bare, with the rows the
// server read by scanning whole tables. The vehicle actions run once more
// without the bookings' end-time index, as before it was added.
// With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "funerals/ArrangePanel.h"
#include "funerals/RulesVehiclesPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_legs");
constexpr int kBranches = 20, kVehicles = 200, kDevices = 100;
const int kFunerals = bench::scaled(1000000), kBookings = bench::scaled(200000);

// A million arrangements over five years, each with one of 200 vehicles on
// its church-to-grave leg and one of 100 lowering devices; 200,000 bookings
// of the same vehicles; trips to the places; kept between runs.
void generate(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kBranches);
    // 200 vehicles, ten a branch, five of each type.
    c.exec(QStringLiteral("delete from vehicle"));
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, type, available, funeral) select concat('BV', lpad(s.seq, 4, '0'), 'GP'), "
                          "b.branchname, if((s.seq div %2) % 2 = 0, 'Executive', 'LDV'), 'Y', 'Y' from seq_1_to_%1 s "
                          "join (select branchname, row_number() over (order by tranid) - 1 as n from branch order by tranid limit %2) b "
                          "on b.n = s.seq % %2")
               .arg(kVehicles)
               .arg(kBranches));
    if (bench::holds(c, {{"funeral", kFunerals}, {"bookings", 0}, {"lowerdev", 0}, {"trip", 0}},
                     QStringLiteral("%1 arrangements and %2 bookings").arg(kFunerals).arg(kBookings)))
        return;
    bench::loweringDevices(c, kDevices, kBranches);
    bench::arrangements(c, {.count = kFunerals, .branches = 0, .vehicles = kVehicles, .devices = kDevices});
    bench::bookings(c, kBookings, kVehicles);
    c.exec(QStringLiteral("insert into trip (tplace, startkm, endkm) select concat('Place ', s.seq % 50), 1000, 1000 + s.seq % 90 "
                          "from seq_1_to_20000 s"));
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, minsell, maxsell, Creator) "
                          "select concat('CF', lpad(s.seq, 3, '0')), 'Borelo', concat('Painted Coffin - 6ft ', s.seq), 5, '2500', '1500.00', "
                          "'3000.00', 'Bench' from seq_1_to_40 s"));
    c.exec(QStringLiteral("update install set Km_Rate = '450'"));
    c.exec(QStringLiteral("analyze table vehicle, lowerdev, trip, stock"));
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
    ViewArrange& v = *w.get<ViewArrange>();
    auto* rules = funerals::PageRules::of(&v);
    if (!rules) return 1;
    // A branch user of Borelo, as the branches work; a leg today from 10:00 to 12:00.
    w.session.UserBranch = QStringLiteral("Borelo");
    const QDate today = sysinfo::today();
    auto travel = [&] {
        v.Arrangements1Click();
        v.FunBranch->setEditText(QStringLiteral("Borelo"));
        v.FunTipe->setEditText(QStringLiteral("Cash Funeral"));
        v.FunId->setText(QStringLiteral("5005125009087"));
        v.VehTipe->setEditText(QStringLiteral("Executive"));
        v.ChurchToGrave->setDate(today);
        v.T5->setTime(QTime(10, 0));
        v.DateTimePicker3->setTime(QTime(12, 0));
        v.Edit188->setText(QStringLiteral("25"));
        v.Edit189->setText(QStringLiteral("10"));
        v.Edit190->setText(QStringLiteral("50"));
        v.Edit191->setText(QStringLiteral("15"));
        v.LowerDate->setDate(today);
        v.T4->setTime(QTime(13, 0));
        v.Coffin->setEditText(QStringLiteral("Painted Coffin - 6ft"));
        v.FunArrP2->hide();
        v.FunArr->show();
    };
    Action vehicles{"free vehicles of a type", 30, travel, [&] { rules->VehTipeChange(); }};
    Action clash{"registration clash check", 30, [&] {
                     travel();
                     v.VehReg->clear();
                     v.VehReg->addItem(QStringLiteral("BV0002GP"));
                     v.VehReg->setCurrentIndex(0);
                 },
                 [&] { rules->VehRegChange(); }};
    Action devices{"free lowering devices (enter)", 30, travel, [&] { rules->LowerDevEnter(); }};
    Action place{"place check", 30, [&] {
                     travel();
                     v.ComboBox108->clear();
                     v.ComboBox108->addItem(QStringLiteral("Place 7"));
                     v.ComboBox108->setCurrentIndex(0);
                 },
                 [&] { rules->combobox108Change(); }};
    Action km{"kilometre cost", 30, [&] {
                  travel();
                  v.KmIn1->setText(QStringLiteral("1000"));
                  v.KmIn2->setText(QStringLiteral("1100"));
              },
              [&] { rules->KmIn1Exit(); }};
    Action coffin{"coffin price limits", 30, [&] {
                      travel();
                      v.Coffin->setEditText(QStringLiteral("Painted Coffin - 6ft 7"));
                      v.CoffinAm->setText(QStringLiteral("1200"));
                  },
                  [&] { rules->CoffinamExit(); }};
    Action amount{"transport amount (computes)", 30, travel, [&] { rules->Edit191Exit(); }};
    Action dates{"leg dates (compute)", 30, travel, [&] { rules->MortOutExit(); }};
    Action percent{"commission % tick (computes)", 30, [&] {
                       travel();
                       v.CoffinAm->setText(QStringLiteral("1500.00"));
                       v.CheckBox36->setChecked(true);
                   },
                   [&] { v.CheckBox38->setChecked(true); }};
    // These rules only compute from the page: a run rightly sends nothing,
    // and its figure is the window's own cost.
    for (Action* a : {&amount, &dates, &percent}) a->sendsNothing = true;
    Action step{"page-2 step (travel Next)", 30, travel, [&] {
                    v.nextpag2Click();
                    if (v.FunArrP2->isHidden()) std::abort();
                }};
    const bench::ActionBench bench{kDatabase, 36};
    bench.measureAll({&vehicles, &clash, &devices, &place, &km, &coffin, &amount, &dates, &percent, &step}, stage);
    // Before the bookings' end-time index: the vehicle checks read the bookings by their start.
    admin->exec(QStringLiteral("alter table bookings drop index bookings_end"));
    std::printf("--- without the index bookings_end\n");
    bench::ActionBench{kDatabase, 36}.measureAll({&vehicles, &clash}, stage);
    admin->exec(QStringLiteral("alter table bookings add index bookings_end (bookwhat, endtime)"));
    return 0;
}
