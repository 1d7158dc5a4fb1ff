/*
 * Drives the cashier monitor tab of the report panel: building and shrinking the grid of cashiers,
 * recording cash-ups and money removed, and refreshing the cash column by timer. Each test puts
 * cashiers in the users table, opens the tab as a supervisor through openMonitor(), then presses
 * buttons or calls handlers and checks the widgets, the dialog messages and the database rows. The
 * clock is fixed, and receipts are dated around that day because takings are counted for today.
 * Cashiers must exist before the window opens, since the tests pick them by name from its combo
 * box.
 */
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/sysinfo/SysInfo.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

// Stands for today in all the tests: SetUp sets the clock to it, and yesterday's rows are written
// relative to it.
const QDate kDay(2024, 6, 12);

class MonitorTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sysinfo::setNow(QDateTime(kDay, QTime(11, 5, 3)));
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
    }
    // The code is the first four letters of the name in capitals plus 01, so Cash One and Cash Two
    // both get CASH01. The tests therefore pick and query cashiers by name. givenBranches() in
    // SetUp supplies the two branches used here.
    void cashier(const char* name, const char* branch, const char* loggedOn = "Y") {
        Operator o;
        o.name = QString::fromLatin1(name);
        o.code = o.name.left(4).toUpper() + QStringLiteral("01");
        o.branch = QString::fromLatin1(branch);
        o.loggedOn = QString::fromLatin1(loggedOn);
        givenOperator(o);
    }
    // userLock decides which cashiers the supervisor may handle: "1" means not held to a branch,
    // while a branch name holds him to that branch. It is written to the users row before the
    // login. The caller keeps the window alive for as long as it uses the panel.
    std::unique_ptr<MainWindow> openMonitor(const QString& userLock = QStringLiteral("1")) {
        Operator boss;
        boss.code = QStringLiteral("BOSS01");
        boss.name = QStringLiteral("The Boss");
        const int id = givenOperator(boss);
        db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {userLock, id});
        auto w = makeWindow();
        login(*w, boss.code, boss.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        w->get<ReportPanel>()->PageControl1->setCurrentWidget(w->get<ReportPanel>()->TabMon);
        return w;
    }
    // Goes through the combo box as a user would. A name that is not in the list makes findText
    // return -1, which clears the selection and chooses nobody.
    void add(ReportPanel& r, const QString& name) {
        r.combobox17->setCurrentIndex(r.combobox17->findText(name));
        r.AddGridClick();
    }
    // Starts at row 1 because row 0 holds the titles. Empty rows are included as empty texts, so
    // the result shows the grid's length as well as its names. cell() takes the column first, then
    // the row.
    QStringList column(ReportPanel& r, int col) {
        QStringList out;
        for (int row = 1; row < r.Mongrid->rowCount(); ++row) out << r.Mongrid->cell(col, row);
        return out;
    }
};

