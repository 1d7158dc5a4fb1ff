// The panels of every subsystem, created in subsystem order under the login
// panel. Each subsystem adds its line here when its panel arrives.
#include "app/MainWindow.h"

void createSubsystemPanels(MainWindow& w) {
    (void)w;
}

QString currentMemberNumber(const MainWindow& w) {
    (void)w;
    return {};
}
