#include "admin/SysadminPanel.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "shell/Shell.h"
#include "platform/ui/Ui.h"

SysadminPanel::SysadminPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "Sysadmin", 4, 4, 789, 509);
    ui::label(this, "Label70", QStringLiteral("System Admin"), 10, 8);
    Edit6 = ui::edit(this, "Edit6", 10, 40, 760);
    Edit7 = ui::edit(this, "Edit7", 10, 70, 200);
    Button72 = ui::button(this, "Button72", QStringLiteral("Close"), 700, 470);
    ui::onClick(Button72, [this] {
        w.session.touch();
        w.closePanel(this);
    });
    hide();
}

void SysadminPanel::trace(const QString& statement, const QString* value) {
    Edit6->setText(statement);
    if (value) Edit7->setText(*value);
}

void SysadminPanel::SystemAdmin1Click() {
    w.session.touch();
    Edit6->clear();
    w.openPanel(this);
}
