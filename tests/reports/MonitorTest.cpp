#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/sysinfo/SysInfo.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

const QDate kDay(2024, 6, 12);

class MonitorTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sysinfo::setNow(QDateTime(kDay, QTime(11, 5, 3)));
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
    }
    void cashier(const char* name, const char* branch, const char* loggedOn = "Y") {
        Operator o;
        o.name = QString::fromLatin1(name);
        o.code = o.name.left(4).toUpper() + QStringLiteral("01");
        o.branch = QString::fromLatin1(branch);
        o.loggedOn = QString::fromLatin1(loggedOn);
        givenOperator(o);
    }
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
    void add(ReportPanel& r, const QString& name) {
        r.combobox17->setCurrentIndex(r.combobox17->findText(name));
        r.AddGridClick();
    }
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
    EXPECT_EQ(r.combobox17->count(), 2);   // the enabled operators
    EXPECT_FALSE(r.CashMon->isChecked());
    EXPECT_EQ(r.Label722->text(), QStringLiteral("11:5:3"));
    EXPECT_EQ(r.Label722->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(r.combobox17->currentText(), QStringLiteral("Select Cashier"));

    r.CashMon->setChecked(true);
    r.PageControl1->setCurrentWidget(r.TabPol);
    r.PageControl1->setCurrentWidget(r.TabMon);
    EXPECT_FALSE(r.CashMon->isChecked());
}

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
    EXPECT_EQ(column(r, 0).count(QString()), 6);

    for (const char* n : {"Ben", "Cas", "Dan", "Eve"}) add(r, QString::fromLatin1(n));
    r.MongridSelectCell(0, 3);
    EXPECT_EQ(column(r, 0), (QStringList{"Ann", "Ben", "Dan", "Eve", "", "", ""}));
    r.MongridSelectCell(0, 6);   // an empty row: nothing
    EXPECT_EQ(r.Mongrid->rowCount(), 8);

    for (const char* n : {"Fay", "Gus", "Hal"}) add(r, QString::fromLatin1(n));
    EXPECT_EQ(r.Mongrid->rowCount(), 8);
    r.MongridSelectCell(0, 1);   // seven filled: row 7 is emptied
    EXPECT_EQ(column(r, 0), (QStringList{"Ben", "Dan", "Eve", "Fay", "Gus", "Hal", ""}));
    for (const char* n : {"Ann", "Ann"}) add(r, QString::fromLatin1(n));
    EXPECT_EQ(r.Mongrid->rowCount(), 9);   // the same cashier twice, the grid grows
    EXPECT_EQ(column(r, 0).count(QStringLiteral("Ann")), 2);
    r.MongridSelectCell(2, 2);
    EXPECT_EQ(r.Mongrid->rowCount(), 8);
    EXPECT_EQ(column(r, 0), (QStringList{"Ben", "Eve", "Fay", "Gus", "Hal", "Ann", "Ann"}));

    db().exec(QStringLiteral("update users set LoggedOn = 'N' where name = 'Ben'"));
    r.Button47Click();
    EXPECT_EQ(r.Mongrid->cell(3, 1), QStringLiteral("N"));
}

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
    auto row = [&] { return db().query(QStringLiteral("select cashup, regremove, regremdate from users where name = 'Cash One'")).first(); };

    r.combobox17->setCurrentIndex(r.combobox17->findText(QStringLiteral("Cash One")));
    r.Edit69->setText(QStringLiteral("1000"));
    r.Button27Click();
    EXPECT_EQ(row().str(u"cashup"), QStringLiteral("1000"));
    EXPECT_EQ(r.Edit69->text(), QString());
    EXPECT_EQ(r.combobox17->currentText(), QString());

    db().exec(QStringLiteral("update users set regremove = 500, regremdate = ? where name = 'Cash One'"),
              {QDateTime(kDay.addDays(-1), QTime(16, 0))});
    struct Case { const char* typed; qlonglong stored; };
    const Case cases[] = {{"R 1 200,50", 1200}, {"1.5", 1201}, {"abc", 1201}, {"300", 1501}};   // yesterday's 500 replaced
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        r.combobox17->setCurrentIndex(r.combobox17->findText(QStringLiteral("Cash One")));
        r.Edit401->setText(QString::fromLatin1(c.typed));
        r.Button198Click();
        EXPECT_EQ(row().toInt(u"regremove"), c.stored);
    }
    EXPECT_EQ(row().dateTime(u"regremdate"), sysinfo::now());
    EXPECT_EQ(reports::removalAmount(QStringLiteral("-")), std::nullopt);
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
    db().exec(QStringLiteral("update users set cashup = '999' where name = 'Cash One'"));
    const QDateTime today(kDay, QTime(9, 0));
    const struct { const char* kwitno; int amount; const char* op; QDateTime when; } receipts[] = {
        {"1000", 300, "Cash One", today}, {"999", 50, "Cash One", today}, {"1001", 20, "Cash One", kDay.startOfDay().addSecs(-60)},
        {"5", 40, "Cash Two", today},
    };
    for (const auto& k : receipts)
        db().exec(QStringLiteral("insert into lidkwit (KWITNO, BEDRAG, Operator, datemod) values (?, ?, ?, ?)"),
                  {QString::fromLatin1(k.kwitno), k.amount, QString::fromLatin1(k.op), k.when});

    w->Timer1Timer();   // not ticked: the time turns red, nothing else
    EXPECT_EQ(r.Mongrid->cell(2, 1), QString());
    EXPECT_EQ(r.Label722->palette().color(QPalette::WindowText), QColor(Qt::red));

    r.CashMon->setChecked(true);
    w->Timer1Timer();
    EXPECT_EQ(column(r, 2).mid(0, 3), (QStringList{"R 300", "R 40", "R 7"}));
    EXPECT_EQ(r.Label722->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
}

}  // namespace
