/*
 * Builds the stock maintenance frame and runs its list, its movement and statistics views, and the
 * adding and deleting of rows. The click handlers run inside the shell's guard and leave the stock
 * work to the functions of Saves.h, which return a refusal text or fill a grid. After a row is
 * added or deleted the grid is patched in place; the whole list is read again only when a held
 * save turns out to be on file. listBranch_ remembers which list is showing, so that such a reload
 * repeats it. Grid row 0 holds the headings, so every walk over items starts at row 1.
 */
#include "stock/StockPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shell/Shell.h"
#include "stock/PanelParts.h"
#include "stock/Saves.h"
#include "stock/Saving.h"
#include "stock/TransferPanel.h"

using namespace stock::parts;

// The frame stays hidden until Maintenance1Click or combobox23Change opens it through the shell.
// All parts are built here, because those handlers touch widgets of several of them.
StockMain::StockMain(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "StockMain", 4, 8, 787, 495);
    hide();
    buildList();
    buildAdd();
    buildDelete();
    buildIn();
    buildOut();
    buildTransfer();
    buildBuilt();
    buildPrices();
    buildImport();
}

StockMain::~StockMain() = default;

// StockGrid and StockGridAll share one geometry: the second shows the movements of a selected item
// on top of the list, so opening and closing it never disturbs the list's rows.
void StockMain::buildList() {
    Label324 = ui::title(this, "Label324", QStringLiteral("Stock"), 16, 8, 12);
    Label2610 = ui::label(this, "Label2610", QString(), 170, 14);
    Label873 = ui::label(this, "Label873", QStringLiteral("Branch :"), 470, 14);
    ComboBox23 = list(this, "ComboBox23", 530, 11, 150);
    onPick(ComboBox23, [this] { combobox23Change(); });

    StockGrid = std::make_unique<ui::StringGrid>(this, "StockGrid", 12, 11);
    StockGrid->setGeometry(16, 40, 600, 380);
    // One width for each of the grid's 12 columns; the loop below reads exactly that many, so a
    // new column needs a width here and a heading in writeHeadings.
    const int widths[] = {118, 243, 64, 57, 57, 96, 68, 262, 64, 64, 64, 64};
    for (int c = 0; c < 12; ++c) StockGrid->setColWidth(c, widths[c]);
    StockGrid->onSelectCell([this](int col, int row) { StockGridSelectCell(col, row); });
    StockGridAll = std::make_unique<ui::StringGrid>(this, "StockGridAll", 4, 11);
    StockGridAll->setGeometry(16, 40, 600, 380);
    for (auto [c, width] : {std::pair{0, 104}, {1, 82}, {2, 64}, {3, 255}}) StockGridAll->setColWidth(c, width);
    StockGridAll->widget()->setProperty("hvxOverlay", true);   // lies over the list while it shows
    StockGridAll->setVisible(false);
    StockGridAll->onSelectCell([this](int col, int row) { StockGridAllSelectCell(col, row); });
    writeHeadings();

    Button569 = ui::button(this, "Button569", QStringLiteral("Load Stats"), 16, 432, 90);
    Maintenance = ui::make<QGroupBox>(this, "Maintenance", QStringLiteral("Maintenance"));
    Maintenance->setGeometry(630, 40, 140, 190);
    int y = 24;
    // Each entry carries the address of a button member, which the loop fills through *b. The
    // onClick calls further down need those members set, so they must stay after both loops. The
    // tops run 24, 56, 88, 120, 152.
    for (auto [b, name, caption] : {std::tuple{&AddItem, "AddItem", "Add Item"}, {&DelItem, "DelItem", "Delete Item"},
                                    {&StockAdjust, "StockAdjust", "Adjust Amount"}, {&BuilIt, "BuilIt", "Built Item"},
                                    {&ImpStock, "ImpStock", "Import"}}) {
        *b = ui::button(Maintenance, name, QString::fromLatin1(caption), 15, y, 110);
        y += 32;
    }
    Movement = ui::make<QGroupBox>(this, "Movement", QStringLiteral("Movement"));
    Movement->setGeometry(630, 245, 140, 125);
    y = 24;
    for (auto [b, name, caption] : {std::tuple{&Button2, "Button2", "Incoming"}, {&OutStock, "OutStock", "Outgoing"},
                                    {&TranStock, "TranStock", "Transfer"}}) {
        *b = ui::button(Movement, name, QString::fromLatin1(caption), 15, y, 110);
        y += 32;
    }
    Button7 = ui::button(this, "Button7", QStringLiteral("Close"), 695, 455);

    ui::onClick(Button569, [this] { Button569Click(); });
    ui::onClick(Button7, [this] { Button7Click(); });
    ui::onClick(AddItem, [this] { AddItemClick(); });
    ui::onClick(DelItem, [this] { DelItemClick(); });
    ui::onClick(StockAdjust, [this] { StockAdjustClick(); });
    ui::onClick(BuilIt, [this] { BuilItClick(); });
    ui::onClick(ImpStock, [this] { ImpStockClick(); });
    ui::onClick(Button2, [this] { Button2Click(); });
    ui::onClick(OutStock, [this] { OutStockClick(); });
    ui::onClick(TranStock, [this] { TranStockClick(); });
}

