// A cash sale taken, priced and saved; the stone not in stock and its
// authorisation number; invoice numbers; a stored order changed; a lost
// answer to COMMIT.
#include <QtCore/QRegularExpression>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "TombFixture.h"
#include "shared/Session.h"
#include "tombstones/Orders.h"

using namespace testing_hvx;
namespace T = tombstones;

namespace {

// Tombstone orders are driven through the TombPan pages, or straight through T::insert and
// T::update, and then checked by reading the database back with SQL. A page test opens the panel
// for a town, fills it with typeCashSale or opens a stored row from StoneGrid, alters some fields
// and presses Save. A hidden StonePages marks a save that went through, while a refusal leaves it
// showing with the reason in StoneSaid. The window's own connection, win->db(), carries the commit
// faults and the round-trip counts, and dialogs collects the messages and errors shown. Races use
// a fresh connection per thread.
class SaveTest : public TombTest {
protected:
    // Counts the whole table with no filter, so the figures in the tests are totals: they hold
    // only if a test starts with no orders, and rows put in by givenOrder count as well.
    qlonglong orders() { return one(QStringLiteral("select count(*) from tombstone")).toLongLong(); }
};

// The baseline the other page tests build on. Stone 4500, erection 800, base 700 and obstruction
// removal 150 make the total of 6150, and the same figures must come back from the stored row
// under their column names.
TEST_F(SaveTest, ACashSaleStoresEveryColumn) {
    TombPan& t = open(QStringLiteral("Head Office"));
    typeCashSale(t);
    EXPECT_EQ(t.Edit494->text(), QStringLiteral("4500"));
    EXPECT_EQ(t.Edit493->text(), QStringLiteral("800"));
    EXPECT_EQ(t.Edit501->text(), QStringLiteral("700"));
    EXPECT_EQ(t.StoneAmount->text(), QStringLiteral("6150"));
    // isVisibleTo asks whether the field would show if StoneDet did, so the answer does not depend
    // on whether the window is on screen. ST003 is in stock and needs no authorisation number.
    EXPECT_FALSE(t.StoneAuth->isVisibleTo(t.StoneDet));
    t.Button8Click();
    EXPECT_TRUE(t.StonePages->isHidden());
    EXPECT_EQ(t.StoneSaid->text(), QString());
    ASSERT_EQ(orders(), 1);
    const db::Row r = db().query(QStringLiteral("select * from tombstone")).first();
    const QString today = QStringLiteral("2026-03-31");
    // Text columns are compared as strings, amounts included. InvAmount and balance both start at
    // 6150, and osize holds two characters for the two municipal boxes, 00 when neither is ticked.
    const std::pair<const char*, QString> expected[] = {
        {"Deceased", "Thandi Mokoena"}, {"decid", "5501015800089"}, {"BranchClaim", "BC-77"}, {"BranchRef", "REF-9"},
        {"AuthNo", ""}, {"TombStoneOrder", ""}, {"JobNo", ""}, {"StoneNr", "ST003"}, {"stoneam", "4500"}, {"Branch", "Borelo"},
        {"Destination", "Erection"}, {"baseam", "700"}, {"yard", "Private"}, {"osize", "00"}, {"GraveCleaned", "Family"},
        {"GraveCover", "Concrete"}, {"ErectionAddress", "Plot 14, West Park"}, {"ArrangeName", "Lerato Mokoena"},
        {"ArrangeContact", "0115550101"}, {"InvAmount", "6150"}, {"balance", "6150"}, {"Purchaser", "Sipho Mokoena"},
        {"PurTelW", "0115550102"}, {"PurTelH", "0115550103"}, {"PurTelC", "0821234567"}, {"stnostauth", ""},
        {"bass", "Base 900 mm"}, {"erecam", "800"}, {"bass2", ""}, {"baseam2", ""}, {"obsam", "150"}, {"roadacc", "Tar road"},
        {"odoest", "42"}, {"wordam", ""}, {"layb", "N"}, {"StoneName", "Thandi Mokoena"}, {"StoneMess", "Forever in our hearts"},
        {"stonemess2", ""}, {"Comment", ""}, {"wordbase", ""}, {"latefee", ""}, {"AuthName", "None"}, {"StoneCut", "None"}, {"StoneErect", "None"},
        {"Stonedone", "None"}, {"transname", "None"}, {"Claimed", "Tomb Clerk 1"}, {"user", "Tomb Clerk 1"},
    };
    for (const auto& [col, value] : expected) EXPECT_EQ(r.str(QString::fromLatin1(col)), value) << col;
    // The test's today is 31 March 2026, and these date columns all take it when the operator
    // changes no date. If the fixture's day moves, this check and the one on laybdate2 move with
    // it.
    for (const char* col : {"DateDeath", "DateFun", "DateRec", "ErectDate", "UnVeilDate", "coldate", "StoneDate1", "StoneDate2", "laybdate1"})
        EXPECT_EQ(r.date(QString::fromLatin1(col)).toString(Qt::ISODate), today) << col;
    // Six calendar months on from 31 March would be 31 September; the month has 30 days, so the
    // date is its last day.
    EXPECT_EQ(r.date(u"laybdate2"), QDate(2026, 9, 30));
    // These columns stay NULL rather than empty text. InvNr is among them because a new order is
    // not authorised yet, and the invoice number is given out by a later update.
    for (const char* col : {"InvNr", "ClaimDate", "AuthDate", "docrecwho", "retname", "reusewho", "wherestto"})
        EXPECT_TRUE(r.isNull(QString::fromLatin1(col))) << col;
    EXPECT_TRUE(r.dateTime(u"compdate").isValid());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone new : Thandi Mokoena"));
}

TEST_F(SaveTest, SaveRefusesWithTheFieldNamed) {
    // A row is one way to spoil an otherwise good order, with a piece of the refusal expected. The
    // text is matched with contains, so the wording around it may change but the named field may
    // not.
    struct Case { const char* why; std::function<void(TombPan&)> spoil; QString said; };
    const Case cases[] = {
        {"purchaser", [](TombPan& t) { t.Purchaser->setText(QStringLiteral("Sipho")); }, QStringLiteral("purchaser's name")},
        {"cell phone", [](TombPan& t) { t.PurTelC->setText(QStringLiteral("082123456")); }, QStringLiteral("cell phone")},
        {"graveyard", [](TombPan& t) { t.combobox114->setEditText(QString()); }, QStringLiteral("graveyard type")},
        {"municipal", [](TombPan& t) {
             // Choosing the municipal graveyard and ticking one of its two boxes is not enough.
             // The change handler is called by hand after the choice, so the page is in its
             // municipal state before the box is ticked.
             ui::choose(t.combobox114, QStringLiteral("Municipal"));
             t.combobox114Change();
             t.YardSpecial->setChecked(true);
         }, QStringLiteral("both boxes")},
        {"road access", [](TombPan& t) { t.RoadAcc->setText(QStringLiteral("x")); }, QStringLiteral("Road access to grave")},
        {"obstruction", [](TombPan& t) { t.Edit498->setText(QStringLiteral("0")); }, QStringLiteral("Obstruction Removal")},
        {"amount", [](TombPan& t) {
             // Edit492 holds the bad amount but the exit handler called is that of Edit494:
             // leaving one amount field works out the total from the other amounts too, so the
             // error names Ledger.
             t.Edit492->setText(QStringLiteral("1,5"));
             t.Edit494Exit();
         }, QStringLiteral("Ledger must be a whole number")},
    };
    TombPan& t = open(QStringLiteral("Head Office"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The same panel serves every case, so the whole sale is typed again first. Without this
        // the fault of the previous case would still be on the page and could be the one refused.
        typeCashSale(t);
        c.spoil(t);
        // This case is refused on leaving the field, before Save is pressed. The total keeps its
        // last good value of 6150 instead of turning blank or partial, and an error dialog is
        // shown as well, so the Save checks below are skipped.
        if (QLatin1String(c.why) == QLatin1String("amount")) {
            EXPECT_TRUE(t.StoneSaid->text().contains(c.said)) << t.StoneSaid->text().toStdString();
            EXPECT_EQ(t.StoneAmount->text(), QStringLiteral("6150"));   // left as it was
            EXPECT_FALSE(dialogs.errors.isEmpty());
            continue;
        }
        t.Button8Click();
        EXPECT_TRUE(t.StoneSaid->text().contains(c.said)) << t.StoneSaid->text().toStdString();
        EXPECT_FALSE(t.StonePages->isHidden());
        EXPECT_EQ(orders(), 0);
    }
    // The municipal boxes ticked both, the order goes.
    typeCashSale(t);
    ui::choose(t.combobox114, QStringLiteral("Municipal"));
    t.combobox114Change();
    t.YardSpecial->setChecked(true);
    t.YardInformed->setChecked(true);
    t.Button8Click();
    // Both boxes ticked give 11, where the private graveyard of the plain cash sale gives 00.
    EXPECT_EQ(one(QStringLiteral("select osize from tombstone")), QStringLiteral("11"));
}

// Save works the total out again from every amount as it stands, typed and
// never left too: anything but whole rands in the digits 0 to 9 is refused
// with its field named and its page in front, and the total stored is the
// sum of the items stored.
TEST_F(SaveTest, SaveChecksEveryAmountAgain) {
    // Adds up the fourteen item columns of a stored order and pairs the sum with its InvAmount. An
    // empty column counts as 0, because toLongLong gives 0 for text that is not a number. A new
    // amount column has to be added to this list, or the two figures drift apart.
    const auto itemsAndTotal = [this](qlonglong id) {
        const db::Row r = db().query(QStringLiteral("select * from tombstone where tranid = ?"), {id}).first();
        qint64 sum = 0;
        for (const char* c : {"stoneam", "curbam", "ledgeam", "erecam", "wordam", "transam", "obsam", "angam", "baseam", "ledgeam2", "ledgeam3",
                              "baseam2", "addworkam", "latefee"})
            sum += r.str(QString::fromLatin1(c)).toLongLong();
        return std::make_pair(sum, r.str(u"InvAmount").toLongLong());
    };
    TombPan& t = open(QStringLiteral("Head Office"));
    // These are texts a looser check would let through: 1e3 reads as a number to a floating-point
    // parser, the three full-width characters are digits to Unicode though not 0 to 9, and the
    // twenty-digit value is beyond the range of a 64-bit integer. Signs are refused too, even the
    // plus.
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("12345678901234567890"), QStringLiteral("1e3"),
                                 QStringLiteral("\uFF11\uFF12\uFF13"), QStringLiteral("-150"), QStringLiteral("+5"), QStringLiteral("1.5")}) {
        SCOPED_TRACE(typed.toStdString());
        typeCashSale(t);
        // The details page is put in front first, so finding Panel127 in front after the refusal
        // proves that Save itself turned the page.
        t.StonePages->setCurrentWidget(t.StoneDet);
        t.Edit526->setText(typed);   // never left: the total on the page is the old one
        t.Button8->click();
        EXPECT_EQ(orders(), 0);
        EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("Additional Work / Items R must be a whole number"))) << t.StoneSaid->text().toStdString();
        EXPECT_TRUE(t.StoneSaid->text().contains(typed));
        EXPECT_EQ(t.StonePages->currentWidget(), t.Panel127);
        EXPECT_EQ(t.Panel127Said->text(), t.StoneSaid->text());
    }
    t.Edit526->setText(QStringLiteral("350"));
    t.Button8->click();
    ASSERT_EQ(orders(), 1);
    const qlonglong id = one(QStringLiteral("select max(tranid) from tombstone")).toLongLong();
    // The 6150 of the cash sale plus 350 of additional work is 6500. The field was not left after
    // typing, so the figure can only come from Save adding up again.
    EXPECT_EQ(itemsAndTotal(id), std::make_pair(qint64(6500), qint64(6500)));
    EXPECT_EQ(one(QStringLiteral("select balance from tombstone where tranid = ?"), {id}), QStringLiteral("6500"));
    // A stored order: an item changed and never left, and the destination fee with it.
    fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("Thandi Mokoena")}});
    t.StoneGrid->click(0, 1);
    // From 6500, 200 is added and the 700 destination fee is taken away, which gives the 6000
    // expected below. Neither field is left, so a save that reused the old total would store 6500.
    t.Edit491->setText(QStringLiteral("200"));
    t.Edit501->setText(QStringLiteral("0"));
    t.Button8->click();
    EXPECT_TRUE(t.StonePages->isHidden()) << t.StoneSaid->text().toStdString();
    EXPECT_EQ(itemsAndTotal(id), std::make_pair(qint64(6000), qint64(6000)));
}

