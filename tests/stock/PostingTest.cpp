/*
 * Checks how stock quantities are posted, directly on the database and mostly without a window.
 * stock::post() takes a list of lines, changes the quantity of the row each one names, writes its
 * journal row to stockmove and returns one result per line in the same order. The tests compare
 * those results with the stock, stockmove and stockitem tables, first with several connections
 * posting at once and then line by line. The last tests cover the StockApi calls for items and
 * special orders, and the demo data.
 */
#include "StockFixture.h"
#include "platform/db/Db.h"
#include "shared/Session.h"
#include "stock/DemoStock.h"
#include "stock/Posting.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

class PostingTest : public StockTest {
protected:
    // Builds a line that finds its row by code and journals the change as its amount. Tests that
    // look up by description, move items or want no journal alter the returned line before posting
    // it.
    stock::Line line(const QString& code, const QString& branch, int change, const QString& reason = QStringLiteral("Test")) {
        stock::Line l;
        l.key = code;
        l.branch = branch;
        l.change = change;
        // The journal is filled by position, so a change to the order of its fields has to be
        // followed here.
        l.journal = stock::Journal{QString::number(change), reason, {}, {}, {}, {}, {}, {}, {}};
        return l;
    }
};

// Two workstations post on one row at once: every change counts, and each
// journal row holds the quantity its own change left.
TEST_F(PostingTest, TwoWorkstationsPostingOnOneRowLoseNothing) {
    givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 100);
    // One worker adds 2 and the other takes 1, so a pair of postings nets +1 and a round raises
    // the quantity by 200: from 100 to 300, 500 and 700.
    constexpr int each = 200;
    // Each worker has a connection to itself; they meet only in the database.
    const auto conns = workstations(2);
    raceRounds(2, 3, [&](int t, int) {
        db::Connection& c = *conns[size_t(t)];
        const int change = t == 0 ? 2 : -1;
        for (int i = 0; i < each; ++i)
            db::inSave(c, [&] {
                // A throw carries the failure out of the callback, where a gtest assertion would
                // merely return from it.
                if (!stock::post(c, QStringLiteral("User %1").arg(t), {line(QStringLiteral("CF001"), QStringLiteral("Borelo"), change)}).front().done())
                    throw std::runtime_error("not posted");
            });
    }, [&](int r) {
        EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 100 + (r + 1) * each);
        const auto moves = db().query(QStringLiteral("select MoveAmount, StockOnHand from stockmove order by tranid"));
        // The journal is not emptied between rounds, so it grows from 400 rows to 800 and 1200.
        ASSERT_EQ(moves.size(), size_t(2 * each * (r + 1)));
        // Replays the journal from the opening 100 in order of tranid. A row that held the other
        // worker's quantity, or was numbered out of turn, would break the chain at that row.
        int running = 100;
        for (const db::Row& m : moves) {
            running += int(m.toInt(u"MoveAmount"));
            ASSERT_EQ(m.toInt(u"StockOnHand"), running);
        }
    });
}

