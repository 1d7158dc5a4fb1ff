// Built items, price adjustment and the inventory import, on the panels laid
// over the stock list.
#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "stock/Posting.h"
#include "stock/PanelParts.h"
#include "stock/Saves.h"
#include "stock/Saving.h"
#include "stock/StockPanel.h"

namespace {
// The fixed name an import looks for; StartImpClick searches importFolder() for it through
// files::find.
const QString kInventoryFile = QStringLiteral("borinv.txt");
}  // namespace

using namespace stock::parts;

// The panel is built hidden and once; BuilItClick shows it. The branch leads to the stock codes,
// the code to its bill in BuildGrid, and the bill is changed in the grid until "Save" stores it.
void StockMain::buildBuilt() {
    BuiltIt = ui::hiddenPanel(this, "BuiltIt", 90, 20, 580, 410);
    QWidget* p = BuiltIt;
    ui::title(p, "BuiltItTitle", QStringLiteral("Built Stock Item"), 12, 8, 11);
    BuiltBranch = ui::captionLeft(p, QStringLiteral("Branch"), list(p, "BuiltBranch", 100, 40));
    BuiltItem = ui::captionLeft(p, QStringLiteral("Stock Code"), list(p, "BuiltItem", 100, 68));
    // Locked until BuiltBranchChange has filled it with the codes of a branch.
    BuiltItem->setEnabled(false);
    // Column 0 holds the code, column 1 the amount. Row 0 is the heading, so five rows leave room
    // for four bill lines.
    BuildGrid = std::make_unique<ui::StringGrid>(p, "BuildGrid", 2, 5);
    BuildGrid->setGeometry(16, 100, 210, 250);
    BuildGrid->setColWidth(0, 105);
    BuildGrid->setColWidth(1, 64);
    AddStock = ui::captionLeft(p, QStringLiteral("Add Item :"), list(p, "AddStock", 340, 100, 140));
    AddAm = ui::edit(p, "AddAm", 490, 100, 50);
    // Up to three digits, none of them required: an untouched field reads as empty text, which
    // AddNowClick ignores.
    AddAm->setInputMask(QStringLiteral("000;_"));
    AddNow = ui::button(p, "AddNow", QStringLiteral("Add"), 340, 130);
    DelStock = ui::captionLeft(p, QStringLiteral("Remove Item"), list(p, "DelStock", 340, 190, 140));
    RemNow = ui::button(p, "RemNow", QStringLiteral("Remove"), 340, 220);
    BuiltMsg = redLabel(p, "BuiltMsg", QString(), 16, 358);
    // Replaces the label's first size, so that a long refusal wraps beside the buttons instead of
    // running under them.
    BuiltMsg->setGeometry(16, 352, 370, 52);
    BuiltMsg->setWordWrap(true);
    BuiltSave = ui::button(p, "BuiltSave", QStringLiteral("Save"), 400, 376);
    BuiltExit = ui::button(p, "BuiltExit", QStringLiteral("Close"), 485, 376);
    onPick(BuiltBranch, [this] { BuiltBranchChange(); });
    onPick(BuiltItem, [this] { BuiltItemChange(); });
    ui::onClick(AddNow, [this] { AddNowClick(); });
    ui::onClick(RemNow, [this] { RemNowClick(); });
    ui::onClick(BuiltSave, [this] { BuiltSaveClick(); });
    ui::onClick(BuiltExit, [this] { BuiltExitClick(); });
}