TEST_F(MonitorTest, OpeningAndTheMonitorTab) {
    cashier("Cash One", "Borelo");
    auto w = openMonitor();
    ReportPanel& r = *w->get<ReportPanel>();
    EXPECT_EQ(w->frontPanel(), &r);
    // The supervisor is an operator too, so one cashier makes two entries. The prompt "Select
    // Cashier" is not among them; it is just the text shown.
    EXPECT_EQ(r.combobox17->count(), 2);   // the enabled operators
    EXPECT_FALSE(r.CashMon->isChecked());
    // The time is written without leading zeros, so 11:05:03 shows as 11:5:3. Red means that
    // monitoring is not ticked.
    EXPECT_EQ(r.Label722->text(), QStringLiteral("11:5:3"));
    EXPECT_EQ(r.Label722->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(r.combobox17->currentText(), QStringLiteral("Select Cashier"));

    // Leaving the tab and coming back must untick monitoring, so the refresh does not resume until
    // the supervisor asks for it again.
    r.CashMon->setChecked(true);
    r.PageControl1->setCurrentWidget(r.TabPol);
    r.PageControl1->setCurrentWidget(r.TabMon);
    EXPECT_FALSE(r.CashMon->isChecked());
}

// The grid keeps at least eight rows, one of titles and seven for cashiers. It grows when an
// eighth cashier is added and shrinks again on removal, but not below eight. Each step builds on
// the rows left by the one before, so the order of the steps matters.
TEST_F(MonitorTest, AddingAndRemovingCashiers) {
    for (const char* n : {"Ann", "Ben", "Cas", "Dan", "Eve", "Fay", "Gus", "Hal"}) cashier(n, "Borelo");
    auto w = openMonitor();
    ReportPanel& r = *w->get<ReportPanel>();
    add(r, QStringLiteral("Ann"));
    EXPECT_EQ(r.Mongrid->cell(0, 0), QStringLiteral("Cashier"));
    EXPECT_EQ(r.Mongrid->cell(3, 0), QStringLiteral("Logged On"));
    EXPECT_EQ(column(r, 0).first(), QStringLiteral("Ann"));
    EXPECT_EQ(r.Mongrid->cell(1, 1), QStringLiteral("Borelo"));
    EXPECT_EQ(r.Mongrid->cell(3, 1), QStringLiteral("Y"));
    r.combobox17->setEditText(QStringLiteral("Select Cashier"));   // nothing chosen
    r.AddGridClick();
    // Six empty rows out of seven: the press with just the prompt in the box added nothing after
    // Ann.
    EXPECT_EQ(column(r, 0).count(QString()), 6);

    for (const char* n : {"Ben", "Cas", "Dan", "Eve"}) add(r, QString::fromLatin1(n));
    // Row 3 holds Cas. The rows below move up, so Dan takes row 3 and Eve row 4, and the freed row
    // stays at the end as an empty one.
    r.MongridSelectCell(0, 3);
    EXPECT_EQ(column(r, 0), (QStringList{"Ann", "Ben", "Dan", "Eve", "", "", ""}));
    r.MongridSelectCell(0, 6);   // an empty row: nothing
    EXPECT_EQ(r.Mongrid->rowCount(), 8);

    for (const char* n : {"Fay", "Gus", "Hal"}) add(r, QString::fromLatin1(n));
    EXPECT_EQ(r.Mongrid->rowCount(), 8);
    r.MongridSelectCell(0, 1);   // seven filled: row 7 is emptied
    EXPECT_EQ(column(r, 0), (QStringList{"Ben", "Dan", "Eve", "Fay", "Gus", "Hal", ""}));
    // The first Ann takes the emptied row 7; the second finds no free row, so a ninth is added.
    for (const char* n : {"Ann", "Ann"}) add(r, QString::fromLatin1(n));
    EXPECT_EQ(r.Mongrid->rowCount(), 9);   // the same cashier twice, the grid grows
    EXPECT_EQ(column(r, 0).count(QStringLiteral("Ann")), 2);
    // Column 2 removes the cashier just as column 0 did, because the row alone counts. Row 2 is
    // Dan, and with nine rows the grid gives one up instead of emptying it.
    r.MongridSelectCell(2, 2);
    EXPECT_EQ(r.Mongrid->rowCount(), 8);
    EXPECT_EQ(column(r, 0), (QStringList{"Ben", "Eve", "Fay", "Gus", "Hal", "Ann", "Ann"}));

    // The grid holds a copy of the logged-on mark. The change made in the table shows up through
    // the handler called next, which reads it again.
    db().exec(QStringLiteral("update users set LoggedOn = 'N' where name = 'Ben'"));
    r.Button47Click();
    EXPECT_EQ(r.Mongrid->cell(3, 1), QStringLiteral("N"));
}

// A refused add shows Panel11, leaves the grid empty and writes an audit line that ends in a
// blank. Closing the panel must leave the tab usable, so a cashier of the supervisor's own branch
// is added right afterwards.
TEST_F(MonitorTest, ABranchLockedSupervisorAddsOnlyOwnBranch) {
    cashier("Own Cashier", "Borelo");
    cashier("Far Cashier", "Castry");
    auto w = openMonitor(QStringLiteral("Borelo"));
    ReportPanel& r = *w->get<ReportPanel>();
    add(r, QStringLiteral("Far Cashier"));
    EXPECT_FALSE(r.Panel11->isHidden());
    EXPECT_EQ(r.Mongrid->cell(0, 1), QString());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Access Denied : Cashier add : Far Cashier "));
    r.CashDenClick();
    EXPECT_TRUE(r.Panel11->isHidden());
    add(r, QStringLiteral("Own Cashier"));
    EXPECT_EQ(r.Mongrid->cell(0, 1), QStringLiteral("Own Cashier"));
}

TEST_F(MonitorTest, CashUpAndMoneyRemoved) {
    cashier("Cash One", "Borelo");
    auto w = openMonitor();
    ReportPanel& r = *w->get<ReportPanel>();
    // Queries again at each call, so a check after a press sees what was stored and not an earlier
    // copy.
    auto row = [&] { return db().query(QStringLiteral("select cashup, regremove, regremdate from users where name = 'Cash One'")).first(); };
    // Needed before each press, since a successful one empties the combo box.
    auto choose = [&] { r.combobox17->setCurrentIndex(r.combobox17->findText(QStringLiteral("Cash One"))); };

    // A receipt number is digits; anything else is refused with the typed text kept.
    for (const char* typed : {"abc", "", "12a"}) {
        SCOPED_TRACE(typed);
        dialogs.messages.clear();
        choose();
        r.Edit69->setText(QString::fromLatin1(typed));
        r.Button27->click();
        EXPECT_EQ(row().str(u"cashup"), QString());
        EXPECT_EQ(r.Edit69->text(), QString::fromLatin1(typed));
        // Stops the test here if there is no message, as the next line reads the first one.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("receipt"))) << dialogs.messages[0].toStdString();
    }
    choose();
    r.Edit69->setText(QStringLiteral("1000"));
    r.Button27->click();
    EXPECT_EQ(row().str(u"cashup"), QStringLiteral("1000"));
    EXPECT_EQ(r.Edit69->text(), QString());
    EXPECT_EQ(r.combobox17->currentText(), QString());

    // Today's takings are R 1600 (yesterday's do not count); yesterday's removal of 500 is replaced.
    const QString receipt = QStringLiteral("insert into lidkwit (KWITNO, BEDRAG, Operator, datemod) values (?, ?, 'Cash One', ?)");
    db().exec(receipt, {QStringLiteral("1001"), QStringLiteral("1000"), QDateTime(kDay, QTime(8, 0))});
    db().exec(receipt, {QStringLiteral("1002"), QStringLiteral("600"), QDateTime(kDay, QTime(9, 0))});
    db().exec(receipt, {QStringLiteral("900"), QStringLiteral("5000"), QDateTime(kDay.addDays(-1), QTime(9, 0))});
    db().exec(QStringLiteral("update users set regremove = 500, regremdate = ? where name = 'Cash One'"),
              {QDateTime(kDay.addDays(-1), QTime(16, 0))});
    // stored is the day's running total in regremove after the press, not the amount typed. The
    // cases build on one another and must keep their order. Fractions are dropped: "R 1 200,50"
    // stores 1200 in place of yesterday's 500, and "1.5" adds 1 to make 1201. Then 400 would give
    // 1601, above the takings of 1600, and is refused, while 399 reaches exactly 1600 and is
    // accepted.
    struct Case { const char* typed; qlonglong stored; const char* refusal; };
    const Case cases[] = {
        {"R 1 200,50", 1200, nullptr}, {"1.5", 1201, nullptr},
        {"abc", 1201, "\"abc\" is not an amount"}, {"-50", 1201, "\"-50\" is less than nothing"}, {"", 1201, "Type the amount"},
        {"400", 1201, "R 400 and the R 1201 taken out earlier today are more than Cash One took in today (R 1600)"},
        {"399", 1600, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.messages.clear();
        choose();
        r.Edit401->setText(QString::fromLatin1(c.typed));
        r.Button198->click();
        EXPECT_EQ(row().toInt(u"regremove"), c.stored);
        if (c.refusal) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].startsWith(QString::fromLatin1(c.refusal))) << dialogs.messages[0].toStdString();
            // A refused amount stays in the field for correction, whereas an accepted one is
            // cleared, so a second press cannot record it again unnoticed.
            EXPECT_EQ(r.Edit401->text(), QString::fromLatin1(c.typed));
        } else {
            EXPECT_EQ(dialogs.messages, QStringList());
            EXPECT_EQ(r.Edit401->text(), QString());
        }
    }
    EXPECT_EQ(row().dateTime(u"regremdate"), sysinfo::now());
    // The first removal of a day is checked alone against that day's takings.
    db().exec(QStringLiteral("update users set regremove = 1500, regremdate = ? where name = 'Cash One'"), {QDateTime(kDay.addDays(-1), QTime(16, 0))});
    dialogs.messages.clear();
    choose();
    // With yesterday's 1500 counted in, the message would speak of money taken out earlier. It
    // names 1601 against 1600 alone, so the old removal was left aside.
    r.Edit401->setText(QStringLiteral("1601"));
    r.Button198->click();
    EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("R 1601 is more than Cash One took in today (R 1600): nothing was recorded."));
    EXPECT_EQ(reports::removalAmount(QStringLiteral("-")), std::nullopt);
    // A blank is accepted as a thousands separator, as in "1 200", but not between single digits,
    // where the amount meant would be unclear.
    EXPECT_EQ(reports::removalAmount(QStringLiteral("1 2")), std::nullopt);
    EXPECT_EQ(reports::removalAmount(QStringLiteral("R1200")), 1200);
}

