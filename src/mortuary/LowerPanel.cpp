// The lowering devices: the list, adding a device, recording a service and
// erasing a device. The grid is refreshed only from the menu; the dialogs
// change the rows they touch in place.
#include "mortuary/LowerPanel.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "mortuary/LowerRules.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace {

const QStringList kHeads = {QStringLiteral("Device ID"), QStringLiteral("Branch"), QStringLiteral("Last Service"),
                            QStringLiteral("Service Date"), QStringLiteral("Previous Service")};
const QStringList kBranches = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"),
                               QStringLiteral("Davelo"), QStringLiteral("Fenmar"), QStringLiteral("Workshop")};
constexpr int kLeastRows = 7;   // the heading and six devices

// A missing date gives an empty cell instead of the text of an invalid date.
QString dateText(const QDate& d) { return d.isValid() ? ui::shortDate(d) : QString(); }

}  // namespace

LowerPan::LowerPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Lower", 10, 10, 777, 477);
    hide();
    ui::title(this, "LowerTitle", QStringLiteral("Lowering Devices"), 16, 10);
    LowerGrid = std::make_unique<ui::StringGrid>(this, "LowerGrid", 5, kLeastRows);
    LowerGrid->setGeometry(16, 40, 500, 300);
    LowerGrid->setHeadings(kHeads);
    const int widths[] = {90, 90, 80, 105, 105};
    for (int c = 0; c < 5; ++c) LowerGrid->setColWidth(c, widths[c]);
    // The grid's selection opens the edit dialog, so a device is changed by picking its row; there
    // is no separate edit button.
    LowerGrid->onSelectCell([this](int c, int r) { LowerGridSelectCell(c, r); });
    Button5 = ui::button(this, "Button5", QStringLiteral("New"), 16, 350);
    DelDev = ui::button(this, "DelDev", QStringLiteral("Erase"), 100, 350);
    Button4 = ui::button(this, "Button4", QStringLiteral("Close"), 441, 350);
    ui::onClick(Button5, [this] { Button5Click(); });
    ui::onClick(DelDev, [this] { DelDevClick(); });
    ui::onClick(Button4, [this] { Button4Click(); });

    NewLower = ui::hiddenPanel(this, "NewLower", 410, 60, 350, 220);
    Label282 = ui::title(NewLower, "Label282", QStringLiteral("New Lowering Device"), 12, 8);
    NewDevId = ui::captionLeft(NewLower, QStringLiteral("Device ID"), ui::edit(NewLower, "NewDevId", 180, 38, 150));
    NewDevBr = ui::captionLeft(NewLower, QStringLiteral("Branch"), ui::combo(NewLower, "NewDevBr", 180, 66, 150));
    NewDevBr->addItems(kBranches);
    NewDevServ = ui::captionLeft(NewLower, QStringLiteral("Uses After Last Service"), ui::edit(NewLower, "NewDevServ", 180, 94, 60));
    // The validator limits typing to 0 to 1000000, but it lets an empty field stand and does not
    // check text set by code, so saving still parses the field through uses().
    NewDevServ->setValidator(new QIntValidator(0, 1000000, NewDevServ));
    ServDate = ui::captionLeft(NewLower, QStringLiteral("Service Date"), ui::dateEdit(NewLower, "ServDate", 180, 122, 110));
    Label287 = ui::label(NewLower, "Label287", QStringLiteral("All fields are required !"), 12, 150, 326, 32);
    Label287->setWordWrap(true);
    ui::setRed(Label287, true);
    Label287->hide();
    NewLowerSave = ui::button(NewLower, "NewLowerSave", QStringLiteral("Save"), 170, 184);
    NewLowerCancel = ui::button(NewLower, "NewLowerCancel", QStringLiteral("Cancel"), 255, 184);
    ui::onClick(NewLowerSave, [this] { NewLowerSaveClick(); });
    ui::onClick(NewLowerCancel, [this] { NewLowerCancelClick(); });

    RemDev = ui::hiddenPanel(this, "RemDev", 410, 200, 350, 170);
    ui::title(RemDev, "RemDevTitle", QStringLiteral("Erase Lowering Device"), 12, 8);
    ui::label(RemDev, "RemDevCap", QStringLiteral("Select device to remove"), 12, 38);
    SelDevRem = ui::combo(RemDev, "SelDevRem", 180, 36, 150, 21, false);
    SureDelDev = ui::check(RemDev, "SureDelDev", QStringLiteral("I Am Sure"), 180, 66, 120);
    RemDevMsg = ui::label(RemDev, "RemDevMsg", QString(), 12, 94, 326);
    ui::setRed(RemDevMsg);
    DelDevYes = ui::button(RemDev, "DelDevYes", QStringLiteral("Remove"), 170, 130);
    DelDevCancel = ui::button(RemDev, "DelDevCancel", QStringLiteral("Cancel"), 255, 130);
    ui::onClick(DelDevYes, [this] { DelDevYesClick(); });
    ui::onClick(DelDevCancel, [this] { DelDevCancelClick(); });
}

