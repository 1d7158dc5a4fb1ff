// Fuel movements, the delivery plan and the exchange request.
#include <atomic>
#include <functional>

#include "GenFixture.h"
#include "mortuary/Generators.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/KeyedPresses.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// Keeps one generator through a whole test while different users open its fuel panel in turn.
class GenFuelTest : public GenTest {
protected:
    qlonglong g = 0;
    // The generator is made on the first call alone, with 40 litres at the branch and 100 in the
    // tank. A later call with another name is therefore another user coming to the same rows, and
    // sees what the one before wrote.
    void openFuel(const QString& name = QStringLiteral("Wilma Strand")) {
        if (g == 0) g = givenGenerator(QStringLiteral("GEN-1"), QStringLiteral("Borelo"), QStringLiteral("fuelatbr = 40, fuelingen = 100"));
        // open() builds the new window before it lets go of the old one, so the old one is closed
        // here first.
        win.reset();
        open(user(name));
        pick(g);
        p->Button287Click();
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_FALSE(p->Panel119->isHidden());
    }
    // Gives the quantities in the order they were written and as stored text, so a test also sees
    // the sign and the exact form, such as "-5" or "50".
    QStringList events(const QString& what) {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select quan from genevent where genwhat = ? order by tranid"), {what})) out << r.str(u"quan");
        return out;
    }
};

// Follows the two totals through three movements: 10 litres to the generator turn 40/100 into
// 30/110, then 5 removed and 60 brought to the branch give 30 - 5 + 60 = 85. A movement that
// succeeds closes the panel, a refused one leaves it open with a message.
TEST_F(GenFuelTest, MovementsWriteTheirEventAndMoveTheTotals) {
    openFuel();
    p->Edit508->setText(QStringLiteral("10"));
    p->Button288Click();
    EXPECT_EQ(events(QStringLiteral("FUEL GEN")), QStringList{QStringLiteral("10")});
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")) + QLatin1Char('/') + col(g, QStringLiteral("fuelingen")), "30/110");
    EXPECT_TRUE(p->Panel119->isHidden());
    EXPECT_EQ(p->GenFuelBr->text(), "Fuel At Branch : 30");
    EXPECT_EQ(p->sg44->cell(3, 1), "FUEL GEN");

    // The movement before closed the panel, so it is opened again ahead of each press.
    p->Button287Click();
    p->Edit696->setText(QStringLiteral("5"));
    p->Button527Click();
    p->Button287Click();
    p->Edit509->setText(QStringLiteral("60"));
    p->Button289Click();
    // Both movements share one event kind; a removal is told from a delivery by its minus sign.
    EXPECT_EQ(events(QStringLiteral("FUEL BRA")), (QStringList{QStringLiteral("-5"), QStringLiteral("60")}));
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "85");

    // Litres that are no whole number above 0 are refused before anything is written.
    for (const char* typed : {"2.5", "-3", "0", "ten", ""}) {
        p->Button287Click();
        p->Edit509->setText(QString::fromLatin1(typed));
        p->Button289Click();
        EXPECT_EQ(p->FuelMsg->text(), "Type the litres as a whole number above 0.") << typed;
        EXPECT_FALSE(p->Panel119->isHidden());
    }
    // The three events are the 10, the -5 and the 60 from above, so the five refused entries added
    // none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent")), 3);
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "85");

    // The generator removed meanwhile: told, and the panel stays.
    db().exec(QStringLiteral("delete from generat where tranid = ?"), {g});
    // The last refusal left the panel open, so this press still works with the generator that is
    // now gone.
    p->Edit508->setText(QStringLiteral("10"));
    p->Button288Click();
    EXPECT_EQ(p->FuelMsg->text(), "The generator was removed meanwhile: open the list again.");
    EXPECT_FALSE(p->Panel119->isHidden());
}

// Two workstations write the same row at once. In a round one moves 25 times 2 litres from branch
// to generator while the other brings 25 times 2 litres to the branch, so the branch ends at 50 -
// 50 = 0 and the generator gains 50. An update lost between reading and writing a total would show
// as a difference here.
TEST_F(GenFuelTest, TwoWorkstationsMovingFuelAtOnceLoseNothing) {
    g = givenGenerator(QStringLiteral("GEN-1"));
    const Session s;
    const auto ws = workstations(2);
    raceRounds(2, 3, [&](int t, int) {
        for (int i = 0; i < 25; ++i)
            mortuary::gen::moveFuel(*ws[size_t(t)], s, g, t == 0 ? mortuary::gen::Fuel::ToGenerator : mortuary::gen::Fuel::ToBranch, 2, sysinfo::now());
    }, [&](int r) {
        // Nothing is cleared between rounds, so the figures grow: 50, 100 and 150 litres, with as
        // many events, since 2 workstations write 25 each.
        EXPECT_EQ(col(g, QStringLiteral("fuelingen")), QString::number(50 * (r + 1)));
        EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "0");
        EXPECT_EQ(count(QStringLiteral("select count(*) from genevent")), 50 * (r + 1));
    });
}

