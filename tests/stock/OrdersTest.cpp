// Order requests without widgets: the record each step writes, the state
// each step starts from, the counter, the capture's rules and the printed form.
#include <QtCore/QSet>
#include <atomic>
#include <map>

#include "OrdersFixture.h"
#include "platform/db/Db.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/StockPrices.h"
#include "stock/DemoOrders.h"
#include "stock/DemoSales.h"
#include "stock/DemoStock.h"
#include "support/Race.h"

using namespace testing_hvx;
namespace ord = stock::orders;

namespace {

// The session is taken by value, so the caller's own keeps its rights. Both rights are withdrawn,
// the one for new orders and the one for accepting them.
Session withoutOrders(Session s) {
    storedRight(s, ord::kNewOrders, false);
    storedRight(s, ord::kAcceptOrders, false);
    return s;
}

// Fills the slots from the front and leaves the rest as null strings: {"3", "1"} sets slots one
// and two only. The list must not be longer than kSlots, as the index is not checked.
std::array<QString, ord::kSlots> quantities(std::initializer_list<const char*> q) {
    std::array<QString, ord::kSlots> out;
    size_t i = 0;
    for (const char* v : q) out[i++] = QString::fromLatin1(v);
    return out;
}

// Follows one order through its whole life and reads the row back after each step, so that a step
// writing too much or too little shows up at once. Each step needs the one before it.
TEST_F(OrdersTest, AnOrderGoesThroughAuthorityIssueReceiptAndInvoiceWithExactRows) {
    // Two branches stock the same description under different codes; the Castry row goes in first,
    // which is why STA001 is expected below.
    givenStock(QStringLiteral("STA001"), QStringLiteral("Castry"), QStringLiteral("Printer Paper"), 3);
    givenStock(QStringLiteral("STA009"), QStringLiteral("Borelo"), QStringLiteral("Printer Paper"), 3);
    // The clock is fixed before the order is made, because givenOrder dates it with
    // sysinfo::today().
    sysinfo::setNow(QDateTime(QDate(2016, 3, 5), QTime(14, 7)));
    const qlonglong key = givenOrder(clerk(), QStringLiteral("Head Office"),
                                     {line(QStringLiteral("Printer Paper"), QStringLiteral("3"), QStringLiteral("10.00")),
                                      line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("ABC 123 GP"),
                                           QStringLiteral("12000"))});
    db::Row r = orderRow(key);
    EXPECT_EQ(r.str(u"OrdFrom"), QStringLiteral("Carol Clerk"));
    EXPECT_EQ(r.str(u"OrdTo"), QStringLiteral("Head Office"));
    EXPECT_EQ(r.date(u"OrdDate"), QDate(2016, 3, 5));
    EXPECT_EQ(r.str(u"Status"), QStringLiteral("Waiting"));
    // Steps not yet taken are stored as words, and the word differs by column: "NoBody" for issue
    // and receipt, "None" for the authority.
    for (auto [col, want] : {std::pair{"Completed", "N"}, {"Received", "N"}, {"compby", "NoBody"}, {"RecBy", "NoBody"}, {"authby", "None"}})
        EXPECT_EQ(r.str(QString::fromLatin1(col)), QString::fromLatin1(want)) << col;
    // The dates of steps not yet taken hold 1 January 2005 instead of null, so code must look at
    // Completed and Received to learn whether a step was taken.
    EXPECT_EQ(r.date(u"CompDate"), QDate(2005, 1, 1));
    EXPECT_EQ(r.date(u"RecDate"), QDate(2005, 1, 1));
    // The order number, unlike those dates, is a true null until the order is authorised.
    EXPECT_TRUE(r.isNull(u"ordernr"));
    // The code of the first stock row so described, whatever its branch; "Other" has none.
    EXPECT_EQ(r.str(u"Item1Code"), QStringLiteral("STA001"));
    EXPECT_EQ(r.str(u"Item2"), QStringLiteral("Other"));
    EXPECT_EQ(r.str(u"Item2Code"), QString());
    EXPECT_EQ(r.str(u"veh2"), QStringLiteral("ABC 123 GP"));
    EXPECT_EQ(r.str(u"vehkm2"), QStringLiteral("12000"));
    EXPECT_EQ(r.str(u"pr2"), QStringLiteral("5.00"));
    // Slots three to ten were not given: their item and quantity hold "0", while their other
    // columns read as empty text. Code that looks for free slots has to test for "0".
    for (int k = 3; k <= 10; ++k) {
        const QString n = QString::number(k);
        EXPECT_EQ(r.str(QStringLiteral("Item") + n), QStringLiteral("0"));
        EXPECT_EQ(r.str(QStringLiteral("Item") + n + QStringLiteral("Quan")), QStringLiteral("0"));
        for (const char* c : {"Code", "pr", "veh", "vehkm", "otherdesc"}) {
            // The slot number stands inside the name for the code column and at the end for the
            // others: slot 3 gives Item3Code, but pr3 and veh3.
            const QString col = QString::fromLatin1(c) == QLatin1String("Code") ? QStringLiteral("Item") + n + QStringLiteral("Code")
                                                                                 : QString::fromLatin1(c) + n;
            EXPECT_EQ(r.str(col), QString()) << col.toStdString();
        }
    }

