/*
 * Gives the shell the builders of the accounts tab and the name corrections; each object is
 * provided both as its own class and as the interface through which other code asks for it.
 */
#include "payments/AccountsInstall.h"

#include "members/Api.h"

#include "payments/AccountsTab.h"
#include "payments/NameCorrectionPanel.h"
#include "shell/Shell.h"

namespace payments {

void installAccounts(Shell& w) {
    w.laterWith<MembersApi, AccountsTab, PaymentShownApi>([&w] {
        auto* accounts = new AccountsTab(w);
        w.provide(accounts);
        w.provide<PaymentShownApi>(accounts);
    });
    w.later<NameCorrectionPanel, NameCorrections>([&w] {
        auto* names = new NameCorrectionPanel(w);
        w.provide(names);
        w.provide<NameCorrections>(names);
    });
    w.layoutRows.maxHeight21 << QStringLiteral("StartDate");
}

}  // namespace payments