// One stock code is chosen, its two prices are shown by combobox16Change, and "OK" stores them.
// Label685 speaks about the choice of item and Label686 about the prices.
void StockMain::buildPrices() {
    EditStockAmount = ui::hiddenPanel(this, "EditStockAmount", 160, 80, 440, 250);
    QWidget* p = EditStockAmount;
    ui::title(p, "EditStockAmountTitle", QStringLiteral("Edit Stock Amounts"), 12, 8, 11);
    ComboBox16 = ui::captionLeft(p, QStringLiteral("Select Stock Item"), list(p, "ComboBox16", 130, 40, 150));
    Label684 = ui::label(p, "Label684", QString(), 130, 68);
    Edit63 = ui::captionLeft(p, QStringLiteral("Stock Price"), ui::edit(p, "Edit63", 130, 92, 90));
    Edit64 = ui::captionLeft(p, QStringLiteral("Sales Price"), ui::edit(p, "Edit64", 130, 120, 90));
    Label685 = redLabel(p, "Label685", stock::text::kSelectItem, 16, 154);
    Label686 = redLabel(p, "Label686", stock::text::kEnterPrices, 16, 176);
    Label686->setGeometry(16, 172, 410, 36);
    Label686->setWordWrap(true);
    OkStockAdj = ui::button(p, "OkStockAdj", QStringLiteral("OK"), 260, 212);
    CanStockAdj = ui::button(p, "CanStockAdj", QStringLiteral("Cancel"), 345, 212);
    onPick(ComboBox16, [this] { combobox16Change(); });
    ui::onClick(OkStockAdj, [this] { OkStockAdjClick(); });
    ui::onClick(CanStockAdj, [this] { CanStockAdjClick(); });
}

// The import runs in the window's own thread, so the same panel shows its progress and takes its
// "Cancel" while StartImpClick is still at work.
void StockMain::buildImport() {
    Panel10 = ui::hiddenPanel(this, "Panel10", 180, 90, 420, 230);
    QWidget* p = Panel10;
    ui::title(p, "Panel10Title", QStringLiteral("Import Stock"), 12, 8, 11);
    Edit170 = ui::captionLeft(p, QStringLiteral("FileName"), ui::edit(p, "Edit170", 100, 40, 290));
    ComboBox28 = ui::captionLeft(p, QStringLiteral("Branch"), list(p, "ComboBox28", 100, 68));
    ImpMsg = ui::label(p, "ImpMsg", QString(), 16, 100, 390, 60);
    ImpMsg->setWordWrap(true);
    ImpMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImpProgress = ui::make<QProgressBar>(p, "ImpProgress");
    ImpProgress->setGeometry(16, 164, 390, 18);
    // Shown by StartImpClick for the length of a run and hidden again by its Running guard.
    ImpProgress->hide();
    StartImp = ui::button(p, "StartImp", QStringLiteral("Start"), 240, 192);
    CanStockImp = ui::button(p, "CanStockImp", QStringLiteral("Cancel"), 325, 192);
    ui::onClick(StartImp, [this] { StartImpClick(); });
    ui::onClick(CanStockImp, [this] { CanStockImpClick(); });
}

// --- built items ---

void StockMain::BuilItClick() {
    // No branch is chosen at opening and the code list is locked, so the operator goes through
    // BuiltBranchChange before a bill can be loaded.
    w.guard(__PRETTY_FUNCTION__, [&] {
        BuiltBranch->setCurrentIndex(-1);
        BuiltItem->setEnabled(false);
        BuiltItem->clear();
        BuiltMsg->hide();
        BuiltIt->show();
        BuiltIt->raise();
    });
}

// Fills both code lists from the branch and drops the bill that was open, since it belonged to a
// choice that no longer stands. A blank branch leaves the lists as they were.
void StockMain::BuiltBranchChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString branch = BuiltBranch->currentText();
        if (!stock::blank(branch)) {
            QStringList codes;
            for (const db::Row& r : w.db().query(QStringLiteral("select StockCode from stock where Branch = ?"), {branch}))
                codes << r.str(u"StockCode");
            // Both lists offer the branch's codes: one names the built item, the other the parts
            // to add. Qt selects the first entry when an empty list is filled, so the choice is
            // taken away again.
            for (QComboBox* c : {BuiltItem, AddStock}) {
                c->clear();
                c->addItems(codes);
                c->setCurrentIndex(-1);
            }
            // No code chosen at the new branch: no bill is open.
            bill_.clear();
            // An empty code matches no chosen one, so BuiltSaveClick refuses until BuiltItemChange
            // has loaded a bill.
            billCode_.clear();
            DelStock->clear();
            // A block without lines, filled to at least five rows, leaves the heading and four
            // empty lines.
            BuildGrid->fill(BuildGrid->block(), 5);
        }
        BuiltItem->setEnabled(true);
    });
}