// Who may record on the Monitor tab: the right "Monitor Cashiers" and, for a
// supervisor held to a branch, a cashier of that branch.
TEST_F(MonitorTest, TheOkButtonsAskTheRightAndTheBranch) {
    cashier("Own Cashier", "Borelo");
    cashier("Far Cashier", "Castry");
    // Takings of 900 leave room for the removal of 100, so a refusal below can come just from the
    // right or the branch and not from the amount.
    db().exec(QStringLiteral("insert into lidkwit (KWITNO, BEDRAG, Operator, datemod) values ('1', '900', 'Own Cashier', ?), "
                             "('2', '900', 'Far Cashier', ?)"),
              {QDateTime(kDay, QTime(8, 0)), QDateTime(kDay, QTime(8, 0))});
    struct Case {
        const char* what;
        bool monitorRight;
        const char* lock;
        const char* cashier;
        const char* refusal;   // what the message names; none: written
    };
    const Case cases[] = {
        {"without the right", false, "1", "Own Cashier", "the right \"Monitor Cashiers\""},
        {"held to another branch", true, "Borelo", "Far Cashier", "you are held to branch Borelo and this belongs to Castry"},
        {"held to the cashier's branch", true, "Borelo", "Own Cashier", nullptr},
        {"not held", true, "1", "Far Cashier", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing recorded. The supervisor is deleted as well, because
        // openMonitor() creates BOSS01 again with the lock of the case.
        db().exec(QStringLiteral("update users set cashup = null, regremove = null, regremdate = null"));
        db().exec(QStringLiteral("delete from users where Code = 'BOSS01'"));
        auto w = openMonitor(QString::fromLatin1(c.lock));
        // Withdrawn in the users row while the supervisor stays logged in.
        if (!c.monitorRight) storeRights(w->session.userId, {46}, false);
        ReportPanel& r = *w->get<ReportPanel>();
        const QString name = QString::fromLatin1(c.cashier);
        // Both buttons go through the same checks, so each is described by its field, the text
        // typed and the users column it writes. The column name is put into the query as text
        // because a placeholder cannot stand for a column.
        struct Press { QPushButton* ok; QLineEdit* field; const char* typed; const char* column; const char* stored; };
        for (const Press& p : {Press{r.Button27, r.Edit69, "55", "cashup", "55"}, Press{r.Button198, r.Edit401, "100", "regremove", "100"}}) {
            SCOPED_TRACE(p.column);
            dialogs.messages.clear();
            r.combobox17->setCurrentIndex(r.combobox17->findText(name));
            p.field->setText(QString::fromLatin1(p.typed));
            p.ok->click();
            const QString stored = db().query(QStringLiteral("select %1 from users where name = ?").arg(QString::fromLatin1(p.column)), {name})
                                       .first().str(0);
            if (c.refusal) {
                EXPECT_EQ(stored, QString());
                ASSERT_EQ(dialogs.messages.size(), 1);
                EXPECT_TRUE(dialogs.messages[0].contains(QString::fromLatin1(c.refusal))) << dialogs.messages[0].toStdString();
            } else {
                EXPECT_EQ(stored, QString::fromLatin1(p.stored));
                EXPECT_EQ(dialogs.messages, QStringList());
            }
        }
        // Granted back in the users row, still without a new login: the next press writes.
        if (!c.monitorRight) {
            // The session is the one whose press was refused above, so a right remembered from the
            // login or from the first press would fail here.
            storeRights(w->session.userId, {46}, true);
            dialogs.messages.clear();
            r.combobox17->setCurrentIndex(r.combobox17->findText(name));
            r.Edit69->setText(QStringLiteral("55"));
            r.Button27->click();
            EXPECT_EQ(db().query(QStringLiteral("select cashup from users where name = ?"), {name}).first().str(0), QStringLiteral("55"))
                << dialogs.messages.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(MonitorTest, TheTimerRefreshesTheCashColumn) {
    cashier("Cash One", "Borelo");
    cashier("Cash Two", "Borelo");
    auto w = openMonitor();
    ReportPanel& r = *w->get<ReportPanel>();
    add(r, QStringLiteral("Cash One"));
    add(r, QStringLiteral("Cash Two"));
    r.Mongrid->setCell(0, 3, QStringLiteral("Gone Person"));   // no users row: left as it is
    r.Mongrid->setCell(2, 3, QStringLiteral("R 7"));
    // Receipts numbered above the last cash-up count, compared as numbers: 1000 comes after 999,
    // though as text it would sort before it.
    db().exec(QStringLiteral("update users set cashup = '999' where name = 'Cash One'"));
    const QDateTime today(kDay, QTime(9, 0));
    // For Cash One just receipt 1000 counts: 999 is the cashed-up number itself, and 1001 is dated
    // one minute before midnight of the day before. Cash Two has no cash-up, so even receipt 5
    // counts. The cash column must therefore show R 300 and R 40.
    const struct { const char* kwitno; int amount; const char* op; QDateTime when; } receipts[] = {
        {"1000", 300, "Cash One", today}, {"999", 50, "Cash One", today}, {"1001", 20, "Cash One", kDay.startOfDay().addSecs(-60)},
        {"5", 40, "Cash Two", today},
    };
    for (const auto& k : receipts)
        db().exec(QStringLiteral("insert into lidkwit (KWITNO, BEDRAG, Operator, datemod) values (?, ?, ?, ?)"),
                  {QString::fromLatin1(k.kwitno), k.amount, QString::fromLatin1(k.op), k.when});

    tick(*w);   // not ticked: the time turns red, nothing else
    EXPECT_EQ(r.Mongrid->cell(2, 1), QString());
    EXPECT_EQ(r.Label722->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The same tick now fills the column and turns the time green. The third row keeps its R 7,
    // because no user of that name is found.
    r.CashMon->setChecked(true);
    tick(*w);
    EXPECT_EQ(column(r, 2).mid(0, 3), (QStringList{"R 300", "R 40", "R 7"}));
    EXPECT_EQ(r.Label722->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
}

// Money removed, under each fault at its COMMIT: told truly, and the next
// press counts the removal once.
TEST_F(MonitorTest, MoneyRemovedIsCountedOnceUnderEachFault) {
    cashier("Cash One", "Borelo");
    db().exec(QStringLiteral("insert into lidkwit (KWITNO, BEDRAG, Operator, datemod) values ('1001', '5000', 'Cash One', ?)"),
              {QDateTime(kDay, QTime(8, 0))});
    auto w = openMonitor();
    ReportPanel& r = *w->get<ReportPanel>();
    // The fields are filled again for each press by the first function. The query counts removals:
    // each is 100, so regremove divided by 100 is their number, and coalesce gives 0 before the
    // first one. A removal booked twice would show as 2. The receipt of 5000 leaves room for
    // repeated presses without reaching the limit of the day's takings.
    pressUnderEachFault(w->db(), dialogs,
                        {{"money removed",
                          [&] {
                              r.combobox17->setCurrentIndex(r.combobox17->findText(QStringLiteral("Cash One")));
                              r.Edit401->setText(QStringLiteral("100"));
                          },
                          [&] { return r.Button198; }, QStringLiteral("select coalesce(regremove, 0) div 100 from users where name = 'Cash One'")}});
}

}  // namespace
