#pragma once
// The Notes panel (Panel80) of the Task Status panel: the open task's notes
// as read when it opened, and a note appended with its signature line.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

#include "tasks/TaskHolds.h"

class Shell;
class TaskManPanel;
class TaskStatusParts;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace db { class Connection; }

struct Session;

namespace tasks {

// The stored text of a note: each line followed by "~", then the signature
// line (author, date, time) followed by "~".
QString noteText(const QStringList& lines, const QString& author, const QDateTime& at);

// Appends a note in one statement: the stored notes are extended where they
// stand (a note saved meanwhile elsewhere stays), "emailcomm" set, every
// other party's seen flag cleared and the author's own note time stamped.
// False when the task has no row (or, with `asParty`, none that operator has a part in).
// `asParty`: the note is added only while that operator has a part in the task.
bool appendNote(db::Connection& c, const QString& tranid, const QString& author, const QString& text, const Session* asParty = nullptr);

}  // namespace tasks

class TaskNotesPanel : public QObject {
public:
    TaskNotesPanel(Shell& w, TaskManPanel& taskman, TaskStatusParts& parts);

    QFrame* Panel80;
    QLabel* Label1523;          // "Notes"
    QPlainTextEdit* RichEdit19; // the history, one line per note line
    QPlainTextEdit* RichEdit24; // the entry box, laid over the history
    QPushButton* Button169;     // "Notes" on the Task Status panel
    QPushButton* Button585;     // "Update" / "Cancel"
    QPushButton* Button171;     // "Save"
    QPushButton* Button170;     // "Close"
    QLabel* Label80Why;         // why a note was not saved

    // The opener's fill of the history from the task's stored notes.
    void showStored(const QString& tasknote);

    void Button169Click();
    void Button585Click();
    void Button171Click();
    void Button170Click();

private:
    tasks::TaskHolds holds_;
    // The note each task's hold stands for: its lines and signature time.
    struct Held {
        QStringList lines;
        QDateTime at;
    };
    std::map<QString, Held> held_;
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusParts& parts;
};
