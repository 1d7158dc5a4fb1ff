/*
 * Stores a file with a task as a database row and as a copy on a share folder, and lists and opens
 * what is stored. The row comes first: its number becomes part of the copy's file name, so a copy
 * that fails is reported while the row stands. The panel takes the task from parts.Label1524 at
 * each press. An upload whose outcome stays unknown is remembered per task in holds_ and held_,
 * and the next press on Button614 settles it before storing anything. Opening a list row tries the
 * share copy first and then the database.
 */
#include "tasks/TaskAttachments.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "shared/HeldSave.h"
#include "shared/Session.h"
#include "shell/SharedPanels.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusParts.h"

namespace tasks {

namespace {
const QString kAttachPdfOnly = QStringLiteral("You may only upload pdf documents");

QString attachmentPathText(const QString& p) { return QDir::toNativeSeparators(p); }

// The share copy, written whole under a new name first; an existing file stays.
QString copyToShare(const QString& path, const QByteArray& bytes) {
    // The folder has to exist before saveNew writes into it; mkpath also succeeds when it is
    // already there.
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) return QStringLiteral("The share folder \"%1\" cannot be made.").arg(attachmentPathText(dir));
    bool taken = false;
    try {
        files::saveNew(path, bytes, false, &taken);
    } catch (const files::FileError& e) {
        // A name already taken counts as success: the empty string means no problem, and the
        // caller then records the path as the share copy.
        if (taken) return {};   // another workstation was first
        return e.message;
    }
    return {};
}
}  // namespace

QByteArray readAttachment(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw files::FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(attachmentPathText(path), f.errorString()), path);
    QByteArray bytes = f.readAll();
    // readAll has no failure result of its own, it just returns the bytes it got. Without this
    // check a read that broke off halfway would pass as a complete, shorter document.
    if (f.error() != QFile::NoError)
        throw files::FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(attachmentPathText(path), f.errorString()), path);
    return bytes;
}

// Gives the folder for this database's task files, or an empty path when no share is configured or
// the database name yields no file name. A root of "S:/scans" and a database "plant" give
// "S:/scans/plant/tasks".
QString taskShareFolder(const Session& s) {
    const QString root = s.config.value(QStringLiteral("ScansShare"));
    const QString database = files::safeFileName(s.databasename);
    if (root.trimmed().isEmpty() || database.isEmpty()) return {};
    return QDir(QDir(root).filePath(database)).filePath(QStringLiteral("tasks"));
}

// Builds the name under which a copy is both written and later looked for, so a change here loses
// sight of the copies already on the share. With names that safeFileName leaves alone, task "42",
// description "Invoice" and attachment 17 give "42 Invoice (17).pdf"; the number keeps two uploads
// with the same description apart. The path is empty without a folder, a usable description or a
// positive number.
QString taskSharePath(const Session& s, const QString& task, const QString& description, qlonglong attachment) {
    const QString dir = taskShareFolder(s);
    const QString desc = files::safeFileName(description);
    if (dir.isEmpty() || desc.isEmpty() || attachment <= 0) return {};
    const QString path = QDir(dir).filePath(files::safeFileName(task) + QLatin1Char(' ') + desc + QStringLiteral(" (%1).pdf").arg(attachment));
    // The finished path is tested once more, because task and description are typed or stored
    // text; one that would land outside the folder comes back empty.
    return files::withinFolder(path, dir) ? path : QString();
}

// Returns the reason a file is not accepted, or an empty string when it is. Existence and size are
// tested before the file is opened, and only its first 1024 bytes are read here.
QString attachmentRefusal(const QString& path, const Session& s) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return QStringLiteral("The file \"%1\" is not there.").arg(attachmentPathText(path));
    if (QString big = files::blobRefusal(path, s); !big.isEmpty()) return big;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("The file \"%1\" cannot be read: %2").arg(attachmentPathText(path), f.errorString());
    // A PDF announces itself within its first kilobyte, whatever its name.
    if (!f.read(1024).contains("%PDF-"))
        return QStringLiteral("The file \"%1\" is not a PDF document: %2.").arg(attachmentPathText(path), kAttachPdfOnly);
    return {};
}

