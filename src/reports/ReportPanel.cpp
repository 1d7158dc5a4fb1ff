/*
 * Runs the report window: it picks reports by tick box, runs them on a worker thread, and keeps a
 * cashier monitor with cash-up and register removals. The tabs and their inputs are built from the
 * report catalogue into maps keyed by name, which the run code reads back by the same names. A
 * press of Run checks rights, turns ticked boxes into jobs and hands them to runJobs, which copies
 * the inputs and session, starts the worker and waits in a local event loop. The worker has its
 * own database connection; the cancel flag, and a mutex around the statement in hand, let the
 * window stop it. Monitor actions work through the window's connection and find the cashier again
 * by key before they write.
 */
#include "reports/ReportPanel.h"

#include "platform/ui/Ui.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "members/Api.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "shared/CashRegister.h"
#include "shared/HeldSave.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/office/Workbook.h"
#include "shared/ReportFile.h"
#include "reports/CashierTimes.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>

namespace reports {
// Returns whole rands, or nullopt with the refusal in `why`, which may be null. The match keeps
// only the rand part, so "R 1 200,50" captures "1 200", loses its blank and gives 1200; the cents
// are dropped, not rounded. Blanks must split the number into threes: "1 20" is refused.
std::optional<qlonglong> removalAmount(const QString& typed, QString* why) {
    // Rands, grouped by blanks or not; what follows the decimal comma or point is cents.
    static const QRegularExpression amount(QStringLiteral("^\\s*[Rr]?\\s*([0-9]{1,3}(?: [0-9]{3})+|[0-9]+)(?:[.,][0-9]*)?\\s*$"));
    auto refuse = [why](const QString& text) -> std::optional<qlonglong> {
        if (why) *why = text;
        return std::nullopt;
    };
    const QString t = typed.trimmed();
    if (t.isEmpty()) return refuse(QStringLiteral("Type the amount taken out of the register: nothing was recorded."));
    const QRegularExpressionMatch m = amount.match(t);
    if (!m.hasMatch()) {
        // A minus sign never matches the pattern, so it is looked for only to give a clearer
        // refusal than "not an amount".
        if (t.contains(QLatin1Char('-')))
            return refuse(QStringLiteral("\"%1\" is less than nothing: money taken out of a register is a positive amount. Nothing was recorded.")
                              .arg(typed));
        return refuse(QStringLiteral("\"%1\" is not an amount: type the rands taken out of the register (1200 or R 1 200,50). Nothing was "
                                     "recorded.")
                          .arg(typed));
    }
    QString digits = m.captured(1);
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    // The length is counted on the digits as typed, leading zeros included. Twelve digits stay far
    // below the limit of qlonglong, so adding this amount to an earlier one in Button198Click
    // cannot overflow.
    if (!ok || digits.size() > 12) return refuse(QStringLiteral("\"%1\" is more than a register can hold. Nothing was recorded.").arg(typed));
    return v;
}
}  // namespace reports

namespace {
const int monitorRows = 8;   // the heading and seven cashiers
// The parts carry no leading zeros: five past nine and three seconds reads "9:5:3".
QString clockText() { return sysinfo::now().time().toString(QStringLiteral("H:m:s")); }
}  // namespace

