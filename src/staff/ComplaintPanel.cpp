// The complaints register: the unresolved and resolved lists, a complaint's
// details with its letters, resolution and notes, its printout, and its five
// PDF documents.
#include "staff/ComplaintPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace staff {

namespace CM = complaints;

namespace {

// These five headings carry text; the grid has seven columns, so callers add two empty ones to
// cover the rest.
const QStringList kHeadings = {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Branch"), QStringLiteral("Complainant"),
                               QStringLiteral("Member")};
constexpr int kListRows = 11;   // the heading and ten rows to begin with

// The geometry is relative to the parent, and the fields placed in the group are in turn relative
// to the group, so moving a group moves its fields with it.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
    auto* g = ui::make<QGroupBox>(parent, name, title);
    g->setGeometry(x, y, w, h);
    return g;
}

// Row 0 starts 22 below the group's top and each further row 26 lower, so row 6 starts at 178. The
// edit begins at 124, leaving room for the caption on its left, and ends 10 short of the right
// edge: in a group 372 wide it is 238 wide and stops at 362.
QLineEdit* field(QGroupBox* g, const char* name, const QString& caption, int row) {
    return ui::captionLeft(g, caption, ui::edit(g, name, 124, 22 + 26 * row, g->width() - 134));
}

QPlainTextEdit* memo(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* m = ui::make<QPlainTextEdit>(parent, name);
    m->setGeometry(x, y, w, h);
    return m;
}

// The order is the one PartyEdits fixes: name, ID number, address, home, work, cell. party() reads
// the same order back, so the two must change together, or a save would put one field's text into
// another field's column.
void setParty(const PartyEdits& e, const CM::Party& p) {
    const QString values[] = {p.name, p.id, p.address, p.home, p.work, p.cell};
    for (size_t i = 0; i < e.size(); ++i) e[i]->setText(values[i]);
}

CM::Party party(const PartyEdits& e) {
    return {e[0]->text(), e[1]->text(), e[2]->text(), e[3]->text(), e[4]->text(), e[5]->text()};
}

// An invalid time gives an empty text, so a letter without a sending time shows a blank label.
QString shortDateOf(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) : QString(); }

}  // namespace

