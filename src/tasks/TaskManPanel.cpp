/*
 * Runs the task manager's panel: it builds the widgets, decides which task list the grid shows,
 * and handles sorting, cell colours and the opening of a task. The two openings and the box
 * handlers first set the frame, title and headings, then collect the session, roles and filters
 * into a query, hand it to a list builder and put the returned rows into sg55. The handlers share
 * currentList, listed and the ticks of the boxes, and unticking one box from code runs that box's
 * handler inside the caller. Headings have to be in place before the default list is built,
 * because fill reads one of them back.
 */
#include "tasks/TaskManPanel.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTimeEdit>
#include <memory>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "tasks/FilterLists.h"
#include "tasks/TaskList.h"

namespace {
// prepareFrame writes this title for each list it frames, so a list with another title must set
// its own after that call, as filterList does.
const QString kTitle = QStringLiteral("Tasks assigned to me : In Progress");
const QStringList kHeadings = {QStringLiteral("From"), QStringLiteral("Description"), QStringLiteral("Start Date"),
                               QStringLiteral("End Date"), QStringLiteral("Status")};
// Panels of the manager's other screens that the openings put away, where built.
const std::initializer_list<const char*> kPutAway = {"Panel178", "Panel189", "Panel190", "Panel184", "taskimag", "Panel180"};
// Only Open1Click puts these away as well; the ticker's opening and the box handlers hide just
// Panel77 from this set. Panel79 lies over the list panel at the same place and size, so left
// visible it would cover the grid.
const std::initializer_list<const char*> kOpeningAlso = {"taskrep", "Panel77", "Panel79", "Panel80"};
// The right to print a task: "Print Tasks", position 128 counted from 1.
constexpr int kPrintTasks = 127;
}  // namespace

