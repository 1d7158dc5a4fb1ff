// The temperature and utilities log: who records which site, the meters'
// normalising, what a reading needs, the time it carries, and the charts'
// bars read back from their series.
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtCharts/QChartView>

#include "EquipFixture.h"
#include "mortuary/MortTemp.h"
#include "mortuary/MortTempPanel.h"
#include "mortuary/TempChart.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;
namespace T = mortuary::temp;
namespace C = mortuary::chart;

namespace {

// Tests the temperature and utilities log from the typed reading to the drawn bars. The two rule
// tests call normaliseFirst, normaliseSecond and dailyUse directly; the rest log in as a given
// branch, open the panel and use its fields and buttons. What is saved is read back from morttemp,
// and what a chart shows is read back through MortTempPan::shown(). Most tests fix the clock with
// sysinfo::setNow first, as the chart windows end at the present day and saved readings carry its
// time.
class MortTempTest : public EquipTest {
protected:
    // Logs in each time, unlike a plain reopening, because the branch of the user decides which
    // sites and fields the panel allows.
    MortTempPan* open(const QString& branch = QStringLiteral("Head Office"), const QString& folder = {}) {
        logIn(branch, folder);
        p = win->get<MortTempPan>();
        p->MortuaryTemp1Click();
        return p;
    }
    // Writes straight into the table, past the checks of the panel, so that values it would
    // refuse, such as "warm" or "bad", can be stored for the charts to meet.
    void reading(const QString& site, const QString& temp, const QString& at, const QString& m1 = {}, const QString& m2 = {}) {
        db().exec(QStringLiteral("insert into morttemp (`user`, branch, temp, temptime, waterm, waterm2) values ('X', ?, ?, ?, ?, ?)"),
                  {site, temp, at, m1, m2});
    }
    // The heights alone, in the order drawn, for tests that do not look at labels or colours.
    std::vector<double> values(QChartView* chart) {
        std::vector<double> v;
        for (const C::Bar& b : MortTempPan::shown(chart).bars) v.push_back(b.value);
        return v;
    }
    MortTempPan* p = nullptr;
};

TEST(MortTempRules, MetersAreNormalised) {
    struct Case { QString typed, first, second; };
    const Case cases[] = {
        {QStringLiteral("12 345"), QStringLiteral("12345"), QStringLiteral("12345")},
        {QStringLiteral("(BOR) 1.234,5"), QStringLiteral("(BOR)12345"), QStringLiteral("12345")},
        {QStringLiteral("[bor]1.2.3.4"), QStringLiteral("[bor]123.4"), QStringLiteral("123.4")},
        {QStringLiteral("1,2,3,4 5 6"), QStringLiteral("123,45 6"), QStringLiteral("123,45 6")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::normaliseFirst(c.typed), c.first) << c.typed.toStdString();
        EXPECT_EQ(T::normaliseSecond(c.typed), c.second) << c.typed.toStdString();
    }
}

TEST_F(MortTempTest, ReadingsAreSavedWhenCompleteAndRefusedWithTheReason) {
    open();
    sysinfo::setNow(QDateTime(QDate(2016, 1, 5), QTime(9, 7, 3)));
    struct Case {
        const char* what; QString site, temp, lights, ir, m1, m2;
        // The two flags are separate: some refusals also leave an entry in accesslog, while
        // missing lights without an IR number, or one that is too long, do not.
        bool saved, audit; QString storedM1;
        // Left empty, it stands for the bare message with no reason after it.
        QString why = {};   // after "Not Saved !"
    };
    const QString all = QStringLiteral("All 4 lights are on");
    // Head Office and Workshop need no temperature or lights, just a meter. At the other sites,
    // lights that are not all on call for an IR number of 3 to 60 characters: "AB" and 61 digits
    // are refused, "ABC" and 60 digits are saved. The meter is checked after its blanks are taken
    // out, so "12 345" passes while "10a0" does not.
    const Case cases[] = {
        {"water-only site with a meter", QStringLiteral("Head Office"), QString(), QString(), QString(), QStringLiteral("12 345"), QString(), true, false,
         QStringLiteral("12345")},
        {"water-only site, meter too short", QStringLiteral("Workshop"), QString(), QString(), QString(), QStringLiteral("12"), QString(), false, true, {}},
        {"complete reading", QStringLiteral("Borelo"), QStringLiteral("3.5"), all, QString(), QStringLiteral("1000"), QStringLiteral("(BOR) 1.234,5"),
         true, false, QStringLiteral("1000")},
        {"lights not all on, no IR", QStringLiteral("Borelo"), QStringLiteral("3"), QStringLiteral("3 of the 4 lights are on"), QString(),
         QStringLiteral("1000"), QString(), false, false, {}},
        {"typed no with a short IR", QStringLiteral("Borelo"), QStringLiteral("3"), QStringLiteral("no"), QStringLiteral("AB"), QStringLiteral("1000"),
         QString(), false, true, {}},
        {"typed no with IR ABC", QStringLiteral("Castry"), QStringLiteral("3"), QStringLiteral("no"), QStringLiteral("ABC"), QStringLiteral("1001"),
         QString(), true, false, QStringLiteral("1001")},
        {"temperature no number", QStringLiteral("Borelo"), QStringLiteral("cold"), all, QString(), QStringLiteral("1000"), QString(), false, true, {}},
        {"meter no whole number", QStringLiteral("Borelo"), QStringLiteral("2"), all, QString(), QStringLiteral("10a0"), QString(), false, true, {}},
        {"typed site not in the list", QStringLiteral("Nowhere"), QStringLiteral("2"), all, QString(), QStringLiteral("1000"), QString(), false, true, {}},
        {"IR number too long", QStringLiteral("Castry"), QStringLiteral("3"), QStringLiteral("no"), QString(61, QLatin1Char('7')), QStringLiteral("1001"),
         QString(), false, false, {}, QStringLiteral("The IR number is too long: at most 60 characters.")},
        {"IR number at its limit", QStringLiteral("Castry"), QStringLiteral("3"), QStringLiteral("no"), QString(60, QLatin1Char('7')), QStringLiteral("1001"),
         QString(), true, false, QStringLiteral("1001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->MortuaryTemp1Click();
        // Both tables are emptied so that the counts below belong to this case alone.
        db().exec(QStringLiteral("delete from morttemp"));
        db().exec(QStringLiteral("delete from accesslog"));
        p->ComboBox63->setEditText(c.site);
        p->Edit328->setText(c.temp);
        // Cases without an answer about the lights leave the box as the opening of the panel set
        // it.
        if (!c.lights.isEmpty()) {
            p->ComboBox156->setEditText(c.lights);
            p->ComboBox156Change();
        }
        p->Edit561->setText(c.ir);
        p->Edit637->setText(c.m1);
        p->Edit648->setText(c.m2);
        // Goes through the button itself, which does nothing while disabled, so this also proves
        // that the button can be used here.
        p->Button141->click();
        EXPECT_EQ(p->Label1671->text(), c.saved ? QStringLiteral("Saved") : c.why.isEmpty() ? QStringLiteral("Not Saved !") : QStringLiteral("Not Saved ! ") + c.why);
        // Tells a save from a refusal by the table as well, not by the message alone.
        EXPECT_EQ(count(QStringLiteral("select count(*) from morttemp")), c.saved ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where Description = 'Mort temp not saved : '")), c.audit ? 1 : 0);
        if (!c.saved) continue;
        const db::Row r = db().query(QStringLiteral("select * from morttemp")).first();
        EXPECT_EQ(r.str(u"waterm"), c.storedM1);
        EXPECT_EQ(r.str(u"branch"), c.site);
        EXPECT_EQ(r.str(u"user"), QStringLiteral("John Smith"));
        // A central user's reading carries the picked time and the workstation's clock.
        EXPECT_EQ(r.dateTime(u"date"), sysinfo::now());
        EXPECT_EQ(r.dateTime(u"temptime").date(), p->DT75->date());
    }
}

TEST_F(MortTempTest, BranchUsersRecordTheirOwnSiteAtTheServersTime) {
    sysinfo::setNow(QDateTime(QDate(2016, 1, 5), QTime(9, 7, 3)));
    // The two branches differ in the time a reading gets: Castry's temptime comes from the
    // database server, Finance's from the workstation's clock, fixed above to 5 January 2016.
    for (const QString& branch : {QStringLiteral("Castry"), QStringLiteral("Finance")}) {
        SCOPED_TRACE(branch.toStdString());
        open(branch);
        EXPECT_FALSE(p->ComboBox63->isEnabled());
        EXPECT_EQ(p->ComboBox63->currentText(), branch);
        EXPECT_FALSE(p->DT75->isEnabled());
        EXPECT_FALSE(p->Button151->isEnabled());
        EXPECT_FALSE(p->Panel73->isVisibleTo(p));
        p->Edit328->setText(QStringLiteral("2"));
        // "Y" counts as lights that are on, so the IR field stays hidden and the reading is saved
        // without it.
        p->ComboBox156->setEditText(QStringLiteral("Y"));
        p->ComboBox156Change();
        EXPECT_FALSE(p->Edit561->isVisibleTo(p));
        p->Edit637->setText(QStringLiteral("5000"));
        p->Button141Click();
        EXPECT_EQ(p->Label1671->text(), QStringLiteral("Saved"));
        EXPECT_TRUE(p->Edit328->text().isEmpty());
        // The server works out the difference itself, so its clock is compared with its own stored
        // time and not with the fixed one of the test.
        const db::Row r = db().query(QStringLiteral("select `date`, temptime, timestampdiff(second, temptime, now()) as ago from morttemp "
                                                    "where branch = ?"), {branch}).first();
        if (branch == QLatin1String("Castry")) {
            EXPECT_LT(std::abs(r.toInt(u"ago")), 60);   // the server's clock, not the fixed one
        } else {
            EXPECT_EQ(r.dateTime(u"temptime").date(), QDate(2016, 1, 5));
            EXPECT_EQ(r.dateTime(u"date"), sysinfo::now());
        }
        // The site is checked at the click too: another branch's is refused.
        p->ComboBox63->setEditText(QStringLiteral("Borelo"));
        p->Edit328->setText(QStringLiteral("2"));
        p->Button141Click();
        EXPECT_EQ(p->Label1671->text(), QStringLiteral("Not Saved ! %1 records the readings of %1 only.").arg(branch));
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from morttemp where branch = 'Borelo'")).first().toInt(u"n"), 0);
        // The next branch needs a login of its own, so the window goes first.
        win.reset();
    }
}

TEST_F(MortTempTest, OpeningLooksTheSitesMetersUpOnce) {
    for (const QString& branch : {QStringLiteral("Castry"), QStringLiteral("Head Office")}) {
        SCOPED_TRACE(branch.toStdString());
        // Logs in without open(), so that the counter can be put in place between the login and
        // the opening of the panel.
        logIn(branch);
        p = win->get<MortTempPan>();
        int lookups = 0;
        // The hook is told of a statement before and after it runs; counting the calls before it
        // counts each statement once. Returning false lets the statement go ahead.
        win->db().faults = [&](bool after, const QString& sql) {
            if (!after && sql.contains(QLatin1String("from morttemp"))) ++lookups;
            return false;
        };
        p->MortuaryTemp1Click();
        // Taken out before the end of the round, because it refers to lookups, which lives no
        // longer than that.
        win->db().faults = nullptr;
        EXPECT_LE(lookups, 1);
        win.reset();
    }
}

TEST_F(MortTempTest, TheSitesLatestMetersShow) {
    sysinfo::setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    reading(QStringLiteral("Borelo"), QStringLiteral("2"), QStringLiteral("2026-03-02 08:00"), QStringLiteral("900"), QStringLiteral("50"));
    reading(QStringLiteral("Borelo"), QStringLiteral("2"), QStringLiteral("2026-03-09 08:00"), QStringLiteral("1000"), QStringLiteral("70"));
    reading(QStringLiteral("Castry"), QStringLiteral("2"), QStringLiteral("2026-03-02 08:00"), QStringLiteral("400"));
    open();
    // Borelo shows the reading of 9 March and not the older one of 2 March. Castry's only reading,
    // eight days old and without a second meter, shows nothing, and neither does "Bo", a site name
    // half typed.
    for (auto [site, m1, m2] : {std::tuple{"Borelo", "1000", "70"}, std::tuple{"Castry", "", ""}, std::tuple{"Bo", "", ""}}) {
        p->ComboBox63->setEditText(QString::fromLatin1(site));
        EXPECT_EQ(p->Label2284->text(), QString::fromLatin1(m1)) << site;
        EXPECT_EQ(p->Label2285->text(), QString::fromLatin1(m2)) << site;
    }
}

TEST_F(MortTempTest, TemperatureBarsAndTheirWindows) {
    sysinfo::setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // One reading an hour from 08:05 on, around both ends of the green range; the last is no
    // number.
    const char* temps[] = {"5", "4", "0", "-0.5", "-1", "warm"};
    for (int i = 0; i < 6; ++i)
        reading(QStringLiteral("Borelo"), QString::fromLatin1(temps[i]), QStringLiteral("2026-03-09 %1:05").arg(8 + i));
    reading(QStringLiteral("Borelo"), QStringLiteral("3"), QStringLiteral("2026-03-05 23:00"));   // in the window before
    // Stored after the reading of 5 March although it is older, so the bars can only come out
    // right if they are ordered by time.
    reading(QStringLiteral("Borelo"), QStringLiteral("3.5"), QStringLiteral("2026-03-02 07:00"));  // two windows back
    reading(QStringLiteral("Castry"), QStringLiteral("1"), QStringLiteral("2026-03-09 08:00"));
    open();
    ASSERT_TRUE(p->Panel73->isVisibleTo(p));
    pick(p->combobox62, QStringLiteral("Borelo"));
    p->combobox62Change();
    MortTempPan::Shown s = MortTempPan::shown(p->Chart1);
    // The window covers four days back from today and names both its ends.
    EXPECT_EQ(s.title, QStringLiteral("Mortuary Temperature  06/Mar/2026 To 10/Mar/2026"));
    // The unreadable stored temperature is left out; the others keep their colours.
    const std::vector<C::Bar> bars = {{5, QStringLiteral("2026/3/9 8:5"), C::kRed},    {4, QStringLiteral("2026/3/9 9:5"), C::kGreen},
                                      {0, QStringLiteral("2026/3/9 10:5"), C::kGreen}, {-0.5, QStringLiteral("2026/3/9 11:5"), C::kRed},
                                      {-1, QStringLiteral("2026/3/9 12:5"), C::kRed}};
    // Compares height, label and colour together: 0 and 4 are still green, while 5 and -0.5 are
    // red. The labels carry no leading zeros, so 08:05 reads "8:5".
    EXPECT_EQ(s.bars, bars);
    // One step back moves the window by its four days, so the old start, 6 March, becomes the new
    // end.
    p->Button143Click();
    EXPECT_EQ(values(p->Chart1), (std::vector<double>{3.5, 3}));
    EXPECT_EQ(MortTempPan::shown(p->Chart1).title, QStringLiteral("Mortuary Temperature  02/Mar/2026 To 06/Mar/2026"));
    p->Button143Click();
    EXPECT_EQ(values(p->Chart1), std::vector<double>{});   // 26 Feb to 2 Mar: the 07:00 reading is after the end's first instant
    // Two steps forward undo the two steps back, and the five readable bars of the first window
    // return.
    p->Button144Click();
    p->Button144Click();
    EXPECT_EQ(values(p->Chart1).size(), 5u);
}

// A site without readings shows an empty chart: nothing of the site shown
// before stays on it, in the series or as a drawn label.
TEST_F(MortTempTest, ASiteWithoutReadingsShowsNoLabelsOfThePreviousOne) {
    sysinfo::setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    reading(QStringLiteral("Borelo"), QStringLiteral("3"), QStringLiteral("2026-03-09 08:05"));
    reading(QStringLiteral("Borelo"), QStringLiteral("6"), QStringLiteral("2026-03-09 09:05"));
    open();
    // A set size makes the layout the same in each run, whatever the window would have given the
    // panel.
    p->Panel73->resize(777, 477);
    // Collects the texts the chart really draws, since a label could stay in the scene after its
    // bar has left the series. Invisible items are skipped, and the filter keeps the bar labels of
    // 9 March and drops titles and axis numbers.
    auto drawn = [&] {
        QApplication::processEvents();
        p->Chart1->grab();   // lays the chart out as a paint would
        QStringList out;
        for (QGraphicsItem* i : p->Chart1->scene()->items()) {
            if (!i->isVisible()) continue;
            // The scene may hold either of two unrelated text classes, so both are tried.
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i)) out << t->text();
            else if (auto* t = dynamic_cast<QGraphicsTextItem*>(i)) out << t->toPlainText();
        }
        return out.filter(QStringLiteral("2026/3/9"));
    };
    pick(p->combobox62, QStringLiteral("Borelo"));
    p->combobox62Change();
    EXPECT_EQ(drawn().size(), 2);
    // Gorvik has no readings, so both the series and the drawn texts have to be empty after the
    // change.
    pick(p->combobox62, QStringLiteral("Gorvik"));
    p->combobox62Change();
    EXPECT_TRUE(MortTempPan::shown(p->Chart1).bars.empty());
    EXPECT_EQ(drawn(), QStringList());
}

// Eight daily readings give seven uses, each the difference from the day before. A gap is shared
// evenly among its days, and a day with nothing to compare with gets 0.
TEST(ChartRules, DailyUseSharesGapsAndLeavesUnknownDaysOut) {
    using R = C::Reading;
    struct Case { const char* what; std::vector<R> r; std::optional<C::Earlier> earlier; std::vector<qint64> use; };
    const R n = std::nullopt;
    // The shares are whole numbers and the rest is dropped: 1011 - 1000 = 11 over two days gives 5
    // and 5, and 20 over three days gives 6 each. A replaced meter shows as a negative use, 20 -
    // 1010 = -990. With the earlier reading of 1000 at a distance of 8, the 100 used gives 12 for
    // each of the seven days; without it there is nothing to share.
    const Case cases[] = {
        {"steady", {100, 110, 120, 130, 140, 150, 160, 170}, {}, {10, 10, 10, 10, 10, 10, 10}},
        {"one day missing", {n, n, 1000, n, 1011, n, n, n}, {}, {0, 0, 5, 5, 0, 0, 0}},
        {"two days missing", {n, n, 1000, n, n, 1020, n, n}, {}, {0, 0, 6, 6, 6, 0, 0}},
        {"first day missing", {n, 1000, 1010, 1020, 1030, 1040, 1050, 1060}, {}, {0, 10, 10, 10, 10, 10, 10}},
        {"meter replaced", {1000, 1010, 20, 30, 40, 50, 60, 70}, {}, {10, -990, 10, 10, 10, 10, 10}},
        {"only the last day, with an earlier reading", {n, n, n, n, n, n, n, 1100}, C::Earlier{1000, 8}, {12, 12, 12, 12, 12, 12, 12}},
        {"only the last day, none earlier", {n, n, n, n, n, n, n, 1100}, {}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(C::dailyUse(c.r, c.earlier), c.use) << c.what;
}

TEST_F(MortTempTest, WaterBarsByDayWithTheLookBack) {
    sysinfo::setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // Window 3 to 10 March: readings on the 4th, none on the 5th, the 6th; near midnight on the 7th and 8th.
    reading(QStringLiteral("Borelo"), {}, QStringLiteral("2026-03-04 08:00"), QStringLiteral("1000"), QStringLiteral("500"));
    // Stored after the 08:00 reading but taken before it. The day counts with 1000: (1011 - 1000)
    // / 2 gives the 5 expected below, where 990 would give 10.
    reading(QStringLiteral("Borelo"), {}, QStringLiteral("2026-03-04 07:00"), QStringLiteral("990"));
    reading(QStringLiteral("Borelo"), {}, QStringLiteral("2026-03-06 08:00"), QStringLiteral("1011"), QStringLiteral("520"));
    // One minute apart from the next reading but on another day, so each of the two days gets its
    // own use of 10.
    reading(QStringLiteral("Borelo"), {}, QStringLiteral("2026-03-07 23:59:30"), QStringLiteral("1021"));
    reading(QStringLiteral("Borelo"), {}, QStringLiteral("2026-03-08 00:00:30"), QStringLiteral("1031"));
    // No number, so the 9th counts as a day without a reading and its bar is 0.
    reading(QStringLiteral("Borelo"), {}, QStringLiteral("2026-03-09 08:00"), QStringLiteral("bad"));
    // Head Office: only today, and one reading ten days ago at 08:00.
    reading(QStringLiteral("Head Office"), {}, QStringLiteral("2026-02-28 08:00"), QStringLiteral("1000"), QStringLiteral("100"));
    reading(QStringLiteral("Head Office"), {}, QStringLiteral("2026-03-10 07:00"), QStringLiteral("1100"), QStringLiteral("180"));
    open();
    p->Button475Click();
    ASSERT_TRUE(p->Panel150->isVisibleTo(p));
    pick(p->ComboBox202, QStringLiteral("Borelo"));
    p->ComboBox202Change();
    MortTempPan::Shown s = MortTempPan::shown(p->Chart2);
    EXPECT_EQ(s.title, QStringLiteral("Water Meter  03/Mar/2026 To 10/Mar/2026"));
    // Eight days in the window leave seven bars, the first for 4 March, as the 3rd has no day
    // before it to compare with.
    ASSERT_EQ(s.bars.size(), 7u);
    EXPECT_EQ(s.bars[0].label, QStringLiteral("2026/3/4"));
    EXPECT_EQ(s.bars[0].colour, C::kGreen);
    // From 4 to 10 March: nothing known before the 4th, 11 shared by the 5th and 6th, then 1021 -
    // 1011 and 1031 - 1021, and no readable meter for the last two days.
    EXPECT_EQ(values(p->Chart2), (std::vector<double>{0, 5, 5, 10, 10, 0, 0}));
    // The entry ending in 2 is the same site's second meter: 520 - 500 = 20, shared by the 5th and
    // 6th as 10 each.
    pick(p->ComboBox202, QStringLiteral("Borelo 2"));
    p->ComboBox202Change();
    EXPECT_EQ(values(p->Chart2), (std::vector<double>{0, 10, 10, 0, 0, 0, 0}));
    for (const char* entry : {"Head Office", "Head Office 2"}) {
        pick(p->ComboBox202, QString::fromLatin1(entry));
        p->ComboBox202Change();
        const double each = QLatin1String(entry) == QLatin1String("Head Office") ? 12 : 10;   // 100 and 80 over 8 whole days
        // The one reading inside the window has none before it there, so the look-back to 28
        // February supplies the start and the use is spread over the seven bars.
        EXPECT_EQ(values(p->Chart2), std::vector<double>(7, each)) << entry;
        // Moved back and forward, the look-back is not taken.
        p->Button471Click();
        EXPECT_EQ(values(p->Chart2), std::vector<double>(7, 0)) << entry;
        p->Button472Click();
        // The same window as at first, yet without the spread use: choosing the site takes the
        // look-back, moving the window does not.
        EXPECT_EQ(values(p->Chart2), std::vector<double>(7, 0)) << entry;
    }
}

}  // namespace