// The heading is not counted. Bill lines are therefore the grid rows from 1 up to and including
// this number.
int StockMain::billRows() const { return BuildGrid->rowCount() - 1; }

// Loads the bill of the chosen code into the grid, then remembers what is on file and what is
// shown, so that a later save can tell the operator's changes from another desk's.
void StockMain::BuiltItemChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        BuiltMsg->hide();
        const auto bill = stock::loadBill(w.db(), BuiltItem->currentText(), BuiltBranch->currentText());
        DelStock->clear();
        // Every slot in use shows, in its own row: at least four rows.
        int last = 0;
        // Finds the highest slot in use, not the number used: with slots 1 and 3 filled, last is 3
        // and slot 2 shows as an empty row.
        for (int n = 1; n <= 10; ++n)
            if (!bill[size_t(n - 1)].code.isEmpty()) last = n;
        ui::GridBlock lines = BuildGrid->block();
        // Slot n lands in grid row n, gaps included. An empty slot gets its row but no entry in
        // the list of lines to remove.
        for (int n = 1; n <= last; ++n) {
            const stock::BillLine& l = bill[size_t(n - 1)];
            lines.addRow({l.code, l.amount});
            if (!l.code.isEmpty()) DelStock->addItem(l.code);
        }
        BuildGrid->fill(std::move(lines), 5);
        DelStock->setCurrentIndex(-1);
        // The bill a save compares with is the code's, whichever branch saved it.
        bill_.fill(stock::billOnFile(w.db(), BuiltItem->currentText()), stock::billValues(billLines()));
        // Ties the remembered bill to its code: BuiltSaveClick refuses when the code in the list
        // is another one.
        billCode_ = BuiltItem->currentText();
    });
}

// Reads the grid as it stands, empty rows included, so a line keeps its position. BuiltItemChange
// uses it for the values shown at loading and BuiltSaveClick for those to be saved, which makes
// the two comparable.
std::vector<stock::BillLine> StockMain::billLines() const {
    std::vector<stock::BillLine> lines;
    for (int r = 1; r <= billRows(); ++r) lines.push_back({BuildGrid->cell(0, r), BuildGrid->cell(1, r)});
    return lines;
}

// Changes the grid and the removal list; the database is not touched before "Save". A missing code
// or amount is passed over without a message.
void StockMain::AddNowClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString code = AddStock->currentText(), amount = AddAm->text();
        if (stock::blank(code) || stock::blank(amount)) return;
        int row = -1;
        // A gap is filled as long as the grid has its four lines or fewer. With three lines in use
        // the new one goes into row 4; a longer bill is always extended at its end.
        if (billRows() <= 4)
            for (int r = 1; r <= billRows(); ++r)
                if (BuildGrid->cell(0, r).isEmpty()) {
                    row = r;
                    break;
                }
        if (row < 0) {
            // With four full lines the new row is 5, and the row count becomes 6 because it
            // includes the heading.
            row = billRows() + 1;
            BuildGrid->setRowCount(row + 1);
        }
        BuildGrid->setCell(0, row, code);
        BuildGrid->setCell(1, row, amount);
        // A code added twice has two rows and two entries here, so each can be removed by itself.
        DelStock->addItem(code);
        DelStock->setCurrentIndex(-1);
    });
}