// Eight workstations posting on one row outside any transaction (each call
// commits on its own): every journal row holds the quantity its own change
// left, never another workstation's. Several rounds, so a rare race shows.
TEST_F(PostingTest, EightWorkstationsPostingWithoutATransactionJournalTheirOwnQuantity) {
    constexpr int kThreads = 8, kEach = 20, kRounds = 4;
    std::vector<std::unique_ptr<db::Connection>> conns;
    // The connections are opened once and used again in each round.
    for (int t = 0; t < kThreads; ++t) conns.push_back(newConnection());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Each round starts from an empty journal and a fresh 1000, so the limits checked at its
        // end are the same each time.
        db().exec(QStringLiteral("delete from stock"));
        db().exec(QStringLiteral("delete from stockmove"));
        givenStock(QStringLiteral("SH001"), QStringLiteral("Borelo"), QStringLiteral("Shroud White"), 1000);
        // One slot per thread, so the workers can report without a lock; the slots are read only
        // after the joins.
        std::vector<QString> errors(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // An exception that left the thread function would end the whole program, so it is
                // turned into text for the check after the join.
                try {
                    db::Connection& c = *conns[size_t(t)];
                    for (int i = 0; i < kEach; ++i)
                        if (!stock::post(c, QStringLiteral("User %1").arg(t), {line(QStringLiteral("SH001"), QStringLiteral("Borelo"), 1)})
                                 .front()
                                 .done())
                            errors[size_t(t)] = QStringLiteral("not posted");
                } catch (const std::exception& e) {
                    errors[size_t(t)] = QString::fromUtf8(e.what());
                }
            });
        for (auto& th : threads) th.join();
        EXPECT_EQ(errors, std::vector<QString>(kThreads));
        EXPECT_EQ(onHand(QStringLiteral("SH001"), QStringLiteral("Borelo")), 1000 + kThreads * kEach);
        // Each quantity from 1001 up is some posting's own, once.
        const db::Row r = db().query(QStringLiteral("select count(*) as n, count(distinct StockOnHand) as d, min(StockOnHand) as lo, "
                                                    "max(StockOnHand) as hi from stockmove")).first();
        // The four figures work together: 160 rows with 160 different quantities between 1001 and
        // 1160 leave room for each number exactly once. A posting that journalled another's
        // quantity would repeat one and push the distinct count below 160.
        EXPECT_EQ(r.toInt(u"n"), kThreads * kEach);
        EXPECT_EQ(r.toInt(u"d"), kThreads * kEach);
        EXPECT_EQ(r.toInt(u"lo"), 1001);
        EXPECT_EQ(r.toInt(u"hi"), 1000 + kThreads * kEach);
    }
}

// Lines of one posting go in one round trip; each finds its row, posts in
// order, and says what it found.
TEST_F(PostingTest, OnePostingOfManyLinesIsOneRoundTrip) {
    givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 0);
    givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 5);
    givenStock(QStringLiteral("SH001"), QStringLiteral("Borelo"), QStringLiteral("Shroud"), 2);
    givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("A1")});
    givenItems(QStringLiteral("CF001"), QStringLiteral("Castry"), {QStringLiteral("A1")});

    std::vector<stock::Line> lines;
    lines.push_back(line(QStringLiteral("cf001"), QStringLiteral("Borelo"), -1));   // codes compare without case
    lines.push_back(line(QStringLiteral("CF001"), QStringLiteral("Borelo"), -2));
    lines.push_back(line(QStringLiteral("XX999"), QStringLiteral("Borelo"), -1));
    // Found by description; the code is looked up from the row, and the new items are stored under
    // it.
    stock::Line byName = line(QStringLiteral("Shroud"), QStringLiteral("Borelo"), 3);
    byName.by = stock::By::Description;
    byName.newItems = {QStringLiteral("S1"), QStringLiteral("S2")};
    lines.push_back(byName);
    stock::Line sold = line(QStringLiteral("CF001"), QStringLiteral("Castry"), -1);
    sold.item = QStringLiteral("A1");
    sold.itemUsed = QStringLiteral("funeral : J Doe");
    sold.canuse = QStringLiteral("NO");
    lines.push_back(sold);
    // A copy of the line before it, so the item is free when the first is posted and used by the
    // time the second is.
    stock::Line again = sold;   // the same item a second time: gone
    lines.push_back(again);
    stock::Line quiet = line(QStringLiteral("SH001"), QStringLiteral("Borelo"), 1);
    // Without a journal the quantity still moves, but no stockmove row is written.
    quiet.journal.reset();
    lines.push_back(quiet);

    const auto before = db().stats().roundTrips;
    const auto p = stock::post(db(), QStringLiteral("Anna"), lines);
    EXPECT_EQ(db().stats().roundTrips - before, 1u);
    ASSERT_EQ(p.size(), lines.size());
    EXPECT_TRUE(p[0].done());
    // The result carries the code as the row has it, not the cf001 that was asked for.
    EXPECT_EQ(p[0].code, QStringLiteral("CF001"));
    EXPECT_EQ(p[0].onHand, -1);   // nothing stops a quantity below zero
    EXPECT_EQ(p[1].onHand, -3);
    // A line without a row is reported as not found and does not hold up the lines after it.
    EXPECT_FALSE(p[2].found);
    // 2 on hand and 3 more. The line brought only two new items: their number is not held against
    // the change.
    EXPECT_EQ(p[3].onHand, 5);
    EXPECT_TRUE(p[4].done());
    EXPECT_EQ(p[4].onHand, 4);
    EXPECT_TRUE(p[5].found);
    // The row was found but the item was already used, so the quantity stays at the 4 left by the
    // line before.
    EXPECT_FALSE(p[5].itemMoved);
    // The quiet line builds on the 5 from the line by description, as both name the same row.
    EXPECT_EQ(p[6].onHand, 6);

    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), -3);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), 4);
    EXPECT_EQ(onHand(QStringLiteral("SH001"), QStringLiteral("Borelo")), 6);
    const auto moves = db().query(QStringLiteral("select StockCode, Branch, MoveAmount, StockOnHand, `User`, Description from stockmove order by tranid"));
    ASSERT_EQ(moves.size(), 4u);   // the missing row, the gone item and the quiet line write none
    EXPECT_EQ(moves[0].str(u"StockOnHand"), QStringLiteral("-1"));
    EXPECT_EQ(moves[1].str(u"StockOnHand"), QStringLiteral("-3"));
    EXPECT_EQ(moves[2].str(u"StockCode"), QStringLiteral("SH001"));
    EXPECT_EQ(moves[3].str(u"Branch"), QStringLiteral("Castry"));
    EXPECT_EQ(moves[3].str(u"User"), QStringLiteral("Anna"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockitem where stockcode = 'SH001' and branch = 'Borelo' and "
                                   "description = 'Shroud' and used is null")),
              2);
    // Only the Castry item of that number was used.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockitem where itemnr = 'A1' and used is null and branch = 'Borelo'")), 1);
    EXPECT_EQ(db().query(QStringLiteral("select used from stockitem where itemnr = 'A1' and branch = 'Castry'")).first().str(u"used"),
              QStringLiteral("funeral : J Doe"));
    EXPECT_EQ(db().query(QStringLiteral("select canuse from stock where StockCode = 'CF001' and Branch = 'Castry'")).first().str(u"canuse"),
              QStringLiteral("NO"));
}

