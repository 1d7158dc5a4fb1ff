/*
 * Checks the periodic tick of the main window: the task ticker, the warning about too much cash,
 * the forced log-off and the behaviour when the database is out of reach. Tests put rows into the
 * database, set the simulated clock, log an operator in and run ticks by hand, then read the
 * ticker text, the audit rows and the count of quit requests. Some call the ticker and cash
 * queries directly, without a window. The log-off tests depend on how many ticks have passed since
 * the login, so adding a tick to one of them shifts its result.
 */
#include <QtCore/QFile>
#include <iostream>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "core/LoginPanel.h"
#include "admin/SysadminPanel.h"
#include "core/Timer.h"
#include "members/MembersPanel.h"
#include "platform/ui/Ticker.h"
#include "shared/CashRegister.h"
#include "tasks/Ticker.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "support/Fixture.h"
#include "support/HoldProxy.h"
#include "support/Race.h"
#include "support/Ticks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskSchema.h"

using namespace testing_hvx;

namespace {

// The simulated today. Due dates, receipts and the clock are set relative to it, so the results do
// not depend on the real date.
const QDate kDay(2024, 6, 12);
// Tasks and receipts are matched to the operator by this name, so it has to equal the name of the
// default Operator that loggedIn() logs in.
const QString kName = QStringLiteral("John Smith");
// Follows each ticker entry, the last one included, so expected texts can be built by joining
// entry() results.
const QString kGap = QString(13, QLatin1Char(' '));

// For example, entry("Boss", "Open slot") gives "Boss : Open slot" and 13 spaces.
QString entry(const char* from, const char* what) { return QString::fromLatin1(from) + QStringLiteral(" : ") + QString::fromLatin1(what) + kGap; }

class TimerTest : public AppTest {
protected:
    // The base class sets up first. Ten o'clock lies before the after-hours limit of 17:00, so a
    // test that does not move the clock meets the idle rule alone. The quit handler counts
    // requests, which lets a test go on after a forced log-off and check that it happened once.
    void SetUp() override {
        AppTest::SetUp();
        at(10, 0);
        sysinfo::setQuitHandler([this] { ++quits; });
        givenBranches({QStringLiteral("Borelo")});
    }
    void at(int hour, int minute) { sysinfo::setNow(QDateTime(kDay, QTime(hour, minute))); }

