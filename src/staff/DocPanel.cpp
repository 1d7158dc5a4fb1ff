// The operating procedures and the instructions: an index of entries, the
// documents of an entry that the reader may see, a document's text with its
// markup, editing, the search, the forms of a procedure and its index.
#include "staff/DocPanel.h"

#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

namespace staff {

namespace {
// The limit counts the characters of the lines without the breaks between them. A document of
// exactly 100000 is still stored; updateClick refuses from 100001.
constexpr int kMaxChars = 100000;

// Mouse presses in the viewer count as activity for the idle log-off.
class Viewer : public QTextEdit {
public:
    // Keeps a reference to the shell's session, so the session must outlive the viewer.
    Viewer(QWidget* parent, Session& s) : QTextEdit(parent), s_(s) {}
protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The press is passed on to QTextEdit afterwards; without that call, placing the cursor
        // and selecting text would stop working.
        s_.touch();
        QTextEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        s_.touch();
        QTextEdit::mouseReleaseEvent(e);
    }
private:
    Session& s_;
};
}  // namespace

// Builds both kinds of panel from one layout, with the control names supplied by the derived
// class. Procedures get a third index column, two more side buttons and the forms and index editor
// panels. The instructions have none of these, so reset and the open and close handlers test the
// panel pointers before using them.
DocPanel::DocPanel(Shell& shell, docs::Kind kind, const Names& n) : QFrame(shell.client), w(shell), kind_(kind) {
    const bool procedures = kind == docs::Kind::Procedures;
    ui::initPanel(this, n.panel, 10, 10, 777, 477);
    hide();
    title = ui::title(this, n.title, procedures ? QStringLiteral("Operating Procedures") : QStringLiteral("Instructions"), 12, 8);
    description = ui::label(this, "DocDescription", QString(), 12, 30, 650);
    viewer = new Viewer(this, w.session);
    viewer->setObjectName(QString::fromLatin1(n.viewer));
    viewer->setGeometry(8, 52, 660, 380);
    viewer->setReadOnly(true);
    notice = ui::label(this, "DocNotice", QStringLiteral("You are editing this document !"), 12, 440);
    ui::setRed(notice, true);
    count = ui::label(this, "DocCount", QStringLiteral("Lines :"), 300, 440, 200);

    indexPanel = ui::hiddenPanel(this, "DocIndexPanel", 8, 30, 660, 402);
    ui::title(indexPanel, "DocIndexTitle", procedures ? QStringLiteral("Operating Procedures Index") : QStringLiteral("Instructions Index"), 8, 6);
    index = std::make_unique<ui::StringGrid>(indexPanel, n.grid, procedures ? 3 : 2, 21);
    index->setGeometry(4, 28, 652, 370);
    index->setColWidth(0, 300);
    index->setColWidth(1, procedures ? 240 : 320);
    if (procedures) index->setColWidth(2, 80);

    int y = 52;
    // Places the side buttons in the order of the calls, 30 apart: Index at y = 52, Logs at 232,
    // and for procedures Images at 262 and Edit Index at 292. A call inserted in between moves
    // those after it down.
    auto side = [&](const char* name, const QString& caption) {
        QPushButton* b = ui::button(this, name, caption, 680, y, 88);
        y += 30;
        return b;
    };
    indexButton = side(n.index, QStringLiteral("Index"));
    searchButton = side(n.search, QStringLiteral("Search"));
    newButton = side(n.newDoc, QStringLiteral("New"));
    editButton = side(n.edit, QStringLiteral("Edit"));
    updateButton = side(n.update, QStringLiteral("Update"));
    deleteButton = side(n.del, QStringLiteral("Delete"));
    logsButton = side(n.logs, QStringLiteral("Logs"));
    if (procedures) {
        imagesButton = side(n.images, QStringLiteral("Images"));
        editIndexButton = side(n.editIndex, QStringLiteral("Edit Index"));
    }
    // Placed at the bottom by itself, so its position does not depend on how many side buttons the
    // kind has.
    closeButton = ui::button(this, n.close, QStringLiteral("Close"), 680, 440, 88);

    search = buildSearch(this, n.search_, procedures ? QStringLiteral("Enter text to search for") : QStringLiteral("Enter text to seacrh for"));
    create = buildCreate(this, n.create_, QStringLiteral("Create New OP"));
    remove = buildQuestion(this, n.delete_, QStringLiteral("Delete OP"), QStringLiteral("Do you really want to delete this op ?"));
    log = new ReadLog(w, this, kind, n.log, QStringLiteral("OP Logs"), QStringLiteral("OPs Read"));

    // These panels and their click handlers are made together inside the branch, because the
    // buttons do not exist for the other kind.
    if (procedures) {
        forms = ui::hiddenPanel(this, "OpForms", 140, 80, 480, 220);
        ui::title(forms, "OpFormsTitle", QStringLiteral("Upload images"), 12, 8);
        formsDocument = ui::captionLeft(forms, QStringLiteral("Select OP"), ui::combo(forms, "OpFormsDocument", 110, 40, 350, 21, false));
        formsFile = ui::captionLeft(forms, QStringLiteral("File to upload"), ui::edit(forms, "OpFormsFile", 110, 72, 310));
        formsPick = ui::button(forms, "Button479", QStringLiteral("?"), 428, 70, 32);
        formsStatus = statusLine(forms, "OpFormsStatus", 12, 104, 456, 60);
        formsUpload = ui::button(forms, "Button478", QStringLiteral("Upload"), 296, 178, 80);
        formsClose = ui::button(forms, "Button477", QStringLiteral("Close"), 384, 178, 80);

        indexEditor = ui::hiddenPanel(this, "OpIndexEditor", 140, 60, 480, 270);
        ui::title(indexEditor, "OpIndexEditorTitle", QStringLiteral("Edit OP Index"), 12, 8);
        indexEntry = ui::captionLeft(indexEditor, QStringLiteral("Select OP :"), ui::combo(indexEditor, "OpIndexEntry", 110, 40, 350, 21, false));
        indexRename = ui::captionLeft(indexEditor, QStringLiteral("New text :"), ui::edit(indexEditor, "OpIndexRename", 110, 72, 350));
        indexNew = ui::captionLeft(indexEditor, QStringLiteral("New entry :"), ui::edit(indexEditor, "OpIndexNew", 110, 104, 350));
        indexStatus = statusLine(indexEditor, "OpIndexStatus", 12, 136, 456);
        indexDelete = ui::button(indexEditor, "Button467", QStringLiteral("Delete"), 110, 230, 80);
        indexUpdate = ui::button(indexEditor, "Button468", QStringLiteral("Update"), 198, 230, 80);
        indexAdd = ui::button(indexEditor, "Button469", QStringLiteral("New"), 286, 230, 80);
        indexClose = ui::button(indexEditor, "Button466", QStringLiteral("Close"), 384, 230, 80);
        ui::onClick(formsPick, [this] { formsPickClick(); });
        ui::onClick(formsUpload, [this] { formsUploadClick(); });
        ui::onClick(formsClose, [this] { formsCloseClick(); });
        ui::onClick(indexDelete, [this] { indexDeleteClick(); });
        ui::onClick(indexUpdate, [this] { indexUpdateClick(); });
        ui::onClick(indexAdd, [this] { indexNewClick(); });
        ui::onClick(indexClose, [this] { indexEditClose(); });
        ui::onClick(imagesButton, [this] { formsOpen(); });
        ui::onClick(editIndexButton, [this] { indexEditOpen(); });
    }

    // The shared dialogs arrive from their builders with unconnected buttons, so their actions are
    // attached here along with the panel's own.
    index->onSelectCell([this](int c, int r) { gridClick(c, r); });
    ui::onClick(indexButton, [this] { indexClick(); });
    ui::onClick(searchButton, [this] { searchOpen(); });
    ui::onClick(search.search, [this] { searchRun(); });
    ui::onClick(search.close, [this] { searchClose(); });
    ui::onClick(newButton, [this] { newClick(); });
    ui::onClick(create.create, [this] { createClick(); });
    ui::onClick(create.cancel, [this] { createCancel(); });
    ui::onClick(editButton, [this] { editClick(); });
    ui::onClick(updateButton, [this] { updateClick(); });
    ui::onClick(deleteButton, [this] { deleteClick(); });
    ui::onClick(remove.yes, [this] { deleteYes(); });
    ui::onClick(remove.no, [this] { deleteNo(); });
    ui::onClick(logsButton, [this] { log->open(); });
    ui::onClick(closeButton, [this] { closeClick(); });
    ownNames(this);
}

