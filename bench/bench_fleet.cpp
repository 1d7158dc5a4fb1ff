// What the vehicle register costs over a branch's link: 2,000 vehicles, a
// million journal rows and 200,000 order requests (a tenth of them parts
// orders naming vehicles on their lines). Each action runs through a proxy
// that adds 0, 1 and 20 ms of round trip and prints its median, statements
// and round trips beside the same statements sent bare over a plain
// connection through the proxy, the samples of both interleaved (program,
// bare, bare, program ...), and the rows the server read by scanning whole
// tables. With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "ListBench.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "fleet/VehiclePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_fleet");
constexpr int kVehicles = 2000, kEvents = 1000000, kOrders = 200000;

// The fleet; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from vehicle")).first().toInt(u"n") == kVehicles &&
        c.query(QStringLiteral("select count(*) as n from vehevent")).first().toInt(u"n") >= kEvents &&
        c.query(QStringLiteral("select count(*) as n from orders")).first().toInt(u"n") >= kOrders)
        return;
    std::printf("Generating %d vehicles, %d journal rows and %d order requests ...\n", kVehicles, kEvents, kOrders);
    std::fflush(stdout);
    for (const char* t : {"vehicle", "vehevent", "orders", "vehwar", "vehhist", "stockmove", "trip", "stock"})
        c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    const QStringList branches = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                                  QStringLiteral("Head Office")};
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, available, funeral, type, description, odometer, nextserv, servint, chbat, chtyr, "
                          "chser, chnet, nextbat, nexttyr, tyreord, servord) "
                          "select concat('BV ', lpad(seq, 4, '0'), ' GP'), elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), "
                          "'Y', 'Y', '2 X 4', concat('Vehicle ', seq), 50000 + seq, 60000 + seq * 3, '15000', if(seq mod 4 = 0, 'Y', 'N'), "
                          "if(seq mod 4 = 1, 'Y', 'N'), if(seq mod 4 = 2, 'Y', 'N'), if(seq mod 10 = 0, 'Y', 'N'), current_date + interval seq mod 60 day, "
                          "current_date + interval seq mod 45 day, ' ', ' ' from seq_1_to_%1")
               .arg(kVehicles));
    // 500 journal rows a vehicle over the codes every tab shows.
    c.exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, nowdate, vehres, vehres2, vehres3, vehkm, vehwheel) "
                          "select concat('BV ', lpad(1 + (e.seq mod %1), 4, '0'), ' GP'), "
                          "elt(1 + e.seq mod 13, '1', '111', '2', '3', '10', '21', '4', '5', '41', '6', '7', '8', '9'), "
                          "now() - interval (e.seq mod 2000) day, 'Bench', now(), '12.6', '6', '5', '60000', 'Left Front' from seq_1_to_%2 e")
               .arg(kVehicles)
               .arg(kEvents));
    // Order requests: every tenth a parts order naming a vehicle on lines 1 and 3.
    c.exec(QStringLiteral("insert into orders (OrdFrom, OrdTo, OrdDate, ordcat, Item1, Item1Quan, pr1, veh1, Item3, Item3Quan, pr3, veh3) "
                          "select 'Borelo', 'Head Office', current_date, if(seq mod 10 = 0, 'Parts', 'Stationery'), 'Brake pads', '2', '950', "
                          "if(seq mod 10 = 0, concat('BV ', lpad(1 + (seq div 10) mod %1, 4, '0'), ' GP'), null), 'Wiper', '1', '120', "
                          "if(seq mod 10 = 0, concat('BV ', lpad(1 + (seq div 10) mod %1, 4, '0'), ' GP'), null) from seq_1_to_%2")
               .arg(kVehicles)
               .arg(kOrders));
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas, Creator) "
                          "select concat('ve', lpad(k.seq, 3, '0')), b.branchname, concat('Consumable ', k.seq), 1000000, 'Each', 'Bench' "
                          "from seq_1_to_20 k cross join branch b"));
    Q_UNUSED(branches);
    c.exec(QStringLiteral("analyze table vehicle, vehevent, orders, stock"));
}

using bench::Action;

void measure(const Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    bench::ActionBench{kDatabase, 26, false}.measure(a, proxy, admin, rtt);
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
    VehiclePan& p = *w.get<VehiclePan>();
    auto pick = [](QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        if (c->isEditable()) c->setEditText(text);
    };
    int next = 0;
    auto row = [&] { return 1 + (next++ * 37) % kVehicles; };

    Action list{"vehicle list (2000)", 10, [] {}, [&] {
                    p.Vehicles1Click();
                    if (p.VehGrid->cell(0, kVehicles).isEmpty()) std::abort();
                }};
    int chosen = 1;
    Action load{"load a vehicle", 20, [&] { chosen = row(); }, [&] {
                    p.VehGridSelectCell(0, chosen);
                    if (p.NewVeh->isHidden()) std::abort();
                }};
    Action insurance{"insurance tab save", 30, [&] { p.InsPolicy->setText(QStringLiteral("POL %1").arg(next++)); }, [&] { p.Button235Click(); }};
    const QStringList moves = {QStringLiteral("Head Office"), QStringLiteral("Workshop")};
    Action branchMove{"branch move", 30,
                      [&] {
                          pick(p.ComboBox121, moves[next++ % 2]);
                          p.Edit454->setText(QStringLiteral("61000"));
                      },
                      [&] { p.Button233Click(); }};
    Action consumable{"consumable issue", 30,
                      [&] {
                          if (p.Panel110->isHidden()) p.Button261Click();
                          pick(p.ComboBox126, QStringLiteral("BV 0001 GP"));
                          pick(p.ComboBox127, QStringLiteral("Consumable %1").arg(1 + next++ % 20));
                          p.Edit477->setText(QStringLiteral("1"));
                          p.Edit479->setText(QStringLiteral("61000"));
                      },
                      [&] {
                          p.Button263Click();
                          if (!p.Edit477->text().isEmpty()) std::abort();
                      }};
    Action battery{"battery-check list", 5, [&] { p.batteryListFilled = false; p.CheckBox382->setChecked(true); }, [&] { p.CheckBox382Click(); }};
    Action tyres{"tyre-check list", 5, [&] { p.tyreListFilled = false; p.CheckBox383->setChecked(true); }, [&] { p.CheckBox383Click(); }};
    Action service{"service list", 5, [&] { p.serviceListFilled = false; p.CheckBox403->setChecked(true); }, [&] { p.CheckBox403Click(); }};
    p.Vehicles1Click();
    p.VehGridSelectCell(0, 1);
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : {&list, &load, &insurance, &branchMove, &consumable, &battery, &tyres, &service})
            if (only.empty() || a->name.find(only) != std::string::npos) measure(*a, proxy, *admin, rtt);
    bench::measureLists({{"list: vehicle list (2000)", 10, [] {}, [&] { p.Vehicles1Click(); }}}, w, proxy, *admin, kDatabase);
    return 0;
}