void StockMain::buildAdd() {
    StockAdd = ui::hiddenPanel(this, "StockAdd", 120, 60, 460, 270);
    QWidget* p = StockAdd;
    ui::title(p, "StockAddTitle", QStringLiteral("Add Stock Item"), 12, 8, 11);
    NewSCode = ui::captionLeft(p, QStringLiteral("Item Code"), ui::edit(p, "NewSCode", 130, 40, 120));
    Label257 = redLabel(p, "Label257", stock::text::kCodeExists, 260, 43);
    NewSOH = ui::captionLeft(p, QStringLiteral("On Hand"), ui::edit(p, "NewSOH", 130, 68, 60));
    // The mask takes up to four digits, none of them required, so the field yields an empty text
    // or a number from 0 to 9999, never a sign or a letter.
    NewSOH->setInputMask(QStringLiteral("0000;_"));
    NewSDes = ui::captionLeft(p, QStringLiteral("Description"), ui::edit(p, "NewSDes", 130, 96, 300));
    ComboBox6 = ui::captionLeft(p, QStringLiteral("Branch"), list(p, "ComboBox6", 130, 124));
    Edit61 = ui::captionLeft(p, QStringLiteral("Stock Price"), ui::edit(p, "Edit61", 130, 152, 90));
    Edit62 = ui::captionLeft(p, QStringLiteral("Sale Price "), ui::edit(p, "Edit62", 130, 180, 90));
    // The text given here is only a start: AddOkClick replaces it with whatever refusal came back.
    Label270 = redLabel(p, "Label270", stock::text::kAddNotThisBranch, 16, 210);
    AddOk = ui::button(p, "AddOk", QStringLiteral("OK"), 280, 234);
    AddCancel = ui::button(p, "AddCancel", QStringLiteral("Cancel"), 365, 234);
    ui::onClick(AddOk, [this] { AddOkClick(); });
    ui::onClick(AddCancel, [this] { AddCancelClick(); });
}

void StockMain::buildDelete() {
    DelSItem = ui::hiddenPanel(this, "DelSItem", 200, 100, 400, 200);
    QWidget* p = DelSItem;
    ui::title(p, "DelSItemTitle", QStringLiteral("Delete Stock Item"), 12, 8, 11);
    Selectdel = ui::captionLeft(p, QStringLiteral("Delete Item "), ui::edit(p, "Selectdel", 120, 40, 140));
    // Left empty here; DelItemClick loads the branch names when the panel is first opened.
    DelBranch = ui::captionLeft(p, QStringLiteral("Branch"), list(p, "DelBranch", 120, 68));
    CheckBox6 = ui::check(p, "CheckBox6", QStringLiteral("I Am Sure"), 120, 98, 120);
    Label256 = redLabel(p, "Label256", stock::text::kOnHandNotZero, 16, 128);
    DelSt = ui::button(p, "DelSt", QStringLiteral("Delete"), 220, 160);
    DelCan = ui::button(p, "DelCan", QStringLiteral("Cancel"), 305, 160);
    ui::onClick(DelSt, [this] { DelStClick(); });
    ui::onClick(DelCan, [this] { DelCanClick(); });
}

