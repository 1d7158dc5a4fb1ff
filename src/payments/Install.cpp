// Premium receipts: the new receipt, the Receipts tab, cancellation, reprint,
// the cash drawer, the payment history and the receipt lookup; the payment-file
// imports, the payment method, branch deposits, one-time numbers, bank fees and cut-off dates.
#include "payments/AccountsInstall.h"
#include "payments/AuthNumbersPanel.h"
#include "payments/BankFeesPanel.h"
#include "payments/CutOffPanel.h"
#include "payments/DepositPanel.h"
#include "payments/ImportPanel.h"
#include "payments/ReceiptsPanel.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace payments {

void installApi(Shell& w);
namespace {
// Branch deposits, one-time numbers, bank fees and the cut-off dates.
void installBanking(Shell& w) {
    auto* banking = new DepositPanel(w);
    auto* paywrong = new PayWrongPanel(w);
    auto* bfauth = new BankFeesAuthPanel(w);
    auto* fees = new BankFeesPanel(w);
    auto* cutoff = new CutOffPanel(w);
    w.provide(banking);
    w.provide(paywrong);
    w.provide(bfauth);
    w.provide(fees);
    w.provide(cutoff);
    w.wire(QStringLiteral("Banking1"), [banking] { banking->Banking1Click(); });
    w.wire(QStringLiteral("WrongPayment1"), [paywrong] { paywrong->WrongPayment1Click(); });
    w.wire(QStringLiteral("BankFeesAuth2"), [bfauth] { bfauth->BankfeesAuth1Click(); });
    w.wire(QStringLiteral("Stopdebitorderdates1"), [cutoff] { cutoff->Stopdebitorderdates1Click(); });

    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("Banking"), true});
    r.fullPanels.push_back({QStringLiteral("paywrong"), true});
    r.fullPanels.push_back({QStringLiteral("bankfees"), false});
    r.places.push_back(layout::each("Button625", {1000, 600}, {800, 550}));
    r.places.push_back(layout::each("StringGrid16", {layout::K, layout::K, 1305}, {layout::K, layout::K, 950}));
    r.maxHeight21 << QStringLiteral("FeesAmount") << QStringLiteral("FeesDescr");
    r.broughtToFront << QStringLiteral("Label398") << QStringLiteral("FeesCan");
}
}  // namespace

void install(Shell& w) {
    installApi(w);
    auto* receipts = new ReceiptsPanel(w);
    w.provide(receipts);
    w.wire(QStringLiteral("ReceiptLookup1"), [receipts] { receipts->ReceiptLookup1Click(); });
    installAccounts(w);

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

    installBanking(w);
}

}  // namespace payments
