// Coffin inspections: the coffins a branch holds listed item by item, each
// given its condition, coffins found at the branch added, and the lines stored.
#include "mortuary/CoffinInspPanel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <utility>

#include "mortuary/CoffinInsp.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace K = mortuary::coffins;

namespace {
constexpr allow::Right kCoffinRight{124, "Coffin inspect"};
// Users of these branches cannot pick another one: Coffin1Click disables ComboBox257 for them.
const QStringList kOwnBranchOnly = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"), QStringLiteral("Davelo"),
                                    QStringLiteral("Gorvik")};
}  // namespace

// Builds the main panel and its two sub-panels, which stay hidden until a grid line is picked or
// Button573 is clicked. Row 0 of the grid holds the headings, so the loops over its lines start at
// 1.
CoffinInspPan::CoffinInspPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "coffininsp", 10, 10, 777, 477);
    hide();
    ui::title(this, "CoffinInspTitle", QStringLiteral("Coffin Inspection"), 16, 10);
    ComboBox257 = ui::captionLeft(this, QStringLiteral("Select branch"), ui::combo(this, "ComboBox257", 110, 40, 170, 21, false));
    Button571 = ui::button(this, "Button571", QStringLiteral("Load Items"), 300, 38);
    Button573 = ui::button(this, "Button573", QStringLiteral("Add"), 385, 38);
    Button572 = ui::button(this, "Button572", QStringLiteral("Update"), 470, 38);
    Button570 = ui::button(this, "Button570", QStringLiteral("Close"), 555, 38);
    sg105 = std::make_unique<ui::StringGrid>(this, "sg105", 6, 2);
    sg105->setGeometry(10, 72, 762, 320);
    const int widths[] = {64, 58, 318, 186, 64, 64};
    for (int c = 0; c < 6; ++c) sg105->setColWidth(c, widths[c]);
    sg105->widget()->verticalHeader()->setDefaultSectionSize(19);
    Label2646 = ui::label(this, "Label2646", QString(), 16, 400, 500);
    ui::setRed(Label2646, true);

    Panel170 = ui::hiddenPanel(this, "Panel170", 200, 110, 460, 180);
    ui::title(Panel170, "Label2615", QStringLiteral("Item Condition"), 12, 8);
    Label2616 = ui::label(Panel170, "Label2616", QString(), 12, 34, 430);
    ComboBox258 = ui::captionLeft(Panel170, QStringLiteral("Item Condition"), ui::combo(Panel170, "ComboBox258", 110, 62, 330, 21, false));
    ComboBox258->addItems(K::conditions());
    Edit758 = ui::edit(Panel170, "Edit758", 110, 94, 150);
    Label2617 = ui::placeCaptionLeft(Panel170, QStringLiteral("IR Nr"), Edit758);
    Label2631 = ui::label(Panel170, "Label2631", QString(), 300, 96, 40);
    // Never shown: it carries the grid row being edited from sg105SelectCell to Button576Click.
    Label2631->hide();
    Button576 = ui::button(Panel170, "Button576", QStringLiteral("Update"), 280, 140);
    Button577 = ui::button(Panel170, "Button577", QStringLiteral("Cancel"), 365, 140);

    Panel174 = ui::hiddenPanel(this, "Panel174", 200, 110, 460, 200);
    ui::title(Panel174, "CoffinAddTitle", QStringLiteral("Add Item"), 12, 8);
    ComboBox272 = ui::captionLeft(Panel174, QStringLiteral("Select Item"), ui::combo(Panel174, "ComboBox272", 110, 36, 330, 21, false));
    Edit762 = ui::captionLeft(Panel174, QStringLiteral("Item Nr"), ui::edit(Panel174, "Edit762", 110, 66, 150));
    ComboBox273 = ui::captionLeft(Panel174, QStringLiteral("Condition"), ui::combo(Panel174, "ComboBox273", 110, 96, 330, 21, false));
    ComboBox273->addItems(K::conditions());
    Edit763 = ui::captionLeft(Panel174, QStringLiteral("Ir Nr"), ui::edit(Panel174, "Edit763", 110, 126, 150));
    Button594 = ui::button(Panel174, "Button594", QStringLiteral("Add"), 280, 162);
    Button593 = ui::button(Panel174, "Button593", QStringLiteral("Cancel"), 365, 162);

    // `activated` fires only when the user picks an entry, not when code sets the index. So
    // Coffin1Click can select a branch without running ComboBox257Change, and sg105SelectCell has
    // to set the IR field's visibility itself.
    QObject::connect(ComboBox257, &QComboBox::activated, this, [this] { ComboBox257Change(); });
    QObject::connect(ComboBox258, &QComboBox::activated, this, [this] { ComboBox258Change(); });
    ui::onClick(Button571, [this] { Button571Click(); });
    ui::onClick(Button572, [this] { Button572Click(); });
    ui::onClick(Button573, [this] { Button573Click(); });
    ui::onClick(Button570, [this] { Button570Click(); });
    ui::onClick(Button576, [this] { Button576Click(); });
    ui::onClick(Button577, [this] { Button577Click(); });
    ui::onClick(Button594, [this] { Button594Click(); });
    ui::onClick(Button593, [this] { Button593Click(); });
    sg105->onSelectCell([this](int c, int r) { sg105SelectCell(c, r); });
    headings(true);
}

