#pragma once
// A session outside a window has no users row to ask at a press: the test
// says what its row holds.
#include <QtCore/QString>

#include "shared/Session.h"

namespace testing_hvx {

// The session's rights as stored are `rights` (kept by value: a copy of the
// session keeps them too).
inline void storedAs(Session& s, const QString& rights) {
    s.storedRights = [rights] { return rights; };
}

}  // namespace testing_hvx
