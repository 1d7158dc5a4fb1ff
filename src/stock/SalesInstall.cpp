// Selling at the branch: the cash sales panel (Stock > Sales and the Welcome
// button "Sales") and the coffin catalogue (Help > Coffin Catalogue).
#include "shell/Shell.h"
#include "stock/CataloguePanel.h"
#include "stock/Sales.h"
#include "stock/SalesPanel.h"

namespace stock {

void installSales(Shell& w) {
    // Each built when first opened.
    w.later<SalesPan>([&w] { w.provide(new SalesPan(w)); });
    w.later<CofCat>([&w] { w.provide(new CofCat(w)); });
    w.wire(QStringLiteral("Sales1"), [&w] { w.get<SalesPan>()->Sales1Click(); });
    w.wire(QStringLiteral("BitBtn2"), [&w] { w.get<SalesPan>()->Sales1Click(); });
    w.wire(QStringLiteral("CoffinCatalogue1"), [&w] { w.get<CofCat>()->CoffinCatalogue1Click(); });

    // The Welcome button stays enabled without the right; the panel says why.
    w.gateRows.push_back({gates::Step::B, {QStringLiteral("Sales1")}, gates::refused(sales::kCashSales), gates::Effect::Hide});

    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("SalesPan"), false});
    r.fullPanels.push_back({QStringLiteral("cofcat"), true});
    r.largerFont << QStringLiteral("SalesPan");
    // The grid grows with the panel: room for descriptions and large totals.
    const QString grid = QStringLiteral("SalesGrid");
    r.columns.insert(r.columns.end(), {{grid, 1, 170, 170}, {grid, 2, 80, 80}, {grid, 3, 60, 60}, {grid, 4, 90, 90}});
}

}  // namespace stock
