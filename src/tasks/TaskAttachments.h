#pragma once
// PDF attachments of a task: the attachment panel (taskimag) with its list,
// the upload sub-panel (Panel180) and the viewer of a listed attachment. The
// file is stored in taskimag and its first upload of a description copied to
// the task folder of the document share.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <functional>
#include <memory>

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
// The share copy of a task's attachment: "<task> <description>.pdf", the
// description made a safe file name; empty when it would leave the folder.
QString taskSharePath(const Session& s, const QString& task, const QString& description);

// Why the file cannot be attached, or empty: missing, unreadable, too large
// for the upload limit or the server's packet (checked before it is read),
// or not a PDF document by its content.
QString attachmentRefusal(const QString& path, const Session& s);

struct Attached {
    qlonglong tranid = 0;
    bool firstOfDescription = false;
    QString shareCopy;         // the copy written on the share, empty for none
    QString shareProblem;      // why the first copy could not be written
    bool afterLostAnswer = false;
};

// Stores the file: one round trip that commits the row with its file by its
// own key; then the share copy of a description's first upload (never
// replacing a file). Throws files::FileError for the file, db::Error for the
// database.
Attached attachFile(db::Connection& c, const Session& s, const QString& task, const QString& description, const QString& path);

// The attachment list's statement: no file contents, each row with whether it
// is its task's first of that description.
QString attachmentListQuery();

// Document types other than PDF that older rows may hold and the desktop may
// open: documents and pictures, never programs or scripts.
bool openableType(const QString& type);
// Opens a file with the workstation's program for its type (tests replace it).
std::function<bool(const QString&)>& openAttachmentExternally();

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
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusParts& parts;
};