// Builds all the widgets hidden and connects them; the list stays unread until the register is
// opened. The detail panels nest: notes (Panel56) and documents (Panel57) lie in Panel55, the
// upload (Panel58) in Panel57. Hiding a parent takes its children off the screen but not their own
// shown state, so a child left open would come back with its parent. The handlers therefore hide
// the children explicitly.
ComplaintPanel::ComplaintPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "complaint", 10, 10, 777, 477);
    hide();
    ui::title(this, "ComplaintTitle", QStringLiteral("Complaints"), 12, 8);
    RadioButton11 = ui::make<QRadioButton>(this, "RadioButton11", QStringLiteral("Resolved"));
    RadioButton11->setGeometry(200, 6, 100, 20);
    RadioButton12 = ui::make<QRadioButton>(this, "RadioButton12", QStringLiteral("Not Resolved"));
    RadioButton12->setGeometry(310, 6, 130, 20);
    // Neither is ticked when the register opens; each clears the other when clicked.
    for (QRadioButton* r : {RadioButton11, RadioButton12}) r->setAutoExclusive(false);
    sg28 = std::make_unique<ui::StringGrid>(this, "sg28", 7, kListRows);
    sg28->setGeometry(8, 34, 761, 396);
    const int widths[] = {40, 77, 72, 109, 69, 64, 64};
    for (int c = 0; c < 7; ++c) sg28->setColWidth(c, widths[c]);
    sg28->setHeadings(kHeadings + QStringList{QString(), QString()});
    // Column 0 holds the complaint's number, which sg28SelectCell reads back to load the chosen
    // row.
    sg28->setKeyColumn(0);
    Status = statusLine(this, "ComplaintStatus", 8, 436, 580);
    Button86 = ui::button(this, "Button86", QStringLiteral("New"), 600, 440, 80);
    Button85 = ui::button(this, "Button85", QStringLiteral("Close"), 690, 440, 80);

    // The details, laid over the list.
    Panel55 = ui::hiddenPanel(this, "Panel55", 4, 30, 769, 443);
    ui::title(Panel55, "Panel55Title", QStringLiteral("Complaint Details"), 10, 6);
    ComboBox169 = ui::captionLeft(Panel55, QStringLiteral("Complaint Category"), ui::combo(Panel55, "ComboBox169", 388, 4, 160));
    ComboBox169->addItems(CM::categories());
    QGroupBox* m = group(Panel55, "CompDetailMemberGroup", QStringLiteral("Member Details"), 8, 32, 372, 206);
    Edit284 = field(m, "Edit284", QStringLiteral("Member Nr :"), 0);
    const char* memberNames[] = {"Edit285", "Edit286", "Edit287", "Edit288", "Edit289", "Edit290"};
    const char* memberCaptions[] = {"Client Name :", "Client ID Nr :", "Postal Address :", "Tel Nr Home :", "Tel Nr Work :", "Cell Nr :"};
    // The member's fields start at row 1 because row 0 is taken by the member number. The
    // complainant group has no such field, so its loop starts at row 0.
    for (size_t i = 0; i < member.size(); ++i) member[i] = field(m, memberNames[i], QString::fromLatin1(memberCaptions[i]), int(i) + 1);
    QGroupBox* c = group(Panel55, "CompDetailComplainantGroup", QStringLiteral("Complainant Details"), 388, 32, 372, 232);
    const char* names[] = {"Edit277", "Edit278", "Edit279", "Edit280", "Edit281", "Edit282"};
    const char* captions[] = {"Name :", "ID Nr :", "Postal Address :", "Tel Nr Home :", "Tel Nr Work :", "Cell Nr :"};
    for (size_t i = 0; i < complainant.size(); ++i) complainant[i] = field(c, names[i], QString::fromLatin1(captions[i]), int(i));
    Edit283 = field(c, "Edit283", QStringLiteral("Relation :"), 6);
    Edit347 = field(c, "Edit347", QStringLiteral("Body Nr :"), 7);

    ui::label(Panel55, "CompReceivedCaption", QStringLiteral("Complaint Received by :"), 8, 246);
    CompReceivedUser = ui::label(Panel55, "CompReceivedUser", QString(), 160, 246, 210);
    CompReceivedBranch = ui::label(Panel55, "CompReceivedBranch", QString(), 160, 264, 100);
    CompReceivedDate = ui::label(Panel55, "CompReceivedDate", QString(), 270, 264, 100);
    CompLetter1 = ui::check(Panel55, "CompLetter1", QStringLiteral("Letter 1"), 8, 290, 76);
    CompLetter1Due = ui::label(Panel55, "CompLetter1Due", QString(), 88, 291, 90);
    CompLetter1By = ui::label(Panel55, "CompLetter1By", QString(), 24, 310, 160);
    CompLetter1On = ui::label(Panel55, "CompLetter1On", QString(), 24, 326, 90);
    CompLetter2 = ui::check(Panel55, "CompLetter2", QStringLiteral("Letter 2"), 200, 290, 76);
    CompLetter2Due = ui::label(Panel55, "CompLetter2Due", QString(), 280, 291, 90);
    CompLetter2By = ui::label(Panel55, "CompLetter2By", QString(), 216, 310, 160);
    CompLetter2On = ui::label(Panel55, "CompLetter2On", QString(), 216, 326, 90);
    CompResolved = ui::check(Panel55, "CompResolved", QStringLiteral("Resolved"), 388, 272, 100);
    Label2183 = ui::label(Panel55, "Label2183", QString(), 388, 294, 360);
    ui::setRed(Label2183);
    ui::label(Panel55, "CompDetailsCaption", QStringLiteral("Complaint Details :"), 8, 346);
    RichEdit11 = memo(Panel55, "RichEdit11", 8, 364, 753, 40);
    // Both memos are stored with "}" ending each line. Typing a}b is stored as a}b} and reads back
    // as two lines, a and b, so both memos carry this hint.
    const QString braces = QStringLiteral("A \"}\" is stored as the end of a line: the text after it reads back as a line of its own.");
    RichEdit11->setToolTip(braces);
    CompDetailStatus = statusLine(Panel55, "CompDetailStatus", 8, 408, 330, 32);
    // The lambda moves x on by 82 per button, giving 350, 432, 514, 596 and 678. The order of the
    // calls below is thus the order on the screen.
    int x = 350;
    auto button = [&](const char* name, const QString& caption) {
        QPushButton* b = ui::button(Panel55, name, caption, x, 412, 78);
        x += 82;
        return b;
    };
    Button89 = button("Button89", QStringLiteral("Save"));
    Button91 = button("Button91", QStringLiteral("Cancel"));
    Button92 = button("Button92", QStringLiteral("Notes"));
    Button95 = button("Button95", QStringLiteral("Print"));
    Button96 = button("Button96", QStringLiteral("Images"));

    // Panel56 is a child of Panel55, so closing the details takes the notes off the screen with
    // them.
    Panel56 = ui::hiddenPanel(Panel55, "Panel56", 180, 40, 420, 320);
    ui::title(Panel56, "Panel56Title", QStringLiteral("Complaint Notes"), 10, 6);
    RichEdit12 = memo(Panel56, "RichEdit12", 8, 30, 404, 230);
    RichEdit12->setToolTip(braces);
    CompNotesStatus = statusLine(Panel56, "CompNotesStatus", 8, 266, 230, 46);
    Button93 = ui::button(Panel56, "Button93", QStringLiteral("Save"), 250, 284, 75);
    Button94 = ui::button(Panel56, "Button94", QStringLiteral("Close"), 335, 284, 75);

    Panel57 = ui::hiddenPanel(Panel55, "Panel57", 200, 40, 380, 290);
    ui::title(Panel57, "Panel57Title", QStringLiteral("Complaint Images"), 10, 6);
    // Row 0 is the heading and rows 1 to kSlots are the document slots, so a row's number is its
    // slot's number. fillDocuments() and sg13SelectCell both rely on that.
    sg13 = std::make_unique<ui::StringGrid>(Panel57, "sg13", 1, CM::kSlots + 1);
    sg13->setGeometry(8, 30, 364, 168);
    sg13->setColWidth(0, 340);
    CompImagesStatus = statusLine(Panel57, "CompImagesStatus", 8, 204, 364, 46);
    Button98 = ui::button(Panel57, "Button98", QStringLiteral("Upload"), 210, 256, 75);
    Button97 = ui::button(Panel57, "Button97", QStringLiteral("Close"), 295, 256, 75);

    Panel58 = ui::hiddenPanel(Panel57, "Panel58", 10, 26, 360, 256);
    ui::title(Panel58, "Panel58Title", QStringLiteral("Upload Image"), 10, 6);
    Edit291 = ui::captionLeft(Panel58, QStringLiteral("Filename"), ui::edit(Panel58, "Edit291", 84, 34, 226));
    Button99 = ui::button(Panel58, "Button99", QStringLiteral("?"), 316, 32, 34);
    Edit292 = ui::captionLeft(Panel58, QStringLiteral("Description"), ui::edit(Panel58, "Edit292", 84, 64, 266));
    CompUploadStatus = statusLine(Panel58, "CompUploadStatus", 8, 94, 344, 112);
    Button100 = ui::button(Panel58, "Button100", QStringLiteral("Upload"), 190, 218, 75);
    Button101 = ui::button(Panel58, "Button101", QStringLiteral("Cancel"), 275, 218, 75);

    QObject::connect(RadioButton11, &QRadioButton::clicked, this, [this] { RadioButton11Click(); });
    QObject::connect(RadioButton12, &QRadioButton::clicked, this, [this] { RadioButton12Click(); });
    sg28->onSelectCell([this](int col, int row) { sg28SelectCell(col, row); });
    sg13->onSelectCell([this](int col, int row) { sg13SelectCell(col, row); });
    const std::pair<QPushButton*, void (ComplaintPanel::*)()> clicks[] = {
        {Button86, &ComplaintPanel::Button86Click},   {Button85, &ComplaintPanel::Button85Click},
        {Button89, &ComplaintPanel::Button89Click},   {Button91, &ComplaintPanel::Button91Click},
        {Button92, &ComplaintPanel::Button92Click},   {Button93, &ComplaintPanel::Button93Click},
        {Button94, &ComplaintPanel::Button94Click},   {Button95, &ComplaintPanel::Button95Click},
        {Button96, &ComplaintPanel::Button96Click},   {Button98, &ComplaintPanel::Button98Click},
        {Button99, &ComplaintPanel::Button99Click},   {Button100, &ComplaintPanel::Button100Click},
        {Button101, &ComplaintPanel::Button101Click}, {Button97, &ComplaintPanel::Button97Click},
    };
    // The array ends with the constructor, so the lambda takes its own copy of the member pointer;
    // a reference would dangle by the first click.
    for (const auto& [b, fn] : clicks) ui::onClick(b, [this, fn = fn] { (this->*fn)(); });
}