// The handlers connected here and the operatorFound callback all capture this, so the panel has to
// outlive whatever can still call them.
TaskManPanel::TaskManPanel(Shell& mw) : QFrame(mw.client), w(mw) {
    ui::initPanel(this, "taskman", 0, 0, 797, 517);
    hide();

    Label1569 = ui::label(this, "Label1569", QString(), 620, 250);
    Label1570 = ui::label(this, "Label1570", QString(), 620, 266);
    Label1569->hide();
    Label1570->hide();

    // The list panel, and the Task Status panel laid over it.
    Panel78 = ui::panel(this, "Panel78", 8, 8, 600, 470);
    Label1513 = ui::label(Panel78, "Label1513", QString(), 8, 10);
    ComboBox274 = ui::captionLeft(Panel78, QStringLiteral("Person"), ui::combo(Panel78, "ComboBox274", 440, 8, 150));
    sg55 = std::make_unique<ui::StringGrid>(Panel78, "sg55", tasks::kGridCols, 17);
    sg55->setGeometry(8, 36, 584, 398);
    sg55->setRowHeight(18);
    // One width per grid column: the loop below reads kGridCols entries, so the array must grow
    // with that constant. The 10 for the ID column holds only until a list is framed, when it
    // becomes 60.
    const int widths[] = {10, 115, 158, 117, 123, 64, 64, 187};
    for (int c = 0; c < tasks::kGridCols; ++c) sg55->setColWidth(c, widths[c]);
    sg55->setKeyColumn(0);
    Button166 = ui::button(Panel78, "Button166", QStringLiteral("Close"), 527, 440, 65);

    Panel79 = ui::hiddenPanel(this, "Panel79", 8, 8, 600, 470);
    ui::label(Panel79, "Label1510", QStringLiteral("Task Status"), 8, 10);
    Button618 = ui::button(Panel79, "Button618", QStringLiteral("Print"), 522, 440, 70);

    ui::label(this, "Label1511", QStringLiteral("In Progress"), 620, 12);
    CheckBox320 = ui::check(this, "CheckBox320", QStringLiteral("Assigned To Me"), 620, 32, 150);
    CheckBox321 = ui::check(this, "CheckBox321", QStringLiteral("Assigned By Me"), 620, 52, 150);
    CheckBox332 = ui::check(this, "CheckBox332", QStringLiteral("Tasks In The Future"), 620, 72, 150);
    ComboBox292 = ui::combo(this, "ComboBox292", 620, 92, 110);
    ComboBox292->addItems({QStringLiteral("All"), QStringLiteral("30 Days"), QStringLiteral("60 Days"), QStringLiteral("90 Days")});
    ComboBox292->setCurrentIndex(0);
    ui::label(this, "Label1512", QStringLiteral("Completed"), 620, 124);
    CheckBox319 = ui::check(this, "CheckBox319", QStringLiteral("Assigned To Me"), 620, 144, 150);
    CheckBox318 = ui::check(this, "CheckBox318", QStringLiteral("Assigned By Me"), 620, 164, 150);
    CheckBox548 = ui::check(this, "CheckBox548", QStringLiteral("New Tasks"), 620, 196, 150);
    CheckBox549 = ui::check(this, "CheckBox549", QStringLiteral("Updated Tasks"), 620, 216, 150);
    Label2672 = ui::label(this, "Label2672", QString(), 620, 236, 150);

    // When the operator last logged in or off: held by the two pickers, said
    // under the calendar by its caption (the pickers are nothing to set).
    dt303 = ui::make<QDateEdit>(this, "dt303");
    dt303->setDisplayFormat(ui::kShortDate);
    dt303->setGeometry(612, 424, 100, 21);
    dt303->hide();
    dt304 = ui::make<QTimeEdit>(this, "dt304");
    dt304->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dt304->setGeometry(716, 424, 74, 21);
    dt304->hide();
    Label303 = ui::label(this, "Label303", QStringLiteral("No previous login"), 612, 422, 180, 16);
    Label303Time = ui::label(this, "Label303Time", QString(), 612, 438, 180, 16);
    Button147 = ui::button(this, "Button147", QStringLiteral("Reports"), 620, 484);
    Button161 = ui::button(this, "Button161", QStringLiteral("Close"), 708, 484);

    const std::pair<QCheckBox*, Box> boxes[] = {{CheckBox320, B320}, {CheckBox321, B321}, {CheckBox332, B332}, {CheckBox319, B319},
                                                {CheckBox318, B318}, {CheckBox548, B548}, {CheckBox549, B549}};
    // The init-capture copies the enum value into the lambda, since a structured binding cannot be
    // captured by its plain name in C++17. Every box then goes through boxClick, the same
    // dispatcher the person filter uses.
    for (const auto& [b, which] : boxes) ui::onClick(b, [this, which = which] { boxClick(which); });
    ui::onClick(Button161, [this] { Button161Click(); });
    ui::onClick(Button166, [this] { Button166Click(); });
    // The horizon's change rebuilds the future list: a pick or typing.
    QObject::connect(ComboBox292, &QComboBox::activated, this, [this](int) { CheckBox332Click(); });
    // lineEdit() is null for a combo box that is not editable, hence the test before connecting.
    if (QLineEdit* e = ComboBox292->lineEdit()) QObject::connect(e, &QLineEdit::textEdited, this, [this] { CheckBox332Click(); });
    // The person filter's change: a pick from the list or typing, never a fill by code.
    QObject::connect(ComboBox274, &QComboBox::activated, this, [this](int) { ComboBox274Change(); });
    if (QLineEdit* e = ComboBox274->lineEdit()) QObject::connect(e, &QLineEdit::textEdited, this, [this] { ComboBox274Change(); });
    // The header reports only the column, so row 0, the heading row, is supplied here; the handler
    // refuses any other row.
    QObject::connect(sg55->widget()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { sg55FixedCellClick(col, 0); });
    sg55->onDrawCell([this](QPainter& p, const QRect& r, int col, int row) { sg55DrawCell(p, r, col, row); });
    sg55->onSelectCell([this](int col, int row) { sg55SelectCell(col, row); });

    // After the password check: the roles and the previous login moment.
    w.targets.operatorFound.push_back([this](const db::Row& u) {
        // The two hidden labels are where the roles are kept: fill and filterList read them back
        // as role1 and role2 for each query. Lists built before this callback has run would carry
        // empty roles.
        Label1569->setText(u.str(u"role1"));
        Label1570->setText(u.str(u"role2"));
        const QDateTime last = u.dateTime(u"lastlog");
        dt303->setDate(last.date());
        dt304->setTime(last.time());
        // A first login has no moment to show.
        Label303->setText(last.isValid() ? QStringLiteral("Previous login :") : QStringLiteral("No previous login"));
        Label303Time->setText(last.isValid() ? ui::shortDate(last.date()) + QLatin1Char(' ') + ui::longTime(last.time()) : QString());
    });
}

