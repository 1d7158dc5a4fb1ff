/*
 * Tests the funeral schedule against a fixed clock. Funerals are written straight to the database,
 * an operator logs in and opens the schedule through the register, and the grid's text, its
 * painted colour and its layout are then checked. One test skips the window and asks the period
 * function for its bounds directly. The order matters: clock and screen size are set before the
 * window is built, and a branch must be chosen and loaded before rows appear.
 */
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QTableWidget>

#include "ArrangeFixture.h"
#include "funerals/Register.h"
#include "funerals/Schedule.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class ScheduleTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(10, 15)));
    }
    void TearDown() override {
        // The default QSize drops the size set by the screen test, which would otherwise carry
        // over into later tests.
        sysinfo::setScreenSize({});
        ArrangeTest::TearDown();
    }
    struct F {
        const char* name;
        const char* branch;
        QDateTime lower;
        // Kept as QVariant so that a test can store either an empty string or a null; a leg with
        // either one gets no row, and nor does "0".
        QVariant home, church, grave;
        const char* auth = "";
        const char* upgrade = "";
    };
    void given(const F& f) {
        // The eleven bound values must follow the order of the question marks, since Coffin, the
        // vehicle, the crew and the last two columns are literals. The leg times are derived from
        // the lowering: two hours, one hour and ten minutes before it, so a 09:00 lowering leaves
        // church for the grave at 08:50.
        db().exec(QStringLiteral("insert into funeral (DecName, Branch, LowerDate, tohomeest, toShuEst, toGraEst, authno, Coffin, cofupname, "
                                 "VehReg, fundrv, funass, MortToHome, HomeToChurch, ChurchToGrave, bodytag, LowerPlace) "
                                 "values (?, ?, ?, ?, ?, ?, ?, 'Pine Casket', ?, 'ND 1234', 'Sipho', 'Thabo', ?, ?, ?, 'T1', 'LD1')"),
                  {QString::fromLatin1(f.name), QString::fromLatin1(f.branch), f.lower, f.home, f.church, f.grave,
                   QString::fromLatin1(f.auth), QString::fromLatin1(f.upgrade), f.lower.addSecs(-7200), f.lower.addSecs(-3600),
                   f.lower.addSecs(-600)});
    }
    // Builds a fresh window on every call. The returned schedule is fetched from that window, so
    // don't use it once win is reset or replaced.
    FunSchedule* openSchedule() {
        Operator o;
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        EXPECT_TRUE(win->session.loggedIn);
        win->action(QStringLiteral("ViewArrangements1"))->trigger();
        v = win->get<ViewArrange>();
        EXPECT_FALSE(win->get<FunRegister>()->Button330->isHidden());
        win->get<FunRegister>()->Button330->click();
        return win->get<FunSchedule>();
    }
    // Joins columns 4, 7 and 11 of each row as name|leg|estimate, skipping the heading in row 0. A
    // grid holding just its blank row therefore gives "||", not an empty list.
    static QStringList rows(FunSchedule* s) {
        QStringList out;
        for (int r = 1; r < s->sg101->rowCount(); ++r)
            out << s->sg101->cell(4, r) + QLatin1Char('|') + s->sg101->cell(7, r) + QLatin1Char('|') + s->sg101->cell(11, r);
        return out;
    }
    // The colour the draw hook gives a cell's text.
    static bool paintedRed(FunSchedule* s, int col, int row) {
        QImage img(200, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&img);
            QFont f = p.font();
            f.setPixelSize(14);
            f.setBold(true);
            p.setFont(f);
            s->sg101DrawCell(p, QRect(0, 0, 200, 20), col, row);
        }
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // The limits leave room for smoothed glyph edges, and the large bold font gives
                // strokes with solid red inside. A cell without text yields false, so a false
                // result proves something only where the cell has text.
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80) return true;
            }
        return false;
    }
};

