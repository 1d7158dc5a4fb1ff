// Premium receipts: the new receipt, the Receipts tab, cancellation, reprint,
// the cash drawer, the payment history and the receipt lookup; the payment-file
// imports, the payment method, branch deposits, one-time numbers, bank fees and cut-off dates.
#include "members/Api.h"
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
// Each built when first opened; the bank fees lie in the member panel's screen.
void installBanking(Shell& w) {
    w.later<DepositPanel>([&w] { w.provide(new DepositPanel(w)); });
    w.later<PayWrongPanel>([&w] { w.provide(new PayWrongPanel(w)); });
    w.later<BankFeesAuthPanel>([&w] { w.provide(new BankFeesAuthPanel(w)); });
    w.laterWith<MembersApi, BankFeesPanel>([&w] { w.provide(new BankFeesPanel(w)); });
    w.later<CutOffPanel>([&w] { w.provide(new CutOffPanel(w)); });
    w.wire(QStringLiteral("Banking1"), [&w] { w.get<DepositPanel>()->Banking1Click(); });
    w.wire(QStringLiteral("WrongPayment1"), [&w] { w.get<PayWrongPanel>()->WrongPayment1Click(); });
    w.wire(QStringLiteral("BankFeesAuth2"), [&w] { w.get<BankFeesAuthPanel>()->BankfeesAuth1Click(); });
    w.wire(QStringLiteral("Stopdebitorderdates1"), [&w] { w.get<CutOffPanel>()->Stopdebitorderdates1Click(); });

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
    // The receipts and the imports lie in the member panel's screen: built with it.
    w.laterWith<MembersApi, ReceiptsPanel>([&w] { w.provide(new ReceiptsPanel(w)); });
    w.wire(QStringLiteral("ReceiptLookup1"), [&w] { w.get<ReceiptsPanel>()->ReceiptLookup1Click(); });
    installAccounts(w);

    w.laterWith<MembersApi, ImportPanel>([&w] { w.provide(new ImportPanel(w)); });
    w.wire(QStringLiteral("ImportDebitOrder1"), [&w] { w.get<ImportPanel>()->ImportDebitOrder1Click(); });
    w.timer.keepAwake.push_back([&w] {
        ImportPanel* import = w.built<ImportPanel>();
        return import && import->busy();
    });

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
