// The training manuals: the list of manuals for the user's branch, a manual
// shown in the viewer, their creation, upload and deletion, index entries
// and who read which.
#include "staff/TrainPanel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

namespace staff {

namespace {
// Offered alike in each combo of create.choices on the form for a new manual.
const QStringList kChoices = {QStringLiteral("All"),     QStringLiteral("Funeral"), QStringLiteral("Admin"),  QStringLiteral("Head Office"),
                              QStringLiteral("Finance"), QStringLiteral("Workshop"), QStringLiteral("Pennard"), QStringLiteral("Borelo"),
                              QStringLiteral("Castry"),  QStringLiteral("Gorvik"),  QStringLiteral("Davelo"), QStringLiteral("Fenmar")};
// Supplies the audit texts for opening, viewing, creating, editing, deleting and closing, so the
// handlers below do not spell them out.
const docs::Register& manualsRegister() { return docs::registerOf(docs::Kind::Training); }
}  // namespace

// Builds the widgets and connects them. The list of manuals is not read here but in reset, so the
// panel has to be opened through raningManual1Click to show current rows.
TrainPanel::TrainPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "traman", 10, 10, 777, 477);
    hide();
    ui::title(this, "TramanTitle", QStringLiteral("Training Manuals"), 12, 8);
    int y = 52;
    // Captures y by reference, so each call places its button 30 pixels below the one before:
    // Index at 52, Search at 82, down to Logs at 232. The order of the calls is therefore the
    // order on the screen.
    auto side = [&](const char* name, const QString& caption) {
        QPushButton* b = ui::button(this, name, caption, 680, y, 88);
        y += 30;
        return b;
    };
    Button448 = side("Button448", QStringLiteral("Index"));
    Button449 = side("Button449", QStringLiteral("Search"));
    Button445 = side("Button445", QStringLiteral("New"));
    Button444 = side("Button444", QStringLiteral("Edit"));
    Button446 = side("Button446", QStringLiteral("Delete"));
    Button461 = side("Button461", QStringLiteral("New Index"));
    Button447 = side("Button447", QStringLiteral("Logs"));
    Button442 = ui::button(this, "Button442", QStringLiteral("Close"), 680, 440, 88);
    Status = statusLine(this, "TramanStatus", 12, 436, 650);

    ListPanel = ui::hiddenPanel(this, "TramanList", 8, 30, 660, 400);
    ui::title(ListPanel, "TramanListTitle", QStringLiteral("Training Manual Index"), 8, 6);
    StringGrid10 = std::make_unique<ui::StringGrid>(ListPanel, "StringGrid10", 2, 2);
    StringGrid10->setGeometry(4, 28, 652, 368);
    StringGrid10->setColWidth(0, 260);
    StringGrid10->setColWidth(1, 360);

    search = buildSearch(this, {"TrainSearch", "TrainSearchText", "TrainFound", "Button457", "Button458"}, QStringLiteral("Enter text to search for"));
    create = buildCreate(this, {"CreateTraining", "TrainName", "TrainDesc", "TrainBranch", "TrainBranch1", "TrainBranch2", "TrainCreateStatus", "Button439",
                                "Button438"},
                         QStringLiteral("Create New Training Manual"));
    for (QComboBox* c : create.choices) c->addItems(kChoices);
    remove = buildQuestion(this, {"DeleteTraining", "Button440", "Button441"}, QStringLiteral("Delete Training Manual"),
                           QStringLiteral("Do you really want to delete this op ?"));

    UploadPanel = ui::hiddenPanel(this, "EditTraining", 140, 80, 480, 220);
    ui::title(UploadPanel, "EditTrainingTitle", QStringLiteral("Edit Training Manual"), 12, 8);
    ui::label(UploadPanel, "UploadManualCaption", QStringLiteral("Select Training to update :"), 12, 36);
    UploadManual = ui::combo(UploadPanel, "UploadManual", 12, 56, 450, 21, false);
    UploadFile = ui::captionLeft(UploadPanel, QStringLiteral("File To Upload :"), ui::edit(UploadPanel, "UploadFile", 110, 90, 310));
    Button462 = ui::button(UploadPanel, "Button462", QStringLiteral("?"), 428, 88, 32);
    UploadStatus = statusLine(UploadPanel, "TrainUploadStatus", 12, 120, 456, 50);
    Button464 = ui::button(UploadPanel, "Button464", QStringLiteral("Upload"), 296, 180, 80);
    Button463 = ui::button(UploadPanel, "Button463", QStringLiteral("Cancel"), 384, 180, 80);

    IndexPanel = ui::hiddenPanel(this, "AddIndexEntry", 160, 120, 440, 160);
    ui::title(IndexPanel, "AddIndexTitle", QStringLiteral("Add Index Entry"), 12, 8);
    IndexText = ui::captionLeft(IndexPanel, QStringLiteral("Add This index :"), ui::edit(IndexPanel, "IndexText", 120, 40, 300));
    IndexStatus = statusLine(IndexPanel, "IndexStatus", 12, 70, 416);
    Button460 = ui::button(IndexPanel, "Button460", QStringLiteral("Add"), 250, 120, 80);
    Button459 = ui::button(IndexPanel, "Button459", QStringLiteral("Cancel"), 340, 120, 80);

    log = new ReadLog(w, this, docs::Kind::Training,
                      {"TrainLogPanel", "StringGrid12", "StringGrid11", "Button450", "Button452", "Button451", "AddReadTrainPanel", "TrainReadDocument",
                       "Button455", "Button456", "ViewTrainLog", "TrainLogFrom", "TrainLogTo", "TrainLogName", "Button453", "Button454",
                       "TrainLogLines"},
                      QStringLiteral("Training Logs"), QStringLiteral("Training Manual Read"), QStringLiteral("Add Read Training Manual"));

    StringGrid10->onSelectCell([this](int c, int r) { StringGrid10SelectCell(c, r); });
    // The table copies the button pointers, so it must come after all the panels above are built,
    // including those whose buttons come from buildSearch, buildCreate and buildQuestion.
    const std::pair<QPushButton*, void (TrainPanel::*)()> clicks[] = {
        {Button448, &TrainPanel::Button448Click}, {Button449, &TrainPanel::Button449Click}, {search.search, &TrainPanel::Button457Click},
        {search.close, &TrainPanel::Button458Click}, {Button445, &TrainPanel::Button445Click}, {create.create, &TrainPanel::Button439Click},
        {create.cancel, &TrainPanel::Button438Click}, {Button444, &TrainPanel::Button444Click}, {Button462, &TrainPanel::Button462Click},
        {Button464, &TrainPanel::Button464Click}, {Button463, &TrainPanel::Button463Click}, {Button446, &TrainPanel::Button446Click},
        {remove.yes, &TrainPanel::Button440Click}, {remove.no, &TrainPanel::Button441Click}, {Button461, &TrainPanel::Button461Click},
        {Button460, &TrainPanel::Button460Click}, {Button459, &TrainPanel::Button459Click}, {Button447, &TrainPanel::Button447Click},
        {Button442, &TrainPanel::Button442Click},
    };
    // fn is copied into the lambda because the table is local to the constructor, while the clicks
    // arrive long after it has ended.
    for (const auto& [b, fn] : clicks) ui::onClick(b, [this, fn = fn] { (this->*fn)(); });
    ownNames(this);
}

