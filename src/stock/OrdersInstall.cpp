// Order requests and the asset register: their panels, the welcome buttons
// that open them, their gates, layout and login lists.
#include <QtWidgets/QComboBox>

#include "shell/Shell.h"
#include "stock/AssetPanel.h"
#include "stock/OrderPanel.h"
#include "stock/Orders.h"

namespace stock {

void installOrders(Shell& w) {
    // Each built when first opened.
    w.later<OrderPan>([&w] { w.provide(new OrderPan(w)); });
    w.later<AssetMan>([&w] {
        auto* assets = new AssetMan(w);
        w.provide(assets);
        // The asset form offers "IT" before the branches, the filter "IT" and "All".
        w.targets.branchLists.push_back({assets->ComboBox21, {QStringLiteral("IT")}});
        w.targets.branchLists.push_back({assets->ComboBox22, {QStringLiteral("IT"), QStringLiteral("All")}});
    });
    w.wire(QStringLiteral("BitBtn17"), [&w] { w.get<OrderPan>()->BitBtn17Click(); });
    w.wire(QStringLiteral("BitBtn15"), [&w] { w.get<AssetMan>()->BitBtn15Click(); });

    w.gateRows.push_back({gates::Step::B, {QStringLiteral("RadioButton10")}, gates::granted(orders::kAuthOrders), gates::Effect::VisibleIff});

    layout::Rows& r = w.layoutRows;
    for (const char* p : {"assetman", "OrderPan"}) r.fullPanels.push_back({QString::fromLatin1(p), false});
    // The larger list pushes its buttons and message to its right and below.
    for (const layout::Place& pl : {layout::both("StringGrid3", {layout::K, layout::K, 840, 420}), layout::both("Butt76", {870, 70}),
                                    layout::both("PrintAss", {870, 102}), layout::both("AssetRepMsg", {16, 500})})
        r.places.push_back(pl);
    for (auto [col, width] : {std::pair{1, 120}, {2, 120}, {4, 100}, {5, 100}, {6, 100}, {7, 100}})
        r.columns.push_back({QStringLiteral("StringGrid3"), col, width, width});
}

}  // namespace stock