DocPanel::~DocPanel() = default;

// Draws two separate lists side by side: the index entries in column 0 and the documents of the
// chosen entry in column 1. Being in the same row says nothing about belonging together. With 12
// entries and 15 documents there are 15 rows, the last three with an empty first cell.
void DocPanel::fillIndex() {
    const int n = int(std::max(entries_.size(), listed_.size()));
    const bool procedures = kind_ == docs::Kind::Procedures;
    index->setHeadings(procedures ? QStringList{QString(), QString(), QString()} : QStringList{QString(), QString()});
    ui::GridBlock rows = index->block();
    for (int i = 0; i < n; ++i) {
        // QStringList::value gives an empty string past the end, so the shorter list needs no
        // check of its own.
        rows << entries_.value(i) << listed_.value(i);
        // The words stand only beside a document, and gridClick tests the same neighbouring cell
        // before it opens the forms.
        if (procedures) rows << (listed_.value(i).isEmpty() ? QString() : QStringLiteral("View Forms"));
        rows.endRow();
    }
    index->fill(std::move(rows), 21);
}

// Brings the panel back to its index in viewing state. The menu, a new document, a deletion and a
// change of the index all end here, so whatever must not carry over from one document to the next
// is cleared in this place. With audit set, the opening is recorded too.
void DocPanel::reset(bool audit) {
    for (QFrame* f : {search.panel, remove.panel, create.panel, static_cast<QFrame*>(log), forms, indexEditor})
        if (f) f->hide();
    w.openPanel(this);
    editButton->hide();
    deleteButton->hide();
    updateButton->hide();
    notice->hide();
    count->hide();
    description->clear();
    viewer->clear();
    // Also ends an edit: updateClick takes a read-only viewer as a sign that nothing is being
    // edited.
    viewer->setReadOnly(true);
    // The texts kept from the last document are dropped, as they are the base that an edit is
    // compared with.
    stored_.clear();
    storedText_.clear();
    editing_.clear();
    // Editing the index hangs on a list of user names in the configuration, while the buttons
    // below follow the Administers right. Someone may have one without the other.
    if (editIndexButton) editIndexButton->setVisible(userlists::nameListed(w.session.config, userlists::OpIndexEditors, w.session.UserName));
    if (audit) audit::write(w.db(), w.session, QString::fromLatin1(docs::registerOf(kind_).opened));
    for (QWidget* b : {logsButton, newButton, imagesButton}) shows::visible(b, w.session, rights::Administers);
    // Instruction entries are given to the main tenant alone; for others the list is empty and the
    // index shows blank rows.
    if (kind_ == docs::Kind::Procedures) entries_ = docs::procedureIndex(w.db());
    else entries_ = mainTenant(w.session) ? docs::instructionIndex() : QStringList();
    // Emptied before the grid is drawn, otherwise the documents of the entry chosen earlier would
    // stand beside the fresh index.
    listed_.clear();
    fillIndex();
    indexPanel->show();
    indexPanel->raise();
}