    // The operator row must exist before the login looks for it. The check is an EXPECT because
    // ASSERT macros need a function that returns void.
    std::unique_ptr<MainWindow> loggedIn(Operator o = {}) {
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        return w;
    }
    // A task row: column names of this test, values bound.
    void task(const std::vector<std::pair<const char*, QVariant>>& cols) {
        // Column names cannot be bound as parameters, so they go into the statement text, in
        // backticks because a branch column such as "Port Alfredstat" contains a space. Columns
        // left out of the list get the table's default.
        QStringList names, marks;
        db::Params values;
        for (const auto& [n, v] : cols) {
            names << QLatin1Char('`') + QString::fromLatin1(n) + QLatin1Char('`');
            marks << QStringLiteral("?");
            values << v;
        }
        // The names and the question marks are built in one loop, so the values bind in column
        // order: two columns give (`a`,`b`) values (?,?). Passing both strings to one arg() call
        // fills %1 and %2 in a single pass, so a percent sign in a column name is not taken for a
        // marker.
        db().exec(QStringLiteral("insert into tasks (%1) values (%2)").arg(names.join(u','), marks.join(u',')), values);
    }
    // A cancellation is a second receipt with the same number and a negative amount.
    void receipt(const QString& kwitno, int amount, const QDateTime& when, const QString& op = kName) {
        db().exec(QStringLiteral("insert into lidkwit (KWITNO, BEDRAG, Operator, datemod) values (?, ?, ?, ?)"), {kwitno, amount, op, when});
    }
    // Asks for the text directly, with the branch fixed to Borelo, so the two role arguments are
    // what a test varies.
    QString ticker(const QString& role1 = {}, const QString& role2 = {}) {
        return tasks::tickerText(db(), {kName, role1, role2, QStringLiteral("Borelo"), sysinfo::now()});
    }
    // Matches by prefix. The full stop matters in "Operator forced log off.", as the after-hours
    // row has a comma at that place.
    std::vector<AuditRow> auditsLike(const QString& start) {
        std::vector<AuditRow> out;
        for (const AuditRow& a : audits())
            if (a.description.startsWith(start)) out.push_back(a);
        return out;
    }
    // Raised by the quit handler from SetUp(). A test with several log-offs has to set it back to
    // 0 between them.
    int quits = 0;
};

// 9 June and 12 July 2024, one on each side of the simulated now. Both are computed from kDay
// during static initialisation, so they must stay below it in this file.
const QDateTime past(kDay.addDays(-3), QTime(8, 0));
const QDateTime later(kDay.addDays(30), QTime(8, 0));

TEST_F(TimerTest, PersonalTasksShowWhileTheOperatorsSlotsAreOpen) {
    // slot 2 completed, slot 5 open: hidden; slot 3 open alone: shown
    task({{"taskfrom", "Boss"}, {"description", "Both slots"}, {"recur", "0"}, {"taskstat", "In Progress"}, {"startdate", past},
          {"taskto2", kName}, {"taskstat2", "Completed"}, {"taskto5", kName}, {"taskstat5", "Not Started"}});
    // Slot 3 has no status at all, which counts as open.
    task({{"taskfrom", "Boss"}, {"description", "Open slot"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto3", kName}});
    // Starts on 12 July, a month after the simulated day, so it stays hidden although its slot is
    // open.
    task({{"taskfrom", "Boss"}, {"description", "Not yet"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", later},
          {"taskto1", kName}});
    task({{"taskfrom", "Boss"}, {"description", "All done"}, {"recur", "0"}, {"taskstat", "Completed"}, {"startdate", past},
          {"taskto1", kName}});
    // recurring: slot 5 open and due, completed slot 2 does not matter
    task({{"taskfrom", "Clerk"}, {"description", "Weekly"}, {"recur", "1"}, {"taskstat", "In Progress"}, {"startdate", past},
          {"enddate", later}, {"taskto2", kName}, {"taskstat2", "Completed"}, {"taskto5", kName}, {"recurdate5", past}});
    // In a series the date of the operator's own slot decides: the series is running, but
    // recurdate5 lies ahead.
    task({{"taskfrom", "Clerk"}, {"description", "Not due"}, {"recur", "1"}, {"taskstat", "In Progress"}, {"startdate", past},
          {"enddate", later}, {"taskto5", kName}, {"recurdate5", later}});
    // Here the slot is due, but the end date has passed and that alone hides the series.
    task({{"taskfrom", "Clerk"}, {"description", "Series over"}, {"recur", "1"}, {"taskstat", "In Progress"}, {"startdate", past},
          {"enddate", past}, {"taskto5", kName}, {"recurdate5", past}});

    // Two of the seven rows remain: the one-off task with its single open slot and the series that
    // is both running and due.
    EXPECT_EQ(ticker(), entry("Boss", "Open slot") + entry("Clerk", "Weekly"));
}

TEST_F(TimerTest, RoleTasksFollowTheBranchColumnsAndTheTickerRoles) {
    // The slot holds a role instead of a name, and the state is kept per branch in borelostat and
    // borelorecur. An empty status counts as open, while NULL means that the task is not meant for
    // this branch.
    task({{"taskfrom", "HO"}, {"description", "Count cash"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto1", "Cashier"}, {"borelostat", ""}});
    task({{"taskfrom", "HO"}, {"description", "Not for Borelo"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto1", "Cashier"}});   // the branch status is NULL
    task({{"taskfrom", "HO"}, {"description", "Done here"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto1", "HOD"}, {"borelostat", "Completed"}});
    // The overall status is Completed but the branch's recurrence date is due, which is the
    // combination that the two roles treat differently.
    task({{"taskfrom", "HO"}, {"description", "Cashier series"}, {"recur", "1"}, {"taskstat", "Completed"}, {"startdate", past},
          {"enddate", later}, {"taskto1", "Cashier"}, {"borelorecur", past}});
    task({{"taskfrom", "HO"}, {"description", "HOD series"}, {"recur", "1"}, {"taskstat", "Completed"}, {"startdate", past},
          {"enddate", later}, {"taskto1", "HOD"}, {"borelorecur", past}});
    task({{"taskfrom", "HO"}, {"description", "HOD open series"}, {"recur", "1"}, {"taskstat", "In Progress"}, {"startdate", past},
          {"enddate", later}, {"taskto1", "HOD"}, {"borelorecur", past}});

    struct Case { const char *role1, *role2; QString expected; };
    // As Cashier then HOD, "HOD series" drops out because it is completed and belongs to role 2.
    // With the roles swapped it appears and "Cashier series" drops out instead. The one-off task
    // and the series in progress are listed in either order.
    const Case cases[] = {
        // a completed series is listed for role 1 but not for role 2
        {"Cashier", "HOD", entry("HO", "Count cash") + entry("HO", "Cashier series") + entry("HO", "HOD open series")},
        {"HOD", "Cashier", entry("HO", "Count cash") + entry("HO", "HOD series") + entry("HO", "HOD open series")},
        {"Driver", "cashier", QString()},   // not ticker roles (exact case)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role1);
        EXPECT_EQ(ticker(QString::fromLatin1(c.role1), QString::fromLatin1(c.role2)), c.expected);
    }
}

// The call returns the columns it has added, four for each branch, so 160 shows that the table
// took them for all forty names.
TEST_F(TimerTest, FortyBranchesFitInTheTaskRow) {
    QStringList names;
    for (int i = 1; i <= 40; ++i) names << QStringLiteral("Branch %1").arg(i);
    givenBranches(names);
    EXPECT_EQ(tasks::ensureBranchColumns(db()).size(), 40 * 4);
}

TEST_F(TimerTest, BranchColumnsAreMadeFromTheBranchesThatExist) {
    // The backticks, the semicolon and the dashes would end the quoted name and start a second
    // statement if the name reached the SQL unescaped.
    const QString odd = QStringLiteral("Port `Elizabeth`; drop table users; --");
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Port Alfred"), odd});
    const QStringList added = tasks::ensureBranchColumns(db());
    // Head Office is missing from the added columns because it already has its own, spelled
    // without the space. Other branches keep their name unchanged, as Port Alfred does.
    EXPECT_EQ(added, tasks::branchColumns(QStringLiteral("Port Alfred")) + tasks::branchColumns(odd));
    EXPECT_TRUE(tasks::ensureBranchColumns(db()).isEmpty());   // nothing twice
    // The users table still exists, so the statement hidden in the branch name was not run.
    EXPECT_TRUE(db::tableNames(db()).contains(QStringLiteral("users")));
    const QStringList cols = db::columnNames(db(), QStringLiteral("tasks"));
    EXPECT_TRUE(cols.contains(QStringLiteral("HeadOfficestat"), Qt::CaseInsensitive));
    EXPECT_TRUE(cols.contains(odd + QStringLiteral("who")));

    task({{"taskfrom", "HO"}, {"description", "Alfred task"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto1", "Manager"}, {"Port Alfredstat", ""}});
    // The branch argument selects the columns to read, so the same task shows for Port Alfred and
    // not for Nowhere.
    EXPECT_EQ(tasks::tickerText(db(), {kName, QStringLiteral("Manager"), {}, QStringLiteral("Port Alfred"), sysinfo::now()}),
              entry("HO", "Alfred task"));
    // a branch without columns lists the personal tasks only
    EXPECT_EQ(tasks::tickerText(db(), {kName, QStringLiteral("Manager"), {}, QStringLiteral("Nowhere"), sysinfo::now()}), QString());
}

TEST_F(TimerTest, TheLoginFillsTheRolesAndThePreviousLogin) {
    Operator o;
    o.role1 = QStringLiteral("Cashier");
    o.role2 = QStringLiteral("HOD");
    const int id = givenOperator(o);
    // Set before the login, since the panel is to show the login before this one. The single
    // timestamp ends up split over a date and a time editor.
    db().exec(QStringLiteral("update users set lastlog = '2024-06-11 16:45:10' where tranid = ?"), {id});
    auto w = makeWindow();
    login(*w, o.code, o.password);
    EXPECT_EQ(w->get<TaskManPanel>()->Label1569->text(), QStringLiteral("Cashier"));
    EXPECT_EQ(w->get<TaskManPanel>()->Label1570->text(), QStringLiteral("HOD"));
    EXPECT_EQ(w->get<TaskManPanel>()->dt303->date(), QDate(2024, 6, 11));
    EXPECT_EQ(w->get<TaskManPanel>()->dt304->time(), QTime(16, 45, 10));
    EXPECT_TRUE(w->Timer1->isActive());
    // 120000 ms is two minutes, so a limit counted in ticks covers twice as many minutes.
    EXPECT_EQ(w->Timer1->interval(), 120000);
}

TEST_F(TimerTest, TheTickShowsTheTickerAndTheMenuItemSwitchesIt) {
    task({{"taskfrom", "Boss"}, {"description", "Call back"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto1", kName}});
    auto w = loggedIn();
    tick(*w);
    EXPECT_EQ(w->tickerText, entry("Boss", "Call back"));
    EXPECT_TRUE(w->tickerShown);
    // Switching off hides the ticker at once and the next tick must not bring it back. Switching
    // on shows it again without waiting for a tick.
    w->get<CoreTimer>()->Reminders1Click();
    EXPECT_FALSE(w->remindersChecked);
    EXPECT_FALSE(w->tickerShown);
    tick(*w);
    EXPECT_FALSE(w->tickerShown);
    w->get<CoreTimer>()->Reminders1Click();
    EXPECT_TRUE(w->tickerShown);
    // With the slot completed no entry is left, and an empty text hides the ticker even though the
    // menu item is still checked.
    db().exec(QStringLiteral("update tasks set taskstat1 = 'Completed'"));
    tick(*w);
    EXPECT_EQ(w->tickerText, QString());
    EXPECT_FALSE(w->tickerShown);
}

TEST_F(TimerTest, ACashierOverTheLimitIsWarnedAtEveryTick) {
    // A warning needs more than 1800, so exactly 1800 passes. Money removed today is deducted:
    // 2000 - 200 = 1800 gives no warning and 2000 - 199 = 1801 does. The 500 removed yesterday is
    // ignored, leaving 2000.
    const QDateTime today(kDay, QTime(9, 0)), yesterday(kDay.addDays(-1), QTime(15, 0));
    struct Case { const char* name; int takings; int removedToday; int removedYesterday; const char* warning; };
    const Case cases[] = {
        {"at the limit", 1800, 0, 0, nullptr},
        {"one rand over", 1801, 0, 0, "1801"},
        {"removed today", 2000, 200, 0, nullptr},
        {"removed today, still over", 2000, 199, 0, "1801"},
        {"removed yesterday", 2000, 0, 500, "2000"},
    };
    Operator o;
    // The role stands in the second place here, so the warning must not depend on role 1.
    o.role2 = QStringLiteral("Cashier");
    task({{"taskfrom", "Boss"}, {"description", "Count"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
          {"taskto1", kName}});
    auto w = loggedIn(o);
    w->get<CoreTimer>()->Reminders1Click();   // "Tasks" unchecked: the warning shows all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Receipts and audit rows of the previous case would otherwise enter the sum and the count
        // of warnings.
        db().exec(QStringLiteral("delete from lidkwit"));
        db().exec(QStringLiteral("delete from accesslog"));
        // A case without a removal stores 0 and a NULL date.
        db().exec(QStringLiteral("update users set cashup = '999', regremove = ?, regremdate = ?"),
                  {c.removedToday ? c.removedToday : c.removedYesterday,
                   c.removedToday ? QVariant(today) : (c.removedYesterday ? QVariant(yesterday) : QVariant())});
        receipt(QStringLiteral("1000"), c.takings - 100, today);    // above the cash-up as a number
        // Receipts 1000 and 1001 add up to the takings of the case. The four after them must stay
        // out of the sum: two are not above the cash-up number 999, one is from another day and
        // one belongs to another cashier.
        receipt(QStringLiteral("1001"), 100, today);
        receipt(QStringLiteral("999"), 700, today);                  // cashed up
        receipt(QStringLiteral("998"), 300, today);
        receipt(QStringLiteral("1002"), 900, yesterday);              // another day
        receipt(QStringLiteral("1003"), 900, today, QStringLiteral("Other Cashier"));
        for (int tick = 0; tick < 2; ++tick) {
            w->session.touch();
            // Qualified because the loop variable named tick hides the method.
            AppTest::tick(*w);
        }
        auto warnings = auditsLike(QStringLiteral("Cashier too much money"));
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty());
            // The Boss task is open, but with the menu item unchecked it does not bring up the
            // ticker by itself.
            EXPECT_FALSE(w->tickerShown);
            continue;
        }
        const QString n = QString::fromLatin1(c.warning);
        // The warning is appended to the task entries, so the text also holds the task that the
        // unchecked menu item would keep off the screen.
        EXPECT_EQ(w->tickerText, entry("Boss", "Count") + QStringLiteral("     Too much money in your register : R ") + n + QStringLiteral(" !"));
        EXPECT_TRUE(w->tickerShown);
        ASSERT_EQ(warnings.size(), 2u);   // one per tick
        EXPECT_EQ(warnings[0].description, QStringLiteral("Cashier too much money warning. R") + n);
        EXPECT_EQ(warnings[0].user, kName);
        EXPECT_EQ(warnings[0].mac, w->session.mymac);
    }
}

// Compared as text, "999" would be greater than "1000" and "10000", and receipts after a cash-up
// at 999 would be lost.
TEST_F(TimerTest, RegisterCashComparesReceiptNumbersAsNumbers) {
    const QDateTime today(kDay, QTime(9, 0));
    receipt(QStringLiteral("999"), 5, today);
    receipt(QStringLiteral("1000"), 10, today);
    receipt(QStringLiteral("1000"), -10, today);   // its cancellation
    receipt(QStringLiteral("10000"), 20, today);
    struct Case { const char* cashup; qlonglong cash; };
    // After 999 come 10 - 10 for receipt 1000 and 20 for 10000, so 20. After 998 the 5 of receipt
    // 999 joins in, making 25, and an empty cash-up counts from the start. The cash-up receipt
    // itself is excluded, so 10000 leaves 0.
    const Case cases[] = {{"999", 20}, {"1000", 20}, {"998", 25}, {"", 25}, {"10000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cashup);
        EXPECT_EQ(cashregister::registerCash(db(), kName, QString::fromLatin1(c.cashup), kDay), c.cash);
    }
}

// Once logged in, a tick raises Nowlogged and writes it into the caption, so both must stay as
// they were here.
TEST_F(TimerTest, BeforeTheLoginATickChangesNothing) {
    auto w = makeWindow();
    const QString caption = w->windowTitle();
    tick(*w);
    EXPECT_EQ(w->session.Nowlogged, 0);
    EXPECT_EQ(w->windowTitle(), caption);
}

TEST_F(TimerTest, IdleAndAfterHoursLogOff) {
    // The caption ends in 16 spaces, and the idle count and limit are appended to it, for example
    // "11 / 10".
    const QString caption = QStringLiteral("HVX - INTRANET   Ver : 1.6.0.2      11-22-33-44-55-66") + QString(16, QLatin1Char(' '));
    struct Case {
        const char* name;
        int limit;
        QTime time;
        bool opPanel, exemptPhrase;
        int quitAt;                     // tick of the log-off, 0 for none within 20 ticks
        std::vector<const char*> rows;  // audit rows of that tick
    };
    // The idle log-off comes on tick limit + 2: 12 for a limit of 10 and 22 for 20. From 17:00 on,
    // tick 13 ends the session whatever the limit, while 16:59 still waits for 22. An open
    // procedure holds back the idle rule but not the after-hours one. With a limit of 11 both fall
    // on tick 13, which writes two audit rows but asks to quit once.
    const Case cases[] = {
        {"idle limit", 10, QTime(10, 0), false, false, 12, {"Operator forced log off."}},
        {"procedure open", 10, QTime(10, 0), true, false, 0, {}},
        {"procedure open after hours", 10, QTime(17, 0), true, false, 13, {"Operator forced log off, after hours."}},
        {"long limit before five", 20, QTime(16, 59), false, false, 22, {"Operator forced log off."}},
        {"long limit after five", 20, QTime(17, 0), false, false, 13, {"Operator forced log off, after hours."}},
        {"both at once", 11, QTime(18, 30), false, false, 13, {"Operator forced log off.", "Operator forced log off, after hours."}},
        {"administrator's phrase", 10, QTime(18, 30), false, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Clearing it also removes the branch, so that is put back
        // before the login.
        clearTables();
        givenBranches({QStringLiteral("Borelo")});
        quits = 0;
        sysinfo::setNow(QDateTime(kDay, c.time));
        // Written for each case, so the phrase in Edit6 is what separates the last row from the
        // others.
        Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("JOHN SMITH")}});
        Operator o;
        o.logout = c.limit;
        // The frame below is a stack object with the window's client as its parent. It is declared
        // after w so that it is destroyed first and detaches itself; in the opposite order the
        // parent would try to delete it.
        auto w = loggedIn(o);
        // An open operating procedure holds the log-off back, as the staff subsystem will register it.
        QFrame op(w->client);
        op.setObjectName(QStringLiteral("opPanel"));
        op.setVisible(c.opPanel);
        w->timer.keepAwake.push_back([&op] { return !op.isHidden(); });
        w->get<SysadminPanel>()->Edit6->setText(c.exemptPhrase ? QStringLiteral("KL VOTA") : QStringLiteral("Edit6"));
        // The login may have left audit rows, so the rows of the log-off are looked up from this
        // offset.
        const size_t before = audits().size();
        int tick = 0;
        // Thirty ticks go past the latest expected log-off at 22, so a case that expects none has
        // had time to fail.
        while (quits == 0 && tick < 30) {
            ++tick;
            if (tick == c.quitAt) {
                // Read before the tick that logs off, so the caption still shows the previous
                // count: 11 / 10 ahead of tick 12.
                EXPECT_EQ(w->windowTitle(), caption + QStringLiteral("%1 / %2").arg(tick - 1).arg(c.limit));
            }
            AppTest::tick(*w);
        }
        if (c.quitAt == 0) {
            EXPECT_EQ(quits, 0);
            continue;
        }
        EXPECT_EQ(tick, c.quitAt);
        EXPECT_EQ(quits, 1);
        auto rows = audits();
        // An ASSERT, because the loop below indexes the rows by this size.
        ASSERT_EQ(rows.size(), before + c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rows[before + i].description, QString::fromLatin1(c.rows[i]));
            EXPECT_EQ(rows[before + i].mac, QStringLiteral("11-22-33-44-55-66"));
        }
        // A forced log-off must also clear the operator's logged-on mark.
        EXPECT_EQ(db().query(QStringLiteral("select LoggedOn from users")).first().str(u"LoggedOn"), QStringLiteral("N"));
    }
}

// The phrase is right but the configured administrator is someone else, so the twelfth tick logs
// off as usual.
TEST_F(TimerTest, TheExemptionPhraseHelpsOnlyTheAdministrator) {
    Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("Admin Person")}});
    auto w = loggedIn();
    w->get<SysadminPanel>()->Edit6->setText(QStringLiteral("KL VOTA"));
    for (int i = 0; i < 12; ++i) tick(*w);
    EXPECT_EQ(quits, 1);
}

TEST_F(TimerTest, WithoutTheDatabaseTheLogOffStillHappens) {
    auto w = loggedIn();
    // Moving the connection out leaves the window without one, while the test's own db() can still
    // read the tables.
    auto saved = std::move(w->conn);   // the server cannot be reached
    // Stands for eleven idle ticks, so the next one is the twelfth.
    w->session.Nowlogged = 11;
    tick(*w);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(w->session.Nowlogged, 12);
    // The audit row cannot be written without a connection, and that must not stop the log-off.
    // The error is kept in pendingTickError instead of opening a dialog.
    EXPECT_TRUE(auditsLike(QStringLiteral("Operator forced")).empty());
    EXPECT_FALSE(w->get<CoreTimer>()->pendingTickError.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(TimerTest, AnOutageIsReportedOnTheTickerAndTheTicksGoOn) {
    auto w = loggedIn();
    auto saved = std::move(w->conn);
    tick(*w);
    EXPECT_TRUE(w->tickerShown);
    EXPECT_TRUE(w->tickerText.startsWith(QStringLiteral("The database cannot be reached : "))) << w->tickerText.toStdString();
    // One line, as the ticker is one line high: nothing of it is cut off above or below.
    EXPECT_FALSE(w->tickerText.contains(QLatin1Char('\n'))) << w->tickerText.toStdString();
    const ui::Ticker* t = w->ALScrollingText1;
    EXPECT_EQ(t->text(), w->tickerText);
    // The rectangle is far wider than the text, so nothing wraps and the measured height is that
    // of the lines the text itself contains.
    EXPECT_LE(t->fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), Qt::AlignLeft, t->text()).height(), t->height());
    EXPECT_TRUE(w->tickerText.contains(QStringLiteral("Details: "))) << w->tickerText.toStdString();

    // The database answers again: no box opens inside the tick, the ticker
    // goes back to its tasks and the later ticks log the idle operator off.
    w->conn = std::move(saved);
    tick(*w);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(w->get<CoreTimer>()->pendingTickError.isEmpty());
    EXPECT_FALSE(w->tickerShown);
    // The limit of the loop leaves room for a whole idle period, whether or not the ticks during
    // the outage counted.
    for (int i = 0; i < 12 && quits == 0; ++i) tick(*w);
    EXPECT_EQ(quits, 1);
    // The connection is back, so this log-off is audited again, and only once.
    EXPECT_EQ(auditsLike(QStringLiteral("Operator forced log off.")).size(), 1u);
}

TEST_F(TimerTest, TheIdleLogOffKeepsTheIdentifierWhenNoSourceGivesOne) {
    auto w = loggedIn();
    // With no adapter address and no hvx2.ini to read, the tick finds no new identifier. It must
    // keep the AB-12 already in the session and write that into the audit row, not an empty value.
    sysinfo::setAdapterAddress(QString());
    QFile::remove(files::find(folder(), QStringLiteral("hvx2.ini")));
    w->session.mymac = QStringLiteral("AB-12");
    w->session.Nowlogged = 11;
    tick(*w);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(w->session.mymac, QStringLiteral("AB-12"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator forced log off."));
    EXPECT_EQ(lastAudit().mac, QStringLiteral("AB-12"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(TimerTest, HousekeepingOfTheTick) {
    auto w = loggedIn();
    w->get<MembersPanel>();
    // the voice recorder, hidden while it records, comes back to the front
    auto* recorder = w->findChild<QWidget*>(QStringLiteral("Panel92"));
    auto* state = w->findChild<QLabel*>(QStringLiteral("Label1610"));
    // findChild() gives null when no widget has that name and type, and both pointers are used
    // below.
    ASSERT_TRUE(recorder && state);
    // The tick is to bring the recorder back when the label says Recording and the panel is
    // hidden, so both are set up here.
    state->setText(QStringLiteral("Recording"));
    recorder->hide();
    int watched = 0;
    w->get<CoreTimer>()->onUpdateWatch = [&] { ++watched; };

    tick(*w);
    EXPECT_FALSE(recorder->isHidden());
    EXPECT_EQ(watched, 1);
}

// The tick meets a line that passes no byte: its check waits on its own
// thread, the window's events never wait (a 10 ms timer keeps firing) and a
// click is answered at once; the outage then stands on the ticker, and once
// the line is back the next tick clears it.
TEST_F(TimerTest, TheTickOnAHungLineHoldsNoClick) {
    struct Case {
        const char* name;
        bool checkedBefore;   // the check's own connection was made before the line hung
    };
    // The line can hang at two points: while a query waits on a connection that already stands, or
    // while the check is still connecting.
    const Case cases[] = {{"the check's connection stands", true}, {"the check connects on the hung line", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        givenBranches({QStringLiteral("Borelo")});
        task({{"taskfrom", "Boss"}, {"description", "Call back"}, {"recur", "0"}, {"taskstat", "Not Started"}, {"startdate", past},
              {"taskto1", kName}});
        // The dialog lists belong to the fixture, so messages of the first case would otherwise
        // show up in the second.
        dialogs.errors.clear();
        dialogs.messages.clear();
        auto w = loggedIn();
        const db::Settings server = serverSettings();
        HoldProxy line(server.host.toStdString(), std::uint16_t(server.port), failTest);
        db::Connection& conn = w->db();
        // Sends the window's connection through the proxy. Closing and reconnecting is needed
        // because an open connection would go on using the old address, and it has to happen
        // before the line is held.
        conn.settings().host = QStringLiteral("127.0.0.1");
        conn.settings().port = line.port();
        // Keeps the wait short, so the check gives up well within the 20 seconds that the loop
        // below allows.
        conn.settings().timeoutSeconds = 1;
        conn.close();
        conn.ensureConnected();
        if (c.checkedBefore) {
            // Lets the check make its own connection while the line still passes data.
            tick(*w);
            ASSERT_EQ(w->tickerText, entry("Boss", "Call back"));
        }
        line.hold(true);
        // Records the longest gap between firings of a 10 ms timer; a blocked event loop shows up
        // as a long gap.
        Ticks ticks;
        QElapsedTimer took;
        took.start();
        // Called directly because the test has to look at the window while the check is still
        // waiting. The call must return at once and leave checking() true.
        w->Timer1Timer();
        EXPECT_LT(took.elapsed(), 1000);
        auto* core = w->get<CoreTimer>();
        EXPECT_TRUE(core->checking());
        // A click while the check waits is answered at once.
        const bool remindersBefore = w->remindersChecked;
        w->action(QStringLiteral("Reminders1"))->trigger();
        EXPECT_NE(w->remindersChecked, remindersBefore);
        // Events have to be processed here or the 10 ms timer could not fire. The short sleep
        // keeps the loop from spinning, and the time limit turns an endless check into a failure.
        while (core->checking() && took.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(core->checking());
        std::cout << c.name << ": the window's events waited " << ticks.longest() << " ms at most over " << ticks.count()
                  << " ticks of its 10 ms timer\n";
        EXPECT_LT(ticks.longest(), 1000);
        // More than 50 firings of a 10 ms timer take about half a second, so the check really
        // waited and the longest gap was measured over that wait.
        EXPECT_GT(ticks.count(), 50);
        EXPECT_TRUE(w->tickerText.startsWith(QStringLiteral("The database cannot be reached : "))) << w->tickerText.toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

        // The line is released before the tick, and the second trigger undoes the click made
        // during the wait. The tick must then find the database again and put the task back in
        // place of the outage text.
        line.hold(false);
        w->action(QStringLiteral("Reminders1"))->trigger();
        tick(*w);
        EXPECT_TRUE(core->pendingTickError.isEmpty()) << core->pendingTickError.toStdString();
        EXPECT_EQ(w->tickerText, entry("Boss", "Call back"));
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }
}

}  // namespace
