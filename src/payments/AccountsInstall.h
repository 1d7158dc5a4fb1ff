#pragma once
// The Accounts tab and the name corrections, installed beside the receipts.
class Shell;

namespace payments {
void installAccounts(Shell& w);
}
