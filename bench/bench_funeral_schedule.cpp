// What the funeral arrangement schedule and the weekly funeral returns cost
// over a branch's link, on a million arrangements of 20 branches (about 1,370
// a day around today): the week's schedule (seven day files and the
// workbook) and the week's returns (two files and the workbook), each run
// through the Branch tab's Run. Through a proxy that adds 0, 1 and 20 ms of
// round trip, beside the statements sent bare, with the rows the server read
// by scanning whole tables.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "platform/office/Workbook.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/ReportPanel.h"
#include "shell/MainWindow.h"

namespace {

const QString kSchedBenchDb = QStringLiteral("hvxbench_funeral_schedule");
constexpr int kSchedBranches = 20;
const int kSchedFunerals = bench::scaled(1000000);

void generateSched(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kSchedBranches);
    if (bench::holds(c, {{"funeral", kSchedFunerals}}, QStringLiteral("%1 arrangements").arg(kSchedFunerals))) return;
    bench::arrangements(c, {.count = kSchedFunerals, .branches = kSchedBranches, .aroundToday = true});
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    office::setOpener([](const QString&) { return true; });
    bench::Stage stage = bench::stage(kSchedBenchDb, generateSched);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    // A branch user of Borelo, as the branches run it.
    w.session.UserBranch = QStringLiteral("Borelo");
    ReportPanel& p = *w.get<ReportPanel>();
    const QDate today = sysinfo::today();
    auto only = [&](const char* box) {
        p.Reports1Click();
        for (QCheckBox* b : p.boxes) b->setChecked(false);
        p.box(box)->setChecked(true);
        p.date("dt77")->setDate(today);
        p.date("FunDay2")->setDate(today);
        p.ComboBox158->setEditText(QStringLiteral("Borelo"));
    };
    auto run = [&] {
        p.Button156Click();
        if (p.lastRun().failed) {
            std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
            std::abort();
        }
    };
    bench::Action schedule{"week schedule (seven days)", 12, [&] { only("CheckBox469"); }, run};
    bench::Action returns{"weekly returns", 12, [&] { only("FunLastWeek"); }, run};
    bench::ActionBench{kSchedBenchDb, 30}.measureAll({&schedule, &returns}, stage);
    return 0;
}
