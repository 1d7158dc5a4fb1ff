#include "fleet/Checks.h"

#include <QtWidgets/QLabel>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shell/Shell.h"

namespace fleet {

bool granted(const Session& s, const Right& r) {
    for (int i = r.index; i <= std::max(r.index, r.last); ++i)
        if (r.notRefused ? (i < s.SecureString.size() && !s.refused(i)) : s.granted(i)) return true;
    return false;
}

QString refusal(const Right& r) {
    if (r.notRefused) return QStringLiteral("You may not use the vehicles: none of the funeral rights (positions 23 to 27) is granted.");
    if (r.lastCaption)
        return QStringLiteral("You may not do this: neither \"%1\" nor \"%2\" is granted.").arg(QString::fromLatin1(r.caption), QString::fromLatin1(r.lastCaption));
    return QStringLiteral("You may not do this: the right \"%1\" is not granted.").arg(QString::fromLatin1(r.caption));
}

bool allowed(Shell& w, const Right& r) {
    if (granted(w.session, r)) return true;
    dialogs::message(refusal(r));
    return false;
}

bool allowed(Shell& w, std::initializer_list<Right> all) {
    for (const Right& r : all)
        if (!allowed(w, r)) return false;
    return true;
}

bool allowedCentral(Shell& w, const QString& what) {
    if (w.session.UserBranch == QLatin1String("Workshop") || w.session.UserBranch == QLatin1String("Head Office")) return true;
    dialogs::message(QStringLiteral("Only Workshop and Head Office may %1.").arg(what));
    return false;
}

void afterSave(Shell& w, const QString& saved, const QString& what, const std::function<void()>& work) {
    try {
        work();
    } catch (const db::Error& e) {
        w.report(db::explain(e, QStringLiteral("%1, but %2").arg(saved, what)));
    }
}

SaveHold::Ran held(Shell& w, SaveHold& hold, const QString& what, const std::function<void()>& save) {
    switch (hold.before(w.db())) {
    case SaveHold::Next::Save: break;
    case SaveHold::Next::WasSaved: return SaveHold::Ran::WasSaved;
    case SaveHold::Next::StillUnknown: return SaveHold::Ran::NotSaved;
    }
    try {
        save();
    } catch (const db::Error& e) {
        if (!e.outcomeUnknown()) throw;
        hold.failed(e, what);
        return SaveHold::Ran::NotSaved;
    }
    return SaveHold::Ran::Saved;
}

void say(QLabel* line, const QString& text, bool done) {
    line->setText(text);
    if (done) ui::setGreen(line);
    else ui::setRed(line);
}

}  // namespace fleet
