#pragma once
// Member notes (tblcomments): the Notes tab's list, a new note, saving a
// note's text and erasing a note.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;

namespace notes {

struct Note {
    QString date, user, description, tranid;
};

// The member's notes by date.
std::vector<Note> list(db::Connection& c, const QString& lidno);
// The text of one note of the member; none when it is not on file.
std::optional<QString> text(db::Connection& c, const QString& lidno, const QString& tranid);

enum class Result { Done, NotAllowed, Empty, NotFound };
// The operator's message; `erasing` for the answers of an erase.
QString resultText(Result r, bool erasing = false);

// A new note dated `today` whose text is "New"; a blank description inserts nothing.
Result create(db::Connection& c, const Session& s, const QString& lidno, const QString& description, const QDate& today);
// The note's text as the Notes tab edits it.
const edits::Row& textRow();
// What the tab was filled from: the note's text as stored, and as the memo shows it.
edits::Memory opened(db::Connection& c, const QString& lidno, const QString& tranid, const QString& shown);
struct Saved {
    Result result = Result::Done;
    edits::Saved edit;   // with Done: written, unchanged, or changed by someone else meanwhile
};
// Writes the note's text when the operator changed it and nobody else did
// meanwhile; "Note updated." only when the text went in.
Saved save(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid, const QString& text, const edits::Memory& m);
// Deletes one note of the member with an audit row naming it ("Delete Notes" right).
Result erase(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid);

}  // namespace notes