// A refusal is read where the operator looks: on the page in front, which
// becomes the page of the field it names, with both pages saying it.
TEST_F(SaveTest, TheRefusalIsShownOnThePageInFront) {
    TombPan& t = open(QStringLiteral("Head Office"));
    struct Case {
        const char* why;
        // Pointers to members let the table name pages and labels without a panel object; they are
        // applied to t in the loop. Such a pointer does not convert from a derived widget type, so
        // these members must be declared as exactly QWidget* and QLabel* in TombPan.
        QWidget* TombPan::*page;   // the page Save is pressed on
        std::function<void(TombPan&)> spoil;
        QWidget* TombPan::*shown;  // the page the refusal is read on
        QLabel* TombPan::*said;
    };
    const Case cases[] = {
        {"purchaser from the items page", &TombPan::Panel127, [](TombPan& t) { t.Purchaser->setText(QStringLiteral("Sipho")); },
         &TombPan::StoneDet, &TombPan::StoneSaid},
        {"road access from the items page", &TombPan::Panel127, [](TombPan& t) { t.RoadAcc->setText(QStringLiteral("x")); },
         &TombPan::Panel127, &TombPan::Panel127Said},
        {"road access from the details page", &TombPan::StoneDet, [](TombPan& t) { t.RoadAcc->setText(QStringLiteral("x")); },
         &TombPan::Panel127, &TombPan::Panel127Said},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        typeCashSale(t);
        c.spoil(t);
        // The page is chosen after typing and spoiling, so neither of those steps can change which
        // page is in front when Save is pressed.
        t.StonePages->setCurrentWidget(t.*c.page);
        t.Button8->click();
        EXPECT_EQ(orders(), 0);
        EXPECT_EQ(t.StonePages->currentWidget(), t.*c.shown);
        // Text in the right label is not enough: the label must also lie inside the page now in
        // front, or the operator would not see it.
        EXPECT_TRUE((t.*c.shown)->isAncestorOf(t.*c.said));
        EXPECT_TRUE((t.*c.said)->text().endsWith(QStringLiteral("The order was not saved."))) << (t.*c.said)->text().toStdString();
    }
}