// Stores the file as a row through task_attach and then makes the share copy. It does not test the
// kind or size of the file itself, so attachmentRefusal has to be asked beforehand. It throws
// FileError when the file cannot be read and db::Error when the row is not known to stand; a
// failed share copy is no exception but text in shareProblem.
Attached attachFile(db::Connection& c, const Session& s, const QString& task, const QString& description, const QString& path,
                    bool asParty) {
    // Read before the save key is made and the procedure called, so an unreadable file ends the
    // upload with nothing sent.
    const QByteArray bytes = readAttachment(path);
    Attached out;
    db::SaveKey key(c);
    // One key serves all attempts of the loop. That is what lets a later attempt, or the lookup
    // below, recognise a row that an earlier attempt already stored.
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        try {
            // A role that isTaskRole does not accept goes to the procedure as null, not as its
            // text.
            const auto role = [](const QString& r) { return isTaskRole(r) ? QVariant(r) : QVariant(); };
            // Null when the caller does not ask as a party; otherwise 1 for a supervisor and 0 for
            // anyone else.
            const QVariant super = asParty ? QVariant(isSupervisor(s.config, s.UserName) ? 1 : 0) : QVariant();
            const db::Result r = c.query(QStringLiteral("call task_attach(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                         {made, task, description, s.UserName, QStringLiteral(".pdf"), bytes, super, role(s.role1), role(s.role2)});
            if (!r.empty()) out.tranid = r.first().toInt(u"tranid");
            break;
        } catch (const db::Error& e) {
            // The call commits itself: without its answer, its key says whether it stands.
            const bool lost = e.isConnectionLost() || e.isNodeCutOff();
            // With the answer lost and the key not found committed, the error goes on to the
            // caller, who can ask outcomeUnknown() of it.
            if (lost && !key.committed(e)) throw;
            // The server did answer with an error here. Again repeats the call with the same key,
            // Fails passes the error on, and what remains is treated like a lost answer whose row
            // stands.
            if (!lost) {
                const db::SaveKey::Next next = key.after(e, attempt, true);
                if (next == db::SaveKey::Again) continue;
                if (next == db::SaveKey::Fails) throw;
            }
            out.afterLostAnswer = true;
            // The row's number was in the answer that never came, so it is fetched from the save
            // key's record; the share copy needs it for its name.
            const db::Result k = c.query(QStringLiteral("select made from savekeys where savekey = ?"), {made});
            if (!k.empty()) out.tranid = k.first().toInt(u"made");
            break;
        }
    }
    copyToShareAfterSave(s, task, description, bytes, out);
    return out;
}

// Needs out.tranid already set, since the number is part of the file name. It writes its outcome
// into out: shareCopy on success, shareProblem on failure, and neither when no share folder is
// configured.
void copyToShareAfterSave(const Session& s, const QString& task, const QString& description, const QByteArray& bytes, Attached& out) {
    // After COMMIT: a share that fails is told, the row stands.
    const QString share = taskSharePath(s, task, description, out.tranid);
    if (share.isEmpty()) {
        if (!taskShareFolder(s).isEmpty()) out.shareProblem = QStringLiteral("The description gives no file name for the share copy.");
    } else if (QString why = copyToShare(share, bytes); !why.isEmpty()) {
        out.shareProblem = why;
    } else {
        out.shareCopy = share;
    }
}

// The document bytes are left out on purpose of the columns, so listing a task does not transfer
// its files; they are read when a row is opened.
QString attachmentListQuery() {
    return QStringLiteral("select tranid, dateup, `user`, imagedesc, imagetype from taskimag where taskid = ? order by tranid");
}

// Offers a document that is not shown here for saving and returns the sentence to display. The
// flag is set false first, so it stays false when the dialog is cancelled or the write throws.
QString saveAttachmentAs(const QByteArray& bytes, const QString& description, const QString& type, bool* saved) {
    *saved = false;
    const QString what = QStringLiteral("\"%1\" is a \"%2\" file, which is not shown here").arg(description, type);
    const QString target = dialogs::current().saveFile(QStringLiteral("Save \"%1\"").arg(description),
                                                       QStringLiteral("%1 files (*%1);;All files (*)").arg(type));
    if (target.isEmpty()) return what + QStringLiteral("; it was not saved either.");
    try {
        files::saveWhole(target, bytes);
    } catch (const files::FileError& e) {
        throw files::FileError(QStringLiteral("\"%1\" could not be saved as \"%2\": %3").arg(description, attachmentPathText(target), e.message), target);
    }
    *saved = true;
    return what + QStringLiteral(": it was saved as \"%1\".").arg(attachmentPathText(target));
}

}  // namespace tasks

