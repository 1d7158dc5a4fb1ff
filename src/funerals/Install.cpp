// Funerals: the arrangement wizard, and the tables the register, the funeral
// receipts and the claims keep (the branch deposits read the receipts).
#include "shell/Shell.h"

namespace funerals {

void installArrangements(Shell& w);
void installPageRules(Shell& w);
void installPolicyRules(Shell& w);
void installRegister(Shell& w);
void installAfterArrangement(Shell& w);
void installFunReceipts(Shell& w);
void installClaims(Shell& w);

void install(Shell& w) {
    installArrangements(w);
    installPageRules(w);
    installPolicyRules(w);
    installRegister(w);
    installAfterArrangement(w);
    installFunReceipts(w);
    installClaims(w);
}

}  // namespace funerals
