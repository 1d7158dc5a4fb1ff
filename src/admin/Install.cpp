// The administration tools: the System Admin panel and the trace field that
// other handlers write for the administrator.
#include <QtWidgets/QLineEdit>

#include "admin/AuditTools.h"
#include "admin/MailingList.h"
#include "admin/PayrollImport.h"
#include "admin/SmsExport.h"
#include "admin/SysadminPanel.h"
#include <QtWidgets/QComboBox>
#include "admin/InsurerTools.h"
#include "shell/Shell.h"

namespace admin {

void install(Shell& w) {
    // Built when first asked for: the login shows without it.
    w.later<SysadminPanel, AdminApi>([&w] {
        auto* panel = new SysadminPanel(w);
        w.provide(panel);
        w.provide<AdminApi>(panel);
        // The audit-trail archive, the rights report, the printer tests and the corrections.
        installAuditTools(*panel, w);
        // Payroll-group imports, text-message lists and the mailing list.
        payroll::registerPayrollTools(panel);
        panel->ComboBox64->setCurrentIndex(-1);   // neither scheme until the operator picks one
    });
    w.wire(QStringLiteral("SystemAdmin1"), [&w] { w.get<SysadminPanel>()->SystemAdmin1Click(); });
    // The administrator's phrase in the trace field exempts him from the idle
    // log-off; a panel not built yet holds an empty field.
    w.timer.exempt.push_back([&w] {
        const QString admin = w.session.config.value(QStringLiteral("AdminName")).toUpper();
        const SysadminPanel* panel = w.built<SysadminPanel>();
        return !admin.isEmpty() && w.session.UserName.toUpper() == admin &&
               (panel ? panel->Edit6->text() : QString()) == w.session.config.value(QStringLiteral("IdleExemptPhrase"));
    });
    // A tool at work holds the idle log-off back.
    w.timer.keepAwake.push_back([&w] {
        const SysadminPanel* panel = w.built<SysadminPanel>();
        return panel && panel->running();
    });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Sysadmin"), false});

    w.later<SmsExportPanel>([&w] { w.provide(new SmsExportPanel(w)); });
    w.later<MailingListPanel>([&w] { w.provide(new MailingListPanel(w)); });
    w.wire(QStringLiteral("SMS1"), [&w] { w.get<SmsExportPanel>()->SMS1Click(); });
    w.wire(QStringLiteral("MailingList1"), [&w] { w.get<MailingListPanel>()->MailingList1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("smsexport"), false});
    w.layoutRows.fullPanels.push_back({QStringLiteral("maillist"), false});
    w.layoutRows.largerFont << QStringLiteral("smsexport");

    // Insurer bordereaux and premium increase runs.
    installInsurerTools(w);
}

}  // namespace admin