TEST_F(PostingTest, AVehicleConsumableKeepsItsQuantitiesBeforeAndAfter) {
    givenStock(QStringLiteral("ve0012"), QStringLiteral("Borelo"), QStringLiteral("Engine oil"), 10);
    stock::Line l = line(QStringLiteral("Engine oil"), QStringLiteral("Borelo"), -3);
    l.by = stock::By::Description;
    // The journal's amount is text of its own: the quantity falls by 3 through the line's change,
    // while the journal shows a plain 3.
    l.journal->amount = QStringLiteral("3");
    l.journal->vehreg = QStringLiteral("ABC123GP");
    l.journal->vehkm = QStringLiteral("120500");
    ASSERT_TRUE(stock::post(db(), QStringLiteral("Fleet Clerk"), {l}).front().done());
    const db::Row m = db().query(QStringLiteral("select * from stockmove")).first();
    EXPECT_EQ(m.str(u"vehreg"), QStringLiteral("ABC123GP"));
    EXPECT_EQ(m.toInt(u"stockbef"), 10);
    EXPECT_EQ(m.toInt(u"stockaft"), 7);
    EXPECT_EQ(m.str(u"vehkm"), QStringLiteral("120500"));
    // This kind of movement keeps its quantities in stockbef and stockaft, and leaves the columns
    // used by the other postings null.
    EXPECT_TRUE(m.isNull(u"Branch"));
    EXPECT_TRUE(m.isNull(u"StockOnHand"));
    EXPECT_EQ(m.str(u"MoveAmount"), QStringLiteral("3"));
}

