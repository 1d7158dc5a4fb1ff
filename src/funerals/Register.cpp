// The arrangement register: opening it, the six periods and the grid, and
// selecting a row. The side panels' handlers are in AuthCancel.cpp and
// SpecialOrder.cpp, the reopening in Reopen.cpp.
#include "funerals/Register.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include "funerals/ArrangePanel.h"
#include "funerals/Reopen.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace funerals::reg {

// Both bounds are exclusive and sit a minute inside the day. With today 10 June, PastWeek gives
// after 3 June 00:01 and before 10 June 23:59, and NextWeek after 10 June 00:01 and before 17 June
// 23:59, so a funeral at 11:00 today is in both lists. A side left as nullopt adds no condition in
// filter().
Bounds bounds(Period p, const QDate& today) {
    auto at = [](const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); };
    switch (p) {
    case Period::PastWeek:
        return {at(today.addDays(-7), 0, 1), at(today, 23, 59)};
    case Period::PastMonth:
        return {at(today.addDays(-30), 0, 1), at(today, 23, 59)};
    case Period::AllPast:
        return {std::nullopt, at(today, 23, 59)};
    case Period::NextWeek:
        return {at(today, 0, 1), at(today.addDays(7), 23, 59)};
    case Period::NextMonth:
        // Today's funerals are not in this list.
        return {at(today, 23, 59), at(today.addDays(30), 23, 59)};
    case Period::NextAll:
        return {at(today, 0, 1), std::nullopt};
    }
    // Each of the six periods returns above; a value outside them would get two open bounds.
    return {};
}

// The comparison is exact, case and spaces included, so a branch written in another way is held to
// its own arrangements.
bool allBranches(const QString& b) {
    return b == QLatin1String("Head Office") || b == QLatin1String("Workshop") || b == QLatin1String("Finance");
}

}  // namespace funerals::reg

namespace {

using funerals::reg::Period;

constexpr int kRows = 9;   // the heading and eight data rows
// The order here is shared with kWidths and with the field list in ShowGrid(), so a column is
// moved in all three together. FunGridSelectCell() also relies on two positions: column 0 must
// hold the deceased's name and column 6 the arrangement's tranid.
const char* const kHeads[] = {"Deceased", "Branch", "Date Done", "Received", "Death Date", "Lowering", "ID", "Auth No", "User"};
const int kWidths[] = {139, 87, 102, 75, 74, 76, 31, 89, 107};

// The past lists are sorted newest first and the others oldest first, so that the row limit in
// filter() cuts off the arrangements furthest from today in both directions.
bool pastPeriod(Period p) { return p == Period::PastWeek || p == Period::PastMonth || p == Period::AllPast; }

}  // namespace

// The view must have built its Panel20, Panel34 and Button384 before this runs, since
// buildSidePanels() puts controls on the two panels and build() connects the button.
FunRegister::FunRegister(Shell& shell, ViewArrange& view) : w(shell), v(view) {
    build();
    buildSidePanels();
}

// The grid object is made with new in build() and deleted here, which is why the class cannot be
// copied: two copies would delete the same grid.
FunRegister::~FunRegister() { delete FunGrid; }

