#include "core/VersionPanel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "members/Api.h"
#include "shell/Shell.h"
#include "core/VersionHistory.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"

VersionPanel::VersionPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "Verpan", 170, 60, 465, 360);
    ui::title(this, "VerpanTitle", QStringLiteral("Version Information"), 12, 8);
    VerList = ui::make<QListWidget>(this, "VerList");
    VerList->setGeometry(12, 36, 441, 273);
    Button19 = ui::button(this, "Button19", QStringLiteral("Close"), 195, 322);
    ui::onClick(Button19, [this] { Button19Click(); });
    hide();
}

void VersionPanel::VersionInformation1Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("Version info opened."));
    });
    ui::pump();
    VerList->clear();
    w.openPanel(this);
    VerList->addItems(versions::lines(versions::releases()));
    ui::pump();
}

void VersionPanel::Button19Click() {
    w.session.touch();
    w.closePanel(this);
    ui::pump();
}