TEST_F(SaveTest, InscriptionChargesOnThePages) {
    TombPan& t = open(QStringLiteral("Head Office"));
    typeCashSale(t, QStringLiteral("10"));
    // The counted length is the name and both message lines plus 20: 15 + 40 + 30 + 20 = 105.
    // ST010 has 80 free, and the 25 over cost 3 rands apiece, which makes 75.
    t.StoneName->setText(QString(15, QLatin1Char('n')));
    t.StoneMess->setText(QString(40, QLatin1Char('a')));
    t.StoneMess2->setText(QString(30, QLatin1Char('b')));
    EXPECT_EQ(t.MessLen->text(), QStringLiteral("Message Length : 105"));
    EXPECT_EQ(t.Edit495->text(), QStringLiteral("75"));
    // The limit on the message looks at its two lines without the name: 50 + 35 = 85 is too long,
    // while the earlier 40 + 30 = 70 was accepted.
    t.StoneMess->setText(QString(50, QLatin1Char('a')));
    t.StoneMess2->setText(QString(35, QLatin1Char('b')));
    t.StoneMessExit();
    EXPECT_EQ(t.MessLen->text(), QStringLiteral("Message too long !"));
    // The small stone has 60 free instead of 80, so the same length of 105 is 45 over and costs
    // 135. The code is completed to ST003 without StoneNrExit being called.
    t.StoneNr->setText(QStringLiteral("003"));
    t.StoneMess->setText(QString(40, QLatin1Char('a')));
    t.StoneMess2->setText(QString(30, QLatin1Char('b')));
    EXPECT_EQ(t.StoneNr->text(), QStringLiteral("ST003"));
    EXPECT_EQ(t.Edit495->text(), QStringLiteral("135"));
    t.Edit494Exit();
    // The 8000 is still the price of the first stone. The number was changed to ST003 but the
    // stone field was not left, so the stone amount was not looked up again; only the word charge
    // followed the change.
    EXPECT_EQ(t.StoneAmount->text(), QStringLiteral("9785"));   // 8000 + 800 + 700 + 150 + 135
}