// Builds the widgets first and connects them last. The tab pages must exist before buildReportTabs
// fills them, and that call must come before any report input is looked up by name.
ReportPanel::ReportPanel(Shell& mw) : QFrame(mw.client), w(mw) {
    ui::initPanel(this, "Report", 0, 0, 990, 517);
    hide();

    ui::label(this, "ReportTitle", QStringLiteral("Select Report"), 16, 8);
    Label364 = ui::label(this, "Label364", QStringLiteral("Select reports, then hit run to start"), 200, 8);
    ui::setGreen(Label364);
    CloseRep = ui::button(this, "CloseRep", QStringLiteral("Close"), 900, 484);
    CancelRun = ui::button(this, "CancelRun", QStringLiteral("Cancel"), 816, 484);
    CancelRun->hide();
    RunSummary = ui::make<QPlainTextEdit>(this, "RunSummary");
    RunSummary->setGeometry(16, 458, 790, 52);
    RunSummary->setReadOnly(true);
    PageControl1 = ui::make<QTabWidget>(this, "PageControl1");
    PageControl1->setGeometry(8, 32, 974, 420);

    // Each entry holds the address of a page member, so the loop below both creates the page and
    // sets the member the rest of the class uses.
    struct Tab { QWidget** page; const char* name; const char* caption; };
    const Tab tabs[] = {
        {&TabPol, "TabPol", "Policies"},   {&TabFin, "TabFin", "Financial"},     {&TabOther, "TabOther", "Other"},
        {&TabBranch, "TabBranch", "Branch"}, {&TabMon, "TabMon", "Monitor"}, {&TabSheet6, "TabSheet6", "Pensioners"},
    };
    for (const Tab& t : tabs) {
        *t.page = new QWidget;
        (*t.page)->setObjectName(QString::fromLatin1(t.name));
        PageControl1->addTab(*t.page, QString::fromLatin1(t.caption));
    }

    QWidget* m = TabMon;
    CashMon = ui::check(m, "CashMon", QStringLiteral("Cashier Monitor"), 16, 16);
    combobox17 = ui::combo(m, "combobox17", 16, 44, 180);
    // This prompt is plain text and not an entry, so cashierChosen answers false until a real
    // cashier is picked.
    combobox17->setEditText(QStringLiteral("Select Cashier"));
    AddGrid = ui::button(m, "AddGrid", QStringLiteral("ADD"), 204, 42);
    Button47 = ui::button(m, "Button47", QStringLiteral("ReLoad"), 284, 42);
    ui::label(m, "CashUpCaption", QStringLiteral("Cashed up until receipt nr :"), 16, 76);
    Edit69 = ui::edit(m, "Edit69", 190, 74);
    Button27 = ui::button(m, "Button27", QStringLiteral("OK"), 318, 72);
    ui::label(m, "RemoveCaption", QStringLiteral("Remove money from register :"), 16, 104);
    Edit401 = ui::edit(m, "Edit401", 190, 102);
    Button198 = ui::button(m, "Button198", QStringLiteral("OK"), 318, 100);
    Label722 = ui::label(m, "Label722", QStringLiteral("Time"), 460, 20, 250, 60);
    QFont big = Label722->font();
    big.setPointSize(28);
    Label722->setFont(big);
    // Row 0 holds the headings. The columns are name, branch, cash and logged on; the handlers
    // address them by these numbers, so a new column has to go after them or every index must
    // move.
    Mongrid = new ui::StringGrid(m, "Mongrid", 4, monitorRows);
    Mongrid->setGeometry(16, 140, 600, 190);

    // Lies over the controls above the grid and is created after them, so it covers them when
    // AddGridClick opens it for a refused cashier.
    Panel11 = ui::panel(m, "Panel11", 16, 10, 600, 120);
    ui::label(Panel11, "DeniedTitle", QStringLiteral("Access Denied"), 16, 8);
    auto* d1 = ui::label(Panel11, "DeniedText1", QStringLiteral("You may not add this cashier !"), 16, 32);
    auto* d2 = ui::label(Panel11, "DeniedText2",
                         QStringLiteral("Contact your head of department, if you think you have received this message in error."), 16, 56);
    ui::setRed(d1);
    ui::setRed(d2);
    CashDen = ui::button(Panel11, "CashDen", QStringLiteral("Close"), 16, 84);
    Panel11->hide();

    buildReportTabs();
    // The form's own value until the panel is opened (read by the bordereau).
    date("ActiveTo")->setDate(activeToFormValue());
    ui::onClick(CloseRep, [this] { CloseRepClick(); });
    ui::onClick(CancelRun, [this] { CancelRunClick(); });
    ui::onClick(AddGrid, [this] { AddGridClick(); });
    ui::onClick(Button47, [this] { Button47Click(); });
    ui::onClick(Button27, [this] { Button27Click(); });
    ui::onClick(Button198, [this] { Button198Click(); });
    ui::onClick(CashDen, [this] { CashDenClick(); });
    Mongrid->onSelectCell([this](int c, int r) { MongridSelectCell(c, r); });
    // Connected after the tabs are added: the first addTab changes the current page, and that
    // signal should not reach the handler while the panel is being built.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// A name typed by hand counts too, as long as it equals an entry's text exactly, case included.
bool ReportPanel::cashierChosen() const { return combobox17->findText(combobox17->currentText()) >= 0; }

// Resolves the text of the box to one user row. An entry carries the user's key, which settles it
// even when names repeat; other text always ends in nullopt, with the reason in `why`. `why` must
// not be null, and as the database may be read on either path, callers keep this behind the guard.
std::optional<reports::Cashier> ReportPanel::chosenCashier(QString* why) {
    const QString text = combobox17->currentText();
    if (const qint64 key = reports::entryKey(combobox17, text); key > 0) return reports::cashierOf(w.db(), text, key, why);
    // Not an entry: a name two branches share says so, anything else asks for the list.
    bool shared = false;
    // The lookup's result is ignored. It runs only to learn whether the name is shared, in which
    // case its own reason is more useful than the general one.
    QString reason;
    reports::findCashier(w.db(), text, &reason, &shared);
    *why = shared ? reason : QStringLiteral("choose the cashier from the list first");
    return std::nullopt;
}

namespace {
// Joins a reason and its consequence: "choose the cashier from the list first" with "nothing was
// added." becomes "Choose the cashier from the list first: nothing was added."
QString sentence(const QString& why, const QString& nothing) { return why.left(1).toUpper() + why.mid(1) + QStringLiteral(": ") + nothing; }
}  // namespace

namespace {
void setToday(const ReportPanel& r, std::initializer_list<const char*> names) {
    for (const char* n : names) r.date(n)->setDate(sysinfo::today());
}
}  // namespace

// Opens the panel for a user who holds at least one of the four report rights, with dates set to
// today and the cashier lists read anew. anyRight answers with an empty text when a right is held.
// The branch lists and the tenant rule below that block are handled even when the panel was
// refused.
void ReportPanel::Reports1Click() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (allow::anyRight(s, {{8, "Print Reports Policies"}, {38, "Print Reports Financial"}, {39, "Print Reports Other"}, {40, "Print Reports Branch"}})
                .isEmpty()) {
            setToday(*this, {"candate", "Candate2"});
            // The same right numbers as in the test above, now one for each tab. A new report tab
            // with a right of its own has to be entered in both places.
            const std::pair<QWidget*, int> rights[] = {{TabPol, 8}, {TabFin, 38}, {TabOther, 39}, {TabBranch, 40}};
            for (const auto& [tab, index] : rights) shows::tabEnabled(PageControl1, PageControl1->indexOf(tab), s, index);
            if (!s.config.list(QStringLiteral("PensionerFileUsers")).contains(s.UserName)) {
                PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet6), false);
                PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
            }
            setToday(*this, {"Dr1", "Dr2"});
            w.openPanel(this);
            for (const char* c : {"ComboBox312", "ComboBox190", "ComboBox192"}) combo(c)->setEditText(QString());
            for (const char* e : {"Edit326", "Edit235", "Edit236"}) textEdit(e)->clear();
            Edit401->clear();
            setToday(*this, {"FunDay2", "dt77", "dt80", "dt81", "dt150", "dt151", "dt44", "dt45", "dt41", "dt42"});
            const bool headOffice = s.headOfficeLike();
            ComboBox158->setEnabled(headOffice);
            // A head office user starts on a fixed branch and may change it; the others see their
            // own branch in a disabled box.
            ComboBox158->setEditText(headOffice ? QStringLiteral("Borelo") : s.UserBranch);
            setToday(*this, {"dt115", "dt111", "StockMov1", "StockMov2", "PolChangeFrom", "PolChangeTo", "NewMemFrom", "NewMemTo",
                             "StatDateFrom", "StatDateTo", "ActiveFrom", "ActiveTo", "dt241", "dt242", "OtherPay1", "OtherPay2",
                             "TombPayFrom", "TombPayTo", "OthPay1", "OthPay2", "CanDate3", "MonthInsFrom", "MonthInsTo", "InsDat1",
                             "InsDat2", "Log1", "Log2", "CashDate1", "CashDate2", "CashDateFrom", "CashDateTo", "FunPayFrom", "FunPayTo"});
            // Refilled at each opening, so users added since the last one appear. Filling an empty
            // box selects its first entry, which is why the text of CashierName is cleared
            // afterwards; combobox17 gets its prompt back when the Monitor tab is entered.
            combobox17->clear();
            CashierName->clear();
            CashierName->addItem(QStringLiteral("All"));
            reports::addCashierEntries(combobox17, w.db());
            reports::addCashierEntries(CashierName, w.db());
            CashierName->setEditText(QString());
            reports::fillCashiersForBranches(*this, w.db());
            // Does not choose the Monitor tab, so going there is always a change of tab and lets
            // PageControl1Change reset it.
            PageControl1->setCurrentWidget(s.UserBranch == QLatin1String("Head Office") ? TabPol : TabBranch);
        }
        // The branch lists are filled once per program run.
        if (combobox78->count() < 2) {
            const auto rows = w.db().query(QStringLiteral("select branchname from branch where funbr = 'Y' order by tranid"));
            for (QComboBox* c : {combobox78, ComboBox190, ComboBox192}) {
                const QString text = c->currentText();   // adding entries leaves the text as it was
                for (const db::Row& r : rows) c->addItem(r.str(u"branchname"));
                c->setEditText(text);
            }
        }
        // Comes after the user list above has been applied, so for this tenant the tab is hidden
        // even for a user on that list.
        if (s.tenant == Tenant::Qrt) PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
    });
    ui::pump();
}