    const Session boss = sessionOf(manager());
    const auto a = ord::authorise(db(), boss, key);
    EXPECT_EQ(a.refusal, QString());
    // SetUp put the counter at 41; the order takes that value and the counter moves on to 42.
    EXPECT_EQ(a.orderNr, 41);
    EXPECT_EQ(nextord(), 42);
    r = orderRow(key);
    EXPECT_EQ(r.str(u"authby"), QStringLiteral("Mike Manager"));
    EXPECT_EQ(r.toInt(u"ordernr"), 41);
    EXPECT_TRUE(r.dateTime(u"authtime").isValid());
    // Authorising gives a number and a name but does not complete the order; only the issue does.
    EXPECT_EQ(r.str(u"Completed"), QStringLiteral("N"));

    EXPECT_EQ(ord::issue(db(), boss, key, quantities({"3", "1"}), QDate(2016, 3, 6)), QString());
    r = orderRow(key);
    EXPECT_EQ(r.str(u"Status"), QStringLiteral("Completed"));
    EXPECT_EQ(r.str(u"Completed"), QStringLiteral("Y"));
    EXPECT_EQ(r.date(u"CompDate"), QDate(2016, 3, 6));
    EXPECT_EQ(r.str(u"compby"), QStringLiteral("Mike Manager"));
    EXPECT_EQ(r.str(u"item1send"), QStringLiteral("3"));
    // Slot three was left null by quantities(). A null QString equals an empty one, so this check
    // accepts either in the column.
    EXPECT_EQ(r.str(u"item3send"), QString());
    EXPECT_EQ(r.str(u"Received"), QStringLiteral("N"));

    // The third quantity is given as "00" for a slot without an item, to show that quantities are
    // stored as the text typed and not turned into numbers.
    EXPECT_EQ(ord::receive(db(), sessionOf(clerk()), key, quantities({"3", "1", "00"}), QDate(2016, 3, 9)), QString());
    r = orderRow(key);
    EXPECT_EQ(r.str(u"Received"), QStringLiteral("Y"));
    EXPECT_EQ(r.date(u"RecDate"), QDate(2016, 3, 9));
    EXPECT_EQ(r.str(u"RecBy"), QStringLiteral("Carol Clerk"));
    EXPECT_EQ(r.str(u"item3rec"), QStringLiteral("00"));
    // Receipt does not change Status, which stays "Completed"; only the Received column tells the
    // two states apart.
    EXPECT_EQ(r.str(u"Status"), QStringLiteral("Completed"));