void StockMain::writeHeadings() {
    StockGrid->setHeadings({QStringLiteral("Stock Code"), QStringLiteral("Description"), QStringLiteral("On Hand"), QStringLiteral("Min"),
                            QStringLiteral("Branch"), QStringLiteral("Stock Price"), QStringLiteral("Sales Price"),
                            QStringLiteral("Items"), QStringLiteral("Floor"), QStringLiteral("Surplus"), QStringLiteral("6 months"),
                            QStringLiteral("12 months")});
}

// --- the list ---

namespace {
// Filling with a fresh block that has no rows of its own drops the old content and leaves the
// given number of rows, headings included, as the minimum.
void clearItemRows(ui::StringGrid& g, int rows) { g.fill(g.block(), rows); }
}  // namespace

void StockMain::Maintenance1Click() {
    Session& s = w.session;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Any one of the three rights is enough to open the panel; it returns without a message
        // only when all three are refused.
        if (stock::refusedNow(s, stock::kEditStock) && stock::refusedNow(s, stock::kTransferStock) && stock::refusedNow(s, stock::kViewStock))
            return;
        clearItemRows(*StockGrid, 11);
        InDate->setDate(sysinfo::today());
        OutDate->setDate(sysinfo::today());
        Panel10->hide();
        writeHeadings();
        StockGridAll->setVisible(false);
        Label324->setText(QStringLiteral("Stock"));
        w.openPanel(this);
        if (auto* trans = w.built<StockTransPanel>()) trans->hide();   // a transfer not opened yet is not built
        // Set and pumped before the query, which holds up this thread, so that the loading text
        // can show meanwhile.
        Label2610->setText(stock::loadingText(0));
        ui::pump();
        // Unset means the operator's own list. Cleared before the query so that a later reloadList
        // reads this list and not an earlier branch filter.
        listBranch_.reset();
        stock::listForOperator(w.db(), s, *StockGrid, 11);
        Label2610->clear();
    });
}

void StockMain::reloadList() {
    clearItemRows(*StockGrid, 11);
    // An empty but set listBranch_ still counts as a filter: it lists every branch by description
    // without floors, which differs from the operator's list read when it is unset.
    if (listBranch_) stock::listForBranch(w.db(), *listBranch_, *StockGrid, 11);
    else stock::listForOperator(w.db(), w.session, *StockGrid, 11);
}

void StockMain::combobox23Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        clearItemRows(*StockGrid, 11);
        writeHeadings();
        w.openPanel(this);
        if (auto* trans = w.built<StockTransPanel>()) trans->hide();   // a transfer not opened yet is not built
        const QString branch = ComboBox23->currentIndex() < 0 ? QString() : ComboBox23->currentText();
        // Kept before the query runs, so a reload follows the newest choice even if this read
        // fails.
        listBranch_ = branch;
        stock::listForBranch(w.db(), branch, *StockGrid, 11);
    });
}

void StockMain::StockGridSelectCell(int, int row) {
    // Row 0 is the heading row and names no item.
    if (row < 1) return;
    const QString code = StockGrid->cell(0, row), branch = StockGrid->cell(4, row);
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label324->setText(QStringLiteral("Stock Movement"));
        ui::fitText(Label324);
        StockGridAll->setHeadings({QStringLiteral("Operator"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Description")});
        clearItemRows(*StockGridAll, 11);
        StockGridAll->setVisible(true);
        StockGridAll->widget()->raise();
        stock::movements(w.db(), code, branch, *StockGridAll, 11);
    });
}

// A click on any cell of the movements, whatever its row, goes back to the list underneath, which
// was left as it was.
void StockMain::StockGridAllSelectCell(int, int) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        StockGridAll->setVisible(false);
        Label324->setText(QStringLiteral("Stock"));
    });
}

