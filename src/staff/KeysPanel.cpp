// The key register: who holds which company key, the key catalogue, the
// holders' keys given and received with their acknowledgements, the daily
// inventory and the key reports.
#include "staff/KeysPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "staff/Keys.h"

namespace K = staff::keys;

using staff::say;
using staff::statusLine;

namespace {
// Shown in ReportStatus both when the reports form opens and when a run ends without a file error,
// so after a good run the line that tells of success is ReportWritten, not this one.
const QString kReportsIdle = QStringLiteral("Select report, then click run to start");
}  // namespace

// Builds the whole register once, hidden: two overview grids and four sub-panels laid over them. A
// click in the People grid leads to the holder form, a click in the Keys grid to the catalogue
// form, and the three buttons to the catalogue, inventory and reports forms. Keys1Click fills the
// grids and opens the panel. What a form is working on is kept in its widgets (HolderName,
// KeyTranid, the caption of Button434), so handlers read it back from there.
KeysPanel::KeysPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Keys", 10, 10, 777, 477);
    hide();
    ui::title(this, "KeysTitle", QStringLiteral("Keys"), 12, 8);
    ui::label(this, "KeysPeople", QStringLiteral("People"), 12, 32);
    // Twelve columns: name, branch and ten keys. The width loop below, the headings in
    // fillOverview and the rows K::overview builds have to agree with this number. The same goes
    // for the nine columns of sg65, a key number and eight holders.
    sg64 = std::make_unique<ui::StringGrid>(this, "sg64", 12, 2);
    sg64->setGeometry(8, 50, 480, 380);
    ui::label(this, "KeysKeys", QStringLiteral("Keys"), 498, 32);
    sg65 = std::make_unique<ui::StringGrid>(this, "sg65", 9, 2);
    sg65->setGeometry(494, 50, 275, 380);
    sg64->setColWidth(0, 130);
    sg64->setColWidth(1, 90);
    for (int c = 2; c < 12; ++c) sg64->setColWidth(c, 150);
    for (int c = 0; c < 9; ++c) sg65->setColWidth(c, c == 0 ? 70 : 110);
    Button427 = ui::button(this, "Button427", QStringLiteral("Key Admin"), 8, 440, 90);
    Button519 = ui::button(this, "Button519", QStringLiteral("Inventory"), 104, 440, 90);
    Button524 = ui::button(this, "Button524", QStringLiteral("Reports"), 200, 440, 90);
    Button426 = ui::button(this, "Button426", QStringLiteral("Close"), 694, 440, 75);
    buildCatalogue();
    buildHolder();
    buildInventory();
    buildReports();

    ui::onClick(Button427, [this] { Button427Click(); });
    ui::onClick(Button519, [this] { Button519Click(); });
    ui::onClick(Button524, [this] { Button524Click(); });
    ui::onClick(Button426, [this] { Button426Click(); });
    sg64->onSelectCell([this](int c, int r) { sg64SelectCell(c, r); });
    sg65->onSelectCell([this](int c, int r) { sg65SelectCell(c, r); });
}

KeysPanel::~KeysPanel() = default;

// Two forms in one panel: add or update a key above, remove a key below. They share KeyStatus, so
// a message from either replaces the other's.
void KeysPanel::buildCatalogue() {
    KeyAdmin = ui::hiddenPanel(this, "KeyAdmin", 150, 50, 470, 330);
    ui::title(KeyAdmin, "KeyAdminTitle", QStringLiteral("Key Admin"), 12, 8);
    KeyNr = ui::captionLeft(KeyAdmin, QStringLiteral("Company Key Nr"), ui::edit(KeyAdmin, "KeyNr", 140, 40, 120));
    KeyDesc = ui::captionLeft(KeyAdmin, QStringLiteral("Description"), ui::edit(KeyAdmin, "KeyDesc", 140, 68, 300));
    KeyBranch = ui::captionLeft(KeyAdmin, QStringLiteral("Branch"), ui::combo(KeyAdmin, "KeyBranch", 140, 96, 180, 21, false));
    KeyOrig = ui::captionLeft(KeyAdmin, QStringLiteral("Original key nr"), ui::edit(KeyAdmin, "KeyOrig", 140, 124, 120));
    Button434 = ui::button(KeyAdmin, "Button434", QStringLiteral("Add"), 140, 156, 80);
    KeyStatus = statusLine(KeyAdmin, "KeyStatus", 230, 156, 220);
    // Hidden carrier of the catalogue row's id between filling the form and saving it. An empty
    // text stands for a key with no row yet; shownKey turns it into 0, the default of
    // CatalogueKey::tranid.
    KeyTranid = ui::label(KeyAdmin, "KeyTranid", QString(), 400, 8, 40);
    KeyTranid->hide();
    ui::title(KeyAdmin, "KeyRemoveTitle", QStringLiteral("Remove Key"), 12, 206);
    KeyRemove = ui::captionLeft(KeyAdmin, QStringLiteral("Key Nr"), ui::combo(KeyAdmin, "KeyRemove", 140, 232, 180, 21, false));
    Button482 = ui::button(KeyAdmin, "Button482", QStringLiteral("Remove"), 330, 230, 80);
    Button484 = ui::button(KeyAdmin, "Button484", QStringLiteral("Close"), 380, 292, 75);
    ui::onClick(Button434, [this] { Button434Click(); });
    ui::onClick(Button482, [this] { Button482Click(); });
    ui::onClick(Button484, [this] { Button484Click(); });
}

