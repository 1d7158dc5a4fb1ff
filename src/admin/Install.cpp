// The administration tools: the System Admin panel and the trace field that
// other handlers write for the administrator.
#include <QtWidgets/QLineEdit>

#include "admin/SysadminPanel.h"
#include "admin/InsurerTools.h"
#include "shell/Shell.h"

namespace admin {

void install(Shell& w) {
    auto* panel = new SysadminPanel(w);
    w.provide(panel);
    w.provide<AdminApi>(panel);
    w.wire(QStringLiteral("SystemAdmin1"), [panel] { panel->SystemAdmin1Click(); });
    // The administrator's phrase in the trace field exempts him from the idle log-off.
    w.timer.exempt.push_back([&w, panel] {
        const QString admin = w.session.config.value(QStringLiteral("AdminName")).toUpper();
        return !admin.isEmpty() && w.session.UserName.toUpper() == admin &&
               panel->Edit6->text() == w.session.config.value(QStringLiteral("IdleExemptPhrase"));
    });
    // A tool at work holds the idle log-off back.
    w.timer.keepAwake.push_back([panel] { return panel->running(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Sysadmin"), false});

    // Insurer bordereaux and premium increase runs.
    installInsurerTools(w);
}

}  // namespace admin