TrainPanel::~TrainPanel() = default;

// Brings the panel to its starting state, both when it is opened and after a create, a delete or a
// new index entry. The callers here pass true, so such a reload also writes the register's opened
// text to the audit. openId_ and openName_ are left as they are; a caller that removes the open
// manual has to clear them itself.
void TrainPanel::reset(bool audit) {
    // The cast gives the list a single element type, which the loop needs to deduce it. ListPanel
    // is left out because it is shown again at the end.
    for (QFrame* f : {search.panel, IndexPanel, remove.panel, create.panel, UploadPanel, static_cast<QFrame*>(log)}) f->hide();
    // Edit comes back at the end of this method, once the list has been filled, and Delete only
    // when a row is picked, so neither is on offer while the list is being read.
    Button444->hide();
    Button446->hide();
    Status->clear();
    w.openPanel(this);
    for (QWidget* b : {Button447, Button445, Button461}) shows::visible(b, w.session, rights::Administers);
    if (audit) audit::write(w.db(), w.session, QString::fromLatin1(manualsRegister().opened));
    StringGrid10->setHeadings({QString(), QString()});
    StringGrid10->fill(docs::manuals(w.db(), w.session.UserBranch, StringGrid10->block()));
    ListPanel->show();
    ListPanel->raise();
    shows::visible(Button444, w.session, rights::Administers);
}