// The form for one holder. HolderName is more than a heading: listHolder, Button502Click,
// Button517Click and Button518Click take the holder from its text, so it must be set before they
// run.
void KeysPanel::buildHolder() {
    HolderAdmin = ui::hiddenPanel(this, "HolderAdmin", 30, 30, 717, 420);
    ui::title(HolderAdmin, "HolderAdminTitle", QStringLiteral("Holder Admin"), 12, 8);
    HolderName = ui::label(HolderAdmin, "HolderName", QString(), 130, 8, 300);
    QFont f = HolderName->font();
    f.setBold(true);
    HolderName->setFont(f);
    HolderGrid = std::make_unique<ui::StringGrid>(HolderAdmin, "HolderGrid", 5, 2);
    HolderGrid->setGeometry(8, 36, 700, 250);
    // One width per column, in the order of the headings below. The click handlers address these
    // columns by number: 1 is the key number they search by and 4 the Back column, so a change of
    // order has to be followed there.
    const int widths[] = {100, 90, 300, 120, 50};
    for (int c = 0; c < 5; ++c) HolderGrid->setColWidth(c, widths[c]);
    HolderGrid->setHeadings({QStringLiteral("Date"), QStringLiteral("Key Nr"), QStringLiteral("Key Description"), QStringLiteral("Branch"),
                             QStringLiteral("Back")});
    GiveKey = ui::captionLeft(HolderAdmin, QStringLiteral("Give Key"), ui::combo(HolderAdmin, "GiveKey", 100, 298, 160, 21, false));
    Button502 = ui::button(HolderAdmin, "Button502", QStringLiteral("Give"), 270, 296, 75);
    ReceiveKey = ui::captionLeft(HolderAdmin, QStringLiteral("Receive back"), ui::combo(HolderAdmin, "ReceiveKey", 100, 330, 160, 21, false));
    Button517 = ui::button(HolderAdmin, "Button517", QStringLiteral("Receive"), 270, 328, 75);
    CheckBox516 = ui::check(HolderAdmin, "CheckBox516", QStringLiteral("Show All"), 380, 300, 120);
    PrintNow = ui::check(HolderAdmin, "PrintNow", QStringLiteral("Print receipt now"), 380, 330, 160);
    HolderStatus = statusLine(HolderAdmin, "HolderStatus", 8, 366, 600);
    Button518 = ui::button(HolderAdmin, "Button518", QStringLiteral("Close"), 630, 384, 75);
    ui::onClick(Button502, [this] { Button502Click(); });
    ui::onClick(Button517, [this] { Button517Click(); });
    ui::onClick(Button518, [this] { Button518Click(); });
    // Connected to clicked, which Qt sends for the operator's click but not for setChecked.
    // sg64SelectCell can therefore untick the box for a new holder without setting off a listing
    // for the previous name.
    QObject::connect(CheckBox516, &QCheckBox::clicked, this, [this] { CheckBox516Click(); });
}