void DocPanel::menuClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { reset(true); });
}

// The index panel lies over the viewer, so showing it covers the open document without unloading
// it.
void DocPanel::indexClick() {
    w.session.touch();
    indexPanel->show();
    indexPanel->raise();
}

// The column decides the action: 0 lists the documents of an entry, 1 opens a document, 2 shows
// the forms of the document named in column 1 of that row. Row 0 is the heading and is ignored.
void DocPanel::gridClick(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (row < 1 || row >= index->rowCount()) return;
        const QString cell = index->cell(col, row);
        if (col == 0) {
            listEntry(cell);
        } else if (col == 1) {
            // The index is hidden and the old text removed before the new document is looked up,
            // so a name that is no longer on file leaves an empty viewer, not the previous text.
            indexPanel->hide();
            description->clear();
            viewer->clear();
            if (!cell.isEmpty()) openDocument(cell);
        } else if (col == 2 && !index->cell(1, row).isEmpty()) {
            showForms(index->cell(1, row));
        }
    });
}

// An empty cell clears the list of documents. The session goes into the query so that the list can
// be limited to what this reader may see. The entries themselves are not read again.
void DocPanel::listEntry(const QString& entry) {
    listed_.clear();
    if (!entry.isEmpty()) listed_ = docs::listEntry(w.db(), kind_, entry, w.session);
    fillIndex();
}