void ReportPanel::CloseRepClick() {
    w.session.touch();
    w.closePanel(this);
}

// Entering the Monitor tab switches the monitor off and empties its inputs. The watched cashiers
// stay in the grid, but monitorCashiers returns none of them until CashMon is ticked again.
void ReportPanel::PageControl1Change() {
    w.session.touch();
    if (PageControl1->currentWidget() != TabMon) return;
    CashMon->setChecked(false);
    combobox17->setEditText(QStringLiteral("Select Cashier"));
    Edit69->clear();
    Label722->setText(clockText());
    ui::setRed(Label722);
}

// Adds the chosen cashier to the first free grid row. The right is checked first, then the cashier
// is resolved to a key, and last the branch is compared with the one the user is held to.
void ReportPanel::AddGridClick() {
    Session& s = w.session;
    s.touch();
    // The right is read as it stands: behind the guard, which reports a failed read.
    bool may = false;
    w.guard(__PRETTY_FUNCTION__, [&] { may = allow::may(QStringLiteral("watch a cashier"), {allow::right(s, reports::rights::Monitor)}); });
    // `may` starts false, so a read that failed behind the guard ends here like a refusal.
    if (!may) return;
    // Disabled while the lookup runs. It is enabled again after the guard and not inside it,
    // because the returns within the lambda leave only the lambda.
    AddGrid->setEnabled(false);
    ui::pump();
    Mongrid->setHeadings({QStringLiteral("Cashier"), QStringLiteral("Branch"), QStringLiteral("Cash"), QStringLiteral("Logged On")});
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString cashier = combobox17->currentText();
        QString why;
        const std::optional<reports::Cashier> chosen = chosenCashier(&why);
        if (!chosen) {
            dialogs::message(sentence(why, QStringLiteral("nothing was added.")));
            return;
        }
        auto found = chosen ? w.db().query(QStringLiteral("select branch, LoggedOn from users where tranid = ?"), {chosen->tranid}) : db::Result{};
        if (!found.empty()) {
            const QString branch = found.first().str(u"branch");
            // A non-empty lock names the single branch this user may act for. A cashier of another
            // branch opens the denied panel, and the attempt is written to the audit; an empty
            // lock lets every branch through.
            if (const QString held = allow::lock(s); !held.isEmpty() && branch != held) {
                w.openPanel(Panel11);
                CashDen->setFocus();
                audit::write(w.db(), s, members::current(w), QStringLiteral("Access Denied : Cashier add : ") + cashier + QLatin1Char(' '));
            } else {
                const int last = Mongrid->rowCount() - 1;
                // The default target is the last row, for when the search finds no free one. With
                // 8 rows and cashiers in 1 to 3 the target is 4. With 1 to 7 all taken it stays 7,
                // whose name is filled, so the grid grows to 9 rows and the target becomes 8.
                int target = last;
                for (int r = 1; r <= last; ++r)
                    if (Mongrid->cell(1, r).isEmpty()) {
                        target = r;
                        break;
                    }
                if (target == last && !Mongrid->cell(0, last).isEmpty()) {
                    Mongrid->setRowCount(last + 2);
                    target = last + 1;
                }
                Mongrid->setCell(0, target, chosen->name);
                Mongrid->setCell(1, target, branch);
                // Column 2, the cash, is left alone here: showMonitor writes it once the figure
                // has been read.
                Mongrid->setCell(3, target, found.first().str(u"LoggedOn"));
            }
        }
    });
    AddGrid->setEnabled(true);
    ui::pump();
}

// Selecting a cell of a watched cashier takes that cashier off the monitor. The heading row and
// empty rows are ignored.
void ReportPanel::MongridSelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || Mongrid->cell(0, row).isEmpty()) return;
    // The monitor keeps its least rows with an empty row last.
    const int rows = Mongrid->rowCount();
    // The row count was read before this call because the removal lowers it. From 8 rows the grid
    // drops to 7 and is set back to 8, which adds an empty row at the end; from 9 it drops to 8
    // and stays there.
    Mongrid->removeRow(row);
    if (rows <= monitorRows) Mongrid->setRowCount(rows);
}

// Builds the whole grid content in a block and puts it in place with one fill. A query that fails
// halfway therefore leaves the grid as it was, with no mix of old and new rows.
void ReportPanel::Button47Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Each watched cashier's row again, its Logged On read anew.
        constexpr int kLoggedOn = 3;
        ui::GridBlock list = Mongrid->block();
        for (int r = 1; r < Mongrid->rowCount(); ++r) {
            const QString cashier = Mongrid->cell(0, r);
            for (int c = 0; c < Mongrid->colCount(); ++c) {
                // The block is one run of cells, row after row in column order, so each cell must
                // add exactly one value. Skipping one, even an empty one, would shift everything
                // after it.
                if (c != kLoggedOn || cashier.isEmpty()) {
                    list << Mongrid->cell(c, r);
                    continue;
                }
                // The row's cashier is its name at its branch.
                auto u = w.db().query(
                    QStringLiteral("select loggedon from users where name = ? and coalesce(branch, '') = ? order by tranid limit 1"),
                    {cashier, Mongrid->cell(1, r)});
                // A cashier who is no longer found keeps the row and gets an empty Logged On. The
                // coalesce in the query lets an empty branch cell match a user whose branch is
                // null.
                list << (u.empty() ? QString() : u.first().str(u"loggedon"));
            }
        }
        const int selected = Mongrid->selectedRow();
        Mongrid->fill(std::move(list), Mongrid->rowCount());
        Mongrid->selectRow(selected);
    });
}

namespace {
// Each action's wording is kept once, because the check of the right and the later check of the
// branch both name the action in their refusal.
const QString kCashUp = QStringLiteral("record a cash-up");
const QString kRemoval = QStringLiteral("record money taken out of a register");
}  // namespace

