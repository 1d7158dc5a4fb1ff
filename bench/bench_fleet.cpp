// What the vehicle register costs over a branch's link: 2,000 vehicles, a
// million journal rows and 200,000 order requests (a tenth of them parts
// orders naming vehicles on their lines). Each action runs through a proxy
// that adds 0, 1 and 20 ms of round trip and prints its median, statements
// and round trips beside the same statements sent bare over a plain
// connection through the proxy, the samples of both interleaved (program,
// bare, program, bare ...), and the rows the server read by scanning whole
// tables. With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "ListBench.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "fleet/VehiclePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_fleet");
constexpr int kVehicles = 2000;
const int kEvents = bench::scaled(1000000), kOrders = bench::scaled(200000);

// The fleet; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (!bench::holds(c,
                      {{"vehicle", kVehicles}, {"vehevent", kEvents}, {"orders", kOrders}, {"vehwar", 0}, {"vehhist", 0}, {"stockmove", 0},
                       {"trip", 0}, {"stock", 0}},
                      QStringLiteral("%1 vehicles, %2 journal rows and %3 order requests").arg(kVehicles).arg(kEvents).arg(kOrders)))
        bench::fleet(c, kVehicles, kEvents, kOrders);
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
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
    // The vehicle as it stood before the save, put back before the bare side
    // sends the save's statements; the next save opens it again.
    bench::KeptRows beforeInsurance;
    Action insurance{"insurance tab save", 30,
                     [&] {
                         p.VehGridSelectCell(0, chosen);   // opened as it stands, the last save put back
                         p.InsPolicy->setText(QStringLiteral("POL %1").arg(next++));
                         beforeInsurance = bench::KeptRows(*stage.admin, QStringLiteral("vehicle"), QStringLiteral("tranid = ?"), {p.key()});
                     },
                     [&] { p.Button235Click(); }, [&] { beforeInsurance.putBack(*stage.admin); }};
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
    bench::ActionBench{kDatabase, 26}.measureAll({&list, &load, &insurance, &branchMove, &consumable, &battery, &tyres, &service}, stage);
    bench::measureLists({{"list: vehicle list (2000)", 10, [] {}, [&] { p.Vehicles1Click(); }}}, w, *stage.proxy, *stage.admin, kDatabase);
    return 0;
}
