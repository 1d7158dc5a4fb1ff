/*
 * Checks the text lines that the stock reports build from database rows, then the files the report
 * panel writes from them. The fixture pins the clock and points the HVX_REPORTS variable at a
 * temporary directory before a test body runs. Tests insert stock takes, funerals, receipts and
 * stock moves by SQL, call the line builders with a date, and compare whole lists of strings, so
 * spacing and stray commas in the expected text matter. The last test takes the longer path: it
 * logs in, sets dates and boxes on the panel, runs it and looks at the resulting directory.
 */
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/ReportPanel.h"
#include "reports/StockReports.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace sl = reports::stocklists;

namespace {

const QDate kCountDay(2024, 7, 10);

QDateTime countAt(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }

class StockReportsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        // File names in the last test depend on this time: 15:30 gives the 15_30_0 in the
        // stocktake names.
        sysinfo::setNow(countAt(kCountDay, 15, 30));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a value left here would hand later
        // tests the path of a directory that is deleted with this fixture.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // tot lands in the On Hand column and held in Must Have; a null QVariant stores SQL null. The
    // table name is spliced into the text because SQL cannot bind one, so pass only fixed names.
    void count(const char* table, const char* branch, const char* desc, const QVariant& tot, const QVariant& held) {
        db().exec(QStringLiteral("insert into %1 (datedone, branch, `user`, code1, desc1, tot1, actonhand) values (?, ?, 'Vusi', 'C1', ?, ?, ?)")
                      .arg(QString::fromLatin1(table)),
                  {countAt(kCountDay, 9, 0), QString::fromLatin1(branch), QString::fromLatin1(desc), tot, held});
    }
    // Owns the directory: destroying the fixture object, which happens after TearDown, deletes it
    // with its files.
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(StockReportsTest, CountsWithTheWeeksFuneralsAndSales) {
    count("stocktake", "Gorvik", "Pine", 3, 3);
    count("stocktake", "Borelo", "Pine", 3, 4);
    count("stocktake", "Borelo", "Oak", QVariant(), 2);
    const char* fun = "insert into funeral (Branch, authdate, actcof, cofupname, Coffin, authcan, decid, authno) values (?, ?, ?, '', '', ?, ?, ?)";
    db().exec(QString::fromLatin1(fun), {"Borelo", countAt(kCountDay.addDays(-3), 10, 0), "Pine", QVariant(), "D1", "AU1"});
    db().exec(QString::fromLatin1(fun), {"Borelo", countAt(kCountDay.addDays(-2), 10, 0), "Pine", QVariant(), "D2", "AU2"});
    db().exec(QString::fromLatin1(fun), {"Borelo", countAt(kCountDay, 10, 0), "Pine", QVariant(), "D3", "AU3"});        // on D
    db().exec(QString::fromLatin1(fun), {"Borelo", countAt(kCountDay.addDays(-1), 10, 0), "Pine", "Y", "D4", "AU4"});   // cancelled
    const char* rec = "insert into funrec (decid, recnr, datemod, cofname, branch) values (?, ?, ?, ?, 'Borelo')";
    // Tied to funeral D1 by decid, so it shows as "AU1 - R1" although it is dated 20 days before
    // the count and names no coffin.
    db().exec(QString::fromLatin1(rec), {"D1", "R1", countAt(kCountDay.addDays(-20), 9, 0), ""});
    // With an empty decid these two are listed as sales. They straddle the cut-off on the count
    // day: 07:59 is listed, 08:01 is not.
    db().exec(QString::fromLatin1(rec), {"", "S1", countAt(kCountDay, 7, 59), "Pine"});
    db().exec(QString::fromLatin1(rec), {"", "S2", countAt(kCountDay, 8, 1), "Pine"});
    QStringList faults;
    // Borelo comes before Gorvik although it was inserted later. Pine has 3 against 4, hence Not
    // Correct, and lists AU1 and AU2 but neither D3 nor D4. Oak has no On Hand figure, so it is
    // reported as a fault and its 2 stays out of the total: 3 + 3 = 6 and 4 + 3 = 7.
    EXPECT_EQ(sl::stocktakeLines(db(), false, QString(), kCountDay, &faults),
              (QStringList{"Branch , User, Code, Description, On Hand, Must Have", "Borelo,Vusi,C1,Pine,3,4 , Not Correct,AU1 - R1 / AU2 / ,S1 / ",
                           "Borelo,Vusi,C1,Oak,,2 , Not Correct,,", "Gorvik,Vusi,C1,Pine,3,3,,,", "Total , , , , 6,7"}));
    // ASSERT rather than EXPECT, because the next line indexes faults[0] and must not run on an
    // empty list.
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains(QStringLiteral("Oak")));
    faults.clear();
    EXPECT_EQ(sl::stocktakeLines(db(), false, QStringLiteral("Gorvik"), kCountDay, &faults),
              (QStringList{"Branch , User, Code, Description, On Hand, Must Have", "Gorvik,Vusi,C1,Pine,3,3,,,", "Total , , , , 3,3"}));
}

