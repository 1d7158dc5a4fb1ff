/*
 * Checks the report that counts a month's receipts per time band and the report that lists
 * cashiers' takings with their totals. Tests seed rows, tick boxes on the report panel, run them
 * and compare the CSV text line by line. CashierTimesTest supplies the login, the fixed clock and
 * the helpers; CashiersForTest builds on it with a second set of takings for the cashier listing.
 * Because the clock stands still, repeated runs reuse file names, so the file() helper deletes
 * each file once it is read.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "reports/CashierTimes.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

QDateTime timesAt(int y, int m, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi, s)); }

// Amounts are whole cents. The cases cover padding (5 gives 0.05) and a negative below one rand:
// -50 divided by 100 is 0 in whole numbers, which would lose the sign.
TEST(CashierCents, RandsAndCents) {
    const std::pair<qint64, const char*> cases[] = {{0, "0.00"},        {5, "0.05"},   {50, "0.50"},  {1205, "12.05"},
                                                    {123456, "1234.56"}, {-50, "-0.50"}, {-1250, "-12.50"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(reports::cashierCents(in), QString::fromLatin1(out)) << in;
}

class CashierTimesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(9, 4, 7)));
        reports::registerCashierTimes();
        // The third user has LidNo '0' and must stay out of the cashier list that a later test
        // reads.
        db().exec(QStringLiteral("insert into users (name, Code, branch, LidNo) values ('Anne-Marie Dube', 'AMD01', 'Castry', '1'), "
                                 "('Bo Zulu', 'BZ01', 'Gorvik', '1'), ('Old Hand', 'OH01', 'Castry', '0')"));
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Stores one time as both the receipt date and datemod, so the two date columns in a listing
    // agree. The defaults leave the contribution, plan and premium at 0, which means a receipt
    // with no plan to look up.
    void receipt(const char* number, const QDateTime& at, const char* amount, const char* op, int contr = 0, int plan = 0,
                 int premium = 0, const char* discount = "") {
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, discount, DESCR, Operator, datemod, InsurerContr, "
                                 "GroupID, Premium, Payer_Name, Payer_Rel) values ('4001', ?, ?, ?, ?, 'Premium', ?, ?, ?, ?, ?, 'Mary', 'Wife')"),
                  {number, at, amount, discount, op, at, contr, plan, premium});
    }
    // The operator is itself a user row, so "Fin Clerk" and "Head Office" turn up in the lists
    // that the tests compare.
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("FIN01");
        o.name = QStringLiteral("Fin Clerk");
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = o.rights[37] = o.rights[38] = QLatin1Char('1');
        o.branch = QStringLiteral("Head Office");
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Runs one report by itself. It also demands that the run did not fail, which includes a run
    // that only explains why it wrote nothing.
    void runOnly(ReportPanel& p, const char* box) {
        for (const auto& b : reports::catalogue())
            if (p.box(b.name)) p.box(b.name)->setChecked(false);
        p.box(box)->setChecked(true);
        p.Button138Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
    }
    // Reads the lines and then removes the file. Names such as br_4_7.csv hold just the minute and
    // second of the fixed clock, so without the removal a later run that wrote nothing would seem
    // to have written.
    QStringList file(const QString& rel) {
        QFile f(QDir(reportsDir->path()).filePath(rel));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        QFile::remove(f.fileName());
        return lines;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// There are eleven bands, and the last spans two hours. A day's row is therefore the day number
// followed by eleven counts.
const char* const kBands =
    " , 07:00 to 08:00 , 08:00 to 09:00 , 09:00 to 10:00 , 10:00 to 11:00 , 11:00 to 12:00 , 12:00 to 13:00 , 13:00 to 14:00 , "
    "14:00 to 15:00 , 15:00 to 16:00 , 16:00 to 17:00, 17:00 to 19:00";

// Receipts are picked by the first digit of their number, not by the cashier's branch: Bo Zulu
// belongs to Gorvik, yet his numbers beginning with 3 count for Castry.
TEST_F(CashierTimesTest, BranchFormCountsBandEdgesOnEveryDayOfTheMonth) {
    // Castry's numbers begin with 3; a Borelo receipt and a day outside the month do not count.
    receipt("30001", timesAt(2024, 2, 3, 7, 0, 0), "100", "Bo Zulu");     // not after 07:00:00
    receipt("30002", timesAt(2024, 2, 3, 7, 59, 59), "100", "Bo Zulu");   // band 1
    receipt("30003", timesAt(2024, 2, 3, 8, 0, 0), "100", "Bo Zulu");     // band 2
    receipt("30004", timesAt(2024, 2, 3, 18, 30), "100", "Bo Zulu");      // band 11
    receipt("30005", timesAt(2024, 2, 3, 19, 30), "100", "Bo Zulu");      // in no band
    receipt("30003", timesAt(2024, 2, 3, 16, 59, 59), "-100", "Bo Zulu");  // a cancellation counts, band 10
    // Falls on the same day as the counted receipts and inside band 3, so row 3 would show a 1
    // there if the number were ignored.
    receipt("10001", timesAt(2024, 2, 3, 9, 0), "100", "Bo Zulu");
    receipt("30006", timesAt(2024, 2, 29, 12, 0), "100", "Bo Zulu");      // band 6 on the leap day
    receipt("30007", timesAt(2024, 3, 1, 12, 0), "100", "Bo Zulu");
    struct Case {
        int year;
        int days;
    };
    // The receipts are all from 2024, so the 2023 run checks both the shorter February and that
    // the year is part of the selection.
    const Case cases[] = {{2024, 29}, {2023, 28}};
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        p.combo("ComboBox312")->setCurrentText(QStringLiteral("Castry"));
        // The 14th stands for its whole month: the rows still start at day 1.
        p.date("dt300")->setDate(QDate(c.year, 2, 14));
        runOnly(p, "CheckBox559");
        const QStringList lines = file(QStringLiteral("br_4_7.csv"));
        // Four heading lines come before one row per day, also for days without receipts: 4 + 29 =
        // 33 in 2024 and 4 + 28 = 32 in 2023.
        ASSERT_EQ(lines.size(), 4 + c.days) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.mid(0, 4), (QStringList{"Cashier Times", "Castry Branch", kBands, QStringLiteral("%1-2").arg(c.year)}));
        EXPECT_EQ(lines[4], QStringLiteral("1,0,0,0,0,0,0,0,0,0,0,0"));
        if (c.year == 2024) {
            // Bands 1, 2, 10 and 11 hold one each. The receipts at exactly 07:00:00 and at 19:30
            // are missing, while 08:00:00 belongs to the band it opens.
            EXPECT_EQ(lines[6], QStringLiteral("3,1,1,0,0,0,0,0,0,0,1,1"));
            EXPECT_EQ(lines.last(), QStringLiteral("29,0,0,0,0,0,1,0,0,0,0,0"));
        } else {
            EXPECT_EQ(lines.last(), QStringLiteral("28,0,0,0,0,0,0,0,0,0,0,0"));
        }
    }
}

// An entry is a name, a hyphen and a branch, so a name with a hyphen of its own must be split at
// the last one. The receipt under "Anne" would be picked up if only part of the name were matched.
TEST_F(CashierTimesTest, CashierFormKeepsAHyphenatedNameWholeAndNeedsAnEntry) {
    receipt("30001", timesAt(2024, 5, 31, 10, 15), "100", "Anne-Marie Dube");
    receipt("30002", timesAt(2024, 5, 31, 10, 20), "100", "Anne");
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    QComboBox* list = p.combo("ComboBox312");
    // Two clicks list the login-enabled users once, after the five branches.
    p.box("CheckBox559")->click();
    // click() emits clicked, which setChecked() does not. The second click also unticks the box,
    // and a list that was appended to instead of rebuilt would now show the users twice.
    p.box("CheckBox559")->click();
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Borelo", "Castry", "Fenmar", "Davelo", "Gorvik", "Anne-Marie Dube-Castry", "Bo Zulu-Gorvik",
                                    "Fin Clerk-Head Office"}));
    p.date("dt300")->setDate(QDate(2024, 5, 1));

    list->setCurrentText(QStringLiteral("Anne-Marie Dube-Castry"));
    runOnly(p, "CheckBox559");
    const QStringList lines = file(QStringLiteral("br_4_7.csv"));
    ASSERT_EQ(lines.size(), 4 + 31);
    // In the cashier form the month stands above the band titles; in the branch form it stands
    // below them.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"Cashier Times", "Anne-Marie Dube Castry", "2024-5", kBands}));
    // The receipt at 10:15 falls in band 4. A 2 here would mean that the one at 10:20 under "Anne"
    // was counted as well.
    EXPECT_EQ(lines.last(), QStringLiteral("31,0,0,0,1,0,0,0,0,0,0,0"));
    // After the run the box keeps the name without its branch.
    EXPECT_EQ(list->currentText(), QStringLiteral("Anne-Marie Dube"));

    // Typed text that is no entry writes nothing and says why.
    list->setEditText(QStringLiteral("Anne"));
    // "Anne" has a receipt in this month but is not in the list, so a matching operator in the
    // data is not enough. The earlier file was removed on reading, so a file found now could only
    // come from this run.
    runOnly(p, "CheckBox559");
    EXPECT_FALSE(QFile::exists(QDir(reportsDir->path()).filePath(QStringLiteral("br_4_7.csv"))));
    EXPECT_TRUE(p.lastRun().lines.join(QLatin1Char('\n')).contains(QStringLiteral("no branch or cashier is chosen")))
        << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
}

// Adds takings in May whose amounts, contributions and times each test one rule of the cashier
// listing. The tests spell out the resulting lines in full, so a change to a row here must be
// carried into their totals.
class CashiersForTest : public CashierTimesTest {
protected:
    void SetUp() override {
        CashierTimesTest::SetUp();
        // A second login of the same name: her takings count once.
        db().exec(QStringLiteral("insert into users (name, Code, branch, LidNo) values ('Anne-Marie Dube', 'AMD02', 'Castry', '1')"));
        // Plan 7 at premium 100 carries 1250 cents; its main member's row 900.
        db().exec(QStringLiteral("insert into tblpremium (GroupID, MemberTypeID, InsurerContr, PremPremium) values "
                                 "(7, 1, '1250', 100), (7, 0, '900', 90), (8, 0, '475', 60)"));
        // Has no contribution of its own, so the listing for all cashiers finds plan 7 at premium
        // 100 and shows 1250 cents as 12.50. Midnight on the first day is inside the period.
        receipt("30001", timesAt(2024, 5, 1, 0, 0, 0), "100", "Anne-Marie Dube", 0, 7, 100, "10");   // plan by premium
        receipt("30001", timesAt(2024, 5, 2, 9, 0), "-100", "Anne-Marie Dube", 0, 7, 100);          // its cancellation
        // Plan 7 has no row at premium 80, so its MemberTypeID 0 row is used: 900 cents, shown as
        // 9.00. The time lies in the last minute of the period and must still count.
        receipt("30002", timesAt(2024, 5, 31, 23, 59, 30), "80", "Anne-Marie Dube", 0, 7, 80);       // the main member's row
        // The stored 123456 cents win over the 475 of plan 8. The discount "x" is printed as it
        // stands, adds nothing to the total and is reported in the summary.
        receipt("20001", timesAt(2024, 5, 3, 9, 0), "60", "Bo Zulu", 123456, 8, 60, "x");           // a discount not whole
        receipt("30003", timesAt(2024, 6, 1, 0, 0, 0), "999", "Anne-Marie Dube");                    // after the period
        // This application at 00:30 on the first day counts here, and its 50 is in cents, shown as
        // 0.50.
        db().exec(QStringLiteral("insert into branchmember (IdNo, RecNr, Operator, AmountPaid, insurercontr, datemod) values "
                                 "('8001015800085', 'A1', 'Anne-Marie Dube', '120', '50', ?)"),
                  {timesAt(2024, 5, 1, 0, 30)});
        db().exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator) values ('4001', 'C1', '20', ?, "
                                 "'Anne-Marie Dube')"),
                  {timesAt(2024, 5, 31, 23, 0)});
        // Of the two fees only the pending one, Thabo's, is listed. It also falls at 00:30 on the
        // first day and still counts.
        db().exec(QStringLiteral("insert into branchchanges (lidno, changetype, cv1, operator, datemod, status, amountpaid) values "
                                 "('4001', '23', 'Thabo', 'Bo Zulu', ?, 'Pending', '30'), ('4001', '23', 'Sipho', 'Bo Zulu', ?, "
                                 "'Accepted', '30')"),
                  {timesAt(2024, 5, 1, 0, 30), timesAt(2024, 5, 2, 9, 0)});
    }
    // The name in the file can differ from the text in the box: an empty or unknown branch gives a
    // file named All. The seconds are part of this name, hence 9-4-7.
    QStringList runFor(ReportPanel& p, const QString& branch, const QString& fileBranch) {
        p.combo("WhatBranch")->setCurrentText(branch);
        p.date("CashDate1")->setDate(QDate(2024, 5, 1));
        p.date("CashDate2")->setDate(QDate(2024, 5, 31));
        runOnly(p, "CashBranch");
        return file(QStringLiteral("Cashier_%1_6_12_9-4-7.csv").arg(fileBranch));
    }
};

TEST_F(CashiersForTest, AllCashiersAndOneBranchWithTheirTotals) {
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    QStringList entries;
    for (int i = 0; i < p.combo("WhatBranch")->count(); ++i) entries << p.combo("WhatBranch")->itemText(i);
    // A branch is listed once however many users it has, and All comes first.
    EXPECT_EQ(entries, (QStringList{"All", "Castry", "Gorvik", "Head Office"}));
    const QString header = QStringLiteral("Operator , Amount, Discount , Member Nr , Receipt Date, Date Received, Time Received, Receipt Nr, "
                                          "Insurer Contribution, Payer, Payer Relation, Description ");
    struct Case {
        const char* branch;
        const char* fileBranch;
        QStringList lines;
    };
    // For all cashiers the amounts are 100 - 100 + 60 + 80 + 120 + 20 + 30 = 310, less the
    // discount of 10 gives 300 for the bank. The contributions are 12.50 + 0 + 1234.56 + 9.00 +
    // 0.50 = 1256.56. Castry leaves out Bo Zulu's 60 and 30 and so comes to 220. The text is
    // compared exactly, including the spacing of the Total line, which differs between the two
    // forms.
    const Case cases[] = {
        // Untouched: every cashier is listed, and the file is named for all of them; a receipt without a
        // contribution takes its plan's, a cancellation its own.
        {"", "All",
         {header, "Anne-Marie Dube , 100,10 , 4001 , 01/May/2024 , 01/May/2024 , 00:00:00 , 30001 , 12.50,Mary,Wife,Premium",
          "Anne-Marie Dube , -100, , 4001 , 02/May/2024 , 02/May/2024 , 09:00:00 , 30001 , 0.00,Mary,Wife,Premium",
          "Bo Zulu , 60,x , 4001 , 03/May/2024 , 03/May/2024 , 09:00:00 , 20001 , 1234.56,Mary,Wife,Premium",
          "Anne-Marie Dube , 80, , 4001 , 31/May/2024 , 31/May/2024 , 23:59:30 , 30002 , 9.00,Mary,Wife,Premium",
          "Anne-Marie Dube , 120,  , 8001015800085 , 01/May/2024 , 01/May/2024 , 00:30:00 , A1 , 0.50",
          "Anne-Marie Dube , 20,  , 0 , 31/May/2024 , 31/May/2024 , 23:00:00 , C1",
          "Bo Zulu , 30,  , Thabo , 01/May/2024 , 01/May/2024 , 00:30:00 , Thabo , 0",
          "Total , 310 , Discount ,10, Insurer Contribution , 1256.56", "Bank , 300"}},
        // The branch form shows the stored contribution only.
        {"Castry", "Castry",
         {header, "Anne-Marie Dube , 100,10 , 4001 , 01/May/2024 , 01/May/2024 , 00:00:00 , 30001 , 0.00,Mary,Wife,Premium",
          "Anne-Marie Dube , -100, , 4001 , 02/May/2024 , 02/May/2024 , 09:00:00 , 30001 , 0.00,Mary,Wife,Premium",
          "Anne-Marie Dube , 80, , 4001 , 31/May/2024 , 31/May/2024 , 23:59:30 , 30002 , 0.00,Mary,Wife,Premium",
          "Anne-Marie Dube , 120,  , 8001015800085 , 01/May/2024 , 01/May/2024 , 00:30:00 , A1 , 0.50",
          "Anne-Marie Dube , 20,  , 0 , 31/May/2024 , 31/May/2024 , 23:00:00 , C1",
          "Total , 220, Discount, 10 , Insurer Contribution , 0.50", "Bank , 210"}},
        {"Head Office", "Head Office",
         {header, "Total , 0, Discount, 0 , Insurer Contribution , 0.00", "Bank , 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        const QStringList lines = runFor(p, QString::fromLatin1(c.branch), QString::fromLatin1(c.fileBranch));
        EXPECT_EQ(lines, c.lines) << lines.join(QLatin1Char('\n')).toStdString();
        // An empty box is filled in with All by the run, so the panel shows what was reported.
        EXPECT_EQ(p.combo("WhatBranch")->currentText(), QString::fromLatin1(*c.branch ? c.branch : "All"));
        const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
        if (!*c.branch) {
            EXPECT_TRUE(summary.contains(QStringLiteral("Receipt 20001 (discount): \"x\" is not a whole number"))) << summary.toStdString();
        }
        // Applications stand by the applicant's ID number: only the owner may read the file.
        ASSERT_FALSE(p.lastRun().files.isEmpty());
        EXPECT_EQ(QFile::permissions(p.lastRun().files.last()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
    // A typed branch that is no entry reports all cashiers, and the file is named for what it holds.
    EXPECT_EQ(runFor(p, QStringLiteral("a/../b"), QStringLiteral("All")), cases[0].lines);
    // The typed text is replaced, so it reaches neither the box nor the file name.
    EXPECT_EQ(p.combo("WhatBranch")->currentText(), QStringLiteral("All"));
    // One audit row per run: three from the cases and one from the typed branch.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from accesslog where description = 'Report, Financial : Cashier Branch.'"))
                  .rows.at(0).str(0), QStringLiteral("4"));
}

// A branch's cashiers each whole, in the users list's order: one's receipts,
// then its applications, card receipts and fees, before the next cashier's;
// a cashier with no receipts between two with receipts keeps its place, and
// the notes keep the order of the sources.
TEST_F(CashiersForTest, EachCashierOfABranchWholeInTheUsersOrder) {
    db().exec(QStringLiteral("insert into users (name, Code, branch, LidNo) values ('Cy Nkosi', 'CN01', 'Gorvik', '1'), "
                             "('Di Moyo', 'DM01', 'Gorvik', '1')"));
    // Her receipt is later than the card receipt below (2 May against 1 May) but must be listed
    // before it, because the kind of taking outranks the time.
    receipt("20002", timesAt(2024, 5, 2, 8, 0), "40", "Di Moyo");
    // He has no receipts, only this application, and its amount is not a number.
    db().exec(QStringLiteral("insert into branchmember (IdNo, RecNr, Operator, AmountPaid, insurercontr, datemod, branch) values "
                             "('7001015800081', 'A2', 'Cy Nkosi', 'y', '25', ?, 'Gorvik')"),
              {timesAt(2024, 5, 4, 10, 0)});
    db().exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator, branch) values ('4001', 'C2', '15', ?, "
                             "'Di Moyo', 'Gorvik')"),
              {timesAt(2024, 5, 1, 7, 0)});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    const QStringList lines = runFor(p, QStringLiteral("Gorvik"), QStringLiteral("Gorvik"));
    // "y" is printed but adds 0, so the total is 60 + 30 + 0 + 40 + 15 = 145. The "x" discount
    // adds 0 too, which leaves the bank at 145. The contributions are 1234.56 + 0.25 = 1234.81.
    EXPECT_EQ(lines.mid(1), (QStringList{"Bo Zulu , 60,x , 4001 , 03/May/2024 , 03/May/2024 , 09:00:00 , 20001 , 1234.56,Mary,Wife,Premium",
                                         "Bo Zulu , 30,  , Thabo , 01/May/2024 , 01/May/2024 , 00:30:00 , Thabo , 0",
                                         "Cy Nkosi , y,  , 7001015800081 , 04/May/2024 , 04/May/2024 , 10:00:00 , A2 , 0.25",
                                         "Di Moyo , 40, , 4001 , 02/May/2024 , 02/May/2024 , 08:00:00 , 20002 , 0.00,Mary,Wife,Premium",
                                         "Di Moyo , 15,  , 0 , 01/May/2024 , 01/May/2024 , 07:00:00 , C2",
                                         "Total , 145, Discount, 0 , Insurer Contribution , 1234.81", "Bank , 145"}))
        << lines.join(QLatin1Char('\n')).toStdString();
    const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
    // indexOf() gives -1 for a missing note, so the check against 0 must hold before the order of
    // the two means anything.
    const qsizetype receiptNote = summary.indexOf(QStringLiteral("Receipt 20001 (discount): \"x\" is not a whole number"));
    const qsizetype applicationNote = summary.indexOf(QStringLiteral("Application A2: \"y\" is not a whole number"));
    EXPECT_GE(receiptNote, 0) << summary.toStdString();
    EXPECT_GT(applicationNote, receiptNote) << summary.toStdString();
}

TEST_F(CashiersForTest, ThePanelIsWholeAfterARunOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // Set before open() builds the window, so that the window is made for this screen.
        sysinfo::setScreenSize(screen);
        auto w = open();
        ReportPanel& p = *w->get<ReportPanel>();
        // The click fills the list, which must happen before Castry is chosen from it.
        p.box("CheckBox559")->click();
        p.combo("ComboBox312")->setCurrentText(QStringLiteral("Castry"));
        // Both reports are ticked, so one press runs them together; setChecked() leaves the box
        // ticked whatever state the click left it in.
        p.box("CheckBox559")->setChecked(true);
        p.box("CashBranch")->setChecked(true);
        p.Button138Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