// Defined here because the header only declares ui::StringGrid. The unique_ptr members need the
// complete type to delete the grids, and that is known in this file.
ComplaintPanel::~ComplaintPanel() = default;

// --- the register ----------------------------------------------------------------

void ComplaintPanel::fillList(bool resolved) {
    // Kept so that refill() can repeat the choice after a save. The radio buttons cannot tell it:
    // both are unticked when the register opens, yet the list then shows the unresolved
    // complaints.
    showsResolved_ = resolved;
    sg28->setHeadings(kHeadings + QStringList{QString(), QString()});
    // listSql() takes one parameter, the stored flag, and returns five columns that are picked
    // here by name. The two blanks make up the grid's seven columns, so a column added to the list
    // has to be added in the statement, the headings and here.
    sg28->fill(w.db(), CM::listSql(), {CM::resolvedFlag(resolved)},
               {ui::text(QStringLiteral("tranid")), ui::date(QStringLiteral("subdate")), ui::text(QStringLiteral("branch")),
                ui::text(QStringLiteral("cname")), ui::text(QStringLiteral("member")), ui::blank(), ui::blank()},
               kListRows);
}

void ComplaintPanel::refill() { fillList(showsResolved_); }

// Unticking by code raises no clicked signal, so the list has to be filled here directly.
void ComplaintPanel::showUnresolved() {
    RadioButton11->setChecked(false);
    fillList(false);
}

