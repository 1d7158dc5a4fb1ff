#pragma once
// What other subsystems may ask of the funeral side: the arrangement wizard
// for a body (the body register opens a new arrangement for a body without
// one, or the saved arrangement of a body), and the wizard's state.
#include <QtCore/QString>

namespace funerals { struct Arrangement; }

class FuneralsApi {
public:
    virtual ~FuneralsApi() = default;
    // Shows the arrangements panel with page 1 of a new, empty arrangement.
    virtual void newArrangement() = 0;
    // Shows the saved arrangement `tranid` in the wizard pages (page 1 in
    // front); false, with nothing changed, when there is no such row.
    virtual bool openArrangement(qlonglong tranid) = 0;
    virtual const funerals::Arrangement& arrangement() const = 0;
};
