// The workflow steps of an order: the buttons an opened order offers, OK
// without the right, the road from claim to erection with the invoice number,
// the stock taken out at the cut and the slips, two workstations on one order,
// and the senior users' corrections.
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "TombFixture.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "stock/Api.h"
#include "support/Cups.h"
#include "support/Screens.h"
#include "tombstones/StepPanel.h"
#include "tombstones/Steps.h"

using namespace testing_hvx;
namespace T = tombstones;

namespace {

// Gives a rights string of 141 ones with a nought at each listed position. Positions count from 0,
// so rightsWithout({29}) clears the thirtieth character, and a position must stay below 141
// because the string is indexed directly.
QString rightsWithout(std::initializer_list<int> positions) {
    QString r(141, QLatin1Char('1'));
    for (int p : positions) r[p] = QLatin1Char('0');
    return r;
}

// Adds a fixed printer list and three readers to TombTest. The panels handed out by open() and
// openOrder() belong to the window in win, and the next open() replaces that window, so references
// to an earlier panel must not be used after it.
class StepTest : public TombTest {
protected:
    // The base set-up runs first; the printer names then stand in for the machine's own, so a test
    // sees the same three printers wherever it runs.
    void SetUp() override {
        TombTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    void TearDown() override {
        // The list is held outside the fixture and would stay in force for later tests; nullopt
        // takes it away again.
        print::setPrinterListForTests(std::nullopt);
        TombTest::TearDown();
    }
    // Opens the order from the grid (the first row of the "not yet claimed" or
    // the opening list holds it) and shows its steps.
    StepStrip& openOrder(TombPan& t, qlonglong id) {
        // The order is put into the grid by hand, so it opens even when the list on show would not
        // hold it. The id goes in column 0 and the data starts in row 1, under the heading row;
        // the other cells are filler.
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGridSelectCell(0, 1);
        EXPECT_FALSE(t.StonePages->isHidden());
        // Button275 brings up the step strip for the order just selected, so the cell must be
        // selected before it.
        t.Button275Click();
        EXPECT_FALSE(t.Panel115->isHidden());
        return *t.Panel115;
    }
    QString col(qlonglong id, const char* c) {
        return one(QStringLiteral("select coalesce(`%1`, '<null>') from tombstone where tranid = ?").arg(QString::fromLatin1(c)), {id});
    }
    int onHand(const QString& code) { return one(QStringLiteral("select OnHand from stock where StockCode = ?"), {code}).toInt(); }
};

// Each case builds an order at one stage, opens it under given rights and collects the names of
// the enabled buttons. Comparing the full list catches a button that is wrongly on as well as one
// that is wrongly off.
TEST_F(StepTest, TheOpenedOrderOffersTheStepsThatAreDue) {
    struct Case {
        const char* what;
        // Columns that replace the defaults of givenOrder(), whose order is already claimed and
        // has "None" in the later steps. An empty hash is therefore a claimed order waiting for
        // authorisation.
        QHash<QString, QString> order;
        QString rights;
        QStringList enabled;   // of Claim Auth Cut Done Transport Erect Received Return ReUse
    };
    const QString all(141, QLatin1Char('1'));
    // The expected lists must follow the order of these names, because the enabled ones are
    // gathered in this order and compared as a list.
    const QStringList names = {"ClaimNow", "AuthNow", "CutNow", "BlastStone", "Button279", "ErectNow", "Button280", "Button281", "Button282"};
    // Three values tell the stages apart: "None" for a step not taken, "N" in Stonedone for a
    // stone cut but not finished, and a longer name for a step taken. "Abcde" in Claimed is
    // neither: it offers no claim, yet does not lead on to authorising. Orders with docrecwho
    // filled no longer offer Button280, and the one with ErectDate 2025-08-01 is eight months old
    // by the test clock.
    const Case cases[] = {
        {"not claimed", {{"Claimed", "None"}}, all, {"ClaimNow", "Button280"}},
        {"claimed", {}, all, {"AuthNow", "Button280"}},
        {"claimed, no right 29", {}, rightsWithout({29}), {}},
        {"not claimed, no right 28", {{"Claimed", "None"}}, rightsWithout({28}), {"Button280"}},
        {"claim of five characters", {{"Claimed", "Abcde"}}, all, {"Button280"}},
        {"authorised", {{"AuthName", "Auth Person"}}, all, {"CutNow", "Button280"}},
        {"authorised, no right 30", {{"AuthName", "Auth Person"}}, rightsWithout({30}), {"Button280"}},
        {"cut", {{"AuthName", "Auth Person"}, {"StoneCut", "Cut Person"}, {"Stonedone", "N"}}, all,
         {"BlastStone", "Button279", "Button280"}},
        {"done", {{"AuthName", "Auth Person"}, {"StoneCut", "Cut Person"}, {"Stonedone", "Done Person"}}, all, {"Button279", "Button280"}},
        {"transported", {{"AuthName", "A Person"}, {"StoneCut", "C Person"}, {"Stonedone", "D Person"}, {"transname", "T Person"}}, all,
         {"Button279", "ErectNow", "Button280"}},
        {"transported long ago", {{"AuthName", "A Person"}, {"StoneCut", "C Person"}, {"Stonedone", "D Person"}, {"transname", "T Person"},
                                  {"ErectDate", "2025-08-01"}, {"docrecwho", "Doc Person"}}, all,
         {"Button279", "ErectNow", "Button281"}},
        {"returned", {{"AuthName", "A Person"}, {"StoneCut", "C Person"}, {"Stonedone", "D Person"}, {"transname", "T Person"},
                      {"retname", "R Person"}, {"docrecwho", "Doc Person"}}, all,
         {"Button279", "ErectNow", "Button282"}},
        {"returned, re-used", {{"AuthName", "A Person"}, {"StoneCut", "C Person"}, {"Stonedone", "D Person"}, {"transname", "T Person"},
                               {"StoneErect", "E Person"}, {"retname", "R Person"}, {"reusewho", "U Person"}, {"docrecwho", "Doc Person"}},
         all, {"Button279"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qlonglong id = givenOrder(c.order);
        // Opening anew for each case logs in a fresh operator, as the rights belong to the login.
        TombPan& t = open(QStringLiteral("Head Office"), c.rights);
        StepStrip& s = openOrder(t, id);
        QStringList on;
        for (const QString& n : names)
            if (s.findChild<QPushButton*>(n)->isEnabled()) on << n;
        EXPECT_EQ(on, c.enabled);
    }
}

// The click handler of each step is run for an operator who lacks its right. The question still
// opens; the refusal comes at OK, and it must leave the column as it was, print nothing and name
// the missing right.
TEST_F(StepTest, OkWithoutTheRightStoresNothingAndSaysWhy) {
    struct Case {
        const char* what;
        // Position in the rights string that is set to nought for the case.
        int missing;
        QHash<QString, QString> order;
        // The handler is called directly, because click() on a disabled QPushButton does nothing
        // and the test would never reach the question.
        void (StepStrip::*button)();
        const char* column;
        // Part of the message that must appear in StepSaid; the rest of the wording is left free.
        const char* right;
    };
    const Case cases[] = {
        {"authorise", 29, {}, &StepStrip::AuthNowClick, "AuthName", "Authorize Tombstone"},
        {"cut", 30, {{"AuthName", "Auth Person"}}, &StepStrip::CutNowClick, "StoneCut", "Cut Tombstone"},
        {"done", 31, {{"AuthName", "Auth Person"}, {"StoneCut", "Cut Person"}, {"Stonedone", "N"}}, &StepStrip::BlastStoneClick,
         "Stonedone", "Erect Tombstone"},
        {"transport", 31, {{"Stonedone", "Done Person"}}, &StepStrip::Button279Click, "transname", "Erect Tombstone"},
        {"erect", 31, {{"transname", "T Person"}}, &StepStrip::ErectNowClick, "StoneErect", "Erect Tombstone"},
        {"return", 99, {{"transname", "T Person"}}, &StepStrip::Button281Click, "retname", "Reurn undelivered"},
        {"re-use", 31, {{"retname", "R Person"}}, &StepStrip::Button282Click, "reusewho", "Erect Tombstone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before the step runs, so that a slip printed in spite of the refusal is
        // caught in rec.jobs.
        print::Recorder rec;
        const qlonglong id = givenOrder(c.order);
        // Read back rather than assumed, since the starting value differs by case: "N" for done,
        // "None" for the others.
        const QString before = col(id, c.column);
        TombPan& t = open(QStringLiteral("Head Office"), rightsWithout({c.missing}));
        StepStrip& s = openOrder(t, id);
        // The Done step asks its question only when this inspection box is ticked; without the
        // tick that case would stop before reaching the check of the right.
        s.CheckBox423->setChecked(true);
        (s.*c.button)();
        // An ASSERT, because OK means nothing unless the question is open, and a refusal seen
        // after that would prove nothing.
        ASSERT_FALSE(s.ActNow->isHidden());
        s.StoneNext->click();
        // Refused: the question closes and the strip says why.
        EXPECT_TRUE(s.ActNow->isHidden());
        EXPECT_TRUE(s.StepSaid->text().contains(QString::fromLatin1(c.right))) << s.StepSaid->text().toStdString();
        EXPECT_EQ(col(id, c.column), before);
        EXPECT_TRUE(rec.jobs.empty());
    }
}

// Takes one order through its steps on the same open strip. After each step the database, the
// strip, the order form and the waiting list are compared where they should have changed, so each
// step relies on the ones before it having passed.
TEST_F(StepTest, AnOrderWalksFromClaimToErection) {
    print::Recorder rec;
    // tombinv holds the next invoice number to hand out: authorising must give the order 4711 and
    // leave 4712 here.
    db().exec(QStringLiteral("update branch set tombinv = 4711 where branchname = 'Head Office'"));
    const qlonglong id = givenOrder({{"Claimed", "None"}, {"StoneNr", "ST003"}, {"Deceased", "Thandi Mokoena"}, {"AuthNo", "TR-88"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    win->session.PrintSpaceRec = 40;
    // The order as the list of orders not yet claimed shows it: each step reads the list again.
    t.WaitClaim->click();
    // The order has to be the one row of the list, as the next line clicks row 1 without looking
    // for the id.
    ASSERT_EQ(column(*t.StoneGrid, 0), QStringList{QString::number(id)});
    t.StoneGrid->click(0, 1);
    t.Button275->click();
    StepStrip& s = *t.Panel115;
    // The steps stamp the user name of the session, so this is what the name columns are compared
    // with from here on.
    const QString me = win->session.UserName;

    s.ClaimNowClick();
    EXPECT_EQ(s.Label326->text(), QStringLiteral("Claim this stone now ?"));
    s.StoneNextClick();
    EXPECT_TRUE(s.ActNow->isHidden());
    EXPECT_EQ(col(id, "Claimed"), me);
    // The clock of the fixture stands at 10:00 on this day, so midnight shows that the date alone
    // is stored.
    EXPECT_EQ(col(id, "ClaimDate"), QStringLiteral("2026-03-31 00:00:00"));
    EXPECT_TRUE(s.ClaimedBox->isChecked());
    EXPECT_FALSE(s.ClaimNow->isEnabled());
    EXPECT_TRUE(s.AuthNow->isEnabled());
    EXPECT_EQ(t.StClaimed->text(), me);
    // The claimed order has left the list of orders not yet claimed, which shows that the step
    // read the list again; the next lines find it under WaitAuth.
    EXPECT_EQ(column(*t.StoneGrid, 0), QStringList());
    t.WaitAuth->click();
    EXPECT_EQ(column(*t.StoneGrid, 0), QStringList{QString::number(id)});

    s.AuthNowClick();
    s.StoneNextClick();
    EXPECT_EQ(col(id, "AuthName"), me);
    EXPECT_EQ(col(id, "InvNr"), QStringLiteral("4711"));
    EXPECT_EQ(t.StoneInv->text(), QStringLiteral("4711"));
    EXPECT_EQ(t.StAuth->text(), me);
    EXPECT_EQ(column(*t.StoneGrid, 0), QStringList());
    // The counter has moved by exactly one, so the number given to this order cannot be given to
    // the next.
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("4712"));
    EXPECT_TRUE(s.CutNow->isEnabled());

    s.CutNowClick();
    EXPECT_EQ(s.Label326->text(), QStringLiteral("This stone has been cut ?"));
    s.StoneNextClick();
    EXPECT_EQ(col(id, "StoneCut"), me);
    // The cut also sets Stonedone from "None" to "N", the value that marks the stone as waiting
    // for the Done step.
    EXPECT_EQ(col(id, "Stonedone"), QStringLiteral("N"));
    // The fixture stocks 2 of ST003 and 5 of BA003. Cutting ST003 takes one of each, the base
    // being found by the same digits, which leaves 1 and 4.
    EXPECT_EQ(onHand(QStringLiteral("ST003")), 1);
    EXPECT_EQ(onHand(QStringLiteral("BA003")), 4);
    // Both postings are compared in one string, in the order they were written: stone first, then
    // base. StockOnHand is the figure after the deduction, so it must agree with the stock rows
    // read above.
    EXPECT_EQ(one(QStringLiteral("select group_concat(concat_ws('|', StockCode, MoveAmount, Description, date(MoveDate), Branch, "
                                 "StockOnHand, `User`) order by tranid separator ';') from stockmove")),
              QStringLiteral("ST003|-1|Funeral Thandi Mokoena|2026-03-31|Head Office|1|%1;BA003|-1|Funeral Thandi Mokoena|2026-03-31|"
                             "Head Office|4|%1")
                  .arg(me));
    // An empty message means that both stone and base were taken out; a posting that fails would
    // be told here.
    EXPECT_EQ(s.StepSaid->text(), QString());

    EXPECT_EQ(t.StCut->text(), me);
    // Done asks nothing until the stone is inspected, and says so.
    s.BlastStoneClick();
    EXPECT_TRUE(s.ActNow->isHidden());
    EXPECT_TRUE(s.StepSaid->text().contains(QStringLiteral("I have inspected this stone, and it is correct."))) << s.StepSaid->text().toStdString();
    // The tick lets the same click through that was turned away just before.
    s.CheckBox423->setChecked(true);
    s.BlastStoneClick();
    EXPECT_EQ(s.Label326->text(), QStringLiteral("This stone has been completed ?"));
    s.StoneNextClick();
    EXPECT_EQ(col(id, "Stonedone"), me);
    EXPECT_TRUE(s.Button279->isEnabled());

    s.Button279Click();
    s.StoneNextClick();
    EXPECT_EQ(col(id, "transname"), me);
    // The transport prints its slip twice, and the claim, authorisation, cut and completion before
    // it printed nothing.
    ASSERT_EQ(rec.jobs.size(), 2u);
    s.ErectNowClick();
    EXPECT_EQ(s.Label326->text(), QStringLiteral("This stone has been erected / collected ?"));
    s.StoneNextClick();
    EXPECT_EQ(col(id, "StoneErect"), me);
    // Four jobs in total: the two from the transport and two more for the erection, so jobs 0 and
    // 1 are one pair and 2 and 3 the other.
    ASSERT_EQ(rec.jobs.size(), 4u);
    EXPECT_EQ(rec.jobs[0]->texts(), rec.jobs[1]->texts());
    EXPECT_EQ(rec.jobs[2]->texts(), rec.jobs[3]->texts());
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("  Tombstone transport : ")));
    EXPECT_TRUE(rec.jobs[2]->texts().contains(QStringLiteral("Family member :   __________________")));
    EXPECT_TRUE(rec.jobs[2]->texts().contains(QStringLiteral(" TR Nr : TR-88")));

    // This stamp has no question to confirm: docrecwho is stored by the click itself, without
    // StoneNextClick.
    s.Button280Click();
    EXPECT_TRUE(col(id, "docrecwho") == me);
    EXPECT_TRUE(s.Edit500->text().startsWith(me + QLatin1Char(' ')));
    EXPECT_FALSE(s.Button280->isEnabled());
}

// A cut takes its stone out of the stock of the branch that cuts it: where
// that branch holds no row of the stone (head office, when the stones are
// the workshop's), the cut is refused with the reason and nothing is stored.
TEST_F(StepTest, ACutWhereTheBranchHoldsNoStoneIsRefused) {
    // The fixture has no ST020, so this row at Workshop is the one place where the stone is held.
    givenStock(QStringLiteral("ST020"), QStringLiteral("Angel stone"), 4, QStringLiteral("900000"), QStringLiteral("Workshop"));
    const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"StoneNr", "ST020"}});
    {
        // The inner block ends the life of t and s before the second open() destroys the window
        // they refer to.
        TombPan& t = open(QStringLiteral("Head Office"));
        StepStrip& s = openOrder(t, id);
        // A real click, unlike a direct call of the handler, also proves that the button is
        // enabled: the missing stock row shows itself at OK, not earlier.
        s.CutNow->click();
        s.StoneNext->click();
        // Refused: the question closes and the strip says why.
        EXPECT_TRUE(s.ActNow->isHidden());
        EXPECT_EQ(s.StepSaid->text(), QStringLiteral("ST020 has no stock row at Head Office, so it cannot be cut here. Nothing was stored."));
        EXPECT_EQ(col(id, "StoneCut"), QStringLiteral("None"));
        // Neither the stamp nor the journal may keep a trace of the refused cut; a stamp without a
        // posting would leave the stock too high.
        EXPECT_EQ(one(QStringLiteral("select count(*) from stockmove")), QStringLiteral("0"));
    }
    TombPan& t = open(QStringLiteral("Workshop"));
    StepStrip& s = openOrder(t, id);
    s.CutNow->click();
    s.StoneNext->click();
    EXPECT_TRUE(s.ActNow->isHidden());
    EXPECT_EQ(col(id, "StoneCut"), win->session.UserName);
    // The same order is cut at the branch that holds the stone, and 4 becomes 3. There is no base
    // BA020 in stock, and that does not stop the cut.
    EXPECT_EQ(one(QStringLiteral("select OnHand from stock where StockCode = 'ST020'")), QStringLiteral("3"));
}

// An order that already carries an invoice number keeps it when authorised. The counter must stay
// at 900 as well, or a number would be used up with no order to show for it.
TEST_F(StepTest, AuthorisingKeepsTheInvoiceNumberTheOrderHas) {
    db().exec(QStringLiteral("update branch set tombinv = 900 where branchname = 'Head Office'"));
    const qlonglong id = givenOrder({{"InvNr", "42"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    StepStrip& s = openOrder(t, id);
    s.AuthNowClick();
    s.StoneNextClick();
    EXPECT_EQ(col(id, "InvNr"), QStringLiteral("42"));
    EXPECT_EQ(t.StoneInv->text(), QStringLiteral("42"));
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("900"));
}

// Calls T::take() directly with stone codes as an operator might type them, and reads from the
// journal which codes were taken out. The strip is left out, so the outcome and the notes come
// straight from the call.
TEST_F(StepTest, TheCutTakesTheCodesAsTyped) {
    givenStock(QStringLiteral("st046"), QStringLiteral("Granite angel"), 3, QStringLiteral("100"));
    givenStock(QStringLiteral("BA046"), QStringLiteral("Base angel"), 3, QStringLiteral("100"));
    givenStock(QStringLiteral("XT5"), QStringLiteral("Cross"), 3, QStringLiteral("100"));
    // A second ST003 row at another branch, with a different quantity, to show that the cut posts
    // to the branch of the user and leaves this one alone.
    givenStock(QStringLiteral("ST003"), QStringLiteral("Granite headstone small"), 9, QStringLiteral("450000"), QStringLiteral("Borelo"));
    struct Case {
        const char* typed;
        QStringList moved;     // codes journalled, in order
        bool said;             // the operator is told something was not taken out
    };
    // Bare digits get the ST prefix but bring no base: "003" moves ST003 alone, while "ST003" also
    // moves BA003. Small letters are accepted, "st046" moving BA046 as its base, and a code
    // outside the ST series such as XT5 moves by itself.
    const Case cases[] = {
        {"003", {"ST003"}, false},
        {"ST003", {"ST003", "BA003"}, false},
        {"st046", {"st046", "BA046"}, false},
        {"XT5", {"XT5"}, false},
        {"ST099", {}, true},
        {"", {}, true},
    };
    // No stone to take out here: nothing is stamped, and the operator is told why.
    const QStringList notCut = {QStringLiteral("ST099"), QString()};
    open(QStringLiteral("Head Office"));
    // Owned by the window, which stays open for the whole test; another open() would leave this
    // pointer dangling.
    auto* stock = win->get<StockApi>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case so that moved holds the postings of this cut alone. The quantities
        // are not reset, and ST003 goes from 2 to 0 over the first two cases.
        db().exec(QStringLiteral("delete from stockmove"));
        const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"StoneNr", QString::fromLatin1(c.typed)}});
        T::StepOrder o{id, QString(), QString::fromLatin1(c.typed), QStringLiteral("Cut Case")};
        const T::Taken r = T::take(db(), win->session, stock, T::Step::Cut, o, QDate(2026, 3, 31));
        const bool refused = notCut.contains(QString::fromLatin1(c.typed));
        // NoStone is the outcome for a code with no stock row here and for a blank one alike.
        EXPECT_EQ(r.outcome, refused ? T::Taken::NoStone : T::Taken::Stamped);
        EXPECT_EQ(!r.notes.isEmpty(), c.said) << r.notes.join(QLatin1Char(' ')).toStdString();
        QStringList moved;
        for (const db::Row& m : db().query(QStringLiteral("select StockCode, Branch from stockmove order by tranid"))) {
            moved << m.str(u"StockCode");
            EXPECT_EQ(m.str(u"Branch"), QStringLiteral("Head Office"));   // the user's branch's row
        }
        EXPECT_EQ(moved, c.moved);
        // A refused cut must leave the column at the default "None", so the order can still be cut
        // once the code is put right.
        EXPECT_EQ(col(id, "StoneCut"), refused ? QStringLiteral("None") : win->session.UserName);
    }
    // Two cuts of ST003 have gone by, and the row at the other branch still holds its 9.
    EXPECT_EQ(one(QStringLiteral("select OnHand from stock where StockCode = 'ST003' and Branch = 'Borelo'")), QStringLiteral("9"));
    // Nothing on hand goes below nought, as the journal shows.
    db().exec(QStringLiteral("update stock set OnHand = 0 where StockCode = 'XT5'"));
    const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"StoneNr", "XT5"}});
    T::take(db(), win->session, stock, T::Step::Cut, {id, QString(), QStringLiteral("XT5"), QStringLiteral("Zero")}, QDate(2026, 3, 31));
    // Stock at 0 does not stop a cut: it goes to -1, and the journal row records the same figure.
    EXPECT_EQ(onHand(QStringLiteral("XT5")), -1);
    EXPECT_EQ(one(QStringLiteral("select StockOnHand from stockmove order by tranid desc limit 1")), QStringLiteral("-1"));
}

