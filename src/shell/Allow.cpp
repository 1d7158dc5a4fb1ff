#include "shell/Allow.h"

#include <QtWidgets/QLabel>

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"

namespace allow {

namespace {
bool has(const QString& rights, int i) { return i >= 0 && i < rights.size() && rights.at(i) == QLatin1Char('1'); }
}  // namespace

// A press asks the rights as stored, not the login's copy: a right withdrawn
// or granted while the operator stays logged in counts from the next press.
// A session outside a window has no stored rights to ask: nothing is granted.
StoredRights asStood(const Session& s) { return s.storedRights ? s.storedRights() : StoredRights(); }

QString stored(const Session& s) { return asStood(s).rights; }

QString right(const Session& s, const Right& r) {
    if (has(stored(s), r.index)) return {};
    return QStringLiteral("the right \"%1\" is not granted").arg(QString::fromUtf8(r.caption));
}

QString anyRight(const Session& s, std::initializer_list<Right> rights) {
    const QString asStored = stored(s);
    QStringList names;
    for (const Right& r : rights) {
        if (has(asStored, r.index)) return {};
        names << QStringLiteral("\"%1\"").arg(QString::fromUtf8(r.caption));
    }
    if (names.size() == 1) return QStringLiteral("the right %1 is not granted").arg(names.first());
    return QStringLiteral("none of the rights %1 is granted").arg(names.join(QStringLiteral(", ")));
}

QString lockOf(const QString& stood) {
    // Shorter than three characters ("1" for a new operator) is no lock.
    return stood.size() >= 3 ? stood : QString();
}

QString lock(const Session& s) { return lockOf(s.storedRights ? s.storedRights().lock : QString()); }

bool locked(const Session& s) { return !lock(s).isEmpty(); }

QString branch(const Session& s, const QString& rowBranch) {
    const QString held = lock(s);
    if (held.isEmpty() || rowBranch.compare(held, Qt::CaseInsensitive) == 0) return {};
    if (rowBranch.trimmed().isEmpty()) return QStringLiteral("you are held to branch %1 and this belongs to no branch").arg(held);
    return QStringLiteral("you are held to branch %1 and this belongs to %2").arg(held, rowBranch);
}

QString notLocked(const Session& s) {
    const QString held = lock(s);
    if (held.isEmpty()) return {};
    return QStringLiteral("it is a head-office file and you are held to branch %1").arg(held);
}

QString party(bool isParty, const QString& who) { return isParty ? QString() : who; }

QString unless(bool failed, const QString& why) { return failed ? why : QString(); }

QString refusal(const QString& what, std::initializer_list<QString> reasons) {
    for (const QString& r : reasons)
        if (!r.isEmpty()) return QStringLiteral("You may not %1: %2.").arg(what, r);
    return {};
}

bool may(const QString& what, std::initializer_list<QString> reasons, QLabel* line) {
    const QString why = refusal(what, reasons);
    if (why.isEmpty()) return true;
    if (line) {
        line->setText(why);
        ui::setRed(line);
        line->show();
    } else {
        dialogs::message(why);
    }
    return false;
}

}  // namespace allow