// The inventory works in two stages. KeyCondition, a small form inside this panel, writes a
// condition into the rows of sg61; Button522Click then stores the rows that have one. Columns 0, 1
// and 2 of the grid become key, condition and ir of K::Checked, in that order.
void KeysPanel::buildInventory() {
    KeyInventory = ui::hiddenPanel(this, "KeyInventory", 30, 30, 717, 420);
    ui::title(KeyInventory, "KeyInventoryTitle", QStringLiteral("Key Inventory"), 12, 8);
    ComboBox231 = ui::captionLeft(KeyInventory, QStringLiteral("Select Name"), ui::combo(KeyInventory, "ComboBox231", 100, 36, 220, 21, false));
    sg61 = std::make_unique<ui::StringGrid>(KeyInventory, "sg61", 3, 2);
    sg61->setGeometry(8, 68, 700, 270);
    sg61->setColWidth(0, 120);
    sg61->setColWidth(1, 330);
    sg61->setColWidth(2, 120);
    sg61->setHeadings({QStringLiteral("Keys Added"), QStringLiteral("Condition"), QStringLiteral("IR Nr")});
    InvStatus = statusLine(KeyInventory, "InvStatus", 8, 346, 520);
    Button522 = ui::button(KeyInventory, "Button522", QStringLiteral("Save"), 550, 384, 75);
    Button520 = ui::button(KeyInventory, "Button520", QStringLiteral("Close"), 632, 384, 75);

    KeyCondition = ui::hiddenPanel(KeyInventory, "KeyCondition", 150, 80, 420, 220);
    ui::title(KeyCondition, "KeyConditionTitle", QStringLiteral("Key Condition"), 12, 8);
    CondKey = ui::label(KeyCondition, "CondKey", QString(), 12, 34, 300);
    ComboBox232 = ui::combo(KeyCondition, "ComboBox232", 12, 60, 390, 21, false);
    ComboBox232->addItems(K::conditions());
    IrNote = ui::label(KeyCondition, "IrNote", QStringLiteral("IR Required to continue"), 12, 96);
    ui::setRed(IrNote);
    IrNr = ui::captionLeft(KeyCondition, QStringLiteral("IR Nr"), ui::edit(KeyCondition, "IrNr", 60, 120, 140));
    CondStatus = statusLine(KeyCondition, "CondStatus", 12, 148, 390);
    Button521 = ui::button(KeyCondition, "Button521", QStringLiteral("Save"), 240, 186, 75);
    Button523 = ui::button(KeyCondition, "Button523", QStringLiteral("Cancel"), 325, 186, 75);

    // activated is sent when the operator picks an entry, not when code calls setCurrentIndex.
    // Resetting these combos to -1 elsewhere thus does not run the Change handlers, and code that
    // resets them must clear the dependent fields itself.
    QObject::connect(ComboBox231, &QComboBox::activated, this, [this] { ComboBox231Change(); });
    QObject::connect(ComboBox232, &QComboBox::activated, this, [this] { ComboBox232Change(); });
    sg61->onSelectCell([this](int c, int r) { sg61SelectCell(c, r); });
    ui::onClick(Button521, [this] { Button521Click(); });
    ui::onClick(Button523, [this] { Button523Click(); });
    ui::onClick(Button522, [this] { Button522Click(); });
    ui::onClick(Button520, [this] { Button520Click(); });
}

void KeysPanel::buildReports() {
    KeyReports = ui::hiddenPanel(this, "KeyReports", 150, 50, 470, 300);
    ui::title(KeyReports, "KeyReportsTitle", QStringLiteral("Key Reports"), 12, 8);
    ReportPeople = ui::check(KeyReports, "ReportPeople", QStringLiteral("People"), 16, 40, 120);
    ReportKeys = ui::check(KeyReports, "ReportKeys", QStringLiteral("Keys"), 16, 66, 120);
    ReportKey = ui::captionLeft(KeyReports, QStringLiteral("Key"), ui::combo(KeyReports, "ReportKey", 200, 64, 160, 21, false));
    ReportInventory = ui::check(KeyReports, "ReportInventory", QStringLiteral("Key Inventory"), 16, 92, 130);
    ReportDay = ui::captionLeft(KeyReports, QStringLiteral("Day"), ui::dateEdit(KeyReports, "ReportDay", 200, 90, 110));
    ReportStatus = statusLine(KeyReports, "ReportStatus", 16, 130, 440);
    ReportWritten = statusLine(KeyReports, "ReportWritten", 16, 170, 440, 80);
    Button526 = ui::button(KeyReports, "Button526", QStringLiteral("Run"), 300, 262, 75);
    Button525 = ui::button(KeyReports, "Button525", QStringLiteral("Close"), 383, 262, 75);
    ui::onClick(Button526, [this] { Button526Click(); });
    ui::onClick(Button525, [this] { Button525Click(); });
}

// Asks for the Keys right of the current session, with `what` naming the act. The handlers that
// write, print or report ask again at that moment and do not rely on the check made when the panel
// was opened.
bool KeysPanel::may(const QString& what) { return allow::may(what, {allow::right(w.session, staff::rights::Keys)}); }

// Reads both grids afresh with one call, then moves the rows in. It is used on opening and after a
// change to the catalogue or to an issue, since either can alter what the two grids show.
void KeysPanel::fillOverview() {
    ui::GridBlock people = sg64->block(), keys = sg65->block();
    K::overview(w.db(), staff::mainTenant(w.session), people, keys);
    sg64->setHeadings({QStringLiteral("Name"), QStringLiteral("Branch"), QStringLiteral("Key1"), QStringLiteral("Key2"), QStringLiteral("Key3"),
                       QStringLiteral("Key4"), QStringLiteral("Key5"), QStringLiteral("Key6"), QStringLiteral("Key7"), QStringLiteral("Key8"),
                       QStringLiteral("Key9"), QStringLiteral("Key10")});
    sg64->fill(std::move(people));
    sg65->setHeadings({QStringLiteral("Key Nr"), QStringLiteral("User 1"), QStringLiteral("User 2"), QStringLiteral("User 3"), QStringLiteral("User 4"),
                       QStringLiteral("User 5"), QStringLiteral("User 6"), QStringLiteral("User 7"), QStringLiteral("User 8")});
    sg65->fill(std::move(keys));
}

void KeysPanel::Keys1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!may(QStringLiteral("open the key register"))) return;
        KeyOrig->clear();
        GiveKey->clear();   // read again at the first holder
        // The sub-panels keep their state while the register is closed, so one left open last time
        // would otherwise cover the fresh overview.
        for (QFrame* f : {KeyAdmin, HolderAdmin, KeyInventory, KeyReports}) f->hide();
        // Filled before the panel is opened: if the read throws, the lambda is left here and no
        // half-filled register appears.
        fillOverview();
        w.openPanel(this);
    });
}

