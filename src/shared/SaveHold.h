#pragma once
// A save whose outcome stayed unknown (the answer to its COMMIT lost and the
// server out of reach while it was looked for) holds its panel: the next press
// looks its key up before anything is saved again, so that a second press
// never writes a second row. One per panel save.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

namespace db {
class Connection;
class Error;
}

class SaveHold {
public:
    // After a save failed: tells the operator (`what` names the save, as "The
    // claim for A Khumalo") and holds the panel when the outcome is unknown.
    // `files`: what the save wrote outside the database (share copies) and
    // left in place for an unknown outcome: named in the message, and removed
    // when the save is found not on file.
    void failed(const db::Error& e, const QString& what, const QStringList& files = {});
    enum class Next { Save, WasSaved, Kept, StillUnknown };
    // Before a save, with the entries this press saves (`form`: its panel's
    // ui::entries, or the values it saves): Save when nothing is held or the
    // held save is known not to have been written; WasSaved when it was, with
    // the entries as the held press had them; Kept when it was and the
    // entries changed since (they stay on the form, told: a next press saves
    // them); StillUnknown while the server cannot say (the operator is told
    // each time; nothing is saved). A held save not on file with the entries
    // changed since is told as not saved, and this press as saving them now.
    // `found`, when given, names what the held save left on file from its key
    // (its new number), told in place of what().
    Next before(db::Connection& c, const QStringList& form, const std::function<QString(const QString& key)>& found = {});
    bool held() const { return !key_.isEmpty(); }
    // The entries of the press about to save, where before() was not asked
    // on this hold (a hold made only when a save failed).
    void pressing(const QStringList& form) { pressed_ = form; }
    // Both around one save: the held one looked up first, then `save` run and
    // a database failure told. Saved when it ran and stood; WasSaved when the
    // held one was found on file as the entries are; NotSaved otherwise, a
    // held save found with the entries changed since among them (told either way).
    enum class Ran { Saved, WasSaved, NotSaved };
    Ran run(db::Connection& c, const QString& what, const QStringList& form, const std::function<void()>& save);
    const QString& what() const { return what_; }

private:
    QString key_, what_;
    QStringList files_;
    QStringList pressed_, heldForm_;   // this press's entries; the held press's
};
