// The panels of every subsystem, created in subsystem order under the login
// panel. Each subsystem adds its line here when its panel arrives.
#include "app/MainWindow.h"

#include <QtWidgets/QLabel>

#include "admin/SysadminPanel.h"
#include "members/MembersPanel.h"

void createSubsystemPanels(MainWindow& w) {
    w.members = new MembersPanel(w);
    w.sysadmin = new SysadminPanel(w);
}

QString currentMemberNumber(const MainWindow& w) {
    return w.members ? w.members->CurrentMem->text() : QString();
}