// Takes the first row that holds the chosen code out of the grid, and the chosen entry out of the
// list. As with adding, the database changes at "Save".
void StockMain::RemNowClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString code = DelStock->currentText();
        if (code.isEmpty()) return;
        int row = -1;
        for (int r = 1; r <= billRows(); ++r)
            if (BuildGrid->cell(0, r) == code) {
                row = r;
                break;
            }
        if (row < 0) return;
        // Four rows or fewer keep their count with an empty row last.
        const int rows = BuildGrid->rowCount();
        BuildGrid->removeRow(row);
        // Restores the count taken before the removal: five rows, heading included, stay five,
        // while seven rows shrink to six.
        if (rows <= 5) BuildGrid->setRowCount(rows);
        DelStock->removeItem(DelStock->currentIndex());
        DelStock->setCurrentIndex(-1);
    });
}

// Saves the lines in the grid as the bill of the chosen code. A refusal or another desk's change
// leaves panel and lines as they are, so the operator can go on from there.
void StockMain::BuiltSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString branch = BuiltBranch->currentText(), code = BuiltItem->currentText();
        // One label carries both outcomes: black for a finished save, red for everything that
        // still needs the operator.
        auto tell = [&](const QString& text, bool done) {
            BuiltMsg->setText(text);
            if (done) ui::setColor(BuiltMsg, "black");
            else ui::setRed(BuiltMsg);
            BuiltMsg->show();
        };
        // The bill in the grid must have been loaded for exactly this code. Without that, the
        // lines of one item could be written over the bill of another.
        if (stock::blank(branch) || stock::blank(code) || !bill_.filled || code != billCode_)
            return tell(QStringLiteral("Choose the branch and the stock code of the built item first: nothing was saved."), false);
        // Taken once before the save: the same lines are written, and remembered as saved
        // afterwards.
        const std::vector<stock::BillLine> lines = billLines();
        saving(billHold_, QStringLiteral("The built item"), BuiltIt, [&] {
            const stock::Saved r = stock::saveBill(w.db(), w.session, code, branch, lines, bill_);
            // A refusal is looked at before the kind of outcome, so the switch deals with saves
            // that were let through.
            if (!r.refusal.isEmpty()) return tell(r.refusal, false);
            switch (r.saved.kind) {
            case edits::Saved::Changed:
                // The lines stay; a second "Save" writes them over the change told.
                bill_.told(r.saved.conflict);
                return tell(r.saved.conflict.text(QStringLiteral("The bill of ") + code), false);
            case edits::Saved::Unchanged:
                // Nothing to write is a good end for the operator, so it is told in black.
                return tell(QStringLiteral("Nothing was changed on the bill of %1.").arg(code), true);
            case edits::Saved::Gone:
            case edits::Saved::Written:
                break;
            }
            // The lines just written become the ones the next "Save" compares with. Without this,
            // a second save would hold the operator's own change against the bill loaded earlier.
            bill_.saved(stock::billValues(lines), r.saved.now);
            tell(QStringLiteral("The bill of %1 is saved.").arg(code), true);
        });
    });
}

// Closes without saving: lines changed in the grid since the last "Save" are not written.
void StockMain::BuiltExitClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        BuiltItem->setEnabled(false);
        BuiltIt->hide();
    });
}

// --- prices ---

void StockMain::StockAdjustClick() {
    // Opens the panel empty, with the codes read anew, so stock added since the last opening can
    // be chosen.
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label684->clear();
        Label685->hide();
        Label686->hide();
        EditStockAmount->show();
        EditStockAmount->raise();
        Edit63->clear();
        Edit64->clear();
        // Forgets the prices of the last item before the list is rebuilt; "OK" refuses until
        // combobox16Change has filled them for a new choice.
        prices_.clear();
        pricesCode_.clear();
        ComboBox16->clear();
        // The codes of all branches, one entry for each row of stock.
        for (const db::Row& r : w.db().query(QStringLiteral("select StockCode from stock"))) ComboBox16->addItem(r.str(u"StockCode"));
        // Qt has selected the first code while the list was filled. Left so, an item would seem
        // chosen without its prices shown.
        ComboBox16->setCurrentIndex(-1);
    });
}