void TrainPanel::raningManual1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { reset(true); });
}

// Only brings the list to the front; its rows are those of the last reset and are not read again.
void TrainPanel::Button448Click() {
    w.session.touch();
    ListPanel->show();
    ListPanel->raise();
}

void TrainPanel::StringGrid10SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Row 0 holds the headings, and a grid without manuals can still have a blank row; neither
        // names a manual.
        if (row < 1 || row >= StringGrid10->rowCount() || StringGrid10->cell(0, row).isEmpty()) return;
        const QString name = StringGrid10->cell(0, row);
        // Looked up again by name, since the manual may have been deleted after the list was read.
        const std::optional<docs::Document> d = docs::byName(w.db(), docs::Kind::Training, name);
        Status->clear();
        if (!d) {
            // Forgets the manual opened before. Otherwise Delete would still act on that one while
            // the user believes the row just clicked is meant.
            openId_ = 0;
            openName_.clear();
            say(Status, QStringLiteral("\"%1\" is no longer on file.").arg(name), false);
            return;
        }
        // Set before the document is fetched, so a manual without an uploaded document can still
        // be deleted.
        openId_ = d->tranid;
        openName_ = d->name;
        const std::optional<QByteArray> pdf = docs::manual(w.db(), d->tranid);
        // No stored document and one of zero bytes are treated alike. The view is written to the
        // audit in both cases, but not for a manual that is gone.
        if (!pdf || pdf->isEmpty()) say(Status, QStringLiteral("\"%1\" has no document uploaded yet.").arg(name), false);
        else showStored(w, *pdf);
        audit::write(w.db(), w.session, QString::fromLatin1(manualsRegister().viewed) + StringGrid10->cell(1, row));
        // This only governs what is shown. The handlers that upload and delete ask for the right
        // again before they write.
        for (QWidget* b : {Button444, Button446}) shows::visible(b, w.session, rights::Administers);
    });
}

void TrainPanel::Button449Click() {
    w.session.touch();
    search.text->clear();
    search.status->clear();
    search.found->fill(search.found->block());
    search.panel->show();
    search.panel->raise();
}

void TrainPanel::Button457Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { runSearch(w.db(), docs::Kind::Training, search); });
}

void TrainPanel::Button458Click() {
    w.session.touch();
    search.panel->hide();
}

void TrainPanel::Button445Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("create a training manual"), {allow::right(w.session, rights::Administers)})) return;
        resetCreate(create);
        create.panel->show();
        create.panel->raise();
    });
}

void TrainPanel::Button439Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The form is read once into d, and the check, the save and the message all use that same
        // copy. An empty refusal means the entries are acceptable; with any other the form stays
        // open and shows the reason.
        const docs::NewDocument d = newDocument(create);
        if (const QString why = docs::createRefusal(docs::Kind::Training, d); !why.isEmpty()) {
            say(create.status, why, false);
            return;
        }
        if (!allow::may(QStringLiteral("create a training manual"), {allow::right(w.session, rights::Administers)})) return;
        if (!createDocument(w, createHold_, create, docs::Kind::Training, d, QString::fromLatin1(manualsRegister().created))) return;
        // The reload runs apart from the save, with its own message, so that trouble in reading
        // the list is not taken for a failed creation.
        w.afterSave(QStringLiteral("\"%1\" is created, but the list was not read again").arg(d.name), [&] { reset(true); });
    });
}

void TrainPanel::Button438Click() {
    w.session.touch();
    create.panel->hide();
}

void TrainPanel::Button444Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("upload a training manual"), {allow::right(w.session, rights::Administers)})) return;
        UploadManual->clear();
        // The choice is copied from the grid, so it offers the manuals the list showed at its last
        // reading. Starting at 1 leaves out the headings.
        for (int r = 1; r < StringGrid10->rowCount(); ++r)
            if (!StringGrid10->cell(0, r).isEmpty()) UploadManual->addItem(StringGrid10->cell(0, r));
        // Qt selects the first item when an empty combo is filled. Without this line the first
        // manual would be preselected, and an upload could replace its document without a
        // deliberate choice.
        UploadManual->setCurrentIndex(-1);
        UploadFile->clear();
        UploadStatus->clear();
        UploadPanel->show();
        UploadPanel->raise();
        // openName_ is the manual last opened from the list, or empty if there was none; the one
        // to update is chosen only afterwards.
        audit::write(w.db(), w.session, QString::fromLatin1(manualsRegister().editStarted) + openName_);
    });
}