// The handlers connected here hold this register's pointer, so the register has to outlive any
// click or selection the view can still deliver.
void FunRegister::build() {
    FunGrid = new ui::StringGrid(&v, "FunGrid", 9, kRows);
    FunGrid->setGeometry(4, 58, 779, 390);
    for (int c = 0; c < 9; ++c) FunGrid->setColWidth(c, kWidths[c]);
    // Headed from the start: a save shows the list before the register was ever opened.
    QStringList heads;
    for (const char* h : kHeads) heads << QString::fromLatin1(h);
    FunGrid->setHeadings(heads);
    FunGrid->onSelectCell([this](int col, int row) { FunGridSelectCell(col, row); });
    // The grid lies under the wizard's pages.
    FunGrid->widget()->lower();

    // Each entry points at the member that is to receive its button, so the loop below both
    // creates the button and fills the member.
    struct Radio { QRadioButton** b; const char* name; const char* caption; int x; };
    const Radio radios[] = {{&Pastweek, "Pastweek", "Last Week", 4},      {&PastMonth, "PastMonth", "Last Month", 96},
                            {&AllPast, "AllPast", "All Past", 188},       {&NextWeek, "NextWeek", "Next Week", 280},
                            {&NextMonth, "NextMonth", "Next Month", 372}, {&NextAll, "NextAll", "All Future", 464}};
    for (const Radio& r : radios) {
        *r.b = ui::make<QRadioButton>(&v, r.name, QString::fromLatin1(r.caption));
        (*r.b)->setGeometry(r.x, 34, 90, 20);
        (*r.b)->setAutoExclusive(true);
        (*r.b)->lower();   // under the pages, as the grid
    }
    // The buttons listen to clicked and not to toggled: filter() checks a button itself, and that
    // must not read the list a second time.
    QObject::connect(Pastweek, &QRadioButton::clicked, &v, [this] { PastweekClick(); });
    QObject::connect(PastMonth, &QRadioButton::clicked, &v, [this] { PastMonthClick(); });
    QObject::connect(AllPast, &QRadioButton::clicked, &v, [this] { AllPastClick(); });
    QObject::connect(NextWeek, &QRadioButton::clicked, &v, [this] { NextWeekClick(); });
    QObject::connect(NextMonth, &QRadioButton::clicked, &v, [this] { NextMonthClick(); });
    QObject::connect(NextAll, &QRadioButton::clicked, &v, [this] { NextAllClick(); });
    // Hidden until ShowGrid() finds more rows than the cap.
    FunGridMore = ui::label(&v, "FunGridMore", QString(), 4, 470);
    ui::setRed(FunGridMore);
    FunGridMore->hide();
    FunGridMore->lower();
    // Hidden until saved() has something to say, and hidden again when the user picks a period.
    FunSaved = ui::label(&v, "FunSaved", QString(), 4, 452);
    FunSaved->hide();
    FunSaved->lower();

    Button330 = ui::button(&v, "Button330", QStringLiteral("Arrangements"), 400, 3, 90);
    Button389 = ui::button(&v, "Button389", QStringLiteral("Special Coffin"), 500, 3, 90);
    Button330->hide();
    Button389->hide();
    ui::onClick(Button389, [this] { Button389Click(); });
    // The button belongs to the view, but its press is handled by this class.
    ui::onClick(v.Button384, [this] { Button384Click(); });
}

// Narrower than allBranches(): Workshop lists the arrangements of every branch but is not offered
// the special coffin.
void FunRegister::applyButtonRules() {
    const QString& b = w.session.UserBranch;
    Button389->setVisible(b == QLatin1String("Finance") || b == QLatin1String("Head Office"));
}

// Closing Panel34 and setting the buttons happen for every user; the panel comes forward and the
// list is read only for one who may list. The drivers are filled last, in either case.
void FunRegister::ViewArrangements1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        v.Panel34->hide();
        // Enabled whatever state an earlier selection left the grid in, as FunGridSelectCell()
        // switches it off while a row loads.
        FunGrid->widget()->setEnabled(true);
        applyButtonRules();
        if (mayList()) {
            w.openPanel(&v);
            for (QWidget* side : {v.Panel34, v.Panel20, v.Panel140, v.Panel72}) side->hide();
            Button330->setVisible(funerals::reg::allBranches(w.session.UserBranch));
            v.raise();
            // The pages are filled for the branch they open for (a new
            // arrangement's or the reopened row's), so nothing is read for them here.
            for (QWidget* p : {v.Panel19, v.FunArr, v.FunArrP3, v.Panel23, v.FunArrP2}) p->hide();
            // Opens on the coming week; going through the click also checks the radio button and
            // clears an old save note.
            NextWeekClick();
        }
        ui::pump();
        fillDrivers();
    });
}

void FunRegister::fillDrivers() {
    // Two or more names count as filled, so the users table is not read again at later openings.
    // With no name or a single one, it is read again each time.
    if (v.ComboBox151->count() >= 2) return;
    // The traini test looks at the leading characters only: "010" and "1" pass, "00" does not.
    const db::Result r = w.db().query(QStringLiteral("select name from users where lidno like '1%' and (traini like '01%' or traini like '1%') "
                                                     "order by tranid"));
    QStringList names;
    for (const db::Row& row : r) names << row.str(u"name");
    // Both boxes offer the same names, and index -1 leaves them without a driver until one is
    // chosen.
    for (QComboBox* c : {v.ComboBox151, v.ComboBox152}) {
        c->clear();
        c->addItems(names);
        c->setCurrentIndex(-1);
    }
}