void KeysPanel::Button426Click() {
    w.session.touch();
    w.closePanel(this);
}

// --- the catalogue -----------------------------------------------------------

void KeysPanel::fillBranches() {
    // The branches are read once and kept while the list has two entries or more; with none or one
    // it is read again. When the list is kept the current choice stays as it was, so callers set
    // the index themselves.
    if (KeyBranch->count() >= 2) return;
    KeyBranch->clear();
    KeyBranch->addItems(K::branchNames(w.db()));
    // Qt selects the first entry when items are added to an empty combo. Without this reset the
    // first branch would look like a choice the operator had made.
    KeyBranch->setCurrentIndex(-1);
}

void KeysPanel::fillRemoval() {
    // Besides refilling the removal list, this empties GiveKey. sg64SelectCell reads the key
    // numbers again when it finds that list empty, so an added, renumbered or removed key reaches
    // the holder form at the next holder.
    GiveKey->clear();
    KeyRemove->clear();
    KeyRemove->addItems(K::keyNumbers(w.db()));
    KeyRemove->setCurrentIndex(-1);
}

void KeysPanel::Button427Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        KeyTranid->clear();
        // The caption is the form's mode. Button434Click compares it with "Update" to choose
        // between changing a row and adding one, so it has to be set together with KeyTranid, and
        // translating or rewording it means changing those comparisons too.
        Button434->setText(QStringLiteral("Add"));
        KeyStatus->clear();
        KeyNr->clear();
        KeyDesc->clear();
        KeyRemove->setCurrentIndex(-1);
        KeyBranch->setCurrentIndex(-1);
        // The removal list is read here if it holds fewer than two keys; otherwise the list from
        // the last reading stays. It may lag behind other workstations, which K::removeKey answers
        // with NotFound.
        if (KeyRemove->count() < 2) fillRemoval();
        fillBranches();
        KeyAdmin->show();
        KeyAdmin->raise();
    });
}

void KeysPanel::sg65SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Row 0 holds the headings, and a grid without data still shows an empty row; neither
        // names a key.
        if (row < 1 || row >= sg65->rowCount() || sg65->cell(0, row).isEmpty()) return;
        // Must come before the branch is looked up below, because findText can only match entries
        // already in the list.
        fillBranches();
        const std::optional<K::CatalogueKey> k = K::catalogueKey(w.db(), sg65->cell(0, row));
        KeyStatus->clear();
        KeyRemove->setCurrentIndex(-1);
        if (!k) {
            // The grid is a snapshot, so the key may have been deleted since. The form then falls
            // back to Add with no row id, and a following press cannot be taken for an update of
            // the missing row.
            say(KeyStatus, QStringLiteral("Key %1 is no longer in the catalogue.").arg(sg65->cell(0, row)), false);
            Button434->setText(QStringLiteral("Add"));
            KeyTranid->clear();
        } else {
            KeyNr->setText(k->nr);
            KeyDesc->setText(k->description);
            // findText gives -1 for a branch that is not in the list. The combo then shows
            // nothing, and shownKey returns an empty branch for it.
            KeyBranch->setCurrentIndex(KeyBranch->findText(k->branch));
            KeyOrig->setText(k->original);
            KeyTranid->setText(QString::number(k->tranid));
            Button434->setText(QStringLiteral("Update"));
            // Has to follow the filling of the fields, as shownKey reads them back. The row's
            // values and the form's view of them are both handed over because they can differ with
            // no typing at all: a number stored as "A12 " is shown trimmed as "A12", and an
            // unlisted branch comes back empty.
            editing_.fill(K::keyValues(*k), K::keyValues(shownKey()));
        }
        KeyAdmin->show();
        KeyAdmin->raise();
    });
}