TaskAttachmentsPanel::TaskAttachmentsPanel(Shell& mw, TaskManPanel& tm, TaskStatusParts& ps) : QFrame(&tm), w(mw), taskman(tm), parts(ps) {
    ui::initPanel(this, "taskimag", 8, 8, 600, 470);
    hide();
    ui::title(this, "TaskImagesTitle", QStringLiteral("Task Images"), 8, 8);
    ui::label(this, "TaskImagesNotice", tasks::kAttachPdfOnly, 8, 34);
    sg178 = std::make_unique<ui::StringGrid>(this, "sg178", 5, 2);
    sg178->setGeometry(8, 56, 584, 330);
    sg178->setRowHeight(21);
    sg178->setHeadings({QString(), QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Description"), QString()});
    sg178->setColWidth(1, 90);
    sg178->setColWidth(2, 150);
    sg178->setColWidth(3, 300);
    // Column 0 carries the row's tranid and column 4 the bare description. sg178SelectCell reads
    // both, so they are hidden, not dropped.
    for (int c : {0, 4}) sg178->hideColumn(c);
    taskimagStatus = ui::label(this, "taskimagStatus", QString(), 8, 392, 584, 36);
    taskimagStatus->setWordWrap(true);
    Button612 = ui::button(this, "Button612", QStringLiteral("Upload"), 8, 436);
    Button611 = ui::button(this, "Button611", QStringLiteral("Close"), 90, 436);
    // This button sits on the task manager's Panel79, because the panel built here starts hidden
    // and needs a way in from outside.
    Button610 = ui::button(tm.Panel79, "Button610", QStringLiteral("Images"), 334, 440, 60);

    Panel180 = ui::hiddenPanel(this, "Panel180", 60, 90, 480, 220);
    ui::title(Panel180, "ImageUploadTitle", QStringLiteral("Image Upload"), 8, 8);
    Edit635 = ui::captionLeft(Panel180, QStringLiteral("File Name"), ui::edit(Panel180, "Edit635", 100, 40, 310));
    Button613 = ui::button(Panel180, "Button613", QStringLiteral("?"), 416, 38, 30);
    Edit765 = ui::captionLeft(Panel180, QStringLiteral("Description"), ui::edit(Panel180, "Edit765", 100, 70, 310));
    Edit765->setMaxLength(150);
    ui::label(Panel180, "ImageUploadNotice", tasks::kAttachPdfOnly, 8, 100);
    Panel180Status = ui::label(Panel180, "Panel180Status", QString(), 8, 124, 464, 50);
    Panel180Status->setWordWrap(true);
    Button614 = ui::button(Panel180, "Button614", QStringLiteral("Upload"), 100, 184);
    Button615 = ui::button(Panel180, "Button615", QStringLiteral("Cancel"), 182, 184);

    ui::onClick(Button610, [this] { Button610Click(); });
    ui::onClick(Button611, [this] { Button611Click(); });
    ui::onClick(Button612, [this] { Button612Click(); });
    ui::onClick(Button613, [this] { Button613Click(); });
    ui::onClick(Button614, [this] { Button614Click(); });
    ui::onClick(Button615, [this] { Button615Click(); });
    sg178->onSelectCell([this](int col, int row) { sg178SelectCell(col, row); });
}

TaskAttachmentsPanel::~TaskAttachmentsPanel() = default;

void TaskAttachmentsPanel::Button610Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        show();
        Panel180->hide();
        raise();
        taskimagStatus->clear();
        list();
    });
}

void TaskAttachmentsPanel::list() {
    const QString task = parts.Label1524->text();
    const std::vector<ui::Show> shows = {
        ui::text(QStringLiteral("tranid")), ui::date(QStringLiteral("dateup")), ui::text(QStringLiteral("user")),
        ui::computed([](const db::Row& r) {
            // A row without a type is shown as a PDF: "Invoice" with an empty type reads
            // "Invoice.pdf".
            const QString type = r.str(u"imagetype");
            return r.str(u"imagedesc") + (type.isEmpty() ? QStringLiteral(".pdf") : type);
        }),
        ui::text(QStringLiteral("imagedesc"))};
    const quint64 n = sg178->fill(w.db(), tasks::attachmentListQuery(), {task}, shows);
    // One heading row plus the n attachments, but at least one row below the heading: 3
    // attachments give 4 rows, none gives 2.
    sg178->setRowCount(std::max(2, int(n) + 1));
}