void TrainPanel::Button462Click() {
    w.session.touch();
    pickUpload(UploadFile, QStringLiteral("Training manual"));
}

void TrainPanel::Button464Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (UploadManual->currentIndex() < 0) {
            say(UploadStatus, QStringLiteral("Pick the manual to update."), false);
            return;
        }
        // The choice of manual and the file are checked before the right is asked, and nothing is
        // written until all three have passed.
        const std::optional<QByteArray> pdf = takeUpload(UploadFile->text(), w.session, UploadStatus);
        if (!pdf) return;
        if (!allow::may(QStringLiteral("upload a training manual"), {allow::right(w.session, rights::Administers)})) return;
        const QString name = UploadManual->currentText();
        // The manual is found by its name. False means that name is no longer on file, and the
        // panel stays open so another can be picked.
        if (!docs::storeManual(w.db(), name, *pdf)) {
            say(UploadStatus, QStringLiteral("\"%1\" is no longer on file: nothing was uploaded.").arg(name), false);
            return;
        }
        UploadPanel->hide();
        // Goes to the main status line because UploadPanel, with its own status, has just been
        // hidden. The list is not read again.
        say(Status, QStringLiteral("The document of \"%1\" is stored.").arg(name), true);
    });
}

void TrainPanel::Button463Click() {
    w.session.touch();
    UploadPanel->hide();
}

// Only asks the question; the deletion is done in Button440Click. An openId_ of 0 means that no
// manual is open, as after a deletion or a failed lookup.
void TrainPanel::Button446Click() {
    w.session.touch();
    if (openId_ <= 0) {
        say(Status, QStringLiteral("Open the manual to delete first."), false);
        return;
    }
    remove.panel->show();
    remove.panel->raise();
}

void TrainPanel::Button440Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        remove.panel->hide();
        if (openId_ <= 0) return;
        if (!allow::may(QStringLiteral("delete this training manual"), {allow::right(w.session, rights::Administers)})) return;
        // Copied because openName_ is cleared below, while the messages after that still need the
        // name.
        const QString name = openName_;
        const bool gone = docs::erase(w.db(), docs::Kind::Training, openId_, &w.session, QString::fromLatin1(manualsRegister().deleted) + name);
        // Cleared before the reload, since reset keeps these fields and a later Delete would
        // otherwise aim at the removed manual.
        openId_ = 0;
        openName_.clear();
        // A manual already deleted elsewhere is no reason to stop: the user is told, and the
        // reload below takes the old row out of the list.
        if (!gone) dialogs::message(QStringLiteral("\"%1\" was deleted already.").arg(name));
        w.afterSave(QStringLiteral("\"%1\" is deleted, but the list was not read again").arg(name), [&] { reset(true); });
    });
}

void TrainPanel::Button441Click() {
    w.session.touch();
    remove.panel->hide();
}

void TrainPanel::Button461Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("add an index entry"), {allow::right(w.session, rights::Administers)})) return;
        IndexText->clear();
        IndexStatus->clear();
        IndexPanel->show();
        IndexPanel->raise();
    });
}

void TrainPanel::Button460Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Counts the text as typed, blanks included: "abc" is refused with 3, "abcd" passes with
        // 4.
        if (IndexText->text().size() < 4) {
            say(IndexStatus, QStringLiteral("Type the entry, four characters or more."), false);
            return;
        }
        if (!allow::may(QStringLiteral("add an index entry"), {allow::right(w.session, rights::Administers)})) return;
        docs::addIndexEntry(w.db(), 38, IndexText->text());
        IndexPanel->hide();
        w.afterSave(QStringLiteral("The index entry is added, but the list was not read again"), [&] { reset(true); });
    }, {IndexPanel, [&] {
        // Leaves the panel as the normal path does, with the entry form closed and the list read
        // again.
        IndexPanel->hide();
        reset(true);
    }});
}

void TrainPanel::Button459Click() {
    w.session.touch();
    IndexPanel->hide();
}

void TrainPanel::Button442Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.closePanel(this);
        // openName_ is empty if no manual was opened. Closing does not clear it or openId_, so
        // both outlast the panel being closed and opened again.
        audit::write(w.db(), w.session, QString::fromLatin1(manualsRegister().closed) + openName_);
    });
}

}  // namespace staff
