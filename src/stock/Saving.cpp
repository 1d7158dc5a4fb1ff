/*
 * Runs one save for a panel and sorts its outcome. The hold decides first whether fn may run at
 * all; after that, a database error is judged by whether a save has stood since the mark.
 */
#include "stock/Saving.h"

#include "platform/db/Db.h"
#include "shared/SaveHold.h"
#include "shell/Shell.h"

namespace stock {

Ran save(Shell& w, SaveHold& hold, const QString& what, const QStringList& form, const std::function<void()>& fn) {
    switch (hold.before(w.db(), form)) {
    case SaveHold::Next::Save: break;
    case SaveHold::Next::WasSaved: return Ran::WasSaved;
    case SaveHold::Next::Kept: return Ran::NotSaved;
    case SaveHold::Next::StillUnknown: return Ran::NotSaved;
    }
    // Taken after the hold's lookup and right before fn, so only a save made by fn counts in the
    // catch.
    const quint64 mark = w.savesStood();
    try {
        fn();
        return Ran::Saved;
    } catch (const db::Error& e) {
        // Stood already: what failed came after its COMMIT.
        if (w.savedSince(mark)) {
            afterSave(w, what, [&] { throw e; });
            return Ran::Saved;
        }
        hold.failed(e, what);
        return Ran::NotSaved;
    }
}

bool afterSave(Shell& w, const QString& what, const std::function<void()>& work) {
    return w.afterSave(what + QStringLiteral(" is saved, but the list was not read again"), work);
}

}  // namespace stock
