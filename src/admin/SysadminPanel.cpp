/*
 * Builds the System Admin panel and runs its tools without freezing the window. Tools are
 * registered by button name, and each tool button leads to runTool, which checks the operator's
 * rights, fetches the function and runs it in a worker thread with a database connection kept
 * between runs. Meanwhile a nested event loop in runTool serves the window, the Cancel button and
 * the texts the worker sends back. Widgets are touched on the window's thread alone, so a tool
 * reaches them through its ToolContext. One tool runs at a time, guarded by running_.
 */
#include "admin/SysadminPanel.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "admin/Tools.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace admin {
namespace {
// Guards the table below. toolTable hands out a bare reference, so its callers must hold this lock
// for as long as they use it.
std::mutex toolsLock;
std::map<QString, ToolFn>& toolTable() {
    static std::map<QString, ToolFn> t;
    return t;
}
}  // namespace

// A name registered twice keeps the later function. Taking a tool away does not disturb a run in
// progress, which works on the copy toolFor gave it.
void registerTools(std::initializer_list<std::pair<const char*, ToolFn>> rows) {
    std::lock_guard lock(toolsLock);
    for (const auto& [name, fn] : rows) {
        if (fn) toolTable()[QString::fromLatin1(name)] = fn;
        else toolTable().erase(QString::fromLatin1(name));
    }
}

// Returns a copy made under the lock, so the tool itself runs with the lock free. An unknown name
// gives an empty function; calling that throws std::bad_function_call, which runTool reports as a
// stopped tool.
ToolFn toolFor(const QString& button) {
    std::lock_guard lock(toolsLock);
    auto it = toolTable().find(button);
    return it == toolTable().end() ? ToolFn() : it->second;
}
}  // namespace admin

namespace {

// The name is the key that ties a button to its row in kRules and to its registered function, so a
// change to it has to be made in all three places.
struct ToolButton { const char* name; const char* caption; int x, y; };
const ToolButton kTools[] = {
    {"Button231", "Export HVX", 10, 40},      {"Button312", "Export Claims", 130, 40}, {"Button303", "Prem Inc Velto", 250, 40},
    {"Button305", "Prem Inc HVX", 370, 40},   {"MoveAccess", "MoveAccess", 490, 40},   {"Button359", "MoveAccess2", 610, 40},
    {"Button360", "Rep users", 10, 72},       {"Button368", "Test printer", 130, 72},  {"Button646", "pdf", 250, 72},
    {"Button31", "Button31", 370, 72},        {"CheckCashier", "Cashier Role", 490, 72}, {"Button659", "Fix Pens Branch", 610, 72},
    {"Button373", "Test Claim 2", 10, 104},
};

// What each tool does, for its refusal, and whether it reaches past one
// branch (files for head office, every branch's rows): such a tool is not
// for an operator held to a branch. Every tool is for the system
// administrators alone.
struct ToolRule { const char* name; const char* what; bool headOffice; };
// runTool treats a name without a row here as a tool that reaches past one branch, the stricter
// reading, and uses its caption in the refusal.
const ToolRule kRules[] = {
    {"Button231", "export the in-force bordereau", true},
    {"Button312", "export the claims bordereau", true},
    {"Button303", "run the Velto premium increase", true},
    {"Button305", "run the HVX premium increase", true},
    {"Button111", "import the payroll group's members", true},
    {"Button155", "import the payroll group's dependants", true},
    {"MoveAccess", "archive the audit trail", true},
    {"Button359", "archive the audit trail", true},
    {"Button360", "report the users' rights", true},
    {"CheckCashier", "give branch users the Cashier role", true},
    {"Button659", "move pensioners to the pensioners' branch", true},
    {"Button24", "correct a receipt's paid-until date", true},
    {"Button39", "correct a member's credit", true},
    {"Button216", "add to the body tags", true},
    {"Button368", "test the printers", false},
    {"Button646", "write the test PDF", false},
    {"Button31", "write the test welcome letter", false},
    {"Button373", "run the test claim", false},
};

// Carries a tool's calls from the worker to the window's thread. It lives on the worker's stack
// for one run and borrows the connection, the session copy and the cancel flag.
class WorkerContext : public admin::ToolContext {
public:
    WorkerContext(db::Connection& c, const Session& s, const std::atomic<bool>& cancel, SysadminPanel* panel)
        : ToolContext(c, s, cancel), panel_(panel) {}
    // Queued, so the tool goes on without waiting. The text is captured by value because the
    // caller's string may be gone by the time the window shows it.
    void status(int field, const QString& text) override {
        QPointer<SysadminPanel> p = panel_;
        QMetaObject::invokeMethod(panel_, [p, field, text] { if (p) p->setStatus(field, text); }, Qt::QueuedConnection);
    }
    // Blocks the worker until fn has run, which lets fn use the tool's locals by reference. It
    // must be called from the worker: on the window's own thread it would wait for itself. The
    // loop in runTool is what serves the call.
    void onWindow(const std::function<void()>& fn) override { QMetaObject::invokeMethod(panel_, fn, Qt::BlockingQueuedConnection); }

private:
    SysadminPanel* panel_;
};

}  // namespace