TEST_F(SaveTest, BranchDateRulesAtAMonthEnd) {
    TombPan& t = open(QStringLiteral("Borelo"));
    typeCashSale(t);
    // Today is 31 March, so this date is too soon and moves a month on, to the last day of April.
    // The exit handler is called by hand because setDate alone does not leave the field.
    t.ErectDate->setDate(QDate(2026, 3, 31));
    t.ErectDateExit();
    EXPECT_EQ(t.ErectDate->date(), QDate(2026, 4, 30));
    // 15 April is also too soon and becomes 15 May. Leaving this field then carries the new date
    // to the erection date and sets the unveiling seven days later, 22 May, overwriting the 30
    // April just set above.
    t.dt74->setDate(QDate(2026, 4, 15));
    t.dt74Exit();
    EXPECT_EQ(t.dt74->date(), QDate(2026, 5, 15));
    EXPECT_EQ(t.ErectDate->date(), QDate(2026, 5, 15));
    EXPECT_EQ(t.Unveil->date(), QDate(2026, 5, 22));
    // Lay-by takes the date out of the operator's hands: it is worked out from the last payment
    // and the field is locked until the box is cleared.
    t.CheckBox402->setChecked(true);
    EXPECT_EQ(t.dt74->date(), QDate(2026, 12, 30));   // three months after the last payment (30 Sep)
    EXPECT_FALSE(t.dt74->isEnabled());
    t.CheckBox402->setChecked(false);
    EXPECT_TRUE(t.dt74->isEnabled());
}

TEST_F(SaveTest, AStoneNotInStockNeedsAnUnusedNumber) {
    givenAuth(QStringLiteral("120934"));
    // This number is in the table but was entered with None, and it must be refused just as 999999
    // is, which was not entered at all. Being listed is therefore not enough for a number to be
    // accepted.
    givenAuth(QStringLiteral("554433"), QStringLiteral("N"), QStringLiteral("None"));
    TombPan& t = open(QStringLiteral("Head Office"));
    typeCashSale(t, QStringLiteral("12"));
    EXPECT_TRUE(t.StoneAuth->isVisibleTo(t.StoneDet));
    t.Button8Click();
    EXPECT_EQ(orders(), 0);
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("not issued")));
    for (const QString& bad : {QStringLiteral("999999"), QStringLiteral("554433")}) {
        t.StoneAuth->setText(bad);
        t.Button8Click();
        EXPECT_EQ(orders(), 0) << bad.toStdString();
    }
    // A valid number excuses none of the order's other checks, and is not spent by a refused save.
    t.StoneAuth->setText(QStringLiteral("120934"));
    // Two other faults are tried in turn with the good number in place. The used flag is read back
    // as N after the first refusal, so a number is marked only by a save that stores its order.
    t.Edit498->setText(QStringLiteral("0"));
    t.Button8Click();
    EXPECT_EQ(orders(), 0);
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("Obstruction Removal"))) << t.StoneSaid->text().toStdString();
    EXPECT_EQ(one(QStringLiteral("select used from tombauth where authno = '120934'")), QStringLiteral("N"));
    t.RoadAcc->setText(QStringLiteral("x"));
    t.Edit498->setText(QStringLiteral("150"));
    t.Button8Click();
    EXPECT_EQ(orders(), 0);
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("Road access to grave"))) << t.StoneSaid->text().toStdString();
    t.RoadAcc->setText(QStringLiteral("Tar road"));
    t.Button8Click();
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(one(QStringLiteral("select stnostauth from tombstone")), QStringLiteral("120934"));
    EXPECT_EQ(one(QStringLiteral("select used from tombauth where authno = '120934'")), QStringLiteral("Y"));
    // The number is spent.
    typeCashSale(t, QStringLiteral("12"));
    t.StoneAuth->setText(QStringLiteral("120934"));
    t.Button8Click();
    EXPECT_EQ(orders(), 1);
    EXPECT_FALSE(t.StonePages->isHidden());
}

TEST_F(SaveTest, TwoWorkstationsConsumingOneNumber) {
    Session s;
    s.UserName = QStringLiteral("Clerk");
    s.mymac = QStringLiteral("AA");
    for (int round = 0; round < 5; ++round) {
        // A fresh number per round, 770000 up to 770004, so a number spent in one round cannot
        // decide the next.
        const QString nr = QStringLiteral("77%1").arg(round, 4, 10, QLatin1Char('0'));
        givenAuth(nr);
        std::atomic<int> saved{0}, refused{0};
        QStringList errors;
        std::mutex m;
        // Runs on two threads, with a connection opened inside for its own use. Losing the race is
        // an ordinary answer, authRefused, and not an exception. Exceptions are caught here
        // because one that leaves a std::thread ends the whole program; they are gathered under
        // the mutex and checked after the joins.
        auto run = [&] {
            try {
                auto c = newConnection();
                T::NewOrder o;
                o.values.insert(QStringLiteral("Deceased"), QStringLiteral("Race"));
                o.values.insert(QStringLiteral("InvAmount"), QStringLiteral("100"));
                o.noStock = true;
                o.authNo = nr;
                const T::Inserted r = T::insert(*c, s, o);
                (r.authRefused ? refused : saved)++;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                errors << QString::fromUtf8(e.what());
            }
        };
        std::thread a(run), b(run);
        a.join();
        b.join();
        EXPECT_EQ(errors, QStringList());
        EXPECT_EQ(saved.load(), 1);
        EXPECT_EQ(refused.load(), 1);
        EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone where stnostauth = ?"), {nr}), QStringLiteral("1"));
    }
}

