/*
 * Drives the system administration panel through a logged-in window and its buttons, and checks
 * the texts, dates and dialogs that result. openAdmin() prepares the operator, logs in and opens
 * the panel; the tests then click tools by name and read the outcome from the panel's line edits.
 * The functions behind the buttons sit in a registry that is not tied to one window, so what a
 * test registers there is replaced again when the test is done. Tools run on a worker thread,
 * which is why the values they share with a test are atomic.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <atomic>
#include <thread>

#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

const QDate kAdminDay(2024, 6, 12);

class SysadminTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sysinfo::setNow(QDateTime(kAdminDay, QTime(10, 0)));
    }
    // Replaces the functions registered by the worker test. Its MoveAccess lambda refers to a
    // local of the test body, which no longer exists at this point, so it must not stay callable
    // for later tests.
    void TearDown() override {
        admin::registerTools({{"MoveAccess", {}}, {"Button360", {}}});
        AppTest::TearDown();
    }
    std::unique_ptr<MainWindow> openAdmin(const QString& userLock = {}) {
        Operator o;
        o.code = QStringLiteral("ORIN");
        o.name = QStringLiteral("Orin Admin");
        // The same operator code is used on every call, and one test calls this several times on
        // the same tables, so the earlier row goes first.
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        const int id = givenOperator(o);
        if (!userLock.isEmpty()) db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {userLock, id});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        // The list belongs to this window's session, so every new window needs it set again, and a
        // test can change it later without touching the login.
        w->session.config.set(QStringLiteral("SpecialReportUsers"), o.code);
        w->get<SysadminPanel>()->SystemAdmin1Click();
        return w;
    }
};

TEST_F(SysadminTest, OpeningClearsWhatItListsAndKeepsTheRest) {
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    EXPECT_EQ(w->frontPanel(), &p);
    // All nine edits get the same text, so after reopening, the cleared ones can be told from
    // Edit420 and Edit422, which must still hold it.
    for (QLineEdit* e : {p.Edit137, p.Edit138, p.Edit6, p.Edit7, p.Edit8, p.Edit140, p.Edit141, p.Edit420, p.Edit422}) e->setText(QStringLiteral("kept?"));
    p.Label818->show();
    p.Label824->show();
    p.SysDat1->setDate(QDate(2020, 1, 1));
    p.Dt20->setDate(QDate(2021, 3, 4));
    p.ComboBox64->setCurrentIndex(1);
    p.CloseAdminClick();
    EXPECT_TRUE(p.isHidden());
    p.SystemAdmin1Click();
    for (QLineEdit* e : {p.Edit137, p.Edit138, p.Edit6, p.Edit7, p.Edit8, p.Edit140, p.Edit141}) EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    for (QLineEdit* e : {p.Edit420, p.Edit422}) EXPECT_EQ(e->text(), QStringLiteral("kept?"));
    EXPECT_TRUE(p.Label818->isHidden());
    EXPECT_TRUE(p.Label824->isHidden());
    // SysDat1 was moved to 1 January 2020 and comes back as the fixed day, 12 June 2024, while
    // Dt20 keeps its 4 March 2021.
    EXPECT_EQ(p.SysDat1->date(), kAdminDay);
    EXPECT_EQ(p.Dt20->date(), QDate(2021, 3, 4));
    EXPECT_EQ(p.ComboBox64->currentText(), QStringLiteral("Provident"));
    EXPECT_TRUE(p.Date1->isHidden());

    AdminApi& api = *w->get<AdminApi>();
    // The status number picks the line edit: 8 writes to Edit8, and status(8) reads the same text
    // back.
    api.setStatus(8, QStringLiteral("line 31"));
    api.setDate1(QDate(2005, 2, 1));
    EXPECT_EQ(p.Edit8->text(), QStringLiteral("line 31"));
    EXPECT_EQ(api.status(8), QStringLiteral("line 31"));
    EXPECT_EQ(p.Date1->date(), QDate(2005, 2, 1));
}

TEST_F(SysadminTest, ToolsRunInAWorkerOneAtATime) {
    // Written by the tool on the worker thread and read by the poll timer's handler.
    std::atomic<bool> started{false};
    admin::registerTools({{"MoveAccess", [&started](admin::ToolContext& c) {
                               const auto n = c.db.query(QStringLiteral("select count(*) n from accesslog")).first().str(u"n");
                               c.status(7, QStringLiteral("rows ") + n);
                               // Set only after the row count was reported, so a cancel that waits
                               // for this flag cannot come before the "rows" text.
                               started = true;
                               // The loop has no end of its own: c.check() has to leave the
                               // function once Cancel was pressed, and the return below it is
                               // never reached.
                               for (int i = 0;; ++i) {
                                   c.check();
                                   c.status(8, QString::number(i));
                                   std::this_thread::sleep_for(std::chrono::milliseconds(2));
                               }
                               return QString();
                           }},
                          {"Button360", [](admin::ToolContext& c) {
                               c.db.query(QStringLiteral("select 1"));
                               return QStringLiteral("Rights report written.");
                           }}});
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();

    p.tool("Button360")->click();
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Rights report written."));
    // The unknown column makes the database refuse the statement. The failure must end as a text
    // in Edit6 that begins with the tool's caption, not as an exception that reaches the test.
    admin::registerTools({{"Button368", [](admin::ToolContext& c) {
                               c.db.query(QStringLiteral("select nosuchcolumn from users"));
                               return QString();
                           }}});
    p.tool("Button368")->click();
    admin::registerTools({{"Button368", {}}});
    EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("Test printer: stopped, the database refused a statement (the server said: ")))
        << p.Edit6->text().toStdString();

    bool keptAwake = false;
    // Once the worker is at its rows: a second run, then Cancel.
    QTimer poll;
    // The timer keeps firing every 5 ms, also while a click made by its own handler is being
    // processed, so this flag is set before the clicks to let them happen once.
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!started || acted) return;
        acted = true;
        keptAwake = std::any_of(w->timer.keepAwake.begin(), w->timer.keepAwake.end(), [](const auto& f) { return f(); });
        p.tool("Button360")->click();   // refused while MoveAccess works
        p.CancelTool->click();
    });
    // Must run before the click below: that click comes back only when the tool has ended, and the
    // handler does its work in the meantime.
    poll.start(5);
    p.tool("MoveAccess")->click();
    EXPECT_TRUE(keptAwake);
    EXPECT_FALSE(p.running());
    // The message names the button that was refused, not the tool that is running.
    EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("A tool is still working: wait for it to end, or press Cancel, before you start \"Rep users\"."));
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("MoveAccess: cancelled."));
    EXPECT_TRUE(p.Edit7->text().startsWith(QStringLiteral("rows ")));
    EXPECT_TRUE(p.CancelTool->isHidden());
}

TEST_F(SysadminTest, EveryToolButtonHasItsTool) {
    auto w = openAdmin();
    // The names come from the panel itself, so a button added without a registered function fails
    // here under its own name.
    for (const QString& name : w->get<SysadminPanel>()->tools.keys()) EXPECT_TRUE(admin::toolFor(name)) << name.toStdString();
}

// Every tool is the system administrators' and checks it at the click; the
// tools that reach past one branch are not for an administrator held to a branch.
TEST_F(SysadminTest, EveryToolAsksWhoMayUseItAtTheClick) {
    std::atomic<int> ran{0};
    auto stand = [&ran](admin::ToolContext&) {
        ++ran;
        return QStringLiteral("ran");
    };
    QStringList names;
    {
        auto w = openAdmin();
        names = w->get<SysadminPanel>()->tools.keys();
    }
    std::vector<std::pair<QString, admin::ToolFn>> kept;
    for (const QString& n : names) kept.push_back({n, admin::toolFor(n)});
    const QStringList forBranches = {"Button368", "Button646", "Button31", "Button373"};   // the printer tests
    struct Case {
        const char* what;
        bool listed;
        const char* lock;
        const char* refusal;   // none: every tool runs (the printer tests only, for a locked one)
    };
    const Case cases[] = {
        {"not a system administrator", false, "", "only the system administrators (SpecialReportUsers in hvx.conf) may use the System Admin tools"},
        {"held to a branch", true, "Castry", "you are held to branch Castry"},
        {"the administrator", true, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openAdmin(QString::fromLatin1(c.lock));
        // Stand-ins in place of what the window registered.
        for (const QString& n : names) admin::registerTools({{n.toLatin1().constData(), stand}});
        // Changed after the panel is already open, so the refusal can only come from a check made
        // at the click.
        if (!c.listed) w->session.config.set(QStringLiteral("SpecialReportUsers"), QStringLiteral("SOMEONE"));
        SysadminPanel& p = *w->get<SysadminPanel>();
        for (const QString& n : names) {
            SCOPED_TRACE(n.toStdString());
            // Counter and text start afresh for each button, so neither a run nor a refusal of the
            // previous one can satisfy the checks.
            ran = 0;
            p.Edit6->clear();
            p.tool(n.toLatin1().constData())->click();
            // Under the Castry lock, Button31 is expected to run once and MoveAccess not at all;
            // for an unlisted operator even Button31 stays at 0.
            const bool runs = !c.refusal || (QLatin1String(c.lock).size() > 0 && forBranches.contains(n));
            EXPECT_EQ(ran.load(), runs ? 1 : 0);
            if (runs) {
                EXPECT_EQ(p.Edit6->text(), QStringLiteral("ran"));
            } else {
                EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("You may not "))) << p.Edit6->text().toStdString();
                EXPECT_TRUE(p.Edit6->text().contains(QString::fromLatin1(c.refusal))) << p.Edit6->text().toStdString();
            }
        }
    }
    for (const auto& [n, fn] : kept) admin::registerTools({{n.toLatin1().constData(), fn}});
}

TEST_F(SysadminTest, ThePanelIsWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // Each screen size starts from empty tables, and the size is set before the window is
        // made.
        clearTables();
        sysinfo::setScreenSize(screen);
        auto w = openAdmin();
        SysadminPanel& p = *w->get<SysadminPanel>();
        // A long statement and a label that is otherwise hidden fill the panel, so the check
        // covers more than its empty state.
        p.Edit6->setText(QStringLiteral("insert into lidkwit (kwitno, lidno, bedrag) values (\"1000234\", \"5501\", \"120\")"));
        p.Edit8->setText(QStringLiteral("31"));
        p.Label818->show();
        EXPECT_WHOLE(&p);
        screenshot(&p, QStringLiteral("sysadmin-%1").arg(screen.width()));
    }
}

}  // namespace