// One button for two jobs. Both pass the right check and the fit check; Update then ends inside
// its own block, and what follows that block is Add.
void KeysPanel::Button434Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const bool updating = Button434->text() == QLatin1String("Update");
        if (!may(updating ? QStringLiteral("change a key of the catalogue") : QStringLiteral("add a key to the catalogue"))) return;
        // A copy of the form taken before anything is written. The fields are cleared further
        // down, yet k.nr is still there for the messages.
        const K::CatalogueKey k = shownKey();
        // Pairs the input fields with the columns of the generics table they go to. The number
        // belongs to GenericDescriptionAFR and the description to GenericDescriptionENG, which the
        // column names do not suggest. A refusal stops here, before any write.
        if (!fits::formFits(w.db(), QStringLiteral("generics"),
                            {{KeyNr, QStringLiteral("GenericDescriptionAFR")},
                             {KeyDesc, QStringLiteral("GenericDescriptionENG")},
                             {KeyBranch, QStringLiteral("BranchDesc")},
                             {KeyOrig, QStringLiteral("origkey")}},
                            QStringLiteral("The key")))
            return;
        if (Button434->text() == QLatin1String("Update")) {
            const edits::Saved r = K::updateKey(w.db(), k, editing_);
            switch (r.kind) {
            case edits::Saved::Gone:
                say(KeyStatus, QStringLiteral("This key was removed from the catalogue meanwhile: nothing was updated."), false);
                return;
            // Nothing was written. The conflict is first handed to editing_, then shown, and the
            // form stays open with the operator's values, so that a second press of Update can
            // save them over the other change.
            case edits::Saved::Changed:
                editing_.told(r.conflict);
                dialogs::message(r.conflict.text(QStringLiteral("Key %1").arg(k.nr), Button434->text()));
                say(KeyStatus, QStringLiteral("Not updated: the key was changed by someone else meanwhile. Press Update again to save yours over it."),
                    false);
                return;
            // No field differs from what was loaded, so the form closes without reading the lists
            // again.
            case edits::Saved::Unchanged:
                KeyAdmin->hide();
                return;
            case edits::Saved::Written: break;
            }
            // Brings editing_ up to date with the values just saved and r.now, so that it no
            // longer describes the key as it was before the save.
            editing_.saved(K::keyValues(k), r.now);
            KeyAdmin->hide();
            // The save is already done at this point. Reading the lists inside afterSave gives a
            // failure there its own text, so that it is not mistaken for a failed update.
            w.afterSave(QStringLiteral("Key %1 is updated, but the lists were not read again").arg(k.nr), [&] {
                fillRemoval();
                fillOverview();
            });
            return;
        }
        // These rules apply to adding. The description must have at least four characters: "Bin"
        // has 3 and is refused, "Gate" has 4 and passes. An index of -1 means that no branch was
        // picked.
        if (k.nr.isEmpty() || k.description.size() <= 3 || KeyBranch->currentIndex() < 0) {
            say(KeyStatus, QStringLiteral("Type the key number and a description of four characters or more, and pick the branch."), false);
            return;
        }
        K::addKey(w.db(), k);
        KeyNr->clear();
        KeyDesc->clear();
        KeyBranch->setCurrentIndex(-1);
        say(KeyStatus, QStringLiteral("Done"), true);
        w.afterSave(QStringLiteral("Key %1 is added, but the lists were not read again").arg(k.nr), [&] {
            fillRemoval();
            fillOverview();
        });
    }, {KeyAdmin, [&] {
        // The second function passed to guard, along with the form it concerns. It repeats the
        // ending of a successful save in the current mode, closing the form after Update or
        // emptying it after Add, and then reads the lists again. A change to either ending above
        // belongs here as well.
        if (Button434->text() == QLatin1String("Update")) {
            KeyAdmin->hide();
        } else {
            KeyNr->clear();
            KeyDesc->clear();
            KeyBranch->setCurrentIndex(-1);
            say(KeyStatus, QStringLiteral("Done"), true);
        }
        fillRemoval();
        fillOverview();
    }});
}

// The form as a CatalogueKey. The number is trimmed, so stray blanks do not make a different key;
// the description and the original number are taken as typed.
K::CatalogueKey KeysPanel::shownKey() const {
    return {KeyTranid->text().toLongLong(), KeyNr->text().trimmed(), KeyDesc->text(), KeyBranch->currentText(), KeyOrig->text()};
}

void KeysPanel::Button482Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (KeyRemove->currentIndex() < 0) {
            say(KeyStatus, QStringLiteral("Not Done !"), false);
            return;
        }
        if (!may(QStringLiteral("remove a key from the catalogue"))) return;
        const QString nr = KeyRemove->currentText();
        switch (K::removeKey(w.db(), nr)) {
        // A key somebody holds stays in the catalogue, and as nothing changed the lists need no
        // reading.
        case K::Removed::InUse: say(KeyStatus, QStringLiteral("This key is in use !"), false); return;
        // Leaves the switch instead of returning: a key that is already gone means the lists on
        // screen are out of date, so they are read again just as after a removal.
        case K::Removed::NotFound: say(KeyStatus, QStringLiteral("Key %1 is no longer in the catalogue.").arg(nr), false); break;
        case K::Removed::Done: say(KeyStatus, QStringLiteral("Done"), true); break;
        }
        w.afterSave(QStringLiteral("Key %1 is removed, but the lists were not read again").arg(nr), [&] {
            fillRemoval();
            fillOverview();
        });
    });
}

void KeysPanel::Button484Click() {
    w.session.touch();
    KeyAdmin->hide();
}

// --- the holder ------------------------------------------------------------

void KeysPanel::listHolder(bool all) {
    // Rebuilds the grid and the Receive list from the same reading, so the two match. With `all`
    // set, returned issues are listed too, and picking one of those that is not held again ends in
    // the "already received back" message of Button517Click.
    ReceiveKey->clear();
    ui::GridBlock rows = HolderGrid->block();
    for (const K::Issue& i : K::issuesOf(w.db(), HolderName->text(), all)) {
        rows << ui::shortDate(i.daterec.date()) << i.keyrec << i.keydesc << i.keybranch << (i.open() ? QStringLiteral("No") : QStringLiteral("Yes"));
        rows.endRow();
        ReceiveKey->addItem(i.keyrec);
    }
    // Undoes the selection Qt makes when the first item is added, so that a key is received back
    // only after a deliberate pick.
    ReceiveKey->setCurrentIndex(-1);
    HolderGrid->fill(std::move(rows));
}