void TaskAttachmentsPanel::Button611Click() {
    w.session.touch();
    hide();
}

void TaskAttachmentsPanel::Button612Click() {
    w.session.touch();
    // An upload whose outcome is unknown is offered as it was, to be looked up.
    const QString task = parts.Label1524->text().trimmed();
    // Both are asked because held_ alone proves nothing: Button614Click looks its entry up with
    // held_[task], which creates an empty one when there is none.
    if (holds_.held(task) && held_.count(task)) {
        Edit635->setText(held_[task].file);
        Edit765->setText(held_[task].description);
    } else {
        Edit635->clear();
        Edit765->clear();
    }
    Panel180Status->clear();
    Panel180->show();
    Panel180->raise();
}

void TaskAttachmentsPanel::Button613Click() {
    w.session.touch();
    const QString f = dialogs::current().openFile(QStringLiteral("Task document"), QStringLiteral("PDF documents (*.pdf);;All files (*)"));
    if (!f.isEmpty()) Edit635->setText(f);
}

void TaskAttachmentsPanel::Button614Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("attach a file to this task"), {parts.partyRefusal}, Panel180Status)) return;
        if (Edit635->text().size() < 3) {
            Edit635->setFocus();
            ui::tell(Panel180Status, QStringLiteral("Choose the file to upload."), false);
            return;
        }
        if (Edit765->text().size() < 3) {
            Edit765->setFocus();
            ui::tell(Panel180Status, QStringLiteral("The description needs at least 3 characters."), false);
            return;
        }
        // Trimmed exactly as in Button612Click, since this text is the key to holds_ and held_; a
        // different spelling would miss a held upload.
        const QString task = parts.Label1524->text().trimmed();
        if (task.isEmpty()) {
            ui::tell(Panel180Status, QStringLiteral("No task is open: nothing was stored."), false);
            return;
        }
        // An upload whose outcome stayed unknown is looked up first; found, it
        // gets the share copy it was waiting for.
        tasks::Attached a;
        // A copy, not a reference: the entry is erased below while its file and description are
        // still needed.
        const Held held = held_[task];
        const auto found = [&](const QString& key) {
            const db::Result r = w.db().query(QStringLiteral("select made from savekeys where savekey = ?"), {key});
            a.tranid = r.empty() ? 0 : r.first().toInt(u"made");
            return QString();
        };
        switch (holds_.before(w.db(), task, {Edit635->text(), Edit765->text()}, found)) {
        // Nothing is outstanding for this task, so the press goes on to the checks and the store
        // below.
        case SaveHold::Next::Save: held_.erase(task); break;
        case SaveHold::Next::WasSaved:
        case SaveHold::Next::Kept: {
            held_.erase(task);
            // Another file or description entered since the held press is a
            // second upload: it stays on the form for the next Upload (told).
            if (Edit635->text() == held.file && Edit765->text() == held.description) Panel180->hide();
            try {
                // Only the path and description were held, so the bytes are read from the file
                // again. Should it be gone by now, that becomes a share problem, for the row
                // itself is already stored. A number of 0 skips the copy.
                if (a.tranid > 0) tasks::copyToShareAfterSave(w.session, task, held.description, tasks::readAttachment(held.file), a);
            } catch (const files::FileError& e) {
                a.shareProblem = e.message;
            }
            ui::tell(taskimagStatus,
                     QStringLiteral("%1 is stored with the task.").arg(held.description) +
                         (a.shareProblem.isEmpty() ? QString() : QStringLiteral(" The share copy was not made: ") + a.shareProblem),
                     a.shareProblem.isEmpty());
            w.afterSave(QStringLiteral("%1 is stored with the task, but the list was not read again").arg(held.description), [&] { list(); });
            return;
        }
        case SaveHold::Next::StillUnknown:
            ui::tell(Panel180Status, QStringLiteral("Whether the last upload stands is not known yet: nothing was stored again."), false);
            return;
        }
        // Comes after the held upload is settled, so a file moved or deleted since then does not
        // block finding out whether that upload stands.
        if (const QString why = tasks::attachmentRefusal(Edit635->text(), w.session); !why.isEmpty()) {
            ui::tell(Panel180Status, why, false);
            return;
        }
        try {
            a = tasks::attachFile(w.db(), w.session, task, Edit765->text(), Edit635->text());
        } catch (const files::FileError& e) {
            ui::tell(Panel180Status, e.message, false);
            return;
        } catch (const db::Error& e) {
            // The procedure's refusal is recognised by code and message together; other errors
            // with the same code take the ordinary path below.
            if (e.code() == 1644 && e.message() == QLatin1String("hvx task no part")) {
                // The part is asked again of the row as it stands now.
                const QString lost = tasks::partyLost(w.db(), task, w.session, QStringLiteral("attach a file to this task"));
                ui::tell(Panel180Status, lost.isEmpty() ? QStringLiteral("The task no longer exists; nothing was stored.") : lost, false);
                return;
            }
            // Whether it stands may not be known: the entries stay, and the
            // next Upload looks it up before it stores anything.
            if (e.outcomeUnknown()) {
                // The entries and the hold are recorded together: holds_ decides whether to look
                // the upload up, held_ supplies the file and description for it.
                held_[task] = {Edit635->text(), Edit765->text()};
                holds_.of(task).failed(e, QStringLiteral("The attachment \"%1\" of task %2").arg(Edit765->text(), task));
            }
            ui::tell(Panel180Status, db::explainSave(e, QStringLiteral("The attachment")), false);
            return;
        }
        Panel180->hide();
        QString done = QStringLiteral("%1 is stored with the task.").arg(Edit765->text());
        if (a.afterLostAnswer) done = QStringLiteral("The answer of the server was lost, but the attachment was stored. ") + done;
        if (!a.shareProblem.isEmpty()) done += QStringLiteral(" The share copy was not made: ") + a.shareProblem;
        ui::tell(taskimagStatus, done, a.shareProblem.isEmpty());
        w.afterSave(QStringLiteral("%1 is stored with the task, but the list was not read again").arg(Edit765->text()), [&] { list(); });
    });
}

