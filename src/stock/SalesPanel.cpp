/*
 * Runs the cash sales panel from choosing an item to the printed slip. The combo box or a scanned
 * barcode fills chosen_, "Add" turns it and the typed quantity into an entry of lines_, and "Ok"
 * saves those lines through sales::sell. lines_ is the source for the grid, and totalsale must
 * stay equal to the sum of its amounts. replacingText_ keeps the panel's own changes to the combo
 * box from being handled as the operator's input.
 */
#include "stock/SalesPanel.h"

#include <QtCore/QSignalBlocker>
#include <algorithm>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Slips.h"
#include "shell/Shell.h"
#include "stock/PanelParts.h"
#include "stock/Saving.h"
#include "stock/Rules.h"

namespace sales = stock::sales;

SalesPan::SalesPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "SalesPan", 10, 10, 787, 495);
    hide();
    SalesTitle = ui::title(this, "SalesTitle", QStringLiteral("Sales"), 16, 8, 12);

    ComboBox15 = ui::captionLeft(this, QStringLiteral("Select Stock Item :"), ui::combo(this, "ComboBox15", 150, 48, 160));
    Label690 = ui::label(this, "Label690", QString(), 325, 51);
    MaskEdit2 = ui::captionLeft(this, QStringLiteral("Select Amount :"), ui::edit(this, "MaskEdit2", 150, 78, 70));
    Label677 = ui::captionLeft(this, QStringLiteral("Sales Price :"), ui::label(this, "Label677", QString(), 150, 108));
    Label689 = ui::captionLeft(this, QStringLiteral("Total Price :"), ui::label(this, "Label689", QString(), 150, 132));
    AddSalesItem = ui::button(this, "AddSalesItem", QStringLiteral("Add"), 150, 158);

    // Five columns and six rows: the heading and five lines, the same minimum that writeGrid
    // fills.
    SalesGrid = std::make_unique<ui::StringGrid>(this, "SalesGrid", 5, 6);
    SalesGrid->setGeometry(16, 196, 370, 150);
    const int widths[] = {64, 107, 50, 46, 71};
    for (int c = 0; c < 5; ++c) SalesGrid->setColWidth(c, widths[c]);
    SalesGrid->widget()->verticalHeader()->setDefaultSectionSize(18);
    SalesGrid->onSelectCell([this](int col, int row) { SalesGridSelectCell(col, row); });

    Label693 = ui::captionLeft(this, QStringLiteral("Sales Total :"), ui::label(this, "Label693", QString(), 150, 360));
    Edit60 = ui::captionLeft(this, QStringLiteral("Amount Received :"), ui::edit(this, "Edit60", 150, 386, 90));
    OkSale = ui::button(this, "OkSale", QStringLiteral("Ok"), 150, 420);
    CancelSale = ui::button(this, "CancelSale", QStringLiteral("Cancel"), 235, 420);
    SaleRefusal = stock::parts::redLabel(this, "SaleRefusal", QString(), 16, 456);

    // Handlers are connected last because they touch widgets all over the panel, which must exist
    // by then.
    ui::onChange(ComboBox15, [this] { combobox15Change(); });
    ui::onChange(MaskEdit2, [this] { MaskEdit2Change(); });
    ui::onClick(AddSalesItem, [this] { AddSalesItemClick(); });
    ui::onClick(OkSale, [this] { OkSaleClick(); });
    ui::onClick(CancelSale, [this] { CancelSaleClick(); });
}

// Defined here because the header only declares ui::StringGrid, and the unique_ptr needs the
// complete type to delete it.
SalesPan::~SalesPan() = default;

// The colour is set each time because OkSaleClick turns this same label green after a saved sale.
void SalesPan::refuse(const QString& why) {
    ui::setRed(SaleRefusal);
    stock::parts::refuse(SaleRefusal, why);
}

// Compares the text and not the current index, so a code typed in full counts like one picked from
// the list.
bool SalesPan::entrySelected() const { return ComboBox15->findText(ComboBox15->currentText(), Qt::MatchExactly) >= 0; }