void ComplaintPanel::Complaints1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel57->hide();
        // right() gives an empty text when the right is held. Without the right to edit complaints
        // the operator is taken to the new-complaint panel instead, and the register is not
        // opened.
        if (!allow::right(w.session, rights::EditComplaint).isEmpty()) {
            ComboBox169->setCurrentIndex(-1);
            ComboBox169->clearEditText();
            w.get<ComplaintNewPanel>()->reset();
            return;
        }
        w.openPanel(this);
        Panel55->hide();
        Panel56->hide();
        // With no complaint open, the handlers that save, print, upload or show documents return
        // at once, since they test openId_ first. It stays 0 until a row has been loaded.
        openId_ = 0;
        Status->clear();
        // setChecked() does not raise clicked, so neither handler runs and the list is filled just
        // once, below.
        for (QRadioButton* r : {RadioButton11, RadioButton12}) r->setChecked(false);
        ui::fitColumns(w.db().textLengths(QStringLiteral("complain")), {{Edit284, "member"}, {complainant[1], "cid"}});
        fillList(false);
    });
}

void ComplaintPanel::Button86Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.get<ComplaintNewPanel>()->reset(); });
}

void ComplaintPanel::Button85Click() {
    // The handlers that only open or close a panel call touch() themselves and do without guard(),
    // as they neither read nor write the database.
    w.session.touch();
    w.closePanel(this);
}