void TaskAttachmentsPanel::Button615Click() {
    w.session.touch();
    Panel180->hide();
}

void TaskAttachmentsPanel::sg178SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Row 0 is the heading. A filled row has at least ".pdf" or its type in column 3, so an
        // empty cell there marks the spare row of an empty list.
        if (row < 1 || sg178->cell(3, row).isEmpty()) return;
        const QString task = parts.Label1524->text();
        const QString member = QStringLiteral("Task ") + task;
        const qlonglong attachment = sg178->cell(0, row).toLongLong();
        auto* viewer = w.get<PdfPanel>();
        // The row's own copy on the share, by its own name.
        const QString share = tasks::taskSharePath(w.session, task, sg178->cell(4, row), attachment);
        // The path was built from the bare description in column 4, as at the upload; column 3
        // with its added ".pdf" would give another name. Without a copy on the share the document
        // comes from the database.
        if (!share.isEmpty() && QFileInfo(share).isFile()) {
            if (!viewer) {
                ui::tell(taskimagStatus, QStringLiteral("The document cannot be shown: this workstation has no PDF viewer."), false);
                return;
            }
            // A copy the viewer did not show leaves no audit entry.
            if (!viewer->showFile(share)) return;
            const db::Keyless trail(db::keyless::AuditTrail);
            audit::write(w.db(), w.session, member, QStringLiteral("Image found on server"));
            return;
        }
        const db::Keyless trail(db::keyless::AuditTrail);
        // The audit row travels as an argument of the call that reads the document, while the
        // share branch writes its entry separately after showing the file.
        const db::Result r = w.db().query(QStringLiteral("call task_attachment_read(?, ?)"),
                                          {attachment, audit::row(w.db(), w.session, member, QStringLiteral("Image found in db"))});
        if (r.empty()) {
            ui::tell(taskimagStatus, QStringLiteral("The attachment is no longer on file."), false);
            return;
        }
        const QString type = r.first().str(u"imagetype").trimmed();
        const QByteArray bytes = r.first().bytes(u"imag1");
        // An empty type counts as PDF, as in the list, and case does not matter: ".PDF" goes to
        // the viewer too. Other types are offered for saving.
        if (type.isEmpty() || type.compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0) {
            if (!viewer) {
                ui::tell(taskimagStatus, QStringLiteral("The document cannot be shown: this workstation has no PDF viewer."), false);
                return;
            }
            viewer->showDocument(bytes);
            return;
        }
        try {
            bool saved = false;
            const QString said = tasks::saveAttachmentAs(bytes, sg178->cell(4, row), type, &saved);
            ui::tell(taskimagStatus, said, saved);
        } catch (const files::FileError& e) {
            ui::tell(taskimagStatus, e.message, false);
        }
    });
}
