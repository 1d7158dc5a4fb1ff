/*
 * Runs two insurer contribution reports through the report panel, compares the CSV files they
 * write line by line, and checks their cent formatting and their SQL directly. The fixture gives
 * each test a temporary report directory, a fixed clock and two named plans. A test then fills the
 * tables, logs in through open(), ticks one report with run() and reads the result with file().
 * The directory variable and the clock have to be set before the report runs, since they decide
 * where the file lands and what it is called.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/InsurerContribution.h"
#include "reports/PolicyMovements.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// The number of digits decides where the point goes. centsText splits three, four and six digits
// before the last two, so 125 gives 1.25, while one, two or seven digits come back unchanged.
// contributionTotalText takes a number: 50 gives 0.50 and the nine-digit 123456789 gives
// 1234567.89, but 0, 7 and the ten-digit 1234567890 give an empty text.
TEST(InsurerCents, TextsAndTotals) {
    const std::pair<const char*, const char*> texts[] = {{"1250", "12.50"}, {"125", "1.25"}, {"475", "4.75"}, {"25", "25"},
                                                         {"5", "5"}, {"123456", "1234.56"}, {"1234567", "1234567"}};
    for (const auto& [in, out] : texts) EXPECT_EQ(reports::centsText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    const std::pair<qint64, const char*> totals[] = {{123456, "1234.56"}, {50, "0.50"}, {0, ""}, {7, ""},
                                                     {123456789, "1234567.89"}, {1234567890, ""}};
    for (const auto& [in, out] : totals) EXPECT_EQ(reports::contributionTotalText(in), QString::fromLatin1(out)) << in;
}

// Each test gets a directory of its own, so a CSV left by another test cannot satisfy a
// comparison. TearDown unsets the variable first; the directory goes later, when the unique_ptr is
// destroyed with the fixture object.
class InsurerContributionTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        // The month and day of this clock end the report file names without leading zeros, so 12
        // June gives _6_12. Another date here means other names in the calls to file().
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(9, 4, 7)));
        reports::registerInsurerContribution();
        // The list takes its plan names from these rows. A plan id without one, such as 7 for
        // member 2007, leaves the name column empty.
        for (const auto& [id, name] : {std::pair{1, "Basic"}, std::pair{2, "Family"}})
            db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, ?, ?)"), {id, name});
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // contr is a text in cents, while prem is in the unit of the receipt amounts. With 1250 and
    // 50, a receipt of 150 covers 150 / 50 = 3 months and carries 3 x 12.50 = 37.50.
    void premium(int group, int memberType, const char* contr, int prem) {
        db().exec(QStringLiteral("insert into tblpremium (GroupID, MemberTypeID, InsurerContr, PremPremium) values (?, ?, ?, ?)"),
                  {group, memberType, contr, prem});
    }
    // The operator row must exist before login() uses its code and password. The caller owns the
    // returned window and must keep it alive while using the ReportPanel taken from it.
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("INSC01");
        o.name = QStringLiteral("Ina Insurer");
        // Rights are a string of 141 positions counted from zero. All start as '0' and just 0 and
        // 38 are set, so the reports run here with a narrow set of rights.
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = o.rights[38] = QLatin1Char('1');
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Clears the box of each catalogue entry that has one on the panel before ticking the named
    // one, so a single report runs whatever was ticked before. The dates go in before the button
    // handler because it works from what the panel holds. On failure the lines of the run are
    // printed with the assertion.
    void run(ReportPanel& p, const char* box, const char* first, const char* last, QDate from, QDate to) {
        for (const auto& b : reports::catalogue()) if (p.box(b.name)) p.box(b.name)->setChecked(false);
        p.box(box)->setChecked(true);
        p.date(first)->setDate(from);
        p.date(last)->setDate(to);
        p.Button138Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
    }
    // Splits on CRLF and drops one empty element, the one that the final line end leaves behind; a
    // further blank line would stay and break the comparison. If the file cannot be opened the
    // test goes on with an empty list, so the caller's comparison fails as well.
    QStringList file(const QString& name) {
        QFile f(QDir(reportsDir->path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(InsurerContributionTest, PoliciesInForceWithTheirPlanAsAtFrom) {
    premium(1, 0, "1250", 50);
    premium(1, 1, "999", 20);   // a dependant's row: not the plan's contribution
    premium(2, 0, "475", 80);
    premium(1, 0, "3000", 60);   // a later row of the same plan: the first counts
    // status and plan are the current values in lededata, and prev is the value that stood before
    // the movement. A null move means that no lidbeweeg row is written. For 2001 the current
    // status is 6, but the movement of 10 May has Prev 3, so the list shows ACTIVE.
    struct Policy { const char* lidno; int status; int plan; QDate joined; const char* move; QDate movedOn; const char* prev; };
    const Policy policies[] = {
        {"2001", 6, 1, {2020, 1, 1}, "3", {2024, 5, 10}, "3"},    // cancelled inside the period: ACTIVE
        {"2002", 6, 1, {2020, 1, 1}, "3", {2024, 6, 5}, "8"},     // changed only after To: as it was, RE-JOINED
        {"2003", 3, 2, {2020, 1, 1}, nullptr, {}, nullptr},       // no change
        {"2004", 6, 1, {2020, 1, 1}, nullptr, {}, nullptr},       // cancelled before: left out
        {"2005", 3, 2, {2020, 1, 1}, "2", {2024, 5, 15}, "1"},    // plan before its change
        {"2006", 3, 1, {2024, 5, 31}, nullptr, {}, nullptr},      // joined on To: left out
        {"2007", 9, 7, {2020, 1, 1}, nullptr, {}, nullptr},       // a plan with no rows
        {"2008", 3, 1, {2020, 1, 1}, "3", {2024, 4, 30}, "6"},    // changed before From: current
    };
    for (const Policy& x : policies) {
        db().exec(QStringLiteral("insert into lededata (lidno, ini, sur, status, lidtipe, joindat) values (?, 'S', 'Dube', ?, ?, ?)"),
                  {x.lidno, x.status, x.plan, x.joined});
        if (x.move)
            db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, Prev, BeweegDatum) values (?, ?, ?, ?)"),
                      {x.move, x.lidno, x.prev, x.movedOn});
    }
    // One day's movements count in key order, one on From itself not at all;
    // each policy row of a member is listed.
    struct Move { const char* lidno; const char* kind; QDate on; const char* prev; };
    // Both kinds have two rows on 20 May, and the one inserted first has the lower key and wins:
    // status Prev 9 gives SUSPENDED and plan Prev 2 gives Family. Swapping rows within a day would
    // change the expected lines.
    const Move moves[] = {{"2009", "3", {2024, 5, 1}, "6"}, {"2009", "3", {2024, 5, 20}, "9"}, {"2009", "3", {2024, 5, 20}, "3"},
                          {"2009", "2", {2024, 5, 1}, "1"}, {"2009", "2", {2024, 5, 20}, "2"}, {"2009", "2", {2024, 5, 20}, "1"}};
    // Neither the current status 6 nor the current plan 1 shows up in the expected lines for 2009,
    // which proves that both policy rows take their values from the movements.
    for (const char* ini : {"A", "B"})
        db().exec(QStringLiteral("insert into lededata (lidno, ini, sur, status, lidtipe, joindat) values ('2009', ?, 'Dube', 6, 1, '2020-01-01')"),
                  {ini});
    for (const Move& m : moves)
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, Prev, BeweegDatum) values (?, ?, ?, ?)"),
                  {m.kind, m.lidno, m.prev, m.on});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    run(p, "MonthIns", "MonthInsFrom", "MonthInsTo", QDate(2024, 5, 1), QDate(2024, 5, 31));
    const QStringList expected{QStringLiteral("Member Nr , Policy Tipe, Status , Initials , Surname , Insurer Contribution"),
                               QStringLiteral("2001 , Basic , ACTIVE , S , Dube , 12.50"),
                               QStringLiteral("2002 , Basic , RE-JOINED , S , Dube , 12.50"),
                               QStringLiteral("2003 , Family , ACTIVE , S , Dube , 4.75"),
                               QStringLiteral("2005 , Basic , ACTIVE , S , Dube , 12.50"),
                               QStringLiteral("2007 ,  , SUSPENDED , S , Dube , "),
                               QStringLiteral("2008 , Basic , ACTIVE , S , Dube , 12.50"),
                               QStringLiteral("2009 , Family , SUSPENDED , A , Dube , 4.75"),
                               QStringLiteral("2009 , Family , SUSPENDED , B , Dube , 4.75")};
    EXPECT_EQ(file(QStringLiteral("InsContAllActive_6_12.csv")), expected);
}

// The list reads each member's movements after From whole, in one range of
// their index; it gives, row for row, what a look-up of the oldest plan and
// status movement after From for each policy row gave: on one day by key, a
// NULL or empty Prev, movements only after To or on From, other kinds, a
// member number written with another case or a trailing blank, several
// policy rows.
TEST_F(InsurerContributionTest, MovementsReadWholeGiveWhatTheLookUpsGave) {
    struct Policy { const char* lidno; const char* ini; int status; int plan; QDate joined; };
    // 4009 joined on 31 May and so drops out of the first window, whose To is that same day, but
    // appears in the two later ones. 4005 and 4010 have two policies each with different current
    // values, so a fallback taken from the wrong row would show.
    const Policy policies[] = {{"4001", "A", 3, 1, {2020, 1, 1}}, {"4002", "B", 6, 2, {2020, 1, 1}}, {"4003", "C", 6, 1, {2020, 1, 1}},
                               {"4004", "D", 3, 2, {2020, 1, 1}}, {"4005", "E", 9, 1, {2020, 1, 1}}, {"4005", "F", 3, 2, {2021, 1, 1}},
                               {"4006", "G", 8, 1, {2020, 1, 1}}, {"4007", "H", 3, 1, {2020, 1, 1}}, {"a4008", "I", 3, 2, {2020, 1, 1}},
                               {"4009", "J", 3, 1, {2024, 5, 31}}, {"4010", "K", 6, 1, {2020, 1, 1}}, {"4010", "L", 3, 2, {2020, 1, 1}}};
    for (const Policy& x : policies)
        db().exec(QStringLiteral("insert into lededata (lidno, ini, sur, status, lidtipe, joindat) values (?, ?, 'Dube', ?, ?, ?)"),
                  {x.lidno, x.ini, x.status, x.plan, x.joined});
    struct Move { const char* lidno; const char* kind; QDate on; QVariant prev; };
    // An invalid QVariant is bound as NULL, which keeps the NULL Prev of 4005 apart from the empty
    // text of 4006.
    const QVariant none;
    const Move moves[] = {
        {"4002", "3", {2024, 5, 20}, "9"}, {"4002", "3", {2024, 5, 20}, "3"}, {"4002", "3", {2024, 5, 9}, "8"},   // one day by key, out of date order
        {"4003", "3", {2024, 6, 3}, "3"}, {"4003", "2", {2024, 7, 1}, "4"},                                          // only after To
        {"4004", "3", {2024, 5, 1}, "6"}, {"4004", "2", {2024, 4, 2}, "3"},                                          // on From, before From
        {"4005", "3", {2024, 5, 12}, none}, {"4005", "2", {2024, 5, 12}, none}, {"4005", "3", {2024, 5, 13}, "3"},    // a NULL Prev
        {"4006", "3", {2024, 5, 14}, ""}, {"4006", "2", {2024, 5, 14}, ""},                                          // an empty Prev
        {"4007", "4", {2024, 5, 14}, "9"}, {"4007", "6", {2024, 5, 14}, "6"},                                        // other kinds
        {"A4008", "3", {2024, 5, 15}, "9"}, {"a4008 ", "2", {2024, 5, 16}, "4"}, {"a4008", "2", {2024, 5, 16}, "1"}, // the number written otherwise
        {"4010", "2", {2024, 6, 9}, "7"}, {"4010", "2", {2024, 5, 2}, "3"}, {"4010", "3", {2024, 5, 31}, "8"},
        {"4010", "3", {2024, 6, 1}, "9"}, {"4011", "3", {2024, 5, 5}, "3"},                                          // a movement of no policy
    };
    for (const Move& m : moves)
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, Prev, BeweegDatum) values (?, ?, '0', ?, ?)"),
                  {m.kind, m.lidno, m.prev, m.on});
    // The statement the list sent before, a look-up of each movement per policy row.
    const QString lookUp = QStringLiteral("left join lidbeweeg %1 on %1.tranid = (select x.tranid from lidbeweeg x where x.Lidno = m.lidno "
                                          "and x.LidBeweegKode = '%2' and x.BeweegDatum > ? order by x.BeweegDatum, x.tranid limit 1)");
    // The joins stand before the where clause, so the parameters are From, From, To. The case
    // tests the movement's tranid and not its Prev: a movement whose Prev is NULL yields NULL and
    // does not fall back to the current value.
    const QString before = QStringLiteral("select m.lidno, m.ini, m.sur, (case when s.tranid is null then cast(m.status as char) else s.Prev end) "
                                          "winStatus, (case when p.tranid is null then cast(m.lidtipe as char) else p.Prev end) plan "
                                          "from lededata m %1 %2 where m.joindat < ? order by m.lidno, m.tranid")
                               .arg(lookUp.arg(QStringLiteral("p"), QStringLiteral("2")), lookUp.arg(QStringLiteral("s"), QStringLiteral("3")));
    // NULL gets a text of its own, since otherwise it would compare equal to an empty Prev.
    const auto text = [](const db::Field& f) { return f.kind == db::Field::Null ? QStringLiteral("<null>") : QString::fromUtf8(f.bytes); };
    // The second window starts before all the movements, so each of them comes after From. The
    // third starts on 1 June, so the movement of 4010 on that day no longer counts and its status
    // falls back to the current value.
    for (const auto& [from, to] : {std::pair{QDate(2024, 5, 1), QDate(2024, 5, 31)}, std::pair{QDate(2019, 1, 1), QDate(2024, 12, 31)},
                                   std::pair{QDate(2024, 6, 1), QDate(2024, 6, 30)}}) {
        const std::string window = from.toString(Qt::ISODate).toStdString();
        const auto was = db().query(before, {from, from, to});
        const auto now = db().query(reports::activePoliciesSql(), {from, to});
        // The loop below indexes both results by the same row number, so a difference in size has
        // to stop the test here.
        ASSERT_EQ(now.size(), was.size()) << window;
        // Two empty results would agree too; this makes sure there was something to compare. The
        // first window gives eleven of the twelve policies.
        EXPECT_GE(was.size(), 10u);
        for (size_t i = 0; i < was.size(); ++i) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(now[i].str(k), was[i].str(k)) << window << " row " << i << " column " << k;
            // The list's status and plan: the Prev of the oldest movement after From, else the current value.
            const reports::MemberMoves moves(now[i].field(5));
            // Pairs each movement kind with the column of its current value: kind 3 is the status
            // in column 3, kind 2 the plan in column 4.
            const std::pair<char, int> kinds[] = {{'3', 3}, {'2', 4}};
            // firstAfter returns nothing when the member has no such movement, and just then the
            // current value is used. A movement with a NULL Prev is still a result, so 4005
            // compares as <null> in the May window and the later Prev 3 is not reached.
            for (const auto& [kind, current] : kinds)
                EXPECT_EQ(text(moves.firstAfter(kind, from).value_or(now[i].field(current))), text(was[i].field(kind == '3' ? 3 : 4)))
                    << window << " row " << i << " kind " << kind;
        }
    }
}

TEST_F(InsurerContributionTest, ReceiptsOfTheDaysWithTheirContribution) {
    premium(1, 0, "1250", 50);
    premium(4, 0, "300", 0);    // no premium: no months
    // bedrag is a text so that an amount with a fraction can be stored. at goes into both DATUM
    // and datemod, so the two never disagree in this test.
    struct Receipt { const char* kwitno; const char* bedrag; int group; const char* own; QDateTime at; };
    const Receipt receipts[] = {
        {"R1", "150", 1, "0", {{2024, 5, 1}, {0, 0}}},      // three months of 1250
        {"R2", "40", 1, "0", {{2024, 5, 31}, {23, 59, 59}}}, // under one month
        {"R3", "100", 3, "999", {{2024, 5, 20}, {9, 0}}},    // plan without rows: its own, not added
        {"R4", "30", 4, "5", {{2024, 5, 20}, {10, 0}}},
        {"R5", "12.5", 1, "0", {{2024, 5, 20}, {11, 0}}},    // not whole: left out of the totals
        {"R6", "50", 1, "0", {{2024, 6, 1}, {0, 0}}},        // the day after
    };
    for (const Receipt& r : receipts)
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, GroupID, InsurerContr, Operator, DESCR, DATUM, datemod) "
                                 "values ('3001', ?, ?, ?, ?, 'Ann', 'Premium', ?, ?)"),
                  {r.kwitno, r.bedrag, r.group, r.own, r.at, r.at});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    run(p, "InsContru", "InsDat1", "InsDat2", QDate(2024, 5, 1), QDate(2024, 5, 31));
    // Lines follow the time of the receipt, which puts R2 last although it was inserted second.
    // The total received is 150 + 100 + 30 + 40 = 320: R5 is listed but not added. The
    // contribution total is R1's 37.50 alone, because R3's 9.99 is the receipt's own figure.
    const QStringList expected{QStringLiteral(" Member Nr , Receipt Nr, Amount , Operator , Description , Insurer Contribution"),
                               QStringLiteral("3001 , R1 , 150,Ann , Premium , 37.50"),
                               QStringLiteral("3001 , R3 , 100,Ann , Premium , 9.99"),
                               QStringLiteral("3001 , R4 , 30,Ann , Premium , 0"),
                               QStringLiteral("3001 , R5 , 12.5,Ann , Premium , 0"),
                               QStringLiteral("3001 , R2 , 40,Ann , Premium , 0"),
                               QStringLiteral("Total received , 320 , Insurer contribution , 37.50")};
    EXPECT_EQ(file(QStringLiteral("Ins_Contribute_6_12.csv")), expected);
    // A receipt left out of the totals must be named in the run's lines, so that the operator can
    // see why the total falls short of the listed amounts.
    const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(summary.contains(QStringLiteral("Receipt R5"))) << summary.toStdString();
}

}  // namespace