    EXPECT_EQ(ord::invoiceReceived(db(), sessionOf(financier()), key).refusal, QString());
    r = orderRow(key);
    EXPECT_EQ(r.str(u"invrecwho"), QStringLiteral("Fiona Finance"));
    // The check is loose on purpose of the exact time: an invalid date has year 0 and fails, while
    // any time from 2005 on passes.
    EXPECT_GE(r.dateTime(u"invrecwhen").date().year(), 2005);
    EXPECT_TRUE(ord::read(db(), key)->invoiceReceived());
}

// Each step is taken only from the state it starts from; a refusal says why and writes nothing.
TEST_F(OrdersTest, AStepOnAnOrderInAnotherStateIsRefusedAndWritesNothing) {
    const Session boss = sessionOf(manager()), me = sessionOf(clerk()), fin = sessionOf(financier());
    // Four orders are brought to four states by the real steps: waiting, authorised, issued and
    // received with its invoice marked. The results of these steps are not checked here; if one
    // failed, the cases below would get a different refusal text.
    const qlonglong waiting = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    const qlonglong authorised = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    ord::authorise(db(), boss, authorised);
    const qlonglong issued = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    ord::authorise(db(), boss, issued);
    ord::issue(db(), boss, issued, quantities({"1"}), sysinfo::today());
    const qlonglong received = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    ord::authorise(db(), boss, received);
    ord::issue(db(), boss, received, quantities({"1"}), sysinfo::today());
    ord::receive(db(), me, received, quantities({"1"}), sysinfo::today());
    ord::invoiceReceived(db(), fin, received);
    const QString n = QString::number(authorised), i = QString::number(issued), w = QString::number(waiting), r = QString::number(received);
    // Counter and snapshot are taken after the last setup step, as the authorisations above move
    // the counter themselves.
    const qlonglong counter = nextord();
    const QString before = snapshotOrders();

    // Each case holds its call as a function, so nothing runs while the table is being built. The
    // lambdas refer to the locals above, which live until the loop is done.
    struct Case { const char* step; std::function<QString()> run; QString why; };
    const std::vector<Case> cases = {
        {"authorise an authorised order", [&] { return ord::authorise(db(), boss, authorised).refusal; },
         QStringLiteral("Order request %1 was authorised by Mike Manager already.").arg(n)},
        {"authorise an issued order", [&] { return ord::authorise(db(), boss, issued).refusal; },
         QStringLiteral("Order request %1 has been issued already.").arg(i)},
        {"authorise without the right", [&] {
             // A copy loses the right, so the other cases can go on using boss with all rights.
             Session s = boss;
             storedRight(s, ord::kAuthOrders, false);
             return ord::authorise(db(), s, waiting).refusal;
         }, ord::text::kNoAuthRight},
        {"issue an order not authorised", [&] { return ord::issue(db(), boss, waiting, quantities({"1"}), sysinfo::today()); },
         QStringLiteral("Order request %1 is not authorised yet.").arg(w)},
        {"issue twice", [&] { return ord::issue(db(), boss, issued, quantities({"1"}), sysinfo::today()); },
         QStringLiteral("Order request %1 has been issued already.").arg(i)},
        {"re-assign an issued order", [&] { return ord::reassign(db(), boss, issued, QStringLiteral("Castry")); },
         QStringLiteral("Order request %1 has been issued already and can no longer be re-assigned.").arg(i)},
        {"receive before the issue", [&] { return ord::receive(db(), me, authorised, quantities({"1"}), sysinfo::today()); },
         QStringLiteral("Order request %1 has not been issued yet.").arg(n)},
        {"receive twice", [&] { return ord::receive(db(), me, received, quantities({"1"}), sysinfo::today()); },
         QStringLiteral("Order request %1 has been received already.").arg(r)},
        {"mark an invoice twice", [&] { return ord::invoiceReceived(db(), fin, received).refusal; },
         QStringLiteral("The invoice of order request %1 was marked received by Fiona Finance already.").arg(r)},
        {"mark an invoice outside finance", [&] { return ord::invoiceReceived(db(), boss, waiting).refusal; }, ord::text::kNoInvoiceRight},
        {"authorise an order that is not there", [&] { return ord::authorise(db(), boss, 999999).refusal; },
         QStringLiteral("Order request 999999 no longer exists.")},
        // The rights are checked as each step runs, not only as the panel opens.
        {"issue without the order rights", [&] { return ord::issue(db(), withoutOrders(boss), authorised, quantities({"1"}), sysinfo::today()); },
         ord::text::kNoOrdersRight},
        {"receive without the order rights", [&] { return ord::receive(db(), withoutOrders(me), issued, quantities({"1"}), sysinfo::today()); },
         ord::text::kNoOrdersRight},
        {"re-assign without the order rights", [&] { return ord::reassign(db(), withoutOrders(boss), waiting, QStringLiteral("Castry")); },
         ord::text::kNoOrdersRight},
    };
    // Refusals must match word for word. All the cases run before the snapshot is compared, so a
    // stray write is noticed but not tied to its step; compare inside the loop to find the
    // culprit.
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.why) << c.step;
    EXPECT_EQ(snapshotOrders(), before);
    // A refused authorisation gives its number back.
    EXPECT_EQ(nextord(), counter);
}