// Defined here, where Ui.h is included: the header only forward-declares StringGrid, and the
// unique_ptr needs the complete type to delete it.
LowerPan::~LowerPan() = default;

void LowerPan::resetGrid() {
    LowerGrid->setHeadings(kHeads);
    LowerGrid->fill(LowerGrid->block(), kLeastRows);
}

// Only the cells given are written, so a shorter list leaves the later columns as they were. A row
// past the end makes the grid grow: row 7 in a grid of seven rows sets the count to 8.
void LowerPan::putRow(int row, const QStringList& cells) {
    if (row >= LowerGrid->rowCount()) LowerGrid->setRowCount(row + 1);
    for (int c = 0; c < cells.size(); ++c) LowerGrid->setCell(c, row, cells[c]);
}

// Both dialogs are closed before the list is read again, so neither stays open over rows it was
// not opened from. The rows keep the order of list(), by tranid.
void LowerPan::LoweringDevices1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        resetGrid();
        NewLower->hide();
        RemDev->hide();
        w.openPanel(this);
        ui::GridBlock list = LowerGrid->block();
        for (const mortuary::lower::Device& d : mortuary::lower::list(w.db()))
            list.addRow({d.devid, d.branch, QString::number(d.uses), dateText(d.servdate), dateText(d.prevserv)});
        LowerGrid->fill(std::move(list), kLeastRows);
    });
}

// Puts the shared dialog into its adding state. NewLowDev decides which path Save takes, and the
// memory of an earlier edit is dropped. Save and the Device ID are enabled again because selecting
// a device may have disabled them.
void LowerPan::Button5Click() {
    w.session.touch();
    NewLowDev = true;
    device_.clear();
    NewLowerSave->setEnabled(true);
    NewDevId->setEnabled(true);
    Label282->setText(QStringLiteral("New Lowering Device"));
    Label287->hide();
    ServDate->setDate(sysinfo::today());
    NewDevId->clear();
    NewDevBr->setEditText(QString());
    NewDevBr->setCurrentIndex(-1);
    NewDevServ->clear();
    NewLower->show();
    NewLower->raise();
}

void LowerPan::LowerGridSelectCell(int, int row) {
    w.session.touch();
    // The heading row and the empty filler rows below the devices open nothing.
    if (row < 1 || row >= LowerGrid->rowCount() || LowerGrid->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        namespace L = mortuary::lower;
        const QString id = LowerGrid->cell(0, row);
        // The device as it stands: the list may be older than another desk's save.
        const std::optional<edits::Values> now = L::read(w.db(), id);
        // Cleared before the dialog appears, so when the device is no longer on file no earlier
        // device's values can be saved under this id.
        device_.clear();
        NewLowDev = false;
        // The id is the key by which the row is found on saving, so it is fixed while editing.
        NewDevId->setEnabled(false);
        Label282->setText(QStringLiteral("Edit Lowering Device"));
        NewDevId->setText(id);
        NewLower->show();
        NewLower->raise();
        if (!now) {
            NewLowerSave->setEnabled(false);
            return refuse(QStringLiteral("No device %1 is registered (erased elsewhere?).").arg(id));
        }
        NewLowerSave->setEnabled(true);
        Label287->hide();
        ui::choose(NewDevBr, now->value(QStringLiteral("branch")));
        NewDevServ->setText(now->value(QStringLiteral("lastserv")));
        // The stored value reads as date and time; its first ten characters are the day, so
        // "2024-03-05 00:00:00" gives 2024-03-05. A device without a readable date shows today.
        const QDate d = QDate::fromString(now->value(QStringLiteral("servdate")).left(10), QStringLiteral("yyyy-MM-dd"));
        ServDate->setDate(d.isValid() ? d : sysinfo::today());
        const std::optional<int> uses = L::uses(NewDevServ->text());
        // Keeps both the row as read and the values as the form shows them, since the two can
        // differ: a device without a service date shows today's. Uses that cannot be parsed go in
        // as -1, which uses() never answers.
        device_.fill(*now, L::values(NewDevBr->currentText(), uses ? *uses : -1, ServDate->date()));
    });
}

void LowerPan::refuse(const QString& why) {
    Label287->setText(why);
    Label287->show();
}