// Two threads take the same step on the same order at once, each over a connection of its own.
// Exactly one may stamp; the other must learn that the step was taken. Five rounds of authorising
// and five of cutting give the totals checked at the end.
TEST_F(StepTest, TwoWorkstationsAuthorisingAndCuttingOneOrder) {
    db().exec(QStringLiteral("update branch set tombinv = 300 where branchname = 'Head Office'"));
    // Enough stock for all rounds, at a round figure that makes the deductions easy to count.
    db().exec(QStringLiteral("update stock set OnHand = 100 where StockCode in ('ST003', 'BA003')"));
    open(QStringLiteral("Head Office"));
    auto* stock = win->get<StockApi>();
    for (const T::Step step : {T::Step::Authorise, T::Step::Cut}) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(round);
            // A new order for each round, since a step can be stamped once. For the cut it comes
            // already authorised.
            const qlonglong id = givenOrder({{"AuthName", step == T::Step::Cut ? "Auth Person" : "None"}});
            std::atomic<int> stamped{0}, elsewhere{0};
            QStringList errors;
            std::mutex m;
            // Runs in both threads and shares just the counters, the error list and stock; the
            // session is built afresh for each station.
            auto run = [&](const QString& who) {
                try {
                    // Separate connections make the two calls compete in the database as two
                    // workstations would, and not queue up on one link.
                    auto c = newConnection();
                    Session s;
                    s.UserName = who;
                    s.UserBranch = QStringLiteral("Head Office");
                    s.mymac = QStringLiteral("AA");
                    const T::Taken r = T::take(*c, s, stock, step, {id, QString(), QStringLiteral("ST003"), QStringLiteral("Race")},
                                               QDate(2026, 3, 31));
                    (r.outcome == T::Taken::Stamped ? stamped : elsewhere)++;
                } catch (const std::exception& e) {
                    // An exception that left the thread function would end the whole program. It
                    // is noted under the lock instead, as both threads may fail together, and
                    // compared after the joins.
                    std::lock_guard<std::mutex> g(m);
                    errors << QString::fromUtf8(e.what());
                }
            };
            std::thread a(run, QStringLiteral("Station Alpha")), b(run, QStringLiteral("Station Bravo"));
            a.join();
            b.join();
            EXPECT_EQ(errors, QStringList());
            // Two stamps would mean a second invoice number or a second deduction; none would mean
            // that both stations gave way.
            EXPECT_EQ(stamped.load(), 1);
            EXPECT_EQ(elsewhere.load(), 1);
        }
    }
    // One invoice number an order, one deduction a cut.
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("305"));
    // Five cuts bring 100 down to 95 for stone and base alike, and write two journal rows each,
    // hence the 10 below. The losing calls must not appear in these figures.
    EXPECT_EQ(onHand(QStringLiteral("ST003")), 95);
    EXPECT_EQ(onHand(QStringLiteral("BA003")), 95);
    EXPECT_EQ(one(QStringLiteral("select count(*) from stockmove")), QStringLiteral("10"));
}