void SalesPan::writeGrid() {
    SalesGrid->setHeadings({QStringLiteral("StockCode"), QStringLiteral("Description"), QStringLiteral("Price"), QStringLiteral("Amount"),
                            QStringLiteral("Total")});
    // Five empty line rows at least; a row more for every line past five.
    ui::GridBlock rows = SalesGrid->block();
    // The grid is rebuilt from lines_ in order, so grid row n shows lines_[n - 1].
    // SalesGridSelectCell relies on that.
    for (const sales::SaleLine& l : lines_)
        rows.addRow({l.code, l.description, sales::showAmount(l.price), QString::number(l.quantity), sales::showAmount(l.cents())});
    SalesGrid->fill(std::move(rows), 6);
}

// Empties the sale but leaves SaleRefusal and hold_ alone, so a caller that wants the message gone
// must hide it itself.
void SalesPan::reset() {
    {
        // Changing the combo box would call combobox15Change, which could start a look-up; the
        // flag makes it return at once.
        replacingText_ = true;
        ComboBox15->setCurrentIndex(-1);
        ComboBox15->setEditText(QString());
        replacingText_ = false;
    }
    for (QLineEdit* e : {MaskEdit2, Edit60}) {
        const QSignalBlocker quiet(e);
        e->clear();
    }
    for (QLabel* l : {Label690, Label677, Label689, Label693}) l->clear();
    totalsale = 0;
    cprice = 0;
    stockScan = false;
    chosen_.reset();
    lines_.clear();
    writeGrid();
}

// --- opening ---

void SalesPan::Sales1Click() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The Welcome button stays enabled without the right: it says why it does nothing.
        if (!stock::grantedNow(s, sales::kCashSales)) return dialogs::message(sales::text::kNoRight);
        SaleRefusal->hide();
        QStringList codes;
        for (const db::Row& r :
             w.db().query(QStringLiteral("select StockCode from stock where Branch = ? order by tranid"), {s.UserBranch}))
            codes << r.str(u"StockCode");
        // Filling an empty combo box selects its first entry, which would look that item up. The
        // flag stays set until the list is complete, and reset then removes the selection.
        replacingText_ = true;
        ComboBox15->clear();
        ComboBox15->addItems(codes);
        replacingText_ = false;
        reset();
        w.openPanel(this);
        ComboBox15->setFocus();
    });
}

// --- choosing an item ---

void SalesPan::showItem(const sales::Item& item) {
    // Kept even when the item has no price, so that AddSalesItemClick can name its code in the
    // refusal.
    chosen_ = item;
    Label690->setText(item.description);
    if (!item.price) {
        cprice = 0;
        Label677->clear();
        Label689->clear();
        refuse(sales::text::noPrice(item.code));
        return;
    }
    SaleRefusal->hide();
    cprice = *item.price;
    Label677->setText(sales::showAmount(cprice));
    if (!MaskEdit2->text().isEmpty()) showLineTotal();
}

void SalesPan::showLineTotal() {
    const auto q = sales::quantity(MaskEdit2->text());
    // Without a valid quantity and price the label is cleared, so an earlier total does not stand
    // beside new input.
    if (!q || !chosen_ || !chosen_->price) {
        Label689->clear();
        return;
    }
    Label689->setText(sales::showAmount(sales::lineCents(cprice, *q)));
}

void SalesPan::combobox15Change() {
    if (replacingText_) return;
    // Any change by the operator ends the mark of a scan. chosen_ may still hold the earlier item,
    // which is why "Add" also asks for a list entry or a scan.
    stockScan = false;
    const QString text = ComboBox15->currentText();
    const bool entry = entrySelected();
    // Runs at every keystroke. Only a listed code or a text of exactly 13 characters, taken as a
    // barcode, reaches the database.
    if (!entry && text.size() != 13) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString& branch = w.session.UserBranch;
        if (!entry) {
            // A scanned barcode of this branch's stock; anything else changes nothing.
            const auto found = sales::byBarcode(w.db(), branch, text);
            if (!found) return;
            // The item's code replaces the barcode under the flag; otherwise each of these changes
            // would come back here and clear stockScan or look the item up again.
            replacingText_ = true;
            ComboBox15->setCurrentIndex(ComboBox15->findText(found->code, Qt::MatchExactly));
            ComboBox15->setEditText(found->code);
            replacingText_ = false;
            stockScan = true;
            showItem(*found);
            MaskEdit2->setFocus();
            return;
        }
        const auto found = sales::byCode(w.db(), branch, text);
        // The list dates from the opening of the panel, so a listed code may have gone from the
        // branch since. Its old price must not stay on offer.
        if (!found) {
            chosen_.reset();
            cprice = 0;
            for (QLabel* l : {Label690, Label677, Label689}) l->clear();
            return;
        }
        showItem(*found);
    });
}