// A plan and its delivery take turns: while a plan is open Button323 is off and Button324 on, and
// delivering swaps them back. Both names must come from the database, as the window is built anew
// between the steps.
TEST_F(GenFuelTest, APlanWaitsForItsDelivery) {
    openFuel();
    EXPECT_TRUE(p->Button323->isEnabled());
    EXPECT_FALSE(p->Button324->isEnabled());
    p->Edit529->setText(QStringLiteral("50"));
    p->dt73->setDate(QDate(2015, 3, 9));
    p->Button323Click();
    EXPECT_FALSE(p->Button323->isEnabled());
    EXPECT_EQ(p->Label1946->text(), "Wilma Strand 09/Mar/2015");
    // A second user delivers, which shows that the planner's name stays on the plan and the
    // deliverer's goes on the delivery.
    openFuel(QStringLiteral("Ilse Doorn"));
    EXPECT_EQ(p->Label1946->text(), "Wilma Strand 09/Mar/2015");
    EXPECT_FALSE(p->Button323->isEnabled());
    ASSERT_TRUE(p->Button324->isEnabled());
    p->Button324Click();
    const QString today = ui::shortDate(sysinfo::today());
    EXPECT_EQ(p->Label1944->text(), "Ilse Doorn " + today);
    EXPECT_TRUE(p->Button323->isEnabled());
    openFuel();
    EXPECT_EQ(p->Label1944->text(), "Ilse Doorn " + today);
    EXPECT_TRUE(p->Label1946->text().isEmpty());
    // The litres that came in are booked as a movement of their own, so the 40 from openFuel()
    // still stands.
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "40") << "a delivery changes no total";
}

// Carries "050" through plan, request, approval and exchange, and expects the events to hold "50"
// throughout. The user here makes the request and also approves it, which is allowed to an
// approver.
TEST_F(GenFuelTest, LitresTypedWithALeadingZeroAreHeldAsTheNumber) {
    openFuel(QStringLiteral("Tobi Varnell"));
    p->Edit529->setText(QStringLiteral("050"));
    p->Button323Click();
    EXPECT_EQ(events(QStringLiteral("FUEL PLAN")), QStringList{QStringLiteral("50")});
    // The handler is called directly because the button is off while a plan waits. The refusal
    // must come from the handler, and the event list must stay at one.
    p->Button323Click();
    EXPECT_EQ(p->FuelMsg->text(), "A delivery is planned already: deliver it first.");
    EXPECT_EQ(events(QStringLiteral("FUEL PLAN")), QStringList{QStringLiteral("50")});
    p->Edit530->setText(QStringLiteral("050"));
    p->Button485Click();
    EXPECT_EQ(events(QStringLiteral("Ech")), QStringList{QStringLiteral("50")});
    tick(p->CheckBox499, [&] { p->CheckBox499Click(); });
    p->Button325Click();
    EXPECT_TRUE(p->FuelMsg->text().isEmpty()) << p->FuelMsg->text().toStdString();
    EXPECT_EQ(events(QStringLiteral("FUEL EXCH")), QStringList{QStringLiteral("50")});
    // 40 at the branch less the 50 exchanged: the total may go below zero.
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "-10");
}

