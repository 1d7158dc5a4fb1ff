// Premium receipts: the new receipt, the Receipts tab, cancellation, reprint,
// the cash drawer, the payment history and the receipt lookup.
#include "payments/ReceiptsPanel.h"
#include "shell/Shell.h"

namespace payments {

void install(Shell& w) {
    auto* receipts = new ReceiptsPanel(w);
    w.provide(receipts);
    w.wire(QStringLiteral("ReceiptLookup1"), [receipts] { receipts->ReceiptLookup1Click(); });
    w.gateRows.push_back({gates::Step::B, {QStringLiteral("CancRec")}, gates::refused(15), gates::Effect::Disable});
    w.layoutRows.maxHeight21 << QStringLiteral("Payment") << QStringLiteral("RecDate") << QStringLiteral("RecDesc")
                             << QStringLiteral("RecNr") << QStringLiteral("RecPaidTo") << QStringLiteral("RecPrem");
}

}  // namespace payments
