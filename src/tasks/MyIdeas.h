#pragma once
// "My Ideas" (Panel184): the operator's own notepad, kept in the operator's
// users row, found by its key (two operators may share a display name).
#include <QtCore/QObject>
#include <QtCore/QString>

#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class TaskManPanel;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QLabel;
namespace db { class Connection; }

namespace tasks {
// The stored text with every line break (CR, LF or CR LF) as the memo's line break.
QString ideasForMemo(const QString& stored);
// The memo's text as stored: lines joined by CR LF, none after the last.
QString ideasToStore(const QString& memo);
QString readIdeas(db::Connection& c, int userId);
// The ideas as the panel's memory keeps them (as stored).
edits::Values ideasValues(const QString& stored);
// The ideas, whole, in one save: only when the operator changed them and
// while nobody else (the operator at another workstation) changed them since
// the panel was filled; Gone when the operator's row is gone.
edits::Saved saveIdeas(db::Connection& c, int userId, const QString& text, const edits::Memory& m);
}  // namespace tasks

class MyIdeasPanel : public QObject {
public:
    MyIdeasPanel(Shell& w, TaskManPanel& taskman);
    QPushButton* Button639;   // "My Ideas" on the task manager
    QFrame* Panel184;
    QPlainTextEdit* Memo35;
    QPushButton* Button640;   // "Save and Close"
    QLabel* Label184Why;

    void Button639Click();
    void Button640Click();

private:
    SaveHold hold_;   // a save whose outcome stayed unknown
    edits::Memory filled_;   // what the memo was filled from
    Shell& w;
    TaskManPanel& taskman;
};