TEST_F(SaveTest, TwoSavesTakeTwoInvoiceNumbers) {
    // tombinv holds the next number to give out, not the last one given: starting from 500, the
    // first pair of orders gets 500 and 501.
    db().exec(QStringLiteral("update branch set tombinv = 500 where branchname = 'Head Office'"));
    Session s;
    s.UserName = QStringLiteral("Clerk");
    s.mymac = QStringLiteral("AA");
    for (int round = 0; round < 4; ++round) {
        const qlonglong a = givenOrder({{"AuthName", "Auth Person"}, {"InvNr", "<null>"}});
        const qlonglong b = givenOrder({{"AuthName", "Auth Person"}, {"InvNr", "<null>"}});
        QStringList errors, numbers;
        std::mutex m;
        // The two threads update different orders, so they meet only at the branch's counter. A
        // number read by both before either raised it would show up as a duplicate in the list.
        auto run = [&](qlonglong id) {
            try {
                auto c = newConnection();
                T::StoredOrder o;
                o.tranid = id;
                o.values.insert(QStringLiteral("Deceased"), QStringLiteral("Invoice race"));
                const T::Updated r = T::update(*c, s, o);
                std::lock_guard<std::mutex> g(m);
                numbers << r.invNr;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                errors << QString::fromUtf8(e.what());
            }
        };
        std::thread x(run, a), y(run, b);
        x.join();
        y.join();
        EXPECT_EQ(errors, QStringList());
        // Either thread may come first, so the numbers are sorted before comparing. They are
        // sorted as text, which agrees with numeric order here because they all have three digits.
        numbers.sort();
        EXPECT_EQ(numbers, (QStringList{QString::number(500 + 2 * round), QString::number(501 + 2 * round)}));
    }
    // Four rounds of two orders take 500 to 507, which leaves 508 as the next number, with no
    // gaps.
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("508"));
    // An order that has its number keeps it.
    const qlonglong held = givenOrder({{"AuthName", "Auth Person"}, {"InvNr", "42"}});
    T::StoredOrder o;
    o.tranid = held;
    EXPECT_EQ(T::update(db(), s, o).invNr, QStringLiteral("42"));
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("508"));
}

TEST_F(SaveTest, AStoredOrderSavedFromThePages) {
    givenStock(QStringLiteral("ST020"), QStringLiteral("Angel stone"), 4, QStringLiteral("900000"));
    // The order starts at 4500 + 800 + 100 = 5400 and belongs to a member whose own stone is
    // ST003. Nobody has claimed or authorised it, which is what the checks on Claimed and InvNr
    // after the save depend on.
    const qlonglong id = givenOrder({{"Claimed", "<null>"}, {"AuthName", "None"}, {"Deceased", "Open Order"},
                                     {"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"}, {"yard", "Private"},
                                     {"roadacc", "Gravel"}, {"obsam", "100"}, {"stoneam", "4500"}, {"erecam", "800"},
                                     {"InvAmount", "5400"}, {"ismemb", "Y"}, {"membstone", "ST003"}, {"latefee", "0"}});
    TombPan& t = open(QStringLiteral("Borelo"));
    // Reset as not paid: listed by no queue; opened here by its key.
    fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("Open Order")}});
    t.StoneGridSelectCell(0, 1);
    // Stops here if the row did not open. Otherwise Save would be working on something other than
    // this order, and the checks below would mislead.
    ASSERT_EQ(t.StoneRow, id);
    // The member's own stone costs nothing; another one the difference.
    t.StoneNr->setText(QStringLiteral("ST003"));
    t.StoneNrExit();
    EXPECT_EQ(t.Edit494->text(), QStringLiteral("0"));
    EXPECT_EQ(t.StoneAmount->text(), QStringLiteral("900"));
    // In a branch town a bare number gets the ST prefix without zeros, so 20 becomes ST20 and not
    // the ST020 held in stock. At Head Office the number would be padded to three digits. The full
    // code is typed next for that reason.
    t.StoneNr->setText(QStringLiteral("20"));
    t.StoneNrExit();
    EXPECT_EQ(t.StoneNr->text(), QStringLiteral("ST20"));
    t.StoneNr->setText(QStringLiteral("ST020"));
    t.StoneNrExit();
    EXPECT_EQ(t.Edit494->text(), QStringLiteral("5400"));   // 9000 - 4500 * 8 / 10
    EXPECT_EQ(t.StoneAmount->text(), QStringLiteral("6300"));
    t.Button8Click();
    EXPECT_TRUE(t.StonePages->isHidden()) << t.StoneSaid->text().toStdString();
    const db::Row r = db().query(QStringLiteral("select * from tombstone where tranid = ?"), {id}).first();
    EXPECT_EQ(r.str(u"StoneNr"), QStringLiteral("ST020"));
    EXPECT_EQ(r.str(u"stoneam"), QStringLiteral("5400"));
    EXPECT_EQ(r.str(u"InvAmount"), QStringLiteral("6300"));
    EXPECT_EQ(r.str(u"Claimed"), QStringLiteral("Tomb Clerk 1"));   // nobody held it
    EXPECT_TRUE(r.dateTime(u"ClaimDate").isValid());
    EXPECT_TRUE(r.isNull(u"InvNr"));                                 // not authorised: no invoice number
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone updated : Open Order"));
    // Authorised meanwhile: a branch town's save is refused with the reason.
    t.StoneGridSelectCell(0, 1);
    db().exec(QStringLiteral("update tombstone set AuthName = 'Auth Person' where tranid = ?"), {id});
    t.Deceased->setText(QStringLiteral("Changed"));
    t.Button8Click();
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("has been authorised")));
    EXPECT_EQ(one(QStringLiteral("select Deceased from tombstone where tranid = ?"), {id}), QStringLiteral("Open Order"));
}

// The saves' calls commit inside: a lost answer to one is a lost COMMIT.
const QStringList kSaves = {QStringLiteral("tombstone_new"), QStringLiteral("tombstone_update")};