void ComplaintPanel::RadioButton11Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The buttons are not exclusive, so clicking one that is already ticked would untick it.
        // Setting it again keeps the tick in step with the list shown.
        RadioButton11->setChecked(true);
        RadioButton12->setChecked(false);
        fillList(true);
    });
}

void ComplaintPanel::RadioButton12Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        RadioButton12->setChecked(true);
        RadioButton11->setChecked(false);
        fillList(false);
    });
}

// --- a complaint ---------------------------------------------------------------

void ComplaintPanel::sg28SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Both are reset before the row is checked. The notes and the reference to another
        // complaint belong to the one open before and must not be carried over to the next.
        Panel56->hide();
        Label2183->clear();
        // Row 0 is the heading, and a short list leaves blank rows below it; neither names a
        // complaint.
        if (row < 1 || row >= sg28->rowCount() || sg28->cell(0, row).isEmpty()) return;
        const qlonglong id = sg28->cell(0, row).toLongLong();
        const std::optional<CM::Complaint> k = CM::load(w.db(), id);
        // The list may be older than the table, so a row on it need not exist any more. openId_
        // and the fields are left untouched in that case.
        if (!k) {
            say(Status, QStringLiteral("Complaint %1 is no longer on file.").arg(id), false);
            return;
        }
        // The documents shown belong to the complaint open before: closed.
        Panel57->hide();
        // Set only once the complaint is loaded. From here on the save, print and document
        // handlers work on this number, not on the grid's selection.
        openId_ = k->tranid;
        Edit284->setText(k->member);
        setParty(member, k->m);
        setParty(complainant, k->c);
        Edit283->setText(k->relation);
        Edit347->setText(k->bodyNr);
        ui::choose(ComboBox169, k->category);
        CompLetter1Due->setText(ui::shortDate(k->letter1));
        CompLetter2Due->setText(ui::shortDate(k->letter2));
        CompLetter1->setChecked(k->sent1);
        CompLetter2->setChecked(k->sent2);
        CompLetter1By->setText(k->by1);
        CompLetter2By->setText(k->by2);
        CompLetter1On->setText(shortDateOf(k->sentOn1));
        CompLetter2On->setText(shortDateOf(k->sentOn2));
        CompReceivedUser->setText(k->user);
        CompReceivedBranch->setText(k->branch);
        CompReceivedDate->setText(shortDateOf(k->subdate));
        CompResolved->setChecked(k->resolved);
        RichEdit11->setPlainText(k->details.join(QLatin1Char('\n')));
        RichEdit12->setPlainText(k->notes.join(QLatin1Char('\n')));
        // Read back from the widgets, so it has to come after all of them are filled. The widgets
        // may not return just what they were given: details stored as a}} load as the lines "a"
        // and "", are shown as a and a line break, and read back as "a" alone. Compared with the
        // loaded complaint, untouched details would look edited; compared with this copy they do
        // not.
        loaded_ = entered();
        // The values as the table holds them, against which a save checks whether the row has
        // changed since.
        opened_ = CM::values(*k);
        // The notes are remembered in two forms for the same reason: as stored, and as the memo
        // gives them back.
        notes_.fill(CM::storedNotes(*k), CM::notesOf(CM::memoLines(RichEdit12->toPlainText())));
        CompDetailStatus->clear();
        Panel55->show();
        Panel55->raise();
        // Looked up last, when the details are already on the screen. The label was cleared at the
        // top, so it stays empty when no other complaint matches.
        if (const std::optional<CM::Earlier> e = CM::earlier(w.db(), *k)) Label2183->setText(CM::earlierNote(*e));
    });
}

