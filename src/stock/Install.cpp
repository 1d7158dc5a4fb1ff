// Stock, stocktakes, transfers, order requests and assets: the stock
// maintenance panel with its booking, transfer, built-item, price and import
// panels, and the one posting every writer of stock quantities uses.
#include <QtWidgets/QComboBox>

#include "shell/Shell.h"
#include "stock/Posting.h"
#include "stock/SalesPanel.h"
#include "stock/StockPanel.h"

namespace stock {

void installStocktakes(Shell& w);
void installOrders(Shell& w);

namespace {

void addGates(Shell& w) {
    using namespace gates;
    using E = Effect;
    const Step A = Step::A, B = Step::B;
    std::vector<Gate> rows = {
        {A, {"Label873", "ComboBox23"}, branch({"Head Office", "Finance", "Workshop"}), E::VisibleIff},
        {B, {"Stocktake1"}, refused(112), E::Hide},
    };
    w.gateRows.insert(w.gateRows.end(), rows.begin(), rows.end());
}

void addLayout(Shell& w) {
    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("StockMain"), false});
    // The movement history lies over the list.
    for (const char* grid : {"StockGrid", "StockGridAll"}) r.places.push_back(layout::both(grid, {layout::K, layout::K, 620, 350}));
    r.largerFont << QStringLiteral("StockMain");
}

void addLoginTargets(Shell& w, StockMain* m) {
    LoginTargets& t = w.targets;
    for (QComboBox* box : {m->StockInBr, m->ComboBox6, m->StockOutBr, m->BuiltBranch}) t.branchLists.push_back({box, {}});
    t.branchLists.push_back({m->ComboBox23, {QStringLiteral("All")}});
    // The booking panels start with no branch chosen.
    t.install.push_back([m](const db::Row*) {
        for (QComboBox* box : {m->StockInBr, m->ComboBox6, m->StockOutBr, m->BuiltBranch}) box->setCurrentIndex(-1);
    });
}

}  // namespace

void install(Shell& w) {
    // Built when first opened.
    w.later<StockMain>([&w] {
        auto* main = new StockMain(w);
        w.provide(main);
        addLoginTargets(w, main);
    });
    w.provide<StockApi>(&api());
    w.wire(QStringLiteral("GoStock"), [&w] { w.get<StockMain>()->Maintenance1Click(); });
    w.wire(QStringLiteral("ShowAll1"), [&w] { w.get<StockMain>()->Maintenance1Click(); });
    addGates(w);
    addLayout(w);
    installStocktakes(w);
    installSales(w);
    installOrders(w);
}

}  // namespace stock
