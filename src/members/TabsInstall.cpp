#include "members/TabsInstall.h"

#include "members/AdditionalsPanel.h"
#include "members/AlertsPanel.h"
#include "members/HistoryPanel.h"
#include "members/MembersPanel.h"
#include "members/NotesTab.h"
#include "members/PolicySettingsPanel.h"
#include "shell/Shell.h"

namespace members {

void installTabs(Shell& w, MembersPanel& m) {
    w.provide(new MemberHistory(w, m));
    w.provide(new NotesTab(w, m));

    auto* alertsPanel = new AlertsPanel(w, m);
    w.provide(alertsPanel);
    w.wire(QStringLiteral("BranchAlert1"), [alertsPanel] { alertsPanel->AlertsClick(); });

    auto* additionals = new AdditionalsPanel(w, m);
    w.provide(additionals);
    w.wire(QStringLiteral("Additionals1"), [additionals] { additionals->Additionals1Click(); });

    auto* settings = new PolicySettingsPanel(w);
    w.provide(settings);
    w.wire(QStringLiteral("PolicyInformation1"), [settings] { settings->PolicyInformation1Click(); });
    w.targets.completed.push_back([settings](bool) { settings->NewPolNow = false; });
    w.layoutRows.fullPanels.push_back({QStringLiteral("PolSett"), false});
}

}  // namespace members