TEST_F(PostingTest, TheApiFindsRowsItemsAndMakesSpecialOrders) {
    givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 2, QStringLiteral("180000"),
               QStringLiteral("4500"));
    // B2 is added before B1, and freeItems() below must give them back in that order, not sorted.
    givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("B2"), QStringLiteral("B1")});
    auto win = makeWindow();
    StockApi* api = win->get<StockApi>();
    ASSERT_NE(api, nullptr);
    db::Connection& c = db();
    EXPECT_EQ(api->freeItems(c, {stock::By::Description, QStringLiteral("Pine Casket"), QStringLiteral("Borelo")}),
              (QStringList{QStringLiteral("B2"), QStringLiteral("B1")}));
    EXPECT_TRUE(api->useItem(c, QStringLiteral("B2"), QStringLiteral("Borelo"), QStringLiteral("Mary cash sale , J Doe")));
    // An item can be used once; the second try returns false.
    EXPECT_FALSE(api->useItem(c, QStringLiteral("B2"), QStringLiteral("Borelo"), QStringLiteral("again")));
    // The number exists at Borelo only, so asking for it at Castry changes nothing, and B1 is
    // still free in the next check.
    EXPECT_FALSE(api->useItem(c, QStringLiteral("B1"), QStringLiteral("Castry"), QStringLiteral("elsewhere")));
    EXPECT_EQ(api->freeItems(c, {stock::By::Code, QStringLiteral("CF001"), QStringLiteral("Borelo")}), QStringList{QStringLiteral("B1")});

    // With the branch left empty the description alone finds the row.
    const auto row = api->find(c, {stock::By::Description, QStringLiteral("Pine Casket"), {}});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->code, QStringLiteral("CF001"));
    EXPECT_EQ(row->sellPrice, QStringLiteral("4500"));
    EXPECT_TRUE(row->canuseNull);
    EXPECT_FALSE(api->find(c, {stock::By::Code, QStringLiteral("CF001"), QStringLiteral("Castry")}).has_value());

    Session s;
    s.UserName = QStringLiteral("Anna Arranger");
    db().exec(QStringLiteral("update branch set specialord = 7"));
    // The number 7 from the branch table goes into both code and description. The price is passed
    // in cents: 560000 is R5,600.
    EXPECT_EQ(api->addSpecialOrder(c, s, QStringLiteral("Castry"), 560000), QStringLiteral("CFSP7"));
    const auto special = api->find(c, {stock::By::Code, QStringLiteral("CFSP7"), QStringLiteral("Castry")});
    ASSERT_TRUE(special.has_value());
    EXPECT_EQ(special->description, QStringLiteral("Special Order 7"));
    EXPECT_EQ(special->onHand, 1);
    // A coffin's selling price is whole rands; its limits rands with two decimals.
    EXPECT_EQ(special->sellPrice, QStringLiteral("5600"));
    EXPECT_EQ(special->minsell, QStringLiteral("5600.00"));
    EXPECT_EQ(special->maxsell, QStringLiteral("5600.00"));
    EXPECT_EQ(special->built, QStringLiteral("N"));
    // The order was made for Castry, yet Borelo's counter has moved on as well, so the next number
    // is shared between them.
    EXPECT_EQ(count(QStringLiteral("select specialord from branch where branchname = 'Borelo'")), 8);
}

// The demo's stock: every quantity is its opening movement, every coffin has
// its numbered items, and seeding again adds nothing.
TEST_F(PostingTest, TheDemoStockOpensWithItsMovements) {
    stock::seedDemoStock(db());
    stock::seedDemoStock(db());
    EXPECT_GE(count(QStringLiteral("select count(distinct Branch) from stock")), 3);
    // coalesce() matters here: a row without movements would have a null sum, the comparison would
    // not be true, and a quantity with no movement behind it would slip through.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock s where OnHand <> coalesce((select sum(MoveAmount) from stockmove m "
                                   "where m.StockCode = s.StockCode and m.Branch = s.Branch), 0)")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock s where StockCode like 'CF%' and OnHand <> (select count(*) from stockitem i "
                                   "where i.stockcode = s.StockCode and i.branch = s.Branch and i.used is null)")),
              0);
    // Without items, the check before this one could pass merely because no coffin had stock.
    EXPECT_GT(count(QStringLiteral("select count(*) from stockitem")), 0);
}

}  // namespace
