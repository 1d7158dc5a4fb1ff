/*
 * Runs two cashier reports through the report panel against a seeded database and checks the CSV
 * files they leave on disk. The fixture points the reports at a temporary folder, fixes the clock
 * so that file names can be predicted, and seeds takings for May 2024. A test logs in with open(),
 * ticks and runs one report with run(), then reads the result back with file(). One test compares
 * lines and totals across the report variants; the other checks what a user with a branch lock is
 * refused.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "reports/CashierFunds.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// The year is fixed at 2024 to match the period that run() enters.
QDateTime cashAt(int m, int d, int h, int mi) { return QDateTime(QDate(2024, m, d), QTime(h, mi)); }

class CashierFundsTest : public AppTest {
protected:
    // The base set-up comes first because the inserts need its database. The clock is set to
    // 09:04:07 on 12 June, which is where the 6_12_9_4 in the expected file names comes from.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(9, 4, 7)));
        reports::registerCashierFunds();
        const QString receipt = QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, discount, DESCR, Operator, datemod, Payer_Name, "
                                               "Payer_Rel) values (?, ?, ?, ?, ?, ?, ?, ?, 'Mary', 'Wife')");
        db().exec(receipt, {"4001", "K1", cashAt(5, 2, 10, 0), "150", "10", "Premium", "Ann", cashAt(5, 2, 10, 0)});
        // The cancellation repeats the receipt number with the amount negated, so K1 nets to 0.
        // Its own discount is empty, so the 10 of the first row still counts in the totals.
        db().exec(receipt, {"4001", "K1", cashAt(5, 3, 8, 0), "-150", "", "Cancelled Receipt", "Ann", cashAt(5, 3, 8, 0)});
        db().exec(receipt, {"4002", "K2", cashAt(5, 4, 8, 0), "200", "", "Premium", "Bob", cashAt(5, 4, 8, 0)});
        // Member 4001 belongs to Gorvik while the report is run from Castry, so a member-branch
        // line that shows Gorvik must have taken it from the member.
        db().exec(QStringLiteral("insert into lededata (lidno, branch, status) values ('4001', 'Gorvik', 3)"));
        const QString app = QStringLiteral("insert into branchmember (IdNo, RecNr, Operator, AmountPaid, datemod) values (?, ?, ?, ?, ?)");
        db().exec(app, {"8001015800085", "A1", "Ann", "100", cashAt(5, 1, 0, 30)});   // before 01:00 on the first day
        db().exec(app, {"8001015800086", "A2", "Ann", "120", cashAt(5, 1, 2, 0)});
        db().exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator) values ('4001', 'C1', '20', ?, 'Ann')"),
                  {cashAt(5, 31, 9, 0)});   // the last day at 09:00
        const QString fee = QStringLiteral("insert into branchchanges (lidno, changetype, cv1, operator, datemod, status, amountpaid) "
                                           "values ('4001', '23', 'Thabo', 'Ann', ?, ?, ?)");
        // Two equal fees differ only in date and status, and just one may count: with both, Ann's
        // 170 would be 200.
        db().exec(fee, {cashAt(5, 10, 9, 0), "Pending", "30"});
        db().exec(fee, {cashAt(5, 11, 9, 0), "Accepted", "30"});
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // The user row is replaced first so that the code is unique, and the lock is stored before the
    // login. The caller owns the window and must keep it alive while it uses the panel.
    std::unique_ptr<MainWindow> open(const QString& branch, const QString& lock = {}) {
        Operator o;
        o.code = QStringLiteral("CASH01");
        o.name = QStringLiteral("Cas Cashier");
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = o.rights[8] = o.rights[40] = QLatin1Char('1');   // the member-branch variant is run from the Policies tab
        o.branch = branch;
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        givenOperator(o);
        if (!lock.isEmpty()) db().exec(QStringLiteral("update users set userlock = ? where name = ?"), {lock, o.name});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Clears the other report boxes first so that one report runs alone. The two variants sit on
    // different tabs, so each box must be paired with its own button: CheckBox21 with RunRep,
    // CashierFunds with Button156.
    void run(ReportPanel& p, bool memberBranch, const QString& cashier) {
        for (const auto& b : reports::catalogue())
            if (p.box(b.name)) p.box(b.name)->setChecked(false);
        p.box(memberBranch ? "CheckBox21" : "CashierFunds")->setChecked(true);
        p.combo("CashierName")->setEditText(cashier);
        p.date("CashDateFrom")->setDate(QDate(2024, 5, 1));
        p.date("CashDateTo")->setDate(QDate(2024, 5, 31));
        (memberBranch ? p.RunRep : p.Button156)->click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
    }
    // Returns the file's lines without the empty piece that split() leaves after a closing line
    // break, so that size() counts real lines and last() is the Bank line.
    QStringList file(const QString& rel) {
        QFile f(QDir(reportsDir->path()).filePath(rel));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    // Owns the temporary folder, which is deleted with the fixture, after TearDown has run.
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(CashierFundsTest, BothVariantsForACashierAndForAll) {
    // The line counts include the header, Total and Bank. For Ann: 1 + 2 receipts + 1 application
    // + 1 card + 1 fee + 2 = 8; the member-branch variant adds the 00:30 application and All adds
    // Bob's receipt, giving 9 each. Bank is the total less the discount, as in 170 - 10 = 160.
    struct Case {
        bool memberBranch;
        const char* cashier;
        int lines;
        const char* total;
        const char* bank;
    };
    // Ann: 150 - 150 + 120 (the 00:30 application left out but by the member-branch variant) + 20 (card on the last
    // day) + 30 (fee); All adds Bob's 200.
    const Case cases[] = {{false, "Ann", 8, "Total : 170, Discount ,10", "Bank : 160"},
                          {true, "Ann", 9, "Total : 270 , Discount : 10", "Bank : 260"},
                          {false, "All", 9, "Total : 370, Discount ,10", "Bank : 360"}};
    auto w = open(QStringLiteral("Castry"));
    ReportPanel& p = *w->get<ReportPanel>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cashier) + (c.memberBranch ? " member branch" : " branch"));
        run(p, c.memberBranch, QString::fromLatin1(c.cashier));
        const QStringList lines = file(QStringLiteral("Castry/Cashier_%1_6_12_9_4.csv").arg(QString::fromLatin1(c.cashier)));
        ASSERT_EQ(lines.size(), c.lines) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines[lines.size() - 2], QString::fromLatin1(c.total));
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.bank));
        EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Ann , 120,  , 8001015800086 , ")));
        EXPECT_EQ(lines[2].contains(QStringLiteral("-150, , 4001")), true) << lines[2].toStdString();
        if (c.memberBranch) {
            EXPECT_TRUE(lines[1].contains(QStringLiteral(" , Gorvik , Mary , Wife"))) << lines[1].toStdString();
        } else {
            EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" , Mary , Wife , Premium"))) << lines[1].toStdString();
        }
        // Applicants stand by their ID numbers: only the owner may read the file.
        const QString path = QDir(reportsDir->path()).filePath(QStringLiteral("Castry/Cashier_%1_6_12_9_4.csv").arg(QString::fromLatin1(c.cashier)));
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Both of Ann's runs use the same file name under the fixed clock, so a leftover could
        // pass for the second run's result.
        QFile::remove(path);
    }
}

TEST_F(CashierFundsTest, ALockedUserIsRefusedAllAndOtherBranches) {
    // Ann is given another branch than the lock, while the second user shares it but has a name
    // that reads as a path.
    db().exec(QStringLiteral("insert into users (name, Code, branch) values ('Ann', 'ANN01', 'Davelo'), ('a/../b', 'X01', 'Castry')"));
    struct Case { const char* cashier; const char* file; bool refused; };
    // Refused runs write to the reports folder itself, the allowed one to the Castry folder. In
    // the allowed name "/../" becomes three underscores, so it cannot lead out of that folder.
    const Case cases[] = {{"All", "Cashier_All_6_12_9_4.csv", true},
                          {"Ann", "Cashier_Ann_6_12_9_4.csv", true},
                          {"a/../b", "Castry/Cashier_a___b_6_12_9_4.csv", false}};
    auto w = open(QStringLiteral("Castry"), QStringLiteral("Castry"));
    ReportPanel& p = *w->get<ReportPanel>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cashier);
        run(p, false, QString::fromLatin1(c.cashier));
        const QStringList lines = file(QString::fromLatin1(c.file));
        const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
        if (c.refused) {
            // A refusal still produces a file, with one line above the denial, and run() has
            // already checked that it does not count as a failed run.
            EXPECT_EQ(lines.size(), 2);
            if (lines.size() == 2) {
                EXPECT_EQ(lines[1], QStringLiteral("Access denied !"));
            }
            EXPECT_TRUE(summary.contains(QStringLiteral("refused"))) << summary.toStdString();
        } else {
            // This user has no takings, so the report is written in full with a zero balance.
            EXPECT_EQ(lines.last(), QStringLiteral("Bank : 0"));
        }
    }
}

}  // namespace
