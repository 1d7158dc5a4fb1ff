/*
 * Drives booking in, booking out and transfers through the stock screen's own boxes and buttons,
 * then reads stockitem and stockmove to see what was written. SetUp lays down the same small stock
 * for each test and fixes the clock, so the expected figures can be worked out from it. The
 * helpers fill a panel in a set order, since the item lists are filled by exit handlers. Refusals
 * are judged by the message in the panel and by an unchanged snapshot; lost connections are played
 * through the faults hook of the window's connection.
 */
#include <QtGui/QAction>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Saves.h"

using namespace testing_hvx;
namespace text = stock::text;

namespace {

// The sums in the tests rest on this stock: CF001 stands at 2 in Borelo and at 0 in Castry, CF002
// at 1 in Borelo alone. A quantity changed here changes the expected figures below.
class MovesTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // Bookings out and transfers are expected to carry this day, 14 June, while bookIn types
        // 10 June; a booking in that took today's date instead would show.
        sysinfo::setNow(QDateTime(QDate(2024, 6, 14), QTime(9, 30)));
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 2);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 0);
        givenStock(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 1);
        givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2")});
        // Castry holds an item number that Borelo has too, although its on-hand figure is 0. The
        // pair shows whether an item is looked up by number and branch or by number alone.
        givenItems(QStringLiteral("CF001"), QStringLiteral("Castry"), {QStringLiteral("P1")});
    }
    // Goes through the panel from opening to saving. An empty string in items leaves that box
    // blank. The list may not be longer than ItemNrs, and boxes beyond its end are not touched, so
    // they hold what opening the panel left in them.
    void bookIn(const QString& code, const QString& branch, const QString& quantity, const QString& description,
                const QStringList& items = {}) {
        s->Button2->click();
        s->InCode->setText(code);
        pick(s->StockInBr, branch);
        s->AmIn->setText(quantity);
        s->Descr->setText(description);
        s->InDate->setDate(QDate(2024, 6, 10));
        for (int i = 0; i < items.size(); ++i) s->ItemNrs[size_t(i)]->setText(items[i]);
        s->NewSave->click();
    }
    // OutCodeExit has to run once code and branch are in, because it fills ComboBox270, from which
    // the item is then picked. An empty item stands for no choice.
    void bookOut(const QString& code, const QString& branch, const QString& item, const QString& description) {
        s->OutStock->click();
        s->OutCode->setText(code);
        pick(s->StockOutBr, branch);
        s->OutCodeExit();
        pick(s->ComboBox270, item);
        s->DescrOut->setText(description);
        s->OutSave->click();
    }
    // The item is picked after ComboBox26Exit, when the source branch is known and the item list
    // is filled. The three fixed texts come back in the journal as ctnr, purord and pastnr.
    void transfer(const QString& code, const QString& from, const QString& to, const QString& item) {
        s->TranStock->click();
        pick(s->ComboBox25, code);
        s->ComboBox25Change();
        pick(s->ComboBox26, from);
        s->ComboBox26Exit();
        pick(s->ComboBox27, to);
        pick(s->ComboBox269, item);
        s->Edit631->setText(QStringLiteral("CT77"));
        s->Edit632->setText(QStringLiteral("PO12"));
        s->Edit633->setText(QStringLiteral("PA3"));
        s->TranNow->click();
    }
    // The list's "On Hand" of a code at a branch.
    QString listed(const QString& code, const QString& branch) {
        // Row 0 is the heading, so the search starts at 1; cell takes the column first. Columns 0,
        // 2 and 4 are code, on hand and branch. A missing row gives a text no number can equal, so
        // the comparison fails with a readable reason.
        for (int r = 1; r < s->StockGrid->rowCount(); ++r)
            if (s->StockGrid->cell(0, r) == code && s->StockGrid->cell(4, r) == branch) return s->StockGrid->cell(2, r);
        return QStringLiteral("not listed");
    }
    QStringList items(const QString& branch) {
        // Items still in stock have no value in used. They come in the order they were stored and
        // for all codes of the branch together, so a test that adds items of another code there
        // would see them here too.
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select itemnr from stockitem where branch = ? and used is null order by tranid"),
                                           {branch}))
            out << r.str(u"itemnr");
        return out;
    }
};

