#pragma once
// What the amendment and post hand-over signings take from the rest of the
// program: the member open on the member panel, the operator and the
// company's names as the login set them.
#include "signature/AmendDocuments.h"

class Shell;

namespace signature {

// The member open on the member panel as its policy row holds it; an empty
// member number when none is open. policy: the row's key.
AmendMember openMember(Shell& w, qlonglong* policy = nullptr);
AmendCompany company(Shell& w);

// Hand-overs of post held at a branch are signed for on the pad.
void installPostSigning(Shell& w);

}  // namespace signature
