// The generator panels look whole on every screen, with data loaded and
// their messages shown.
#include "GenFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class GenLookTest : public GenTest {
protected:
    // The screen size set by the test belongs to the whole process, so it is put back before the
    // next test builds a window.
    void TearDown() override {
        sysinfo::setScreenSize({});
        GenTest::TearDown();
    }
    void whole(QWidget* shown, const QString& name) {
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
        screenshot(shown, name);
    }
};

// Fills the lists and fields with long names and large figures, then walks through the panels once
// for each screen. The rows are inserted once; the window is built anew each time.
TEST_F(GenLookTest, EveryGeneratorPanelLooksWholeOnEveryScreen) {
    qlonglong g = 0;
    for (int i = 1; i <= 30; ++i)
        g = givenGenerator(QStringLiteral("GEN-%1").arg(1000 + i), i % 2 ? QStringLiteral("Head Office") : QStringLiteral("Borelo"),
                           QStringLiteral("fuelatbr = 12840, fuelingen = 99999, runmin = 1234567, laststart = now() - interval 2 hour, "
                                          "lastnote = 'Load shedding', manconf = 'N', sauser = 'Anneline van der Westhuizen', satime = now(), "
                                          "sawuser = 'Workshop Official Bartholomew', sawtime = now(), lastinsp = now(), "
                                          "nextserv = 'Major service with injectors', servdate = current_date + interval 30 day"));
    // Of the 30 events, those with i = 0, 3, 6 up to 27 are runs, ten in all, and the other twenty
    // are fuel movements. All belong to g, which is the last generator made, GEN-1030 at Borelo.
    for (int i = 0; i < 30; ++i)
        db().exec(QStringLiteral("insert into genevent (generat, genwhat, starttime, endtime, genuser, avrun, quan, irnr, endauth, irnr2, sauser, satime, "
                                 "safeuser, safedate, smuser, smdate) values (?, if(? % 3 = 0, 'RUN', 'FUEL BRA'), now() - interval ? hour, now(), "
                                 "'Anneline van der Westhuizen', 12, '-12840', 'AUTH-000123', 'AUTH-000124', 'IR 2015/0042', "
                                 "'Anneline van der Westhuizen', now(), 'Workshop Official Bartholomew', now(), 'Silas Varnell', now())"),
                  {g, i, i});
    db().exec(QStringLiteral("insert into genevent (generat, genwhat, quan, starttime, gennote, genuser, appr, smuser) "
                             "values (?, 'Ech', '12840', now(), 'Castry branch mortuary', 'Anneline van der Westhuizen', 'Yes', 'Silas Varnell')"),
              {g});
    // One plan has the 1970 end date and one ended just now, so both kinds are loaded.
    db().exec(QStringLiteral("insert into genevent (generat, genwhat, quan, starttime, endtime, genuser) "
                             "values (?, 'FUEL PLAN', '500', current_date, '1970-01-01', 'Anneline van der Westhuizen'), "
                             "(?, 'FUEL PLAN', '500', current_date, now(), 'Anneline van der Westhuizen')"),
              {g, g});
    for (int i = 0; i < 20; ++i)
        db().exec(QStringLiteral("insert into genserv (servrep, generat, servdate, servby, retdate, part1, am1) "
                                 "values ('Serv', ?, current_date, 'Borelo Motors and Electrical', current_date, 'Fuel injector set of four', '4')"),
                  {g});
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values ('ve001', 'Borelo', 'Engine oil 5W-30 fully synthetic 5L', 4)"));
    for (const QSize& screen : checkedScreens()) {
        // Set before the window is built, so that the window is laid out for this screen from the
        // start.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        win.reset();
        open(user(QStringLiteral("Silas Varnell"), QStringLiteral("Head Office")));
        ASSERT_FALSE(p->isHidden());
        pick(g);
        // Button319 shows for a run under way with manconf 'N', which is why the rows above have
        // both.
        ASSERT_FALSE(p->Button319->isHidden());
        p->ComboBox206->setCurrentIndex(0);
        // Pressed so that Edit654 holds an answer when the panel is checked.
        p->Button486Click();
        whole(p, QStringLiteral("Generate-") + size);
        p->Button285Click();
        // The long message is set by hand, after the panel has opened, which saves going through
        // the steps that cause it.
        p->Label1824->setText(QStringLiteral("The end time must be after the start time."));
        whole(p->Panel118, QStringLiteral("Panel118-") + size);
        // The same panel again with an event picked, as the run sign-offs then show.
        p->sg44SelectCell(0, 1);
        whole(p->Panel118, QStringLiteral("Panel118-event-") + size);
        p->Button487Click();
        p->SafetyMsg->setText(QStringLiteral("The operator and the workshop official who explained the instructions must be two different users."));
        whole(p->Panel154, QStringLiteral("Panel154-") + size);
        // Panel154 was opened from Panel118, so both are hidden before the next panel is looked
        // at.
        p->Panel154->hide();
        p->Panel118->hide();
        p->Button287Click();
        p->FuelMsg->setText(QStringLiteral("The request was decided meanwhile: open the fuel panel again to see how."));
        whole(p->Panel119, QStringLiteral("Panel119-") + size);
        p->Panel119->hide();
        p->Button320Click();
        whole(p->Panel130, QStringLiteral("Panel130-") + size);
        p->Panel130->hide();
        p->Button489Click();
        whole(p->Panel156, QStringLiteral("Panel156-") + size);
        // Picks a listed service, whose own panel is checked next.
        p->sg51SelectCell(1, 1);
        p->GenServMsg->setText(QStringLiteral("A service holds ten parts at most: remove one before adding another."));
        whole(p->Panel155, QStringLiteral("Panel155-") + size);
    }
}

}  // namespace