void StockMain::combobox16Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Empty both when nothing is selected and when the code is no longer found. Either way the
        // fields below are cleared and no prices are remembered.
        const auto row = ComboBox16->currentIndex() < 0 ? std::nullopt
                                                        : stock::find(w.db(), {stock::By::Code, ComboBox16->currentText(), {}});
        Label684->setText(row ? row->description : QString());
        const edits::Values shown = row ? stock::shownPrices(row->code, row->buyPrice, row->sellPrice) : edits::Values{};
        Edit63->setText(shown.value(QStringLiteral("BuyPrice")));
        Edit64->setText(shown.value(QStringLiteral("SellPrice")));
        prices_.clear();
        pricesCode_.clear();
        if (!row) return;
        // The same values stand for the prices on file and for those shown, as the fields have
        // just been filled from the row.
        prices_.fill(shown, shown);
        pricesCode_ = ComboBox16->currentText();
    });
}

// Checks the choice, then the entries, then saves. Each refusal shows its own label and hides the
// other, so one message stands at a time.
void StockMain::OkStockAdjClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString code = ComboBox16->currentText();
        // Prices remembered for another code would make the save compare with the wrong item, so
        // the code must be the one combobox16Change loaded.
        if (ComboBox16->currentIndex() < 0 || !prices_.filled || code != pricesCode_) {
            Label685->setText(stock::text::kSelectItem);
            Label685->show();
            Label686->hide();
            return;
        }
        // A price needs at least two characters: "5" is refused, "50" goes on to the save.
        if (Edit63->text().size() < 2 || Edit64->text().size() < 2) {
            Label686->setText(stock::text::kEnterPrices);
            Label686->show();
            Label685->hide();
            return;
        }
        // Converted for the save, and shown as saved only once it stood: a press
        // after a refusal or a failure converts what the operator typed, never
        // the cents again (12.50 would become 1250.00).
        const edits::Values entered{{QStringLiteral("BuyPrice"), Edit63->text()}, {QStringLiteral("SellPrice"), Edit64->text()}};
        // Held beside the fields, which keep the typed text until the save has passed. These two
        // are used afterwards to show the prices, while setPrices is given the text as entered.
        const QString buy = stock::enterPrice(Edit63->text()), sell = stock::enterPrice(Edit64->text());
        saving(pricesHold_, QStringLiteral("The prices"), EditStockAmount, [&] {
            // Hands over the remembered prices too, from which a change made meanwhile at another
            // desk can be told.
            const stock::Saved r = stock::setPrices(w.db(), w.session, code, entered, prices_);
            QString refused = r.refusal;
            if (refused.isEmpty() && r.saved.kind == edits::Saved::Changed) {
                // The entries stay; a second "OK" writes them over the change told.
                prices_.told(r.saved.conflict);
                // The button is named because it is "OK" on this panel.
                refused = r.saved.conflict.text(QStringLiteral("The prices of ") + code, QStringLiteral("OK"));
            }
            if (!refused.isEmpty()) {
                Label686->setText(refused);
                Label686->show();
                Label685->hide();
                return;
            }
            // The fields show the prices as a fill shows them, and are remembered so.
            Edit63->setText(stock::showPrice(buy));
            Edit64->setText(stock::showPrice(sell));
            // Taken back from the fields after showPrice, so the next comparison is made with
            // prices written in the same way.
            prices_.saved({{QStringLiteral("BuyPrice"), Edit63->text()}, {QStringLiteral("SellPrice"), Edit64->text()}}, r.saved.now);
            EditStockAmount->hide();
            // The list shows the prices written; another desk's stays as it was read.
            for (int row = 1; row < StockGrid->rowCount(); ++row)
                if (StockGrid->cell(0, row).compare(code, Qt::CaseInsensitive) == 0) {
                    // Column 5 is the buying price, column 6 the selling price. If the sales price
                    // alone was written, column 5 keeps what it showed. The loop does not stop at
                    // the first match, so each listed row of the code is brought up to date.
                    if (r.saved.written.contains(QStringLiteral("BuyPrice"))) StockGrid->setCell(5, row, stock::showPrice(buy));
                    if (r.saved.written.contains(QStringLiteral("SellPrice"))) StockGrid->setCell(6, row, stock::showPrice(sell));
                }
        });
    });
}