// Two workstations authorising at once never share a number, and one order is authorised once.
TEST_F(OrdersTest, AuthorisationsAtOnceGetDistinctNumbers) {
    // Each thread gets a workstation of its own from ws, while the orders are created and checked
    // through the fixture's db().
    const Session boss = sessionOf(manager());
    const auto ws = workstations(2);
    std::vector<qlonglong> keys;
    // Refills keys with twenty new orders. The threads only read keys during a round, so it may be
    // called only between rounds.
    auto orders = [&] {
        keys.clear();
        for (int i = 0; i < 20; ++i)
            keys.push_back(givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))}));
    };
    orders();
    std::atomic<int> refused{0};
    // Read before the race, this is the number the first round has to start with.
    const qlonglong first = nextord();
    // Two threads run three rounds. Thread 0 starts at key 0 and thread 1 ten places on, wrapping
    // round: for k = 15 it takes (15 + 10) % 20 = 5. Both therefore reach all twenty orders, but
    // in a different order.
    raceRounds(2, 3, [&](int t, int) {
        // Each order is tried by both workstations: one authorises it, the other is told it was.
        for (size_t k = 0; k < keys.size(); ++k)
            if (!ord::authorise(*ws[size_t(t)], boss, keys[(k + size_t(t) * 10) % keys.size()]).refusal.isEmpty()) ++refused;
    }, [&](int r) {
        // Forty attempts on twenty orders must leave twenty refusals. exchange() also sets the
        // count back to zero for the next round.
        EXPECT_EQ(refused.exchange(0), 20);
        QSet<qlonglong> numbers;
        // A set drops duplicates, so a number given out twice would leave fewer than twenty
        // entries.
        for (qlonglong k : keys) numbers.insert(orderRow(k).toInt(u"ordernr"));
        EXPECT_EQ(numbers.size(), 20);
        // Twenty distinct numbers between these two bounds leave no gap. With first = 41, round 0
        // has to use 41 to 60 and round 1 has to use 61 to 80.
        EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), first + 20 * r);
        EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), first + 20 * r + 19);
        EXPECT_EQ(nextord(), first + 20 * (r + 1));
        // The orders of this round are all authorised now, so the next round needs new ones.
        orders();
    });
}