// Works in two passes: the first gathers the code and branch of each filled row for a single
// statistics call, the second copies the list and merges the results in. pairs and rows grow
// together, so stats[i] belongs to grid row rows[i].
void StockMain::Button569Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        std::vector<std::pair<QString, QString>> pairs;
        std::vector<int> rows;
        for (int r = 1; r < StockGrid->rowCount(); ++r) {
            const QString code = StockGrid->cell(0, r), branch = StockGrid->cell(4, r);
            if (code.isEmpty() || branch.isEmpty()) continue;
            pairs.push_back({code, branch});
            rows.push_back(r);
        }
        Label2610->setText(stock::loadingText(0));
        ui::pump();
        const auto stats = stock::statistics(w.db(), pairs, sysinfo::today());
        // The list again with its statistics, in its order, the same row selected.
        ui::GridBlock list = StockGrid->block();
        const int selected = StockGrid->selectedRow();
        size_t next = 0;
        for (int r = 1; r < StockGrid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < StockGrid->colCount(); ++c) cells << StockGrid->cell(c, r);
            // next moves on only at a row that was asked for. With rows 1, 2 and 4 filled, rows is
            // {1, 2, 4}: at r = 3 the next entry is 4, so row 3 is copied unchanged and row 4
            // takes stats[2].
            if (next < rows.size() && rows[next] == r) {
                const stock::Stats& st = stats[next++];
                cells[7] = st.items;
                // A count of 0 is shown as an empty cell.
                cells[10] = st.sixMonths ? QString::number(st.sixMonths) : QString();
                cells[11] = st.twelveMonths ? QString::number(st.twelveMonths) : QString();
            }
            list.addRow(cells);
        }
        // The old row count is passed as the minimum so the empty rows at the end survive. Order
        // and count are unchanged, so the selected row number still means the same item.
        StockGrid->fill(std::move(list), StockGrid->rowCount());
        StockGrid->selectRow(selected);
        Label2610->clear();
    });
}

void StockMain::Button7Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// True means only that fn ran to its end or its save stood; fn may have met a refusal, so the
// caller must still look at its own result. The panel's entries go along as the form by which the
// hold can know a held save.
bool StockMain::saving(SaveHold& hold, const QString& what, QWidget* panel, const std::function<void()>& fn) {
    switch (stock::save(w, hold, what, ui::entries(panel), fn)) {
    case stock::Ran::Saved: return true;
    case stock::Ran::NotSaved: return false;
    case stock::Ran::WasSaved: break;
    }
    // The held save was already on file. The panel closes and the list is read again, since the
    // stored row may not be showing; false then keeps the caller from patching the grid as well.
    panel->hide();
    stock::afterSave(w, what, [&] { reloadList(); });
    return false;
}

// Updates every list row of the code at the branch, the code without regard to case and the branch
// exactly. A row that is not in the current list is simply not found.
void StockMain::setOnHand(const QString& code, const QString& branch, int onHand) {
    for (int r = 1; r < StockGrid->rowCount(); ++r)
        if (StockGrid->cell(0, r).compare(code, Qt::CaseInsensitive) == 0 && StockGrid->cell(4, r) == branch) {
            StockGrid->setCell(2, r, QString::number(onHand));
            // The surplus over the floor follows the quantity.
            const QString floor = StockGrid->cell(8, r);
            // With a floor of 5, a quantity of 8 gives a surplus of 3, while 5 or less leaves the
            // cell empty. Without a floor, as in the branch filter's list, the surplus is left
            // alone.
            if (!floor.isEmpty()) StockGrid->setCell(9, r, onHand > floor.toInt() ? QString::number(onHand - floor.toInt()) : QString());
        }
}

void StockMain::removeListRow(int row) {
    // A list of eleven rows or fewer keeps its size with an empty row last.
    const int rows = StockGrid->rowCount();
    StockGrid->removeRow(row);
    // The count taken before the removal is restored: 11 rows drop to 10 and return to 11, while a
    // list of 15 stays at 14.
    if (rows <= 11) StockGrid->setRowCount(rows);
}

// --- adding a row ---

void StockMain::AddItemClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        StockAdd->show();
        StockAdd->raise();
        Label257->hide();
        Label270->hide();
        for (QLineEdit* e : {NewSCode, NewSOH, NewSDes, Edit61, Edit62}) e->clear();
        ComboBox6->setCurrentIndex(-1);
    });
}

void StockMain::AddCancelClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        StockAdd->hide();
        // The prices and the branch are left as they are; AddItemClick clears all the fields at
        // the next opening.
        for (QLineEdit* e : {NewSCode, NewSOH, NewSDes}) e->clear();
    });
}