// Typed prices are dropped: StockAdjustClick empties the fields at the next opening.
void StockMain::CanStockAdjClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { EditStockAmount->hide(); });
}

// --- the inventory import ---

QString StockMain::importFolder() const {
    // The configured folder comes first; without one, the session's current directory is searched.
    const QString folder = w.session.config.value(QStringLiteral("StockImportFolder"));
    return folder.isEmpty() ? w.session.curdir : folder;
}

void StockMain::ImpStockClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel10->show();
        Panel10->raise();
        Edit170->clear();
        ImpMsg->clear();
        // The branches are read at the first opening and kept for later ones. A list with fewer
        // than two entries counts as not filled and is read again.
        if (ComboBox28->count() < 2) {
            ComboBox28->clear();
            for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch")))
                ComboBox28->addItem(r.str(u"branchname"));
        }
        // The branch is chosen anew at each opening, so an import does not run by habit on the
        // branch of the last one.
        ComboBox28->setCurrentIndex(-1);
    });
}

// Can be called in the middle of StartImpClick, whose progress step lets waiting clicks through.
// It then sets a flag which that step hands back to the import.
void StockMain::CanStockImpClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // While an import runs, Cancel stops it after the portion under way.
        if (importing_) cancelImport_ = true;
        else Panel10->hide();
    });
}