// The details as they stand in the widgets now. sg28SelectCell calls this for the starting point
// and Button89Click for the result, so a field added to the details must be read here to be seen
// as changed.
CM::Details ComplaintPanel::entered() const {
    CM::Details d;
    d.member = Edit284->text();
    d.m = party(member);
    d.c = party(complainant);
    d.relation = Edit283->text();
    d.bodyNr = Edit347->text();
    d.category = ComboBox169->currentText();
    d.sent1 = CompLetter1->isChecked();
    d.sent2 = CompLetter2->isChecked();
    d.resolved = CompResolved->isChecked();
    d.details = CM::memoLines(RichEdit11->toPlainText());
    return d;
}

void ComplaintPanel::Button89Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        // A refusal is reported in the status label passed in, and the entries stay on the panel.
        if (!allow::may(QStringLiteral("save the complaint"), {allow::right(w.session, rights::EditComplaint)}, CompDetailStatus)) return;
        const qlonglong id = openId_;
        // Three versions go in: what the panel showed once filled, what it shows now, and the
        // values first read from the table. The first two tell what the operator changed, the
        // third whether the row was changed by someone else.
        const edits::Saved r = CM::saveDetails(w.db(), w.session, id, {loaded_, entered(), opened_});
        // Gone and Changed wrote nothing, so the details stay open with the entries. Unchanged and
        // Written close them and report in the register's Status, because CompDetailStatus
        // disappears with the panel.
        switch (r.kind) {
        case edits::Saved::Gone:
            say(CompDetailStatus, QStringLiteral("Complaint %1 is no longer on file: nothing was saved.").arg(id), false);
            return;
        case edits::Saved::Changed:
            // The entries stay; what the other save left is what a second Save writes over.
            for (auto it = r.conflict.now.begin(); it != r.conflict.now.end(); ++it) opened_.insert(it.key(), it.value());
            dialogs::message(r.conflict.text(QStringLiteral("Complaint %1").arg(id)));
            say(CompDetailStatus,
                QStringLiteral("Not saved: complaint %1 was changed by someone else meanwhile. Your entries are kept; press Save again to save "
                               "them over it.")
                    .arg(id),
                false);
            return;
        case edits::Saved::Unchanged:
            Panel55->hide();
            say(Status, QStringLiteral("Nothing was changed: complaint %1 is as it was.").arg(id), true);
            return;
        case edits::Saved::Written: break;
        }
        Panel55->hide();
        // The save stands by now. A failure while reading the list again is told by this text, so
        // that it is not taken for a failed save.
        w.afterSave(QStringLiteral("Complaint %1 is saved, but the list was not read again").arg(id), [&] {
            refill();
            say(Status, QStringLiteral("Complaint %1 is saved.").arg(id), true);
        });
    });
}

void ComplaintPanel::Button91Click() {
    w.session.touch();
    // Nothing is put back in the fields. The entries are dropped when the next row is selected,
    // since that fills all of them again.
    Panel55->hide();
}

// Shows the memo as it stands without reading the table. Notes typed but not saved survive a Close
// and are there again, until another row is selected.
void ComplaintPanel::Button92Click() {
    w.session.touch();
    CompNotesStatus->clear();
    Panel56->show();
    Panel56->raise();
}

