#pragma once
// The Branch tab's cancelled receipts reports: cancellations of the receipts
// recorded in a window, and every row of the receipts cancelled in a window.
#include <QtCore/QString>

struct Session;

namespace reports {

// The branch folder the cancelled receipts files go to: the operator's
// branch when it is one of the five by exact name, otherwise none (the
// reports folder itself).
QString cancelledReceiptsBranch(const Session& s);
void registerCancelledReceipts();

}  // namespace reports