// Authorise commits inside its call: a lost answer to it is a lost COMMIT,
// and the order holds one stamp and one invoice number.
TEST_F(StepTest, ALostAnswerToAuthoriseStampsOnce) {
    // With the counter at 820, a repeat that authorised anew would show up as invoice number 821
    // and a counter of 822.
    db().exec(QStringLiteral("update branch set tombinv = 820 where branchname = 'Head Office'"));
    const qlonglong id = givenOrder({});
    TombPan& t = open(QStringLiteral("Head Office"));
    StepStrip& s = openOrder(t, id);
    // Set after the order is open, so that the fault meets the authorising call named here and not
    // the reading before it.
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("tombstone_authorise")});
    s.AuthNowClick();
    s.StoneNextClick();
    // Taken off before the checks, so the fault cannot touch anything else done over this
    // connection.
    win->db().faults = nullptr;
    EXPECT_EQ(col(id, "AuthName"), win->session.UserName);
    EXPECT_EQ(col(id, "InvNr"), QStringLiteral("820"));
    EXPECT_EQ(t.StoneInv->text(), QStringLiteral("820"));
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("821"));
    EXPECT_TRUE(s.AuthorizedBox->isChecked());
    EXPECT_FALSE(s.AuthNow->isEnabled());
}

TEST_F(StepTest, AStepTakenElsewhereIsReportedNotStampedTwice) {
    const qlonglong id = givenOrder({});
    TombPan& t = open(QStringLiteral("Head Office"));
    StepStrip& s = openOrder(t, id);
    // Changes the row behind the back of the open strip, which still shows the order as not
    // authorised and so still offers the step.
    db().exec(QStringLiteral("update tombstone set AuthName = 'Other Station', InvNr = '77' where tranid = ?"), {id});
    s.AuthNowClick();
    s.StoneNextClick();
    EXPECT_EQ(col(id, "AuthName"), QStringLiteral("Other Station"));
    EXPECT_EQ(col(id, "InvNr"), QStringLiteral("77"));
    // The strip tells the operator who took the step, and the lines below check that it has also
    // caught up with the stored state.
    EXPECT_TRUE(s.StepSaid->text().contains(QStringLiteral("Other Station")));
    EXPECT_TRUE(s.AuthorizedBox->isChecked());
    EXPECT_FALSE(s.AuthNow->isEnabled());
    // A cut on an order that is gone stamps nothing and takes no stock.
    db().exec(QStringLiteral("delete from tombstone where tranid = ?"), {id});
    // The row is deleted just before, so the step finds no order to stamp. Stock must not move
    // either, because no order would account for it.
    const T::Taken r = T::take(db(), win->session, win->get<StockApi>(), T::Step::Cut, {id, QString(), QStringLiteral("ST003"), QString()},
                               QDate(2026, 3, 31));
    EXPECT_EQ(r.outcome, T::Taken::Gone);
    EXPECT_EQ(one(QStringLiteral("select count(*) from stockmove")), QStringLiteral("0"));
}