// Defined here because the header only declares ui::StringGrid, and the unique_ptr needs the full
// type to delete it.
CoffinInspPan::~CoffinInspPan() = default;

void CoffinInspPan::headings(bool misspelt) {
    sg105->setHeadings({QStringLiteral("Item Nr"), QStringLiteral("On Hand"), misspelt ? QStringLiteral("Decription") : QStringLiteral("Description"),
                        QStringLiteral("Condition"), QStringLiteral("New Item"), QStringLiteral("IR Nr")});
}

void CoffinInspPan::emptyGrid() { sg105->clearRows(); }

// With atEnd the cells go in a new row below the last; otherwise in the first row under the
// headings whose item cell is empty, and the grid grows only if there is none. With a row count of
// 4, an append writes row 4 and makes the count 5. Cells beyond those given are not written.
void CoffinInspPan::addLine(const QStringList& cells, bool atEnd) {
    int row = 1;
    if (atEnd) {
        row = sg105->rowCount();
    } else {
        while (row < sg105->rowCount() && !sg105->cell(0, row).isEmpty()) ++row;
    }
    if (row >= sg105->rowCount()) sg105->setRowCount(row + 1);
    for (int c = 0; c < cells.size(); ++c) sg105->setCell(c, row, cells[c]);
}

// Opens the panel for a user with the coffin right, always with the user's own branch chosen, both
// sub-panels hidden and no lines listed. Items appear only after Button571Click.
void CoffinInspPan::Coffin1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("open the coffin inspections"), {allow::right(s, kCoffinRight)})) return;
        // The branches are read once and kept for later openings; a combo with fewer than two
        // entries is filled again from the database.
        if (ComboBox257->count() < 2) {
            ComboBox257->clear();
            for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch where funbr = 'Y' order by branchname")))
                ComboBox257->addItem(r.str(u"branchname"));
        }
        ComboBox257->setCurrentIndex(ComboBox257->findText(s.UserBranch));
        // The query lists only branches with funbr = 'Y'. A user of any other branch gets index -1
        // from findText, so that branch is added at the end and selected; otherwise the combo
        // would show no branch.
        if (ComboBox257->currentIndex() < 0) {
            ComboBox257->addItem(s.UserBranch);
            ComboBox257->setCurrentIndex(ComboBox257->count() - 1);
        }
        ComboBox257->setEnabled(!kOwnBranchOnly.contains(s.UserBranch));
        Panel170->hide();
        Panel174->hide();
        // Nothing is listed yet, so there is nothing to complete.
        Label2646->clear();
        headings(true);
        emptyGrid();
        w.openPanel(this);
    });
}

// Empties the grid because Button572Click stores its lines under whatever branch the combo shows
// at that moment; lines loaded for the earlier branch would otherwise be saved under the new one.
void CoffinInspPan::ComboBox257Change() {
    w.session.touch();
    headings(false);
    // Nothing sets this back to false, so after the first change of branch Button571Click hides
    // the "New Item" column at every load.
    newItemHidden_ = true;
    sg105->hideColumn(4);
    emptyGrid();
}

void CoffinInspPan::Button571Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        headings(true);
        if (newItemHidden_) sg105->hideColumn(4);
        emptyGrid();
        const QString branch = ComboBox257->currentText();
        // An empty choice or a name of five characters or fewer loads nothing and leaves the grid
        // empty; "Borelo" has six and passes.
        if (branch.size() <= 5) return;
        const auto lines = K::load(w.db(), branch, sysinfo::today());
        ui::GridBlock list = sg105->block();
        // Only the first three cells are given. The condition is left for the user to fill in, and
        // an empty one is how Button576Click and Button572Click recognise an unfinished line.
        for (const K::Line& l : lines) list.addRow({l.item, l.onHand, l.description});
        sg105->fill(std::move(list));
        ui::tell(Label2646, lines.empty() ? QStringLiteral("No coffin is left to inspect at %1 today.").arg(branch)
                                          : QStringLiteral("You must complete all items."),
                 lines.empty());
    });
}