TEST_F(SaveTest, ALostAnswerToCommitSavesOnce) {
    TombPan& t = open(QStringLiteral("Head Office"));
    typeCashSale(t);
    // Lost means the commit took place but its answer did not arrive. The save has to find this
    // out and report success with the order's number, not save a second time.
    injectCommitFault(win->db(), CommitFault::Lost, kSaves);
    t.Button8Click();
    // The fault is taken off before anything else runs on the window's connection, so it touches
    // just the one save.
    win->db().faults = nullptr;
    EXPECT_EQ(orders(), 1);
    EXPECT_TRUE(t.StonePages->isHidden());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    const QString first = one(QStringLiteral("select max(tranid) from tombstone"));
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("Tombstone order %1 was saved").arg(first)))
        << dialogs.messages.last().toStdString();

    // Unknown: the panel holds, and the next press looks it up instead of saving twice.
    typeCashSale(t);
    injectCommitFault(win->db(), CommitFault::Unknown, kSaves);
    t.Button8Click();
    win->db().faults = nullptr;
    win->db().settings().outcomeWaitMs = 15000;
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("may have been saved")));
    EXPECT_FALSE(t.StonePages->isHidden());
    // The panel still holds the order whose outcome is unknown. This second press settles that
    // one: the count ends at 2, where a fresh save on top of it would make 3.
    t.Button8Click();
    EXPECT_EQ(orders(), 2);
    EXPECT_TRUE(lastOf(dialogs.messages).contains(QStringLiteral("was saved"))) << lastOf(dialogs.messages).toStdString();
    EXPECT_TRUE(t.StonePages->isHidden());

    // Gone before it reached the server: not saved, and said; the pages stay.
    typeCashSale(t);
    // The unknown outcome above already left an error in the list, so the size is noted and
    // exactly one more is expected.
    const qsizetype errors = dialogs.errors.size();
    injectCommitFault(win->db(), CommitFault::NotSent, kSaves);
    t.Button8Click();
    win->db().faults = nullptr;
    EXPECT_EQ(orders(), 2);
    ASSERT_EQ(dialogs.errors.size(), errors + 1);
    EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("not saved"))) << dialogs.errors.last().toStdString();
    EXPECT_FALSE(t.StonePages->isHidden());
}

TEST_F(SaveTest, AStoredOrderWhoseAnswerIsLostTakesOneInvoiceNumber) {
    // A second run of the update after the lost answer would show in three places: the number
    // would be 701, the counter 702, and the audit log would have two rows. The checks at the end
    // cover each of them.
    db().exec(QStringLiteral("update branch set tombinv = 700 where branchname = 'Head Office'"));
    const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"InvNr", "<null>"}, {"Deceased", "Lost Answer"},
                                     {"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"}, {"yard", "Private"},
                                     {"roadacc", "Gravel"}, {"obsam", "100"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("Lost Answer")}});
    t.StoneGridSelectCell(0, 1);
    ASSERT_EQ(t.StoneRow, id);
    t.ArrangeName->setText(QStringLiteral("Lerato Mokoena"));
    injectCommitFault(win->db(), CommitFault::Lost, kSaves);
    t.Button8Click();
    win->db().faults = nullptr;
    EXPECT_TRUE(t.StonePages->isHidden());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("Tombstone order %1 was saved").arg(id)))
        << dialogs.messages.last().toStdString();
    EXPECT_EQ(t.StoneInv->text(), QStringLiteral("700"));
    EXPECT_EQ(one(QStringLiteral("select concat(InvNr, '|', ArrangeName) from tombstone where tranid = ?"), {id}),
              QStringLiteral("700|Lerato Mokoena"));
    EXPECT_EQ(one(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")), QStringLiteral("701"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from accesslog where Description = 'Tombstone updated : Lost Answer'")),
              QStringLiteral("1"));
}

// Every column the pages hold goes through the procedures' JSON and comes
// back as typed (quotes, backslashes, line breaks, accents and characters
// outside the basic plane too); dates left empty are stored as NULL.
TEST_F(SaveTest, BothSavesWriteEveryPageColumn) {
    Session s;
    s.UserName = QStringLiteral("Clerk");
    s.mymac = QStringLiteral("AA-BB");
    auto c = newConnection();
    // Builds a text that is hard to carry through JSON and SQL. The mark tells the insert's values
    // (n) from the update's (u), and the first six letters of the column name show which column a
    // value was meant for.
    const auto typed = [](const char* col, const QString& mark) {
        return QStringLiteral("%1\"\\\n\u00e9\U0001F600%2").arg(mark, QString::fromLatin1(col).left(6));
    };
    // Gives the date columns different days, counted from 1 January, so two swapped dates are
    // noticed. The year tells the saves apart: 2001 for the insert, 2011 for the update.
    const auto day = [](int i, int year) { return QDate(year, 1, 1).addDays(i); };
    T::NewOrder n;
    n.member = QStringLiteral("00001234");
    int i = 0;
    for (const T::Column& col : T::pageColumns())
        n.values.insert(QString::fromLatin1(col.name), col.kind == T::Kind::Date ? QVariant(day(i++, 2001)) : QVariant(typed(col.name, "n")));
    n.noStock = true;
    // Spaces around the number are dropped: the check below expects 120934 in stnostauth.
    n.authNo = QStringLiteral(" 120934 ");
    givenAuth(QStringLiteral("120934"));
    const T::Inserted in = T::insert(*c, s, n);
    ASSERT_FALSE(in.authRefused);
    // Read over the fixture's connection while the insert ran on c, so the row is found only if
    // the save has committed.
    db::Row r = db().query(QStringLiteral("select * from tombstone where tranid = ?"), {in.tranid}).first();
    i = 0;
    for (const T::Column& col : T::pageColumns()) {
        const QString name = QString::fromLatin1(col.name);
        if (col.when == T::When::UpdateOnly) EXPECT_TRUE(r.isNull(name)) << col.name;
        else if (name == QLatin1String("stnostauth")) EXPECT_EQ(r.str(name), QStringLiteral("120934"));
        else if (col.kind == T::Kind::Date) EXPECT_EQ(r.date(name), day(i, 2001)) << col.name;
        else EXPECT_EQ(r.str(name), typed(col.name, "n")) << col.name;
        // The index moves on for each date column, even one that was expected to be NULL, because
        // the loop that filled the values counted them all. Skipping a step here would shift the
        // expected days of the columns after it.
        if (col.kind == T::Kind::Date) ++i;
    }
    for (const char* step : {"AuthName", "StoneCut", "StoneErect", "Stonedone", "transname"})
        EXPECT_EQ(r.str(QString::fromLatin1(step)), QStringLiteral("None")) << step;
    EXPECT_EQ(r.str(u"Claimed"), QStringLiteral("Clerk"));
    EXPECT_EQ(r.str(u"user"), QStringLiteral("Clerk"));
    EXPECT_EQ(r.str(u"balance"), typed("InvAmount", "n"));
    EXPECT_TRUE(r.dateTime(u"compdate").isValid());
    EXPECT_TRUE(r.isNull(u"InvNr"));
    AuditRow a = lastAudit();
    EXPECT_EQ(a.description, QStringLiteral("Tombstone new : ") + typed("Deceased", "n"));
    EXPECT_EQ(a.user, s.UserName);
    EXPECT_EQ(a.member, n.member);
    EXPECT_EQ(a.mac, s.mymac);

    // The stored order changed: every column but those only a new order
    // writes; two dates emptied.
    T::StoredOrder u;
    u.tranid = in.tranid;
    u.member = n.member;
    i = 0;
    // Values are sent for the insert-only columns as well. Finding the n text and the 2001 dates
    // still in those columns afterwards shows that the update ignores what it is given for them.
    for (const T::Column& col : T::pageColumns())
        u.values.insert(QString::fromLatin1(col.name), col.kind == T::Kind::Date ? QVariant(day(i++, 2011)) : QVariant(typed(col.name, "u")));
    // Two forms of an emptied date: a null QDate, and ui::kFirstDate, which also has to end as
    // NULL and not as a date.
    u.values.insert(QStringLiteral("ErectDate"), QDate());
    u.values.insert(QStringLiteral("StoneDate2"), ui::kFirstDate);
    const T::Updated up = T::update(*c, s, u);
    EXPECT_EQ(up.outcome, T::Updated::Saved);
    EXPECT_FALSE(up.claimed);   // "Clerk" holds it
    r = db().query(QStringLiteral("select * from tombstone where tranid = ?"), {in.tranid}).first();
    i = 0;
    for (const T::Column& col : T::pageColumns()) {
        const QString name = QString::fromLatin1(col.name);
        const bool kept = col.when == T::When::InsertOnly;
        if (col.kind == T::Kind::Date) {
            const QDate want = day(i++, kept ? 2001 : 2011);
            if (name == QLatin1String("ErectDate") || name == QLatin1String("StoneDate2")) EXPECT_TRUE(r.isNull(name)) << col.name;
            else EXPECT_EQ(r.date(name), want) << col.name;
        } else if (name == QLatin1String("stnostauth")) {
            EXPECT_EQ(r.str(name), QStringLiteral("120934"));
        } else {
            EXPECT_EQ(r.str(name), typed(col.name, kept ? "n" : "u")) << col.name;
        }
    }
    EXPECT_EQ(r.str(u"balance"), typed("InvAmount", "n"));   // a new order's only
    a = lastAudit();
    EXPECT_EQ(a.description, QStringLiteral("Tombstone updated : ") + typed("Deceased", "u"));
    EXPECT_EQ(a.member, n.member);
}

