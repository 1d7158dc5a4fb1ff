#include "shared/SaveHold.h"

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"

void SaveHold::failed(const db::Error& e, const QString& what) {
    if (!e.outcomeUnknown() || e.saveKey().isEmpty()) {
        dialogs::error(db::explainSave(e, what));
        return;
    }
    key_ = e.saveKey();
    what_ = what;
    dialogs::error(what + QStringLiteral(" may have been saved: the database did not confirm it and cannot be asked yet. "
                                         "The next press looks it up first and saves it only if it is not on file.\nDetails: ") +
                   e.message());
}

SaveHold::Next SaveHold::before(db::Connection& c, const std::function<QString(const QString& key)>& found) {
    if (key_.isEmpty()) return Next::Save;
    const std::optional<bool> saved = db::SaveKey::lookUp(c, key_);
    if (!saved) {
        dialogs::error(what_ + QStringLiteral(" may have been saved: the database still cannot say. Nothing was saved again; "
                                              "press again once the database can be reached."));
        return Next::StillUnknown;
    }
    const QString key = key_;
    QString what = what_;
    key_.clear();
    what_.clear();
    if (!*saved) return Next::Save;
    if (found)
        if (const QString named = found(key); !named.isEmpty()) what = named;
    dialogs::message(what + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
    return Next::WasSaved;
}
