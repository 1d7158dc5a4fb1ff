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

    w.provide(new AlertsPanel(w, m));
    w.provide(new AdditionalsPanel(w, m));
}

void installTabMenus(Shell& w) {
    w.wire(QStringLiteral("BranchAlert1"), [&w] { w.get<AlertsPanel>()->AlertsClick(); });
    w.wire(QStringLiteral("Additionals1"), [&w] { w.get<AdditionalsPanel>()->Additionals1Click(); });

    w.later<PolicySettingsPanel>([&w] {
        auto* settings = new PolicySettingsPanel(w);
        w.provide(settings);
        w.targets.completed.push_back([settings](bool) { settings->NewPolNow = false; });
    });
    w.wire(QStringLiteral("PolicyInformation1"), [&w] { w.get<PolicySettingsPanel>()->PolicyInformation1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("PolSett"), false});
}

}  // namespace members
