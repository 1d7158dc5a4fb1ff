/*
 * Imports people from a text file into the maillist table and shows the first rows that match a
 * typed condition. The import reads line by line and sends rows in groups inside one db::inSave
 * call; the preview goes through parseCondition, and its bound values travel beside the SQL. The
 * panel opens with its import box hidden, and a successful import refreshes the grid when the
 * condition in the field can be read. Refusals and results share one label, so the order in which
 * it is cleared and written matters.
 */
#include "admin/MailingList.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace maillist {

namespace {
// Rows sent in one statement of the import.
constexpr int kMailRowsAtOnce = 2000;
}

// Returns the number of people stored. A bad line throws out of the lambda, and the message
// "Nothing imported" rests on inSave undoing the groups already sent.
int importFile(db::Connection& c, const QString& path, int maxMB) {
    const QFileInfo file(path);
    // Read a line at a time: what is held is one statement's rows, never the file.
    files::LineReader in(files::find(file.absolutePath(), file.fileName()), maxMB);
    // One question mark for each of the eleven columns; chopping two characters removes the last
    // comma and blank.
    const QString sql = QStringLiteral("insert into maillist (%1) values (%2)")
                            .arg(columns().join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(11).chopped(2));
    return db::inSave(c, [&] {
        // The rewind and the counters sit inside the lambda, so every run of it starts at the
        // first line with nothing counted.
        in.rewind();
        int stored = 0, held = 0;
        db::Rows rows(11);
        // Sends the rows gathered so far and starts a new batch; without the fresh Rows the next
        // statement would repeat the old ones. The check for zero covers an empty file and a row
        // count that is an exact multiple of the group size.
        auto send = [&] {
            if (held == 0) return;
            c.execRows(sql, rows);
            rows = db::Rows(11);
            stored += held;
            held = 0;
        };
        QString line;
        while (in.next(line)) {
            if (line.isEmpty()) continue;
            // Tested before the split, because a line that was cut short could still hold ten
            // commas and would be stored with a part missing.
            if (in.cut())
                throw files::FileError(QStringLiteral("Nothing imported: line %1 of %2 is longer than %3 characters, which no person's "
                                                      "fields need.")
                                           .arg(in.number())
                                           .arg(file.fileName())
                                           .arg(files::LineReader::kMaxLine),
                                       path);
            auto f = splitLine(line);
            if (!f)
                throw files::FileError(QStringLiteral("Nothing imported: line %1 of %2 has fewer than ten commas, so it does not hold the "
                                                      "eleven fields of a person: \"%3\".")
                                           .arg(in.number())
                                           .arg(file.fileName(), line.left(60)),
                                       path);
            for (const QString& v : *f) rows << v;
            // 4500 people go out as two groups of 2000 here and a last one of 500 after the loop.
            if (++held == kMailRowsAtOnce) send();
        }
        send();
        return stored;
    });
}

// The text still holds the question marks of the condition, so cond.values must be sent with it.
// An empty condition leaves out the "where" and shows the twelve rows with the lowest tranid.
QString previewSql(const Condition& cond) {
    return QStringLiteral("select FirstName, LastName, IdNo, EMail, TelCell from maillist %1 order by tranid limit 12")
        .arg(cond.sql.isEmpty() ? QString() : QStringLiteral("where ") + cond.sql);
}

}  // namespace maillist