// Looks the document up by the name in the grid, which may have been deleted since the index was
// drawn. The rest runs only when it was found.
void DocPanel::openDocument(const QString& name) {
    const std::optional<docs::Document> d = docs::byName(w.db(), kind_, name);
    if (!d) {
        dialogs::message(QStringLiteral("\"%1\" is no longer on file.").arg(name));
        return;
    }
    // The key is what saving and deleting go by; the name serves the messages and the audit texts.
    openId_ = d->tranid;
    openName_ = d->name;
    description->setText(d->description);
    // The raw lines, markup included, are kept apart from the formatted view, because editing
    // starts from them. The stored text is kept as well, as the base for noticing someone else's
    // change.
    stored_ = d->lines;
    storedText_ = d->stored;
    editing_.clear();
    viewer->clear();
    QTextCursor cur(viewer->document());
    bool first = true;
    for (const QString& line : stored_) {
        const std::optional<docs::Styled> s = docs::markup(line);
        // A line for which markup returns nothing is left out of the view and adds no blank line;
        // it remains in stored_ and so comes back in the editor.
        if (!s) continue;
        // An empty text document already has one block. Starting a new one before the first line
        // too would leave a blank line at the top.
        if (!first) cur.insertBlock();
        first = false;
        // A fresh format for each line, so bold or underline does not run on into the next.
        QTextCharFormat f;
        f.setFontWeight(s->bold ? QFont::Bold : QFont::Normal);
        f.setFontUnderline(s->underline);
        cur.setCharFormat(f);
        cur.insertText(s->text, f);
    }
    // The text was inserted through a separate cursor; moving the viewer's own to the start shows
    // the document from its first line.
    viewer->moveCursor(QTextCursor::Start);
    // Recorded after the lookup, so a name that was not found leaves no entry as viewed.
    audit::write(w.db(), w.session, QString::fromLatin1(docs::registerOf(kind_).viewed) + d->name);
    viewMode();
}

// Called once openId_ is set, because the Edit and Delete buttons need an open document as well as
// the right.
void DocPanel::viewMode() {
    updateButton->hide();
    notice->hide();
    count->hide();
    viewer->setReadOnly(true);
    for (QWidget* b : {editButton, deleteButton}) shows::visible(b, w.session, rights::Administers, openId_ > 0);
}

void DocPanel::showForms(const QString& name) {
    const std::optional<QByteArray> pdf = docs::forms(w.db(), name);
    // No stored forms and an empty file are treated alike, so the viewer is not started with
    // nothing to show.
    if (!pdf || pdf->isEmpty()) {
        dialogs::message(QStringLiteral("\"%1\" has no forms.").arg(name));
        return;
    }
    showStored(w, *pdf);
}

void DocPanel::searchOpen() {
    w.session.touch();
    search.text->clear();
    search.status->clear();
    // Filling with an empty block removes the hits of the last search, which would not match the
    // cleared text.
    search.found->fill(search.found->block());
    search.panel->show();
    search.panel->raise();
}

void DocPanel::searchRun() {
    w.guard(__PRETTY_FUNCTION__, [&] { runSearch(w.db(), kind_, search); });
}

void DocPanel::searchClose() {
    w.session.touch();
    search.panel->hide();
}

