#pragma once
// What goes with a held save (SaveHold): a save that may come to write
// nothing, and the entries an operator made after a held press.
#include <QtCore/QString>
#include <utility>

#include "platform/db/Db.h"

namespace held {

// Told when a held save was found on file and the form holds entries made
// after its press: they stay on the form for the next press.
inline const QString kLaterKept = QStringLiteral("Your later changes are kept: press again to save them.");

// Told when a held save was found not on file and the form was changed
// since its press: the earlier entries are not on file, the press saves the
// form as it is now (`what` names the held save, as it was told).
inline QString notOnFile(const QString& what) {
    return what + QStringLiteral(" was not saved: it was looked up and is not on file, so this press saves the entries as they are now.");
}

// db::inSave for a save that may find nothing to write (a conflict, its row
// gone, no part in it): then it rolls back, its key with it, so that a
// look-up of the key after a lost answer never reads as saved. `wrote`
// tells it of fn's result.
template <class F, class W>
auto inSaveIfWritten(db::Connection& c, F&& fn, W&& wrote) -> decltype(fn()) {
    using R = decltype(fn());
    struct Unwritten {
        R result;
    };
    try {
        return db::inSave(c, [&] {
            R r = fn();
            if (!wrote(r)) throw Unwritten{std::move(r)};
            return r;
        });
    } catch (Unwritten& u) {
        return std::move(u.result);
    }
}

}  // namespace held