void SalesPan::MaskEdit2Change() {
    w.session.touch();
    if (!MaskEdit2->text().isEmpty() && !Label677->text().isEmpty()) showLineTotal();
}

// --- the lines ---

void SalesPan::AddSalesItemClick() {
    w.session.touch();
    auto refused = [this](const QString& why) {
        refuse(why);
        ComboBox15->setFocus();
    };
    if (!chosen_ || !(entrySelected() || stockScan)) return refused(sales::text::kChooseItem);
    if (!chosen_->price || Label677->text().isEmpty()) return refused(sales::text::noPrice(chosen_->code));
    if (MaskEdit2->text().trimmed().isEmpty()) return refused(sales::text::kNoQuantity);
    const auto q = sales::quantity(MaskEdit2->text());
    if (!q) return refused(sales::text::kNotWhole);
    if (*q == 0) return refused(sales::text::kNoQuantity);
    SaleRefusal->hide();
    // The line copies the price shown now, so a later change in stock does not alter a line
    // already added.
    sales::SaleLine line{chosen_->code, chosen_->description, *chosen_->price, *q};
    lines_.push_back(line);
    totalsale += line.cents();
    Label693->setText(sales::showAmount(totalsale));
    writeGrid();
    replacingText_ = true;
    ComboBox15->setCurrentIndex(-1);
    ComboBox15->setEditText(QString());
    replacingText_ = false;
    {
        const QSignalBlocker quiet(MaskEdit2);
        MaskEdit2->clear();
    }
    for (QLabel* l : {Label677, Label689, Label690}) l->clear();
    chosen_.reset();
    stockScan = false;
    ComboBox15->setFocus();
}

void SalesPan::SalesGridSelectCell(int, int row) {
    w.session.touch();
    // Selecting a line removes it. Row 0 is the heading and rows past the last line are empty, so
    // with three lines only rows 1 to 3 act, and row 2 removes lines_[1].
    if (row < 1 || row > int(lines_.size())) return;
    // Subtracted before the erase, while the line still exists.
    totalsale -= lines_[size_t(row - 1)].cents();
    lines_.erase(lines_.begin() + (row - 1));
    Label693->setText(sales::showAmount(totalsale));
    writeGrid();
}

// --- completing the sale ---

void SalesPan::OkSaleClick() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!stock::grantedNow(s, sales::kCashSales)) return refuse(sales::text::kNoRight);
        if (lines_.empty()) return refuse(sales::text::kNoLines);
        const auto received = sales::receivedCents(Edit60->text());
        // Compared in cents, so for a total of 250.00 both "250" and "250.000" match and "249.99"
        // is refused.
        if (!received || *received != totalsale) return refuse(sales::text::kReceivedDiffers);
        SaleRefusal->hide();
        sales::Sold sold;
        // The sale's result comes back through sold. WasSaved means an earlier attempt is already
        // on file, so the lines are cleared and not sold a second time.
        switch (stock::save(w, hold_, QStringLiteral("The sale"), ui::entries(this), [&] { sold = sales::sell(w.db(), s, lines_); })) {
        case stock::Ran::Saved: break;
        case stock::Ran::NotSaved: return;   // an unknown outcome keeps its lines for the look-up
        case stock::Ran::WasSaved: return reset();
        }
        // sell returns normally with a refusal, so Ran::Saved alone does not prove that a sale was
        // written.
        if (!sold.refusal.isEmpty()) return refuse(sold.refusal);
        // Copied because reset empties lines_, and the slip still needs them.
        const std::vector<sales::SaleLine> done = lines_;
        reset();
        SaleRefusal->setText(sales::text::saved(sold.number));
        ui::setGreen(SaleRefusal);
        SaleRefusal->show();
        // The slip only once the sale is on file; a printer fault does not undo it.
        if (s.PrinterOn == QLatin1String("Y"))
            sales::printSlip(s, sales::slipLines(slips::who(s, sysinfo::today()), done, sold.number), sold.number);
    });
}

void SalesPan::CancelSaleClick() {
    // The lines are not cleared here; the next Sales1Click does that through reset.
    w.session.touch();
    w.closePanel(this);
}