void DocPanel::newClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("create a document"), {allow::right(w.session, rights::Administers)})) return;
        // The three choices are filled together, so the first one's count stands for all. Fewer
        // than two items means that no branch has been loaded yet, and the branches are read.
        if (create.choices[0]->count() < 2) {
            QStringList choices{QStringLiteral("All")};
            for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch order by branchname"))) choices << r.str(u"branchname");
            for (QComboBox* c : create.choices) {
                // Cleared first, since a combo that already holds "All" would otherwise get it
                // twice.
                c->clear();
                c->addItems(choices);
            }
        }
        // Must follow the filling: adding items to an empty combo selects the first, and the
        // dialog should open with nothing chosen.
        resetCreate(create);
        create.panel->show();
        create.panel->raise();
    });
}

// The entries are checked before the right, and both before the save, so a refusal leaves the
// dialog open with its text intact.
void DocPanel::createClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const docs::NewDocument d = newDocument(create);
        if (const QString why = docs::createRefusal(kind_, d); !why.isEmpty()) {
            say(create.status, why, false);
            return;
        }
        if (!allow::may(QStringLiteral("create a document"), {allow::right(w.session, rights::Administers)})) return;
        // The hold is a member and not a local, because it has to remember an unsettled save from
        // one press to the next.
        if (!createDocument(w, createHold_, create, kind_, d, QString::fromLatin1(docs::registerOf(kind_).created))) return;
        // The document is stored by now. The reading goes through afterSave with its own message,
        // so a failure here is not taken for a failed creation.
        w.afterSave(QStringLiteral("\"%1\" is created, but the index was not read again").arg(d.name), [&] { reset(true); });
    });
}

void DocPanel::createCancel() {
    w.session.touch();
    create.panel->hide();
}

// Switches the viewer from formatted text to the raw lines, so the markup itself can be edited,
// and takes the base for the later comparison. Update appears here and not before.
void DocPanel::editClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        if (!allow::may(QStringLiteral("edit this document"), {allow::right(w.session, rights::Administers)})) return;
        updateButton->show();
        notice->show();
        viewer->setReadOnly(false);
        viewer->setPlainText(stored_.join(QLatin1Char('\n')));
        // The text is taken back out of the viewer after it was set, not from stored_. If the
        // widget alters something on the way, that is already in the base and does not count as
        // the user's change.
        editing_.fill({{QStringLiteral("optext"), storedText_}}, docs::textOf(viewer->toPlainText().split(QLatin1Char('\n'))));
        int chars = 0;
        // Counts as updateClick does, without line breaks: lines of 40 and 25 characters give 65.
        for (const QString& l : stored_) chars += int(l.size());
        count->setText(QStringLiteral("Char : %1").arg(chars));
        count->show();
        audit::write(w.db(), w.session, QString::fromLatin1(docs::registerOf(kind_).editStarted) + openName_);
    });
}

// Saves the raw lines of an edit in progress. The viewer stays editable whatever the outcome, so
// the typed text is still there after a refusal or a conflict.
void DocPanel::updateClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0 || viewer->isReadOnly()) return;
        if (!allow::may(QStringLiteral("save the document"), {allow::right(w.session, rights::Administers)})) return;
        const QStringList lines = viewer->toPlainText().split(QLatin1Char('\n'));
        int chars = 0;
        for (const QString& l : lines) chars += int(l.size());
        // Refused as a whole before the database is touched; the text is not cut to fit.
        if (chars > kMaxChars) {
            dialogs::message(QStringLiteral("The document holds %1 characters; at most %2 are stored. Nothing was saved.").arg(chars).arg(kMaxChars));
            return;
        }
        // The base in editing_ goes along, so the save can tell the user's own change from one
        // made by someone else since the edit began.
        const edits::Saved r =
            docs::update(w.db(), w.session, kind_, openId_, lines, editing_, QString::fromLatin1(docs::registerOf(kind_).updated) + openName_);
        // Written is the one outcome that goes on past the switch; the others report and return
        // without touching the base for a finished save.
        switch (r.kind) {
        case edits::Saved::Gone:
            dialogs::message(QStringLiteral("\"%1\" was deleted meanwhile: the changes were not saved.").arg(openName_));
            return;
        case edits::Saved::Changed:
            // Notes the conflict the user is about to be shown, so the next press is judged with
            // that knowledge. The message names the Update button by its present caption.
            editing_.told(r.conflict);
            dialogs::message(r.conflict.text(QStringLiteral("\"%1\"").arg(openName_), updateButton->text()));
            return;
        case edits::Saved::Unchanged:
            dialogs::message(QStringLiteral("Nothing was changed: \"%1\" is as it was.").arg(openName_));
            return;
        case edits::Saved::Written: break;
        }
        // Moves the base on to what was just saved, so a second Update in the same edit is
        // compared with this save and not with the text from before it.
        editing_.saved(docs::textOf(lines), r.now);
        stored_ = lines;
        count->setText(QStringLiteral("Char : %1").arg(chars));
    });
}

