#pragma once
// PDF attachments of a task: the attachment panel (taskimag) with its list,
// the upload sub-panel (Panel180) and the viewer of a listed attachment. The
// file is stored in taskimag and copied to the task folder of the document
// share under a name of its own.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <map>
#include <memory>

#include "tasks/TaskHolds.h"

class Shell;
class TaskManPanel;
class TaskStatusParts;
class QLabel;
class QLineEdit;
class QPushButton;
struct Session;
namespace db { class Connection; }
namespace ui { class StringGrid; }

namespace tasks {

// The task folder of the document share (ScansShare, the database's folder,
// "tasks"); empty when no share is configured.
QString taskShareFolder(const Session& s);
// The share copy of a task's attachment: "<task> <description> (<attachment>).pdf",
// the description made a safe file name and the attachment's own number
// keeping two descriptions that read alike apart; empty when it would leave
// the folder.
QString taskSharePath(const Session& s, const QString& task, const QString& description, qlonglong attachment);

// Why the file cannot be attached, or empty: missing, unreadable, too large
// for the upload limit or the server's packet (checked before it is read),
// or not a PDF document by its content.
QString attachmentRefusal(const QString& path, const Session& s);

struct Attached {
    qlonglong tranid = 0;
    QString shareCopy;         // the copy written on the share, empty for none
    QString shareProblem;      // why the copy could not be written
    bool afterLostAnswer = false;
};

// The file's bytes; throws files::FileError when it cannot be read.
QByteArray readAttachment(const QString& path);
// The share copy of a stored attachment (out.tranid), made after its COMMIT:
// out.shareCopy, or why it was not made in out.shareProblem.
void copyToShareAfterSave(const Session& s, const QString& task, const QString& description, const QByteArray& bytes, Attached& out);

// Stores the file: one round trip that commits the row with its file by its
// own key; then its share copy (never replacing a file). Throws
// files::FileError for the file, db::Error for the database.
// `asParty`: stored only while the operator has a part in the task as its row stands.
Attached attachFile(db::Connection& c, const Session& s, const QString& task, const QString& description, const QString& path,
                    bool asParty = true);

// The attachment list's statement: no file contents.
QString attachmentListQuery();

// A stored file the program does not show itself (older rows of other types)
// is offered for saving where the operator says, written whole; never handed
// to a program of the desktop. What the operator is told; `saved` whether it was.
QString saveAttachmentAs(const QByteArray& bytes, const QString& description, const QString& type, bool* saved);

}  // namespace tasks

class TaskAttachmentsPanel : public QFrame {
public:
    TaskAttachmentsPanel(Shell& w, TaskManPanel& taskman, TaskStatusParts& parts);
    ~TaskAttachmentsPanel() override;

    QPushButton* Button610;   // "Images" on the Task Status panel
    std::unique_ptr<ui::StringGrid> sg178;
    QPushButton* Button611;   // "Close"
    QPushButton* Button612;   // "Upload"
    QLabel* taskimagStatus;        // what the last upload or view did
    QFrame* Panel180;         // "Image Upload"
    QLineEdit* Edit635;       // file name
    QLineEdit* Edit765;       // description
    QPushButton* Button613;   // "?"
    QPushButton* Button614;   // "Upload"
    QPushButton* Button615;   // "Cancel"
    QLabel* Panel180Status;        // why an upload was refused

    void Button610Click();
    void Button611Click();
    void Button612Click();
    void Button613Click();
    void Button614Click();
    void Button615Click();
    void sg178SelectCell(int col, int row);

private:
    void list();
    // An upload whose outcome stayed unknown, per task, with what it stored.
    struct Held {
        QString file, description;
    };
    tasks::TaskHolds holds_;
    std::map<QString, Held> held_;
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusParts& parts;
};