void KeysPanel::sg64SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        CheckBox516->setChecked(false);
        if (row < 1 || row >= sg64->rowCount() || sg64->cell(0, row).isEmpty()) return;
        PrintNow->setChecked(false);
        // Set before listHolder, which reads the name from this label.
        HolderName->setText(sg64->cell(0, row));
        HolderStatus->clear();
        GiveKey->setCurrentIndex(-1);
        listHolder(false);
        // The catalogue is read once; a change to it empties the list so it is read again.
        if (GiveKey->count() == 0) GiveKey->addItems(K::keyNumbers(w.db()));
        // Repeated after the refill, because adding items to the empty list selects the first of
        // them.
        GiveKey->setCurrentIndex(-1);
        HolderAdmin->show();
        HolderAdmin->raise();
    });
}

void KeysPanel::Button502Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (GiveKey->currentIndex() < 0) {
            say(HolderStatus, QStringLiteral("Pick the key to give from the list."), false);
            return;
        }
        if (!may(QStringLiteral("give a key"))) return;
        const QString holder = HolderName->text(), nr = GiveKey->currentText();
        // Filled by K::give when the key is given. It supplies the date, description and branch
        // for the new grid row, so the holder's issues need not be read again.
        K::Issue issue;
        const K::Given g = K::give(w.db(), w.session, holder, nr, &issue);
        // Cleared whatever the outcome, so a second press cannot repeat the same key without a new
        // pick. The number was copied to nr beforehand.
        GiveKey->setCurrentIndex(-1);
        if (g == K::Given::AlreadyHeld) {
            say(HolderStatus, QStringLiteral("%1 already holds key %2: nothing was recorded.").arg(holder, nr), false);
            return;
        }
        if (g == K::Given::NotInCatalogue) {
            say(HolderStatus, QStringLiteral("Key %1 is no longer in the catalogue: nothing was recorded.").arg(nr), false);
            return;
        }
        say(HolderStatus, QStringLiteral("Key %1 is given to %2.").arg(nr, holder), true);
        // The new issue after the listed ones, in the empty row if there is no other.
        int at = 1;
        while (at < HolderGrid->rowCount() && !HolderGrid->cell(1, at).isEmpty()) ++at;
        // The grid grows only if no empty row was found. An empty grid of two rows gives at = 1
        // and stays at two; with issues in rows 1 to 3 of four, at becomes 4 and the count 5.
        HolderGrid->setRowCount(std::max(HolderGrid->rowCount(), at + 1));
        // If the issue comes back without a valid date, today's date is shown in its place.
        const QString cells[] = {ui::shortDate(issue.daterec.isValid() ? issue.daterec.date() : sysinfo::today()), nr, issue.keydesc, issue.keybranch,
                                 QString()};
        for (int c = 0; c < 5; ++c) HolderGrid->setCell(c, at, cells[c]);
        ReceiveKey->addItem(nr);
        ReceiveKey->setCurrentIndex(-1);
        w.afterSave(QStringLiteral("Key %1 is given, but the lists were not read again").arg(nr), [&] { fillOverview(); });
    });
}

void KeysPanel::Button517Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ReceiveKey->currentIndex() < 0) {
            say(HolderStatus, QStringLiteral("Pick the key to receive from the list."), false);
            return;
        }
        if (!may(QStringLiteral("receive a key back"))) return;
        const QString nr = ReceiveKey->currentText();
        // Closes the holder's open issues of this key and returns how many there were. Zero means
        // the key had come back already, for instance through another workstation.
        const int n = K::receive(w.db(), w.session, HolderName->text(), nr);
        // Done before n is looked at: with n above zero the key has just come back, with zero it
        // had come back earlier, and in both cases Yes is right. The rows stay listed, so the
        // operator still sees what was handled.
        for (int r = 1; r < HolderGrid->rowCount(); ++r)
            if (HolderGrid->cell(1, r) == nr) HolderGrid->setCell(4, r, QStringLiteral("Yes"));
        ReceiveKey->setCurrentIndex(-1);
        if (n == 0) {
            say(HolderStatus, QStringLiteral("Key %1 was already received back: nothing changed.").arg(nr), false);
            return;
        }
        say(HolderStatus, QStringLiteral("Key %1 is received back.").arg(nr), true);
        w.afterSave(QStringLiteral("Key %1 is received, but the lists were not read again").arg(nr), [&] { fillOverview(); });
    });
}

void KeysPanel::CheckBox516Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        GiveKey->setCurrentIndex(-1);
        listHolder(CheckBox516->isChecked());
    });
}

