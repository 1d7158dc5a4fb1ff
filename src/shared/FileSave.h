#pragma once
// Files that go with a save's rows (the share copies of documents): written
// or moved inside the save, they are undone when the save is known not to
// have committed and kept when it did. When the answer to COMMIT is lost the
// save's key tells which way it went; when it cannot be asked, nothing is
// lost either way: new files stay, and moved files are copied back to where
// they were as well.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <type_traits>
#include <vector>

#include "platform/db/Db.h"

namespace files {

class Journal {
public:
    // A file the save wrote.
    void created(const QString& path);
    // Moves a file into another folder or name (making the folder); throws
    // FileError naming both when it cannot, or when the new name is taken.
    void move(const QString& from, const QString& to);
    // The save did not commit: the files are as they were before it.
    void undo();
    // The save may have committed: the moved files are in both places.
    void keepBoth();
    // What keepBoth left where the save put it (files written, moved files'
    // new places): to be removed if the save proves not on file.
    const QStringList& left() const { return left_; }
    // The save committed.
    void clear() { steps_.clear(); }
private:
    struct Step {
        QString from, to;   // from empty: a file written
    };
    std::vector<Step> steps_;
    QStringList left_;
};

// db::inSave with the files of the journal following its outcome; each
// attempt begins with the files of the attempt before it undone. For the
// outermost save only.
template <class F>
auto inSave(db::Connection& c, Journal& j, F&& fn) -> decltype(fn()) {
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            db::inSave(c, [&] {
                j.undo();
                fn();
            });
            j.clear();
        } else {
            auto r = db::inSave(c, [&] {
                j.undo();
                return fn();
            });
            j.clear();
            return r;
        }
    } catch (const db::Error& e) {
        if (e.outcomeUnknown()) j.keepBoth();
        else j.undo();
        throw;
    } catch (...) {
        j.undo();
        throw;
    }
}

}  // namespace files