// The first gate of both recording buttons: the Monitor right, then a cashier picked from the
// list. It says itself why it refuses, so callers just return. It does not hand over the cashier;
// they resolve the key again just before writing.
bool ReportPanel::mayRecord(const QString& what) {
    bool may = false;
    QString why;
    w.guard(__PRETTY_FUNCTION__, [&] {
        may = allow::may(what, {allow::right(w.session, reports::rights::Monitor)});
        // The call is made for its reason alone, which explains why the text in the box is not a
        // cashier.
        if (may && !cashierChosen()) chosenCashier(&why);
    });
    if (!may) return false;
    if (why.isEmpty()) return true;
    dialogs::message(sentence(why, QStringLiteral("nothing was recorded.")));
    return false;
}

// Stores the last receipt number a cashier has cashed up. The number is checked before any query,
// then the cashier is resolved and the branch checked, and only then is the row changed.
void ReportPanel::Button27Click() {
    Session& s = w.session;
    s.touch();
    if (!mayRecord(kCashUp)) return;
    // A receipt number is digits: the monitor counts the receipts after it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    const QString typed = Edit69->text().trimmed();
    if (!digits.match(typed).hasMatch()) {
        dialogs::message(typed.isEmpty() ? QStringLiteral("Type the number of the last receipt the cashier has cashed up: nothing was recorded.")
                                         : QStringLiteral("\"%1\" is not a receipt number: type the digits of the last receipt the cashier "
                                                          "has cashed up. Nothing was recorded.")
                                               .arg(Edit69->text()));
        return;
    }
    const QString cashier = combobox17->currentText();
    Button27->setEnabled(false);
    ui::pump();
    // Set only after the save has returned. A refusal or a failure leaves the typed number and the
    // cashier in place for another try.
    bool saved = false;
    w.guard(__PRETTY_FUNCTION__, [&] {
        QString why;
        const std::optional<reports::Cashier> chosen = chosenCashier(&why);
        if (!chosen) {
            dialogs::message(sentence(why, QStringLiteral("nothing was recorded.")));
            return;
        }
        // The Monitor right alone is not enough: the user must also be allowed to act for the
        // branch of this cashier, known only once the row has been resolved.
        if (!allow::may(kCashUp, {allow::branch(s, chosen->branch)})) return;
        // That cashier's row alone, not every row of the name.
        db::inSave(w.db(), [&] {
            // The last receipt cashed up, typed anew: the form is not filled from the row.
            const db::NotAnEditor typedAnew(db::noteditor::Fresh);
            w.db().exec(QStringLiteral("update users set cashup = ? where tranid = ?"), {typed, chosen->tranid});
        });
        saved = true;
    });
    Button27->setEnabled(true);
    if (saved) {
        Edit69->clear();
        combobox17->setEditText(QString());
    }
    ui::pump();
}

// Records money taken out of a register. The typed amount is checked first; then, in one save, the
// user's row is locked, the branch checked, the day's earlier removals added and the sum compared
// with the day's takings. Refusals inside the save are kept as text and shown after it, so no open
// dialog holds the row lock.
void ReportPanel::Button198Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!mayRecord(kRemoval)) return;
        QString why;
        const std::optional<qlonglong> amount = reports::removalAmount(Edit401->text(), &why);
        if (!amount) {
            dialogs::message(why);
            return;
        }
        // One boundary for both questions: whether the last removal was today, and which receipts
        // count as today's takings. Two separate readings of the clock could fall on different
        // days.
        const QDateTime midnight(sysinfo::today(), QTime(0, 0));
        QString refused;
        {
            QString why;
            const std::optional<reports::Cashier> chosen = chosenCashier(&why);
            const QString cashier = chosen ? chosen->name : combobox17->currentText();
            // A refusal writes nothing and leaves no key that would read as recorded.
            held::inSaveIfWritten(w.db(), [&] {
                // Emptied at the start of the body, so that a body run a second time would not
                // report a refusal from the first.
                refused.clear();
                // That cashier's row alone, not every row of the name.
                auto u = chosen ? w.db().query(QStringLiteral("select branch, regremove, regremdate from users where tranid = ? for update"),
                                               {chosen->tranid})
                                : db::Result{};
                // The row was read with "for update": a second removal for the same cashier waits
                // until this save ends and then sees its total. No row means either that the
                // cashier was not resolved, with the reason in `why`, or that the user no longer
                // exists.
                if (u.empty()) {
                    refused = (why.isEmpty() ? QStringLiteral("no user is named \"%1\"").arg(cashier) : why);
                    refused = refused.left(1).toUpper() + refused.mid(1) + QStringLiteral(": nothing was recorded.");
                    return false;
                }
                refused = allow::refusal(kRemoval, {allow::branch(s, u.first().str(u"branch"))});
                if (!refused.isEmpty()) return false;
                // The first removal of a day replaces an earlier day's; later ones add to it.
                const QDateTime last = u.first().dateTime(u"regremdate");
                // What was already taken out today. With 500 stored yesterday this is 0, so the
                // new amount replaces it; with 500 stored at ten this morning it is 500, and a
                // further 200 is stored as 700.
                const qlonglong before = last.isValid() && last > midnight ? u.first().toInt(u"regremove") : 0;
                // Checked against the day's takings inside the save, so that two supervisors cannot pass it together.
                db::Params tp{midnight};
                const QString own = cashregister::ownRows(chosen->name, chosen->branch, QStringLiteral("operator"),
                                                          cashregister::memberBranchOf(QStringLiteral("lidkwit.lidno")), tp);
                // The sum always gives one row, and coalesce turns a day without receipts into 0,
                // so first() has a row and any amount above zero is refused.
                const qlonglong takings =
                    w.db()
                        .query(QStringLiteral("select coalesce(sum(cast(bedrag as signed)), 0) as cash from lidkwit where datemod > ?") + own, tp)
                        .first()
                        .toInt(u"cash");
                // Taking out everything is allowed, more is not. With 500 removed earlier and 1200
                // taken in, 700 passes, as 1200 is not above 1200, while 701 is refused.
                if (before + *amount > takings) {
                    refused = before == 0 ? QStringLiteral("R %1 is more than %2 took in today (R %3): nothing was recorded.")
                                                .arg(*amount).arg(cashier).arg(takings)
                                          : QStringLiteral("R %1 and the R %2 taken out earlier today are more than %3 took in today (R %4): "
                                                           "nothing was recorded.")
                                                .arg(*amount).arg(before).arg(cashier).arg(takings);
                    return false;
                }
                const db::NotAnEditor adds(db::noteditor::Counter);
                // Stores the day's total and not the single amount, together with the present
                // time. Both must be written together, since the next removal uses the time to
                // decide whether the total still counts.
                w.db().exec(QStringLiteral("update users set regremove = ?, regremdate = ? where tranid = ?"),
                            {before + *amount, sysinfo::now(), chosen->tranid});
                return true;
            }, [](bool recorded) { return recorded; });
        }
        if (!refused.isEmpty()) {
            dialogs::message(refused);
            return;
        }
        // Reached only when the removal was recorded; after a refusal the fields keep what was
        // typed.
        combobox17->setEditText(QString());
        Edit401->clear();
    }, {TabMon, [&] {
        combobox17->setEditText(QString());
        Edit401->clear();
    }});
}