MailingListPanel::MailingListPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "maillist", 4, 4, 789, 509);
    Label962 = ui::title(this, "Label962", QStringLiteral("Mailing List"), 10, 8);
    ui::label(this, "MailCapConditions", QStringLiteral("Conditions :"), 10, 42);
    Edit187 = ui::edit(this, "Edit187", 90, 40, 560);
    Exec = ui::button(this, "Exec", QStringLiteral("Execute"), 660, 38);
    StringGrid4 = new ui::StringGrid(this, "StringGrid4", 5, 13);
    StringGrid4->setGeometry(10, 72, 640, 300);
    const int widths[] = {122, 115, 117, 115, 123};
    for (int i = 0; i < 5; ++i) StringGrid4->setColWidth(i, widths[i]);
    Impor = ui::button(this, "Impor", QStringLiteral("Import"), 660, 72);
    CloseMail = ui::button(this, "CloseMail", QStringLiteral("Close"), 660, 104);

    Panel21 = ui::panel(this, "Panel21", 10, 380, 640, 80);
    ui::label(Panel21, "Label963", QStringLiteral("Import List"), 10, 6);
    ui::label(Panel21, "MailCapImport", QStringLiteral("Import List"), 10, 38);
    Edit192 = ui::edit(Panel21, "Edit192", 90, 36, 360);
    GetFileName = ui::button(Panel21, "GetFileName", QStringLiteral("?"), 456, 34, 25);
    beginimport = ui::button(Panel21, "beginimport", QStringLiteral("Import"), 488, 34, 70);
    // The payment import's panel has a CancelImport of its own.
    CancelImport = ui::button(Panel21, "CancelMailImport", QStringLiteral("Cancel"), 562, 34, 70);
    Panel21->hide();
    MailSaid = ui::label(this, "MailSaid", QString(), 10, 466, 760, 36);
    MailSaid->setWordWrap(true);
    MailSaid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ui::onClick(Exec, [this] { ExecClick(); });
    ui::onClick(Impor, [this] { ImporClick(); });
    ui::onClick(CloseMail, [this] { CloseMailClick(); });
    ui::onClick(GetFileName, [this] { GetFileNameClick(); });
    ui::onClick(beginimport, [this] { beginimportClick(); });
    ui::onClick(CancelImport, [this] { CancelImportClick(); });
    hide();
}

// Clears the condition, the message and the import box; the grid keeps the rows of its last
// preview.
void MailingListPanel::MailingList1Click() {
    w.session.touch();
    // In its place among the panels, not brought to the front.
    show();
    Panel21->hide();
    Edit187->clear();
    MailSaid->clear();
}

// Gives false with the reason in the label when the condition is refused, and the grid then stays
// as it was. On success it leaves the label alone, so a message written before the call remains.
bool MailingListPanel::preview() {
    QString why;
    const auto cond = maillist::parseCondition(Edit187->text(), &why);
    if (!cond) {
        MailSaid->setText(why);
        return false;
    }
    StringGrid4->fill(w.db(), maillist::previewSql(*cond), cond->values,
                      {ui::text(QStringLiteral("FirstName")), ui::text(QStringLiteral("LastName")), ui::text(QStringLiteral("IdNo")),
                       ui::text(QStringLiteral("EMail")), ui::text(QStringLiteral("TelCell"))},
                      13);
    return true;
}

void MailingListPanel::ExecClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        MailSaid->clear();
        preview();
    });
}

// Opens the import box with an empty path; the file is read only after beginimport is pressed.
void MailingListPanel::ImporClick() {
    w.session.touch();
    Panel21->show();
    Panel21->raise();
    Edit192->clear();
}

void MailingListPanel::GetFileNameClick() {
    w.session.touch();
    const QString path = dialogs::current().openFile(QStringLiteral("Import List"), QStringLiteral("Text files (*.csv *.txt);;All files (*)"));
    // An empty path means that no file was chosen, and what was already in the field is kept.
    if (!path.isEmpty()) Edit192->setText(path);
}

void MailingListPanel::beginimportClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right is tested before the path and the file. MailSaid is handed over for the
        // refusal, so nothing more is done here.
        if (!allow::may(QStringLiteral("import into the mailing list"), {allow::right(w.session, {72, "Mailing List"})}, MailSaid)) return;
        if (Edit192->text().isEmpty()) {
            MailSaid->setText(QStringLiteral("Nothing imported: choose the list first (\"Import List\" is empty)."));
            return;
        }
        // When this throws, the lines below are skipped, so the import box stays open with its
        // path for another try.
        const int stored = maillist::importFile(w.db(), Edit192->text(), files::importLimitMB(w.session.config));
        Panel21->hide();
        MailSaid->setText(QStringLiteral("%1 people imported into the mailing list.").arg(stored));
        QString why;
        // A trial parse that ignores its reason. Without it, preview would replace the count just
        // shown with a complaint about the condition. An empty field parses, so the first rows are
        // then shown.
        if (maillist::parseCondition(Edit187->text(), &why)) preview();
    });
}

void MailingListPanel::CancelImportClick() {
    w.session.touch();
    Panel21->hide();
}

void MailingListPanel::CloseMailClick() {
    w.session.touch();
    w.closePanel(this);
}
