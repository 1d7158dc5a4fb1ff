// What the Policies tab's lists at a date and the insurer's active policies
// cost over a branch's link, on 1 000 000 members, 2 000 000 dependants and
// the generator's 3 000 000 movements: each report beside the statements its run sent (the run's worker connects
// through the proxy too) sent bare, at 0, 1 and 20 ms.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_policies");

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    const int members = bench::scaledMembers();
    bench::Stage stage = bench::stage(kDatabase, [&](db::Connection& admin) {
        bench::Scale scale;
        scale.members = members;
        scale.dependants = 2 * members;
        scale.receipts = 3 * members;
        bench::generateMembers(admin, scale);
        bench::seeded(admin);
    });
    if (!stage.window) return 1;
    ReportPanel& p = *stage.window->get<ReportPanel>();
    p.Reports1Click();
    // The generated book ends on 14 June 2024: its movements lie in the two years before.
    const QDate today(2024, 6, 14);
    for (const char* d : {"ActiveFrom", "NewMemFrom", "PolChangeFrom", "StatDateFrom", "dt241", "dt115"}) p.date(d)->setDate(today.addMonths(-1));
    p.date("ActiveFrom")->setDate(today.addYears(-1));
    p.date("ActiveTo")->setDate(today.addMonths(-6));

    p.box("CheckBox464")->setChecked(true);
    p.RunRepClick();   // the worker's connection is made in the first run
    p.box("CheckBox464")->setChecked(false);
    // Each report alone, beside the statements its run sent (the worker's
    // included) sent bare.
    std::vector<bench::Action> actions;
    for (const char* b : {"ActivePol", "AllAdds", "NewMem", "PolChange", "StatChange", "CheckBox543", "CheckBox464", "CheckBox64"})
        actions.push_back({b, 10,
                           [&p, b] {
                               for (const reports::Box& x : reports::catalogue())
                                   if (p.box(x.name)) p.box(x.name)->setChecked(false);
                               p.box(b)->setChecked(true);
                           },
                           [&p] {
                               p.RunRepClick();
                               if (p.lastRun().failed) {
                                   std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
                                   std::abort();
                               }
                           }});
    // The insurer's active policies over the last month, from the Financial tab.
    p.date("MonthInsFrom")->setDate(today.addMonths(-1));
    p.date("MonthInsTo")->setDate(today);
    actions.push_back({"MonthIns", 10,
                       [&p] {
                           for (const reports::Box& x : reports::catalogue())
                               if (p.box(x.name)) p.box(x.name)->setChecked(false);
                           p.box("MonthIns")->setChecked(true);
                       },
                       [&p] {
                           p.Button138Click();
                           if (p.lastRun().failed || p.lastRun().files.isEmpty()) {
                               std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
                               std::abort();
                           }
                       }});
    actions.push_back({"Button83", 10, [] {}, [&p] { p.Button83Click(); }});
    actions.push_back({"Button76", 10, [] {}, [&p] { p.Button76Click(); }});
    actions.push_back({"Button84", 10, [] {}, [&p] { p.Button84Click(); }});
    bench::ActionBench{kDatabase, 14}.measureAll(actions, stage);
    return 0;
}
