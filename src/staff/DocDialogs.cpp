/*
 * Builds the search, create and question dialogs as structs of Qt widgets, and runs the
 * read-and-sign log as a panel of its own. The builders lay out hidden controls under the caller's
 * names and connect nothing; the owner hooks up the buttons and then calls runSearch, newDocument
 * or createDocument. The log connects its own controls: open fills the employee grid, a click
 * there puts the name in a hidden label, and that label decides whose entries are listed and for
 * whom a document is added. Clicks that read or change the database run inside the shell's guard.
 */
#include "staff/DocDialogs.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace staff {

// The grid is held by a unique_ptr, so the struct can be moved to its owner but not copied. The
// other members are plain pointers to widgets built under the panel.
SearchDialog buildSearch(QWidget* parent, const std::array<const char*, 5>& names, const QString& caption) {
    SearchDialog d;
    d.panel = ui::hiddenPanel(parent, names[0], 120, 40, 520, 360);
    d.caption = ui::label(d.panel, "SearchCaption", caption, 12, 12);
    d.text = ui::edit(d.panel, names[1], 12, 34, 300);
    d.search = ui::button(d.panel, names[3], QStringLiteral("Search"), 322, 32, 80);
    d.status = statusLine(d.panel, "SearchStatus", 12, 60, 490, 20);
    d.found = std::make_unique<ui::StringGrid>(d.panel, names[2], 3, 2);
    d.found->setGeometry(12, 84, 496, 232);
    d.found->setHeadings({QString(), QStringLiteral("OP"), QStringLiteral("Where")});
    // Column 0 carries the document's tranid, so a row keeps its key without showing it.
    d.found->hideColumn(0);
    d.found->setColWidth(1, 360);
    d.found->setColWidth(2, 100);
    d.close = ui::button(d.panel, names[4], QStringLiteral("Close"), 432, 324, 75);
    return d;
}

void runSearch(db::Connection& c, docs::Kind k, SearchDialog& d) {
    const QString text = d.text->text();
    // The length is that of the text as typed, spaces included: "abc" is refused, "abcd" runs. The
    // return comes before the fill, so an earlier result stays in the grid under the message.
    if (text.size() < 4) {
        say(d.status, QStringLiteral("Type four characters or more to search for."), false);
        return;
    }
    // The hits are gathered in a block first, and the grid is filled after the search has
    // returned; a search that throws does not reach the fill.
    ui::GridBlock rows = d.found->block();
    for (const docs::Found& f : docs::search(c, k, text)) {
        rows << QString::number(f.tranid) << f.name << f.where;
        rows.endRow();
    }
    // Counted before the fill, because the block is moved away there.
    const int n = rows.rows();
    d.found->fill(std::move(rows));
    say(d.status, n == 0 ? QStringLiteral("Nothing holds \"%1\".").arg(text) : QStringLiteral("%1 found.").arg(n), n > 0);
}

CreateDialog buildCreate(QWidget* parent, const std::array<const char*, 9>& names, const QString& title) {
    CreateDialog d;
    d.panel = ui::hiddenPanel(parent, names[0], 140, 50, 480, 290);
    ui::title(d.panel, "CreateTitle", title, 12, 8);
    d.name = ui::captionLeft(d.panel, QStringLiteral("Name :"), ui::edit(d.panel, names[1], 110, 40, 340));
    d.description = ui::captionLeft(d.panel, QStringLiteral("Description : "), ui::edit(d.panel, names[2], 110, 70, 340));
    ui::label(d.panel, "CreateSecurity", QStringLiteral("Security :"), 12, 104);
    // The three choices stand at y = 104, 134 and 164 and take names[3] to names[5]. Their lists
    // are left empty here for the owner to fill before the dialog is shown.
    for (int i = 0; i < 3; ++i) d.choices[size_t(i)] = ui::combo(d.panel, names[size_t(3 + i)], 110, 104 + 30 * i, 200);
    d.status = statusLine(d.panel, names[6], 12, 198, 456);
    d.create = ui::button(d.panel, names[7], QStringLiteral("Create"), 290, 250, 80);
    d.cancel = ui::button(d.panel, names[8], QStringLiteral("Cancel"), 380, 250, 80);
    return d;
}