void ComplaintPanel::Button93Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        if (!allow::may(QStringLiteral("save the complaint's notes"), {allow::right(w.session, rights::EditComplaint)}, CompNotesStatus)) return;
        const qlonglong id = openId_;
        const QStringList lines = CM::memoLines(RichEdit12->toPlainText());
        // The notes are saved apart from the details, with a memory of their own, so saving one
        // leaves unsaved entries in the other alone.
        const edits::Saved r = CM::saveNotes(w.db(), id, lines, notes_);
        switch (r.kind) {
        case edits::Saved::Gone:
            say(CompNotesStatus, QStringLiteral("Complaint %1 is no longer on file: nothing was saved.").arg(id), false);
            return;
        case edits::Saved::Changed:
            // Takes in what the other save left, so that a second Save is measured against that
            // and can go over it. The typed notes stay in the memo.
            notes_.told(r.conflict);
            dialogs::message(r.conflict.text(QStringLiteral("The notes of complaint %1").arg(id)));
            say(CompNotesStatus, QStringLiteral("Not saved: the notes were changed by someone else meanwhile. Press Save again to save yours over them."),
                false);
            return;
        case edits::Saved::Unchanged:
            Panel56->hide();
            say(CompDetailStatus, QStringLiteral("Nothing was changed: the notes of complaint %1 are as they were.").arg(id), true);
            return;
        case edits::Saved::Written: break;
        }
        // The complaint stays open and its notes can be opened again without a load. Without this
        // step the next save would be compared with the notes from before this one. The list needs
        // no refill, as it shows no notes.
        notes_.saved(CM::notesOf(lines), r.now);
        Panel56->hide();
        say(CompDetailStatus, QStringLiteral("The notes of complaint %1 are saved.").arg(id), true);
    });
}

void ComplaintPanel::Button94Click() {
    w.session.touch();
    Panel56->hide();
}

// Collected from the widgets and not from the table, so a printout shows the entries on the panel,
// including changes not yet saved.
CM::Shown ComplaintPanel::shown() const {
    CM::Shown k;
    k.user = CompReceivedUser->text();
    k.branch = CompReceivedBranch->text();
    k.received = CompReceivedDate->text();
    k.member = Edit284->text();
    k.m = party(member);
    k.c = party(complainant);
    k.relation = Edit283->text();
    k.due1 = CompLetter1Due->text();
    k.by1 = CompLetter1By->text();
    k.on1 = CompLetter1On->text();
    k.due2 = CompLetter2Due->text();
    k.by2 = CompLetter2By->text();
    k.on2 = CompLetter2On->text();
    k.details = CM::memoLines(RichEdit11->toPlainText());
    k.notes = CM::memoLines(RichEdit12->toPlainText());
    k.resolved = CompResolved->isChecked();
    return k;
}

void ComplaintPanel::Button95Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        if (!allow::may(QStringLiteral("print the complaint"), {allow::right(w.session, rights::EditComplaint)}, CompDetailStatus)) return;
        // The group's long name as the member panel heads itself (Label46).
        const MembersApi* m = w.get<MembersApi>();
        // The heading stays empty when there is no member panel to ask; the printout is made all
        // the same.
        const QString heading = m ? m->openPolicy().longName : QString();
        QString why;
        // On failure why holds the reason, which ends up in the status line.
        if (!CM::printPaged(w.session, CM::printout(heading, shown()), QStringLiteral("Complaint %1").arg(openId_), &why)) {
            say(CompDetailStatus, QStringLiteral("Complaint %1 was not printed: %2").arg(openId_).arg(why), false);
            return;
        }
        say(CompDetailStatus, QStringLiteral("Complaint %1 went to the printer %2.").arg(openId_).arg(print::currentPrinter()), true);
    });
}

// --- the documents ---------------------------------------------------------------

void ComplaintPanel::fillDocuments() {
    ui::GridBlock rows = sg13->block();
    if (const std::optional<CM::Descriptions> d = CM::descriptions(w.db(), openId_)) {
        // An empty slot gets a row too. Skipping it would shift the later ones: with slot 2 empty,
        // the document of slot 3 would stand in row 2 and a click would ask for the wrong slot.
        for (const QString& text : *d) {
            rows << text;
            rows.endRow();
        }
    } else {
        // The block stays empty here, so the fill below also clears descriptions left from before.
        say(CompImagesStatus, QStringLiteral("Complaint %1 is no longer on file.").arg(openId_), false);
    }
    sg13->fill(std::move(rows), CM::kSlots + 1);
}

void ComplaintPanel::Button96Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        // The upload panel may still count as shown from the last time, and would come up together
        // with Panel57.
        Panel58->hide();
        // Cleared before the fill, since fillDocuments() may put its own message there.
        CompImagesStatus->clear();
        Panel57->show();
        Panel57->raise();
        fillDocuments();
    });
}

