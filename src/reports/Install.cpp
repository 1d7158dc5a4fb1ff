// Reports and the cashier monitor.
#include "reports/ReportPanel.h"
#include "reports/FuneralSchedule.h"
#include "reports/PolicyLists.h"
#include "reports/PolicyMovements.h"
#include "platform/db/Db.h"
#include <QtWidgets/QComboBox>
#include "shell/Shell.h"
#include "reports/BankFiles.h"
#include "reports/PensionerTab.h"
#include "reports/CancelledReceipts.h"
#include "reports/InsurerContribution.h"
#include "reports/CashierFunds.h"
#include "reports/BodyReports.h"
#include "reports/FinancialPayments.h"
#include "reports/OtherTabReports.h"
#include "reports/ReceiptCheck.h"
#include "reports/BranchPayments.h"
#include "reports/StockReports.h"
#include "reports/AccessLogReports.h"
#include "reports/CashierTimes.h"

namespace reports {

void install(Shell& w) {
    // The funeral arrangement schedule and the weekly funeral returns.
    funsched::install();
    // The bank's debit-order file.
    registerReports({{"CheckBox545", bankfiles::debitExport}});
    registerPolicyLists();
    // Policies at a date and their movements.
    registerPolicyMovements();
    // Cashier and receipt reports.
    registerCancelledReceipts();
    registerInsurerContribution();
    registerCashierFunds();
    // The mortuary's body lists and the body inventory.
    bodies::install();
    // Discounts, other and tombstone payments, new commission.
    finpay::install();
    // The Other tab's funeral, vehicle, tombstone and card-use lists.
    othertab::install();
    // The Branch tab's other payments and funeral payments.
    branchpay::install();
    // Stocktakes, stock on hand and stock movement.
    stocklists::install();
    // The audit trail of a period or of one member, and a day's cancelled receipts.
    registerAccessLogReports();
    // Cashier Times and Cashiers For.
    registerCashierTimes();

    // Built when first opened.
    w.later<ReportPanel, ReportsApi>([&w] {
        auto* report = new ReportPanel(w);
        w.provide(report);
        w.provide<ReportsApi>(report);
        // The login adds every branch to the Branch tab's "Other Payments" list; its text stays empty.
        w.targets.branchLists.push_back({report->ComboBox24, {}});
        bankfiles::addPensionerTools(*report, w);
        // The bodies-versus-receipts check.
        reccheck::addReceiptCheck(*report, w);
        // The commission month, January first.
        report->combo("ComboBox30")->addItems(monthNames());
        report->combo("ComboBox30")->setCurrentIndex(-1);
        // Cashier Times' branches and, at the first click, its cashiers.
        addCashierTimesList(*report, w);
    });
    // A report run in progress holds the idle log-off back.
    w.timer.keepAwake.push_back([&w] {
        auto* r = w.built<ReportPanel>();
        return r && r->running();
    });
    w.wire(QStringLiteral("Reports1"), [&w] { w.get<ReportPanel>()->Reports1Click(); });
    w.wire(QStringLiteral("GoRepo"), [&w] { w.get<ReportPanel>()->Reports1Click(); });

    using namespace gates;
    w.gateRows.push_back({Step::B, {QStringLiteral("TabMon")}, granted(46), Effect::EnabledIff});

    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("Report"), false});
    // The tabs give up room to the run's summary, which shows a run of ten reports whole.
    r.places.push_back(layout::both("PageControl1", {8, 32, 974, 470}));
    r.places.push_back(layout::both("CloseRep", {910, 625}));
    r.places.push_back(layout::both("CancelRun", {826, 625}));
    r.places.push_back(layout::both("RunSummary", {16, 508, 790, 132}));
    r.columns.push_back({QStringLiteral("Mongrid"), 0, 120, 120});
    r.largerFont << QStringLiteral("Report");
}

}  // namespace reports