// Draws both forms of the slip on a recording canvas and compares each text with its place and
// size, so a line that is lost, moved or resized shows up in the list.
TEST_F(StepTest, TheSlipsLineByLine) {
    Session s;
    s.RecTline1 = QStringLiteral("KORVEL FUNERALS");
    s.RecTLine2 = QStringLiteral("12 Main Road");
    s.RecTLine3 = QStringLiteral("Borelo");
    // The distance between two lines of the slip. The 50 used below to turn y back into a line
    // number is this same value, so the two must change together.
    s.PrintSpaceRec = 50;
    const T::SlipOrder o{QStringLiteral("Castry"), QStringLiteral("Grace Dube"), QStringLiteral("ST010"), QStringLiteral("TR-5"),
                         QStringLiteral("Korvel")};
    for (const bool erection : {false, true}) {
        print::RecordingCanvas c;
        T::drawSlip(c, erection, s, o);
        QStringList got;
        for (const print::Call& call : c.recording().of(print::Call::Op::Text))
            got << QStringLiteral("%1@%2,%3/%4").arg(call.text).arg(call.x).arg((call.y - 10) / 50).arg(call.font.size);
        // The three heading lines are set in size 22 and stand two line numbers apart to make room
        // for it; the body is in size 10.
        QStringList want = {"KORVEL FUNERALS@10,1/22", "12 Main Road@10,3/22", "Borelo@10,5/22", " @10,7/10", " @10,8/10"};
        want << (erection ? QStringLiteral("  Tombstone collection / erection : @10,9/10") : QStringLiteral("  Tombstone transport : @10,9/10"));
        want << " @10,10/10" << "This tombstone has been   @10,11/10";
        want << (erection ? QStringLiteral("collected / erected. @10,12/10") : QStringLiteral("received at branch : Castry@10,12/10"));
        want << " @10,13/10" << " Deceased : Grace Dube@10,14/10" << " Stone Nr : ST010@10,15/10" << " TR Nr : TR-5@10,16/10"
             << " @10,17/10" << " @10,18/10" << "Date : ___________   Time : __________ @10,20/10" << "Place : ______________________@10,21/10"
             << "Korvel Employee :  __________________@10,23/10";
        want << (erection ? QStringLiteral("Family member :   __________________@10,25/10") : QStringLiteral("Driver :   __________________@10,25/10"));
        want << "*@10,27/10";
        EXPECT_EQ(got, want);
        for (const print::Call& call : c.recording().of(print::Call::Op::Text)) EXPECT_EQ(call.font.name, QStringLiteral("Arial"));
    }
}

