/*
 * Checks the policy lists: first the pure rules for commission, years, cut-off dates, search texts
 * and ages, then whole reports run through the report panel. A report test inserts rows that sit
 * just inside and just outside a limit, logs in, fills the panel's fields, ticks a box and
 * compares the file that RunRepClick writes. The program's clock is frozen, so the file names are
 * known in advance and a repeated report reuses its name. Some tests also look at the run's
 * messages, the audit record or the rights on the file.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include "platform/sysinfo/SysInfo.h"
#include "reports/PolicyLists.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// The leap year matters to the February cases, and 20 May is the day from which ages and the
// 31-day debit order window are counted.
const QDate kListsDay(2016, 5, 20);

// Builds a string of 141 rights, all '0' except the first and the listed ones. Positions count
// from 1 and must lie within 1 to 141, so listRights({9}) sets indexes 0 and 8.
QString listRights(std::initializer_list<int> positions) {
    QString r(141, QLatin1Char('0'));
    r[0] = QLatin1Char('1');
    for (int p : positions) r[p - 1] = QLatin1Char('1');
    return r;
}

// Gives each test its own report directory, a frozen clock and two branches. The helpers cover the
// usual path: member inserts a policy, open logs in, run produces a report and returns its lines.
class PolicyListsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        dir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", dir->path().toUtf8());
        // Supplies the parts seen in the file names below, such as 9_4_7, 4_7 and 5_20.
        sysinfo::setNow(QDateTime(kListsDay, QTime(9, 4, 7)));
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        // The post reports' branch list holds the funeral branches.
        db().exec(QStringLiteral("update branch set funbr = 'Y'"));
    }
    void TearDown() override {
        // Cleared because the variable would otherwise outlive the temporary directory it names.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // With a lock, the operator belongs to that branch and is tied to it by userlock; without one
    // the operator sits in Head Office and sees all branches.
    std::unique_ptr<MainWindow> open(const QString& lock = {}) {
        Operator o;
        o.code = QStringLiteral("LISA01");
        o.name = QStringLiteral("Lisa Lists");
        o.rights = listRights({9});
        o.branch = lock.isEmpty() ? QStringLiteral("Head Office") : lock;
        givenOperator(o);
        // The row must exist before it can be updated, and the lock has to be in place before the
        // login that follows.
        if (!lock.isEmpty()) db().exec(QStringLiteral("update users set userlock = ? where code = 'LISA01'"), {lock});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Ticks only `box`, runs the Policies tab and gives the lines of `file`.
    QStringList run(ReportPanel& p, const char* box, const QString& file) {
        // The boxes keep their state between runs, so an earlier report would run again if they
        // were not cleared.
        for (QCheckBox* b : p.boxes) b->setChecked(false);
        p.box(box)->setChecked(true);
        p.RunRepClick();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join('\n').toStdString();
        return read(file);
    }
    // Returns the lines without their CRLF. A missing file and an empty one both give an empty
    // list; only the recorded failure tells them apart.
    QStringList read(const QString& file) {
        QFile f(QDir(dir->path()).filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no file " << file.toStdString() << " among " << QDir(dir->path()).entryList(QDir::Files).join(' ').toStdString();
            return {};
        }
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // Splitting after a final CRLF leaves an empty last element, and an empty file gives a
        // single empty element. Dropping it turns the empty file into an empty list.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // Inserts one policy. The column names go into the SQL text as they are, while the values are
    // bound, so `values` must match `fields` in number and order. Four values give five marks, the
    // first of them for lidno.
    void member(const QString& lidno, const QString& fields, const QVariantList& values) {
        db::Params p{lidno};
        for (const QVariant& v : values) p << v;
        QString marks;
        for (int i = 0; i < values.size(); ++i) marks += QStringLiteral(", ?");
        db().exec(QStringLiteral("insert into lededata (lidno, %1) values (?%2)").arg(fields, marks), p);
    }
    std::unique_ptr<QTemporaryDir> dir;
};

TEST(PolicyListRules, TiersYearsCutOffsAndTypedTexts) {
    using namespace reports::lists;
    struct Tier { qlonglong n, a, c; };
    // The share rises with the number of policies: 40 percent below 40, then 50, 55 from 60, 60
    // from 80 and 80 at 100. Fractions are cut off: half of 999 gives 499, and 80 percent of 1001
    // gives 800.
    for (Tier t : {Tier{39, 1000, 400}, Tier{40, 1000, 500}, Tier{59, 999, 499}, Tier{60, 1000, 550}, Tier{80, 1000, 600}, Tier{100, 1001, 800}})
        EXPECT_EQ(commission(t.n, t.a), t.c) << t.n;
    struct Year { int m; QDate today; int year; };
    // A month later than the current one belongs to last year: December asked for in March 2016
    // means 2015. The current month itself stays in this year.
    for (Year y : {Year{12, {2016, 3, 4}, 2015}, Year{1, {2016, 12, 4}, 2016}, Year{3, {2016, 3, 1}, 2016}})
        EXPECT_EQ(commissionYear(y.m, y.today), y.year) << y.m;
    struct Cut { int item; QDate today; QDate cut; };
    // The item is a month counted from zero. In May 2016, June is still ahead and stays in 2016,
    // but July falls back to 2015; in December, January moves on to 2017. February ends on the
    // 28th even in the leap year 2016.
    for (Cut c : {Cut{5, {2016, 5, 9}, {2016, 6, 30}}, Cut{6, {2016, 5, 9}, {2015, 7, 31}}, Cut{0, {2016, 12, 9}, {2017, 1, 31}},
                  Cut{1, {2016, 5, 9}, {2016, 2, 28}}})
        EXPECT_EQ(notPaidCutOff(c.item, c.today), c.cut) << c.item;
    // The pattern characters % and _ and the escape sign ! each get a ! in front, and one open %
    // is added at the end, so typed text matches literally as a beginning. Empty text leaves just
    // %, which matches every text.
    EXPECT_EQ(likePrefix(QStringLiteral("50%_a!")), QStringLiteral("50!%!_a!!%"));
    EXPECT_EQ(likePrefix(QString()), QStringLiteral("%"));
    // From 1 January 2000 to 20 May 2016 is 5984 days, or 16.38 years of 365.25 days. The leading
    // blank is part of the text. Without a birth date the text is empty.
    EXPECT_EQ(ageText(QDate(2000, 1, 1), QDate(2016, 5, 20)), QStringLiteral(" 16.38"));
    EXPECT_EQ(ageText(QDate(), QDate(2016, 5, 20)), QString());
}

// Covers the limits of a quarter and the refusal of typed values that do not make a quarter or a
// year.
TEST_F(PolicyListsTest, QuarterlyCommissionBoundsAndTypedTexts) {
    givenCodes(35, {QStringLiteral("Rex Recruit"), QStringLiteral("Sam Sales")});
    struct Row { const char* lidno; QDateTime at; int status; };
    // For quarter 2, midnight of 1 April is left out and one second later is in; 29 June at 23:00
    // is in and 30 June is out.
    for (Row r : {Row{"00000001", {{2016, 4, 1}, {0, 0}}, 3}, Row{"00000002", {{2016, 4, 1}, {0, 0, 1}}, 8},
                  Row{"00000003", {{2016, 6, 29}, {23, 0}}, 6}, Row{"00000004", {{2016, 6, 30}, {0, 0}}, 3},
                  Row{"00000005", {{2016, 2, 10}, {9, 0}}, 4}})
        member(QString::fromLatin1(r.lidno), QStringLiteral("recruiter, recruitdate, status, initialpayment"),
               {QStringLiteral("Rex Recruit"), r.at, r.status, 100});
    // A recruiter's name as rows carry it in other cases and with trailing blanks is the same recruiter.
    member("00000006", "recruiter, recruitdate, status, initialpayment", {"sam sales ", QDateTime({2016, 5, 5}, {9, 0}), 7, 50});
    member("00000007", "recruiter, recruitdate, status, initialpayment", {"SAM SALES", QDateTime({2016, 5, 6}, {9, 0}), 3, 60});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    struct Case { const char* q; const char* y; const char* file; QStringList lines; const char* refused; };
    // A case without a file name is one that must be refused. In the totals, Re-Joined and Fully
    // Paid Up count as active, Cancelled and Deceased do not. An empty quarter is not refused: it
    // gives an empty file with nothing between the underscores of its name.
    const Case cases[] = {
        {"2", "2016", "Rep_Q_2_2016.csv",
         {" ", "Rex Recruit", "00000002,01/Apr/2016,100,Re-Joined", "00000003,29/Jun/2016,100,Cancelled", "Total :2,Active : 1", " ", "Sam Sales",
          "00000006,05/May/2016,50,Deceased", "00000007,06/May/2016,60,Active", "Total :2,Active : 1"},
         nullptr},
        {"5", "2016", "Rep_Q_5_2016.csv", {" ", "Rex Recruit", "00000005,10/Feb/2016,100,Fully Paid Up", "Total :1,Active : 1", " ", "Sam Sales", "Total :0,Active : 0"}, nullptr},
        {"", "2016", "Rep_Q__2016.csv", {}, nullptr},
        {"2", "16", nullptr, {}, "Quaterly Commission: not run, the year \"16\" is not a year of four digits."},
        {"../2", "2016", nullptr, {}, "Quaterly Commission: not run, the quarter \"../2\" is not a number from 1 to 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        p.textEdit("Edit235")->setText(QString::fromLatin1(c.q));
        p.textEdit("Edit236")->setText(QString::fromLatin1(c.y));
        // Counted before the run, because this report must add no audit record, whether it runs or
        // is refused.
        const size_t audits0 = audits().size();
        if (c.file) {
            EXPECT_EQ(run(p, "CheckBox58", QString::fromLatin1(c.file)), c.lines);
        } else {
            // run() cannot be used here, as it would look for a file. The typed quarter and year
            // form part of the file name, so a refused run must leave the list of files as it was.
            const QStringList before = QDir(dir->path()).entryList(QDir::Files);
            p.box("CheckBox58")->setChecked(true);
            p.RunRepClick();
            EXPECT_TRUE(p.lastRun().lines.contains(QString::fromLatin1(c.refused))) << p.lastRun().lines.join('\n').toStdString();
            EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), before);
        }
        EXPECT_EQ(audits().size(), audits0);
    }
}

// Follows one recruiter's pay for February, from the new policies to the deductions for cancelled
// ones.
TEST_F(PolicyListsTest, MonthlyCommissionYearLeapDayAndClawBack) {
    givenCodes(35, {QStringLiteral("Rex Recruit")});
    // Run in May 2016: February is this year's, a leap February.
    member("00000010", "recruiter, recruitdate, status, betmet, initialpayment, joindat", {"Rex Recruit", QDateTime({2016, 2, 29}, {10, 0}), 3, 3, 150, QDate(2016, 2, 29)});
    member("00000011", "recruiter, recruitdate, status, betmet, initialpayment, joindat", {"Rex Recruit", QDateTime({2016, 2, 3}, {10, 0}), 6, 1, 90, QDate(2016, 2, 3)});
    member("00000012", "recruiter, recruitdate, status, betmet, initialpayment, joindat", {"Rex Recruit", QDateTime({2015, 3, 3}, {10, 0}), 6, 6, 80, QDate(2015, 3, 3)});
    member("00000013", "recruiter, recruitdate, status, betmet, initialpayment, joindat", {"Rex Recruit", QDateTime({2014, 2, 3}, {10, 0}), 6, 1, 70, QDate(2014, 2, 3)});
    member("00000014", "recruiter, recruitdate, status, betmet, initialpayment, joindat", {"Rex Recruit", QDateTime({2015, 1, 3}, {10, 0}), 6, 1, 60, QDate(2015, 1, 3)});
    // Records all four policies as going from status 3 to 6 on 15 February 2016. Only the joining
    // date then separates those that are deducted from those that are not.
    for (const char* l : {"00000011", "00000012", "00000013", "00000014"})
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, datestamp) values ('3', ?, '6', '3', ?)"),
                  {QString::fromLatin1(l), QDateTime({2016, 2, 15}, {8, 0})});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    // The months count from zero, so 1 is February. Seen from May it lies in the current year.
    p.combo("ComboBox30")->setCurrentIndex(1);
    // Two new policies bring 150, as the cancelled one counts with 0, and 40 percent of that is
    // 60. The deductions are 90 + 80 = 170, of which 40 percent is 68, leaving 60 - 68 = -8.
    // Policies 13 and 14 joined more than a year before they were cancelled and are not deducted.
    EXPECT_EQ(run(p, "CheckBox41", QStringLiteral("commission_9_4_7.csv")),
              (QStringList{"", "Rex Recruit", "New Policies", "00000010 , 150 , Rex Recruit , 29/Feb/2016 , Active , Debit Order",
                           "00000011 , 0 , Rex Recruit , 03/Feb/2016 , Cancelled , Cash", "Policies , 2 , Amount , 150", "Commission , 60",
                           "Deductions", "00000011 , 03/Feb/2016 , 90 , Cash", "00000012 , 03/Mar/2015 , 80 , Stop Order", "Deductions",
                           "Policies , 2 , Total Policies , 2", "Amount , 170", "Deduct Amount , 68", "Pay Amount , -8"}));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Policies : Comm Rep 2 : February"));
    // No month: the file is there and empty.
    p.combo("ComboBox30")->setCurrentIndex(-1);
    // The clock stands still, so this run writes to the same name and must replace the earlier
    // lines with nothing.
    EXPECT_EQ(run(p, "CheckBox41", QStringLiteral("commission_9_4_7.csv")), QStringList());
}

// Runs four payment lists over the same three policies, then repeats the last one for an operator
// locked to a branch.
TEST_F(PolicyListsTest, PaymentListsBoundsGroceryAndNotPaid) {
    givenCodes(32, {QStringLiteral("Mine Co")});
    // Only payment method 3 gets a description here. The not-paid list therefore leaves Botha's
    // method 1 empty, while the bank fee list still writes Cash for it.
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, 7, 'Plan A'), (3, 3, 'Debit Order')"));
    member("00000020", "sur, ini, branch, orgid, lidtipe, betmet, status, bettot, grocery, initialpayment",
           {"Ndlovu", "S", "Borelo", 1, 7, 3, 3, QDate(2016, 1, 31), "5000", 120});
    member("00000021", "sur, ini, branch, orgid, lidtipe, betmet, status, bettot, grocery, initialpayment",
           {"Zulu", "T", "Castry", 1, 7, 3, 8, QDate(2016, 2, 28), "1", 100});
    member("00000022", "sur, ini, branch, orgid, lidtipe, betmet, status, bettot, grocery, initialpayment",
           {"Botha", "A", "Castry", 1, 7, 1, 9, QDate(2015, 12, 31), "12.5", 90});
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, Kere, Rek_Naam, Rek_No, Tipe_Rek, TakKode, BankName, Dat1) "
                             "values ('00000020', '25', 'S Ndlovu', '12345', 'Cheque', '250655', 'Bank A', '2016-06-25')"));
    db().exec(QStringLiteral("insert into afhank (lidno, status) values ('00000020', 'active'), ('00000020', 'SUSPENDED'), ('00000020', 'CANCELLED')"));
    // The receipts lie around both ends of the range: 00:00:00 on the first day is out and one
    // second later is in, 23:58:00 on the last day is in and 23:59:00 is out.
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, Operator, Bettot) values "
                             "('00000020', '10001', '2016-05-01 00:00:00', '15', 'Bank Fees', 3, 'Cara', '2016-03-31'),"
                             "('00000020', '10002', '2016-05-01 00:00:01', '15', 'Bank Fees', 3, 'Cara', '2016-03-31'),"
                             "('00000021', '10003', '2016-05-10 23:58:00', '-15', 'Cancelled Bank Fees', 1, 'Cara', null),"
                             "('00000021', '10004', '2016-05-10 23:59:00', '15', 'Bank Fees', 1, 'Cara', null)"));
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    p.date("dt150")->setDate({2016, 5, 1});
    p.date("dt151")->setDate({2016, 5, 10});
    // The deduction day comes from the debit order row, so Zulu, who has none, gets an empty
    // field. The cancelled fee keeps its negative amount but is described as plain Bank Fees.
    EXPECT_EQ(run(p, "CheckBox438", QStringLiteral("Bank_Fees_4_7.csv")),
              (QStringList{"Operator, Date, Amount, Member, Receipt, Pay Meth, Deduction Day, Org, Description, Receipt paid until",
                           "Cara,01/May/2016,15,00000020,10002,Debit Order,25,Mine Co,Bank Fees,3-2016",
                           "Cara,10/May/2016,-15,00000021,10003,Cash,,Mine Co,Bank Fees,"}));
    // A grocery value of 5000 takes 5 off the premium of 120, giving 115. Zulu's value of 1 is not
    // listed.
    EXPECT_EQ(run(p, "CheckBox343", QStringLiteral("pol_groc_9_4_7.csv")),
              (QStringList{"Policy, Surname, First Name, Paid To, Branch, Grocery, Policy Type, Premie without grocery",
                           "00000020,Ndlovu,S,31/Jan/2016,Borelo,5000,Plan A,115", "00000022,Botha,A,31/Dec/2015,Castry,12.5,Plan A,"}));
    // The 12.5 cannot be worked out in whole numbers, so the policy stays in the list with an
    // empty premium and the run says why.
    EXPECT_TRUE(p.lastRun().lines.contains(QStringLiteral(
        "Policies with grocery: the premium without grocery is left empty for 00000022: the grocery or premium is not a whole number.")));
    // Both policies with payment method 3 are listed. Zulu has no debit order row, so the bank
    // fields stay empty instead of the policy being dropped.
    EXPECT_EQ(run(p, "CheckBox337", QStringLiteral("Debit_Date_9_4_7.csv")).mid(1),
              (QStringList{"00000020,Ndlovu,S,31/Jan/2016,25/Jun/2016,25,S Ndlovu,12345,Cheque,250655,Bank A",
                           "00000021,Zulu,T,28/Feb/2016,,,,,,,"}));
    // The list holds bank account numbers, so neither the group nor others may have read
    // permission on its file.
    EXPECT_EQ(QFile::permissions(QDir(dir->path()).filePath("Debit_Date_9_4_7.csv")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // The closing 2 is the number of dependants: active and SUSPENDED ones count, in either letter
    // case, and the CANCELLED one does not.
    const QString kNdlovu = QStringList{"00000020", "S", "Ndlovu", "", "", "", "", "", "", "31/Jan/2016", "Mine Co", "Plan A", "Debit Order",
                                        "Borelo", "25", "120", "", "", "2"}.join(" , ");
    const QString kBotha = QStringList{"00000022", "A", "Botha", "", "", "", "", "", "", "31/Dec/2015", "Mine Co", "Plan A", "", "Castry", "", "90", "", "", "0"}
                               .join(" , ");
    // February: paid until the 28th is paid up; 31 January is not.
    p.date("dbmonth")->setDate({2016, 2, 1});
    EXPECT_EQ(run(p, "PolNotPaid", QStringLiteral("PaidUntil_February5_20_20_9-4-7.csv")).mid(1),
              (QStringList{kNdlovu, kBotha}));
    // Closes the first window before the same operator logs in again, this time with a branch
    // lock.
    w.reset();
    auto locked = open(QStringLiteral("Castry"));
    ReportPanel& q = *locked->get<ReportPanel>();
    // This is a new panel, so the month has to be set again. Ndlovu belongs to Borelo and drops
    // out of the locked list.
    q.date("dbmonth")->setDate({2016, 2, 1});
    EXPECT_EQ(run(q, "PolNotPaid", QStringLiteral("PaidUntil_February5_20_20_9-4-7.csv")).mid(1),
              QStringList{kBotha});
}

// Checks how far back the 30-day debit order list reaches and which days of a month the bank fee
// list takes in.
TEST_F(PolicyListsTest, DebitOrderDaysAndBankFeeMonths) {
    member("00000030", "sur, ini, branch, betmet, bettot", {"Mokoena", "P", "Borelo", 1, QDate(2016, 5, 31)});
    // The first receipt is exactly 31 days old at midnight and still counts. The second is one
    // minute older and does not. The third is from today but was paid by another method.
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, BETMET) values "
                             "('00000030', '20001', ?, '150.00', 3), ('00000030', '20002', ?, '150', 3), ('00000030', '20003', ?, '150', 1)"),
              {QDateTime(kListsDay.addDays(-31), {0, 0}), QDateTime(kListsDay.addDays(-32), {23, 59}), QDateTime(kListsDay, {8, 0})});
    db().exec(QStringLiteral("insert into bankfees (lidno, feesmonth, feesamount, description, operator) values "
                             "('00000030', '2015-03-14', '15', 'Fee', 'Cara'), ('00000030', '2015-03-15', '15', 'Fee', 'Cara'),"
                             "('00000030', '2015-03-31', '16', 'Fee', 'Cara'), ('00000030', '2015-04-01', '17', 'Fee', 'Cara'),"
                             "('00000030', '2016-02-29', '18', 'Fee', 'Cara'), ('00000030', '2015-02-28', '19', 'Fee', 'Cara')"));
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    // The payment method is taken from the receipt and not from the policy, which has method 1.
    // The amount 150.00 is written as 150.
    const QString debitLine = QStringLiteral("00000030 , ,P , ") + QStringList{"Mokoena", "20001", "19/Apr/2016", "150", "", "31/May/2016", "", "", "", "",
                                                                         "", "", "", "Debit Order", "", "Borelo"}.join(" , ");
    EXPECT_EQ(run(p, "Debit30", QStringLiteral("DebitOrder30_5_20.csv")).mid(1), QStringList{debitLine});
    struct Case { QDate picked; QStringList amounts; };
    // The list runs from the picked day to the end of its month. From 15 March 2015 it takes the
    // 15th and 31st but not the 14th or 1 April, and from 10 February 2016 it reaches the 29th.
    for (const Case& c : {Case{{2015, 3, 15}, {"15", "16"}}, Case{{2016, 2, 10}, {"18"}}, Case{{2015, 2, 1}, {"19"}}}) {
        p.date("Bankdate")->setDate(c.picked);
        QStringList got;
        // The amount is the second field. It tells the fee rows apart, except those of 14 and 15
        // March, where a single 15 in the result shows that one of them was left out.
        for (const QString& l : run(p, "RepBankFees", QStringLiteral("bankfees_5_20.csv")).mid(1)) got << l.section(QStringLiteral(" , "), 1, 1);
        EXPECT_EQ(got, c.amounts) << c.picked.toString().toStdString();
    }
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Policies : Bank Fees."));
}

// Runs four reports over the same post: everything sent, the exceptions, and the two lists for one
// branch.
TEST_F(PolicyListsTest, PostReports) {
    member("00000040", "branch, status, betmet", {"Borelo", 3, 3});
    member("00000041", "branch, status, betmet", {"Castry", 9, 2});
    // Item 1 is stamped exactly 06:00:00 on the first day and is left out; item 2, one second
    // later, is the first to be listed.
    db().exec(QStringLiteral("insert into postsend (tranid, lidno, datesend, sendby, whatsend, recby, recdate, formback, formbackdate, scanby, scandate) values "
                             "(1, '00000040', '2016-05-18 06:00:00', 'Hal', 'Card', 'Nobody', null, null, null, null, null),"
                             "(2, '00000040', '2016-05-18 06:00:01', 'Hal', 'Policy', 'nobody', null, 'Frank', '2016-05-19 10:00:00', 'Scanner1', '2016-05-19 11:00:00'),"
                             "(3, '00000041', '2016-05-19 07:00:00', 'Hal', 'Letter', 'Nobody', null, 'Franklin', '2016-05-19 10:00:00', 'Sam', null),"
                             "(4, '00000041', '2016-05-19 08:00:00', 'Hal', 'Card', 'Mary', '2016-05-19 12:00:00', null, null, null, null)"));
    db().exec(QStringLiteral("insert into users (Name, Code, branch) values ('Cara Cash', 'CARA1', 'Castry')"));
    // Five receipts follow the letter on the same day, more than the exception line will show.
    for (int i = 1; i <= 5; ++i)
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, datemod, BEDRAG, Operator) values ('00000041', ?, ?, ?, ?, 'Cara Cash')"),
                  {QString::number(300 + i), QDateTime({2016, 5, 19}, {9, i}), QDateTime({2016, 5, 19}, {9, i}), QString::number(100 + i)});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    p.date("dt3")->setDate({2016, 5, 18});
    p.date("dt4")->setDate({2016, 5, 19});
    // Nobody, in either letter case, is written as an empty receiver. The return date appears for
    // Franklin but not for Frank, and a null scan date stays empty.
    EXPECT_EQ(run(p, "CheckBox446", QStringLiteral("post_send_4_7.csv")).mid(1),
              (QStringList{"18/May/2016 06:00:01,2,00000040,Borelo, , ,,Frank,,Scanner1,19/May/2016 11:00:00",
                           "19/May/2016 07:00:00,3,00000041,Castry, , ,,Franklin,19/May/2016,Sam,",
                           "19/May/2016 08:00:00,4,00000041,Castry, , Mary,19/May/2016 12:00:00,,,,"}));
    // Only the unreceived letter to a member with later receipts is an exception. Its line takes
    // the first three of the five receipts, each followed by the branch of the operator who wrote
    // it.
    EXPECT_EQ(run(p, "CheckBox67", QStringLiteral("Post_Except_9_4_7.csv")).mid(1),
              QStringList{"00000041,Castry , Hal,19/May/2016,Letter,Nobody,Cara Cash,19/May/2016,101 , Castry,Cara Cash,19/May/2016,102 , Castry,"
                          "Cara Cash,19/May/2016,103 , Castry"});
    // Both branch reports in one run: the second file keeps the first.
    p.combo("combobox78")->setCurrentIndex(p.combo("combobox78")->findText(QStringLiteral("Castry")));
    // findText gives -1 for an unknown branch, which would leave the box without a choice, so the
    // test stops here if Castry is not selected.
    ASSERT_EQ(p.combo("combobox78")->currentText(), QStringLiteral("Castry"));
    // run() ticks a single box, so the two boxes are set by hand.
    for (QCheckBox* b : p.boxes) b->setChecked(false);
    p.box("CheckBox349")->setChecked(true);
    p.box("CheckBox350")->setChecked(true);
    p.RunRepClick();
    // Both reports would take the same name, and the second gets _2 added. Joining and sorting the
    // lines makes the check independent of which report was written first.
    QStringList both = read(QStringLiteral("Mail_Branch_9_4_7.csv")) + read(QStringLiteral("Mail_Branch_9_4_7_2.csv"));
    both.sort();
    EXPECT_EQ(both, (QStringList{"3,00000041,19/May/2016,Letter,Nobody,,Cara Cash,19/May/2016,,Suspended",
                                 "3,00000041,19/May/2016,Letter,Nobody,,Franklin , 19/May/2016,Cara Cash,19/May/2016,,Suspended",
                                 "Ref, Member, Date Send, What, To Client, To Client Date, Back To HO, BackDate, Last Rec, Rec Date, Pol MOP, Status",
                                 "Ref, Member, Date Send, What, To Client, To Client Date, Last Rec, Rec Date, Pol MOP, Status"}));
}

// Checks the three lists that search by typed text or by a range of policy numbers.
TEST_F(PolicyListsTest, NotesAddressesAndScans) {
    member("00000050", "sur, ini, branch, gebdat", {"Dube", "K", "Borelo", QDate(2000, 1, 1)});
    member("10000001", "sur, ini, branch", {"Venter", "J", "Castry"});
    member("1500", "sur, ini, branch", {"Short", "S", "Borelo"});
    // The notes line counts only one of these two dependants, unlike the not-paid list, which
    // counted active and SUSPENDED alike.
    db().exec(QStringLiteral("insert into afhank (lidno, status) values ('00000050', 'SUSPENDED'), ('00000050', 'Active')"));
    db().exec(QStringLiteral("insert into tblcomments (lidno, TranDescr) values ('00000050', 'Post sent'), ('00000050', 'post returned'),"
                             "('10000001', 'Returned post'), ('10000001', '50% paid')"));
    // The images of a policy lie in the table named after the last two digits of its number:
    // 00000050 in imagelibrary50, 10000001 in imagelibrary01.
    db().exec(QStringLiteral("insert into imagelibrary50 (LidNo, Description, `user`, Datemod) values ('00000050', 'ID copy', 'Scan_Sue', '2016-05-19 23:58:59'),"
                             "('00000050', 'Late', 'Scan_Sue', '2016-05-19 23:59:30'), ('00000050', 'Other scan', 'ScanXSue', '2016-05-19 12:00:00')"));
    db().exec(QStringLiteral("insert into imagelibrary01 (LidNo, Description, `user`, Datemod) values ('10000001', 'Form', 'Other', '2016-05-18 00:00:00')"));
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    p.date("dbmonth")->setDate({2016, 6, 1});
    struct Note { const char* typed; QStringList members; };
    // Typed text matches the beginning of a note in any letter case: Post finds "Post sent" and
    // "post returned" but not "Returned post". A lone % is an ordinary character and finds
    // nothing, while 50% finds "50% paid".
    for (const Note& n : {Note{"Post", {"00000050", "00000050"}}, Note{"%", {}}, Note{"50%", {"10000001"}}}) {
        p.textEdit("Edit196")->setText(QString::fromLatin1(n.typed));
        QStringList got;
        const QStringList l = run(p, "CheckBox48", QStringLiteral("Notes_June5_20_20_9-4-7.csv"));
        for (const QString& s : l.mid(1)) got << s.section(QStringLiteral(" , "), 0, 0);
        EXPECT_EQ(got, n.members) << n.typed;
        // Only the first case finds two notes; both belong to the member with a birth date, whose
        // line ends with the dependants and the age.
        if (got.size() == 2) { EXPECT_TRUE(l[1].endsWith(QStringLiteral(" , 1 ,  16.38"))) << l[1].toStdString(); }
    }
    // The audit keeps the text as typed, without the escape signs added for the search.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Policies : Notes like : 50%"));
    p.textEdit("Edit164")->setText(QStringLiteral("1000"));
    p.textEdit("Edit165")->setText(QStringLiteral("2000"));
    // Policy numbers are compared and sorted as text, so 10000001 lies between 1000 and 2000 and
    // comes before 1500.
    EXPECT_EQ(run(p, "CheckBox30", QStringLiteral("Addresses5_20_9-4-7.csv")).mid(1),
              (QStringList{"10000001 ,  , J , Venter ,  ,  ,  , ", "1500 ,  , S , Short ,  ,  ,  , "}));
    p.date("dt41")->setDate({2016, 5, 18});
    p.date("dt42")->setDate({2016, 5, 19});
    struct Scan { const char* typed; QStringList lines; };
    // Midnight of the first day is in, 23:58:59 on the last day is in and 23:59:30 is out. The
    // typed underscore stands for itself, so scan_ finds Scan_Sue and not ScanXSue.
    for (const Scan& s : {Scan{"", {"10000001 , 18/May/2016  00:00:00 , Form", "00000050 , 19/May/2016  23:58:59 , ID copy", "00000050 , 19/May/2016  12:00:00 , Other scan"}},
                          Scan{"scan_", {"00000050 , 19/May/2016  23:58:59 , ID copy"}}}) {
        p.textEdit("Edit326")->setText(QString::fromLatin1(s.typed));
        EXPECT_EQ(run(p, "CheckBox211", QStringLiteral("Images_Scanned_9_4_7.csv")).mid(1), s.lines) << s.typed;
    }
}

// Opens the panel afresh for each screen size and checks its layout with a month chosen and a note
// text filled in.
TEST_F(PolicyListsTest, ThePanelWithListsIsWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        clearTables();
        // clearTables has just emptied the tables that SetUp filled, so the branches must be given
        // again before the panel is opened.
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        sysinfo::setScreenSize(screen);
        auto w = open();
        ReportPanel& p = *w->get<ReportPanel>();
        // Counted from zero, as in the commission test, 8 is September.
        p.combo("ComboBox30")->setCurrentIndex(8);
        p.textEdit("Edit196")->setText(QStringLiteral("Post returned"));
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