void ReportPanel::CashDenClick() {
    w.session.touch();
    Panel11->hide();
    combobox17->setFocus();
}

QDate ReportPanel::activeTo() const { return date("ActiveTo")->date(); }

// Reads every watched cashier's cash and shows it in one go. The day is taken once before the
// loop, so all the figures belong to the same day even when the reading runs past midnight.
void ReportPanel::refreshMonitor() {
    std::vector<MonitorRow> rows = monitorCashiers();
    if (rows.empty()) return;
    const QDate today = sysinfo::today();
    for (MonitorRow& m : rows) m.cash = cashregister::monitorCash(w.db(), m.cashier, m.branch, today);
    showMonitor(rows);
}

// Lists the watched cashiers with no cash figure yet. While the monitor is off the clock turns red
// and the list is empty, which makes refreshMonitor stop before it queries anything.
std::vector<ReportsApi::MonitorRow> ReportPanel::monitorCashiers() {
    std::vector<MonitorRow> rows;
    if (!CashMon->isChecked()) {
        ui::setRed(Label722);
        return rows;
    }
    for (int r = 1; r < Mongrid->rowCount(); ++r)
        if (!Mongrid->cell(0, r).isEmpty()) rows.push_back({Mongrid->cell(0, r), Mongrid->cell(1, r), std::nullopt});
    return rows;
}

// Rows are matched by name and branch together, not by position, because the grid may have moved
// and two branches may share a name.
void ReportPanel::showMonitor(const std::vector<MonitorRow>& rows) {
    // An ADD or a removal may have run since the rows were read: each figure goes to its cashier's row.
    for (int r = 1; r < Mongrid->rowCount(); ++r) {
        const QString cashier = Mongrid->cell(0, r), branch = Mongrid->cell(1, r);
        if (cashier.isEmpty()) continue;
        for (const MonitorRow& m : rows) {
            // An empty `cash` means the figure was not read: the old one stays in the grid, and
            // the clock keeps its time and colour unless another row is updated.
            if (!m.cash || m.cashier != cashier || m.branch != branch) continue;
            Mongrid->setCell(2, r, QStringLiteral("R %1").arg(*m.cash));
            Label722->setText(clockText());
            ui::setGreen(Label722);
            break;
        }
    }
}

ReportPanel::~ReportPanel() = default;

// Lays out the four report tabs from the catalogue and enters each widget in `boxes`, `dates`,
// `edits` or `combos` under its name. runTab and readInputs depend on those maps, so an input made
// elsewhere is not passed to the reports unless it is entered there too.
void ReportPanel::buildReportTabs() {
    using reports::Box;
    using reports::InputKind;
    using reports::Tab;
    // The position in this array is compared with the number of the box's tab, so the order must
    // be that of the values of reports::Tab.
    QWidget* const pages[] = {TabPol, TabFin, TabOther, TabBranch};
    const int rowPitch = 26, gap = 6;
    // Captions are measured in the larger font the wide layouts give the panel.
    QFont larger = font();
    // At least 10 points: a font of 8 is raised to 9 and then 10, one of 12 becomes 13. A font set
    // in pixels reports -1 and also ends at 10.
    larger.setPointSizeF(std::max(9.0, larger.pointSizeF()) + 1);
    const QFontMetrics fm(larger);
    for (int t = 0; t < 4; ++t) {
        QWidget* page = pages[t];
        // The tab's own boxes in run order, then a box another tab's run tests.
        std::vector<const Box*> rows;
        // Only addresses are kept, so the catalogue must hand out a list that outlives these
        // loops, not a temporary copy.
        for (const Box& b : reports::catalogue())
            if (int(b.shown) == t && b.run == b.shown) rows.push_back(&b);
        for (const Box& b : reports::catalogue())
            if (int(b.shown) == t && b.run != b.shown) rows.push_back(&b);
        // One column while the rows fit it, two beyond.
        const int perColumn = rows.size() <= 12 ? int(rows.size()) : int(rows.size() + 1) / 2;
        int x0 = 8, right = 0;
        for (int i = 0; i < int(rows.size()); ++i) {
            // `right` holds the furthest reach of any row so far, so the second column starts
            // clear of the widest row of the first. With a single column `i` never gets to
            // perColumn.
            if (i == perColumn) x0 = right + 24;
            const Box& b = *rows[size_t(i)];
            const int y = 8 + (i % perColumn) * rowPitch;
            const QString caption = QString::fromLatin1(b.caption);
            QCheckBox* c = ui::check(page, b.name, caption, x0, y + 2, 28 + fm.horizontalAdvance(caption));
            boxes.insert(QString::fromLatin1(b.name), c);
            int x = c->geometry().right() + gap;
            for (const reports::Input& in : b.inputs) {
                const QString n = QString::fromLatin1(in.name);
                // Boxes may share an input by name. The first one laid out creates the widget, and
                // later ones take no space for it and read the same value.
                if (dates.contains(n) || edits.contains(n) || combos.contains(n)) continue;   // another box's input
                QWidget* made = nullptr;
                switch (in.kind) {
                case InputKind::Date: {
                    auto* d = ui::dateEdit(page, in.name, x, y, 100);
                    d->setDate(sysinfo::today());
                    dates.insert(n, d);
                    made = d;
                    break;
                }
                case InputKind::Edit: edits.insert(n, ui::edit(page, in.name, x, y, 90)); made = edits.value(n); break;
                case InputKind::Combo: combos.insert(n, ui::combo(page, in.name, x, y, 110)); made = combos.value(n); break;
                }
                // The next input starts after the real right edge of this one, so inputs of
                // different widths follow each other without overlapping.
                x = made->geometry().right() + gap;
            }
            right = std::max(right, x);
        }
    }
    // These members are shortcuts to boxes made by the loops above, so they can be set only from
    // here on.
    CashierName = combo("CashierName");
    combobox78 = combo("combobox78");
    ComboBox190 = combo("ComboBox190");
    ComboBox192 = combo("ComboBox192");
    ComboBox158 = combo("ComboBox158");
    // The funeral arrangement schedule's branches, and the two date holders of
    // the Branch tab's funeral runs (never shown).
    ComboBox158->addItems({QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                           QStringLiteral("Fenmar")});
    // Neither holder is entered in `dates` here, so readInputs does not collect them from this
    // code.
    ui::dateEdit(TabBranch, "dt78", 0, 0, 100)->hide();
    ui::dateEdit(TabOther, "FunDay3", 0, 0, 100)->hide();
    ComboBox24 = combo("ComboBox24");
    // The login fills it; its text stays empty until the user picks or types a branch.
    QObject::connect(ComboBox24->model(), &QAbstractItemModel::rowsInserted, ComboBox24, [this](const QModelIndex&, int first, int last) {
        // True only when the insertion filled an empty list: with entries 0 to 4 inserted, `last`
        // is 4 and the count 5. At that moment the combo box has selected its first entry by
        // itself; later insertions leave the user's text alone.
        if (first == 0 && ComboBox24->count() == last + 1) ComboBox24->setEditText(QString());
    });

    struct RunButton { QPushButton** b; QWidget* page; const char* name; Tab tab; };
    const RunButton runs[] = {{&RunRep, TabPol, "RunRep", Tab::Policies}, {&Button138, TabFin, "Button138", Tab::Financial},
                              {&Button197, TabOther, "Button197", Tab::Other}, {&Button156, TabBranch, "Button156", Tab::Branch}};
    for (const RunButton& r : runs) {
        *r.b = ui::button(r.page, r.name, QStringLiteral("Run"), 870, 356);
        // Copied for the click handler: `r` refers to a local array that is gone by the time the
        // button is pressed.
        const Tab tab = r.tab;
        ui::onClick(*r.b, [this, tab] { runTab(tab); });
    }
    // The order must match the first three entries of reports::singles(), since the same index
    // picks the button here and the report in runSingle. The buttons stand at x 8, 136 and 264.
    QPushButton** singles[] = {&Button83, &Button76, &Button84};
    for (int i = 0; i < 3; ++i) {
        const reports::Single& one = reports::singles()[size_t(i)];
        *singles[i] = ui::button(TabPol, one.name, QString::fromLatin1(one.caption), 8 + i * 128, 356, 120);
        ui::onClick(*singles[i], [this, i] { runSingle(i); });
    }
}

