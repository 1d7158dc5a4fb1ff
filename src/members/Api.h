#pragma once
// What other subsystems may ask of the member records.
#include <QtCore/QString>

#include "shell/Shell.h"

class MembersApi {
public:
    virtual ~MembersApi() = default;
    // The number of the member open on the member panel, empty when none.
    virtual QString currentMember() const = 0;
    // The key (lededata.tranid) of the policy row open on the member panel, empty when none.
    virtual QString currentPolicy() const = 0;
    // Opens a member by number on the member panel, as typing it in the search field does.
    virtual void openMember(const QString& lidno) = 0;
};

namespace members {
// The member open on the member panel, empty when none; audit rows carry it.
inline QString current(const Shell& w) {
    const MembersApi* m = w.get<MembersApi>();
    return m ? m->currentMember() : QString();
}
}  // namespace members