// Borelo starts with 2 and receives 5: 7 on hand, and 7 in StockOnHand, which is the level after
// the move. The blank item number between the other two gives no row, so three are passed and two
// stored. The quantity does not have to match the number of items named.
TEST_F(MovesTest, BookingInRaisesOnHandWithItsItemsAndOneJournalRow) {
    open();
    bookIn(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("5"), QStringLiteral("Delivery 17"),
           {QStringLiteral("P7"), QString(), QStringLiteral("P8")});
    EXPECT_TRUE(s->StockIn->isHidden());
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 7);
    EXPECT_EQ(items(QStringLiteral("Borelo")), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P7"), QStringLiteral("P8")}));
    const auto moves = db().query(QStringLiteral("select * from stockmove"));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].str(u"MoveAmount"), QStringLiteral("5"));
    EXPECT_EQ(moves[0].str(u"Description"), QStringLiteral("Delivery 17"));
    EXPECT_EQ(moves[0].date(u"MoveDate"), QDate(2024, 6, 10));
    EXPECT_EQ(moves[0].toInt(u"StockOnHand"), 7);
    EXPECT_EQ(moves[0].str(u"User"), QStringLiteral("John Smith"));
    EXPECT_EQ(s->StockGrid->cell(0, 1), QStringLiteral("CF001"));
    EXPECT_EQ(s->StockGrid->cell(2, 1), QStringLiteral("7"));
    // The panel keeps code, quantity and description; the item numbers start empty.
    s->Button2->click();
    EXPECT_EQ(s->InCode->text(), QStringLiteral("CF001"));
    EXPECT_EQ(s->ItemNrs[0]->text(), QString());
    // Blanks around the quantity are not part of it: the journal holds the number.
    bookIn(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral(" 03 "), QStringLiteral("Delivery 18"));
    // 7 from the first booking plus 3 makes 10. No item number was given this time, so on hand
    // rises without one.
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 10);
    EXPECT_EQ(db().query(QStringLiteral("select MoveAmount from stockmove order by tranid desc limit 1")).first().str(u"MoveAmount"),
              QStringLiteral("3"));
}