void FunRegister::PastweekClick() { periodClick(Period::PastWeek); }
void FunRegister::PastMonthClick() { periodClick(Period::PastMonth); }
void FunRegister::AllPastClick() { periodClick(Period::AllPast); }
void FunRegister::NextWeekClick() { periodClick(Period::NextWeek); }
void FunRegister::NextMonthClick() { periodClick(Period::NextMonth); }
void FunRegister::NextAllClick() { periodClick(Period::NextAll); }

// The save note is dropped here and not in filter(), because saved() calls filter() right after
// setting the note and would lose it.
void FunRegister::periodClick(Period p) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        FunSaved->hide();
        filter(p);
    });
}

// Any of the funeral rights (from "View Funerals" to "Funeral Receipt"), as
// the users row holds them, lists the register.
bool FunRegister::mayList() const {
    // An empty answer from anyRight() means the user holds at least one of the listed rights.
    return allow::anyRight(w.session, {{22, "View Funerals"}, {23, "New Funeral"}, {24, "Authorize Funerals"}, {25, "Edit After Authorize"},
                                       {26, "Funeral Receipt"}})
        .isEmpty();
}

void FunRegister::saved(const QString& what) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The buttons must stand in the order of the Period enumerators, because the index of the
        // checked one is cast to a Period. With NextMonth checked, i is 4 and Period(4) is
        // NextMonth.
        QRadioButton* own[] = {Pastweek, PastMonth, AllPast, NextWeek, NextMonth, NextAll};
        Period shown = Period::NextWeek;
        for (int i = 0; i < 6; ++i)
            if (own[i]->isChecked()) shown = Period(i);
        // Said before the list is read: a list that cannot be read leaves the save told.
        FunSaved->setText(what);
        // An empty text hides the note.
        FunSaved->setVisible(!what.isEmpty());
        // A user without the right to list still gets the note, but the grid is left as it was.
        if (mayList()) filter(shown);
    });
}

// Builds the where clause from the period's bounds and the user's branch, then hands the statement
// to ShowGrid(). The button array follows the order of Period, which indexes it.
void FunRegister::filter(Period p) {
    QRadioButton* own[] = {Pastweek, PastMonth, AllPast, NextWeek, NextMonth, NextAll};
    own[int(p)]->setChecked(true);
    FunGrid->fill(FunGrid->block(), kRows);

    const funerals::reg::Bounds b = funerals::reg::bounds(p, sysinfo::today());
    QStringList where;
    db::Params values;
    // Each value is added right after its condition, so the values keep the order of the question
    // marks. Every period sets at least one bound, so the where clause is never empty, even for a
    // user who sees all branches.
    if (b.after) {
        where << QStringLiteral("ChurchToGrave > ?");
        values << *b.after;
    }
    if (b.before) {
        where << QStringLiteral("ChurchToGrave < ?");
        values << *b.before;
    }
    // A branch user's list is narrowed in the statement itself, so the row limit counts only that
    // branch's arrangements.
    if (!funerals::reg::allBranches(w.session.UserBranch)) {
        where << QStringLiteral("Branch = ?");
        values << w.session.UserBranch;
    }
    // One statement along the ChurchToGrave index; the nearest to today first.
    const QString sql = QStringLiteral("select DecName, Branch, Datedone, DateRec, DeathDate, LowerDate, tranid, AuthNo, `user` "
                                       "from funeral where ") +
                        where.join(QStringLiteral(" and ")) + QStringLiteral(" order by ChurchToGrave") +
                        (pastPeriod(p) ? QStringLiteral(" desc") : QString()) + QStringLiteral(" limit %1").arg(funerals::reg::kListCap + 1);
    // The limit is one above the cap, 2001 rows for a cap of 2000, so that ShowGrid() can tell a
    // full list from a cut one.
    ShowGrid(sql, values);
}

// The fields are given in the order of kHeads. At most kListCap rows are asked to be shown, while
// the count returned is what decides about the note.
void FunRegister::ShowGrid(const QString& sql, const QList<QVariant>& values) {
    const quint64 found = FunGrid->fill(w.db(), sql, values,
                                        {ui::text(QStringLiteral("DecName")), ui::text(QStringLiteral("Branch")),
                                         ui::dateTime(QStringLiteral("Datedone")), ui::date(QStringLiteral("DateRec")),
                                         ui::date(QStringLiteral("DeathDate")), ui::date(QStringLiteral("LowerDate")),
                                         ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("AuthNo")), ui::text(QStringLiteral("user"))},
                                        kRows, funerals::reg::kListCap);
    // Exactly 2000 arrangements show no note; a 2001st row read makes it appear.
    const bool more = found > quint64(funerals::reg::kListCap);
    FunGridMore->setText(more ? QStringLiteral("Only the %1 nearest to today are listed: choose a shorter period.").arg(funerals::reg::kListCap)
                              : QString());
    FunGridMore->setVisible(more);
    ui::pump();
}

