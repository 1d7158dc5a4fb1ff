#pragma once
// Stock > Sales and the Welcome button "Sales": a cashier sells items of the
// branch's stock for cash, picked from the branch's codes or scanned by
// barcode; "Ok" saves the sale, prints its slip and opens the cash drawer.
#include <QtWidgets/QFrame>
#include <memory>
#include <vector>

#include "shared/SaveHold.h"
#include "stock/Sales.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class SalesPan : public QFrame {
public:
    explicit SalesPan(Shell& w);
    ~SalesPan() override;

    QLabel* SalesTitle;               // "Sales"
    QComboBox* ComboBox15;            // stock code, or a scanned barcode
    QLabel* Label690;                 // description
    QLineEdit* MaskEdit2;             // quantity
    QLabel *Label677, *Label689;      // unit price, line total
    QPushButton* AddSalesItem;
    std::unique_ptr<ui::StringGrid> SalesGrid;
    QLabel* Label693;                 // sales total
    QLineEdit* Edit60;                // amount received
    QPushButton *OkSale, *CancelSale;
    QLabel* SaleRefusal;              // why "Add" or "Ok" did nothing

    // The running total and the chosen item's price, in cents.
    qlonglong totalsale = 0;
    qlonglong cprice = 0;
    bool stockScan = false;

    void Sales1Click();
    void combobox15Change();
    void MaskEdit2Change();
    void AddSalesItemClick();
    void SalesGridSelectCell(int col, int row);
    void OkSaleClick();
    void CancelSaleClick();

    // The lines of the sale in grid order.
    const std::vector<stock::sales::SaleLine>& lines() const { return lines_; }

private:
    Shell& w;
    std::vector<stock::sales::SaleLine> lines_;
    // The item whose price shows: found by the list entry or barcode now in ComboBox15.
    std::optional<stock::sales::Item> chosen_;
    bool replacingText_ = false;

    void showItem(const stock::sales::Item& item);
    void showLineTotal();
    void refuse(const QString& why);
    void writeGrid();
    void reset();
    // A sale whose outcome stayed unknown keeps its lines and is looked up
    // at the next OK before a receipt number is taken again.
    SaveHold hold_;
    bool entrySelected() const;
};

namespace stock {
// The sales panel and the coffin catalogue: their panels, menu entries,
// Welcome button, gate and layout rows.
void installSales(Shell& w);
}