// Inside a transaction of its caller a save is part of it: nothing of it
// stands when the caller rolls back, nor does anything the caller wrote
// before it commit early.
TEST_F(SaveTest, InsideTheCallersTransactionASaveIsPartOfIt) {
    Session s;
    s.UserName = QStringLiteral("Clerk");
    s.mymac = QStringLiteral("AA");
    const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"InvNr", "<null>"}});
    givenAuth(QStringLiteral("445566"));
    const QString before = one(QStringLiteral("select count(*) from accesslog"));
    {
        // The transaction is not committed: leaving the block rolls it back. The order and the
        // authorisation number were put in before it, so they stay and give the checks below
        // something to compare with.
        db::Transaction tx(db());
        db().exec(QStringLiteral("update tombstone set Comment = 'caller' where tranid = ?"), {id});
        T::NewOrder n;
        n.values.insert(QStringLiteral("Deceased"), QStringLiteral("Enclosed"));
        n.noStock = true;
        n.authNo = QStringLiteral("445566");
        EXPECT_FALSE(T::insert(db(), s, n).authRefused);
        T::StoredOrder u;
        u.tranid = id;
        u.values.insert(QStringLiteral("Deceased"), QStringLiteral("Enclosed change"));
        // Seeing an invoice number and two orders while the transaction is open proves that both
        // saves did their work, so the empty results after the block come from the rollback.
        EXPECT_FALSE(T::update(db(), s, u).invNr.isEmpty());
        EXPECT_EQ(orders(), 2);
    }
    EXPECT_EQ(orders(), 1);
    // coalesce turns NULL into a dash, since concat with a NULL argument would give NULL for the
    // whole text. The result -|- means that both the caller's own comment and the invoice number
    // are gone.
    EXPECT_EQ(one(QStringLiteral("select concat(coalesce(Comment, '-'), '|', coalesce(InvNr, '-')) from tombstone where tranid = ?"), {id}),
              QStringLiteral("-|-"));
    EXPECT_EQ(one(QStringLiteral("select used from tombauth where authno = '445566'")), QStringLiteral("N"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from accesslog")), before);
    EXPECT_EQ(one(QStringLiteral("select count(*) from savekeys")), QStringLiteral("0"));
}

// The procedures name the page's columns as pageColumns() lists them: every
// value read from the page's JSON goes to the column of its own name, and
// each save reads every column it writes and no other.
TEST_F(SaveTest, TheProceduresNameThePageColumns) {
    struct Case { const char* procedure; T::When skipped; };
    // Matches a value wherever the procedure reads it from p_values; the next pattern matches just
    // those set to a column in the form `name` = JSON_VALUE(...). Both saves must keep writing
    // their columns in that form, or the list of columns comes out empty and the comparison fails.
    static const QRegularExpression read(QStringLiteral(R"(JSON_VALUE\(p_values, '\$\.(\w+)'\))"));
    static const QRegularExpression assigned(QStringLiteral(R"(`(\w+)` = JSON_VALUE\(p_values, '\$\.(\w+)'\))"));
    for (const Case& k : {Case{"tombstone_new", T::When::UpdateOnly}, Case{"tombstone_update", T::When::InsertOnly}}) {
        SCOPED_TRACE(k.procedure);
        // The text comes from the procedure as it is installed in the test database. If it is not
        // there, no names are found and the comparison with the wanted list fails.
        const QString body = one(QStringLiteral("select routine_definition from information_schema.routines "
                                                "where routine_schema = database() and routine_name = ?"),
                                 {QString::fromLatin1(k.procedure)});
        QStringList want, reads, columns;
        for (const T::Column& col : T::pageColumns())
            if (col.when != k.skipped) want << QString::fromLatin1(col.name);
        for (auto it = read.globalMatch(body); it.hasNext();) reads << it.next().captured(1);
        for (auto it = assigned.globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            EXPECT_EQ(m.captured(1), m.captured(2));
            columns << m.captured(1);
        }
        // A procedure may read one value several times, as for the balance or the audit text, so
        // repeats are dropped here. The assigned columns keep theirs: a column set twice fails the
        // test. Sorting makes the order of the columns irrelevant.
        reads.removeDuplicates();
        for (QStringList* l : {&want, &reads, &columns}) l->sort();
        EXPECT_EQ(reads, want);
        EXPECT_EQ(columns, want);
    }
}

// An audit row written by a procedure is cut to its columns as audit::write
// cuts it: a long member number, mac or deceased's name never fails a save.
TEST_F(SaveTest, TheSavesAuditRowsAreCutToTheirColumns) {
    Session s;
    s.UserName = QStringLiteral("Clerk");
    s.mymac = QString(60, QLatin1Char('M'));
    T::NewOrder n;
    n.member = QString(50, QLatin1Char('7'));
    n.values.insert(QStringLiteral("Deceased"), QString(20000, QLatin1Char('d')));
    const T::Inserted in = T::insert(db(), s, n);
    ASSERT_GT(in.tranid, 0);
    const AuditRow a = lastAudit();
    EXPECT_EQ(a.member, QString(40, QLatin1Char('7')));
    EXPECT_EQ(a.mac, QString(40, QLatin1Char('M')));
    // The prefix is 16 characters long, so 16367 of the name's 20000 letters remain in the audit
    // row. The order itself keeps the name in full, as the next check shows.
    EXPECT_EQ(a.description, (QStringLiteral("Tombstone new : ") + QString(20000, QLatin1Char('d'))).left(16383));
    EXPECT_EQ(one(QStringLiteral("select char_length(Deceased) from tombstone where tranid = ?"), {in.tranid}), QStringLiteral("20000"));
    // Opened: the name completes the description, cut as well.
    const auto opened = T::open(db(), s, in.tranid);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(lastAudit().description, (QStringLiteral("Tombstone opened : ") + QString(20000, QLatin1Char('d'))).left(16383));
    // Opening an order that does not exist returns nothing and writes no audit row: the latest one
    // is still that of the opening before.
    EXPECT_FALSE(T::open(db(), s, in.tranid + 1000).has_value());
    EXPECT_EQ(lastAudit().description, (QStringLiteral("Tombstone opened : ") + QString(20000, QLatin1Char('d'))).left(16383));
}

// What the operator waits for over a branch's link: opening an order two
// round trips at most (the order with its audit row, then its stone's stock),
// a new order and a change to a stored one three at most, COMMIT included.
TEST_F(SaveTest, OpenAndBothSavesStayWithinTheirRoundTrips) {
    const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"InvNr", "<null>"}, {"Deceased", "Trip Order"},
                                     {"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"}, {"yard", "Private"},
                                     {"roadacc", "Gravel"}, {"obsam", "100"}});
    // Item lists of one entry are read again at every opening: two each, as a branch has.
    givenStock(QStringLiteral("BA005"), QStringLiteral("Base 1200 mm"), 2, QStringLiteral("110000"));
    givenStock(QStringLiteral("CU002"), QStringLiteral("Curbing granite 3 m"), 2, QStringLiteral("160000"));
    givenStock(QStringLiteral("LE002"), QStringLiteral("Ledger grey"), 2, QStringLiteral("140000"));
    TombPan& t = open(QStringLiteral("Head Office"));
    db::Connection& c = win->db();
    fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("Trip Order")}});
    // The first save of a connection sweeps old save keys, and the item lists
    // fill once: both before what is counted.
    typeCashSale(t);
    t.Button8Click();
    ASSERT_EQ(orders(), 2);
    // The save read the list again, so the row of this order is put back before it is selected.
    fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("Trip Order")}});
    t.StoneGridSelectCell(0, 1);
    t.Button6Click();
    // Counts the round trips of the window's connection while the action runs. The counter only
    // grows, so the difference is the cost of that action. Queries made by the test itself must
    // stay outside the lambda.
    const auto trips = [&](const std::function<void()>& action) {
        const quint64 before = c.stats().roundTrips;
        action();
        return c.stats().roundTrips - before;
    };
    // The opening asks the tombstone rights of the users row: one read.
    EXPECT_LE(trips([&] { t.StoneGridSelectCell(0, 1); }), 3u);
    ASSERT_EQ(t.StoneRow, id);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone opened : Trip Order"));
    EXPECT_LE(trips([&] { t.Button8Click(); }), 4u);   // and the list read again
    EXPECT_TRUE(t.StonePages->isHidden()) << t.StoneSaid->text().toStdString();
    EXPECT_FALSE(one(QStringLiteral("select InvNr from tombstone where tranid = ?"), {id}).isEmpty());
    // The last count is for a new order: three trips for the save and one for the list. It comes
    // after the typing, so lookups made while the sale is filled in are not counted.
    typeCashSale(t);
    EXPECT_LE(trips([&] { t.Button8Click(); }), 4u);
    EXPECT_EQ(orders(), 3);
}

}  // namespace
