// The stocktakes and the stock transfer requests: their panels, menu entries
// and layout rows.
#include "shell/Shell.h"
#include "stock/StocktakePanel.h"
#include "stock/TransferPanel.h"

namespace stock {

void installStocktakes(Shell& w) {
    // Each built when first opened.
    w.later<StocktakePanel>([&w] { w.provide(new StocktakePanel(w)); });
    w.later<StockTransPanel>([&w] { w.provide(new StockTransPanel(w)); });
    w.wire(QStringLiteral("Stocktake1"), [&w] { w.get<StocktakePanel>()->Stocktake1Click(); });
    w.wire(QStringLiteral("StocktakeDemo1"), [&w] { w.get<StocktakePanel>()->StocktakeDemo1Click(); });
    w.wire(QStringLiteral("StockTransfer1"), [&w] { w.get<StockTransPanel>()->StockTransfer1Click(); });
    for (const char* p : {"stocktake", "stocktrans"}) w.layoutRows.fullPanels.push_back({QString::fromLatin1(p), true});
}

}  // namespace stock
