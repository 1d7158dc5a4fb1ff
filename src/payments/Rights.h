#pragma once
// The rights positions of the payment screens, with their captions in the
// rights editor, as the handlers ask for them at the click.
#include "shell/Allow.h"

namespace payments::rights {

inline constexpr allow::Right UpdateAccounts{3, "Update Accounts"};
inline constexpr allow::Right IssueReceipt{7, "Issue Receipt"};
inline constexpr allow::Right CancelReceipt{15, "Cancell Receipt"};
inline constexpr allow::Right ImportPayments{42, "Import Payments"};
inline constexpr allow::Right ReprintReceipt{67, "Re-Print Rec"};
inline constexpr allow::Right AuthBankFees{103, "Auth Bank Fees"};
inline constexpr allow::Right PolicyAmend{119, "Policy Amend"};
inline constexpr allow::Right Banking{131, "Banking"};
inline constexpr allow::Right AcceptBanking{132, "Accept Banking"};

}  // namespace payments::rights
