#pragma once
// A session outside a window has no users row to ask at a press: the test
// says what its row holds.
#include <QtCore/QString>

#include "shared/Session.h"
#include "shell/ShowsReader.h"

namespace testing_hvx {

// The session's rights as stored are `rights` (kept by value: a copy of the
// session keeps them too).
inline void storedAs(Session& s, const QString& rights) {
    s.storedRights = [rights] { return rights; };
}

// What the login's copy holds, and the copy with one right set: the tests
// make a login's copy that differs from the row.
inline QString loginCopy(const Session& s) { return shows::Reader::text(s); }
inline void setInLoginCopy(Session& s, int index, bool granted) {
    QString r = loginCopy(s);
    r[index] = granted ? QLatin1Char('1') : QLatin1Char('0');
    s.SecureString = r;
}

}  // namespace testing_hvx
