#include "funerals/ClaimNotPanel.h"

#include <QtWidgets/QLineEdit>

#include "platform/ui/Ui.h"
#include "shell/Shell.h"

ClaimNot::ClaimNot(Shell& w) : QFrame(w.client) {
    ui::initPanel(this, "ClaimNot", 4, 8, 787, 495);
    ui::title(this, nullptr, QStringLiteral("Claim Notification"), 10, 8);
    DecName = ui::captionLeft(this, QStringLiteral("Deceased"), ui::edit(this, "DecName", 120, 40, 200));
    hide();
}