// Four passes for both periods on a fixed clock (30 Jun 2024 10:15): each
// estimated leg a row, legless funerals last, other branches and today's
// early legless funeral and (for the past week) today out.
TEST_F(ScheduleTest, TheFourPassesOfBothPeriods) {
    // Must match the date given to setNow in SetUp, as the periods are counted from that clock.
    const QDate today(2024, 6, 30);
    given({"All legs", "Borelo", QDateTime(today, QTime(3, 0)), "12", "5", "7"});
    // Lowered at 03:00, before the 05:00 limit for legless funerals, so it stays out, while "All
    // legs" at the same hour is listed.
    given({"Early no legs", "Borelo", QDateTime(today, QTime(3, 0)), "", "", ""});
    given({"Later no legs", "Borelo", QDateTime(today.addDays(2), QTime(9, 0)), QVariant(), QVariant(), QVariant(), "A123", "Oak"});
    given({"Other branch", "Castry", QDateTime(today.addDays(1), QTime(9, 0)), "4", "4", "4"});
    given({"Last Tuesday", "Borelo", QDateTime(today.addDays(-5), QTime(11, 0)), "9", "0", "0", "A7", "Royal Mahogany"});
    // 22 June falls before the past week's start on 23 June at 04:00.
    given({"Eight days ago", "Borelo", QDateTime(today.addDays(-8), QTime(11, 0)), "9", "", ""});
    given({"Today later", "Borelo", QDateTime(today, QTime(14, 0)), "3", "", "", "A9"});

    FunSchedule* s = openSchedule();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Panel132->isHidden());
    EXPECT_EQ(s->sg101->rowCount(), 2);   // no branch chosen: heading and one empty row
    EXPECT_TRUE(s->sg101->columnHidden(0));
    s->ComboBox148->setCurrentIndex(0);   // Borelo
    s->Button330Click();
    // Neither box ticked: the past week, today never in it.
    EXPECT_EQ(rows(s), QStringList{QStringLiteral("Last Tuesday|To Home|9")});
    EXPECT_EQ(s->sg101->cell(5, 1), QStringLiteral("Royal Mahogany"));

    // Ticking the box reloads the grid by itself, so no Button330Click is needed here.
    s->CheckBox450->click();
    EXPECT_EQ(rows(s), (QStringList{QStringLiteral("All legs|To Home|12"), QStringLiteral("Today later|To Home|3"),
                                    QStringLiteral("All legs|To church|5"), QStringLiteral("All legs|To grave|7"),
                                    QStringLiteral("Later no legs|No Info !|")}));
    // The mortuary-to-home row joins the crew with " / ", the others with a blank.
    EXPECT_EQ(s->sg101->cell(10, 1), QStringLiteral("Sipho / Thabo"));
    EXPECT_EQ(s->sg101->cell(10, 3), QStringLiteral("Sipho Thabo"));
    // An upgrade of three characters leaves the coffin; the time is the leg's own.
    EXPECT_EQ(s->sg101->cell(5, 5), QStringLiteral("Pine Casket"));
    const QDateTime grave = QDateTime(today.addDays(2), QTime(9, 0)).addSecs(-600);
    EXPECT_EQ(s->sg101->cell(8, 5), ui::shortDate(grave.date()) + QStringLiteral("  08:50:00"));
    EXPECT_EQ(s->sg101->cell(8, 1), ui::shortDate(today) + QStringLiteral("  01:00:00"));

    // Unauthorised rows are red in every column, authorised ones are not.
    EXPECT_TRUE(paintedRed(s, 4, 1));
    EXPECT_TRUE(paintedRed(s, 11, 3));
    EXPECT_FALSE(paintedRed(s, 4, 2));
    EXPECT_FALSE(paintedRed(s, 4, 5));

    // "Last Week" unticks "Next Week" and reloads: no stale rows stay.
    s->CheckBox451->click();
    EXPECT_FALSE(s->CheckBox450->isChecked());
    EXPECT_EQ(s->sg101->rowCount(), 2);
    // Closing hides; opening again shows no branch and an empty grid.
    s->Button331->click();
    EXPECT_TRUE(s->Panel132->isHidden());
    win->get<FunRegister>()->Button330->click();
    EXPECT_EQ(s->ComboBox148->currentText(), QString());
    EXPECT_EQ(rows(s), QStringList{QStringLiteral("||")});
}

// Checks both bounds without a window: the coming period has no upper end, and the past one runs
// from 04:00 seven days back to 23:59 yesterday.
TEST_F(ScheduleTest, ThePeriodBounds) {
    using funerals::schedule::window;
    const QDate today(2024, 6, 30);
    const auto next = window(true, today);
    EXPECT_EQ(next.from, QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(next.quietAfter, QDateTime(today, QTime(5, 0)));
    EXPECT_FALSE(next.before.isValid());
    const auto past = window(false, today);
    EXPECT_EQ(past.from, QDateTime(QDate(2024, 6, 23), QTime(4, 0)));
    EXPECT_EQ(past.before, QDateTime(QDate(2024, 6, 29), QTime(23, 59)));
}

TEST_F(ScheduleTest, TheScheduleLooksWholeOnEveryScreen) {
    // Spreads thirty funerals over 1 to 6 July, five a day, all after the fixed clock. The long
    // name and the many rows put the layout under strain.
    for (int i = 0; i < 30; ++i)
        given({"Nomvula Thandeka Mokoena-Dlamini", "Borelo", QDateTime(QDate(2024, 7, 1 + i % 6), QTime(9, 0)), "12", "5", "7"});
    for (const QSize& screen : checkedScreens()) {
        // Set before openSchedule, because the window is built there.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        FunSchedule* s = openSchedule();
        s->CheckBox450->click();
        s->ComboBox148->setCurrentIndex(0);
        s->Button330Click();
        EXPECT_GT(s->sg101->rowCount(), 30);
        EXPECT_WHOLE(s->Panel132);
        // The schedule takes the register's room, its grid the schedule's, its Close at the right.
        const QWidget* view = s->Panel132->parentWidget();
        // The pixel allowances here and below leave room for margins; QRect's right() and bottom()
        // lie one pixel inside the true edge.
        EXPECT_GE(s->Panel132->geometry().right(), view->width() - 24);
        EXPECT_GE(s->Panel132->geometry().bottom(), view->height() - 60);
        EXPECT_GE(s->sg101->widget()->geometry().right(), s->Panel132->width() - 12);
        EXPECT_GE(s->sg101->widget()->geometry().bottom(), s->Panel132->height() - 12);
        EXPECT_GT(s->Button331->x(), s->Panel132->width() - 110);
        // Destroys this window before the next screen size is set; s dangles from here on.
        win.reset();
    }
}

}  // namespace
