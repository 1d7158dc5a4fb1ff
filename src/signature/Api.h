#pragma once
// What other subsystems may ask of the signature pad: start a signing for a
// flow (its page and what its OK files), the arrears declaration that the
// receipt screen needs, what a flow needs to file its documents, and the
// signed documents other subsystems build (the sign-up's application and
// mandates).
#include <QtCore/QString>
#include <functional>

#include "signature/Filing.h"
#include "signature/Flows.h"
#include "signature/SignupDocuments.h"

class SignatureApi {
public:
    virtual ~SignatureApi() = default;
    // Starts a signature: the pad shows the flow's page and OK on the pad runs
    // the flow's filing, for this flow only. False, after telling the operator
    // why, when it did not start (no pad attached, or the page failed).
    virtual bool sign_now(signature::Signing s) = 0;
    // The arrears declaration for the member open on the member panel, signed
    // by the payer; once it is filed, handedOver() takes the cashier to the receipt.
    virtual bool signDeclaration(const QString& payer, const QString& kind, const QString& amount,
                                 std::function<void()> handedOver) = 0;
    // The database, operator, branch, reports folder and member documents a flow files with.
    virtual signature::FilingContext filing() = 0;
};
