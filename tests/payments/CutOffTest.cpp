/*
 * Checks how cut-off dates for debit runs and stop months are proposed, shown, saved and read
 * again. The rule tests need no database: they compare what is worked out for a given day. The
 * table tests load the dates, change some, and hand them to a save together with the memory that
 * came from the same load. Today is always passed in, and a load and its save must use the same
 * day, because a position in the list means another run or month once the month changes.
 */
#include "BankingFixture.h"
#include "payments/CutOff.h"

using namespace testing_hvx;

namespace {

// One text per run, key=proposed, so that a single list comparison covers the count, the order and
// the dates.
QStringList keys(const QDate& today) {
    QStringList out;
    for (const auto& r : cutoff::debitRuns(today)) out << r.key + QLatin1Char('=') + r.proposed.toString(Qt::ISODate);
    return out;
}
QStringList months(const QDate& today) {
    QStringList out;
    for (const auto& m : cutoff::stopMonths(today))
        out << m.label + QLatin1Char(' ') + m.first.toString(Qt::ISODate) + QLatin1Char('-') + m.last.toString(Qt::ISODate) +
                   QLatin1Char('=') + m.proposed.toString(Qt::ISODate);
    return out;
}

// Runs fall on the 1st, 15th and 25th of this month and the next two, and propose the 9th of the
// month before. Stop months are this month and the next four, and propose the 9th of the month
// itself. So from 20 January 2016 run 2016/2/15 proposes 2016-01-09, but stop month 2016/2
// proposes 2016-02-09.
TEST(CutOffRules, RunsAndMonthsMoveWithToday) {
    EXPECT_EQ(keys(QDate(2016, 1, 20)),
              (QStringList{"2016/1/01=2015-12-09", "2016/1/15=2015-12-09", "2016/1/25=2015-12-09", "2016/2/01=2016-01-09",
                           "2016/2/15=2016-01-09", "2016/2/25=2016-01-09", "2016/3/01=2016-02-09", "2016/3/15=2016-02-09",
                           "2016/3/25=2016-02-09"}));
    EXPECT_EQ(months(QDate(2016, 1, 20)),
              (QStringList{"2016/1 2016-01-01-2016-01-31=2016-01-09", "2016/2 2016-02-01-2016-02-29=2016-02-09",
                           "2016/3 2016-03-01-2016-03-31=2016-03-09", "2016/4 2016-04-01-2016-04-30=2016-04-09",
                           "2016/5 2016-05-01-2016-05-31=2016-05-09"}));
    // Across a year end, from the last day of a month.
    EXPECT_EQ(keys(QDate(2015, 11, 30)).mid(3),
              (QStringList{"2015/12/01=2015-11-09", "2015/12/15=2015-11-09", "2015/12/25=2015-11-09", "2016/1/01=2015-12-09",
                           "2016/1/15=2015-12-09", "2016/1/25=2015-12-09"}));
    EXPECT_EQ(months(QDate(2015, 11, 30)).last(), QStringLiteral("2016/3 2016-03-01-2016-03-31=2016-03-09"));
    // Index 2 counted from 31 December is February, which has no 31st: the step must not spill
    // over into March.
    EXPECT_EQ(cutoff::stopMonths(QDate(2014, 12, 31))[2].last, QDate(2015, 2, 28));
    EXPECT_EQ(cutoff::debitRuns(QDate(2016, 12, 1))[8].key, QStringLiteral("2017/2/25"));
}

class CutOffTest : public BankingTest {
protected:
    int rows(const char* what) {
        return int(number(QStringLiteral("select count(*) from cutdate where whatcut = ?"), {QString::fromLatin1(what)}));
    }
};

TEST_F(CutOffTest, AnEmptyTableShowsTheProposedDatesAndASaveKeepsThem) {
    const QDate today(2016, 1, 20);
    cutoff::Dates shown = cutoff::load(db(), today);
    ASSERT_EQ(shown.debit.size(), 9);
    ASSERT_EQ(shown.stop.size(), 5);
    EXPECT_EQ(shown.debit[0], QDate(2015, 12, 9));
    EXPECT_EQ(shown.debit[8], QDate(2016, 2, 9));
    EXPECT_EQ(shown.stop[4], QDate(2016, 5, 9));
    EXPECT_EQ(rows("Debit") + rows("Stop"), 0);   // nothing written by looking

    // Index 4 is run 2016/2/15 and stop index 1 is February. The other twelve dates are still bare
    // proposals, yet the save gives them rows too, hence 9 + 5 = 14 below.
    shown.debit[4] = QDate(2016, 1, 11);
    shown.stop[1] = QDate(2016, 2, 12);
    cutoff::saveDebit(db(), s, today, shown.debit, shown.debitMemory);
    cutoff::saveStop(db(), s, today, shown.stop, shown.stopMemory);
    EXPECT_EQ(rows("Debit"), 9);
    EXPECT_EQ(rows("Stop"), 5);
    EXPECT_EQ(one(QStringLiteral("select cutdate from cutdate where debitdate = '2016/2/15'")).date(u"cutdate"), QDate(2016, 1, 11));
    EXPECT_EQ(number(QStringLiteral("select count(*) from cutdate where `user` = 'Anna Cashier' and datemod is not null")), 14);
    EXPECT_EQ(cutoff::load(db(), today).debit, shown.debit);
    EXPECT_EQ(cutoff::load(db(), today).stop, shown.stop);

    // A second save from the panel opened again writes only the date changed and adds no row.
    s.UserName = QStringLiteral("Ben Clerk");
    // Loaded again so that the memory matches the rows now on file; the save then finds one
    // difference among the runs and none among the stop months.
    shown = cutoff::load(db(), today);
    shown.debit[0] = QDate(2015, 12, 10);
    EXPECT_EQ(cutoff::saveDebit(db(), s, today, shown.debit, shown.debitMemory).written, QStringList{QStringLiteral("2016/1/01")});
    EXPECT_EQ(cutoff::saveStop(db(), s, today, shown.stop, shown.stopMemory).kind, edits::Saved::Unchanged);
    EXPECT_EQ(rows("Debit"), 9);
    EXPECT_EQ(rows("Stop"), 5);
    EXPECT_EQ(number(QStringLiteral("select count(*) from cutdate where `user` = 'Ben Clerk'")), 1);
    EXPECT_EQ(cutoff::load(db(), today).debit[0], QDate(2015, 12, 10));
}

TEST_F(CutOffTest, AProposedDateLeftAloneDoesNotTakeARunAnotherSaveGaveARowMeanwhile) {
    const QDate today(2016, 1, 20);
    // Both panels are loaded while the table is empty, so each holds 2016-01-09 as the proposal
    // for index 5, run 2016/2/25. The other save stores 2016-01-30 there. Mine changes only index
    // 3, so its untouched proposal for index 5 must not overwrite that date, although the two
    // differ.
    cutoff::Dates mine = cutoff::load(db(), today), theirs = cutoff::load(db(), today);
    theirs.debit[5] = QDate(2016, 1, 30);
    ASSERT_EQ(cutoff::saveDebit(db(), s, today, theirs.debit, theirs.debitMemory).kind, edits::Saved::Written);
    mine.debit[3] = QDate(2016, 1, 12);
    const edits::Saved out = cutoff::saveDebit(db(), s, today, mine.debit, mine.debitMemory);
    EXPECT_EQ(out.kind, edits::Saved::Written);
    EXPECT_EQ(out.written, QStringList{QStringLiteral("2016/2/01")});
    const cutoff::Dates now = cutoff::load(db(), today);
    EXPECT_EQ(now.debit[5], QDate(2016, 1, 30));
    EXPECT_EQ(now.debit[3], QDate(2016, 1, 12));
    EXPECT_EQ(rows("Debit"), 9);
}

TEST_F(CutOffTest, AStopDateOnTheFirstOrLastDayKeepsItsOneRow) {
    const QDate today(2016, 1, 20);
    cutoff::Dates d = cutoff::load(db(), today);
    d.stop[0] = QDate(2016, 1, 1);
    d.stop[1] = QDate(2016, 2, 29);   // the last day of a leap February
    d.stop[2] = QDate(2016, 3, 31);
    cutoff::saveStop(db(), s, today, d.stop, d.stopMemory);
    EXPECT_EQ(cutoff::load(db(), today).stop, d.stop);
    // Saved again with the memory of the first load, from before any row existed: the rows must
    // still be found by their month, or the count would pass five.
    cutoff::saveStop(db(), s, today, d.stop, d.stopMemory);
    EXPECT_EQ(rows("Stop"), 5);
}

TEST_F(CutOffTest, TheWindowsFollowTodayAcrossTheYearEnd) {
    // Saved in November; read again in January.
    cutoff::Dates nov = cutoff::load(db(), QDate(2015, 11, 30));
    // Every date moves one day off its proposal, so that a stored date read back in January cannot
    // be mistaken for a proposed one.
    for (int i = 0; i < 9; ++i) nov.debit[i] = nov.debit[i].addDays(1);
    for (int i = 0; i < 5; ++i) nov.stop[i] = nov.stop[i].addDays(1);
    cutoff::saveDebit(db(), s, QDate(2015, 11, 30), nov.debit, nov.debitMemory);
    cutoff::saveStop(db(), s, QDate(2015, 11, 30), nov.stop, nov.stopMemory);

    const cutoff::Dates jan = cutoff::load(db(), QDate(2016, 1, 2));
    // The January runs were the last three of November's panel; February and March have no rows yet.
    EXPECT_EQ(jan.debit.mid(0, 3), nov.debit.mid(6, 3));
    EXPECT_EQ(jan.debit[3], QDate(2016, 1, 9));
    EXPECT_EQ(jan.debit[8], QDate(2016, 2, 9));
    // November's stop months run to March, so January to March sit at index 2 to 4 there and at 0
    // to 2 in January's panel.
    EXPECT_EQ(jan.stop.mid(0, 3), nov.stop.mid(2, 3));
    EXPECT_EQ(jan.stop[3], QDate(2016, 4, 9));
    cutoff::saveStop(db(), s, QDate(2016, 1, 2), jan.stop, jan.stopMemory);
    EXPECT_EQ(rows("Stop"), 7);   // November and December's rows stay; April and May are new
}

}  // namespace