// Only puts the question; the right is checked in deleteYes, at the moment it matters.
void DocPanel::deleteClick() {
    w.session.touch();
    if (openId_ <= 0) return;
    remove.panel->show();
    remove.panel->raise();
}

void DocPanel::deleteYes() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        if (!allow::may(QStringLiteral("delete this document"), {allow::right(w.session, rights::Administers)})) return;
        // Copied, because openName_ is cleared below while the messages still need the name.
        const QString name = openName_;
        const bool gone = docs::erase(w.db(), kind_, openId_, &w.session, QString::fromLatin1(docs::registerOf(kind_).deleted) + name);
        remove.panel->hide();
        viewer->clear();
        description->clear();
        // With no key left, the edit, save and delete handlers return at once until another
        // document is opened.
        openId_ = 0;
        openName_.clear();
        // A document that someone else deleted first is reported, but the panel is cleared and the
        // index read again just the same.
        if (!gone) dialogs::message(QStringLiteral("\"%1\" was deleted already.").arg(name));
        w.afterSave(QStringLiteral("\"%1\" is deleted, but the index was not read again").arg(name), [&] { reset(true); });
    });
}

void DocPanel::deleteNo() {
    w.session.touch();
    remove.panel->hide();
}

void DocPanel::closeClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Closed before the audit is written, so a failing write comes after the panel has gone.
        w.closePanel(this);
        audit::write(w.db(), w.session, QString::fromLatin1(docs::registerOf(kind_).closed) + openName_);
    });
}

// --- the forms --------------------------------------------------------------

void DocPanel::formsOpen() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!forms) return;
        if (!allow::may(QStringLiteral("upload forms"), {allow::right(w.session, rights::Administers)})) return;
        // The names are read at each opening, so documents created or deleted since the last one
        // are taken into account.
        formsDocument->clear();
        formsDocument->addItems(docs::names(w.db(), kind_));
        // Nothing is preselected, so forms cannot go to the first procedure in the list by
        // oversight.
        formsDocument->setCurrentIndex(-1);
        formsFile->clear();
        formsStatus->clear();
        forms->show();
        forms->raise();
    });
}

void DocPanel::formsPickClick() {
    w.session.touch();
    pickUpload(formsFile, QStringLiteral("Forms of the procedure"));
}

void DocPanel::formsUploadClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (formsDocument->currentIndex() < 0) {
            say(formsStatus, QStringLiteral("Pick the procedure the forms belong to."), false);
            return;
        }
        // The status label is handed over with the path; no file back ends the upload here, with
        // the pick and the path left for another try.
        const std::optional<QByteArray> pdf = takeUpload(formsFile->text(), w.session, formsStatus);
        if (!pdf) return;
        if (!allow::may(QStringLiteral("upload forms"), {allow::right(w.session, rights::Administers)})) return;
        // Copied before the selection is reset, because currentText would no longer give it for
        // the message.
        const QString name = formsDocument->currentText();
        docs::storeForms(w.db(), w.session, name, *pdf);
        formsDocument->setCurrentIndex(-1);
        formsFile->clear();
        say(formsStatus, QStringLiteral("The forms of \"%1\" are stored.").arg(name), true);
    });
}

void DocPanel::formsCloseClick() {
    w.session.touch();
    if (forms) forms->hide();
}

// --- the index editor ---------------------------------------------------------------

bool DocPanel::indexEditorAllowed() {
    // Asked when the editor opens and again before each change, since the check by button
    // visibility dates from the last reset. The Administers right plays no part here.
    return allow::may(QStringLiteral("edit the index"),
                      {allow::party(userlists::nameListed(w.session.config, userlists::OpIndexEditors, w.session.UserName),
                                    QStringLiteral("you are not on the list of index editors (OpIndexEditors in hvx.conf)"))});
}