// Builds the widgets once and leaves the panel hidden until SystemAdmin1Click opens it. Buttons go
// into tools under their names, because runTool finds the caption there.
SysadminPanel::SysadminPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "Sysadmin", 4, 4, 789, 509);
    ui::label(this, "Label70", QStringLiteral("System Admin"), 10, 8);
    for (const ToolButton& t : kTools) {
        QPushButton* b = ui::button(this, t.name, QString::fromLatin1(t.caption), t.x, t.y, 110);
        tools.insert(QString::fromLatin1(t.name), b);
        const QString name = QString::fromLatin1(t.name);
        // The handler captures its own copy of the name, since the local one ends with this pass
        // of the loop.
        ui::onClick(b, [this, name] { runTool(name); });
    }

    GroupBox57 = ui::make<QGroupBox>(this, "GroupBox57");
    GroupBox57->setTitle(QStringLiteral("Pelcora Imports"));
    GroupBox57->setGeometry(10, 136, 380, 132);
    Dt20 = ui::dateEdit(GroupBox57, "Dt20", 10, 22);
    ComboBox64 = ui::combo(GroupBox57, "ComboBox64", 120, 22, 120, 21, false);
    ComboBox64->addItems({QStringLiteral("Pension"), QStringLiteral("Provident")});
    for (auto [name, caption, x] : {std::tuple{"Button111", "Imp_Pel", 10}, std::tuple{"Button155", "Imp_Dep", 100}}) {
        QPushButton* b = ui::button(GroupBox57, name, QString::fromLatin1(caption), x, 50);
        tools.insert(QString::fromLatin1(name), b);
        const QString n = QString::fromLatin1(name);
        ui::onClick(b, [this, n] { runTool(n); });
    }
    ui::label(GroupBox57, "Label1494", QStringLiteral("lidno , sur, first , idno ,  branch, name dep ,  Amount"), 10, 84);
    ui::label(GroupBox57, "Label1465", QStringLiteral("polnr, sur ,first ,  id, sex ,  premie, branch"), 10, 106);

    GroupBox50 = ui::make<QGroupBox>(this, "GroupBox50");
    GroupBox50->setTitle(QStringLiteral("Update Body Year"));
    GroupBox50->setGeometry(400, 136, 370, 132);
    ui::label(GroupBox50, "SysCapFrom", QStringLiteral("from"), 10, 26);
    Edit420 = ui::edit(GroupBox50, "Edit420", 70, 24, 90);
    ui::label(GroupBox50, "SysCapTo", QStringLiteral("to"), 180, 26);
    Edit421 = ui::edit(GroupBox50, "Edit421", 210, 24, 90);
    ui::label(GroupBox50, "SysCapAdd", QStringLiteral("Add Thsi"), 10, 56);
    Edit422 = ui::edit(GroupBox50, "Edit422", 70, 54, 230);
    QPushButton* b216 = ui::button(GroupBox50, "Button216", QStringLiteral("Button216"), 10, 90);
    tools.insert(QStringLiteral("Button216"), b216);
    ui::onClick(b216, [this] { runTool(QStringLiteral("Button216")); });

    ui::label(this, "SysCapReceipt", QStringLiteral("Receipt"), 10, 284);
    Edit137 = ui::edit(this, "Edit137", 70, 282, 100);
    ui::label(this, "SysCapPolicy", QStringLiteral("Policy"), 180, 284);
    Edit138 = ui::edit(this, "Edit138", 230, 282, 100);
    SysDat1 = ui::dateEdit(this, "SysDat1", 340, 282);
    QPushButton* b24 = ui::button(this, "Button24", QStringLiteral("Update Now"), 450, 280, 90);
    Label818 = ui::label(this, "Label818", QStringLiteral("Done !"), 550, 284);
    ui::label(this, "SysCapMember", QStringLiteral("Member"), 10, 314);
    Edit140 = ui::edit(this, "Edit140", 70, 312, 100);
    ui::label(this, "SysCapCredit", QStringLiteral("Credit"), 180, 314);
    Edit141 = ui::edit(this, "Edit141", 230, 312, 100);
    QPushButton* b39 = ui::button(this, "Button39", QStringLiteral("Update Now"), 450, 310, 90);
    Label824 = ui::label(this, "Label824", QStringLiteral("Done !"), 550, 314);
    for (QPushButton* b : {b24, b39}) {
        // These two take their key from the object name, so that has to stay the name listed in
        // kRules.
        tools.insert(b->objectName(), b);
        const QString n = b->objectName();
        ui::onClick(b, [this, n] { runTool(n); });
    }
    // SystemAdmin1Click hides both labels again at each opening, so an earlier "Done !" does not
    // stand beside empty fields.
    Label818->hide();
    Label824->hide();

    dt99 = ui::dateEdit(this, "dt99", 10, 344);
    DateTimePicker33 = ui::make<QTimeEdit>(this, "DateTimePicker33");
    DateTimePicker33->setGeometry(120, 344, 90, 21);
    Date1 = ui::dateEdit(this, "Date1", 220, 344);
    Date1->hide();

    Edit6 = ui::edit(this, "Edit6", 10, 380, 760);
    Edit7 = ui::edit(this, "Edit7", 10, 406, 760);
    Edit8 = ui::edit(this, "Edit8", 10, 432, 760);
    CancelTool = ui::button(this, "CancelTool", QStringLiteral("Cancel"), 610, 470);
    CancelTool->hide();
    CloseAdmin = ui::button(this, "CloseAdmin", QStringLiteral("Close"), 700, 470);
    ui::onClick(CloseAdmin, [this] { CloseAdminClick(); });
    ui::onClick(CancelTool, [this] { CancelToolClick(); });
    hide();
}

