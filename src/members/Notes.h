#pragma once
// Member notes (tblcomments): the Notes tab's list, a new note, saving a
// note's text and erasing a note.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>
#include <vector>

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
// Writes the note's text; "Note updated." is written only when a note was saved.
Result save(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid, const QString& text);
// Deletes one note of the member with an audit row naming it ("Delete Notes" right).
Result erase(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid);

}  // namespace notes