QCheckBox* TaskManPanel::box(Box b) const {
    // Indexed by the Box value, so the order here must match the enum: B320 is 0 and B549 is 6. A
    // new box needs its entry at the same position in both.
    QCheckBox* const all[] = {CheckBox320, CheckBox321, CheckBox332, CheckBox319, CheckBox318, CheckBox548, CheckBox549};
    return all[b];
}

// setChecked(false) emits nothing on a box that is already unticked, so only ticked boxes run a
// handler. That handler finds its box unticked and builds no list; it may still rewrite the count
// or show the list panel.
void TaskManPanel::untick(std::initializer_list<Box> order) {
    // Unticking a ticked box runs its handler through the box's own signal.
    for (Box b : order) box(b)->setChecked(false);
}

// Both lists are kept for later: the columns go into every list query, while the users serve only
// to fill the person filter at an opening.
void TaskManPanel::loginLists(const QStringList& columns, const QStringList& users) {
    taskColumns = columns;
    users_ = users;
}

void TaskManPanel::showCount() { Label2672->setText(QString::number(listed)); }

void TaskManPanel::boxClick(Box b) {
    switch (b) {
    case B320: CheckBox320Click(); return;
    case B321: CheckBox321Click(); return;
    case B332: CheckBox332Click(); return;
    case B319: CheckBox319Click(); return;
    case B318: CheckBox318Click(); return;
    case B548: CheckBox548Click(); return;
    case B549: CheckBox549Click(); return;
    }
}

// The path of a box that has just lost its tick. The grid keeps its rows and only the count is
// written again; the new and updated boxes also bring the list panel back if it was closed.
void TaskManPanel::otherBoxNotTicked(Box b) {
    switch (b) {
    case B548:
    case B549:
        w.session.touch();
        Panel78->show();
        showCount();
        return;
    default:
        showCount();
        return;
    }
}

// Typing in an editable combo box changes its text but can leave the index on the entry picked
// earlier. Comparing the two tells a real pick from half-typed text; an index of -1 means no pick
// at all.
bool TaskManPanel::personPicked() const {
    const int i = ComboBox274->currentIndex();
    return i >= 0 && ComboBox274->itemText(i) == ComboBox274->currentText();
}

QString TaskManPanel::person() const {
    const QString shown = ComboBox274->currentText();
    return shown != QLatin1String("All") && personPicked() ? shown : QString();
}

void TaskManPanel::CheckBox321Click() { filterList(B321, int(tasks::Filter::ByMeOpen)); }
void TaskManPanel::CheckBox318Click() { filterList(B318, int(tasks::Filter::ByMeDone)); }
void TaskManPanel::CheckBox319Click() { filterList(B319, int(tasks::Filter::ToMeDone)); }
void TaskManPanel::CheckBox332Click() { filterList(B332, int(tasks::Filter::Future)); }
void TaskManPanel::CheckBox548Click() { filterList(B548, int(tasks::Filter::New)); }
void TaskManPanel::CheckBox549Click() { filterList(B549, int(tasks::Filter::Updated)); }

// Builds one of the six lists other than the default one. The number passed in is the
// tasks::Filter value, and it also serves as the index into the shown array below.
void TaskManPanel::filterList(Box b, int list) {
    if (!box(b)->isChecked()) {
        otherBoxNotTicked(b);
        return;
    }
    const auto f = tasks::Filter(list);
    const bool newOrUpdated = f == tasks::Filter::New || f == tasks::Filter::Updated;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The others untick in the group's order; each takes its not-ticked path.
        for (Box o : {B320, B321, B332, B319, B318, B548, B549})
            if (o != b) box(o)->setChecked(false);
        w.session.touch();
        // New and updated tasks skip prepareFrame, so the ID width and the hidden note column are
        // set here by hand. They also hide the seen flag in column 7 and show the panel before the
        // rows are read.
        if (newOrUpdated) {
            Panel78->show();
            sg55->hideColumn(7);
            sg55->setColWidth(0, 60);
            sg55->hideColumn(6);
        } else {
            prepareFrame();
        }
        // Has to follow the branch above, because prepareFrame writes the default list's title
        // into the same label.
        Label1513->setText(tasks::filterTitle(f));
        sg55->setHeadings(QStringList{QStringLiteral("ID")} + tasks::filterHeadings(f));
        if (!newOrUpdated) putAway({"Panel77"});

        tasks::FilterQuery q;
        q.list = f;
        q.user = w.session.UserName;
        q.person = person();
        q.role1 = Label1569->text();
        q.role2 = Label1570->text();
        q.branch = w.session.UserBranch;
        q.horizon = ComboBox292->currentText();
        q.columns = taskColumns;
        q.now = sysinfo::now();
        // Read before the fill, which changes the row count; rowsAfterList needs the old size to
        // decide whether an empty row stays below the new list.
        const int before = sg55->rowCount();
        try {
            tasks::Listed l = tasks::buildFilterList(w.db(), q);
            listed = l.count;
            sg55->fill(std::move(l.block), tasks::rowsAfterList(l.count, before));
        } catch (...) {
            // No list rather than the rows of the last one under this title.
            listed = 0;
            // The rows, the number and the label are brought to zero together, then the exception
            // goes on to the surrounding guard. The lines after the catch are skipped, so
            // currentList still names the list built before.
            sg55->clearRows();
            showCount();
            throw;
        }
        // The order must follow the values of tasks::Filter, not those of List: the entry at
        // position list is the one taken.
        const List shown[] = {List::AssignedByMe, List::DoneByMe, List::DoneToMe, List::Future, List::NewTasks, List::Updated};
        currentList = shown[list];
        Panel78->show();
        if (f == tasks::Filter::ToMeDone) sg55->hideColumn(7);
        if (!newOrUpdated) ui::pump();
        showCount();
    });
}