// Defined here because the header only forward-declares db::Connection, and destroying toolDb_
// needs the complete type from Db.h.
SysadminPanel::~SysadminPanel() = default;

// Any number but 6, 7 or 8 gives null; setStatus then does nothing and status returns an empty
// string.
QLineEdit* SysadminPanel::field(int n) const { return n == 6 ? Edit6 : n == 7 ? Edit7 : n == 8 ? Edit8 : nullptr; }

// A null value leaves Edit7 as it was, so an older value can stand beside the new statement.
void SysadminPanel::trace(const QString& statement, const QString* value) {
    Edit6->setText(statement);
    if (value) Edit7->setText(*value);
}

void SysadminPanel::setStatus(int n, const QString& text) {
    if (QLineEdit* e = field(n)) e->setText(text);
}

QString SysadminPanel::status(int n) const {
    QLineEdit* e = field(n);
    return e ? e->text() : QString();
}

void SysadminPanel::setDate1(const QDate& d) { Date1->setDate(d); }

// Empties the correction rows and the three status fields at each opening. The import and body
// year fields are not touched and keep what was typed.
void SysadminPanel::SystemAdmin1Click() {
    w.session.touch();
    w.openPanel(this);
    Edit137->clear();
    Edit138->clear();
    SysDat1->setDate(sysinfo::today());
    Edit6->clear();
    Edit7->clear();
    Edit8->clear();
    Label818->hide();
    Edit140->clear();
    Edit141->clear();
    Label824->hide();
    // The remembered keys and values belong to the fields just cleared, so they have to go at the
    // same time.
    receiptLoaded = {};
    creditLoaded = {};
    ui::pump();
}

void SysadminPanel::CloseAdminClick() {
    w.session.touch();
    w.closePanel(this);
    ui::pump();
}

// Only raises a flag. The tool stops at its next ToolContext::check, which throws Cancelled, so
// work between two checks is still completed.
void SysadminPanel::CancelToolClick() {
    w.session.touch();
    if (running_) cancel_ = true;
}