// Copies every input into plain values on the window's thread. The worker gets this copy, as
// widgets may not be read from another thread, and changes made during a run do not affect it.
reports::Inputs ReportPanel::readInputs() const {
    reports::Inputs in;
    for (auto it = dates.begin(); it != dates.end(); ++it) in.dates.insert(it.key(), it.value()->date());
    for (auto it = edits.begin(); it != edits.end(); ++it) in.texts.insert(it.key(), it.value()->text());
    for (auto it = combos.begin(); it != combos.end(); ++it) {
        in.texts.insert(it.key(), it.value()->currentText());
        // A key is passed only when the text equals an entry. Text typed freely reaches the report
        // without a key, which differs from an entry whose key is 0.
        if (const int i = it.value()->findText(it.value()->currentText(), Qt::MatchExactly); i >= 0)
            in.keys.insert(it.key(), it.value()->itemData(i).toLongLong());
    }
    return in;
}

namespace {
// `what` completes the sentence of a refusal, and `right` is the right needed to run the tab at
// all.
struct TabRun {
    const char* what;
    allow::Right right;
};
TabRun tabRun(reports::Tab tab) {
    switch (tab) {
    case reports::Tab::Policies: return {"run the Policies reports", reports::rights::Policies};
    case reports::Tab::Financial: return {"run the Financial reports", reports::rights::Financial};
    case reports::Tab::Other: return {"run the Other reports", reports::rights::Other};
    case reports::Tab::Branch: return {"run the Branch reports", reports::rights::Branch};
    }
    // Reached only by a value outside the four cases; it asks for the Policies right instead of
    // letting the run pass without any.
    return {"", reports::rights::Policies};
}
const QString kStillRunning =
    QStringLiteral("A report run is still working: wait for it to end, or press Cancel, before you run reports again.");
}  // namespace

namespace {
// A box's own right (its position from 1; 0 for none), named by its caption
// in the rights editor like every other refusal.
QString boxRight(const Session& s, int position) {
    // An empty text means the box may run, so a box without a right of its own passes here and
    // depends on the right of its tab.
    if (position == 0) return {};
    // Positions count from 1 and indexes from 0: position 5 is index 4. If one of the four tab
    // rights has that index its own caption is used, otherwise the name is "right 5".
    for (const allow::Right& r : {reports::rights::Policies, reports::rights::Financial, reports::rights::Other, reports::rights::Branch})
        if (r.index == position - 1) return allow::right(s, r);
    // Kept in a variable because the right only points at these characters, which have to live
    // until the call has ended.
    const QByteArray caption = "right " + QByteArray::number(position);
    return allow::right(s, {position - 1, caption.constData()});
}
}  // namespace

// Turns the ticked boxes of one tab into jobs and passes them to runJobs. A box that may not or
// cannot run gets a line in `skipped` and does not hold up the others; only a missing tab right or
// a failed read stops everything.
void ReportPanel::runTab(reports::Tab tab) {
    Session& s = w.session;
    s.touch();
    // The window goes on handling events during a run, so this press can arrive while runJobs is
    // still waiting further down the stack. A second run would share its thread, its connection
    // and the cancel flag.
    if (running_) {
        dialogs::message(kStillRunning);
        return;
    }
    const TabRun run = tabRun(tab);
    std::vector<Job> jobs;
    QStringList skipped;
    // The rights are read as they stand, once for the run, behind the guard
    // that reports a failed read.
    bool go = false;
    StoredRights stood;
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QString::fromLatin1(run.what), {allow::right(s, run.right)}, Label364)) return;
        stood = allow::asStood(s);
        for (const reports::Box& b : reports::catalogue()) {
            // Goes by the tab that runs the box, not the one that shows it, so a ticked box on
            // another tab can take part.
            if (b.run != tab || !box(b.name)->isChecked()) continue;
            const QString caption = QString::fromLatin1(b.caption).trimmed();
            if (const QString why = boxRight(s, b.right); !why.isEmpty()) {
                skipped << QStringLiteral("%1: not run, %2.").arg(caption, why);
                continue;
            }
            if (const QString why = b.headOffice ? allow::notLocked(s) : QString(); !why.isEmpty()) {
                skipped << QStringLiteral("%1: not run, %2.").arg(caption, why);
                continue;
            }
            if (b.needsFirstInput && !b.inputs.empty()) {
                const QString first = QString::fromLatin1(b.inputs.front().name);
                // The first input has to be an Edit or a Combo: a date is in neither map, so a box
                // with needsFirstInput must not start with one.
                const QString value = edits.contains(first) ? edits.value(first)->text() : combos.value(first)->currentText();
                if (value.isEmpty()) {
                    skipped << QStringLiteral("%1: not run, %2 is empty.").arg(caption, first);
                    continue;
                }
            }
            jobs.push_back({QString::fromLatin1(b.name), caption, reports::reportFor(QString::fromLatin1(b.name))});
        }
        go = true;
    });
    if (!go) return;
    const QString finished = tab == reports::Tab::Policies ? QStringLiteral("Finished reports, select another report to run ?")
                                                           : QStringLiteral("Done ...");
    // Called even when no job is left, so that the skipped lines are shown in the summary.
    runJobs(std::move(jobs), std::move(skipped), finished, stood);
}