// Checks right, branch and file first, reads the whole file, and only then starts to post. The
// early returns leave the stock untouched; after them the message must say how far the count came.
void StockMain::StartImpClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Red from the start, as the checks below end in refusals; progress and success change the
        // colour themselves.
        ui::setRed(ImpMsg);
        const QString branch = ComboBox28->currentText();
        // Asked again at the press, whatever the right was when the panel was opened.
        if (!stock::grantedNow(w.session, stock::kEditStock)) return ImpMsg->setText(stock::text::kNoEditRight);
        if (stock::blank(branch)) return ImpMsg->setText(stock::text::kNoImportBranch);
        const QString path = files::find(importFolder(), kInventoryFile);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return ImpMsg->setText(QStringLiteral("The inventory file %1 can not be read: %2. Nothing was imported.").arg(path, f.errorString()));
        // The size before a byte is read: a file of millions of lines would hold the window for minutes.
        int maxMB = w.session.config.integer(QStringLiteral("MaxStockImportMB"));
        // Zero or a negative setting means 5 MB, so the limit can not be switched off by the
        // configuration.
        if (maxMB <= 0) maxMB = 5;
        // Widened before multiplying: 2048 MB is 2147483648 bytes, one more than a 32-bit int
        // holds. With the default of 5 the limit is 5242880 bytes, and a file of exactly that size
        // passes.
        if (f.size() > qint64(maxMB) * 1024 * 1024)
            return ImpMsg->setText(QStringLiteral("The inventory file %1 is %2 MB: an import is limited to %3 MB (MaxStockImportMB in "
                                                  "hvx.conf). Nothing was imported.")
                                       .arg(path, QString::number(double(f.size()) / (1024 * 1024), 'f', 1))
                                       .arg(maxMB));
        const QByteArray bytes = f.readAll();
        // readAll returns what it got even when reading broke off. Without this check a cut file
        // would be counted as if it were whole.
        if (f.error() != QFileDevice::NoError)
            return ImpMsg->setText(QStringLiteral("The inventory file %1 can not be read: %2. Nothing was imported.").arg(path, f.errorString()));
        const stock::Inventory inv = stock::readInventory(bytes);

        importing_ = true;
        // A "Cancel" left over from an earlier run must not stop this one at its first portion.
        cancelImport_ = false;
        // The progress step lets clicks through, so a second "Start" could otherwise begin an
        // import inside the running one.
        StartImp->setEnabled(false);
        ImpProgress->setValue(0);
        ImpProgress->show();
        // Its destructor ends the run on each way out, whether by return or by an exception not
        // caught here. Otherwise "Start" could stay locked and "Cancel" would go on setting a flag
        // instead of closing the panel.
        struct Running {
            StockMain* m;
            ~Running() {
                m->importing_ = false;
                m->StartImp->setEnabled(true);
                m->ImpProgress->hide();
            }
        } running{this};
        // Kept outside the import because its result is lost when it throws: the messages in the
        // catch block rest on the last progress reported.
        int counted = 0, codes = 0;
        // Called by the import with the codes done and their total. Its answer decides whether the
        // import goes on.
        auto goOn = [&](int done, int total) {
            counted = done;
            codes = total;
            // At least 1, since a range from 0 to 0 turns Qt's progress bar into an endless busy
            // bar.
            ImpProgress->setMaximum(std::max(total, 1));
            ImpProgress->setValue(done);
            ImpMsg->setText(QStringLiteral("Counting %1 stock codes of %2 ... %3 done.").arg(total).arg(branch).arg(done));
            ui::setColor(ImpMsg, "black");
            // Lets the window repaint and "Cancel" be pressed; without it the flag returned below
            // could not change during a run.
            ui::pump();
            return !cancelImport_;
        };
        stock::Imported done;
        try {
            done = stock::importInventory(w.db(), w.session, branch, inv, path, goOn);
        } catch (const db::Error& e) {
            w.report(db::explainSave(e, QStringLiteral("The stock import")));
            ui::setRed(ImpMsg);
            // Counts post differences: a second run counts each code once, whatever the first left.
            const QString rest = e.outcomeUnknown() ? QStringLiteral("The stock codes from %1 on may or may not have been counted. Start the "
                                                                     "import again: it counts each code once, whatever was saved.")
                                                          .arg(counted + 1)
                                                    : QStringLiteral("The stock codes from %1 on were not counted. Start the import again "
                                                                     "to count them.")
                                                          .arg(counted + 1);
            // After a failure with 40 of 100 codes reported done, the text says the first 40 were
            // counted and goes on from code 41. With none done, the first sentence is left out.
            ImpMsg->setText((counted ? QStringLiteral("The first %1 of %2 stock codes were counted. ").arg(counted).arg(codes) : QString()) + rest);
            // Over a lost connection the list would only fail again: one message an outage.
            if (counted && !e.isConnectionLost()) stock::afterSave(w, QStringLiteral("The stock counted so far"), [&] { reloadList(); });
            return;
        }
        // Before refusal and cancellation are looked at, because both can come after some codes
        // were counted and the list would then show old quantities.
        if (done.done > 0) stock::afterSave(w, QStringLiteral("The stock count"), [&] { reloadList(); });
        if (!done.refusal.isEmpty()) {
            ui::setRed(ImpMsg);
            // What was counted before the refusal stands, so the message adds how far the import
            // came.
            return ImpMsg->setText(done.done ? done.refusal + QStringLiteral(" The first %1 of %2 stock codes were counted.").arg(done.done).arg(done.codes)
                                             : done.refusal);
        }
        if (done.cancelled) {
            // A stop the operator asked for is no error and is told in black.
            ui::setColor(ImpMsg, "black");
            return ImpMsg->setText(QStringLiteral("Cancelled: %1 of %2 stock codes of %3 were counted (to line %4), %5 of them changed and %6 "
                                                  "added. Start the import again to count the rest.")
                                       .arg(done.done).arg(done.codes).arg(branch).arg(done.lastLine).arg(done.changed).arg(done.added));
        }
        ui::setGreen(ImpMsg);
        ImpMsg->setText(QStringLiteral("%1 stock codes of %2 counted: %3 changed, %4 added.").arg(done.codes).arg(branch).arg(done.changed).arg(done.added));
    });
}