void DocPanel::indexEditOpen() {
    w.session.touch();
    if (!indexEditor || !indexEditorAllowed()) return;
    indexRename->clear();
    indexNew->clear();
    indexStatus->clear();
    indexEntry->clear();
    // Each entry with its key: a rename is of the entry shown, not of whatever now reads the same.
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The key travels as the item's data, and indexUpdateClick reads it back from the selected
        // item.
        for (const docs::IndexEntry& e : docs::procedureIndexEntries(w.db())) indexEntry->addItem(e.text, e.tranid);
    });
    indexEntry->setCurrentIndex(-1);
    // Forgets the base of an earlier rename, so the first Update in this session of the dialog
    // takes a new one.
    indexEdit_.clear();
    indexEditId_ = 0;
    indexEditor->show();
    indexEditor->raise();
}

// The common ending of deleting, renaming and adding. The editor is hidden first, as the change is
// stored whatever comes of reading the index again.
void DocPanel::afterIndexChange() {
    indexEditor->hide();
    w.afterSave(QStringLiteral("The index is changed, but it was not read again"), [&] { reset(true); });
}

void DocPanel::indexDeleteClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (indexEntry->currentIndex() < 0) {
            say(indexStatus, QStringLiteral("Pick the entry to delete."), false);
            return;
        }
        if (!indexEditorAllowed()) return;
        docs::deleteIndexEntry(w.db(), indexEntry->currentText());
        afterIndexChange();
    });
}

void DocPanel::indexUpdateClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Four characters are refused and five pass; spaces count.
        if (indexEntry->currentIndex() < 0 || indexRename->text().size() <= 4) {
            say(indexStatus, QStringLiteral("Pick the entry and type its new text, five characters or more."), false);
            return;
        }
        if (!indexEditorAllowed()) return;
        const qlonglong id = indexEntry->currentData().toLongLong();
        // The base is taken once for an entry and kept across presses. After a conflict it holds
        // what told noted; filling it again on the next press would lose that. Going from the
        // entry with key 7 to the one with key 9 changes the id and starts afresh.
        if (id != indexEditId_ || !indexEdit_.filled) {
            indexEditId_ = id;
            // Both values are the same, because an entry is shown exactly as it was read, with no
            // editor in between.
            indexEdit_.fill(docs::indexValues(indexEntry->currentText()), docs::indexValues(indexEntry->currentText()));
        }
        const edits::Saved r = docs::renameIndexEntry(w.db(), id, indexRename->text(), indexEdit_);
        switch (r.kind) {
        case edits::Saved::Gone:
            say(indexStatus, QStringLiteral("\"%1\" was deleted meanwhile: nothing was renamed.").arg(indexEntry->currentText()), false);
            return;
        case edits::Saved::Changed:
            // Noted before the message, so that a second press can carry the rename through, as
            // the status text says.
            indexEdit_.told(r.conflict);
            dialogs::message(r.conflict.text(QStringLiteral("The index entry \"%1\"").arg(indexEntry->currentText()), indexUpdate->text()));
            say(indexStatus, QStringLiteral("Not renamed: the entry was renamed by someone else meanwhile. Press Update again to rename it all the same."),
                false);
            return;
        case edits::Saved::Unchanged:
            say(indexStatus, QStringLiteral("Nothing was changed: the new text is the entry's own."), false);
            return;
        case edits::Saved::Written: break;
        }
        // The base described the old text; a later rename has to start from the new one.
        indexEdit_.clear();
        indexEditId_ = 0;
        afterIndexChange();
    });
}

// Adds an entry of five characters or more. The guard also receives the editor panel and
// afterIndexChange, which closes the editor and reads the index without adding anything again.
void DocPanel::indexNewClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (indexNew->text().size() <= 4) {
            say(indexStatus, QStringLiteral("Type the new entry, five characters or more, beginning with its number."), false);
            return;
        }
        if (!indexEditorAllowed()) return;
        docs::addIndexEntry(w.db(), 39, indexNew->text());
        afterIndexChange();
    }, {indexEditor, [&] { afterIndexChange(); }});
}