// Runs one of the three single reports through the same runJobs as a tab, with a list of one job.
// All of them need the Policies right, whatever the report.
void ReportPanel::runSingle(int index) {
    Session& s = w.session;
    s.touch();
    if (running_) {
        dialogs::message(kStillRunning);
        return;
    }
    const reports::Single& one = reports::singles()[size_t(index)];
    const QString caption = QString::fromLatin1(one.caption);
    bool may = false;
    StoredRights stood;
    w.guard(__PRETTY_FUNCTION__, [&] {
        may = allow::may(QStringLiteral("run \"%1\"").arg(caption), {allow::right(s, reports::rights::Policies)}, Label364);
        if (may) stood = allow::asStood(s);
    });
    if (!may) return;
    std::vector<Job> jobs;
    jobs.push_back({QString::fromLatin1(one.name), caption, reports::reportFor(QString::fromLatin1(one.name))});
    runJobs(std::move(jobs), {}, QStringLiteral("Finished reports, select another report to run ?"), stood);
}

// Stops a run in two ways: the flag is seen by the worker at its next check, and the statement it
// is waiting for is broken off at once. The flag goes first, so that the failure of that statement
// is taken for a cancel and not a fault.
void ReportPanel::stopRun() {
    cancel_ = true;
    // The statement in hand ends now, not when the server answers.
    std::lock_guard<std::mutex> hold(runMutex_);
    // The lock keeps the worker from withdrawing the connection between the test and the call.
    // `cut_` notes that a statement was really broken off, which the worker cleans up at its end.
    if (inHand_ && inHand_->stop()) cut_ = true;
}

// Only asks for the stop. The run is over when runJobs returns, and until then `running_` keeps
// new runs out.
void ReportPanel::CancelRunClick() {
    w.session.touch();
    if (!running_) return;
    stopRun();
    RunSummary->setPlainText(QStringLiteral("Cancelling: the report being written is left unwritten ..."));
}

namespace {

// The worker's side of a report: files and progress reach the window by
// queued calls; the window waits for the worker in a local event loop.
class RunContext : public reports::Context {
public:
    RunContext(db::Connection& c, const Session& s, const reports::Inputs& i, const std::atomic<bool>& cancel, QObject* window,
               std::function<void(const QString&)> show)
        : Context(c, s, i, cancel), window_(window), show_(std::move(show)) {}
    void progress(const QString& text) override {
        // Copied because the call is only queued: it may run in the window after this context has
        // been destroyed.
        auto show = show_;
        QMetaObject::invokeMethod(window_, [show, text] { show(text); }, Qt::QueuedConnection);
    }
    // Looked for in the panel alone: a walk of the whole window by name cost a run milliseconds.
    void onPanel(const char* name, const std::function<void(QObject*)>& fn) override {
        QObject* panel = window_;
        // Waits until the window has run `fn`, so passing it by reference is sound and its results
        // can be used at once. Call it from the worker only: from the window's own thread it would
        // wait for itself.
        QMetaObject::invokeMethod(
            window_,
            [panel, name, &fn] {
                if (QObject* o = panel->findChild<QObject*>(QString::fromLatin1(name))) fn(o);
            },
            Qt::BlockingQueuedConnection);
    }
    QString commit(reports::ReportFile& f) override {
        // A report cancelled while it wrote is left unwritten, whatever it did after.
        check();
        return f.commit(&written);
    }
    // Noted apart from `written`, so these paths appear in the line of a finished report but not
    // among its files in lastRun_.
    void shown(const QString& path) override { workbooks << path; }
    // runJobs fills `written` with the files of the earlier reports before the report starts, so
    // names_ below avoids those as well. It is declared before names_, which holds its address.
    QStringList written, workbooks;

private:
    // The report files made while the report runs take names this run has not written.
    reports::RunNames names_{&written};
    QObject* window_;
    std::function<void(const QString&)> show_;
};

// Gives the reason as one piece of text for the summary. The errors that carry their own message
// are tried first, and what() is the last resort; line breaks are taken out of the database
// explanation to keep each result on one line.
QString faultText(const std::exception& e) {
    if (auto* f = dynamic_cast<const files::FileError*>(&e)) return f->message;
    if (auto* o = dynamic_cast<const office::Error*>(&e)) return o->message;
    if (auto* d = dynamic_cast<const db::Error*>(&e)) {
        // The program's own refusals and a lost link are not the server refusing a statement.
        if (d->code() == 0 || d->isConnectionLost() || d->outcomeUnknown()) return db::explain(*d).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return QStringLiteral("the database refused a statement (the server said: %1)").arg(d->message());
    }
    return QString::fromUtf8(e.what());
}

}  // namespace