TEST_F(StepTest, ResetAndClearAreForTheSeniorUsers) {
    // Claimed, with money still owed and a collection date ten days after the test clock of 31
    // March: an order for which the reset is offered.
    const QHash<QString, QString> unpaid = {{"balance", "5200"}, {"coldate", "2026-04-10"}, {"Claimed", "Clerk One"}};
    const qlonglong id = givenOrder(unpaid);
    {
        // The first window belongs to an ordinary clerk, for whom both buttons stay hidden.
        TombPan& t = open(QStringLiteral("Head Office"));
        openOrder(t, id);
        EXPECT_TRUE(t.Button617->isHidden());
        EXPECT_TRUE(t.Button580->isHidden());
        // Shown or not, the click asks again.
        t.Button617Click();
        // The handlers are called although the buttons are hidden, so the refusal cannot rest on
        // hiding alone.
        t.Button580Click();
        EXPECT_FALSE(t.StoneSaid->text().isEmpty());
        EXPECT_EQ(col(id, "Claimed"), QStringLiteral("Clerk One"));
        EXPECT_EQ(col(id, "balance"), QStringLiteral("5200"));
    }
    // A second window, under a user name that the two corrections are open to.
    TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    openOrder(t, id);
    EXPECT_FALSE(t.Button617->isHidden());
    EXPECT_FALSE(t.Button580->isHidden());
    // The reset takes back the claim and its date, which is why the order is found among the
    // unclaimed ones again below.
    t.Button617Click();
    EXPECT_EQ(col(id, "Claimed"), QStringLiteral("None"));
    EXPECT_EQ(col(id, "ClaimDate"), QStringLiteral("<null>"));
    EXPECT_TRUE(t.Button617->isHidden());
    // Back in the claim queue.
    t.WaitClaimClick();
    EXPECT_TRUE(column(*t.StoneGrid, 0).contains(QString::number(id)));
    // The list was read again, so the order has to be selected afresh before the next correction
    // acts on it.
    t.StoneGridSelectCell(0, 1);
    t.Button580Click();
    // InvAmount was 5200 by default and balance was set to 5200; clearing brings both to 0, and
    // the form shows a balance of 0 as an empty field.
    EXPECT_EQ(col(id, "InvAmount"), QStringLiteral("0"));
    EXPECT_EQ(col(id, "balance"), QStringLiteral("0"));
    EXPECT_EQ(t.StoneBal->text(), QString());
    // Far off or authorised: no reset offered.
    const qlonglong later = givenOrder({{"balance", "5200"}, {"coldate", "2026-06-10"}});
    // This order differs from the first in its collection date alone, 71 days ahead, so the date
    // is what withholds the reset.
    openOrder(t, later);
    EXPECT_TRUE(t.Button617->isHidden());
}

