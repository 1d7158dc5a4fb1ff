/*
 * Carries a save of unknown outcome over to the next press; a non-empty key_ means one is held.
 * before notes the entries of this press, looks up a held key and tells the caller whether to
 * save. If that save throws, failed either shows an ordinary error or fills the hold. before or
 * pressing has to come ahead of failed, because the held entries are copied from pressed_. run
 * puts this sequence around a single save.
 */
#include "shared/SaveHold.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <utility>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "shared/HeldSave.h"

namespace {
QString named(const QStringList& files) {
    QStringList n;
    for (const QString& f : files) n << QDir::toNativeSeparators(f);
    return n.join(QStringLiteral(", "));
}
}  // namespace

void SaveHold::failed(const db::Error& e, const QString& what, const QStringList& files) {
    // Without a key there is nothing to look up later, so even an unknown outcome is then told as
    // an ordinary failure.
    if (!e.outcomeUnknown() || e.saveKey().isEmpty()) {
        dialogs::error(db::explainSave(e, what));
        return;
    }
    key_ = e.saveKey();
    what_ = what;
    files_ = files;
    heldForm_ = pressed_;
    const QString kept = files.isEmpty() ? QString()
                                         : QStringLiteral(" The files written for it stay until then and are removed if it is not: ") +
                                               named(files) + QLatin1Char('.');
    dialogs::error(what + QStringLiteral(" may have been saved: the database did not confirm it and cannot be asked yet. "
                                         "The next press looks it up first and saves it only if it is not on file.") +
                   kept + QStringLiteral("\nDetails: ") + e.message());
}

SaveHold::Next SaveHold::before(db::Connection& c, const QStringList& form, const std::function<QString(const QString& key)>& found) {
    // Noted even when nothing is held, since failed needs these entries if the coming save ends
    // unknown.
    pressed_ = form;
    if (key_.isEmpty()) return Next::Save;
    const bool changedSince = heldForm_ != form;
    // An empty optional means no answer yet. The hold is left whole in that case, so the next
    // press asks about the same key.
    const std::optional<bool> saved = db::SaveKey::lookUp(c, key_);
    if (!saved) {
        dialogs::error(what_ + QStringLiteral(" may have been saved: the database still cannot say. Nothing was saved again; "
                                              "press again once the database can be reached."));
        return Next::StillUnknown;
    }
    const QString key = key_;
    QString what = what_;
    // With a definite answer the hold is emptied before the save runs again, so a new failure can
    // start a fresh one. The copies serve the messages and the clean-up below.
    const QStringList files = std::exchange(files_, {});
    key_.clear();
    what_.clear();
    if (!*saved) {
        // Not on file: what it wrote beside the database goes too.
        QStringList left;
        // remove() also fails for a file that is already gone, so only those still on disk are
        // reported.
        for (const QString& f : files)
            if (!QFile::remove(f) && QFileInfo::exists(f)) left << f;
        if (!left.isEmpty())
            dialogs::error(what + QStringLiteral(" was not saved, and these files written for it could not be removed: ") + named(left) +
                           QStringLiteral(". It is saved again now."));
        // The operator was told it may have been saved: what this press saves instead is said.
        if (changedSince) dialogs::message(held::notOnFile(what));
        return Next::Save;
    }
    if (found)
        if (const QString named = found(key); !named.isEmpty()) what = named;
    dialogs::message(what + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
    // Held with "100" and pressed with "100" gives WasSaved; pressed with "120" it gives Kept, and
    // "120" is not yet on file.
    if (!changedSince) return Next::WasSaved;
    dialogs::message(held::kLaterKept);
    return Next::Kept;
}

SaveHold::Ran SaveHold::run(db::Connection& c, const QString& what, const QStringList& form, const std::function<void()>& save) {
    // Kept becomes NotSaved because what this press entered was not written, although the held
    // save was.
    switch (before(c, form)) {
    case Next::Save: break;
    case Next::WasSaved: return Ran::WasSaved;
    case Next::Kept:
    case Next::StillUnknown: return Ran::NotSaved;
    }
    try {
        save();
    } catch (const db::Error& e) {
        // Only database errors are handled here; other exceptions reach the caller. No files are
        // passed, so a hold made by run has none to remove.
        failed(e, what);
        return Ran::NotSaved;
    }
    return Ran::Saved;
}
