#pragma once
// The one reader of the login's copy of the rights. Included by what shows or
// hides controls (Shows.cpp, Gates.cpp) and nothing else: a house test keeps it so.
#include "shared/Session.h"

namespace shows {
struct Reader {
    // Rights index n (from 0) is "1".
    static bool granted(const Session& s, int index) {
        const QString& r = s.SecureString.rights_;
        return index >= 0 && index < r.size() && r.at(index) == QLatin1Char('1');
    }
    // Rights index n is "0" (a character that is neither counts as not refused).
    static bool refused(const Session& s, int index) {
        const QString& r = s.SecureString.rights_;
        return index >= 0 && index < r.size() && r.at(index) == QLatin1Char('0');
    }
    // The copy as it was read (the tests compare it with the row).
    static QString text(const Session& s) { return s.SecureString.rights_; }
    // The branch lock as read at login.
    static QString lock(const Session& s) { return s.UserLock.branch_; }
};
}  // namespace shows
