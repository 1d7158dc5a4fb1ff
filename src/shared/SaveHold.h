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
    enum class Next { Save, WasSaved, StillUnknown };
    // Before a save: Save when nothing is held or the held save is known not
    // to have been written; WasSaved when it was, StillUnknown while the
    // server cannot say (the operator is told either way; nothing is saved).
    // `found`, when given, names what the held save left on file from its key
    // (its new number), told in place of what(). `changedSince`: the form
    // no longer holds the held press's entries; a held save not on file is
    // then told as not saved, and this press as saving the entries as they are.
    Next before(db::Connection& c, const std::function<QString(const QString& key)>& found = {}, bool changedSince = false);
    bool held() const { return !key_.isEmpty(); }
    // Both around one save: the held one looked up first, then `save` run and
    // a database failure told. Saved when it ran and stood; WasSaved when the
    // held one was found on file; NotSaved otherwise (told either way).
    enum class Ran { Saved, WasSaved, NotSaved };
    Ran run(db::Connection& c, const QString& what, const std::function<void()>& save, bool changedSince = false);
    const QString& what() const { return what_; }

private:
    QString key_, what_;
    QStringList files_;
};
