/*
 * Connects the register's controls to the functions in stock::assets. BitBtn15Click opens the
 * panel with an empty list, a change of the filter reads the rows, and selecting a row fills the
 * form, while Butt76Click empties it for a new asset. newMode_ and row_ carry that choice to
 * Button77Click, which inserts a new asset or edits the one whose key stands in column 0 of the
 * list. An edit also needs asset_, so a row must be opened in the form before it can be saved.
 * Database work runs inside w.guard.
 */
#include "stock/AssetPanel.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "stock/Assets.h"
#include "stock/OrderParts.h"
#include "stock/Saving.h"
#include "stock/Rules.h"

namespace oasset = stock::assets;
using stock::orderparts::messageLabel;

namespace {

// The prompt in both branch boxes before a choice is made. It is plain edit text, so the save of a
// new asset refuses it unless the list itself holds an entry of that name.
const QString kAssetSelectBranch = QStringLiteral("Select Branch");
constexpr int kAssetListRows = 15;

// Runs fn when the focus leaves the control.
class AssetFocusOut : public QObject {
public:
    // The control becomes the parent, so Qt deletes this object together with it and the bare new
    // in buildForm needs no owner.
    AssetFocusOut(QWidget* w, std::function<void()> fn) : QObject(w), fn_(std::move(fn)) { w->installEventFilter(this); }
protected:
    // fn_ runs before the control handles its own loss of focus. Returning false lets the event go
    // on to the control; true would swallow it.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) fn_();
        return false;
    }
private:
    std::function<void()> fn_;
};

}  // namespace

// The panel is a child of shell.client and starts hidden. The handlers connected here touch
// controls of the entry form too, which buildForm creates before the constructor ends.
AssetMan::AssetMan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "assetman", 4, 8, 787, 495);
    hide();
    ui::title(this, "AssetManTitle", QStringLiteral("Asset Management"), 16, 8, 12);
    ComboBox22 = ui::combo(this, "ComboBox22", 16, 40, 180);
    // The box has to be editable: the prompt is edit text, and lineEdit() below would be null for
    // a box that is not.
    ComboBox22->setEditText(kAssetSelectBranch);
    StringGrid3 = std::make_unique<ui::StringGrid>(this, "StringGrid3", 8, kAssetListRows);
    StringGrid3->setGeometry(16, 70, 640, 380);
    const int widths[] = {37, 97, 109, 141, 64, 64, 64, 64};
    for (int c = 0; c < 8; ++c) StringGrid3->setColWidth(c, widths[c]);
    StringGrid3->widget()->verticalHeader()->setDefaultSectionSize(16);
    StringGrid3->onSelectCell([this](int col, int row) { StringGrid3SelectCell(col, row); });
    Butt76 = ui::button(this, "Butt76", QStringLiteral("Add New"), 675, 70, 95);
    PrintAss = ui::button(this, "PrintAss", QStringLiteral("Print"), 675, 102, 95);
    Button71 = ui::button(this, "Button71", QStringLiteral("Close"), 700, 460);
    AssetRepMsg = messageLabel(this, "AssetRepMsg", 16, 455, 600, 34);
    // Every change of the filter's text, typed or picked; filling it from code reloads nothing.
    QObject::connect(ComboBox22, &QComboBox::activated, this, [this](int) { combobox22Change(); });
    // textEdited is not emitted for text set from code, unlike textChanged, so BitBtn15Click can
    // put the prompt back without a query. Each keystroke does run one: typing a branch of four
    // letters reads the table four times.
    QObject::connect(ComboBox22->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { combobox22Change(); });
    ui::onClick(Butt76, [this] { Butt76Click(); });
    ui::onClick(PrintAss, [this] { PrintAssClick(); });
    ui::onClick(Button71, [this] { Button71Click(); });
    buildForm();
}

// Defined here, where ui::StringGrid is a complete type. The header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
AssetMan::~AssetMan() = default;

