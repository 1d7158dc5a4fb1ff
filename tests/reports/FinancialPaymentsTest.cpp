/*
 * Checks five financial reports for their date limits, line formats and files. Four of them are
 * first tested by calling their line builders straight on the test database; the last two tests
 * click through the report panel as a logged-in operator. The fixture supplies a temporary reports
 * folder through HVX_REPORTS and a frozen clock, and both return later: the folder in the paths
 * read back, the time inside some file names. A panel test has to insert its rows, open the window
 * and set dates and boxes before it clicks Button138 and reads a file.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "reports/FinancialPayments.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace fp = reports::finpay;

namespace {

const QDate kPayDay(2024, 5, 14);

QDateTime payAt(const QDate& d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); }

class FinancialPaymentsTest : public AppTest {
protected:
    // The clock stands at 11:02:03 on the pay day, which is why the run test expects 1123 and
    // 11_2_3 in file names, without leading zeros.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(payAt(kPayDay, 11, 2, 3));
    }
    // The variable belongs to the whole process. Removing it keeps a later test from inheriting a
    // folder that is deleted together with the fixture's QTemporaryDir.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // The fixed values 150, Lerato and stone are the ones the expected report lines spell out, so
    // changing them here breaks those lines.
    void other(const QString& nr, const QDateTime& at, const QString& paidFor = QStringLiteral("Docs : Policy")) {
        db().exec(QStringLiteral("insert into otherkwit (RecNr, RecAmount, PaidFor, Comments, `User`, DateMod, Branch) "
                                 "values (?, '150', ?, 'stone', 'Lerato', ?, 'Borelo')"),
                  {nr, paidFor, at});
    }
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("NALEDI1");
        o.name = QStringLiteral("Naledi Pay");
        // Rights are flags read by position, one character each. The string starts as zeros, so a
        // right that is not switched on below stays off.
        QString rights(141, QLatin1Char('0'));
        rights[0] = QLatin1Char('1');
        rights[38] = QLatin1Char('1');   // the Financial tab
        rights[39] = QLatin1Char('1');   // tombstone payments
        o.rights = rights;
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        // This has to be EXPECT: a fatal ASSERT returns without a value and does not compile in a
        // function that returns a window.
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Keeps three outcomes apart: a missing file gives one "<missing ...>" line, an empty file
    // gives an empty list, and otherwise the last two characters, the closing line break, are cut
    // so that the split leaves no empty last line.
    QStringList payFile(const QString& name) const {
        QFile f(QDir(reportsDir->path()).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(name)};
        QString text = QString::fromLatin1(f.readAll());
        if (text.isEmpty()) return {};
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// The range runs from 00:00:00 on the first day to the end of the last. For 14 to 14 May it keeps
// O2 at midnight and O3 at 23:59:59, but drops O1 one second earlier and O4 at the next midnight.
// A range without rows expects an empty list, so this report has no heading line.
TEST_F(FinancialPaymentsTest, TombstonePaymentsIncludeBothPickedDays) {
    other(QStringLiteral("O1"), payAt(kPayDay.addDays(-1), 23, 59, 59));
    other(QStringLiteral("O2"), payAt(kPayDay, 0, 0, 0));
    other(QStringLiteral("O3"), payAt(kPayDay, 23, 59, 59));
    other(QStringLiteral("O4"), payAt(kPayDay.addDays(1), 0, 0, 0));
    other(QStringLiteral("O5"), payAt(kPayDay.addDays(2), 9, 0));
    struct Case { QDate from, to; QStringList nrs; };
    const Case cases[] = {
        {kPayDay, kPayDay, {"O2", "O3"}},
        {kPayDay, kPayDay.addDays(1), {"O2", "O3", "O4"}},
        {kPayDay.addDays(-1), kPayDay.addDays(2), {"O1", "O2", "O3", "O4", "O5"}},
        {kPayDay.addDays(3), kPayDay.addDays(4), {}},
    };
    for (const Case& c : cases) {
        QStringList nrs;
        // The receipt number is the first field, so cutting there shows both which rows were kept
        // and their order.
        for (const QString& l : reports::keptLines(fp::tombPaymentLines, db(), c.from, c.to, reports::Lock{})) nrs << l.section(QStringLiteral(" , "), 0, 0);
        EXPECT_EQ(nrs, c.nrs) << c.from.toString().toStdString() << " " << c.to.toString().toStdString();
    }
    EXPECT_EQ(reports::keptLines(fp::tombPaymentLines, db(), kPayDay, kPayDay, reports::Lock{}).value(0), QStringLiteral("O2 , 150 , Docs : Policy , 14/May/2024 , Lerato"));
}

// The first day begins at six in the morning: M1 at 05:59 falls out and M2 at 06:01 stays, while
// M4 at 23:58 on the last day still counts. M3 lies inside the range but has a null discount, so
// it is dropped. The amount printed is BEDRAG, not the discount.
TEST_F(FinancialPaymentsTest, DiscountsFromSixOnTheFirstDay) {
    const char* sql = "insert into lidkwit (LIDNO, DATUM, Operator, BEDRAG, discount) values (?, ?, 'Zanele', '100', ?)";
    db().exec(QString::fromLatin1(sql), {QStringLiteral("M1"), payAt(kPayDay, 5, 59), QStringLiteral("10")});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("M2"), payAt(kPayDay, 6, 1), QStringLiteral("10")});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("M3"), payAt(kPayDay, 9, 0), QVariant()});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("M4"), payAt(kPayDay.addDays(1), 23, 58), QStringLiteral("5")});
    EXPECT_EQ(reports::keptLines(fp::discountLines, db(), kPayDay, kPayDay.addDays(1), reports::Lock{}),
              (QStringList{"member, date, cashier, amount", "M2,14/May/2024 06:01:00,Zanele,100", "M4,15/May/2024 23:58:00,Zanele,100"}));
}

// The window depends on the month of the picked day, not on the day itself. It joins on the first
// of the month three months back and is paid until the month's end: 5 June 2016 gives 1 March and
// 30 June. February is expected to end on the 28th, in leap year 2016 too.
TEST_F(FinancialPaymentsTest, CommissionMonths) {
    struct Case { QDate month, joined, paidUntil; };
    const Case cases[] = {
        {QDate(2016, 2, 10), QDate(2015, 11, 1), QDate(2016, 2, 28)},
        {QDate(2016, 3, 1), QDate(2015, 12, 1), QDate(2016, 3, 31)},
        {QDate(2016, 1, 31), QDate(2015, 10, 1), QDate(2016, 1, 31)},
        {QDate(2016, 6, 5), QDate(2016, 3, 1), QDate(2016, 6, 30)},
    };
    for (const Case& c : cases) {
        const fp::CommissionWindow w = fp::commissionWindow(c.month);
        EXPECT_EQ(w.joined, c.joined) << c.month.toString().toStdString();
        EXPECT_EQ(w.paidUntil, c.paidUntil) << c.month.toString().toStdString();
    }
    // P1 and P4 pass with types 65 and 66 and a paid-to date on or after 28 February 2016. P2 is
    // paid one day short and P3 has type 12. P4 went in last but prints first, Adams coming before
    // Zulu.
    const char* sql = "insert into lededata (lidno, lidtipe, joindat, bettot, recruiter) values (?, ?, ?, ?, ?)";
    db().exec(QString::fromLatin1(sql), {QStringLiteral("P1"), 65, QDate(2015, 11, 1), QDate(2016, 2, 28), QStringLiteral("Zulu")});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("P2"), 66, QDate(2015, 11, 1), QDate(2016, 2, 27), QStringLiteral("Adams")});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("P3"), 12, QDate(2015, 11, 1), QDate(2016, 5, 1), QStringLiteral("Adams")});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("P4"), 66, QDate(2015, 11, 1), QDate(2016, 4, 1), QStringLiteral("Adams")});
    EXPECT_EQ(reports::keptLines(fp::commissionLines, db(), QDate(2016, 2, 1), reports::Lock{}),
              (QStringList{"Join Date, Pol Nr, Recruiter, Paid To", "01/Nov/2015,P4,Adams,01/Apr/2016", "01/Nov/2015,P1,Zulu,28/Feb/2016"}));
}

// The plan comes from the member's first policy row: U1 shows 7 and not 9, and U3 drops out
// although its second row has a 4. The start of the year is exclusive, so of U1's two rows the one
// at 00:00 is out and the one at 00:01 is in.
TEST_F(FinancialPaymentsTest, UpgradesOfTheLastYearWithTheMembersPlan) {
    db().exec(QStringLiteral("insert into lededata (lidno, lidtipe) values ('U1', 7), ('U1', 9), ('U3', null), ('U3', 4)"));
    const char* sql = "insert into funeral (LidNo, DateRec, Coffin, cofupname) values (?, ?, 'Pine', 'Oak')";
    db().exec(QString::fromLatin1(sql), {QStringLiteral("U1"), payAt(kPayDay.addYears(-1), 0, 0)});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("U1"), payAt(kPayDay.addYears(-1), 0, 1)});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("U2"), payAt(kPayDay, 9, 0)});   // no policy row
    db().exec(QString::fromLatin1(sql), {QStringLiteral("U3"), payAt(kPayDay, 9, 5)});   // its first policy row has no plan
    EXPECT_EQ(reports::keptLines(fp::upgradeLines, db(), kPayDay, reports::Lock{}), QStringList{"U1 , 14/May/2023,7 , Pine,Oak"});
    // A year after the 29th of February counts from the 28th.
    EXPECT_EQ(reports::keptLines(fp::upgradeLines, db(), QDate(2024, 2, 29), reports::Lock{}).size(), 2);
}

TEST_F(FinancialPaymentsTest, TheRunWritesTheFilesAndOtherPaymentsAudits) {
    other(QStringLiteral("O7"), payAt(kPayDay, 8, 0));
    other(QStringLiteral("O8"), payAt(kPayDay.addDays(-1), 8, 0));
    db().exec(QStringLiteral("insert into funrec (recnr, amount, `user`, comments, datemod) values ('F1', '900', 'Sipho', 'coffin', ?)"),
              {payAt(kPayDay, 23, 59, 30)});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    for (const char* d : {"OtherPay1", "OtherPay2", "TombPayFrom", "TombPayTo", "dt171", "dt172", "dt65"}) p.date(d)->setDate(kPayDay);
    for (const char* b : {"CheckBox540", "CheckBox494", "OtherPaym", "CheckBox279", "TombPay"}) p.box(b)->setChecked(true);
    p.Button138Click();
    ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
    // Rows of otherkwit come before those of funrec. F1 at 23:59:30 shows that the last day counts
    // to its end, and O8 of the day before is absent.
    EXPECT_EQ(payFile(QStringLiteral("Other_Pay_5_14.csv")),
              (QStringList{" , O7 , 150,Lerato , stone , 14/May/2024", " , F1 , 900,Sipho , coffin , 14/May/2024"}));
    EXPECT_EQ(payFile(QStringLiteral("TombPay_5_14.csv")), QStringList{"O7 , 150 , Docs : Policy , 14/May/2024 , Lerato"});
    EXPECT_EQ(payFile(QStringLiteral("memb_disc1123.csv")), QStringList{"member, date, cashier, amount"});
    // Without funeral rows the upgrade file is still created, but empty; the discount and
    // commission files keep their heading line.
    EXPECT_EQ(payFile(QStringLiteral("upgr.csv")), QStringList{});
    EXPECT_EQ(payFile(QStringLiteral("Comm_11_2_3.csv")), QStringList{"Join Date, Pol Nr, Recruiter, Paid To"});
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from accesslog where description = 'Report, Financial : Other Payments.'"))
                  .rows.at(0).str(0), QStringLiteral("1"));
}

TEST_F(FinancialPaymentsTest, ThePanelIsWholeAfterARunOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // The operator and O1 are inserted again on each pass, so the tables are cleared first.
        // The screen size is set before the window is built.
        clearTables();
        other(QStringLiteral("O1"), payAt(kPayDay, 8, 0));
        sysinfo::setScreenSize(screen);
        auto w = open();
        ReportPanel& p = *w->get<ReportPanel>();
        p.box("TombPay")->setChecked(true);
        p.box("OtherPaym")->setChecked(true);
        p.Button138Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