TEST_F(StockReportsTest, AFuneralNamingACoffinTwiceIsListedOnceUnderIt) {
    count("stocktake", "Borelo", "Pine", 1, 1);
    count("stocktake", "borelo ", "Oak", 1, 1);
    count("stocktake", "Gorvik", "Pine", 1, 1);
    // D1 names Pine twice, the second time as "PINE ", and Oak once. AU1 must therefore appear
    // once under Pine and once under Oak, while D2 shows that null coffin columns are harmless to
    // the match.
    db().exec(QStringLiteral("insert into funeral (Branch, authdate, actcof, cofupname, Coffin, decid, authno) values "
                             "('Borelo', ?, 'Pine', 'PINE ', 'Oak', 'D1', 'AU1'), ('Borelo', ?, 'Oak', null, null, 'D2', 'AU2')"),
              {countAt(kCountDay.addDays(-2), 10, 0), countAt(kCountDay.addDays(-1), 10, 0)});
    db().exec(QStringLiteral("insert into funrec (decid, recnr, datemod, cofname, branch) values ('', 'S1', ?, 'Oak ', 'BORELO')"),
              {countAt(kCountDay.addDays(-1), 9, 0)});
    // Matching ignores case and trailing spaces in both branch and coffin, yet the row prints
    // "borelo " as stored. Gorvik's Pine stays empty since the funerals belong to another branch.
    // A null fault list is accepted.
    EXPECT_EQ(sl::stocktakeLines(db(), false, QString(), kCountDay, nullptr),
              (QStringList{"Branch , User, Code, Description, On Hand, Must Have", "Borelo,Vusi,C1,Pine,1,1,,AU1 / ,",
                           "borelo ,Vusi,C1,Oak,1,1,,AU1 / AU2 / ,S1 / ", "Gorvik,Vusi,C1,Pine,1,1,,,", "Total , , , , 3,3"}));
}

TEST_F(StockReportsTest, MovementAndOnHandLinesAsWritten) {
    db().exec(QStringLiteral("insert into stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`, ctnr, purord, pastnr) "
                             "values ('C1', ' 2 ', 'in, late', ?, 'Borelo', 6, 'Vusi', 'CT9', 'PO1', 'P7'), "
                             "('C2', '1.5', null, ?, null, null, null, null, null, null)"),
              {countAt(kCountDay, 8, 0), countAt(kCountDay, 9, 0)});
    QStringList faults;
    const QString day = ui::shortDate(kCountDay);
    // The amount " 2 " is trimmed and passes, whereas "1.5" is printed unchanged but reported as a
    // fault. Nulls become empty fields, and the comma inside "in, late" is written without
    // quoting.
    EXPECT_EQ(reports::keptLines(sl::stockMoveLines, db(), kCountDay, kCountDay, &faults, reports::Lock{}),
              (QStringList{"Stock Code , Movement Amount , Comments , Date , Branch , Stock On Hand , Operator, CT Nr, Order, Pastel",
                           "C1 , 2 , in, late , " + day + " , Borelo , 6 , Vusi , CT9 , PO1 , P7", "C2 , 1.5 ,  , " + day + " ,  ,  ,  ,  ,  , "}));
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains(QStringLiteral("\"1.5\""))) << faults[0].toStdString();
    db().exec(QStringLiteral("insert into stock (StockCode, Description, OnHand, Branch) values ('C2', 'Oak', 4, 'Gorvik'), ('C1', 'Pine', 3, 'Borelo'), "
                             "(null, null, 0, null)"));
    // Rows come out by stock code, not in insertion order, with the null code first. Unlike the
    // movement list, this one has no heading line.
    EXPECT_EQ(reports::keptLines(sl::stockOnHandLines, db(), reports::Lock{}), (QStringList{" ,  , 0 , ", "C1 , Pine , 3 , Borelo", "C2 , Oak , 4 , Gorvik"}));
}

TEST_F(StockReportsTest, BothStocktakesInOneRunKeepTheirFiles) {
    count("stocktake", "Gorvik", "Pine", 3, 3);
    count("stocktakedemo", "Gorvik", "Pine", 1, 1);
    db().exec(QStringLiteral("insert into stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`) values "
                             "('C1', '-1', 'sold', ?, 'Borelo', 4, 'Vusi'), ('C1', '2', 'in', ?, 'Borelo', 6, 'Vusi'), ('C1', '1', 'late', ?, 'Borelo', 7, 'Vusi')"),
              {countAt(kCountDay, 0, 0), countAt(kCountDay, 23, 59), QDateTime(kCountDay, QTime(23, 59, 30))});
    Operator o;
    o.code = QStringLiteral("VUSI1");
    o.name = QStringLiteral("Vusi Stock");
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        // The clock stands still, so every screen size produces the same file names; files left
        // from the previous pass would spoil the exact listing below.
        QDir(reportsDir->path()).removeRecursively();
        QDir().mkpath(reportsDir->path());
        auto w = makeWindow();
        login(*w, o.code, o.password);
        ReportPanel& p = *w->get<ReportPanel>();
        p.Reports1Click();
        for (const char* d : {"dt80", "dt81", "StockMov1", "StockMov2"}) p.date(d)->setDate(kCountDay);
        for (const char* b : {"CheckBox492", "CheckBox489", "StockOnHand", "StockMovement"}) p.box(b)->setChecked(true);
        p.Button197Click();
        ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        // Both stock takes run at the same pinned time and would share one name, so the second
        // gets the suffix _2 instead of overwriting the first.
        EXPECT_EQ(QDir(reportsDir->path()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name),
                  (QStringList{"StockMove_7_10.csv", "StockOnHand_7_10.csv", "stocktake_15_30_0.csv", "stocktake_15_30_0_2.csv"}));
        // Three lines are the heading plus two moves, so one of the three stored for that day, at
        // 00:00, 23:59 and 23:59:30, has to be left out.
        EXPECT_EQ(reports::keptLines(sl::stockMoveLines, db(), kCountDay, kCountDay, nullptr, reports::Lock{}).size(), 3);
        EXPECT_WHOLE(&p);
        // p refers to a panel inside this window and must not be used after this point.
        w.reset();
    }
}

}  // namespace
