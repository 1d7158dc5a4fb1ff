// Premium receipts: the new receipt, the Receipts tab, cancellation, reprint,
// the cash drawer, the payment history and the receipt lookup; the payment-file
// imports.
#include "payments/ImportPanel.h"
#include "payments/ReceiptsPanel.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace payments {

void install(Shell& w) {
    auto* receipts = new ReceiptsPanel(w);
    w.provide(receipts);
    w.wire(QStringLiteral("ReceiptLookup1"), [receipts] { receipts->ReceiptLookup1Click(); });

    auto* import = new ImportPanel(w);
    w.provide(import);
    w.wire(QStringLiteral("ImportDebitOrder1"), [import] { import->ImportDebitOrder1Click(); });
    w.timer.keepAwake.push_back([import] { return import->busy(); });

    using namespace gates;
    const std::vector<Gate> rows = {
        {Step::A, {QStringLiteral("PrintRec")}, listed(userlists::AdminLogin), Effect::Show},
        {Step::A, {QStringLiteral("PrintRec")}, branch({"Head Office"}), Effect::Show},
        {Step::B, {QStringLiteral("NewRec")}, refused(7), Effect::Hide},
        {Step::B, {QStringLiteral("CancRec")}, refused(15), Effect::Disable},
    };
    w.gateRows.insert(w.gateRows.end(), rows.begin(), rows.end());

    layout::Rows& r = w.layoutRows;
    for (auto [col, width] : {std::pair{0, 80}, {1, 90}, {5, 120}, {6, 90}})
        r.columns.push_back({QStringLiteral("Recs"), col, width, width});
    r.maxHeight21 << QStringLiteral("Payment") << QStringLiteral("RecDate") << QStringLiteral("RecDesc")
                  << QStringLiteral("RecNr") << QStringLiteral("RecPaidTo") << QStringLiteral("RecPrem");
}

}  // namespace payments