void TaskManPanel::rebuildShown() {
    // The list shown is built once again: its box ticked (the default list
    // of the opening shows unticked), then its filler. A box ticked now runs
    // its filler through its own signal: once, so that a failing read is told once.
    const auto run = [](QCheckBox* box, const std::function<void()>& fill) {
        // A ticked box would emit nothing on setChecked(true), so its filler is called directly.
        // An unticked one is ticked instead and its signal calls the filler. After an opening with
        // CheckBox320 unticked, for example, the second path builds the default list once.
        if (box->isChecked()) fill();
        else box->setChecked(true);
    };
    // None and Ticker fall to the default and read nothing, so the ticker's list stays as it was
    // built.
    switch (currentList) {
    case List::AssignedToMe: run(CheckBox320, [this] { CheckBox320Click(); }); break;
    case List::AssignedByMe: run(CheckBox321, [this] { CheckBox321Click(); }); break;
    case List::Future: run(CheckBox332, [this] { CheckBox332Click(); }); break;
    case List::DoneToMe: run(CheckBox319, [this] { CheckBox319Click(); }); break;
    case List::DoneByMe: run(CheckBox318, [this] { CheckBox318Click(); }); break;
    case List::NewTasks: run(CheckBox548, [this] { CheckBox548Click(); }); break;
    case List::Updated: run(CheckBox549, [this] { CheckBox549Click(); }); break;
    default: break;
    }
}

// Hides the panel without touching the rows, the ticks or currentList, so rebuildShown can still
// build the same list and show it again.
void TaskManPanel::Button166Click() {
    w.session.touch();
    Panel78->hide();
    ui::pump();
}

void TaskManPanel::showPrint() { shows::visible(Button618, w.session, kPrintTasks); }

void TaskManPanel::prepareFrame() {
    sg55->setColWidth(0, 60);
    sg55->hideColumn(6);
    sg55->setCell(0, 0, QStringLiteral("ID"));
    QWidget *newTask = nullptr, *saveNew = nullptr;
    // The conditional yields one of the two pointer variables, and the widget found is stored in
    // it; a button that is not built leaves its pointer null and is skipped below. The pointers
    // are collected first because lower() moves a widget within its parent's child list, which
    // eachOwn is still walking here.
    eachOwn({"Button162", "Button165"}, [&](QWidget* b) { (b->objectName() == QLatin1String("Button162") ? newTask : saveNew) = b; });
    for (QWidget* c : {newTask, static_cast<QWidget*>(CheckBox320), static_cast<QWidget*>(CheckBox321), static_cast<QWidget*>(CheckBox332),
                       static_cast<QWidget*>(CheckBox318), static_cast<QWidget*>(CheckBox319), static_cast<QWidget*>(Button161), saveNew})
        if (c) c->lower();
    Label1513->setText(kTitle);
}

