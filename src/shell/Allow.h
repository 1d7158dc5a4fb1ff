#pragma once
// Who may act, asked by every writing handler when it runs: the right, the
// operator's part in the record and the branch lock. A hidden or disabled
// button is convenience; this is the check. Each check gives why not, or
// nothing when it is met; `may` says the first reason and writes nothing.
#include <QtCore/QString>
#include <initializer_list>

class QLabel;
struct Session;
struct StoredRights;

namespace allow {

// A rights position (from 0) and its caption in the rights editor.
struct Right {
    int index;
    const char* caption;
};

// "the right "Keys" is not granted" (named by its caption in the rights
// editor, which shows no numbers), or empty. Asked of the rights as stored
// (Session::storedRights: one read of the users row per press, a database
// error thrown as such), never of the login's copy.
QString right(const Session& s, const Right& r);
// The rights string as it stands in the users row (the same read), for a
// subsystem whose rights span positions; empty outside a window.
QString stored(const Session& s);
// The users row as it stands (rights and lock, the same read), for a worker
// that takes its own copy of the session at the press; empty outside a window.
StoredRights asStood(const Session& s);
// Any one of the rights will do.
QString anyRight(const Session& s, std::initializer_list<Right> rights);
// The branch lock as it stands in the users row, read with the rights (one
// read per press): the branch the operator is held to, or empty when none.
// Lists a held operator gets are narrowed by it in their statements.
QString lock(const Session& s);
// The lock a users row holds, read by a statement of the caller's own (an
// opening that reads it beside its record, in the same round trip).
QString lockOf(const QString& stood);
// A locked operator (the lock names its branch) acts on its own branch's
// rows only: "you are held to branch A and this belongs to B".
QString branch(const Session& s, const QString& rowBranch);
// Files for head office (bank exports, agency files, bordereaux) are not for
// an operator held to one branch.
QString notLocked(const Session& s);
// The operator's part in the record: `who` says who may ("only the task's
// creator, its assignees ... may").
QString party(bool isParty, const QString& who);
// A check the caller worked out itself: its reason when `failed`.
QString unless(bool failed, const QString& why);

bool locked(const Session& s);

// The first reason that is not empty, said as "You may not <what>: <reason>."
// in a message box, or in red on `line` when one is given. True when every
// check is met.
bool may(const QString& what, std::initializer_list<QString> reasons, QLabel* line = nullptr);
// The sentence `may` says, or empty when every check is met.
QString refusal(const QString& what, std::initializer_list<QString> reasons);

}  // namespace allow