void StockMain::AddOkClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label257->hide();
        Label270->hide();
        // Checks the code and description against their columns in the stock table before anything
        // is saved; when they do not fit, the panel stays open with the entries.
        if (!fits::formFits(w.db(), QStringLiteral("stock"), {{NewSCode, QStringLiteral("StockCode")}, {NewSDes, QStringLiteral("Description")}},
                            QStringLiteral("The stock item")))
            return;
        stock::NewItem n;
        n.code = NewSCode->text();
        n.onHand = NewSOH->text();
        n.description = NewSDes->text();
        n.branch = ComboBox6->currentIndex() < 0 ? QString() : ComboBox6->currentText();
        // Converted once, here, so the save, the price fields and the new list row all work from
        // the same value.
        n.buyPrice = stock::enterPrice(Edit61->text());
        n.sellPrice = stock::enterPrice(Edit62->text());
        stock::Added a;
        // a is filled through the reference capture, so it means something only when saving
        // returns true.
        if (!saving(addHold_, QStringLiteral("The stock item ") + n.code, StockAdd, [&] { a = stock::addItem(w.db(), w.session, n); })) return;
        if (!a.refusal.isEmpty()) {
            // A code that exists is told beside the code field; every other refusal goes to the
            // label at the bottom. The panel stays open for another try.
            QLabel* l = a.refusal == stock::text::kCodeExists ? Label257 : Label270;
            l->setText(a.refusal);
            l->show();
            return;
        }
        Edit61->setText(n.buyPrice);
        Edit62->setText(n.sellPrice);
        // The new row in the lowest empty row while the list has room, else at its end.
        int row = -1;
        // The count includes the heading row, so up to 11 rows means at most ten items, and the
        // list may still have empty rows to use.
        if (StockGrid->rowCount() <= 11)
            for (int r = 1; r < StockGrid->rowCount(); ++r)
                if (StockGrid->cell(0, r).isEmpty()) {
                    row = r;
                    break;
                }
        if (row < 0) {
            row = StockGrid->rowCount();
            StockGrid->setRowCount(row + 1);
        }
        // The quantity is the one stored, not the one typed, and the branch is the operator's own,
        // because addItem puts the row there whatever branch was picked.
        const QString cells[] = {n.code, n.description, a.onHand, QString(), w.session.UserBranch, stock::showPrice(n.buyPrice),
                                 stock::showPrice(n.sellPrice)};
        // Fills columns 0 to 6 only; items, floor, surplus and the two counts are not known for
        // the new row.
        for (int c = 0; c < 7; ++c) StockGrid->setCell(c, row, cells[c]);
        StockAdd->hide();
    });
}

// --- deleting a row ---

void StockMain::DelItemClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        DelSItem->show();
        DelSItem->raise();
        Label256->hide();
        // The tick must be given afresh at each opening, since deleteItem is passed its state.
        CheckBox6->setChecked(false);
        // The names are read only while the box holds fewer than two; after that they are kept,
        // along with the branch last picked.
        if (DelBranch->count() < 2) {
            DelBranch->clear();
            for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch order by branchname")))
                DelBranch->addItem(r.str(u"branchname"));
            // Adding to an empty combo box makes its first entry current; this undoes it so that
            // no branch is chosen by default.
            DelBranch->setCurrentIndex(-1);
        }
    });
}

void StockMain::DelCanClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { DelSItem->hide(); });
}

void StockMain::DelStClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString code = Selectdel->text();
        const QString branch = DelBranch->currentIndex() < 0 ? QString() : DelBranch->currentText();
        const QString refused = stock::deleteItem(w.db(), w.session, code, branch, CheckBox6->isChecked());
        // Any refusal, not just a quantity above 0, is shown in the one red label, and the panel
        // stays open.
        if (!refused.isEmpty()) {
            Label256->setText(refused);
            Label256->show();
            return;
        }
        DelSItem->hide();
        // The code is compared without case because it was typed by hand. At most one row goes,
        // the lowest match; if the list is filtered to another branch, none does.
        for (int r = StockGrid->rowCount() - 1; r >= 1; --r)
            if (StockGrid->cell(0, r).compare(code, Qt::CaseInsensitive) == 0 && StockGrid->cell(4, r) == branch) {
                removeListRow(r);
                break;
            }
    });
}