// Every control made here is a child of Panel7, so showing, raising or hiding that panel takes the
// whole form along.
void AssetMan::buildForm() {
    Panel7 = ui::hiddenPanel(this, "Panel7", 60, 10, 680, 475);
    QWidget* p = Panel7;
    Label850 = ui::title(p, "Label850", QStringLiteral("Add Asset"), 10, 8, 11);
    ComboBox21 = ui::captionLeft(p, QStringLiteral("Branch :"), ui::combo(p, "ComboBox21", 130, 40, 160));
    Edit160 = ui::captionLeft(p, QStringLiteral("Asset Number :"), ui::edit(p, "Edit160", 130, 68, 160));
    Edit160->setMaxLength(60);
    ComboBox21->lineEdit()->setMaxLength(60);
    Edit161 = ui::captionLeft(p, QStringLiteral("Description :"), ui::edit(p, "Edit161", 130, 96, 400));
    Edit162 = ui::captionLeft(p, QStringLiteral("Serial Nr :"), ui::edit(p, "Edit162", 130, 124, 200));
    CheckBox29 = ui::check(p, "CheckBox29", QStringLiteral("This asset has Multiple Parts"), 130, 152, 240, 20);
    // Row k stands at 180 + 26 * k, so the last one, k = 6, is at 336, above the comments at 366.
    // The names run in pairs: k = 0 gives Edit146 and Edit147, k = 6 gives Edit158 and Edit159.
    // partCaptions takes the part's caption at 2 * k and the serial's at 2 * k + 1, which fills 0
    // to 13.
    for (int k = 0; k < 7; ++k) {
        const int y = 180 + k * 26;
        parts[size_t(k)] = ui::edit(p, ("Edit" + QByteArray::number(146 + 2 * k)).constData(), 130, y, 200);
        partCaptions[size_t(2 * k)] = ui::placeCaptionLeft(p, QStringLiteral("Part %1 :").arg(k + 1), parts[size_t(k)]);
        partSerials[size_t(k)] = ui::edit(p, ("Edit" + QByteArray::number(147 + 2 * k)).constData(), 430, y, 200);
        partCaptions[size_t(2 * k + 1)] =
            ui::placeCaptionLeft(p, k == 6 ? QStringLiteral("Serail Nr :") : QStringLiteral("Serial Nr :"), partSerials[size_t(k)]);
    }
    Edit163 = ui::captionLeft(p, QStringLiteral("Comments :"), ui::edit(p, "Edit163", 130, 366, 500));
    ComboBox113 = ui::captionLeft(p, QStringLiteral("Condition :"), ui::combo(p, "ComboBox113", 130, 394, 100));
    ComboBox113->addItems({QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")});
    // Adding items to an empty box selects the first one; without this the form would start out
    // with "Good" chosen.
    ComboBox113->setCurrentIndex(-1);
    ComboBox113->lineEdit()->setMaxLength(30);
    CheckBox374 = ui::check(p, "CheckBox374", QStringLiteral("Needs service"), 245, 396, 115, 20);
    dt32 = ui::dateEdit(p, "dt32", 365, 394, 110);
    Edit412 = ui::edit(p, "Edit412", 480, 394, 180);
    // Holds this one text for good, so refuse() in Button77Click only has to show it. Other
    // refusals set their text in AssetMsg.
    Label870 = ui::label(p, "Label870", oasset::text::kInUse, 130, 424);
    ui::setRed(Label870);
    Label870->hide();
    Label2159 = ui::label(p, "Label2159", QString(), 10, 424, 10, 10);
    Label2159->hide();
    AssetMsg = messageLabel(p, "AssetMsg", 10, 442, 480, 30);
    Button77 = ui::button(p, "Button77", QStringLiteral("Save"), 505, 442);
    Button78 = ui::button(p, "Button78", QStringLiteral("Cancel"), 590, 442);
    ui::onClick(CheckBox29, [this] { CheckBox29Click(); });
    ui::onClick(CheckBox374, [this] { CheckBox374Click(); });
    new AssetFocusOut(CheckBox374, [this] { CheckBox374Exit(); });
    ui::onClick(Button77, [this] { Button77Click(); });
    ui::onClick(Button78, [this] { Button78Click(); });
}

void AssetMan::clearList() {
    StringGrid3->fill(StringGrid3->block(), kAssetListRows);
}

// The right is checked before openPanel, so a user without it gets the message and the register
// does not open. The filter goes back to its prompt and nothing is read until a branch is chosen.
void AssetMan::BitBtn15Click() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!stock::grantedNow(s, oasset::kAssetRight)) return dialogs::message(oasset::text::kNoRight);
        w.openPanel(this);
        Panel7->hide();
        AssetRepMsg->hide();
        ComboBox22->setCurrentIndex(-1);
        ComboBox22->setEditText(kAssetSelectBranch);
        clearList();
        // Column 0 holds the asset's TranId. It is hidden from the user, but the selection and the
        // save read it back through cell(), so it must stay in the grid.
        StringGrid3->hideColumn(0);
        // Columns 4 to 7 show the first four parts; the fifth to the seventh are seen in the form
        // only.
        StringGrid3->setHeadings({QString(), QStringLiteral("Asset Number"), QStringLiteral("Serial Nr"), QStringLiteral("Description"),
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    });
}

