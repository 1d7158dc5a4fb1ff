/*
 * Checks the tombstone, funeral, estimate, card use and vehicle reports at two levels. Most tests
 * insert rows, call a line-building function directly and compare the text lines it gives. The
 * last two log in, open the report panel and let ticked boxes and set dates decide what
 * Button197Click writes. Two clocks are in play: the fixture freezes the program's time on a fixed
 * day, while the funeral lists follow the database's current day. Report files land in a temporary
 * directory named by HVX_REPORTS, which has to be set before a run.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/OtherTabReports.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace ot = reports::othertab;

namespace {

// Rows and date ranges are built around this day, except the LowerDate of funerals, which has to
// be counted from serverDay.
const QDate kOtherDay(2024, 8, 20);

class OtherTabReportsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        // The single-digit time shows that file names carry unpadded parts: 07:05:09 becomes 7-5-9
        // or 7_5_9.
        sysinfo::setNow(QDateTime(kOtherDay, QTime(7, 5, 9)));
    }
    void TearDown() override {
        // The variable belongs to the whole process. Left set, it would still name this test's
        // directory after the fixture has removed it.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Asks the database itself, since the funeral lists are cut by its date and not by the time
    // given to setNow.
    QDate serverDay() { return db().query(QStringLiteral("select curdate() as d")).rows.at(0).date(u"d"); }
    // Logs in an operator whose 141 rights are all '1', then opens the reports through
    // Reports1Click. The caller has to hold on to the returned window for as long as it uses the
    // panel taken from it.
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("BONGI1");
        o.name = QStringLiteral("Bongi Other");
        QString rights(141, QLatin1Char('1'));
        o.rights = rights;
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    QStringList otherFile(const QString& name) const {
        QFile f(QDir(reportsDir->path()).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(name)};
        QString text = QString::fromLatin1(f.readAll());
        if (text.isEmpty()) return {};
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// The range runs from kOtherDay to six days later, but its first day is left out: Fay, dated on
// kOtherDay itself, is neither listed nor counted.
TEST_F(OtherTabReportsTest, TombstonesCountedByKindAndClaim) {
    struct Stone { const char* deceased; const char* nr; const char* claimed; int day; };
    // The numbers vary in case and suffix, and the claimants in length (5, 6 and 7 characters, or
    // empty), because both decide which count a stone falls into.
    const Stone stones[] = {{"Ann", "ST003", "Thabo", 1}, {"Ben", "st003", "Thabo1", 2}, {"Cid", "ST003A", "Thabo12", 3},
                            {"Dan", "ST046", "Mpho M", 4}, {"Eve", "ST046", "", 5}, {"Fay", "ST003", "Zoe", 0}};
    for (const Stone& s : stones)
        db().exec(QStringLiteral("insert into tombstone (Deceased, StoneNr, Claimed, Branch, DateDeath) values (?, ?, ?, 'Borelo', ?)"),
                  {QString::fromLatin1(s.deceased), QString::fromLatin1(s.nr), QString::fromLatin1(s.claimed), kOtherDay.addDays(s.day)});
    // The kind counts add up to four while Total says 5, so a stone can be listed and totalled
    // without belonging to either kind.
    EXPECT_EQ(reports::keptLines(ot::tombstoneLines, db(), kOtherDay, kOtherDay.addDays(6), reports::Lock{}),
              (QStringList{"Deceased , Stone Nr , Claimed by , Branch", "Ann,ST003,Thabo,Borelo", "Ben,st003,Thabo1,Borelo",
                           "Cid,ST003A,Thabo12,Borelo", "Dan,ST046,Mpho M,Borelo", "Eve,ST046,,Borelo",
                           "Stones Claimed : 003 = 1  046 = 1", "Stones Not Claimed : 003 = 1  046 = 1", "Total : 5"}));
}

// Places funerals on both sides of each limit, counted from the database's day. Today itself is
// neither past nor future.
TEST_F(OtherTabReportsTest, FuneralListsByTheServersDay) {
    const QDate today = serverDay();
    struct Row { const char* who; int day; const char* authno; };
    const Row rows[] = {{"Minus1", -1, "A1"}, {"Today", 0, ""}, {"Plus1", 1, "A2"}, {"Plus6", 6, "A3"}, {"Plus7", 7, ""}};
    for (const Row& r : rows)
        db().exec(QStringLiteral("insert into funeral (LidNo, Branch, DecName, LowerDate, authno, VehReg, LowerPlace) values "
                                 "('M1', 'Borelo', ?, ?, ?, 'CA1', 'Cem')"),
                  {QString::fromLatin1(r.who), QDateTime(today.addDays(r.day), QTime(10, 0)), QString::fromLatin1(r.authno)});
    struct Case { ot::FunList list; QStringList who; };
    // The coming week holds days 1 to 6, so Plus7 is in Future but not in NextWeek. NotAuthorised
    // takes the rows with an empty authno, Today included, and leaves out the three that have one.
    const Case cases[] = {{ot::FunList::Past, {"Minus1"}},
                          {ot::FunList::Future, {"Plus1", "Plus6", "Plus7"}},
                          {ot::FunList::NextWeek, {"Plus1", "Plus6"}},
                          {ot::FunList::NotAuthorised, {"Today", "Plus7"}}};
    for (const Case& c : cases) {
        QStringList who;
        // Field 2, counted from zero between " , " separators, is the name of the deceased.
        for (const QString& l : reports::keptLines(ot::funeralLines, db(), c.list, reports::Lock{})) who << l.section(QStringLiteral(" , "), 2, 2);
        EXPECT_EQ(who, c.who) << int(c.list);
    }
    // This list ends with the date and has no authno field. value(0) gives an empty string if no
    // line came back, so the check fails instead of reading past the end.
    EXPECT_EQ(reports::keptLines(ot::funeralLines, db(), ot::FunList::NotAuthorised, reports::Lock{}).value(0), "M1 , Borelo , Today , " + ui::shortDate(today));
    const QStringList sched = reports::keptLines(ot::vehicleScheduleLines, db(), reports::Lock{});
    // Only two of the five funerals with a vehicle are scheduled. The size is asserted because the
    // next line indexes the list.
    ASSERT_EQ(sched.size(), 2);
    EXPECT_EQ(sched[0], "CA1 , " + ui::shortDate(today.addDays(1)) + " , Cem , Plus1");
}

// Pins down how missing values are written: a null column becomes an empty field with its
// separators kept, and a comma inside a name is not quoted.
TEST_F(OtherTabReportsTest, FuneralListLinesAsWritten) {
    const QDate today = serverDay();
    const QString past = ui::shortDate(today.addDays(-2)), next = ui::shortDate(today.addDays(3));
    db().exec(QStringLiteral("insert into funeral (LidNo, Branch, DecName, LowerDate, authno) values "
                             "('M1', 'Borelo', 'Dube, Sipho', ?, 'A1'), ('M2', null, 'Zulu', ?, null), (null, 'Castry', null, ?, ''), "
                             "('M4', 'Gorvik', 'Nkosi', null, '')"),
              {QDateTime(today.addDays(-2), QTime(10, 0)), QDateTime(today.addDays(3), QTime(9, 0)), QDateTime(today.addDays(3), QTime(11, 0))});
    struct Case { ot::FunList list; QStringList lines; };
    // A null authno keeps M2 out of NotAuthorised, while an empty one lets a row in. M4 has no
    // date, so it is in neither Past nor Future, yet it heads the NotAuthorised list with an empty
    // date.
    const Case cases[] = {
        {ot::FunList::Past, {"M1 , Borelo , Dube, Sipho , " + past + " , A1"}},
        {ot::FunList::Future, {"M2 ,  , Zulu , " + next + " , ", " , Castry ,  , " + next + " , "}},
        {ot::FunList::NotAuthorised, {"M4 , Gorvik , Nkosi , ", " , Castry ,  , " + next}},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::keptLines(ot::funeralLines, db(), c.list, reports::Lock{}), c.lines) << int(c.list);
    EXPECT_EQ(reports::keptLines(ot::vehicleScheduleLines, db(), reports::Lock{}), (QStringList{" , " + next + " ,  , Zulu", " , " + next + " ,  , "}));
}

// A leg is reported when the distance driven exceeds the estimate by more than 7: 1047 - 1000 - 40
// = 7 passes, 1048 - 1000 - 40 = 8 is reported.
TEST_F(OtherTabReportsTest, EstimatesOverByMoreThanSeven) {
    struct Leg { const char* odo1; const char* odo2; const char* est; bool reported; };
    // The estimate of 4 is exceeded by 44 and still not reported. That is no ceiling on the
    // difference, as the last row is over by 60 and is reported. That row also shows that blanks
    // around a reading do not stop it from being read as a number.
    const Leg legs[] = {{"1000", "1047", "40", false}, {"1000", "1048", "40", true}, {"1000", "1048", "4", false},
                        {"1000", "1048.5", "40", false}, {" 1000", "1100 ", "40", true}};
    QStringList faults;
    for (const Leg& l : legs) {
        // Each leg needs an empty table, because the line count below is taken to stand for this
        // one funeral.
        clearTables();
        db().exec(QStringLiteral("insert into funeral (LidNo, Branch, DecName, DateRec, tograodo1, tograodo2, tograest) "
                                 "values ('M9', 'Gorvik', 'Dube', ?, ?, ?, ?)"),
                  {QDateTime(kOtherDay, QTime(9, 0)), QString::fromLatin1(l.odo1), QString::fromLatin1(l.odo2), QString::fromLatin1(l.est)});
        faults.clear();
        const QStringList lines = reports::keptLines(ot::estimateWrongLines, db(), kOtherDay, kOtherDay, &faults, reports::Lock{});
        // One line is the heading alone; two are the heading and the reported leg.
        EXPECT_EQ(lines.size(), l.reported ? 2 : 1) << l.odo2 << " " << l.est;
        // The readings are written as stored, so the blanks of " 1000" and "1100 " reach the line.
        if (l.reported) { EXPECT_EQ(lines[1], "M9,Gorvik," + ui::shortDate(kOtherDay) + ",Dube," + l.est + "," + l.odo1 + "," + l.odo2); }
    }
    // The last fraction was named, not silently dropped.
    clearTables();
    // The same fraction now sits in the tohome columns, so the fault must come from that leg as
    // well.
    db().exec(QStringLiteral("insert into funeral (LidNo, Branch, DecName, DateRec, tohomeodo1, tohomeodo2, tohomeest) "
                             "values ('M9', 'Gorvik', 'Dube', ?, '1000', '1048.5', '40')"),
              {QDateTime(kOtherDay, QTime(9, 0))});
    faults.clear();
    reports::keptLines(ot::estimateWrongLines, db(), kOtherDay, kOtherDay, &faults, reports::Lock{});
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains(QStringLiteral("\"1048.5\""))) << faults[0].toStdString();
}

// The first digit of the receipt number picks the branch: the seven receipts 300 to 306 all count
// for Castry.
TEST_F(OtherTabReportsTest, CardUseByBranchDigit) {
    const char* sql = "insert into lidkwit (KWITNO, DATUM, cardused) values (?, ?, ?)";
    for (int i = 0; i < 7; ++i)
        db().exec(QString::fromLatin1(sql), {QStringLiteral("30%1").arg(i), QDateTime(kOtherDay, QTime(9, i)), i < 3 ? "Y" : "N"});
    // Stamped in the last minute of the day, this receipt is counted nowhere; nor is 901, whose
    // first digit has no branch.
    db().exec(QString::fromLatin1(sql), {QStringLiteral("101"), QDateTime(kOtherDay, QTime(23, 59, 30)), "Y"});
    db().exec(QString::fromLatin1(sql), {QStringLiteral("901"), QDateTime(kOtherDay, QTime(9, 0)), "Y"});
    // Three cards in seven receipts are 42.86 percent, cut down to 42. A branch without receipts
    // gets no percentage at all, as there is nothing to divide by.
    EXPECT_EQ(ot::cardUseLines(db(), kOtherDay, kOtherDay),
              (QStringList{"Branch, Total, Card Used , Card Not Used, Usage %", "Borelo : , 0,0,0", "Gorvik : , 0,0,0",
                           "Castry : , 7,3,4,42%", "Davelo : , 0,0,0", "Fenmar : , 0,0,0", "All Branches : , 7,3,4,42%"}));
}

// Each vehicle gives a heading line, its washes and a line with one blank. CA2 shows that a
// vehicle without washes keeps its heading.
TEST_F(OtherTabReportsTest, WashesUnderTheirVehicles) {
    db().exec(QStringLiteral("insert into vehicle (regnr, description, branch, available, funeral, type) values "
                             "('CA1', 'Hearse', 'Borelo', 'Y', 'Y', 'Car'), ('CA2', 'Bus', 'Gorvik', 'N', 'N', 'Bus')"));
    // The two times lie either side of the start of the wash day: 00:59 is left out and 01:01 is
    // listed.
    db().exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch) values ('CA1', ?, 'Sam', 'Borelo'), ('CA1', ?, 'Sam', 'Borelo')"),
              {QDateTime(kOtherDay, QTime(0, 59)), QDateTime(kOtherDay, QTime(1, 1))});
    EXPECT_EQ(reports::keptLines(ot::washLines, db(), kOtherDay, kOtherDay, reports::Lock{}),
              (QStringList{"CA1,Hearse", ui::shortDate(kOtherDay) + " " + ui::longTime(QTime(1, 1)) + ",Sam,Borelo", " ", "CA2,Bus", " "}));
    EXPECT_EQ(reports::keptLines(ot::allVehicleLines, db(), reports::Lock{}), (QStringList{"CA1 , Borelo , Y , Y , Hearse , Car", "CA2 , Gorvik , N , N , Bus , Bus"}));
}

// Ticks ten boxes in one run and expects ten files. The reading '1x' is not a number; it must be
// named in the run's lines without making the run fail.
TEST_F(OtherTabReportsTest, TheRunWritesEveryFileThenItsAudit) {
    const QDate today = serverDay();
    db().exec(QStringLiteral("insert into funeral (LidNo, Branch, DecName, DateRec, tograodo1, tograodo2, tograest) "
                             "values ('M9', 'Gorvik', 'Dube', ?, '10', '1x', '40')"),
              {QDateTime(kOtherDay, QTime(9, 0))});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    // Sets the dates explicitly so that the result does not rest on what the panel fills in by
    // itself.
    for (const char* d : {"dt240", "dt243", "dt140", "dt141", "dt63", "dt62", "dt45", "dt44"}) p.date(d)->setDate(kOtherDay);
    for (const char* b : {"CheckBox550", "CheckBox466", "FunPast", "FunFuture", "FunNextWeek", "FunNotAuth", "CheckBox351", "VehSche",
                          "AllVeh", "CheckBox291"})
        p.box(b)->setChecked(true);
    p.Button197Click();
    ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
    // The four funeral files are named after the database's month and day, whereas the vehicle
    // files carry 8_20 from the frozen clock.
    const QString md = QStringLiteral("%1_%2.csv").arg(today.month()).arg(today.day());
    QStringList want{"tomstone-7-5-9.csv", "Veh_wash_7_5_9.csv", "FuneralPast_" + md, "FuneralFuture_" + md, "FuneralNextWeek_" + md,
                     "FuneralNoAuth_" + md, "card_used_7_5_9.csv", "VehSchedule_8_20.csv", "AllVehicle_8_20.csv", "Est_Wrong_7_5_9.csv"};
    // The names contain the current date, so their order changes from day to day; sorting matches
    // the sorted directory listing.
    want.sort();
    EXPECT_EQ(QDir(reportsDir->path()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name), want);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report other : Estimate wrong"));
    EXPECT_TRUE(p.lastRun().lines.join(u'\n').contains(QStringLiteral("\"1x\""))) << p.lastRun().lines.join(u'\n').toStdString();
}

// The screen size is set before the window is built, and the layout is checked after a run, when
// the panel also shows its results.
TEST_F(OtherTabReportsTest, ThePanelIsWholeAfterARunOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        clearTables();
        sysinfo::setScreenSize(screen);
        auto w = open();
        ReportPanel& p = *w->get<ReportPanel>();
        p.box("AllVeh")->setChecked(true);
        p.box("FunNotAuth")->setChecked(true);
        p.Button197Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
