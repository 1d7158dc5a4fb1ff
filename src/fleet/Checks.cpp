#include "fleet/Checks.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QLabel>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/HeldSave.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace fleet {

namespace {
bool grantedIn(const QString& rights, const Right& r) {
    for (int i = r.index; i <= std::max(r.index, r.last); ++i) {
        if (i >= rights.size()) continue;
        if (r.notRefused ? rights.at(i) != QLatin1Char('0') : rights.at(i) == QLatin1Char('1')) return true;
    }
    return false;
}
}  // namespace

QString refusal(const Right& r) {
    if (r.notRefused) return QStringLiteral("You may not use the vehicles: none of the funeral rights (positions 23 to 27) is granted.");
    if (r.lastCaption)
        return QStringLiteral("You may not do this: neither \"%1\" nor \"%2\" is granted.").arg(QString::fromLatin1(r.caption), QString::fromLatin1(r.lastCaption));
    return QStringLiteral("You may not do this: the right \"%1\" is not granted.").arg(QString::fromLatin1(r.caption));
}

bool allowed(Shell& w, const Right& r) {
    if (grantedIn(allow::stored(w.session), r)) return true;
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

namespace {
// An editor's entries as the hold compares them: the record's key, then each field.
QStringList entriesOf(const QVariant& key, const edits::Values& entered) {
    QStringList out{key.toString()};
    QStringList keys = entered.keys();
    keys.sort();
    for (const QString& k : keys) out << k << entered.value(k);
    return out;
}
}  // namespace

SaveHold::Ran held(Shell& w, EditHold& h, const QVariant& key, const edits::Values& entered, const QString& what,
                   const std::function<void(const edits::Values&)>& stood, const std::function<void()>& save) {
    const edits::Values pressed = h.entries;
    const bool same = h.key == key;
    switch (h.hold.before(w.db(), entriesOf(key, entered))) {
    case SaveHold::Next::Save: break;
    case SaveHold::Next::StillUnknown: return SaveHold::Ran::NotSaved;
    case SaveHold::Next::WasSaved:
    case SaveHold::Next::Kept:
        // What the held press wrote is on file; what was entered since (Kept, told) is not.
        if (same) stood(pressed);
        return h.key == key && pressed == entered ? SaveHold::Ran::WasSaved : SaveHold::Ran::NotSaved;
    }
    // What a hold of this press looks up later.
    h.key = key;
    h.entries = entered;
    try {
        save();
    } catch (const db::Error& e) {
        h.hold.failed(e, what);
        return SaveHold::Ran::NotSaved;
    }
    return SaveHold::Ran::Saved;
}

SaveHold::Ran held(Shell& w, NewRows& n, const QString& what, const QStringList& form, const std::function<void()>& save) {
    return n.hold.run(w.db(), what, form, [&] {
        n.form = form;
        save();
    });
}

Added add(Shell& w, NewRows& n, const QString& what, const QStringList& form, const std::function<void(db::Connection&)>& write) {
    db::Connection& c = w.db();
    switch (n.hold.before(c, form)) {
    case SaveHold::Next::Save: break;
    case SaveHold::Next::WasSaved: return Added::Saved;
    case SaveHold::Next::Kept: return Added::Kept;
    case SaveHold::Next::StillUnknown: return Added::NotSaved;
    }
    try {
        n.form = form;
        db::inSave(c, [&] { write(c); });
    } catch (const db::Error& e) {
        n.hold.failed(e, what);
        return Added::NotSaved;
    }
    if (c.savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what));
    return Added::Saved;
}

void RowEditor::opened(const QVariant& k, const db::Row& r, const edits::Values& form) {
    key = k;
    memory.fill(edits::valuesOf(r, row.fields), form);
}

void RowEditor::close() {
    key = QVariant();
    memory.clear();
}

Edited saveEdit(Shell& w, RowEditor& e, const edits::Values& entered, const QString& what, const QString& button,
                const std::function<bool(db::Connection&, const QStringList&)>& more) {
    if (!e.isOpen()) {
        noneOpen(what);
        return Edited::NotSaved;
    }
    edits::Saved saved;
    bool wroteMore = false;
    const QVariant key = e.key;
    const auto stood = [&](const edits::Values& held) { e.memory.saved(held, held); };
    switch (held(w, e.hold, key, entered, what, stood, [&] {
        db::Connection& c = w.db();
        // A press that comes to write nothing (a clash, the row gone) keeps no key.
        held::inSaveIfWritten(
            c,
            [&] {
                saved = edits::write(c, e.row, key, entered, e.memory);
                if (more && (saved.kind == edits::Saved::Written || saved.kind == edits::Saved::Unchanged)) wroteMore = more(c, saved.written);
                return !saved.written.isEmpty() || wroteMore;
            },
            [](bool wrote) { return wrote; });
    })) {
    case SaveHold::Ran::Saved: break;
    case SaveHold::Ran::WasSaved: return Edited::Written;
    case SaveHold::Ran::NotSaved: return Edited::NotSaved;
    }
    switch (saved.kind) {
    case edits::Saved::Gone:
        dialogs::message(QStringLiteral("%1 is no longer on file: it was not saved.").arg(what));
        e.close();
        return Edited::NotSaved;
    case edits::Saved::Changed:
        // The entries stay; what the other save left is what a second press writes over.
        e.memory.told(saved.conflict);
        dialogs::message(saved.conflict.text(what, button));
        return Edited::NotSaved;
    case edits::Saved::Unchanged:
    case edits::Saved::Written: break;
    }
    e.memory.saved(entered, saved.now);
    if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what));
    return saved.written.isEmpty() && !wroteMore ? Edited::Unchanged : Edited::Written;
}

void noneOpen(const QString& what) {
    dialogs::message(QStringLiteral("Nothing was saved: this screen does not show a whole record to save (%1). Open it again first.").arg(what));
}

QString dayText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString(); }
QString stampText(const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(); }
QVariant dayValue(const QString& text) {
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(d) : QVariant();
}
QVariant stampValue(const QString& text) {
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? QVariant(t) : QVariant();
}

void say(QLabel* line, const QString& text, bool done) {
    line->setText(text);
    if (done) ui::setGreen(line);
    else ui::setRed(line);
}

}  // namespace fleet