TEST_F(MovesTest, RefusedBookingsSayWhyAndWriteNothing) {
    open();
    // Taken before the first refusal and compared at the very end, so one comparison covers all
    // the refused bookings.
    const QString before = snapshot();
    // The columns are code, branch, quantity, description and expected message; a row departs from
    // a good booking in one point. A blank quantity counts as missing, while "0", "-5" and "+5"
    // are refused as not whole: the quantity must be plain digits and above zero.
    const std::tuple<QString, QString, QString, QString, QString> in[] = {
        {QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("5"), QStringLiteral("Delivery"), QStringLiteral("Can not accept stock for this branch !")},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral(" "), QStringLiteral("Delivery"), QStringLiteral("You must enter an amount !")},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("5"), QString(), QStringLiteral("You must enter a description !")},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("2.5"), QStringLiteral("Delivery"), text::kNotWhole},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("-5"), QStringLiteral("Delivery"), text::kNotWhole},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("0"), QStringLiteral("Delivery"), text::kNotWhole},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("+5"), QStringLiteral("Delivery"), text::kNotWhole},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("5 5"), QStringLiteral("Delivery"), text::kNotWhole},
        {QStringLiteral("XX001"), QStringLiteral("Borelo"), QStringLiteral("5"), QStringLiteral("Delivery"), QStringLiteral("Stock number wrong !")},
    };
    // Inside the loop, text is the expected message and hides the namespace of that name, so the
    // constants can be used in the table but not here. N1 is passed along so that a booking that
    // slipped through would leave an item as well as a move.
    for (const auto& [code, branch, quantity, description, text] : in) {
        bookIn(code, branch, quantity, description, {QStringLiteral("N1")});
        EXPECT_FALSE(s->StockIn->isHidden());
        EXPECT_FALSE(s->Label273->isHidden());
        EXPECT_EQ(s->Label273->text(), text);
    }
    // Here the columns are code, branch, item, description and message. Booking out without a
    // chosen item gets the same message as booking out of a branch that is not allowed.
    const std::tuple<QString, QString, QString, QString, QString> out[] = {
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QString(), QStringLiteral("Damaged"), QStringLiteral("Can not accept stock for this branch !")},
        {QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("P1"), QStringLiteral("Damaged"), QStringLiteral("Can not accept stock for this branch !")},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("P1"), QStringLiteral(" "), QStringLiteral("You must enter a description !")},
    };
    for (const auto& [code, branch, item, description, text] : out) {
        bookOut(code, branch, item, description);
        EXPECT_FALSE(s->StockOut->isHidden());
        EXPECT_EQ(s->Label275->text(), text);
    }
    // The item was used by another workstation after the list was filled.
    s->OutStock->click();
    s->OutCode->setText(QStringLiteral("CF001"));
    pick(s->StockOutBr, QStringLiteral("Borelo"));
    s->OutCodeExit();
    pick(s->ComboBox270, QStringLiteral("P2"));
    s->DescrOut->setText(QStringLiteral("Damaged"));
    db().exec(QStringLiteral("update stockitem set used = 'funeral : A N Other' where itemnr = 'P2'"));
    // This snapshot already holds the other workstation's change, so the comparison after the
    // click sees just what saving did. Undoing the change then allows the comparison with the
    // state at the start.
    const QString afterOther = snapshot();
    s->OutSave->click();
    EXPECT_EQ(s->Label275->text(), QStringLiteral("Item Nr P2 is no longer in stock at Borelo !"));
    EXPECT_EQ(snapshot(), afterOther);
    db().exec(QStringLiteral("update stockitem set used = null where itemnr = 'P2'"));
    EXPECT_EQ(snapshot(), before);
    // Refusals are told in the panel's label; an error dialog would mean that something failed
    // instead of being refused.
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// P2 is the second item in stock, so a save that took the first one it found would fail here. The
// operator is from head office, and the list is expected to show Borelo's row to him.
TEST_F(MovesTest, BookingOutUsesTheChosenItem) {
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    EXPECT_EQ(listed(QStringLiteral("CF001"), QStringLiteral("Borelo")), QStringLiteral("2"));
    bookOut(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("P2"), QStringLiteral("Damaged"));
    EXPECT_TRUE(s->StockOut->isHidden());
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 1);
    EXPECT_EQ(listed(QStringLiteral("CF001"), QStringLiteral("Borelo")), QStringLiteral("1"));   // the list follows at once
    EXPECT_EQ(db().query(QStringLiteral("select used from stockitem where itemnr = 'P2'")).first().str(u"used"),
              QStringLiteral("Stock out :Damaged"));
    const db::Row m = db().query(QStringLiteral("select * from stockmove")).first();
    // The journal keeps outgoing stock as a negative amount beside the level left: 2 - 1 = 1.
    EXPECT_EQ(m.str(u"MoveAmount"), QStringLiteral("-1"));
    EXPECT_EQ(m.toInt(u"StockOnHand"), 1);
    EXPECT_EQ(m.date(u"MoveDate"), QDate(2024, 6, 14));
    // It is offered no more.
    s->OutStock->click();
    // One booking takes out one item, so the amount is fixed at 1 and cannot be typed.
    EXPECT_EQ(s->AmOut->text(), QStringLiteral("1"));
    EXPECT_FALSE(s->AmOut->isEnabled());
    s->OutCode->setText(QStringLiteral("CF001"));
    pick(s->StockOutBr, QStringLiteral("Borelo"));
    // Leaving the branch box fills the item list as leaving the code box does, so either order of
    // filling in works.
    s->StockOutBrExit();
    EXPECT_EQ(s->ComboBox270->count(), 1);
    EXPECT_EQ(s->ComboBox270->itemText(0), QStringLiteral("P1"));
}