void FunRegister::FunGridSelectCell(int /*col*/, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // An empty row opens nothing.
        if (row < 1 || FunGrid->cell(0, row).isEmpty()) return;
        bool whole = false;
        // The tranid is read back from the grid's text, and a cell that is not a whole number
        // opens nothing.
        const qlonglong tranid = FunGrid->cell(6, row).toLongLong(&whole);
        if (!whole) return;
        // Switched off during the load so that a second row cannot be selected while the pages are
        // being filled.
        FunGrid->widget()->setEnabled(false);
        // A load that fails leaves opened on the arrangement before it.
        if (funerals::reopen::load(w, v, tranid)) opened = tranid;
        FunGrid->widget()->setEnabled(true);
    });
}

// The result lives outside the guarded block, so it stays false when the block ends before the
// load has answered. No period is listed on this way in.
bool FunRegister::openFromBody(qlonglong tranid) {
    bool found = false;
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(&v);
        v.raise();
        v.Panel34->hide();
        applyButtonRules();
        found = funerals::reopen::load(w, v, tranid);
        if (found) opened = tranid;
    });
    return found;
}

qlonglong FunRegister::openOfDeceased(const QString& decid) {
    qlonglong found = 0;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A blank identity number returns 0 before the panel is brought forward, so the user's
        // screen does not change.
        if (decid.trimmed().isEmpty()) return;
        w.openPanel(&v);
        v.raise();
        v.Panel34->hide();
        applyButtonRules();
        found = funerals::reopen::loadOfDeceased(w, v, decid);
        // Zero stands for not found, so opened keeps its earlier value then.
        if (found) opened = found;
    });
    return found;
}

void FunRegister::newFromBody() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        applyButtonRules();
        Button330->setVisible(funerals::reg::allBranches(w.session.UserBranch));
        v.Arrangements1Click();
        // Hidden after the new arrangement is started, so that it ends up hidden whatever that
        // step did with it.
        v.Label2003->hide();
    });
}

// Puts the controls on two panels the view already owns, and ties their buttons to this register.
void FunRegister::buildSidePanels() {
    // The authorisation cancel: its reason, who cancelled, and the two buttons.
    Button386 = ui::button(v.Panel20, "Button386", QStringLiteral("OK"), 310, 186);
    Button385 = ui::button(v.Panel20, "Button385", QStringLiteral("Close"), 395, 186);
    ui::label(v.Panel20, nullptr, QStringLiteral("Cancel this auth no now ?"), 10, 190);
    ui::onClick(Button386, [this] { Button386Click(); });
    ui::onClick(Button385, [this] { Button385Click(); });

    // The special-order coffin.
    QFrame* p = v.Panel34;
    Edit595 = ui::edit(p, "Edit595", 130, 40, 250);
    ui::placeCaptionLeft(p, QStringLiteral("Coffin Name :"), Edit595);
    Edit596 = ui::edit(p, "Edit596", 130, 68, 100);
    ui::placeCaptionLeft(p, QStringLiteral("Selling Price"), Edit596);
    ComboBox168 = ui::combo(p, "ComboBox168", 130, 96, 150);
    // Text typed into the box would not be added to the list of branches.
    ComboBox168->setInsertPolicy(QComboBox::NoInsert);
    ComboBox168->addItems({QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                           QStringLiteral("Fenmar")});
    // No branch is preselected, so an order cannot pick up the first one by default.
    ComboBox168->setCurrentIndex(-1);
    ui::placeCaptionLeft(p, QStringLiteral("Branch"), ComboBox168);
    Label2086 = ui::label(p, "Label2086", QString(), 10, 126, 460, 48);
    Label2086->setWordWrap(true);
    Button390 = ui::button(p, "Button390", QStringLiteral("Create"), 310, 186);
    Button391 = ui::button(p, "Button391", QStringLiteral("Cancel"), 395, 186);
    ui::onClick(Button390, [this] { Button390Click(); });
    ui::onClick(Button391, [this] { Button391Click(); });
}