// The row may equal rowCount(), in which case the grid grows first. The cells have to keep the
// column order that combobox22Change gives its rows.
void AssetMan::writeRow(int row, const QString& key, const QString& nr, const QString& serial, const QString& description,
                        const std::array<QString, 7>& partNames) {
    if (row >= StringGrid3->rowCount()) StringGrid3->setRowCount(row + 1);
    const QString cells[] = {key, nr, serial, description, partNames[0], partNames[1], partNames[2], partNames[3]};
    for (int c = 0; c < 8; ++c) StringGrid3->setCell(c, row, cells[c]);
}

// Replaces the whole list by what the database holds for the filter's text; Button77Click calls it
// again after a save. The report's message goes, as it told of the earlier list.
void AssetMan::combobox22Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        AssetRepMsg->hide();
        // The block is complete before it reaches the grid, so a query that throws leaves the old
        // rows standing.
        ui::GridBlock list = StringGrid3->block();
        for (const oasset::Asset& a : oasset::list(w.db(), ComboBox22->currentText()))
            list.addRow({QString::number(a.tranid), a.nr, a.serial, a.description, a.parts[0], a.parts[1], a.parts[2], a.parts[3]});
        StringGrid3->fill(std::move(list), kAssetListRows);
    });
}

// Changes visibility only. Text in hidden part fields stays there, and fromForm reads it all the
// same.
void AssetMan::showParts(bool shown) {
    for (size_t k = 0; k < 7; ++k) {
        parts[k]->setVisible(shown);
        partSerials[k]->setVisible(shown);
    }
    for (QLabel* l : partCaptions) l->setVisible(shown);
}

// Opens the selected asset in the form. The mode, the row and the memory are reset before the row
// is looked at, so selecting a heading or an empty row also ends the earlier choice.
void AssetMan::StringGrid3SelectCell(int, int row) {
    w.session.touch();
    newMode_ = false;
    row_ = row;
    // Emptied ahead of every early return: should the read fail or find nothing, no values of the
    // asset opened before remain for a save to be compared with.
    asset_.clear();
    Label870->hide();
    AssetMsg->hide();
    if (row < 1 || StringGrid3->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel7->show();
        Panel7->raise();
        // The asset is read in two shapes: found fills the controls, stored holds the columns as
        // texts for the comparison at the save. Either is empty when the asset was deleted after
        // the list was read.
        const auto found = oasset::read(w.db(), StringGrid3->cell(0, row).toLongLong());
        const auto stored = oasset::stored(w.db(), StringGrid3->cell(0, row).toLongLong());
        if (!found || !stored) {
            AssetMsg->setText(QStringLiteral("This asset no longer exists."));
            AssetMsg->show();
            return;
        }
        const oasset::Asset& a = *found;
        // findText gives -1 for a branch the list lacks. The edit text set next still shows the
        // stored name, so such an asset opens and keeps its branch.
        ComboBox21->setCurrentIndex(ComboBox21->findText(a.branch));
        ComboBox21->setEditText(a.branch);
        Label2159->setText(a.branch);
        Edit160->setText(a.nr);
        Edit161->setText(a.description);
        Edit162->setText(a.serial);
        Edit163->setText(a.comments);
        bool anyPart = false;
        for (size_t k = 0; k < 7; ++k) {
            parts[k]->setText(a.parts[k]);
            partSerials[k]->setText(a.partSerials[k]);
            // Only names count: a part with a serial number but no name does not open the block by
            // itself.
            anyPart = anyPart || !a.parts[k].isEmpty();
        }
        ComboBox113->setCurrentIndex(ComboBox113->findText(a.condition));
        ComboBox113->setEditText(a.condition);
        CheckBox374->setChecked(a.needsService);
        // A QDateEdit cannot be empty, so ui::kFirstDate stands for no date. fromForm turns it
        // back into an invalid QDate.
        dt32->setDate(a.serviceDate.isValid() ? a.serviceDate : ui::kFirstDate);
        Edit412->setText(a.serviceComment);
        CheckBox29->setChecked(anyPart);
        showParts(anyPart);
        // Comes after every control is set, and takes the values back from the form rather than
        // from a. A control may alter what it is given: a stored number of 70 characters stands as
        // 60 in Edit160, and that cut must not pass for a change by the operator.
        asset_.fill(*stored, oasset::values(fromForm()));
    });
}