// Runs the jobs in order on the worker while the window stays responsive in `loop`. The worker
// writes `failed`, `cancelled`, `outcome` and `written` of this very call, without a lock: that
// holds only because this function reads the results after runThread_.wait() and does not return
// before it.
void ReportPanel::runJobs(std::vector<Job> jobs, QStringList skipped, const QString& finished, const StoredRights& stood) {
    // Set before the first pump, so a Run press handled there already meets the refusal.
    running_ = true;
    cancel_ = false;
    lastRun_ = {};
    Label364->setText(QStringLiteral("Processing reports, please wait"));
    ui::setRed(Label364);
    RunSummary->setPlainText(skipped.join(QLatin1Char('\n')));
    ui::BusyCursor busy;
    ui::pump();

    QStringList lines = skipped;
    bool failed = false, cancelled = false;
    if (!jobs.empty()) {
        CancelRun->show();
        // Taken before the worker starts, while the widgets may still be read on their own thread.
        const reports::Inputs inputs = readInputs();
        // The worker reads its own copy, with the users row as it stood at the
        // press: it never reads the row through the window's connection.
        Session session = w.session;
        session.storedRights = [stood] { return stood; };
        std::optional<db::Settings> settings;
        QStringList outcome;
        try {
            // The reports' connection is kept from one run to the next. Settings are fetched only
            // when a new one must be opened, so an empty `settings` later tells the worker to
            // check the connection it has.
            if (!runDb_ || !runDb_->isOpen()) settings = w.db().settings();
        } catch (const db::Error& e) {
            failed = true;
            outcome << QStringLiteral("No report was run: the program has no connection to the database (%1).").arg(e.message());
        }
        QStringList written;
        QEventLoop loop;
        QPointer<QPlainTextEdit> summary = RunSummary;
        // Keeps the skipped lines above the progress text. `lines` is copied as it stands now, and
        // the pointer is tested because a queued call may come after the text box is gone.
        auto show = [summary, lines](const QString& text) {
            if (summary) summary->setPlainText((QStringList(lines) << text).join(QLatin1Char('\n')));
        };
        runThread_.start([&] {
            try {
                if (settings) runDb_ = db::Connection::open(*settings);
                else if (!failed) runDb_->ensureConnected(30000, false);   // asks the server only after quiet, as the guard does
            } catch (const std::exception& e) {
                failed = true;
                outcome << QStringLiteral("No report was run: the reports' own connection to the database could not be made (%1).")
                               .arg(QString::fromUtf8(e.what()));
            }
            // Remembered here because `failed` may still change in the loop: a report that fails
            // does not mean that the connection needs no tidying up afterwards.
            const bool reachable = !failed;
            if (reachable) {
                // From here on Cancel can break off a statement. If it was pressed while the
                // connection was being made, the flag is already set and the first ctx.check()
                // ends the run.
                std::lock_guard<std::mutex> hold(runMutex_);
                inHand_ = runDb_.get();
                cut_ = false;
            }
            for (size_t i = 0; i < jobs.size() && !failed && !cancelled; ++i) {
                const Job& job = jobs[i];
                RunContext ctx(*runDb_, session, inputs, cancel_, this, show);
                // The list starts with the files of the earlier jobs, so whatever lies beyond
                // written.size() is new. With 2 files before and 3 after, mid(2) gives the one
                // this report made.
                ctx.written = written;
                ctx.progress(QStringLiteral("%1: running ...").arg(job.caption));
                // The files put in place stand whatever stops the report after them: the summary names them.
                const auto stopped = [&](bool cancelledNow, const QString& why) {
                    const QStringList made = ctx.written.mid(written.size());
                    written = ctx.written;
                    // The mark at the end suits the text without files, "failed, its file is not
                    // written"; when files were made it is chopped off to give "failed after
                    // writing" and their names.
                    const QString what = cancelledNow ? QStringLiteral("cancelled;") : QStringLiteral("failed,");
                    QString reason = why;
                    if (!cancelledNow && !ctx.auditFailed.isEmpty())
                        reason = QStringLiteral("its audit row \"%1\" could not be written: %2").arg(ctx.auditFailed, why);
                    const QString tail = reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason;
                    if (made.isEmpty()) return QStringLiteral("%1: %2 its file is not written%3").arg(job.caption, what, tail);
                    return QStringLiteral("%1: %2 after writing %3%4").arg(job.caption, what.chopped(1), made.join(QStringLiteral(", ")), tail);
                };
                try {
                    ctx.check();
                    job.fn(ctx);
                    const QStringList made = QStringList(ctx.written.mid(written.size())) + ctx.workbooks;
                    written = ctx.written;
                    outcome << (made.isEmpty() ? QStringLiteral("%1: done, no file.").arg(job.caption)
                                               : QStringLiteral("%1: %2").arg(job.caption, made.join(QStringLiteral(", "))));
                    for (const QString& note : ctx.notes) outcome << QStringLiteral("%1: %2").arg(job.caption, note);
                } catch (const reports::Skip& e) {
                    // A report that declines to run is neither a fault nor a cancel, so the loop
                    // goes on with the next one.
                    outcome << QStringLiteral("%1: not run, %2").arg(job.caption, e.reason);
                } catch (const reports::Cancelled&) {
                    cancelled = true;
                    outcome << stopped(true, {});
                } catch (const std::exception& e) {
                    // A statement Cancel stopped fails as it stops: the report was cancelled.
                    if (cancel_) {
                        cancelled = true;
                        outcome << stopped(true, {});
                    } else {
                        failed = true;
                        outcome << stopped(false, faultText(e));
                    }
                } catch (...) {
                    // Catches what is not a std::exception, with no reason to show. Nothing may
                    // leave the worker's function as an exception, and the loop below must still
                    // be told to quit.
                    failed = true;
                    outcome << stopped(false, {});
                }
                if (failed || cancelled) {
                    QStringList rest;
                    // Names the jobs after the stopped one, so each chosen report is accounted for
                    // in the summary.
                    for (size_t k = i + 1; k < jobs.size(); ++k) rest << jobs[k].caption;
                    if (!rest.isEmpty()) outcome << QStringLiteral("Not run: %1.").arg(rest.join(QStringLiteral(", ")));
                }
            }
            if (reachable) {
                {
                    // Cancel no longer reaches the connection; what it stopped is let go.
                    std::lock_guard<std::mutex> hold(runMutex_);
                    // Once this is null, stopRun can no longer set `cut_`, which is why it can be
                    // read below without the lock.
                    inHand_ = nullptr;
                    runDb_->stop(false);
                }
                // The statement Cancel cut off would go on at the server: a new session ends it there.
                if (cut_) {
                    try {
                        runDb_->ensureConnected(0, false);
                    } catch (const db::Error&) {
                        // The server cannot be reached: it ends the statement as it finds the client gone.
                    }
                }
            }
            // Queued, so it is carried out by the window's thread and is not lost when the worker
            // finishes before loop.exec() has begun.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The loop also ends when the program exits: the worker is told to stop.
        stopRun();
        // After a normal end stopRun has set cancel_ too; that does no harm, as the result is held
        // in `cancelled` and the next run resets the flag. Only after this wait may `outcome` and
        // `written` be read.
        runThread_.wait();
        lines << outcome;
        lastRun_.files = written;
        CancelRun->hide();
    }
    lastRun_.lines = lines;
    lastRun_.failed = failed;
    lastRun_.cancelled = cancelled;
    if (failed || cancelled) {
        Label364->setText(failed ? QStringLiteral("Reports stopped at a fault: see the lines below")
                                 : QStringLiteral("Reports cancelled: see the lines below"));
        ui::setRed(Label364);
    } else {
        // Also shown when every box was skipped; the lines below the title then tell why nothing
        // ran.
        Label364->setText(finished);
        ui::setGreen(Label364);
    }
    RunSummary->setPlainText(lines.join(QLatin1Char('\n')));
    // Cleared only when the results are stored and shown, so a new run cannot start on top of
    // them.
    running_ = false;
    ui::pump();
}