// Returns only when the tool has ended, though the window goes on handling events meanwhile.
// Refusals and failures before the start leave early, before running_ is set, and so have nothing
// to undo. The outcome, good or bad, ends up as one line in Edit6.
void SysadminPanel::runTool(const QString& button) {
    w.session.touch();
    QPushButton* b = tools.value(button);
    const QString caption = b ? b->text() : button;
    // The nested loop below keeps the buttons live, so a second click can arrive here while the
    // first call is still on the stack.
    if (running_) {
        dialogs::message(QStringLiteral("A tool is still working: wait for it to end, or press Cancel, before you start \"%1\".").arg(caption));
        return;
    }
    const Session& s = w.session;
    const ToolRule* rule = nullptr;
    for (const ToolRule& r : kRules)
        if (button == QLatin1String(r.name)) rule = &r;
    // The branch test applies when the tool has no rule or its headOffice is true. For Button368,
    // which has false, an empty string takes its place and only the administrator test counts.
    const QString why = allow::refusal(
        rule ? QString::fromLatin1(rule->what) : QStringLiteral("run \"%1\"").arg(caption),
        {allow::unless(!userlists::codeListed(s.config, userlists::SpecialReportUsers, s.UserCode),
                       QStringLiteral("only the system administrators (SpecialReportUsers in hvx.conf) may use the System Admin tools")),
         !rule || rule->headOffice ? allow::notLocked(s) : QString()});
    if (!why.isEmpty()) {
        Edit6->setText(why);
        return;
    }
    admin::ToolFn fn = admin::toolFor(button);
    // Filled only when there is no open connection, which also tells the worker whether to open
    // one or check the old one. Settings are read here because the shell belongs to the window's
    // thread. No worker is running at this point, so toolDb_ can be looked at.
    std::optional<db::Settings> settings;
    try {
        if (!toolDb_ || !toolDb_->isOpen()) settings = w.db().settings();
    } catch (const db::Error& e) {
        Edit6->setText(QStringLiteral("%1: not run, the program has no connection to the database (%2).").arg(caption, e.message()));
        return;
    }
    running_ = true;
    // Each run ends with this flag set to true, so without the reset the next tool would stop at
    // its first check.
    cancel_ = false;
    CancelTool->show();
    ui::pump();
    // The worker reads this copy, because clicks handled during the run still call touch on the
    // shell's session.
    const Session session = w.session;
    QString outcome;
    QEventLoop loop;
    std::thread worker([&] {
        // An exception that left the thread function would end the program, so each kind is turned
        // into outcome text here.
        try {
            if (settings) toolDb_ = db::Connection::open(*settings);
            else toolDb_->ensureConnected(30000, false);   // asks the server only after quiet, as the guard does
            WorkerContext ctx(*toolDb_, session, cancel_, this);
            outcome = fn(ctx);
        } catch (const admin::Cancelled&) {
            // Cancelled is a std::runtime_error, so its handler has to come before the one for
            // std::exception, or a cancelled run would read as a stopped one.
            outcome = QStringLiteral("%1: cancelled.").arg(caption);
        } catch (const db::Error& e) {
            // The program's own refusals and a lost link are not the server refusing a statement.
            if (e.code() == 0 || e.isConnectionLost() || e.outcomeUnknown())
                outcome = QStringLiteral("%1: stopped: %2").arg(caption, db::explain(e).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            else
                outcome = QStringLiteral("%1: stopped, the database refused a statement (the server said: %2)").arg(caption, e.message());
        } catch (const files::FileError& e) {
            outcome = QStringLiteral("%1: stopped: %2").arg(caption, e.message);
        } catch (const std::exception& e) {
            outcome = QStringLiteral("%1: stopped: %2").arg(caption, QString::fromUtf8(e.what()));
        } catch (...) {
            outcome = QStringLiteral("%1: stopped by an unknown fault.").arg(caption);
        }
        // Queued, so a tool that ends before exec begins still ends the loop; a direct quit at
        // that moment would be lost. Status texts posted earlier are also delivered first, so they
        // cannot overwrite the outcome in Edit6.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the program exits: the worker is told to stop.
    cancel_ = true;
    // The worker uses this function's locals by reference, so it must end before they do. Only
    // after the join may outcome be read here.
    worker.join();
    // A tool that returns an empty string leaves its last status text in Edit6.
    if (!outcome.isEmpty()) Edit6->setText(outcome);
    CancelTool->hide();
    running_ = false;
    ui::pump();
}