// Builds the default list for its three callers, told apart by the tasks::Builder value. Each
// caller sets the frame and the headings first, and shows the panel and the count afterwards.
void TaskManPanel::fill(int builder) {
    const auto b = tasks::Builder(builder);
    tasks::ListQuery q;
    q.builder = b;
    q.user = w.session.UserName;
    q.role1 = Label1569->text();
    q.role2 = Label1570->text();
    q.branch = w.session.UserBranch;
    q.columns = taskColumns;
    // Only the rebuild from the box narrows by creator; both openings set the filter to "All"
    // beforehand. Typed text that matches no entry leaves the creator empty, which means all
    // creators.
    if (b == tasks::Builder::Rebuild && ComboBox274->currentText() != QLatin1String("All") && personPicked())
        q.creator = ComboBox274->currentText();
    q.now = sysinfo::now();
    const int before = sg55->rowCount();
    try {
        // Whether column 1 shows the creator is read from the grid's own heading. A sorted column
        // reads "From>" or "From<" and would not match, so the callers write fresh headings before
        // coming here.
        tasks::Listed l = tasks::buildList(w.db(), q, sg55->cell(1, 0) == QLatin1String("From"));
        listed = l.count;
        sg55->fill(std::move(l.block), tasks::rowsAfterList(l.count, before));
    } catch (...) {
        // No list rather than the rows of the last one under this title.
        listed = 0;
        sg55->clearRows();
        showCount();
        throw;
    }
    // An opening and a rebuild count as the same list, so a later rebuildShown goes through
    // CheckBox320 for both. This is reached only when the rows were read without an exception.
    currentList = b == tasks::Builder::Ticker ? List::Ticker : List::AssignedToMe;
}

// Calls fn during the walk over the live child lists, so fn must not add, delete or restack
// widgets; hiding them is fine.
void TaskManPanel::eachOwn(std::initializer_list<const char*> names, const std::function<void(QWidget*)>& fn) const {
    // The manager's screens are its own children, their buttons one level
    // down: two levels of names, never the window's whole tree.
    const auto named = [&](const QObject* o) {
        for (const char* n : names)
            if (o->objectName() == QLatin1String(n)) return true;
        return false;
    };
    for (QObject* c : children()) {
        if (!c->isWidgetType()) continue;
        if (named(c)) fn(static_cast<QWidget*>(c));
        // Only frames are searched one level deeper, and a frame that matched by name has its
        // children searched too.
        if (!qobject_cast<QFrame*>(c)) continue;
        for (QObject* inner : c->children())
            if (inner->isWidgetType() && named(inner)) fn(static_cast<QWidget*>(inner));
    }
}

void TaskManPanel::putAway(std::initializer_list<const char*> names) {
    eachOwn(names, [](QWidget* p) { p->hide(); });
}

void TaskManPanel::showAllPeople() {
    // The opening's lists follow no person: the filter shows so.
    const QSignalBlocker quiet(ComboBox274);
    // Entry 0 is "All" whenever Open1Click has filled the box. The ticker can come before any such
    // fill; the box is then empty and takes the word as text, which fill and person() also read as
    // no filter.
    if (ComboBox274->count() > 0) ComboBox274->setCurrentIndex(0);
    else ComboBox274->setEditText(QStringLiteral("All"));
}

void TaskManPanel::Open1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2672->clear();
        putAway(kPutAway);
        w.openPanel(this);
        showPrint();
        // The person filter: refilled while it holds fewer than five entries.
        if (ComboBox274->count() < 5) {
            QStringList names = users_;
            // Four names plus "All" make five entries, so such a box is kept at the next opening.
            // With three names from the login the table is queried instead, and if that gives
            // three again the box holds four entries and is refilled next time.
            if (names.size() < 4) {
                names.clear();
                for (const db::Row& u : w.db().query(QStringLiteral("select name from users where lidno like '1%' order by name")))
                    names << u.str(u"name");
            }
            const QSignalBlocker quiet(ComboBox274);
            ComboBox274->clear();
            ComboBox274->addItem(QStringLiteral("All"));
            ComboBox274->addItems(names);
        }
        showAllPeople();
        putAway(kOpeningAlso);
        raise();
        prepareFrame();
        // Must come before fill: the handlers run by this still write the old count, which
        // showCount replaces after the new list is in.
        untick({B319, B332, B318, B321});
        sg55->setHeadings(QStringList{QStringLiteral("ID")} + kHeadings);
        fill(int(tasks::Builder::Opening));
        Panel78->show();
        sg55->hideColumn(7);
        showCount();
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("Task manager opened."));
    });
}