// Opens the condition panel for the clicked line. The heading row, a row out of range and a row
// without an item are ignored. The panel starts blank even if the line already has a condition, so
// clicking it again means giving the condition anew.
void CoffinInspPan::sg105SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || row >= sg105->rowCount() || sg105->cell(0, row).isEmpty()) return;
    Label2631->setText(QString::number(row));
    Label2616->setText(sg105->cell(0, row) + QLatin1Char(' ') + sg105->cell(2, row));
    Edit758->clear();
    const bool unknown = sg105->cell(0, row) == K::kUnknown;
    // An "Unknown" line stands for stock without an item number, so its condition is fixed to
    // kProblem, the combo is locked and the IR number is asked for at once. For other lines
    // nothing is chosen and the IR field stays hidden until ComboBox258Change.
    ComboBox258->setCurrentIndex(unknown ? ComboBox258->findText(K::kProblem) : -1);
    ComboBox258->setEnabled(!unknown);
    Edit758->setVisible(unknown);
    Label2617->setVisible(unknown);
    Panel170->show();
    Panel170->raise();
}

void CoffinInspPan::ComboBox258Change() {
    w.session.touch();
    const QString c = ComboBox258->currentText();
    // Every condition but kGood needs an IR number; Button576Click checks its length only while
    // the field is showing.
    const bool need = !c.isEmpty() && c != K::kGood;
    Edit758->setVisible(need);
    Label2617->setVisible(need);
}

// Writes the chosen condition and IR number into the line that sg105SelectCell remembered, then
// tells whether the list is complete. Nothing reaches the database until Button572Click.
void CoffinInspPan::Button576Click() {
    w.session.touch();
    if (ComboBox258->currentIndex() < 0) {
        ui::tell(Label2646, QStringLiteral("Pick the item's condition."), false);
        ComboBox258->setFocus();
        return;
    }
    // isVisibleTo asks whether the field itself was hidden within Panel170, whatever the state of
    // the windows around it. "123" is refused, "1234" is accepted.
    if (Edit758->isVisibleTo(Panel170) && Edit758->text().size() <= 3) {
        ui::tell(Label2646, QStringLiteral("Type the IR number, four characters or more."), false);
        Edit758->setFocus();
        return;
    }
    // toInt gives 0 for a text that is no number, and the range check then skips the write. It
    // also skips a row that no longer exists in the grid.
    const int row = Label2631->text().toInt();
    if (row >= 1 && row < sg105->rowCount()) {
        sg105->setCell(3, row, ComboBox258->currentText());
        sg105->setCell(5, row, Edit758->text());
    }
    Panel170->hide();
    // One item without a condition is enough to report that more is to do; rows without an item do
    // not count.
    bool all = true;
    for (int r = 1; r < sg105->rowCount(); ++r)
        if (!sg105->cell(0, r).isEmpty() && sg105->cell(3, r).isEmpty()) all = false;
    ui::tell(Label2646, all ? QStringLiteral("All done, click update to continue") : QStringLiteral("There are more items to do."), all);
}

void CoffinInspPan::Button577Click() {
    w.session.touch();
    Panel170->hide();
}

void CoffinInspPan::Button573Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (sg105->rowCount() <= 3) {
            ui::tell(Label2646, QStringLiteral("Load the items before adding one."), false);
            return;
        }
        Label2646->clear();
        Edit762->clear();
        Edit763->clear();
        // The earlier picks are dropped so that Button594Click's checks apply to this entry, not
        // to the last one.
        ComboBox272->setCurrentIndex(-1);
        ComboBox273->setCurrentIndex(-1);
        if (ComboBox272->count() < 5) {
            ComboBox272->clear();
            ComboBox272->addItems(K::descriptions(w.db(), ComboBox257->currentText()));
            ComboBox272->setCurrentIndex(-1);
        }
        Panel174->show();
        Panel174->raise();
    });
}

