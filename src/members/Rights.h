#pragma once
// The rights positions of the member screens, with their captions in the
// rights editor, as the handlers ask for them at the click.
#include "shell/Allow.h"

namespace members::rights {

inline constexpr allow::Right UpdateContacts{1, "Update Contacts"};
inline constexpr allow::Right UpdateDependants{2, "Update Dependants"};
inline constexpr allow::Right UpdateMembers{4, "Update Members"};
inline constexpr allow::Right IssueReceipt{7, "Issue Receipt"};
inline constexpr allow::Right UpdateNotes{9, "Update Notes"};
inline constexpr allow::Right IssueAlerts{10, "Issue Alerts"};
inline constexpr allow::Right UploadImages{54, "Upload Images"};
inline constexpr allow::Right ViewImages{55, "View Images"};
inline constexpr allow::Right PostBack{77, "Post Back"};
inline constexpr allow::Right PolicyAmend{119, "Policy Amend"};
inline constexpr allow::Right OtherAlerts{126, "Other Alerts"};
inline constexpr allow::Right DeleteNotes{135, "Delete Notes"};
inline constexpr allow::Right DeleteImages{137, "Delete Images"};
inline constexpr allow::Right DelPolHist{138, "Del Pol Hist"};

}  // namespace members::rights
