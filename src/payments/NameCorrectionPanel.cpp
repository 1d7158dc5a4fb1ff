#include "payments/NameCorrectionPanel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "payments/PaymentMethod.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace {
constexpr int kShownRows = 5;
constexpr int kUpKey = 4;
}

NameCorrectionPanel::NameCorrectionPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "UpdatePan", 60, 60, 660, 300);
    hide();
    ui::title(this, "", QStringLiteral("Update Member Details"), 12, 8);
    Label499 = ui::label(this, "Label499", QString(), 300, 10, 200, 16);
    UpGrid = std::make_unique<ui::StringGrid>(this, "UpGrid", 5, kShownRows + 1);
    UpGrid->setGeometry(12, 36, 636, 200);
    UpGrid->setHeadings({QStringLiteral("Member Nr"), QStringLiteral("Name In File"), QStringLiteral("Name In DataBase"),
                         QStringLiteral("Member Name")});
    for (int c = 0; c < 4; ++c) UpGrid->setColWidth(c, c == 0 ? 100 : 170);
    UpGrid->hideColumn(kUpKey);
    Button22 = ui::button(this, "Button22", QStringLiteral("Update"), 12, 256);
    Button23 = ui::button(this, "Button23", QStringLiteral("Discard"), 102, 256);
    CloseUpdate = ui::button(this, "CloseUpdate", QStringLiteral("Close"), 572, 256);
    ui::onClick(Button22, [this] { Button22Click(); });
    ui::onClick(Button23, [this] { Button23Click(); });
    ui::onClick(CloseUpdate, [this] { CloseUpdateClick(); });
}

NameCorrectionPanel::~NameCorrectionPanel() = default;

void NameCorrectionPanel::startList(const QString& kind) {
    Label499->setText(kind);
    UpGrid->fill(UpGrid->block(), kShownRows + 1);
    rows_ = 0;
}

void NameCorrectionPanel::addRow(const QString& member, const QString& nameInFile, const QString& nameInDb, const QString& memberName,
                         const QString& debitOrderKey) {
    ++rows_;
    if (rows_ + 1 > UpGrid->rowCount()) UpGrid->setRowCount(rows_ + 1);
    const QString cells[] = {member, nameInFile, nameInDb, memberName, debitOrderKey};
    for (int c = 0; c < 5; ++c) UpGrid->setCell(c, rows_, cells[c]);
}

void NameCorrectionPanel::showList() { w.openPanel(this); }

void NameCorrectionPanel::showNameDifferences(const QString& kind, const std::vector<imports::NameDifference>& rows) {
    Label499->setText(kind);
    imports::fillNameGrid(*UpGrid, rows);
    UpGrid->hideColumn(kUpKey);
    rows_ = int(rows.size());
    showList();
}

void NameCorrectionPanel::removeFirst() {
    // A list of the shown rows or fewer keeps its size with an empty row last.
    const int rows = UpGrid->rowCount();
    UpGrid->removeRow(1);
    if (rows - 1 <= kShownRows) UpGrid->setRowCount(rows);
    if (rows_ > 0) --rows_;
}

void NameCorrectionPanel::Button22Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (UpGrid->cell(0, 1).isEmpty()) return;
        if (!accounts::correctName(w.db(), Label499->text(), UpGrid->cell(kUpKey, 1), UpGrid->cell(1, 1))) {
            dialogs::message(QStringLiteral("Member %1: the name was not updated; its debit- or stop-order details are not on file.")
                                 .arg(UpGrid->cell(0, 1)));
            return;
        }
        removeFirst();
    });
}

void NameCorrectionPanel::Button23Click() {
    w.session.touch();
    removeFirst();
}

void NameCorrectionPanel::CloseUpdateClick() {
    w.session.touch();
    hide();
}