// Clears the entries but keeps the items of the choices, so the lists need not be read again for
// the next document.
void resetCreate(CreateDialog& d) {
    d.name->clear();
    d.description->clear();
    for (QComboBox* c : d.choices) {
        // Both calls are needed: an editable combo can hold typed text while no item is selected.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    d.status->clear();
    d.name->setFocus();
}

// Name and description are passed as typed, while the second and third choices are trimmed.
// Nothing is refused here; the caller has the result checked before it saves.
docs::NewDocument newDocument(const CreateDialog& d) {
    // The first choice is picked from its list; the others may be typed ("Admin", "Funeral").
    const QString first = d.choices[0]->currentIndex() >= 0 && d.choices[0]->currentText() == d.choices[0]->itemText(d.choices[0]->currentIndex())
                              ? d.choices[0]->currentText()
                              : QString();
    // The first choice is empty here unless its text equals the selected item. An editable combo
    // can keep its index while the user types, so "All" changed to "Allx" gives an empty string.
    return {d.name->text(), d.description->text(), first, d.choices[1]->currentText().trimmed(), d.choices[2]->currentText().trimmed()};
}

// The save goes through the caller's hold, together with what the dialog's fields contain.
// NotSaved leaves the dialog open with its entries for another try; the other outcomes close it.
bool createDocument(Shell& w, SaveHold& hold, CreateDialog& dialog, docs::Kind k, const docs::NewDocument& d, const QString& created) {
    const QString what = QStringLiteral("\"%1\"").arg(d.name);
    if (hold.run(w.db(), what, ui::entries(dialog.panel), [&] { docs::create(w.db(), k, d, &w.session, created); }) == SaveHold::Ran::NotSaved) return false;
    dialog.panel->hide();
    return true;
}

// The question acts on neither answer: the caller must connect both buttons and hide the panel.
QuestionDialog buildQuestion(QWidget* parent, const std::array<const char*, 3>& names, const QString& title, const QString& question) {
    QuestionDialog d;
    d.panel = ui::hiddenPanel(parent, names[0], 220, 120, 340, 130);
    ui::title(d.panel, "QuestionTitle", title, 12, 8);
    ui::label(d.panel, "QuestionText", question, 12, 40);
    d.yes = ui::button(d.panel, names[1], QStringLiteral("Yes"), 150, 90, 80);
    d.no = ui::button(d.panel, names[2], QStringLiteral("No"), 240, 90, 80);
    return d;
}

// --- the read-and-sign log -------------------------------------------------------

ReadLog::ReadLog(Shell& shell, QWidget* parent, docs::Kind kind, const LogNames& n, const QString& title, const QString& readTitle,
                 const QString& addTitle)
    : QFrame(parent), w(shell), kind_(kind) {
    ui::initPanel(this, n.panel, 20, 20, 737, 437);
    setProperty("hvxOverlay", true);
    // Stays hidden until open has filled the employee list.
    hide();
    ui::title(this, "LogTitle", title, 12, 8);
    ui::label(this, "LogEmployees", QStringLiteral("Employes"), 12, 32);
    employees = std::make_unique<ui::StringGrid>(this, n.employees, 2, 10);
    employees->setGeometry(8, 50, 290, 340);
    employees->setColWidth(0, 150);
    employees->setColWidth(1, 110);
    employees->setHeadings({QStringLiteral("Name"), QStringLiteral("Branch")});
    ui::label(this, "LogReads", readTitle, 312, 32);
    reads = std::make_unique<ui::StringGrid>(this, n.reads, 4, 2);
    reads->setGeometry(308, 50, 420, 340);
    reads->setHeadings({QString(), QStringLiteral("Date"), QStringLiteral("OP Name"), QStringLiteral("Signed")});
    // The hidden column holds the entry's tranid, which signedClick needs to sign the right row.
    reads->hideColumn(0);
    reads->setColWidth(1, 130);
    reads->setColWidth(2, 170);
    reads->setColWidth(3, 90);
    // Serves as the log's memory of the chosen employee rather than as a display; an empty text
    // means that nobody is chosen.
    employee = ui::label(this, "LogEmployee", QString(), 400, 8, 100);
    employee->hide();
    status = statusLine(this, "LogStatus", 8, 396, 440);
    add = ui::button(this, n.add, QStringLiteral("Add"), 470, 404, 75);
    logs = ui::button(this, n.logs, QStringLiteral("Logs"), 552, 404, 75);
    close = ui::button(this, n.close, QStringLiteral("Close"), 652, 404, 75);

    addPanel = ui::hiddenPanel(this, n.addPanel, 160, 90, 420, 170);
    ui::title(addPanel, "AddReadTitle", addTitle, 12, 8);
    addFor = ui::label(addPanel, "AddReadFor", QString(), 12, 36, 396);
    addDocument = ui::combo(addPanel, n.addDocument, 12, 64, 396, 21, false);
    addOk = ui::button(addPanel, n.addOk, QStringLiteral("Add"), 240, 128, 80);
    addCancel = ui::button(addPanel, n.addCancel, QStringLiteral("Cancel"), 328, 128, 80);

    viewPanel = ui::hiddenPanel(this, n.viewPanel, 20, 30, 697, 380);
    ui::title(viewPanel, "ViewLogTitle", QStringLiteral("View Log"), 12, 8);
    from = ui::captionLeft(viewPanel, QStringLiteral("From"), ui::dateEdit(viewPanel, n.from, 60, 36, 110));
    to = ui::captionLeft(viewPanel, QStringLiteral("To"), ui::dateEdit(viewPanel, n.to, 210, 36, 110));
    name = ui::combo(viewPanel, n.name, 380, 36, 180, 21, false);
    QLabel* nameCaption = ui::placeCaptionLeft(viewPanel, QStringLiteral("Name"), name);
    // The name filter is built for both kinds, so the pointer is valid, but it is shown for
    // procedures alone; viewClick passes an empty name for the other kind.
    if (kind != docs::Kind::Procedures) {
        name->hide();
        nameCaption->hide();
    }
    view = ui::button(viewPanel, n.view, QStringLiteral("View"), 580, 34, 80);
    lines = std::make_unique<ui::StringGrid>(viewPanel, n.lines, 3, 7);
    lines->setGeometry(8, 68, 680, 260);
    lines->setColWidth(0, 150);
    lines->setColWidth(1, 140);
    lines->setColWidth(2, 360);
    lines->setHeadings({QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Description")});
    written = statusLine(viewPanel, "ViewLogWritten", 8, 334, 580, 36);
    viewClose = ui::button(viewPanel, n.viewClose, QStringLiteral("Close"), 610, 344, 75);

    employees->onSelectCell([this](int c, int r) { employeeClick(c, r); });
    reads->onSelectCell([this](int c, int r) { signedClick(c, r); });
    ui::onClick(add, [this] { addClick(); });
    ui::onClick(addOk, [this] { addOkClick(); });
    ui::onClick(addCancel, [this] { addCancelClick(); });
    ui::onClick(logs, [this] { viewOpen(); });
    ui::onClick(view, [this] { viewClick(); });
    ui::onClick(viewClose, [this] { viewCloseClick(); });
    ui::onClick(close, [this] { closeClick(); });
}

ReadLog::~ReadLog() = default;

// Starts with no employee chosen. The two inner dialogs are hidden too, because they are children
// of this frame and would come back with it if the log had been closed while one was open.
void ReadLog::open() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("open the read-and-sign log"), {allow::right(w.session, rights::Administers)})) return;
        employee->clear();
        status->clear();
        addPanel->hide();
        viewPanel->hide();
        // Read before show, so a failure here leaves the log closed.
        readlog::employees(w.db(), *employees, 10);
        show();
        raise();
    });
}

