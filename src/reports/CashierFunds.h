#pragma once
// A cashier's takings over a window (premium receipts, applications, card
// receipts and express-plan fees) with the amount to bank: the Branch run's
// variant and the Policies run's variant that adds the member's branch.
namespace reports {

void registerCashierFunds();

}  // namespace reports
