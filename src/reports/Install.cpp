// Reports and the cashier monitor.
#include "reports/ReportPanel.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace reports {

void install(Shell& w) {
    // Built when first opened.
    w.later<ReportPanel, ReportsApi>([&w] {
        auto* report = new ReportPanel(w);
        w.provide(report);
        w.provide<ReportsApi>(report);
    });
    w.wire(QStringLiteral("Reports1"), [&w] { w.get<ReportPanel>()->Reports1Click(); });
    w.wire(QStringLiteral("GoRepo"), [&w] { w.get<ReportPanel>()->Reports1Click(); });

    using namespace gates;
    w.gateRows.push_back({Step::A, {QStringLiteral("TabSheet6")}, listed(userlists::SpecialReportUsers), Effect::VisibleIff});
    w.gateRows.push_back({Step::B, {QStringLiteral("TabMon")}, granted(46), Effect::EnabledIff});

    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("Report"), false});
    r.places.push_back(layout::both("PageControl1", {8, 32, 968, 584}));
    r.places.push_back(layout::both("CloseRep", {910, 625}));
    r.columns.push_back({QStringLiteral("Mongrid"), 0, 120, 120});
    r.largerFont << QStringLiteral("Report");
}

}  // namespace reports
