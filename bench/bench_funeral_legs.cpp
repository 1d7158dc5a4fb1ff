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
#include "DelayProxy.h"
#include "core/Demo.h"
#include "funerals/ArrangePanel.h"
#include "funerals/RulesVehiclesPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_legs");
constexpr int kBranches = 20, kFunerals = 1000000, kBookings = 200000, kVehicles = 200, kDevices = 100;

// A million arrangements over five years, each with one of 200 vehicles on
// its church-to-grave leg and one of 100 lowering devices; 200,000 bookings
// of the same vehicles; trips to the places; kept between runs.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    const QString branches = QStringLiteral("(select branchname, row_number() over (order by tranid) - 1 as n from branch order by tranid limit %1) b")
                                 .arg(kBranches);
    // 200 vehicles, ten a branch, five of each type.
    c.exec(QStringLiteral("delete from vehicle"));
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, type, available, funeral) select concat('BV', lpad(s.seq, 4, '0'), 'GP'), "
                          "b.branchname, if((s.seq div %2) % 2 = 0, 'Executive', 'LDV'), 'Y', 'Y' from seq_1_to_%1 s join ")
               .arg(kVehicles)
               .arg(kBranches) +
           branches + QStringLiteral(" on b.n = s.seq % %1").arg(kBranches));
    if (c.query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n") >= kFunerals) return;
    std::printf("Generating %d arrangements and %d bookings ...\n", kFunerals, kBookings);
    std::fflush(stdout);
    for (const char* t : {"funeral", "bookings", "lowerdev", "trip"}) c.exec(QStringLiteral("truncate table ") + QLatin1String(t));
    c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) select concat('LD-', lpad(s.seq, 3, '0')), b.branchname, 0 "
                          "from seq_1_to_%1 s join ")
               .arg(kDevices) +
           branches + QStringLiteral(" on b.n = s.seq % %1").arg(kBranches));
    // Arrangements: a leg from 10:00 to 12:00 and a lowering from 12:30 to 14:00, on days spread over five years.
    c.exec(QStringLiteral("insert into funeral (MortNo, Branch, DecName, DateRec, FunType, VehReg, ChurchToGrave, tttimes3, LowerPlace, LowerDate, "
                          "lowerfin, datedone) select s.seq, 'Borelo', concat('Deceased ', s.seq), date(now()) - interval (s.seq % 1800) day, "
                          "'Cash Funeral', concat('BV', lpad(1 + s.seq % %2, 4, '0'), 'GP'), "
                          "date(now()) - interval (s.seq % 1800) day + interval 10 hour, date(now()) - interval (s.seq % 1800) day + interval 12 hour, "
                          "concat('LD-', lpad(1 + s.seq % %3, 3, '0')), date(now()) - interval (s.seq % 1800) day + interval 750 minute, "
                          "date(now()) - interval (s.seq % 1800) day + interval 14 hour, now() from seq_1_to_%1 s")
               .arg(kFunerals)
               .arg(kVehicles)
               .arg(kDevices));
    c.exec(QStringLiteral("insert into bookings (bookwhat, branch, starttime, endtime, whatnr, bookref) select '1', 'Borelo', "
                          "now() - interval (s.seq % 1800) day - interval 5 hour, now() - interval (s.seq % 1800) day - interval 3 hour, "
                          "concat('BV', lpad(1 + s.seq % %2, 4, '0'), 'GP'), s.seq from seq_1_to_%1 s")
               .arg(kBookings)
               .arg(kVehicles));
    c.exec(QStringLiteral("insert into trip (tplace, startkm, endkm) select concat('Place ', s.seq % 50), 1000, 1000 + s.seq % 90 "
                          "from seq_1_to_20000 s"));
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, minsell, maxsell, Creator) "
                          "select concat('CF', lpad(s.seq, 3, '0')), 'Borelo', concat('Painted Coffin - 6ft ', s.seq), 5, '2500', '1500.00', "
                          "'3000.00', 'Bench' from seq_1_to_40 s"));
    c.exec(QStringLiteral("update install set Km_Rate = '450'"));
    c.exec(QStringLiteral("analyze table funeral, bookings, vehicle, lowerdev, trip, stock"));
}

using bench::Action;

void measure(const Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    bench::ActionBench{kDatabase, 36, false}.measure(a, proxy, admin, rtt);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    auto admin = bench::database(kDatabase, false);
    generate(*admin);
    admin->exec(QStringLiteral("set global log_output = 'NONE'"));
    admin->exec(QStringLiteral("set global general_log = 1"));
    const db::Settings server = bench::server();
    bench::DelayProxy proxy(server.host.toStdString(), std::uint16_t(server.port));
    const QString folder = bench::folder(kDatabase, proxy.port());
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    auto window = bench::loggedIn(folder, kDatabase);
    if (!window) return 1;
    MainWindow& w = *window;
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
    Action step{"page-2 step (travel Next)", 30, travel, [&] {
                    v.nextpag2Click();
                    if (v.FunArrP2->isHidden()) std::abort();
                }};
    for (double rtt : {0.0, 1.0, 20.0}) {
        for (const Action* a : {&vehicles, &clash, &devices, &place, &km, &coffin, &amount, &dates, &percent, &step})
            measure(*a, proxy, *admin, rtt);
    }
    // Before the bookings' end-time index: the vehicle checks read the bookings by their start.
    admin->exec(QStringLiteral("alter table bookings drop index bookings_end"));
    std::printf("--- without the index bookings_end\n");
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : {&vehicles, &clash}) measure(*a, proxy, *admin, rtt);
    admin->exec(QStringLiteral("alter table bookings add index bookings_end (bookwhat, endtime)"));
    return 0;
}
