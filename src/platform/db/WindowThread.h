#pragma once
// The window's thread as the database layer knows it: where each Waiting was
// made, and whether the thread is doing what the operator waits for.
#include <QtCore/QString>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"

namespace db {
class Waiting;
namespace window {
// `w` was made on the calling thread.
bool home(const Waiting* w);
// A statement is about to run in place on the calling thread: refused, with
// checkWindowThread set, when that is a window's thread doing the operator's work.
void inPlace(const char* what);
// The calling thread is doing the operator's work (a WindowWork lives on it).
bool atWork();
// A statement is about to be sent: with checkKeyedWrites set, one that changes
// data while the calling thread does the operator's work, outside a keyed save
// (`keyed`) and any Keyless scope, is reported.
void keylessWrite(const QString& sql);
// With checkEditorWrites set, an UPDATE sent while the calling thread does
// the operator's work, outside edits::write (a db::EditorWrite scope) and any
// NotAnEditor scope, is reported.
void uneditedUpdate(const QString& sql);
// The checks of a statement about to be sent; each is one relaxed read when off.
inline void keyedOnly(bool keyed, const QString& sql) {
    if (!keyed && checkKeyedWrites.load(std::memory_order_relaxed)) keylessWrite(sql);
    if (checkEditorWrites.load(std::memory_order_relaxed)) uneditedUpdate(sql);
}
}  // namespace window
// The statement changes data: its first word, after blanks and comments, is
// INSERT, UPDATE, DELETE, REPLACE or CALL (every procedure of the system
// writes, an audit row at least), or it is LOAD DATA / LOAD XML.
bool changesData(QStringView sql);
// The statement's first word, after blanks and comments.
QStringView firstWord(QStringView sql);
}  // namespace db