// Unticking only writes the count again and leaves the rows standing. Ticking unticks the other
// six boxes, whose handlers then take their short path, so a single list is built.
void TaskManPanel::CheckBox320Click() {
    if (!CheckBox320->isChecked()) {
        showCount();
        return;
    }
    w.guard(__PRETTY_FUNCTION__, [&] {
        untick({B321, B332, B319, B318, B548, B549});
        prepareFrame();
        sg55->setHeadings(QStringList{QStringLiteral("ID")} + kHeadings);
        putAway({"Panel77"});
        fill(int(tasks::Builder::Rebuild));
        Panel78->show();
        ui::pump();
        showCount();
    });
}

// Follows the opening's path with the ticker's builder, but neither fills the person filter nor
// writes an audit entry.
void TaskManPanel::ALScrollingText1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2672->clear();
        putAway(kPutAway);
        w.openPanel(this);
        showPrint();
        showAllPeople();
        raise();
        prepareFrame();
        untick({B319, B332, B318, B321});
        sg55->setHeadings(QStringList{QStringLiteral("ID")} + kHeadings);
        putAway({"Panel77"});
        fill(int(tasks::Builder::Ticker));
        Panel78->show();
        showCount();
        ui::pump();
    });
}

void TaskManPanel::Button161Click() {
    w.session.touch();
    w.closePanel(this);
    ui::pump();
}

// Builds the ticked list again for the new person. The tick is tested at each box's turn, since a
// handler unticks the others as it runs. With no box ticked nothing is built, and an index below 0
// ends the call early.
void TaskManPanel::ComboBox274Change() {
    w.session.touch();
    if (ComboBox274->currentIndex() < 0) return;
    // Each box ticked when its turn comes runs its handler.
    for (Box b : {B320, B321, B332, B319, B318, B548, B549})
        if (box(b)->isChecked()) boxClick(b);
}

void TaskManPanel::sg55FixedCellClick(int col, int row) {
    w.session.touch();
    // Columns 6 and 7 hold the note time and the seen flag, which carry no heading to click, so
    // sorting stops at column 5.
    if (row != 0 || col < 0 || col >= 6) return;
    const QString head = sg55->cell(col, 0);
    // The marker in the heading is the only memory of the sort direction. A plain "Start Date"
    // gives false and becomes "Start Date>"; the next click gives true and turns it into "Start
    // Date<".
    const bool ascending = head.endsWith(QLatin1Char('>'));
    sg55->sortBy(col, ascending);
    // The list's own headings ("Next Date" of the future list too), their markers gone.
    QStringList heads;
    // Markers are stripped from all six headings before one is added, so only the column sorted
    // last carries one.
    for (int c = 0; c < 6; ++c) {
        QString h = sg55->cell(c, 0);
        while (h.endsWith(QLatin1Char('>')) || h.endsWith(QLatin1Char('<'))) h.chop(1);
        heads << h;
    }
    heads[col] += ascending ? QLatin1Char('<') : QLatin1Char('>');
    sg55->setHeadings(heads);
}

void TaskManPanel::sg55DrawCell(QPainter& p, const QRect& r, int col, int row) {
    QColor colour;
    // Today is taken at each paint, so an end date can change colour after midnight without the
    // list being read again. The ID's colour depends on the hidden columns 6 and 7 of the same
    // row, which must therefore stay filled.
    if (col == 4) colour = tasks::endDateColour(sg55->cell(4, row), sysinfo::now().date());
    else if (col == 0) colour = tasks::idColour(sg55->cell(6, row), sg55->cell(7, row));
    if (!colour.isValid()) return;
    const QPalette& pal = sg55->widget()->palette();
    // The background is painted again before the text, with the highlight brush on the selected
    // row so that a coloured cell does not break the selection bar.
    p.fillRect(r, sg55->selectedRow() == row ? pal.highlight() : pal.base());
    p.setPen(colour);
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, sg55->cell(col, row));
}

void TaskManPanel::sg55SelectCell(int col, int row) {
    w.session.touch();
    const QString text = sg55->cell(col, row);
    // Blank cells open nothing, which covers the empty row that can stand below a short list.
    if (text.isEmpty() || text == QLatin1String(" ")) return;
    // The ID always comes from column 0, whichever column was selected. Calling an empty
    // std::function throws, so the opener is tested first.
    if (openTask) openTask(sg55->cell(0, row));
}