// Closing the form is also the moment of printing. With PrintNow ticked, the documents cover the
// holder's keys given and returned today as the database has them, including those recorded before
// this form was opened.
void KeysPanel::Button518Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        HolderAdmin->hide();
        if (!PrintNow->isChecked()) return;
        if (!may(QStringLiteral("print the key acknowledgements"))) return;
        const QString holder = HolderName->text();
        const K::Day d = K::dayOf(w.db(), holder, sysinfo::today());
        const QString member = members::current(w);
        // The issues member is a reference into d, so d has to outlive docs. It is there for the
        // test whether the document has any keys at all.
        struct Doc {
            const std::vector<K::Issue>& issues;
            std::vector<staff::PrintPage> pages;
            QString title;
        };
        const Doc docs[] = {{d.received, K::receivedDocument(w.session, holder, d.received), QStringLiteral("Keys Received")},
                            {d.returned, K::returnedDocument(w.session, holder, d.returned), QStringLiteral("Keys Returned")}};
        for (const Doc& doc : docs) {
            // A day with keys given but none returned prints one document, not a second one
            // without keys.
            if (doc.issues.empty()) continue;
            QString why;
            if (!staff::printPages(w.session, doc.pages, doc.title, 0, &why)) {
                dialogs::message(QStringLiteral("The acknowledgement \"%1\" for %2 was not printed: %3").arg(doc.title, holder, why));
                // Stops at the first failure. If the received document fails, the returned one is
                // not tried, and no audit row is written for the failed print.
                return;
            }
            // Written after the print succeeded, one row per printed document: two when keys were
            // both given and returned today.
            audit::write(w.db(), w.session, member, QStringLiteral("Key rec printed."));
        }
    });
}

// --- the inventory ------------------------------------------------------------

void KeysPanel::Button519Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        KeyCondition->hide();
        // A fresh block has no rows, so filling the grid with it empties the list left from the
        // last holder. The same call clears the grid after a save.
        sg61->fill(sg61->block());
        InvStatus->clear();
        if (ComboBox231->count() < 3) {
            ComboBox231->clear();
            ComboBox231->addItems(staff::activeNames(w.db()));
        }
        ComboBox231->setCurrentIndex(-1);
        KeyInventory->show();
        KeyInventory->raise();
    });
}

void KeysPanel::ComboBox231Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Picking a name drops conditions entered but not yet saved, since the grid is refilled
        // from the database, which knows nothing of them.
        KeyCondition->hide();
        InvStatus->clear();
        ui::GridBlock rows = sg61->block();
        if (ComboBox231->currentIndex() >= 0)
            for (const QString& k : K::uncheckedKeys(w.db(), ComboBox231->currentText(), sysinfo::today())) {
                rows << k;
                rows.endRow();
            }
        // Counted before fill, which is given the rows by move; afterwards the block can no longer
        // be asked.
        const bool none = rows.rows() == 0;
        sg61->fill(std::move(rows));
        if (ComboBox231->currentIndex() >= 0 && none)
            say(InvStatus, QStringLiteral("%1 holds no key that is not checked today.").arg(ComboBox231->currentText()), true);
    });
}

void KeysPanel::sg61SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || row >= sg61->rowCount() || sg61->cell(0, row).isEmpty()) return;
    // Remembers by number which key the condition is for; Button521Click finds the row again
    // through this text.
    CondKey->setText(sg61->cell(0, row));
    ComboBox232->setCurrentIndex(-1);
    // Hidden by hand because resetting the combo in code does not run ComboBox232Change. The IR
    // field appears once a condition other than kGood is picked.
    IrNote->hide();
    IrNr->clear();
    IrNr->hide();
    CondStatus->clear();
    KeyCondition->show();
    KeyCondition->raise();
}

void KeysPanel::ComboBox232Change() {
    w.session.touch();
    // Compares the text with kGood, so that constant has to match its entry in K::conditions()
    // exactly. With nothing picked no IR is asked for.
    const bool need = ComboBox232->currentIndex() >= 0 && ComboBox232->currentText() != K::kGood;
    IrNote->setVisible(need);
    IrNr->setVisible(need);
}

void KeysPanel::Button521Click() {
    w.session.touch();
    if (ComboBox232->currentIndex() < 0) {
        say(CondStatus, QStringLiteral("Pick the key's condition."), false);
        return;
    }
    const QString cond = ComboBox232->currentText();
    if (cond != K::kGood && IrNr->text().trimmed().isEmpty()) {
        say(CondStatus, QStringLiteral("IR Required to continue"), false);
        return;
    }
    // Writes to the grid only; the database is reached by Button522Click. The search is by key
    // number, so if a key is listed twice both rows get the condition.
    for (int r = 1; r < sg61->rowCount(); ++r)
        if (sg61->cell(0, r) == CondKey->text()) {
            sg61->setCell(1, r, cond);
            // For a working key the IR is dropped even if one was typed. Pick a bad condition,
            // type 12, then switch to kGood: the field is hidden but still holds 12, and the cell
            // is left empty.
            sg61->setCell(2, r, cond == K::kGood ? QString() : IrNr->text().trimmed());
        }
    KeyCondition->hide();
}

