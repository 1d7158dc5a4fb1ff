// The panels of every subsystem, created in subsystem order under the login
// panel. Each subsystem adds its line here when its panel arrives.
#include "app/MainWindow.h"

#include <QtWidgets/QLabel>

#include "admin/SysadminPanel.h"
#include "app/Security.h"
#include "members/MembersPanel.h"
#include "members/NewMemberPanel.h"
#include "payments/ReceiptsPanel.h"
#include "reports/ReportPanel.h"
#include "tasks/TaskManPanel.h"

void createSubsystemPanels(MainWindow& w) {
    w.members = new MembersPanel(w);
    w.newMember = new NewMemberPanel(w);
    w.wire(QStringLiteral("Add1"), [&w] { w.newMember->MemAddClick(); });
    w.receipts = new ReceiptsPanel(w);
    w.Security = new SecurityPanel(w);
    w.taskman = new TaskManPanel(w);
    w.Report = new ReportPanel(w);
    w.wire(QStringLiteral("Reports1"), [&w] { w.Report->Reports1Click(); });
    w.wire(QStringLiteral("GoRepo"), [&w] { w.Report->Reports1Click(); });
    w.sysadmin = new SysadminPanel(w);
}

QString currentMemberNumber(const MainWindow& w) {
    return w.members ? w.members->CurrentMem->text() : QString();
}