TEST_F(StepTest, TheErectionSlipsReadBackFromARealQueue) {
    HVX_NEEDS_CUPS();
    CupsPdf::get();
    // SetUp() put a made-up list in place, so it is removed first to let the real queues be found
    // by name.
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    // A different printer is chosen on purpose: if the slips followed this choice, they would come
    // out of the wrong queue below.
    print::choosePrinter(QStringLiteral("Report"));
    const qlonglong id = givenOrder({{"transname", "T Person"}, {"Deceased", "Grace Dube"}, {"AuthNo", "TR-5"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    win->session.PrintSpaceRec = 40;
    // The printer of the login, whatever was chosen since.
    win->session.iniprint = print::printerIndex(QStringLiteral("Receipt"));
    StepStrip& s = openOrder(t, id);
    s.ErectNowClick();
    s.StoneNextClick();
    EXPECT_EQ(s.StepSaid->text(), QString());
    // The erection slip is printed twice, and each copy must arrive as a PDF of its own.
    for (int copy = 0; copy < 2; ++copy) {
        const QString file = CupsPdf::get().waitForPdf();
        ASSERT_FALSE(file.isEmpty()) << "no PDF came out of the queue for copy " << copy;
        EXPECT_EQ(CupsPdf::queueOf(file), QStringLiteral("Receipt"));
        const PdfRead pdf = readPdf(file);
        ASSERT_TRUE(pdf.loaded);
        EXPECT_EQ(pdf.pages, 1);
        ASSERT_NE(pdf.find(QStringLiteral("Deceased : Grace Dube")), nullptr);
        ASSERT_NE(pdf.find(QStringLiteral("TR Nr : TR-5")), nullptr);
        ASSERT_NE(pdf.find(QStringLiteral("Family member :")), nullptr);
        // A smaller top lies higher on the page, so the name of the deceased must stand above the
        // line for the signature.
        EXPECT_LT(pdf.find(QStringLiteral("Deceased : Grace Dube"))->box.top(), pdf.find(QStringLiteral("Family member :"))->box.top());
    }
}

// Covers two forms beside the steps: the plan of the workshop, edited in Panel133, and the order
// request with its number and payer. Both are typed on the panel and read back from the order row.
TEST_F(StepTest, TheWorkshopPlanAndTheOrderRequestAreStored) {
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"workplan", "old plan"}});
    TombPan& t = open(QStringLiteral("Workshop"));
    openOrder(t, id);
    EXPECT_EQ(t.Memo4->toPlainText(), QStringLiteral("old plan"));
    t.Button332->click();
    ASSERT_FALSE(t.Panel133->isHidden());
    // Two lines, to show that the line break survives the way into the database and back.
    t.Memo4->setPlainText(QStringLiteral("Polish on Monday\nLetters on Tuesday"));
    t.Button335Click();
    EXPECT_TRUE(t.Panel133->isHidden());
    EXPECT_EQ(col(id, "workplan"), QStringLiteral("Polish on Monday\nLetters on Tuesday"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone workshop plan saved : Grace Dube"));
    t.Button365->click();
    t.Edit560->setText(QStringLiteral("2500"));
    ui::choose(t.ComboBox238, QStringLiteral("Client"));
    t.Button534Click();
    // concat_ws leaves out NULL values, so a column that was not stored would shorten the string.
    // The time is tested for presence here, and its text is compared through the label below.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', ordwho, ordnr, ordpay, ordwhen is not null) from tombstone where tranid = ?"), {id}),
              win->session.UserName + QStringLiteral("|2500|Client|1"));
    EXPECT_EQ(t.Label2279->text(), win->session.UserName);
    // Ten o'clock is the time at which the fixture stops the clock.
    EXPECT_TRUE(t.Label2280->text().endsWith(QStringLiteral(" 10:00:00")));
}

// Builds the panel anew for each screen size, puts in the longest messages and checks the layout
// twice, with the question closed and open.
TEST_F(StepTest, TheStepsLookWholeOnEveryScreen) {
    const qlonglong id = givenOrder({{"StoneCut", "Cut Person"}, {"Stonedone", "N"}, {"balance", "300"}, {"coldate", "2026-04-02"}});
    for (const QSize& screen : checkedScreens()) {
        // Must come before open(), which builds the window for the screen size in force.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Orin Halvest"));
        StepStrip& s = openOrder(t, id);
        // Set by hand, as it is the length of the text that matters here and not the step that
        // would cause it.
        s.StepSaid->setText(QStringLiteral("ST099 has no stock row at Head Office, so it was not taken out of stock."));
        EXPECT_WHOLE(&t);
        s.CutNowClick();
        s.ActNow->findChild<QLabel*>(QStringLiteral("ActNowSaid"))->setText(QStringLiteral("This step needs the right \"Cut Tombstone\"; nothing was stored."));
        EXPECT_WHOLE(&t);
        screenshot(&t, QStringLiteral("TombSteps-%1").arg(screen.width()));
    }
    // TombTest::TearDown() puts back the clock but not the screen size, so the test does it
    // itself.
    sysinfo::setScreenSize({});
}

// Over a branch's link a step costs its round trips: authorise with its
// invoice number one call that commits itself, a cut with both postings four
// at most, COMMIT included.
TEST_F(StepTest, AuthoriseAndACutStayWithinTheirRoundTrips) {
    db().exec(QStringLiteral("update branch set tombinv = 600 where branchname = 'Head Office'"));
    open(QStringLiteral("Head Office"));
    auto* stock = win->get<StockApi>();
    // Counted apart from db(), over which the orders are created and checked; those statements
    // would otherwise add to the figures.
    auto c = newConnection();
    // Gives the number of round trips that the action adds on c, as the difference of its running
    // count.
    const auto trips = [&](const std::function<void()>& action) {
        const quint64 before = c->stats().roundTrips;
        action();
        return c->stats().roundTrips - before;
    };
    // The first save of a connection sweeps old save keys: before what is counted.
    T::take(*c, win->session, stock, T::Step::Claim, {givenOrder({{"Claimed", "None"}}), QString(), QString(), QString()},
            QDate(2026, 3, 31));
    // The first order comes without an invoice number and draws 600 from the counter, the second
    // brings its own 42. Both must keep within the same limit.
    for (const bool hasInvoice : {false, true}) {
        SCOPED_TRACE(hasInvoice);
        // givenOrder() turns "<null>" into a real NULL, the state of an order that was never
        // invoiced.
        const qlonglong id = givenOrder({{"InvNr", hasInvoice ? "42" : "<null>"}, {"StoneNr", "ST003"}});
        T::Taken r;
        EXPECT_LE(trips([&] { r = T::take(*c, win->session, stock, T::Step::Authorise, {id, QString(), QStringLiteral("ST003"), QString()},
                                          QDate(2026, 3, 31)); }),
                  3u);
        EXPECT_EQ(r.outcome, T::Taken::Stamped);
        EXPECT_EQ(r.invNr, hasInvoice ? QStringLiteral("42") : QStringLiteral("600"));
        EXPECT_EQ(col(id, "InvNr"), r.invNr);
        // The same step again on the same order: finding out that it was already taken may cost no
        // more than taking it.
        EXPECT_LE(trips([&] { r = T::take(*c, win->session, stock, T::Step::Authorise, {id, QString(), QStringLiteral("ST003"), QString()},
                                          QDate(2026, 3, 31)); }),
                  3u);
        EXPECT_EQ(r.outcome, T::Taken::Elsewhere);
        EXPECT_LE(trips([&] { r = T::take(*c, win->session, stock, T::Step::Cut, {id, QString(), QStringLiteral("ST003"), QStringLiteral("Trip")},
                                          QDate(2026, 3, 31)); }),
                  4u);
        EXPECT_EQ(r.outcome, T::Taken::Stamped);
        EXPECT_TRUE(r.notes.isEmpty()) << r.notes.join(QLatin1Char(' ')).toStdString();
    }
    // One of the two orders needed a number, and the repeated calls drew none, so 600 has become
    // 601.
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("601"));
    // Two cuts with a stone and a base each make four journal rows.
    EXPECT_EQ(one(QStringLiteral("select count(*) from stockmove")), QStringLiteral("4"));
}

}  // namespace