void ComplaintPanel::Button98Click() {
    w.session.touch();
    // Each upload starts blank, so the file name and description of the last one cannot be sent
    // again by mistake.
    Edit291->clear();
    Edit292->clear();
    CompUploadStatus->clear();
    Panel58->show();
    Panel58->raise();
}

void ComplaintPanel::Button99Click() {
    w.session.touch();
    const QString f = dialogs::current().openFile(QStringLiteral("Complaint document"), QStringLiteral("PDF documents (*.pdf);;All files (*)"));
    // An empty name means that no file was chosen; a name already in the field is then kept.
    if (!f.isEmpty()) Edit291->setText(f);
}

void ComplaintPanel::Button100Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (openId_ <= 0) return;
        const QString description = Edit292->text();
        // Spaces at the ends do not count: "abc" with a space on each side has 3 characters and is
        // refused, "abcd" passes. The description is stored as typed. It also has to show
        // something, because sg13SelectCell ignores a row whose cell is empty.
        if (description.trimmed().size() <= 3) {
            say(CompUploadStatus, QStringLiteral("Type a description of more than 3 characters: nothing was uploaded."), false);
            return;
        }
        // The file is checked before readUpload() reads it for the statement below, and a refusal
        // leaves the upload panel open with its entries.
        if (const QString why = pdfRefusal(Edit291->text(), w.session); !why.isEmpty()) {
            say(CompUploadStatus, why, false);
            return;
        }
        if (!allow::may(QStringLiteral("add a document to the complaint"), {allow::right(w.session, rights::EditComplaint)}, CompUploadStatus))
            return;
        const qlonglong id = openId_;
        // Full and Gone leave the upload panel open, as nothing was written. Stored closes it
        // first, so its message goes to the document list behind.
        switch (CM::upload(w.db(), id, readUpload(Edit291->text()), description)) {
        case CM::Upload::Stored:
            Panel58->hide();
            // The document is already stored here, so trouble with reading the list again gets its
            // own wording.
            w.afterSave(QStringLiteral("The document is stored, but the list was not read again"), [&] {
                fillDocuments();
                say(CompImagesStatus, QStringLiteral("\"%1\" is stored with complaint %2.").arg(description).arg(id), true);
            });
            return;
        case CM::Upload::Full:
            say(CompUploadStatus, QStringLiteral("Complaint %1 holds five documents already: nothing was uploaded.").arg(id), false);
            return;
        case CM::Upload::Gone:
            say(CompUploadStatus, QStringLiteral("Complaint %1 is no longer on file: nothing was uploaded.").arg(id), false);
            return;
        }
    });
}

void ComplaintPanel::Button101Click() {
    w.session.touch();
    Panel58->hide();
}

void ComplaintPanel::sg13SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The row is used as the slot number below, so the heading, rows past the last slot and
        // slots without a description are turned away here.
        if (row < 1 || row > CM::kSlots || sg13->cell(0, row).isEmpty() || openId_ <= 0) return;
        const std::optional<QByteArray> pdf = CM::document(w.db(), openId_, row);
        // No value means that the complaint itself is gone; an empty one, handled next, means that
        // the complaint is there but this slot holds no document.
        if (!pdf) {
            say(CompImagesStatus, QStringLiteral("Complaint %1 is no longer on file.").arg(openId_), false);
            return;
        }
        if (pdf->isEmpty()) {
            say(CompImagesStatus, QStringLiteral("\"%1\" has no document stored.").arg(sg13->cell(0, row)), false);
            return;
        }
        CompImagesStatus->clear();
        showStored(w, *pdf);
    });
}

void ComplaintPanel::Button97Click() {
    w.session.touch();
    // Panel58 may keep its shown state under the hidden parent; Button96Click hides it before the
    // documents are shown again.
    Panel57->hide();
}

}  // namespace staff