// The item that travels is the chosen number at the source branch, still in
// stock there; the same number elsewhere or already used stays.
TEST_F(MovesTest, ATransferMovesExactlyTheChosenItem) {
    // With this row there are three items numbered P1 under CF001: in stock at Borelo, in stock at
    // Castry, and used at Borelo. The first is the one that may move.
    db().exec(QStringLiteral("insert into stockitem (stockcode, itemnr, branch, used) values ('CF001', 'P1', 'Borelo', 'funeral : Old')"));
    givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), 0);
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    transfer(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("P1"));
    EXPECT_TRUE(s->Panel9->isHidden());
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 1);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), 1);
    // Both branches' rows of the list follow at once.
    EXPECT_EQ(listed(QStringLiteral("CF001"), QStringLiteral("Borelo")), QStringLiteral("1"));
    EXPECT_EQ(listed(QStringLiteral("CF001"), QStringLiteral("Castry")), QStringLiteral("1"));
    EXPECT_EQ(items(QStringLiteral("Borelo")), QStringList{QStringLiteral("P2")});
    // Castry's own P1 and the one that arrived. Borelo keeps P2 in stock and its used P1, so no
    // item is lost or added.
    EXPECT_EQ(items(QStringLiteral("Castry")), (QStringList{QStringLiteral("P1"), QStringLiteral("P1")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockitem where used = 'funeral : Old' and branch = 'Borelo'")), 1);
    // A transfer writes two rows, the source before the destination, so the order of tranid
    // decides which is which. Each carries its own branch's new level: 2 - 1 = 1 and 0 + 1 = 1.
    const auto moves = db().query(QStringLiteral("select * from stockmove order by tranid"));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].str(u"Branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(moves[0].str(u"MoveAmount"), QStringLiteral("-1"));
    EXPECT_EQ(moves[0].str(u"Description"), QStringLiteral("Transferred to Castry branch by John Smith"));
    EXPECT_EQ(moves[0].toInt(u"StockOnHand"), 1);
    EXPECT_EQ(moves[1].str(u"Branch"), QStringLiteral("Castry"));
    EXPECT_EQ(moves[1].str(u"MoveAmount"), QStringLiteral("1"));
    EXPECT_EQ(moves[1].str(u"Description"), QStringLiteral("Transferred from Borelo branch by John Smith"));
    for (const db::Row& m : moves) {
        EXPECT_EQ(m.str(u"ReceiptNr"), QStringLiteral("999"));
        EXPECT_EQ(m.str(u"ctnr"), QStringLiteral("CT77"));
        EXPECT_EQ(m.str(u"purord"), QStringLiteral("PO12"));
        EXPECT_EQ(m.str(u"pastnr"), QStringLiteral("PA3"));
        EXPECT_EQ(m.date(u"MoveDate"), QDate(2024, 6, 14));
    }
}

// CF002 gets an item so that its transfer fails for the destination and not for lack of an item:
// Castry has no row for that code. Head office holds CF001 but no items, hence the empty item in
// the last case.
TEST_F(MovesTest, RefusedTransfersSayWhyAndWriteNothing) {
    givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), 0);
    givenItems(QStringLiteral("CF002"), QStringLiteral("Borelo"), {QStringLiteral("O1")});
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    s->TranStock->click();
    EXPECT_EQ(s->ComboBox25->count(), 2);   // head office's and Borelo's codes, once each
    EXPECT_EQ(s->ComboBox26->count(), 5);
    const QString before = snapshot();
    const std::tuple<QString, QString, QString, QString, QString> refusals[] = {
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Borelo"), QStringLiteral("P1"), QStringLiteral("Can not transfer stock to the same branch !")},
        {QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("O1"), QStringLiteral("Stock Code Error !")},
        {QStringLiteral("CF001"), QStringLiteral("Borelo"), QString(), QStringLiteral("P1"), QStringLiteral("Choose the stock code, both branches and the item nr !")},
        {QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Castry"), QString(), QStringLiteral("Choose the stock code, both branches and the item nr !")},
    };
    for (const auto& [code, from, to, item, text] : refusals) {
        transfer(code, from, to, item);
        EXPECT_FALSE(s->Panel9->isHidden());
        EXPECT_FALSE(s->Label882->isHidden());
        // The code and destination are added to the message because the rows share one loop and a
        // failure would not tell which one it was.
        EXPECT_EQ(s->Label882->text(), text) << code.toStdString() << " " << to.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(s->Label2204->text(), QStringLiteral("Pine Casket"));
}

// The answer to COMMIT is lost: the booking is looked up by its key and
// stands once; pressing Save again would book it twice, so the panel is done.
TEST_F(MovesTest, ALostAnswerToTheCommitIsLookedUpNotBookedTwice) {
    open();
    db::Connection& c = win->db();
    // The hook is asked before and after a statement, and answering true loses the connection
    // there. With after set, the server has carried out the COMMIT and just its answer is missing.
    // The hook is taken off right after the save, so later statements run undisturbed.
    c.faults = [](bool after, const QString& sql) { return after && sql == QLatin1String("COMMIT"); };
    bookIn(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("3"), QStringLiteral("Delivery"), {QStringLiteral("N1")});
    c.faults = nullptr;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s->StockIn->isHidden());
    // 2 + 3 = 5; a second booking of the same delivery would give 8 and a second journal row.
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockitem where itemnr = 'N1'")), 1);

    // Lost before COMMIT: nothing stands, and the operator is told so.
    c.faults = [](bool after, const QString& sql) { return !after && sql == QLatin1String("COMMIT"); };
    // Cut off before COMMIT, the transaction is gone as a whole: on hand stays at 5, P1 stays
    // unused, and the panel stays open with what was typed.
    bookOut(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("P1"), QStringLiteral("Damaged"));
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The outgoing stock was not saved: the connection to the database was lost.")))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(s->StockOut->isHidden());
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockitem where used is not null")), 0);
}

// Round trips of the bookings, COMMIT included.
TEST_F(MovesTest, BookingsTakeFewRoundTrips) {
    givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), 0);
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    db::Connection& c = win->db();
    // CF002 is booked here so that the sums for CF001 are left alone.
    bookIn(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("1"), QStringLiteral("Warm up"));   // first use prepares
    // Gives the rise of the connection's counter during the action, so whatever the action does on
    // the way, such as opening the panel in bookIn, counts as well.
    auto trips = [&](const std::function<void()>& action) {
        const auto before = c.stats().roundTrips;
        action();
        return c.stats().roundTrips - before;
    };
    s->Button2->click();
    // Six item numbers within four trips: sending them one at a time would already take six. On
    // hand then goes from 2 to 8.
    EXPECT_LE(trips([&] {
                  bookIn(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("6"), QStringLiteral("Delivery"),
                         {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
                          QStringLiteral("A5"), QStringLiteral("A6")});
              }),
              4u);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 8);
    // The panel is filled outside the measured action, so the limit of four covers the save alone.
    // The same holds for the transfer below, whose limit is six.
    s->OutStock->click();
    s->OutCode->setText(QStringLiteral("CF001"));
    pick(s->StockOutBr, QStringLiteral("Borelo"));
    s->OutCodeExit();
    pick(s->ComboBox270, QStringLiteral("A1"));
    s->DescrOut->setText(QStringLiteral("Damaged"));
    EXPECT_LE(trips([&] { s->OutSave->click(); }), 4u);
    s->TranStock->click();
    pick(s->ComboBox25, QStringLiteral("CF001"));
    pick(s->ComboBox26, QStringLiteral("Borelo"));
    s->ComboBox26Exit();
    pick(s->ComboBox27, QStringLiteral("Castry"));
    pick(s->ComboBox269, QStringLiteral("A2"));
    EXPECT_LE(trips([&] { s->TranNow->click(); }), 6u);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), 1);
}

}  // namespace