void ReadLog::employeeClick(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Row 0 is the heading. A blank row below it is accepted: it empties the label, and
        // listReads then empties the list.
        if (row < 1 || row >= employees->rowCount()) return;
        employee->setText(employees->cell(0, row));
        status->clear();
        listReads();
    });
}

// Rebuilds the list from the database for the name in the hidden label, or empties it when there
// is none. The fourth cell stays empty for an unsigned entry, and signedClick relies on that.
void ReadLog::listReads() {
    ui::GridBlock rows = reads->block();
    if (!employee->text().isEmpty())
        for (const readlog::Entry& e : readlog::entries(w.db(), kind_, employee->text())) {
            rows << QString::number(e.tranid) << shortDateTime(e.date) << e.description
                 << (readlog::isSigned(e.signedOn) ? ui::shortDate(e.signedOn) : QString());
            rows.endRow();
        }
    reads->fill(std::move(rows));
}

// A click in the "Signed" column switches the signature: an empty cell is signed with today's
// date, a filled one has its signature taken back.
void ReadLog::signedClick(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (col != 3 || row < 1 || row >= reads->rowCount()) return;
        // A row that holds no log entry is left alone.
        const qlonglong id = reads->cell(0, row).toLongLong();
        if (id <= 0) return;
        // The direction comes from the cell on screen, so the question put to allow::may matches
        // what the user sees.
        const bool signing = reads->cell(3, row).isEmpty();
        const QString document = reads->cell(2, row);
        if (!allow::may(signing ? QStringLiteral("sign this entry as read") : QStringLiteral("take this entry's signature back"),
                        {allow::right(w.session, rights::Administers)}))
            return;
        // Taken once, so the date stored and the date shown are the same even around midnight.
        const QDate today = sysinfo::today();
        const bool done = signing ? readlog::sign(w.db(), w.session, kind_, id, today) : readlog::unsign(w.db(), w.session, kind_, id);
        // False means that no such entry was found; the cell keeps its text and the user is told.
        if (!done) {
            say(status, QStringLiteral("This entry is no longer in the log."), false);
            return;
        }
        // This one cell is changed in place; the list is not read again, so its order and position
        // stay.
        reads->setCell(3, row, signing ? ui::shortDate(today) : QString());
        say(status, signing ? QStringLiteral("%1 is signed.").arg(document) : QStringLiteral("%1 is no longer signed.").arg(document), true);
    });
}