// Serves both the memory of an opened asset and the save, so the two sides of the comparison go
// through the same conversions. tranid stays 0 because the form does not hold the key;
// Button77Click sets it for an edit.
oasset::Asset AssetMan::fromForm() const {
    oasset::Asset a;
    a.branch = ComboBox21->currentText();
    a.nr = Edit160->text();
    a.description = Edit161->text();
    a.serial = Edit162->text();
    for (size_t k = 0; k < 7; ++k) {
        a.parts[k] = parts[k]->text();
        a.partSerials[k] = partSerials[k]->text();
    }
    a.comments = Edit163->text();
    a.condition = ComboBox113->currentText();
    a.needsService = CheckBox374->isChecked();
    // Day 0 is the picker's missing date.
    if (dt32->date() != ui::kFirstDate) a.serviceDate = dt32->date();
    a.serviceComment = Edit412->text();
    return a;
}

void AssetMan::Butt76Click() {
    w.session.touch();
    // From here on the save inserts. row_ and asset_ still belong to the asset opened last, but a
    // new asset's save reads neither.
    newMode_ = true;
    Panel7->show();
    Panel7->raise();
    Label870->hide();
    AssetMsg->hide();
    ComboBox21->setCurrentIndex(-1);
    ComboBox21->setEditText(kAssetSelectBranch);
    CheckBox29->setChecked(false);
    CheckBox374->setChecked(false);
    dt32->hide();
    Edit412->hide();
    for (QLineEdit* e : {Edit160, Edit161, Edit162, Edit163, Edit412}) e->clear();
    for (size_t k = 0; k < 7; ++k) {
        parts[k]->clear();
        partSerials[k]->clear();
    }
    ComboBox113->setCurrentIndex(-1);
    ComboBox113->setEditText(QString());
    Label850->setText(QStringLiteral("Add Asset"));
    showParts(false);
    ComboBox21->setFocus();
}

void AssetMan::CheckBox29Click() {
    w.session.touch();
    showParts(CheckBox29->isChecked());
}

void AssetMan::CheckBox374Click() {
    w.session.touch();
    const bool service = CheckBox374->isChecked();
    dt32->setVisible(service);
    Edit412->setVisible(service);
    // Only a new asset starts with today's date and an empty service comment; an opened one keeps
    // what was read from its row.
    if (service && newMode_) {
        dt32->setDate(sysinfo::today());
        Edit412->clear();
    }
}

// Repeats the click's work, so the date and comment fields follow the box even when setChecked
// gave it its state.
void AssetMan::CheckBox374Exit() { CheckBox374Click(); }