void KeysPanel::Button523Click() {
    w.session.touch();
    KeyCondition->hide();
}

// Stores the checked part of the list; it need not be complete. With three keys listed and two
// given a condition, two rows are stored, and the third is offered again when the name is next
// picked that day.
void KeysPanel::Button522Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        std::vector<K::Checked> rows;
        for (int r = 1; r < sg61->rowCount(); ++r)
            if (!sg61->cell(0, r).isEmpty() && !sg61->cell(1, r).isEmpty()) rows.push_back({sg61->cell(0, r), sg61->cell(1, r), sg61->cell(2, r)});
        if (rows.empty()) {
            say(InvStatus, QStringLiteral("No key has a condition yet: nothing was stored."), false);
            return;
        }
        if (!may(QStringLiteral("store the key inventory"))) return;
        // The holder must not change while the save is under way. The guard object below enables
        // the combo again on every way out, including the early returns and an exception.
        ComboBox231->setEnabled(false);
        struct Enable {
            QComboBox* c;
            ~Enable() { c->setEnabled(true); }
        } enable{ComboBox231};
        const QString holder = ComboBox231->currentText();
        // An inventory whose outcome stayed unknown is looked up before it is stored again.
        switch (inventoryHold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        // The earlier attempt did reach the database. The grid is cleared as after a normal save,
        // because storing these rows again would double the inventory.
        case SaveHold::Next::WasSaved:
            sg61->fill(sg61->block());
            ComboBox231->setCurrentIndex(-1);
            say(InvStatus, QStringLiteral("The inventory was stored before: nothing was stored again."), true);
            return;
        // The rows stay in the grid, so the operator can press Save again later without entering
        // the conditions anew.
        case SaveHold::Next::StillUnknown: say(InvStatus, QStringLiteral("Nothing was stored: the earlier inventory is still unconfirmed."), false); return;
        }
        int n = 0;
        try {
            n = K::saveInventory(w.db(), w.session, holder, rows);
        } catch (const db::Error& e) {
            const QString what = QStringLiteral("The inventory of %1").arg(holder);
            // The error is caught here so that inventoryHold_ learns of it. It decides whether the
            // outcome is open, which held() then reports: if so, the next press looks the
            // inventory up first; if not, the plain reason is shown. The grid keeps its rows in
            // both cases.
            inventoryHold_.failed(e, what);
            say(InvStatus, inventoryHold_.held() ? what + QStringLiteral(" may have been stored: it is looked up at the next press.")
                                                 : db::explainSave(e, what),
                false);
            return;
        }
        sg61->fill(sg61->block());
        ComboBox231->setCurrentIndex(-1);
        say(InvStatus, QStringLiteral("%1 key(s) of %2 stored.").arg(n).arg(holder), true);
    });
}

void KeysPanel::Button520Click() {
    w.session.touch();
    KeyInventory->hide();
}

// --- the reports ---------------------------------------------------------------

void KeysPanel::Button524Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ReportDay->setDate(sysinfo::today());
        for (QCheckBox* b : {ReportPeople, ReportKeys, ReportInventory}) b->setChecked(false);
        say(ReportStatus, kReportsIdle, true);
        ReportWritten->clear();
        // Read at each opening, so keys added since are offered. "All" comes first and is
        // preselected; it is the word K::keysReport takes for every key, so it must not be
        // reworded here alone.
        ReportKey->clear();
        ReportKey->addItem(QStringLiteral("All"));
        ReportKey->addItems(K::keyNumbers(w.db()));
        ReportKey->setCurrentIndex(0);
        KeyReports->show();
        KeyReports->raise();
    });
}

void KeysPanel::Button526Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!may(QStringLiteral("write the key reports"))) return;
        say(ReportStatus, QStringLiteral("Running reports, please wait !"), false);
        ReportWritten->clear();
        ui::pump();
        // Taken once, so the reports of one run carry the same time even if the first takes long.
        const QTime now = sysinfo::now().time();
        QStringList written;
        try {
            // Runs the ticked reports in turn. A path joins `written` after its report has
            // returned, so the list names finished files.
            if (ReportPeople->isChecked()) written << K::peopleReport(w.db(), now);
            if (ReportKeys->isChecked()) written << K::keysReport(w.db(), ReportKey->currentText(), now);
            if (ReportInventory->isChecked()) written << K::inventoryReport(w.db(), ReportDay->date(), now);
        } catch (const files::FileError& e) {
            // Ends the run but keeps what was done. If People was written and Keys fails, the path
            // of People is shown below the error and the inventory report is not started.
            say(ReportStatus, e.message, false);
            ReportWritten->setText(written.join(QLatin1Char('\n')));
            return;
        }
        say(ReportStatus, kReportsIdle, true);
        ReportWritten->setText(written.isEmpty() ? QString() : QStringLiteral("Written: ") + written.join(QStringLiteral(", ")));
    });
}

void KeysPanel::Button525Click() {
    w.session.touch();
    KeyReports->hide();
}