// Eight workstations try twice each, so 16 attempts meet in a round and exactly one may report a
// plan made. Checking both the returned results and the rows catches a caller told of success
// without a row as well as a second row.
TEST_F(GenFuelTest, EightWorkstationsPlanningAtOnceMakeOnePlan) {
    g = givenGenerator(QStringLiteral("GEN-1"));
    const Session s;
    const auto ws = workstations(8);
    std::atomic<int> planned = 0;
    raceRounds(8, 8, [&](int t, int) {
        for (int i = 0; i < 2; ++i) planned += mortuary::gen::plan(*ws[size_t(t)], s, g, 20, QDate(2015, 3, 9)) ? 1 : 0;
    }, [&](int) {
        // exchange(0) reads the counter and clears it for the next round.
        EXPECT_EQ(planned.exchange(0), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from genevent where genwhat = 'FUEL PLAN'")), 1);
        // With the plan left in place the next round would have nothing to win.
        db().exec(QStringLiteral("delete from genevent"));
    });
}

// The right "Generator" withdrawn after the panel opened: every fuel
// handler, the plan's and the exchange's buttons too, says why and writes nothing.
TEST_F(GenFuelTest, WithTheRightWithdrawnNoFuelHandlerWrites) {
    // The request is put in by hand, undecided, so that the approve and done cases have a row they
    // could wrongly change.
    openFuel(QStringLiteral("Anna Borelo"));
    db().exec(QStringLiteral("insert into genevent (generat, genwhat, quan, starttime, endtime) values (?, 'Ech', '12', now(), null)"), {g});
    const qlonglong exchange = qlonglong(db().lastInsertId());
    // Opens the fuel panel afresh so that it loads the request just inserted.
    p->Button287Click();
    // Withdrawn where the rights editor stores it; the login's copy still grants it.
    storeRights(win->session.userId, {100}, false);
    struct Case { const char* what; std::function<void()> act; };
    // Some cases press with click(), which does nothing on a disabled button, so they also need
    // the button to be on and connected. "plan, nothing typed" shows that the right is checked
    // before the litres, as the message would otherwise be about the number.
    const Case cases[] = {
        {"to the generator", [&] { p->Edit508->setText(QStringLiteral("10")); p->Button288Click(); }},
        {"to the branch", [&] { p->Edit509->setText(QStringLiteral("10")); p->Button289Click(); }},
        {"removed", [&] { p->Edit696->setText(QStringLiteral("10")); p->Button527Click(); }},
        {"plan", [&] { p->Edit529->setText(QStringLiteral("50")); p->Button323->click(); }},
        {"plan, nothing typed", [&] { p->Edit529->clear(); p->Button323->click(); }},
        {"deliver", [&] { p->Button324Click(); }},
        {"exchange", [&] { p->Edit530->setText(QStringLiteral("20")); p->Button485->click(); }},
        {"approve", [&] { p->CheckBox499->setEnabled(true); tick(p->CheckBox499, [&] { p->CheckBox499Click(); }); }},
        {"done", [&] { p->Edit530->setText(QStringLiteral("12")); p->Button325Click(); }},
    };
    const QString before = col(g, QStringLiteral("fuelatbr")) + QLatin1Char('/') + col(g, QStringLiteral("fuelingen"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, or the message of the previous one would pass for this one's.
        p->FuelMsg->clear();
        c.act();
        EXPECT_EQ(p->FuelMsg->text(), "You may not change the generators: the right \"Generator\" is not granted.");
    }
    // The refused tick is taken back, so the box does not show an approval that was never stored.
    EXPECT_FALSE(p->CheckBox499->isChecked());
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent")), 1);
    // The cases typed 20 into the request, yet the row still holds 12 and no decision.
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent where tranid = ? and quan = '12' and appr is null"), {exchange}), 1);
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")) + QLatin1Char('/') + col(g, QStringLiteral("fuelingen")), before);
}

// Takes one exchange from request to done. The first press of Button485 inserts the request, a
// second by the same user changes it, an approver decides it, and Button325 then books it. Each
// step is also tried out of turn or by the wrong user, to see that it is refused and leaves the
// rows alone.
TEST_F(GenFuelTest, AnExchangeIsRequestedDecidedByAnApproverAndDone) {
    openFuel(QStringLiteral("Anna Borelo"));
    p->Edit530->setText(QStringLiteral("10"));
    p->Edit651->setText(QStringLiteral("Castry"));
    p->Button485Click();
    EXPECT_FALSE(p->CheckBox499->isEnabled());
    p->Edit530->setText(QStringLiteral("12"));
    p->Button485Click();
    EXPECT_EQ(events(QStringLiteral("Ech")), QStringList{QStringLiteral("12")}) << "a second Exch changes the request";
    // A request another desk changed after this one showed it is not written over.
    db().exec(QStringLiteral("update genevent set quan = '14' where genwhat = 'Ech'"));
    // The panel last showed 12 and the row now holds 14, so the 11 must not be written.
    p->Edit530->setText(QStringLiteral("11"));
    p->Button485Click();
    EXPECT_EQ(events(QStringLiteral("Ech")), QStringList{QStringLiteral("14")});
    EXPECT_TRUE(p->FuelMsg->text().startsWith(QStringLiteral("The request was decided or changed at another workstation meanwhile")));
    // Puts back the 12 the panel knows, so the next refusals are about the missing decision and
    // not about a changed request.
    db().exec(QStringLiteral("update genevent set quan = '12' where genwhat = 'Ech'"));
    // Done before the decision, or a decision by another user, is refused.
    p->Button325Click();
    EXPECT_EQ(p->FuelMsg->text(), "The exchange is not approved, so it cannot be done.");
    // The box is off for this user; forcing it on reaches the handler's own check.
    p->CheckBox499->setEnabled(true);
    tick(p->CheckBox499, [&] { p->CheckBox499Click(); });
    EXPECT_EQ(p->FuelMsg->text(), "Only a fuel approver named in the settings decides an exchange.");
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent where appr is not null")), 0);

    openFuel(QStringLiteral("Tobi Varnell"));
    EXPECT_EQ(p->Edit530->text(), "12");
    ASSERT_TRUE(p->CheckBox499->isEnabled());
    tick(p->CheckBox499, [&] { p->CheckBox499Click(); });
    EXPECT_EQ(p->CheckBox499->text(), "Approved Tobi Varnell");
    // Once decided, neither the other box nor the request button may alter the outcome.
    EXPECT_FALSE(p->CheckBox498->isEnabled());
    EXPECT_FALSE(p->Button485->isEnabled());

    openFuel(QStringLiteral("Anna Borelo"));
    EXPECT_EQ(p->CheckBox499->text(), "Approved Tobi Varnell");
    EXPECT_FALSE(p->CheckBox499->isEnabled());
    EXPECT_FALSE(p->Button485->isEnabled());
    // Books the exchange: the request is marked "Yes", a FUEL EXCH of 12 and a FUEL BRA of -12 are
    // written, and the branch goes from 40 to 28.
    p->Button325Click();
    EXPECT_TRUE(p->Panel119->isHidden());
    EXPECT_EQ(db().query(QStringLiteral("select echdone from genevent where genwhat = 'Ech'")).first().str(u"echdone"), "Yes");
    EXPECT_EQ(events(QStringLiteral("FUEL EXCH")), QStringList{QStringLiteral("12")});
    EXPECT_EQ(events(QStringLiteral("FUEL BRA")), QStringList{QStringLiteral("-12")});
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "28") << "the branch event and the branch fuel agree";
    // Done again (a second workstation with the panel still open) writes nothing.
    const qlonglong key = db().query(QStringLiteral("select tranid from genevent where genwhat = 'Ech'")).first().toInt(u"tranid");
    // Calls the function with the key of the finished request, as a stale panel would. Booking it
    // twice would take the branch from 28 to 16.
    EXPECT_EQ(mortuary::gen::done(db(), win->session, g, key, 12), mortuary::gen::Done::Gone);
    EXPECT_EQ(col(g, QStringLiteral("fuelatbr")), "28");
    // A finished request is no longer loaded: its key is empty and a new one can be made.
    openFuel(QStringLiteral("Anna Borelo"));
    EXPECT_TRUE(p->Label119Key->text().isEmpty());
    EXPECT_TRUE(p->Button485->isEnabled());
}

// The plan, the exchange request, a new service and the authorisation
// number, under each fault at their write: told truly, and the next press
// writes nothing twice and gives no second number.
TEST_F(GenFuelTest, EachIsWrittenOnceUnderEachFault) {
    openFuel();
    // Each entry gives a name, a step that prepares the press, the button, and a query whose
    // figure shows what the press wrote. The step puts the data back to where a press has
    // something to write.
    pressUnderEachFault(win->db(), dialogs,
                        {{"plan",
                          [&] {
                              // An open plan would keep Button323 off, so the one from the press
                              // before is removed.
                              db().exec(QStringLiteral("delete from genevent where genwhat = 'FUEL PLAN'"));
                              p->Button287Click();
                              p->Edit529->setText(QStringLiteral("50"));
                          },
                          [&] { return p->Button323; }, QStringLiteral("select count(*) from genevent where genwhat = 'FUEL PLAN'")},
                         {"exchange request",
                          [&] {
                              // Closes the earlier request; otherwise the press would change that
                              // row and the count would not move.
                              db().exec(QStringLiteral("update genevent set echdone = 'Yes' where genwhat = 'Ech'"));
                              p->Button287Click();
                              p->Edit530->setText(QStringLiteral("20"));
                          },
                          [&] { return p->Button485; }, QStringLiteral("select count(*) from genevent where genwhat = 'Ech'")},
                         {"new service",
                          [&] {
                              p->Button489->click();
                              p->Button495->click();
                              p->Edit656->setText(QStringLiteral("Borelo Motors"));
                          },
                          [&] { return p->Button493; }, QStringLiteral("select count(*) from genserv")}});
    // Button486 is hidden from an ordinary branch user, so the number is asked for by one from
    // Head Office.
    win.reset();
    open(user(QStringLiteral("Hanna Office"), QStringLiteral("Head Office")));
    pressUnderEachFault(win->db(), dialogs,
                        {{"authorisation number",
                          [&] {
                              p->ComboBox206->setCurrentIndex(p->ComboBox206->findText(QStringLiteral("GEN-1")));
                              // A failed ASSERT leaves this lambda only.
                              ASSERT_GE(p->ComboBox206->currentIndex(), 0);
                          },
                          // Each press hands out the next number by design.
                          [&] { return p->Button486; }, QStringLiteral("select coalesce(nextauth, 1) from generat where assetnr = 'GEN-1'"),
                          false}});
}

}  // namespace