// What the form can decide is checked before stock::save; a number in use, a deleted asset or a
// conflicting change is found during the save and comes back in saved. Each refusal leaves the
// form open with its entries.
void AssetMan::Button77Click() {
    w.session.touch();
    Label870->hide();
    AssetMsg->hide();
    oasset::Asset a = fromForm();
    // The text itself chooses the label: kInUse has to arrive unaltered, since a reworded or
    // extended one would go to AssetMsg.
    auto refuse = [&](const QString& why) {
        if (why == oasset::text::kInUse) {
            Label870->show();
        } else {
            AssetMsg->setText(why);
            AssetMsg->show();
        }
    };
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right as it stands at the press, not only as the register opened.
        if (!allow::right(w.session, {oasset::kAssetRight, "Misc : Asset Management"}).isEmpty()) return refuse(oasset::text::kNoRight);
        // Only a new asset is held to the branch list, because an opened one may carry a branch
        // the list lacks. An opened asset's empty number is refused in oasset::edit.
        if (newMode_) {
            // The branch from the list; a typed name is not enough.
            if (ComboBox21->findText(a.branch, Qt::MatchExactly) < 0) return refuse(oasset::text::kChooseBranch);
            if (a.nr.isEmpty()) return refuse(oasset::text::kNoNumber);
            if (a.description.isEmpty()) return refuse(oasset::text::kNoDescription);
        } else if (row_ < 1 || row_ >= StringGrid3->rowCount() || StringGrid3->cell(0, row_).isEmpty()) {
            // Row 0 is the heading and also the value of row_ before any selection. A row past the
            // end can be left from a longer list, and a row without a key holds no asset.
            return refuse(oasset::text::kNoAsset);
        }
        oasset::Saved saved;
        const stock::Ran ran = stock::save(w, hold_, QStringLiteral("The asset"), ui::entries(this), [&] {
            if (newMode_) {
                saved = oasset::add(w.db(), a);
            } else {
                a.tranid = StringGrid3->cell(0, row_).toLongLong();
                saved = oasset::edit(w.db(), w.session, a, asset_);
            }
        });
        if (ran == stock::Ran::NotSaved) return;   // an unknown outcome keeps the entries for the look-up
        // An earlier press turned out to have gone through. The lambda's result in saved is not
        // used here; the form closes and the list is read again.
        if (ran == stock::Ran::WasSaved) {
            Panel7->hide();
            stock::afterSave(w, QStringLiteral("The asset"), [&] { combobox22Change(); });
            return;
        }
        if (!saved.refusal.isEmpty()) return refuse(saved.refusal);
        if (!newMode_ && saved.edit.kind == edits::Saved::Changed) {
            // The entries stay; a second "Save" writes them over the change told.
            asset_.told(saved.edit.conflict);
            return refuse(saved.edit.conflict.text(QStringLiteral("Asset ") + a.nr));
        }
        // The memory moves on to what was just written; otherwise it would compare a further save
        // with the values from before this one.
        if (!newMode_ && saved.edit.kind == edits::Saved::Written) asset_.saved(oasset::values(a), saved.edit.now);
        // The save is done by now. Closing the form before the list is read again means a failing
        // read cannot leave saved entries open for another press.
        Panel7->hide();
        if (!newMode_) Label2159->setText(a.branch);
        // The list as its filter reads it now: an asset moved to another branch leaves it.
        stock::afterSave(w, QStringLiteral("The asset"), [&] { combobox22Change(); });
        // tranid is the new key from add() or the asset's own from edit(), so one search serves
        // both. An edited asset that is not found stays out of the list.
        const QString key = QString::number(saved.tranid);
        for (int r = 1; r < StringGrid3->rowCount(); ++r)
            if (StringGrid3->cell(0, r) == key) return;
        if (!newMode_) return;
        // A new asset outside the filter still stands in the list with its key, so it opens.
        int row = 1;
        while (row < StringGrid3->rowCount() && !StringGrid3->cell(1, row).isEmpty()) ++row;
        // With assets in rows 1 to 3 the new one goes into row 4; in a full list row equals
        // rowCount() and writeRow adds a row. The next read of the same filter drops it again.
        writeRow(row, key, a.nr, a.serial, a.description, a.parts);
    });
}

// Only hides the form. The entries and asset_ stay until an asset is opened or "Add New" is
// pressed.
void AssetMan::Button78Click() {
    w.session.touch();
    Panel7->hide();
}

void AssetMan::Button71Click() {
    w.session.touch();
    hide();
}

// Reads the database afresh instead of the grid, so a new asset that Button77Click put in the list
// from outside the filter is not in the report. The file is written before the print job starts
// and exists even when printing fails.
void AssetMan::PrintAssClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString path = QDir(files::reportsFolder()).filePath(oasset::reportName(sysinfo::now().time()));
        const oasset::Report r = oasset::report(oasset::list(w.db(), ComboBox22->currentText()));
        const bool none = r.items.empty();
        // An empty report still has its title among fileLines, so emptiness is judged by the items
        // and an empty file is written.
        files::saveWhole(path, none ? QByteArray() : oasset::windows1252(r.fileLines));
        auto say = [&](const QString& t, bool ok) {
            if (ok) ui::setGreen(AssetRepMsg);
            else ui::setRed(AssetRepMsg);
            AssetRepMsg->setText(t);
            AssetRepMsg->show();
        };
        // Both arguments go in with a single arg() call, so a "%2" typed into the filter is not
        // taken for the place of the path.
        if (none) return say(QStringLiteral("No asset is listed under \"%1\": nothing was printed, %2 is empty.").arg(ComboBox22->currentText(), path), false);
        auto job = print::startJob(QStringLiteral("Asset Report"));
        // Without a job the method ends with no message, though the file is already written.
        if (!job) return;
        oasset::drawReport(*job, r, w.session.PrintSpaceRec);
        if (job->finish()) say(QStringLiteral("The asset report was printed and written to %1.").arg(path), true);
        else say(QStringLiteral("The printer did not take the asset report; it was written to %1.").arg(path), false);
    });
}