void CoffinInspPan::Button594Click() {
    w.session.touch();
    // Each check overwrites the one before, so the focus goes to the last field that fails: with
    // everything blank that is Edit763. Both length tests ask for at least three characters.
    QWidget* missing = nullptr;
    if (ComboBox272->currentIndex() < 0) missing = ComboBox272;
    if (ComboBox273->currentIndex() < 0) missing = ComboBox273;
    if (Edit762->text().size() < 3) missing = Edit762;
    if (Edit763->text().size() <= 2) missing = Edit763;
    if (missing) {
        ui::tell(Label2646, QStringLiteral("Pick the item and its condition, and type an item number and an IR number of three characters or more."), false);
        missing->setFocus();
        return;
    }
    Label2646->clear();
    // A found coffin counts as one on hand and has no "New Item" value. Its condition is already
    // given, so it never holds up the completeness check in Button572Click.
    addLine({Edit762->text(), QStringLiteral("1"), ComboBox272->currentText(), ComboBox273->currentText(), {}, Edit763->text()}, true);
    Panel174->hide();
}

void CoffinInspPan::Button593Click() {
    w.session.touch();
    Panel174->hide();
}

// Saves the inspection in three steps: collect the lines, settle an earlier save whose outcome is
// unknown, then store. The order matters, since storing before the lookup could enter the same
// inspection twice.
void CoffinInspPan::Button572Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Label2646->clear();
        if (!allow::may(QStringLiteral("save a coffin inspection"), {allow::right(w.session, kCoffinRight)}, Label2646)) return;
        std::vector<K::Line> lines;
        QStringList shown;   // the lines as the grid holds them
        for (int r = 1; r < sg105->rowCount(); ++r) {
            const QString item = sg105->cell(0, r), cond = sg105->cell(3, r);
            if (item.isEmpty()) continue;
            // A single unfinished line stops the whole save before anything is looked up or
            // written.
            if (cond.isEmpty()) {
                ui::tell(Label2646, QStringLiteral("Not saved, you must complete all items !"), false);
                return;
            }
            lines.push_back({item, sg105->cell(1, r), sg105->cell(2, r), cond, sg105->cell(4, r), sg105->cell(5, r)});
            // This text is compared with the held lines later. On hand and description are left
            // out, so a line counts as the same when item, condition, new item and IR number
            // agree, as in "C12|There is a problem with this coffin||IR77".
            shown << QStringList{item, cond, sg105->cell(4, r), sg105->cell(5, r)}.join(QLatin1Char('|'));
        }
        // Only the Save answer goes on to the insert; the others return and leave storing to a
        // later click.
        switch (hold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown:
            ui::tell(Label2646, QStringLiteral("Not saved: the earlier inspection is still unconfirmed."), false);
            return;
        // This click stores nothing. If the grid still holds what was saved, it is emptied as
        // after a normal save; if it was changed since, the lines stay. heldLines_ is cleared
        // either way.
        case SaveHold::Next::WasSaved:
            // The lines it held are saved: they are not offered again.
            if (std::exchange(heldLines_, {}) == shown) {
                emptyGrid();
                ui::tell(Label2646, QStringLiteral("Done."), true);
            } else {
                ui::tell(Label2646, QStringLiteral("The earlier inspection was saved; these lines are not yet."), false);
            }
            return;
        }
        try {
            K::save(w.db(), w.session.UserName, ComboBox257->currentText(), lines);
        } catch (const db::Error& e) {
            // Here the failure is certain: the lines stay in the grid for another try, and the
            // error is thrown on for the surrounding guard to deal with.
            if (!e.outcomeUnknown()) {
                ui::tell(Label2646, QStringLiteral("Not saved."), false);
                throw;
            }
            // It may stand: the lines stay, and the next Save looks it up
            // before it saves them again.
            hold_.failed(e, QStringLiteral("The coffin inspection"));
            // Kept so that a later WasSaved answer can tell whether the grid still shows the same
            // inspection.
            heldLines_ = shown;
            ui::tell(Label2646, hold_.held() ? QStringLiteral("The coffin inspection may have been saved: the next Save looks it up first.")
                                             : db::explainSave(e, QStringLiteral("The coffin inspection")),
                     false);
            return;
        }
        // Reached only when the save came back without an error; emptying sooner would lose the
        // user's entries on a failure.
        emptyGrid();
        ui::tell(Label2646, QStringLiteral("Done."), true);
    });
}

// Leaves the grid as it is; Coffin1Click empties it at the next opening.
void CoffinInspPan::Button570Click() {
    w.session.touch();
    w.closePanel(this);
}
