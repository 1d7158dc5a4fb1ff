// The stocktakes and the stock transfer requests: their panels, menu entries
// and layout rows.
#include "shell/Shell.h"
#include "stock/StocktakePanel.h"
#include "stock/TransferPanel.h"

namespace stock {

void installStocktakes(Shell& w) {
    auto* take = new StocktakePanel(w);
    auto* trans = new StockTransPanel(w);
    w.provide(take);
    w.provide(trans);
    w.wire(QStringLiteral("Stocktake1"), [take] { take->Stocktake1Click(); });
    w.wire(QStringLiteral("StocktakeDemo1"), [take] { take->StocktakeDemo1Click(); });
    w.wire(QStringLiteral("StockTransfer1"), [trans] { trans->StockTransfer1Click(); });
    for (const char* p : {"stocktake", "stocktrans"}) w.layoutRows.fullPanels.push_back({QString::fromLatin1(p), true});
}

}  // namespace stock