void ReadLog::addClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        addDocument->setCurrentIndex(-1);
        if (employee->text().isEmpty()) {
            say(status, QStringLiteral("Choose the employee first."), false);
            return;
        }
        addFor->setText(QStringLiteral("Add read op for user : ") + employee->text());
        // A list of three or more names is kept for the next opening; a shorter one is read
        // afresh.
        if (addDocument->count() < 3) {
            addDocument->clear();
            addDocument->addItems(docs::names(w.db(), kind_));
            // Adding items to an empty combo selects the first, which addOkClick would take for
            // the user's choice.
            addDocument->setCurrentIndex(-1);
        }
        addPanel->show();
        addPanel->raise();
    });
}

void ReadLog::addOkClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (addDocument->currentIndex() < 0) {
            say(status, QStringLiteral("Pick the document to add."), false);
            return;
        }
        if (!allow::may(QStringLiteral("add a document to read"), {allow::right(w.session, rights::Administers)})) return;
        // The employee comes from the hidden label and the document from the combo, both by name.
        // addClick opens the dialog only when the label is filled.
        readlog::assign(w.db(), kind_, employee->text(), addDocument->currentText());
        addPanel->hide();
        say(status, QStringLiteral("%1 is added for %2.").arg(addDocument->currentText(), employee->text()), true);
        // The list shows the new entry at once.
        w.afterSave(QStringLiteral("The entry is added, but the list was not read again"), [&] { listReads(); });
    }, {addPanel, [&] {
        // Given to the guard with the dialog: it closes the dialog and reads the list as after a
        // finished add, without calling assign a second time.
        addPanel->hide();
        listReads();
    }});
}

// Marks activity for the idle log-off and hides the dialog; the choice left in the combo is
// dropped at the next addClick.
void ReadLog::addCancelClick() {
    w.session.touch();
    addPanel->hide();
}

void ReadLog::viewOpen() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        from->setDate(sysinfo::today());
        to->setDate(sysinfo::today());
        // Empties the lines of the previous view, which belonged to other dates or another user.
        lines->fill(lines->block(), 7);
        written->clear();
        if (kind_ == docs::Kind::Procedures) {
            name->setCurrentIndex(-1);
            // "All" comes first, then the active users. Five or more items are taken as loaded and
            // kept.
            if (name->count() < 5) {
                name->clear();
                name->addItem(QStringLiteral("All"));
                name->addItems(activeNames(w.db()));
                name->setCurrentIndex(-1);
            }
        }
        viewPanel->show();
        viewPanel->raise();
    });
}

// Shows the audit rows between the two dates. For procedures the chosen name narrows them, and the
// same rows are also written to a file.
void ReadLog::viewClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("view the log"), {allow::right(w.session, rights::Administers)})) return;
        const bool procedures = kind_ == docs::Kind::Procedures;
        const std::vector<readlog::AuditLine> rows =
            readlog::auditRows(w.db(), kind_, from->date(), to->date(), procedures ? name->currentText() : QString());
        ui::GridBlock cells = lines->block();
        for (const readlog::AuditLine& a : rows) {
            cells << shortDateTime(a.date) << a.user << a.description;
            cells.endRow();
        }
        lines->fill(std::move(cells), 7);
        // Cleared before the write, so a write that fails does not leave the previous file's name
        // on show. The grid is filled by then and keeps its rows.
        written->clear();
        if (procedures) written->setText(QStringLiteral("Written: ") + readlog::writeAuditFile(rows, sysinfo::now().time()));
    });
}

void ReadLog::viewCloseClick() {
    w.session.touch();
    viewPanel->hide();
}

// Hides the log without clearing it; open resets the choice and the inner dialogs.
void ReadLog::closeClick() {
    w.session.touch();
    hide();
}

}  // namespace staff