// Checks the small rules for prices, categories and amounts one by one, without the database.
TEST_F(OrdersTest, TheCapturesRules) {
    // The price is only filled up to two decimals and not judged: an empty text becomes "0.00",
    // "12.5" becomes "12.50", and "1a" becomes "1a.00". Whether the result is a price is for
    // isAmount to say.
    for (auto [typed, want] : {std::pair{"", "0.00"}, {"12", "12.00"}, {"12.5", "12.50"}, {"12.50", "12.50"}, {"12.345", "12.345"},
                               {"7", "7.00"}, {"7.5", "7.50"}, {"0.00", "0.00"}, {"1a", "1a.00"}})
        EXPECT_EQ(ord::normalisePrice(QString::fromLatin1(typed)), QString::fromLatin1(want)) << typed;
    // An amount needs digits before the point and exactly two after it, so "12" and ".50" fail
    // although a person could read them. Typed prices therefore have to be normalised before this
    // check.
    for (auto [price, ok] : {std::pair{"12.50", true}, {"0.00", true}, {"12.345", false}, {"1a.00", false}, {"12", false}, {".50", false}})
        EXPECT_EQ(ord::isAmount(QString::fromLatin1(price)), ok) << price;
    struct Case { const char* code; const char* category; bool listed; };
    // The match is on the code's beginning and on its case: "hir01" is not listed under Hire.
    // Longer beginnings matter, as ST001 is Funeral but STA01 is Stationary. A code may be in two
    // categories, as with PCA under Other and Print Cartridge, and an unknown one such as XYZ is
    // listed under Other.
    for (const Case& c : std::initializer_list<Case>{
             {"HIR01", "Hire", true},       {"hir01", "Hire", false},       {"ST001", "Funeral", true},  {"STA01", "Funeral", false},
             {"CF001", "Funeral", true},    {"W2X", "Funeral", true},       {"PCA01", "Other", true},    {"VEH01", "Other", false},
             {"CD001", "Other", false},     {"STA01", "Stationary", true},  {"CD001", "Colddrinks", true}, {"VEH01", "Vehicle", true},
             {"FOO1", "Groceries", true},   {"CLE1", "Cleaning", true},     {"PCA1", "Print Cartridge", true}, {"XYZ", "Other", true}})
        EXPECT_EQ(ord::codeInCategory(QString::fromLatin1(c.code), QString::fromLatin1(c.category)), c.listed) << c.code << " " << c.category;
    // The cents are padded to two digits, so 1205 gives "12.05" and 5 gives "0.05".
    for (auto [cents, text] : {std::pair{qint64(12050), "120.50"}, {qint64(1205), "12.05"}, {qint64(45), "0.45"}, {qint64(5), "0.05"},
                               {qint64(0), "0.00"}})
        EXPECT_EQ(ord::amountText(cents), QString::fromLatin1(text));
    // Price times quantity; a line whose price is not an amount counts nothing.
    EXPECT_EQ(ord::linesTotal({line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("100.00")),
                               line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("20.05")),
                               line(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1a.00"))}),
              22005);
}

// The form as the recording canvas saw it: rows at 10 + row x pitch.
class OrderFormTest : public ::testing::Test {
protected:
    // Builds a form in memory with fixed heading texts. The lines given replace the first slots,
    // so there must be no more of them than the form has.
    static ord::Form form(std::vector<ord::Line> lines) {
        ord::Form f;
        f.company = QStringLiteral("HVX Funeral Services");
        f.date = QDate(2016, 1, 5);
        f.from = QStringLiteral("Carol Clerk");
        f.to = QStringLiteral("Head Office");
        f.supplier = QStringLiteral("Acme");
        f.comments = QStringLiteral("first line\nsecond line");
        // Every slot first gets item and quantity "0", the same filling an order's unused slots
        // have in the database. In these braces the first value is the item, the second the
        // quantity, the fourth the text printed after the item and the seventh the price.
        for (auto& l : f.lines) l = {QStringLiteral("0"), QStringLiteral("0"), {}, {}, {}, {}, {}, {}, {}};
        for (size_t k = 0; k < lines.size(); ++k) f.lines[k] = lines[k];
        return f;
    }
    // Draws the form and returns its texts by row number. Two texts on one row would leave only
    // the later one in the map, and a row without text has no entry at all.
    static std::map<int, QString> rows(const ord::Form& f, int pitch) {
        print::RecordingCanvas cv(QSize(4760, 6814), 600);
        ord::drawForm(cv, f, pitch);
        std::map<int, QString> out;
        for (const print::Call& c : cv.recording().of(print::Call::Op::Text)) {
            EXPECT_EQ(c.x, 10);
            // The remainder is checked before the division, which would otherwise round a
            // misplaced text to a neighbouring row: at a pitch of 50, y = 510 is row 10 exactly.
            EXPECT_EQ((c.y - 10) % pitch, 0);
            out[(c.y - 10) / pitch] = c.text;
        }
        return out;
    }
};

// Compares the rows with their exact spacing, so a change to the layout of the form has to be made
// here as well.
TEST_F(OrderFormTest, TheFormPrintsEveryLineTheTotalsAndTheVatWithoutRounding) {
    auto r = rows(form({{QStringLiteral("Paper"), QStringLiteral("3"), {}, QStringLiteral("A4"), {}, {}, QStringLiteral("10.00"), {}, {}},
                        {QStringLiteral("Toner"), QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("5.00"), {}, {}}}),
                  50);
    EXPECT_EQ(r[1], QString(21, QLatin1Char(' ')) + QStringLiteral("HVX Funeral Services"));
    EXPECT_EQ(r[2], QStringLiteral("          Order Request"));
    // Month and day are printed without leading zeros.
    EXPECT_EQ(r[4], QStringLiteral("  Date : 2016/1/5"));
    EXPECT_EQ(r[5], QStringLiteral("  From : Carol Clerk"));
    EXPECT_EQ(r[6], QStringLiteral("  To : Head Office"));
    EXPECT_EQ(r[7], QStringLiteral("  Company : Acme"));
    EXPECT_EQ(r[9], QStringLiteral("  Quantity         Description                         Unit Price      Total Price"));
    // The line total is price times quantity, 3 x 10.00 = 30.00, and the item is followed by its
    // further description.
    EXPECT_EQ(r[10], QStringLiteral("  3            Paper A4              10.00    30.00"));
    EXPECT_EQ(r[11], QStringLiteral("  1           Toner            5.00    5.00"));
    // Unfilled lines carry item and quantity "0" and print.
    for (int row = 12; row <= 19; ++row) EXPECT_TRUE(r[row].startsWith(QLatin1String("  0"))) << row;
    EXPECT_TRUE(r[12].endsWith(QLatin1String("    0.00")));
    EXPECT_EQ(r[21], QStringLiteral("   Sub Total : 35.00"));
    // Vat is 14 per cent of the subtotal: 3500 cents x 14 / 100 = 490, printed as 4.90 and added
    // to give 39.90.
    EXPECT_EQ(r[22], QStringLiteral("         Vat : 4.90"));
    EXPECT_EQ(r[23], QStringLiteral("  Total : 39.90"));
    EXPECT_EQ(r[25], QStringLiteral("Comments :"));
    // The comments go out as one text with the line break still in it, so they take a single entry
    // in the map.
    EXPECT_EQ(r[26], QStringLiteral("first line\nsecond line"));
    // These rows are blank. count() is used because r[row] would add an empty entry for a missing
    // row, so they must not be read with [] before this line.
    EXPECT_EQ(r.count(3) + r.count(8) + r.count(20) + r.count(24), 0u);

    // Row 26 at y = 1310 with a pitch of 50.
    print::RecordingCanvas cv(QSize(4760, 6814), 600);
    ord::drawForm(cv, form({}), 50);
    // The heading is on row 25, so y = 10 + 25 x 50 = 1260.
    EXPECT_EQ(cv.recording().findText(QStringLiteral("Comments :"))->y, 1260);
    EXPECT_EQ(cv.recording().of(print::Call::Op::Text).back().y, 1310);
    EXPECT_EQ(cv.recording().of(print::Call::Op::Text).front().font.size, 14);
    EXPECT_TRUE(cv.recording().of(print::Call::Op::Text).front().font.bold);
    EXPECT_FALSE(cv.recording().findText(QStringLiteral("Comments :"))->font.bold);
}

// Covers the rounding of the vat and the link between each line and its own quantity, at a pitch
// of 30 instead of 50.
TEST_F(OrderFormTest, VatDropsTheRemainderAndEachLineUsesItsOwnQuantity) {
    struct Case { const char* price; const char* sub; const char* vat; const char* total; };
    // The vat is cut off and not rounded: 99 x 14 = 1386 gives 13 cents, and 7 x 14 = 98 gives
    // none, where rounding would have given 14 and 1.
    for (const Case& c : {Case{"0.99", "0.99", "0.13", "1.12"}, Case{"0.07", "0.07", "0.00", "0.07"}, Case{"100.00", "100.00", "14.00", "114.00"}}) {
        auto r = rows(form({{QStringLiteral("X"), QStringLiteral("1"), {}, {}, {}, {}, QString::fromLatin1(c.price), {}, {}}}), 30);
        EXPECT_EQ(r[21], QStringLiteral("   Sub Total : ") + QString::fromLatin1(c.sub));
        EXPECT_EQ(r[22], QStringLiteral("         Vat : ") + QString::fromLatin1(c.vat));
        EXPECT_EQ(r[23], QStringLiteral("  Total : ") + QString::fromLatin1(c.total));
    }
    // Lines 2 and 3 at 10.00 with quantities 2 and 5; line 4 without an item leaves its row blank.
    ord::Form f = form({{QStringLiteral("A"), QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("0.00"), {}, {}},
                        {QStringLiteral("B"), QStringLiteral("2"), {}, {}, {}, {}, QStringLiteral("10.00"), {}, {}},
                        {QStringLiteral("C"), QStringLiteral("5"), {}, {}, {}, {}, QStringLiteral("10.00"), {}, {}}});
    f.lines[3].item.clear();
    auto r = rows(f, 30);
    EXPECT_TRUE(r[10].endsWith(QLatin1String("0.00    0.00")));
    EXPECT_TRUE(r[11].endsWith(QLatin1String("10.00    20.00")));
    EXPECT_TRUE(r[12].endsWith(QLatin1String("10.00    50.00")));
    // The line without an item leaves a gap and the next one stays on row 14; the lines below do
    // not move up.
    EXPECT_EQ(r.count(13), 0u);
    EXPECT_EQ(r[14].left(3), QStringLiteral("  0"));
    EXPECT_EQ(r[21], QStringLiteral("   Sub Total : 70.00"));
}

// formRefusal is asked apart from drawForm and needs no canvas, so a caller can turn the form down
// before a page is begun. An empty text means the form can be printed.
TEST_F(OrderFormTest, ALineThatCannotBeReadIsNamedBeforeAnythingIsDrawn) {
    ord::Form f = form({{QStringLiteral("A"), QStringLiteral("2x"), {}, {}, {}, {}, QStringLiteral("1.00"), {}, {}}});
    EXPECT_EQ(ord::formRefusal(f), QStringLiteral("Line 1's quantity \"2x\" is not a whole number; nothing was printed."));
    f = form({{QStringLiteral("A"), QStringLiteral("2"), {}, {}, {}, {}, QStringLiteral("1.00"), {}, {}},
              {QStringLiteral("B"), QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("12.345"), {}, {}}});
    EXPECT_EQ(ord::formRefusal(f), QStringLiteral("Line 2's price \"12.345\" is not an amount such as 120.50; nothing was printed."));
    // A line without an item is not printed, so it is not read either.
    f.lines[1].item.clear();
    EXPECT_EQ(ord::formRefusal(f), QString());
}

// Raised from a vehicle's damage record: the record gets the key, the total and the supplier in the order's save.
TEST_F(OrdersTest, AnOrderForADamageRecordWritesItsKeyAmountAndSupplierBack) {
    db().exec(QStringLiteral("insert into vehhist (ordnr, amount, repaired) values ('', '', '')"));
    // The key has to be fetched straight after the insert, before another insert on this
    // connection replaces it.
    const qlonglong damage = qlonglong(db().lastInsertId());
    ord::NewOrder n;
    n.to = QStringLiteral("Workshop");
    n.company = QStringLiteral("Borelo Panelbeaters");
    n.category = QStringLiteral("Parts");
    n.date = sysinfo::today();
    n.damage = damage;
    // The amount expected below is 1 x 100.00 + 2 x 20.05 = 140.10.
    n.lines = {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("100.00"), QStringLiteral("ABC 123 GP")),
               line(QStringLiteral("Other"), QStringLiteral("2"), QStringLiteral("20.05"), QStringLiteral("ABC 123 GP"))};
    const auto made = ord::create(db(), sessionOf(clerk()), n);
    ASSERT_EQ(made.refusal, QString());
    EXPECT_EQ(made.amount, QStringLiteral("140.10"));
    const db::Row h = db().query(QStringLiteral("select * from vehhist where tranid = ?"), {damage}).first();
    // The damage record holds the key of the order row, not the order number, which does not exist
    // before the order is authorised.
    EXPECT_EQ(h.str(u"ordnr"), QString::number(made.key));
    EXPECT_EQ(h.str(u"amount"), QStringLiteral("140.10"));
    EXPECT_EQ(h.str(u"repaired"), QStringLiteral("Borelo Panelbeaters"));
    EXPECT_EQ(orderRow(made.key).str(u"ordcat"), QStringLiteral("Parts"));

    // A damage record that is gone takes the order with it.
    n.damage = damage + 100;
    const qlonglong orders = count(QStringLiteral("select count(*) from orders"));
    EXPECT_EQ(ord::create(db(), sessionOf(clerk()), n).refusal,
              QStringLiteral("The vehicle's damage record no longer exists; the order was not saved."));
    // The count is unchanged, so the order and the damage record are written together or not at
    // all.
    EXPECT_EQ(count(QStringLiteral("select count(*) from orders")), orders);
}