// Adds a device or saves an edit, depending on NewLowDev. Each refusal returns before the dialog
// is hidden, so the operator's entries stay on screen with the reason in Label287.
void LowerPan::NewLowerSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        namespace L = mortuary::lower;
        // Asked at each save, for new and stored devices alike, and before the form is read.
        if (!L::mayChange(w.session)) {
            Label287->setText(L::kMayNotChange);
            Label287->show();
            return;
        }
        const QString id = NewDevId->text();
        const QString branch = NewDevBr->currentText();
        const std::optional<int> uses = L::uses(NewDevServ->text());
        const QDate date = ServDate->date();
        if (NewLowDev) {
            // The date needs no check, because a QDateEdit always holds one. Blank or unreadable
            // uses come back as none and count as a missing field.
            if (id.isEmpty() || id == QLatin1String(" ") || branch.isEmpty() || !uses) {
                Label287->setText(QStringLiteral("All fields are required !"));
                Label287->show();
                return;
            }
            // The Prevserv member is left empty: a new device has no earlier service, and add()
            // does not write that column.
            if (!L::add(w.db(), {id, branch, *uses, date, {}})) {
                Label287->setText(QStringLiteral("Device ID %1 is registered already.").arg(id));
                Label287->show();
                return;
            }
            NewLower->hide();
            // Finds the first row without an id. With six devices in seven rows the search ends at
            // row 7, one past the last, and putRow adds that row.
            int row = 1;
            while (row < LowerGrid->rowCount() && !LowerGrid->cell(0, row).isEmpty()) ++row;
            putRow(row, {id, branch, QString::number(*uses), dateText(date)});
            return;
        }
        if (!uses) {
            Label287->setText(QStringLiteral("Uses After Last Service must be a whole number."));
            Label287->show();
            return;
        }
        // The memory is filled only when a device was read successfully on selection; without it
        // there is nothing to compare the entries with.
        if (!device_.filled) return refuse(QStringLiteral("No device is open: choose one in the list first. Nothing was saved."));
        const edits::Values entered = L::values(branch, *uses, date);
        const L::Serviced s = L::service(w.db(), id, entered, device_);
        // Gone and Changed leave the dialog open with a message. Written and Unchanged both go on
        // to close it and rewrite the grid row.
        switch (s.saved.kind) {
        case edits::Saved::Gone:
            return refuse(QStringLiteral("No device %1 is registered (erased elsewhere?).").arg(id));
        case edits::Saved::Changed:
            // The entries stay; a second "Save" writes them over the change told.
            device_.told(s.saved.conflict);
            return refuse(s.saved.conflict.text(QStringLiteral("Device ") + id));
        case edits::Saved::Written:
            // The memory now describes the row as saved, so a later comparison starts from this
            // save and not from the first reading.
            device_.saved(entered, s.saved.now);
            break;
        case edits::Saved::Unchanged:
            break;
        }
        NewLower->hide();
        // The row is found again by id instead of by a remembered position. All five cells are
        // written, as service() also answers the previous service date when the date itself was
        // not changed.
        for (int r = 1; r < LowerGrid->rowCount(); ++r)
            if (LowerGrid->cell(0, r) == id) putRow(r, {id, branch, QString::number(*uses), dateText(date), dateText(s.prevserv)});
    });
}

void LowerPan::NewLowerCancelClick() {
    w.session.touch();
    NewLower->hide();
}

void LowerPan::DelDevClick() {
    w.session.touch();
    SelDevRem->clear();
    // The choices come from the grid, not from the database, so a device added at another
    // workstation appears here only after the list is reopened from the menu.
    for (int r = 1; r < LowerGrid->rowCount(); ++r)
        if (!LowerGrid->cell(0, r).isEmpty()) SelDevRem->addItem(LowerGrid->cell(0, r));
    // Starts unticked each time, so a tick from an abandoned removal does not count for the next
    // one.
    SureDelDev->setChecked(false);
    RemDevMsg->clear();
    RemDev->show();
    RemDev->raise();
}

void LowerPan::DelDevYesClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        // The tick, the choice and the user's rights are all checked before the database is
        // touched. An empty choice ends quietly.
        if (!SureDelDev->isChecked()) {
            RemDevMsg->setText(QStringLiteral("Tick \"I Am Sure\" to erase the device."));
            return;
        }
        const QString id = SelDevRem->currentText();
        if (id.isEmpty()) return;
        if (!mortuary::lower::mayChange(w.session)) {
            RemDevMsg->setText(mortuary::lower::kMayNotChange);
            return;
        }
        // False means that no row was deleted. The grid then keeps its row for the device until
        // the list is read again.
        if (!mortuary::lower::remove(w.db(), id)) {
            RemDevMsg->setText(QStringLiteral("No device %1 is registered (erased elsewhere?).").arg(id));
            return;
        }
        int last = 0;
        // The loop runs to the end, so the lowest matching row on screen is the one taken out; 0
        // means none, since row 0 is the heading.
        for (int r = 1; r < LowerGrid->rowCount(); ++r)
            if (LowerGrid->cell(0, r) == id) last = r;
        if (last > 0) {
            // The least rows stay with an empty row last.
            const int rows = LowerGrid->rowCount();
            LowerGrid->removeRow(last);
            // Uses the count from before the removal. A grid of seven rows falls to six and is set
            // back to seven; one of nine simply becomes eight.
            if (rows <= kLeastRows) LowerGrid->setRowCount(rows);
        }
        SureDelDev->setChecked(false);
        RemDev->hide();
    });
}

void LowerPan::DelDevCancelClick() {
    w.session.touch();
    RemDev->hide();
}

// NewLower and RemDev are not hidden here; the menu does that when it opens the panel again.
void LowerPan::Button4Click() {
    w.session.touch();
    w.closePanel(this);
}