// Unsaved text stays in the hidden fields and is cleared when the editor is next opened.
void DocPanel::indexEditClose() {
    w.session.touch();
    if (indexEditor) indexEditor->hide();
}

// --- the twins ---------------------------------------------------------------

OpPanel::OpPanel(Shell& w)
    : DocPanel(w, docs::Kind::Procedures,
               {"opPanel", "OpTitle", "sg88", "OpText", "Button160", "Button326", "Newop", "Editop", "SaveOps", "delops", "OpLogs", "CloseOP",
                "Button476", "Button465",
                {"OpSearch", "OpSearchText", "OpFound", "Button327", "Button328"},
                {"CreateNewOp", "OpName", "OpDesc", "OpBranch", "OpBranch1", "OpBranch2", "OpCreateStatus", "CreateOp", "CancelCreate"},
                {"DeleteOp", "yesdelop", "nodelop"},
                {"OpLogPanel", "sg18", "sg50", "AddOppread", "VieOpLogs", "CloseOpLog", "AddReadOpPanel", "OpReadDocument", "AddReadOp",
                 "CancelReadOp", "ViewOpLog", "OpLogFrom", "OpLogTo", "OpLogName", "OpLogView", "CloseOpText", "OpLogLines"}}) {
    // Second names for widgets the base constructor has already built. They point to the same
    // objects and own nothing: the grid still belongs to index, so get is used and not release. A
    // widget replaced in the base later would leave its second name behind.
    sg88 = index.get();
    Button160 = indexButton;
    Button326 = searchButton;
    Newop = newButton;
    Editop = editButton;
    SaveOps = updateButton;
    delops = deleteButton;
    OpLogs = logsButton;
    // These two buttons exist because this panel is of the procedures kind; the same goes for the
    // forms and index editor buttons further down.
    Button476 = imagesButton;
    Button465 = editIndexButton;
    CloseOP = closeButton;
    Button327 = search.search;
    Button328 = search.close;
    CreateOp = create.create;
    CancelCreate = create.cancel;
    yesdelop = remove.yes;
    nodelop = remove.no;
    Button477 = formsClose;
    Button478 = formsUpload;
    Button479 = formsPick;
    Button466 = indexClose;
    Button467 = indexDelete;
    Button468 = indexUpdate;
    Button469 = indexAdd;
}

// The two null names stand where the Images and Edit Index buttons are named. The base does not
// read them for this kind, as it builds those buttons for procedures alone.
InstructPanel::InstructPanel(Shell& w)
    : DocPanel(w, docs::Kind::Instructions,
               {"Instruct", "InsTitle", "StringGrid8", "InsText", "Button416", "Button417", "Button413", "Button412", "Button411", "Button414",
                "Button415", "Button410", nullptr, nullptr,
                {"InsSearch", "InsSearchText", "InsFound", "Button404", "Button405"},
                {"CreateNewIns", "InsName", "InsDesc", "InsBranch", "InsBranch1", "InsBranch2", "InsCreateStatus", "Button409", "Button408"},
                {"DeleteIns", "Button406", "Button407"},
                {"InsLogPanel", "StringGrid6", "StringGrid7", "Button399", "Button401", "Button400", "AddReadInsPanel", "InsReadDocument",
                 "Button402", "Button403", "ViewInsLog", "InsLogFrom", "InsLogTo", "InsLogName", "Button397", "Button398", "InsLogLines"}}) {
    // The same arrangement as in OpPanel, without the forms and index editor buttons, which are
    // not built here.
    StringGrid8 = index.get();
    Button416 = indexButton;
    Button417 = searchButton;
    Button413 = newButton;
    Button412 = editButton;
    Button411 = updateButton;
    Button414 = deleteButton;
    Button415 = logsButton;
    Button410 = closeButton;
    Button404 = search.search;
    Button405 = search.close;
    Button409 = create.create;
    Button408 = create.cancel;
    Button406 = remove.yes;
    Button407 = remove.no;
}

}  // namespace staff