// Eleven lines: the first ten are stored.
TEST_F(OrdersTest, AnOrderStoresItsFirstTenLines) {
    // Each quantity equals its line's number, so a line stored in the wrong slot would be seen.
    std::vector<ord::Line> lines;
    for (int i = 1; i <= 11; ++i) lines.push_back(line(QStringLiteral("Item %1").arg(i), QString::number(i), QStringLiteral("1.00")));
    const qlonglong key = givenOrder(clerk(), QStringLiteral("Castry"), lines);
    const db::Row r = orderRow(key);
    EXPECT_EQ(r.str(u"Item10"), QStringLiteral("Item 10"));
    EXPECT_EQ(r.str(u"Item10Quan"), QStringLiteral("10"));
    // The eleventh line is dropped without a refusal, which givenOrder would have reported, and it
    // does not start a second order.
    EXPECT_EQ(count(QStringLiteral("select count(*) from orders")), 1);
}

}  // namespace

namespace {

// The stock demo's rows follow the one unit of stock prices and sell above
// cost: a coffin's selling price in whole rands, every other price in cents.
TEST_F(OrdersTest, TheDemoStockIsPricedByTheRuleAndSellsAboveCost) {
    stock::seedDemoStock(db());
    stock::seedDemoSales(db());
    stock::seedDemoOrders(db());
    const auto rows = db().query(QStringLiteral("select StockCode, Branch, BuyPrice, SellPrice from stock order by tranid"));
    // Without a minimum number of rows the loop below could pass over an empty table and prove
    // nothing.
    ASSERT_GE(rows.size(), 10u);
    for (const db::Row& r : rows) {
        const QString code = r.str(u"StockCode");
        // The column and the stock code are both passed because the unit of the stored text
        // depends on them; once both prices are in cents they can be compared.
        const auto buy = stockprice::cents(stockprice::Column::Buy, code, r.str(u"BuyPrice"));
        const auto sell = stockprice::cents(stockprice::Column::Sell, code, r.str(u"SellPrice"));
        // Both prices must have been read before they are dereferenced below, so this check ends
        // the test instead of going on.
        ASSERT_TRUE(buy && sell) << code.toStdString() << " at " << r.str(u"Branch").toStdString();
        EXPECT_GT(*sell, *buy) << code.toStdString();
        // What the wizard and the cash sale read is a price a branch asks.
        EXPECT_LT(*sell, 2000000) << code.toStdString();
    }
}

}  // namespace
