/*
 * Exercises the issuing, numbering, printing and reprinting of funeral receipts, both from a saved
 * arrangement and at the receipt desk. A test puts rows in the tables, works the panels through
 * the fixture's helpers or calls the fr functions directly, then reads back the rows, the branch
 * counters, the dialogs and the recorded print jobs. Both ways of issuing share one counter per
 * branch and one table, funrec, and a number held there by any branch is skipped. Several tests
 * set faults on the window's connection around the COMMIT; these are armed after the panel is
 * filled and taken off before the results are read.
 */
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <mutex>
#include <set>
#include <mutex>
#include <thread>

#include "ArrangeFixture.h"
#include "funerals/Api.h"
#include "funerals/FunReceipt.h"
#include "funerals/FunReceiptPanel.h"
#include "funerals/MemberCredit.h"
#include "funerals/ReceiptDesk.h"
#include "payments/Api.h"
#include "platform/db/Db.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "support/Cups.h"
#include "support/Race.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace fr = funerals::funrec;

namespace {

// Printing goes to a recorder and the counters start from known numbers, so the tests can expect
// exact receipt numbers and count the slips.
class FunReceiptTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // The default is the printer that slips should not use, so a job found on "Receipt" shows
        // that the printer was chosen and not just taken as the default.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>();
        // No branch is named, so Borelo and Castry stand at the same number. funrec counts the
        // funeral receipts and nextrec the members' credit receipts.
        db().exec(QStringLiteral("update branch set funrec = 120"));
        db().exec(QStringLiteral("update branch set nextrec = 500"));
    }
    void TearDown() override {
        // The recorder goes first, while the made-up printer list still stands; only then is the
        // list given up.
        rec.reset();
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        sysinfo::setScreenSize({});
        ArrangeTest::TearDown();
    }
    // The balance is text in rands, as the funeral row keeps it. The id returned is the row's
    // tranid, by which the tests read the slots back.
    qlonglong givenArrangement(const QString& balance = QStringLiteral("1500.00")) {
        db().exec(QStringLiteral("insert into funeral (DecName, Branch, LidNo, AuthNo, Balance) values ('Thabo Nkosi', 'Borelo', "
                                 "'00001234', 'A1', ?)"),
                  {balance});
        return qlonglong(db().lastInsertId());
    }
    // The arrangements panel holding the saved row, its totals page showing the balance.
    FunReceipts* onArrangement(qlonglong id, const QString& shownBalance = QStringLiteral("1500.00")) {
        // A window already open is kept, so a test can come here after using the desk without
        // logging in again. A test that wants a new window must reset win first.
        if (!win) open();
        // These two fields of the state make the page stand for a saved row: no new arrangement,
        // and the id of the one selected.
        v->state.NewFun = false;
        v->state.FunSel = id;
        v->FunBal->setText(shownBalance);
        v->FunName->setText(QStringLiteral("Thabo Nkosi"));
        v->FunLidno->setText(QStringLiteral("00001234"));
        return win->get<FunReceipts>();
    }
    // The panel is opened through its own handler each time, so a refusal at opening is met here
    // as well. The amount is typed in whole rands.
    void pay(FunReceipts* r, const QString& amount, const QString& payer = QStringLiteral("Lindiwe Nkosi")) {
        r->IssueFunRecClick();
        r->FunRecAm->setText(amount);
        r->FunRecPayer->setText(payer);
        r->FunRecSave->click();
    }
    // An empty result marks the test as failed but still returns an empty row, so the caller reads
    // blanks instead of taking the first row of nothing.
    db::Row row(const QString& sql, const db::Params& p = {}) {
        const auto r = db().query(sql, p);
        EXPECT_FALSE(r.empty()) << sql.toStdString();
        return r.empty() ? db::Row() : r.first();
    }
    // A column name cannot be bound as a parameter, so it is joined into the text; pass plain
    // literals. The branch is bound.
    qlonglong counter(const QString& col, const QString& branch = QStringLiteral("Borelo")) {
        return row(QStringLiteral("select ") + col + QStringLiteral(" as n from branch where branchname = ?"), {branch}).toInt(u"n");
    }
    // The desk is opened through its menu action each time, so calling this again after a sale
    // brings back the panel that had closed itself.
    RecFune* desk() {
        if (!win) open();
        win->action(QStringLiteral("PrintReceipt1"))->trigger();
        return win->get<RecFune>();
    }
    // The handler is called after the choice is set. The kind must be spelled as in the list: an
    // unknown one gives index -1, which is no choice.
    void choose(RecFune* d, const QString& kind) {
        d->ComboBox46->setCurrentIndex(d->ComboBox46->findText(kind));
        d->combobox46Change();
    }
    // The desk open on a tombstone receipt ready to print.
    RecFune* tombstoneAtTheDesk(const QString& amount = QStringLiteral("300")) {
        RecFune* d = desk();
        choose(d, QStringLiteral("Tombstone"));
        // The payer, the amount and the stone number return word for word in the messages the save
        // tests expect, so changing them here means changing those texts too.
        d->Edit251->setText(QStringLiteral("Stone Payer"));
        d->Edit252->setText(QStringLiteral("8001015009087"));
        d->Edit253->setText(amount);
        d->Edit254->setText(QStringLiteral("ST-9"));
        d->Edit255->setText(QStringLiteral("J-4"));
        return d;
    }
    // The premium comes back as the discount on the credit, and paidUntil is the date the credit
    // moves on. Status 3 is an active policy; the refusal test passes 5.
    void givenLededata(const QString& lidno, const QDate& paidUntil, int premium, const QString& status = QStringLiteral("3")) {
        db().exec(QStringLiteral("insert into lededata (lidno, sur, status, betmet, bettot, initialpayment, orgid, lidtipe, mndagter) "
                                 "values (?, 'Member', ?, 1, ?, ?, 2, 7, 5)"),
                  {lidno, status, db::sqlDate(paidUntil), premium});
    }
    // The printer names in the order of the jobs, so a test can compare both the number of slips
    // and where they went.
    QStringList printed() {
        QStringList out;
        for (const auto& j : rec->jobs) out << j->printer;
        return out;
    }

    // Held by pointer so that a test can drop it before its end, as the one that prints to a real
    // queue does.
    std::unique_ptr<print::Recorder> rec;
};

TEST_F(FunReceiptTest, AmountsAndBalancesAsText) {
    struct Case { qlonglong cents; const char* text; };
    // The sign must survive when there are no whole rands: -5 cents has zero rands, yet must read
    // -0.05. The last case is more cents than 32 bits can hold.
    for (const Case c : {Case{5, "0.05"}, Case{-5, "-0.05"}, Case{57, "0.57"}, Case{0, "0.00"}, Case{100000, "1000.00"},
                         Case{-10000, "-100.00"}, Case{123456789012, "1234567890.12"}})
        EXPECT_EQ(fr::balanceText(c.cents), QString::fromLatin1(c.text)) << c.cents;
    struct Comma { const char* typed; const char* stored; bool ok; };
    // A comma before three digits parts the thousands and is dropped, so 1,500 becomes 1500;
    // before two digits it is the decimal point, so 150,50 becomes 150.50. With two commas the
    // text is left as it was and the amount is refused, as are zero and negative amounts.
    for (const Comma c : {Comma{"1,500", "1500", true}, Comma{"150,50", "150.50", true}, Comma{"1,500,00", "1500,00", false},
                          Comma{"200", "200", true}, Comma{"12.5", "12.5", true}, Comma{"-3", "-3", false}, Comma{"0", "0", false}}) {
        EXPECT_EQ(fr::commaRule(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(fr::deskAmount(fr::commaRule(QString::fromLatin1(c.typed))), c.ok) << c.typed;
    }
    EXPECT_EQ(fr::bodyTag(QStringLiteral("Gorvik"), QStringLiteral("734")), QStringLiteral("GO0000734"));
    // Not each branch has letters for its tags: for this one the number is padded to seven digits
    // and nothing is put in front.
    EXPECT_EQ(fr::bodyTag(QStringLiteral("Hanlow"), QStringLiteral("734")), QStringLiteral("0000734"));
}

// Three receipts fill the three slots and bring the balance down; a fourth is
// refused before a number is taken; the numbers skip those funrec holds.
TEST_F(FunReceiptTest, ThreeSlotsFillInOrderAndAFourthIsRefused) {
    // An arrangement's receipt moves the counter from 120 to 121 first and looks for a free number
    // from there. 121 and 122 are held, one of them by another branch, so the receipt gets 123.
    db().exec(QStringLiteral("insert into funrec (recnr, branch) values ('121', 'Castry'), ('122', 'Borelo')"));
    const qlonglong id = givenArrangement();
    FunReceipts* r = onArrangement(id);
    pay(r, QStringLiteral("500"));
    ASSERT_TRUE(r->FunReceipt->isHidden());
    db::Row f = row(QStringLiteral("select Rec1Nr, Rec1Am, RecOperator1, Balance from funeral where tranid = ?"), {id});
    EXPECT_EQ(f.str(u"Rec1Nr"), QStringLiteral("123"));
    // The slot and the funrec row hold cents, 500 rands as 50000, while the balance on the funeral
    // row is text in rands.
    EXPECT_EQ(f.str(u"Rec1Am"), QStringLiteral("50000"));
    EXPECT_EQ(f.str(u"RecOperator1"), QStringLiteral("John Smith"));
    EXPECT_EQ(f.str(u"Balance"), QStringLiteral("1000.00"));
    // The counter moves by one for the receipt and does not jump to the number given. The next
    // search starts at 122, passes the numbers held and ends at 124.
    EXPECT_EQ(counter(QStringLiteral("funrec")), 121);
    db::Row k = row(QStringLiteral("select amount, balance, payer, datemod, branch from funrec where recnr = '123'"));
    EXPECT_EQ(k.str(u"amount"), QStringLiteral("50000"));
    EXPECT_EQ(k.str(u"balance"), QStringLiteral("100000"));
    // Receipts on arrangements carry no datemod, and the desk's reprint list below leaves out a
    // row without one.
    EXPECT_TRUE(k.value(u"datemod").isNull());
    EXPECT_EQ(v->FunBal->text(), QStringLiteral("1000.00"));
    EXPECT_TRUE(r->lastSlip.contains(QStringLiteral(" Payment Received : R500.00")));
    EXPECT_EQ(r->lastSlip.value(10), QStringLiteral(" Receipt Nr : 123"));
    EXPECT_EQ(r->lastSlip.size(), 36);
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->jobs[0]->texts().contains(QStringLiteral("    Thabo Nkosi")));

    // A reopening shows the total again: the next receipt counts from the file.
    v->FunBal->setText(QStringLiteral("1500.00"));
    // The file says 1000.00 although the page shows 1500.00. Counted from the file the balance
    // becomes 0.00; counted from the page it would have been 500.00.
    pay(r, QStringLiteral("1000"));
    EXPECT_EQ(row(QStringLiteral("select Balance from funeral where tranid = ?"), {id}).str(u"Balance"), QStringLiteral("0.00"));
    // Paying more than is owed is allowed: the balance goes below zero to -100.00.
    pay(r, QStringLiteral("100"));
    f = row(QStringLiteral("select Rec2Nr, Rec3Nr, Rec3Am, Balance from funeral where tranid = ?"), {id});
    EXPECT_EQ(f.str(u"Rec2Nr"), QStringLiteral("124"));
    EXPECT_EQ(f.str(u"Rec3Nr"), QStringLiteral("125"));
    EXPECT_EQ(f.str(u"Balance"), QStringLiteral("-100.00"));

    // Read before the fourth attempt, so that both refusals, at the opening and in the save
    // itself, can be shown to use no number.
    const qlonglong before = counter(QStringLiteral("funrec"));
    dialogs.errors.clear();
    r->IssueFunRecClick();
    EXPECT_TRUE(r->FunReceipt->isHidden());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("three receipts")));
    // The save refuses too (the panel left open from before), and no number is used.
    const auto o = fr::issueOnArrangement(db(), win->session, {id, 10, QStringLiteral("x"), {}, sysinfo::today(), QStringLiteral("1.00")});
    EXPECT_EQ(o.result, fr::Result::SlotsFull);
    EXPECT_EQ(counter(QStringLiteral("funrec")), before);

    // The list shows the three slots.
    r->ViewRecClick();
    // The column comes first, then the row: cell(2, 3) is the amount of the third receipt. Row 0
    // is not one of the receipts.
    EXPECT_EQ(r->FunRecGrid->cell(1, 1), QStringLiteral("123"));
    EXPECT_EQ(r->FunRecGrid->cell(2, 1), QStringLiteral("500.00"));   // rands, as the slip shows them
    EXPECT_EQ(r->FunRecGrid->cell(2, 3), QStringLiteral("100.00"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Funeral receipts viewed ") + QString::number(id));
}

TEST_F(FunReceiptTest, TheReceiptPanelRefusesAnEmptyPayerAndAnAmountNotInWholeRands) {
    FunReceipts* r = onArrangement(givenArrangement());
    // The panel takes whole rands without marks. 1,000 and 12.50 are refused here although the
    // desk's amount rule would accept both.
    for (const char* amount : {"", "12.50", "1,000", "-5", "abc"}) {
        pay(r, QString::fromLatin1(amount));
        EXPECT_FALSE(r->Label186->isHidden()) << amount;
    }
    // The amount is good this time, so it is the empty payer that stops the receipt, with a label
    // of its own.
    pay(r, QStringLiteral("100"), QString());
    EXPECT_FALSE(r->Label189->isHidden());
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
    EXPECT_EQ(counter(QStringLiteral("funrec")), 120);
}

// A failure half-way leaves nothing: no row, no slot, no number used.
TEST_F(FunReceiptTest, AFailureHalfWayLeavesNothingWritten) {
    const qlonglong id = givenArrangement();
    FunReceipts* r = onArrangement(id);
    // The hook answers true just before the update that fills the slot on the funeral row, and
    // that statement then fails. Whatever the save had written up to there must be rolled back
    // with it, the counter too.
    win->db().faults = [](bool after, const QString& sql) { return !after && sql.startsWith(QStringLiteral("update funeral set Rec")); };
    pay(r, QStringLiteral("500"));
    win->db().faults = nullptr;
    EXPECT_FALSE(dialogs.errors.isEmpty());
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
    EXPECT_TRUE(row(QStringLiteral("select Rec1Nr from funeral where tranid = ?"), {id}).str(u"Rec1Nr").isEmpty());
    EXPECT_EQ(counter(QStringLiteral("funrec")), 120);
    // The slip is printed after the save stands, so a save that was undone leaves no job.
    EXPECT_TRUE(rec->jobs.empty());
}

// Two cashiers of one branch at once, on the desk and on arrangements: every number once.
TEST_F(FunReceiptTest, TwoCashiersAtOnceGetDistinctNumbers) {
    open();
    std::vector<qlonglong> ids;
    // The threads work from a copy of the session, not from the window that lives on the main
    // thread.
    const Session s = win->session;
    // Each thread needs a connection of its own, since the numbers are kept apart by what the
    // database does between two connections.
    const auto ws = workstations(2);
    std::mutex m;
    std::vector<QString> numbers;
    // An arrangement has room for three receipts, so new ones are made for each round and no issue
    // is refused for want of a slot.
    auto arrangements = [&] {
        ids.clear();
        for (int i = 0; i < 8; ++i) ids.push_back(givenArrangement());
    };
    arrangements();
    raceRounds(2, 3, [&](int t, int) {
        db::Connection& c = *ws[size_t(t)];
        for (int i = 0; i < 8; ++i) {
            QString number;
            // Thread 0 issues at the desk and the other on arrangements, so both ways of taking a
            // number run against each other on one counter.
            if (t == 0) {
                fr::DeskReceipt d;
                d.kind = fr::Kind::Tombstone;
                d.payer = QStringLiteral("P");
                d.amount = QStringLiteral("100");
                number = fr::issueDesk(c, s, d, nullptr).number;
            } else {
                number = fr::issueOnArrangement(c, s, {ids[size_t(i)], 10, QStringLiteral("P"), {}, sysinfo::today(), QStringLiteral("100.00")}).number;
            }
            // Both threads add to the one list of numbers; the lock covers that and not the
            // issuing, which must run side by side.
            const std::lock_guard<std::mutex> g(m);
            numbers.push_back(number);
        }
    }, [&](int r) {
        const std::set<QString> distinct(numbers.begin(), numbers.end());
        // Two threads with eight receipts make 16 a round, and the rows of earlier rounds stay:
        // 16, 32, then 48. An empty number would mean that an issue had failed, which is looked
        // for separately.
        EXPECT_EQ(distinct.size(), size_t(16 * (r + 1)));
        EXPECT_FALSE(distinct.count(QString()));
        EXPECT_EQ(row(QStringLiteral("select count(distinct recnr) as n, count(*) as t from funrec")).toInt(u"n"), 16 * (r + 1));
        arrangements();
    });
}

// Four Borelo and four Castry workstations whose counters stand at one value,
// at the desk and on arrangements: no number is handed out twice, whatever
// its branch, round after round.
TEST_F(FunReceiptTest, EightWorkstationsOfTwoBranchesNeverShareANumber) {
    open();
    // Eight stations with 25 receipts make 200 numbers a round. The rounds repeat because a clash
    // depends on timing and may not show in a single one.
    constexpr int kStations = 8, kEach = 25, kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Each round begins with an empty table and both branches at 120, so the two counters
        // offer the same numbers again and the branches are bound to meet.
        db().exec(QStringLiteral("delete from funrec"));
        db().exec(QStringLiteral("delete from funeral"));
        db().exec(QStringLiteral("update branch set funrec = 120"));
        std::vector<std::vector<qlonglong>> arrangements(kStations);
        // Odd stations work on arrangements, and one arrangement takes three receipts: 25 receipts
        // need (25 + 2) / 3 = 9 of them, the last holding a single receipt. They are made here,
        // before the threads start.
        for (int i = 1; i < kStations; i += 2)
            for (int k = 0; k < (kEach + 2) / 3; ++k) arrangements[size_t(i)].push_back(givenArrangement());
        std::mutex m;
        std::vector<QString> numbers;
        QStringList failures;
        auto station = [&](int i) {
            // An exception leaving a thread's function would end the whole program, so it is
            // caught here and kept as text for the main thread to report.
            try {
                Session s = win->session;
                // Stations 0 to 3 are Borelo and 4 to 7 Castry, while odd and even decide between
                // arrangement and desk. Each branch thus has two stations of either kind.
                s.UserBranch = i < kStations / 2 ? QStringLiteral("Borelo") : QStringLiteral("Castry");
                auto c = newConnection();
                for (int k = 0; k < kEach; ++k) {
                    QString number;
                    if (i % 2 == 0) {
                        fr::DeskReceipt d;
                        d.kind = fr::Kind::Tombstone;
                        d.payer = QStringLiteral("P");
                        d.amount = QStringLiteral("100");
                        number = fr::issueDesk(*c, s, d, nullptr).number;
                    } else {
                        // k / 3 gives three receipts in a row to the same arrangement: 0, 1 and 2
                        // go to the first, and 24 goes to the ninth.
                        number = fr::issueOnArrangement(*c, s, {arrangements[size_t(i)][size_t(k / 3)], 10, QStringLiteral("P"), {},
                                                                sysinfo::today(), QStringLiteral("100.00")})
                                     .number;
                    }
                    std::lock_guard<std::mutex> g(m);
                    numbers.push_back(number);
                }
            } catch (const db::Error& e) {
                std::lock_guard<std::mutex> g(m);
                failures << e.message();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                failures << QString::fromLocal8Bit(e.what());
            } catch (...) {
                std::lock_guard<std::mutex> g(m);
                failures << QStringLiteral("unknown exception");
            }
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < kStations; ++i) threads.emplace_back(station, i);
        // The threads use the locals of this round by reference, so they must be joined before the
        // results are read and the locals go.
        for (auto& t : threads) t.join();
        // Failures are looked at first: a station that stopped early would otherwise show up below
        // as missing numbers, without the reason.
        ASSERT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        const std::set<QString> distinct(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers.size(), size_t(kStations * kEach));
        EXPECT_EQ(distinct.size(), numbers.size()) << "repeated numbers: " << numbers.size() - distinct.size();
        EXPECT_FALSE(distinct.count(QString()));
        // The numbers handed back and the rows on file are counted separately, so a number that
        // was returned but not written is noticed.
        EXPECT_EQ(row(QStringLiteral("select count(distinct recnr) as n from funrec")).toInt(u"n"), kStations * kEach);
    }
}

// The answer to a receipt's COMMIT is lost and the server is out of reach
// while the save looks for its key: the cashier reads which receipt may
// stand, and the next press looks it up before saving, so the receipt is on
// file once whether or not it had committed.
TEST_F(FunReceiptTest, AReceiptWhoseOutcomeIsUnknownIsLookedUpByTheNextPress) {
    const qlonglong id = givenArrangement();
    // Set by the fill steps below, which capture these pointers by reference. r stays null as long
    // as the tombstone panel is tried, and the check of the balance further down relies on that.
    RecFune* d = nullptr;
    FunReceipts* r = nullptr;
    // The same course is run for both panels. what is the receipt as the messages describe it, and
    // slips is the number of jobs expected: two copies at the desk, one on an arrangement.
    struct Panel {
        const char* what;
        std::function<void()> fill;
        std::function<void()> press;
        std::function<bool()> closed;
        int slips;   // printed once the receipt stands
    };
    const Panel panels[] = {
        {"The tombstone receipt of R300 from Stone Payer for stone ST-9",
         [&] { d = tombstoneAtTheDesk(); },
         [&] { d->PrintFunRec->click(); }, [&] { return d->isHidden(); }, 2},
        {"The receipt of R500 from Lindiwe Nkosi on the funeral of Thabo Nkosi",
         [&] {
             r = onArrangement(id);
             r->IssueFunRecClick();
             r->FunRecAm->setText(QStringLiteral("500"));
             r->FunRecPayer->setText(QStringLiteral("Lindiwe Nkosi"));
         },
         [&] { r->FunRecSave->click(); }, [&] { return r->FunReceipt->isHidden(); }, 1},
    };
    auto receipts = [&] { return row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"); };
    for (const Panel& p : panels) {
        // In both cases the answer to the COMMIT is lost. With Unknown the receipt is on file,
        // with UnknownNotSent it is not, and the cashier is told the same thing in either case.
        for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
            const bool committed = fault == CommitFault::Unknown;
            const QString what = QString::fromLatin1(p.what);
            SCOPED_TRACE(what.toStdString() + (committed ? " committed" : " not committed"));
            db().exec(QStringLiteral("delete from funrec"));
            // The first slot and the balance are put back, so each run pays R500 on 1500.00.
            db().exec(QStringLiteral("update funeral set Rec1Nr = null, Rec1Am = null, Balance = '1500.00'"));
            dialogs.errors.clear();
            dialogs.messages.clear();
            p.fill();
            // Armed after the panel is filled, so that the statements run while opening it do not
            // meet the fault.
            injectCommitFault(win->db(), fault);
            p.press();
            // With the fault gone the server can be reached again, and the next press is able to
            // look the receipt up.
            win->db().faults = nullptr;
            ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(dialogs.errors[0].startsWith(what + QStringLiteral(" may have been saved: "))) << dialogs.errors[0].toStdString();
            EXPECT_EQ(receipts(), committed ? 1 : 0);
            // The panel stays open with its fields, since the next press must carry the same
            // receipt for the lookup to recognise it.
            EXPECT_FALSE(p.closed());

            // No slip is given out while nobody knows whether the receipt stands.
            EXPECT_TRUE(rec->jobs.empty());
            p.press();   // the same receipt again
            // One row either way: a committed receipt is found and not saved a second time, and
            // one that was not committed is saved now.
            EXPECT_EQ(receipts(), 1);
            EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(p.closed());
            // Found or saved now: its slips come out as after a plain save, and the balance shows what it left.
            EXPECT_EQ(rec->jobs.size(), size_t(p.slips));
            // The recorder is shared by the four runs, and each starts by expecting no jobs.
            rec->jobs.clear();
            if (r) {
                EXPECT_EQ(v->FunBal->text(), QStringLiteral("1000.00"));
            }
            // The message about finding the receipt belongs to the committed case alone. In the
            // other case the press is an ordinary save.
            if (committed) {
                ASSERT_FALSE(dialogs.messages.isEmpty());
                EXPECT_EQ(dialogs.messages.last(), what + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
            }
        }
    }
}

// The connection dies as the first statement after a receipt's COMMIT is
// sent: the receipt stands, and the cashier reads that it is saved and what
// was not done, never only that the connection was lost.
TEST_F(FunReceiptTest, WorkAfterTheCommitThatFailsSaysTheReceiptIsSaved) {
    const qlonglong id = givenArrangement();
    RecFune* d = tombstoneAtTheDesk();
    // Printing must be switched on for this operator, or the second message below could not say
    // that the receipt was printed.
    ASSERT_EQ(win->session.PrinterOn, QStringLiteral("Y"));
    // The fault is armed again before the second receipt, so each of the two saves loses its
    // connection after its own COMMIT.
    dropAfterCommit(win->db());
    d->PrintFunRec->click();
    FunReceipts* r = onArrangement(id);
    dropAfterCommit(win->db());
    pay(r, QStringLiteral("500"));
    win->db().faults = nullptr;
    // Both receipts are on file in spite of the two errors, because the connection went after the
    // COMMIT.
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 2);
    ASSERT_EQ(dialogs.errors.size(), 2) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    const QString lost = QStringLiteral(": the connection to the database was lost.\n");
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Tombstone receipt 120 is saved, but its audit entries were not written") + lost))
        << dialogs.errors[0].toStdString();
    // The desk took 120 and left the counter at 121. The arrangement's receipt moves the counter
    // first, to 122, and takes that number.
    EXPECT_TRUE(dialogs.errors[1].startsWith(QStringLiteral("Funeral receipt 122 is saved and printed, but its audit entry was not written") +
                                             lost))
        << dialogs.errors[1].toStdString();
    EXPECT_TRUE(d->isHidden());
    EXPECT_TRUE(r->FunReceipt->isHidden());
}

// The desk's save cut just before its COMMIT (the connection gone, or the
// server out of reach as well): one box, and no audit row of the click on
// file, least of all one saying it was done. The next click saves the
// receipt with the rows of both clicks; the rows of a save whose outcome
// stayed unknown went with it, if it stood, and are not written again.
TEST_F(FunReceiptTest, ADeskReceiptCutBeforeItsCommitLeavesNoRowSayingItWasDone) {
    // Neither case leaves a receipt on file. They differ in what the program knows: with NotSent
    // it is sure that nothing was saved, with UnknownNotSent it is not.
    for (const CommitFault fault : {CommitFault::NotSent, CommitFault::UnknownNotSent}) {
        SCOPED_TRACE(fault == CommitFault::NotSent ? "not sent" : "not sent, unknown");
        db().exec(QStringLiteral("delete from funrec"));
        db().exec(QStringLiteral("delete from accesslog"));
        dialogs.errors.clear();
        dialogs.messages.clear();
        RecFune* d = tombstoneAtTheDesk();
        // Counted after the desk is open and filled, so rows written by the opening are not taken
        // for rows of the click.
        const int rows = row(QStringLiteral("select count(*) as n from accesslog")).toInt(u"n");
        injectCommitFault(win->db(), fault);
        d->PrintFunRec->click();
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The tombstone receipt of R300 from Stone Payer for stone ST-9 ")))
            << dialogs.errors[0].toStdString();
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
        // The audit rows of the click are undone together with the receipt, so the log holds what
        // it held before.
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from accesslog")).toInt(u"n"), rows);

        d->PrintFunRec->click();
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 1);
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from accesslog where Description = 'Funeral Receipt Done.'")).toInt(u"n"), 1);
        // After NotSent the rows of the first click are known to be lost and are written along
        // with those of the second, which makes two. After an unknown outcome they may already be
        // on file, so they are not repeated and one remains.
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from accesslog where Description = 'Funeral Receipt click save.'")).toInt(u"n"),
                  fault == CommitFault::NotSent ? 2 : 1);
    }
}

// The right to issue a funeral receipt is asked at the click, whatever the
// buttons showed when the right was there.
TEST_F(FunReceiptTest, AReceiptOnAnArrangementAsksForItsRightAtTheClick) {
    // The panel is opened while the right is still held, so the first refusal has to come from the
    // save and not from the opening.
    FunReceipts* r = onArrangement(givenArrangement());
    r->IssueFunRecClick();
    r->FunRecAm->setText(QStringLiteral("500"));
    r->FunRecPayer->setText(QStringLiteral("Lindiwe Nkosi"));
    // The right is withdrawn in the users row while the session stays logged in, so the click has
    // to ask the database again.
    storeRights(win->session.userId, {26}, false);   // "Funeral Receipt", withdrawn in the users row
    dialogs.messages.clear();
    r->FunRecSave->click();
    // The panel is closed and opened again, which brings the second of the two equal messages: the
    // right is asked for at the opening as well.
    r->FunRecCanClick();
    r->IssueFunRecClick();
    EXPECT_TRUE(r->FunReceipt->isHidden());
    EXPECT_EQ(dialogs.messages, QStringList(2, QStringLiteral("You may not issue a funeral receipt: the right \"Funeral Receipt\" is not granted.")));
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
    EXPECT_EQ(counter(QStringLiteral("funrec")), 120);
}

// Numbers held by rows of any branch, older rows among them, further than the
// server walks in one go: the receipt gets the first one after them all.
TEST_F(FunReceiptTest, ALongRunOfNumbersTakenIsWalkedToItsEnd) {
    open();
    // seq_120_to_2600 is a table MariaDB's sequence engine makes up on the spot, one row per
    // number. It gives 2481 held numbers, starting at the counter's own 120.
    db().exec(QStringLiteral("insert into funrec (recnr, branch) select seq, 'Castry' from seq_120_to_2600"));
    fr::DeskReceipt d;
    d.kind = fr::Kind::Tombstone;
    d.payer = QStringLiteral("P");
    d.amount = QStringLiteral("100");
    EXPECT_EQ(fr::issueDesk(db(), win->session, d, nullptr).number, QStringLiteral("2601"));
    // The search starts at the number it is given: from 1 the first free one is 1 itself. From 120
    // it is 2602, because 2601 was taken by the receipt just issued.
    EXPECT_EQ(fr::firstFree(db(), 1), 1);
    EXPECT_EQ(fr::firstFree(db(), 120), 2602);
}

// The tombstone panel numbers on the same counter and skips what funrec holds.
TEST_F(FunReceiptTest, TheTombstoneReceiptSharesTheCounter) {
    open();
    // 120 is the number the counter offers, held by another branch. The receipt gets 121, and the
    // counter moves from 120 to 121.
    db().exec(QStringLiteral("insert into funrec (recnr, branch) values ('120', 'Castry')"));
    // The amount and the balance are given in rands and stored so, unlike the cents of a receipt
    // on an arrangement.
    TombstoneReceipt t;
    t.payer = QStringLiteral("Stone Buyer");
    t.amount = 300;
    t.balance = 1200;
    t.stonenr = QStringLiteral("ST-1");
    t.jobnr = QStringLiteral("J-1");
    EXPECT_EQ(win->get<FuneralsApi>()->tombstoneReceipt(db(), win->session, t), QStringLiteral("121"));
    EXPECT_EQ(counter(QStringLiteral("funrec")), 121);
    const db::Row k = row(QStringLiteral("select amount, balance, what, comments, branch from funrec where recnr = '121'"));
    EXPECT_EQ(k.str(u"balance"), QStringLiteral("1200"));
    EXPECT_EQ(k.str(u"what"), QStringLiteral("Tombstone"));
    EXPECT_EQ(k.str(u"comments"), QStringLiteral("None"));
}

// Up to the 14th the credit runs to the end of the same month, from the 15th to the end of the
// next.
TEST_F(FunReceiptTest, TheCreditMovesThePaidUntilDateByTheFifteenthRule) {
    struct Case { QDate from, to; };
    // 14 December gives 31 December and 15 December gives 31 January of the next year. A credit
    // into February ends on the 28th, in the leap years 2016 and 2024 too.
    for (const Case c : {Case{{2016, 3, 10}, {2016, 3, 31}}, Case{{2016, 3, 31}, {2016, 4, 30}}, Case{{2016, 1, 31}, {2016, 2, 28}},
                         Case{{2024, 1, 31}, {2024, 2, 28}}, Case{{2016, 12, 31}, {2017, 1, 31}}, Case{{2016, 12, 14}, {2016, 12, 31}},
                         Case{{2016, 12, 15}, {2017, 1, 31}}})
        EXPECT_EQ(PaymentsApi::creditedUntil(c.from), c.to) << c.from.toString().toStdString();
}

// The funeral kind: the body tag, the row, two slips, and the referring
// member credited once whatever the number of receipts.
TEST_F(FunReceiptTest, AFuneralReceiptAtTheDeskCreditsTheReferringMemberOnce) {
    // The desk accepts a body tag that the register holds. Its letters are capitals, as the desk's
    // tag rule makes them.
    givenBody(QStringLiteral("BO0000734"));
    givenLededata(QStringLiteral("00004444"), QDate(2016, 3, 10), 85);
    // membpack names the referring member. The decid is the one typed at the desk, which ties the
    // receipt to this funeral.
    db().exec(QStringLiteral("insert into funeral (DecName, DecId, daterec, membpack, Branch) values ('Thabo', '8001015009087', now(), "
                             "'00004444', 'Borelo')"));
    RecFune* d = desk();
    // The tag is passed in so that the same receipt can be tried first with an unknown body and
    // then with the known one.
    auto fill = [&](const QString& tag) {
        choose(d, QStringLiteral("Funeral"));
        d->Edit245->setText(QStringLiteral("Thabo Nkosi"));
        d->Edit246->setText(QStringLiteral("8001015009087"));
        d->Edit247->setText(tag);
        d->Edit248->setText(QStringLiteral("Lindiwe"));
        d->Edit250->setText(QStringLiteral("0825550199"));
        d->Edit249->setText(QStringLiteral("1,500"));
    };
    // 999 is no body in the register. The label says so, nothing is saved, and the button stays
    // enabled for another try.
    fill(QStringLiteral("999"));
    d->PrintFunRec->click();
    EXPECT_FALSE(d->Label1687->isHidden());
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
    EXPECT_TRUE(d->PrintFunRec->isEnabled());

    fill(QStringLiteral("734"));
    d->PrintFunRec->click();
    const db::Row k = row(QStringLiteral("select recnr, amount, balance, mortno, what, branch, decid, deceased, payercont "
                                         "from funrec order by tranid desc limit 1"));
    // The desk takes the counter's own value, 120, and moves the counter on afterwards, whereas an
    // arrangement's receipt moves it first.
    EXPECT_EQ(k.str(u"recnr"), QStringLiteral("120"));
    // The typed 1,500 is stored as 1500 rands: the comma rule drops the thousands mark, and the
    // desk does not turn rands into cents.
    EXPECT_EQ(k.str(u"amount"), QStringLiteral("1500"));
    EXPECT_EQ(k.str(u"balance"), QStringLiteral("0"));
    EXPECT_EQ(k.str(u"mortno"), QStringLiteral("BO0000734"));
    EXPECT_EQ(k.str(u"what"), QStringLiteral("Funeral"));
    EXPECT_EQ(k.str(u"payercont"), QStringLiteral("0825550199"));
    EXPECT_EQ(counter(QStringLiteral("funrec")), 121);
    // Two desk slips on "Receipt", then the credit slip.
    ASSERT_EQ(rec->jobs.size(), 3u);
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("Receipt"), QStringLiteral("Receipt"), QStringLiteral("Receipt")}));
    EXPECT_TRUE(rec->jobs[0]->texts().contains(QStringLiteral("  Payment Received : R1500")));
    EXPECT_TRUE(rec->jobs[0]->texts().contains(QStringLiteral("If queries or complaints please contact")));
    EXPECT_TRUE(d->isHidden());

    const db::Row credit = row(QStringLiteral("select KWITNO, BEDRAG, DESCR, Bettot, discount, cardused, InsurerContr, GroupID "
                                              "from lidkwit where LIDNO = '00004444'"));
    // The credit is numbered from the branch's other counter, nextrec, which goes from 500 to 501.
    EXPECT_EQ(credit.str(u"KWITNO"), QStringLiteral("500"));
    EXPECT_EQ(credit.str(u"DESCR"), QStringLiteral("Member discount"));
    EXPECT_EQ(credit.str(u"discount"), QStringLiteral("85"));
    // Paid until 10 March, before the 15th, so the credit reaches the end of that same month. The
    // date is written on the credit and on the member's own row.
    EXPECT_EQ(credit.date(u"Bettot"), QDate(2016, 3, 31));
    EXPECT_EQ(credit.toInt(u"InsurerContr"), 0);   // day 10: no month moved
    EXPECT_EQ(row(QStringLiteral("select bettot from lededata where lidno = '00004444'")).date(u"bettot"), QDate(2016, 3, 31));
    // membacc marks the funeral as credited. The second receipt below finds the mark set and gives
    // no further credit.
    EXPECT_EQ(row(QStringLiteral("select membacc from funeral where membpack = '00004444'")).str(u"membacc"), QStringLiteral("y"));
    EXPECT_EQ(counter(QStringLiteral("nextrec")), 501);
    EXPECT_TRUE(d->lastCreditSlip.contains(QStringLiteral("        2016/3/31")));

    // A second receipt for the same deceased: no second credit.
    d = desk();
    fill(QStringLiteral("734"));
    d->PrintFunRec->click();
    // One credit for two receipts: the member is paid for the funeral, not for the number of
    // receipts issued on it.
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from lidkwit")).toInt(u"n"), 1);
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 2);
}

// A desk funeral receipt whose outcome stayed unknown, found on file by the
// next press: its two desk slips and the referring member's credit slip come
// out and the credit shows, as after a plain save; a printer that does not
// take them leaves the cashier told to print again.
TEST_F(FunReceiptTest, ADeskFuneralReceiptFoundOnFilePrintsItsThreeSlips) {
    givenBody(QStringLiteral("BO0000734"));
    givenLededata(QStringLiteral("00004444"), QDate(2016, 3, 10), 85);
    db().exec(QStringLiteral("insert into funeral (DecName, DecId, daterec, membpack, Branch) values ('Thabo', '8001015009087', now(), "
                             "'00004444', 'Borelo')"));
    RecFune* d = desk();
    auto fill = [&] {
        choose(d, QStringLiteral("Funeral"));
        d->Edit245->setText(QStringLiteral("Thabo Nkosi"));
        d->Edit246->setText(QStringLiteral("8001015009087"));
        d->Edit247->setText(QStringLiteral("734"));
        d->Edit248->setText(QStringLiteral("Lindiwe"));
        d->Edit249->setText(QStringLiteral("1500"));
    };
    // The second pass has no slip printer, to show that the receipt and the credit stand even when
    // nothing can be printed.
    for (const bool printerTakesIt : {true, false}) {
        SCOPED_TRACE(printerTakesIt ? "printed" : "no slip printer");
        // The credit of the pass before is undone in full: its row, the mark on the funeral and
        // the member's date. With the mark left, no credit would be given this time.
        db().exec(QStringLiteral("delete from funrec"));
        db().exec(QStringLiteral("delete from lidkwit"));
        db().exec(QStringLiteral("update funeral set membacc = null"));
        db().exec(QStringLiteral("update lededata set bettot = '2016-03-10'"));
        rec->jobs.clear();
        dialogs.messages.clear();
        dialogs.errors.clear();
        d = desk();
        fill();
        // The receipt is committed and only the answer is lost, so the next press must find it on
        // file.
        injectCommitFault(win->db(), CommitFault::Unknown);
        d->PrintFunRec->click();
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rec->jobs.empty());
        EXPECT_FALSE(d->isHidden());
        // The printer is taken away between the two presses, so the missing printer meets the
        // receipt that was found and not the first attempt.
        if (!printerTakesIt) print::setPrinterListForTests(QStringList{QStringLiteral("Report")}, QStringLiteral("Report"));

        d->PrintFunRec->click();   // the same receipt again
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 1);
        // The credit was saved with the receipt, and finding the receipt must not credit the
        // member again.
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from lidkwit")).toInt(u"n"), 1);
        EXPECT_TRUE(d->isHidden());
        // The slip texts are made even when no printer takes them, so they are checked in both
        // passes.
        EXPECT_TRUE(d->lastSlip.contains(QStringLiteral("  Payment Received : R1500")));
        EXPECT_TRUE(d->lastCreditSlip.contains(QStringLiteral("        2016/3/31")));
        if (printerTakesIt) {
            ASSERT_EQ(rec->jobs.size(), 3u);
            EXPECT_TRUE(rec->jobs[0]->texts().contains(QStringLiteral("  Payment Received : R1500")));
            // The third job is the credit slip, which carries the credit's own number, 500, and
            // not the receipt's 120.
            EXPECT_TRUE(rec->jobs[2]->texts().contains(QStringLiteral(" Receipt Nr : 500")));
        } else {
            EXPECT_TRUE(rec->jobs.empty());
            ASSERT_FALSE(dialogs.messages.isEmpty());
            // The message about finding the receipt may be in the list as well, so the one about
            // printing is searched for and not expected at a fixed place.
            EXPECT_TRUE(std::any_of(dialogs.messages.begin(), dialogs.messages.end(), [](const QString& m) {
                return m.startsWith(QLatin1String("Funeral receipt 120 is saved but was not printed")) &&
                       m.endsWith(QLatin1String("Print it again with \"Re-Print\"."));
            })) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
            print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        }
        // Both counters go back so that the second pass expects the same 120 and 500.
        db().exec(QStringLiteral("update branch set funrec = 120, nextrec = 500"));
    }
}

// The amount offered for an item follows the stock's unit rule: a coffin's
// selling price is rands, every other item's cents; the card's special price
// is rands with two decimals.
TEST_F(FunReceiptTest, AnItemsPriceIsOfferedInRandsWhateverItsStoredUnit) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, specsell) values "
                             "('CF010', 'Borelo', 'Oak Casket', 2, '4500', '3999.50'), ('PR010', 'Borelo', 'Programme - Lilies', 5, '45000', ''), "
                             "('PR011', 'Borelo', 'Programme - Roses', 5, '1850', '')"));
    RecFune* d = desk();
    choose(d, QStringLiteral("Coffins / Flower"));
    struct Case { const char* item; bool card; const char* amount; };
    // The coffin's 4500 is rands and stays as it is; 45000 cents become 450 and 1850 cents 18.50.
    // Decimals are written only where there are cents.
    const Case cases[] = {{"Oak Casket", false, "4500"}, {"Programme - Lilies", false, "450"},
                          {"Programme - Roses", false, "18.50"}, {"Oak Casket", true, "3999.50"}};
    for (const Case& c : cases) {
        d->ComboBox191->setEditText(QString::fromLatin1(c.item));
        // The tick is taken off for each item, so that the click below sets it and does not clear
        // one left from before.
        d->CheckBox538->setChecked(false);
        if (c.card) {
            d->CheckBox538->click();
            d->Edit753->setText(QStringLiteral("00007777"));
            // Nine keystrokes stand for a scanned card. The count is set after the number is in
            // the field, because filling the field by hand drives it to ten or more, as the sale
            // test below shows.
            win->session.cardcount = 9;
        }
        d->ComboBox191Exit();
        EXPECT_EQ(d->Edit259->text(), QString::fromLatin1(c.amount)) << c.item << (c.card ? " with a card" : "");
    }
}

// Coffin or flower: the serial item of that description is sold with one off
// its row, and a scanned card credits its member (twice for two sales).
TEST_F(FunReceiptTest, ACoffinSaleSellsTheItemAndCreditsTheScannedCard) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, specsell) values "
                             "('CF001', 'Borelo', 'Pine Casket', 3, '1850', '1650.00'), ('CF002', 'Borelo', 'Pine Casket XL', 0, '1', '1.00'), "
                             "('PR001', 'Borelo', 'Programme - Doves', 5, '2000', '20.00')"));
    db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch) values ('CF001', 'Pine Casket', 'PC-1', 'Borelo'), "
                             "('CF001', 'Pine Casket', 'PC-2', 'Borelo'), ('CF001', 'Pine Casket', 'PC-9', 'Castry')"));
    // 15 December is the first day that carries the credit into the next month.
    givenLededata(QStringLiteral("00007777"), QDate(2016, 12, 15), 100);
    RecFune* d = desk();
    choose(d, QStringLiteral("Coffins / Flower"));
    // Three items at Borelo, the one with none on hand among them: an item without stock is still
    // listed and refused later.
    EXPECT_EQ(d->ComboBox191->count(), 3);
    auto sale = [&](const QString& item, const QString& serial, bool card) {
        d->ComboBox191->setEditText(item);
        if (card) {
            d->CheckBox538->click();
            d->Edit753->setText(QStringLiteral("00007777"));
            win->session.cardcount = 9;   // scanned
        }
        // Leaving the item field offers the price and fills the stock numbers, so it must come
        // before one of them is chosen and after the card is in place.
        d->ComboBox191Exit();
        if (!serial.isEmpty()) d->ComboBox237->setCurrentIndex(d->ComboBox237->findText(serial));
        d->Edit256->setText(QStringLiteral("Payer Name"));
        d->Edit257->setText(QStringLiteral("8001015009087"));
        d->Edit258->setText(QStringLiteral("One pine casket"));
        d->PrintFunRec->click();
    };
    // A coffin without its stock number is refused; one without stock says so.
    sale(QStringLiteral("Pine Casket"), QString(), false);
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
    sale(QStringLiteral("Pine Casket XL"), QString(), false);
    // The refusal is written into the item field itself, so the text read there is the message and
    // not an item.
    EXPECT_EQ(d->ComboBox191->currentText(), QStringLiteral("This Coffin No Stock !"));
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);

    sale(QStringLiteral("Pine Casket"), QStringLiteral("PC-2"), true);
    EXPECT_EQ(d->Edit259->text(), QStringLiteral("1650"));   // the card's special price
    const db::Row k = row(QStringLiteral("select recnr, amount, cofname, itemnr, what, item from funrec"));
    EXPECT_EQ(k.str(u"what"), QStringLiteral("Coffin / Flower"));
    EXPECT_EQ(k.str(u"cofname"), QStringLiteral("Pine Casket"));
    EXPECT_EQ(k.str(u"itemnr"), QStringLiteral("PC-2"));
    // Three on hand less one. Besides that the chosen stock number is marked as used with the
    // seller and payer, and the stock movement carries the receipt's number.
    EXPECT_EQ(row(QStringLiteral("select OnHand from stock where StockCode = 'CF001'")).toInt(u"OnHand"), 2);
    EXPECT_EQ(row(QStringLiteral("select used from stockitem where itemnr = 'PC-2'")).str(u"used"), QStringLiteral("John Smith cash sale , Payer Name"));
    EXPECT_TRUE(row(QStringLiteral("select used from stockitem where itemnr = 'PC-1'")).value(u"used").isNull());
    EXPECT_EQ(row(QStringLiteral("select receiptnr, moveamount from stockmove order by tranid desc limit 1")).str(u"receiptnr"), k.str(u"recnr"));
    const db::Row credit = row(QStringLiteral("select Bettot, InsurerContr from lidkwit where LIDNO = '00007777'"));
    // From 15 December 2016 the credit runs to the end of the next month, across the turn of the
    // year.
    EXPECT_EQ(credit.date(u"Bettot"), QDate(2017, 1, 31));
    EXPECT_EQ(credit.toInt(u"InsurerContr"), 5);   // the credited member's own, one month
    // Desk slips on "Receipt", the card's credit slip on the printer of the login.
    ASSERT_EQ(rec->jobs.size(), 3u);
    // The credit slip of a card goes to the printer set for the session, not to the one named
    // "Receipt" that takes the two desk slips.
    EXPECT_EQ(rec->jobs[2]->printer, print::printerAt(win->session.iniprint));

    // A programme without a serial item goes on while it has stock; the card credits again.
    d = desk();
    choose(d, QStringLiteral("Coffins / Flower"));
    sale(QStringLiteral("Programme - Doves"), QString(), true);
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 2);
    EXPECT_EQ(row(QStringLiteral("select OnHand from stock where StockCode = 'PR001'")).toInt(u"OnHand"), 4);
    // A card credits its member for each sale, unlike the referring member of a funeral, who is
    // credited once.
    EXPECT_EQ(row(QStringLiteral("select count(*) as n from lidkwit where LIDNO = '00007777'")).toInt(u"n"), 2);

    // A card typed by hand is refused.
    d = desk();
    choose(d, QStringLiteral("Coffins / Flower"));
    d->CheckBox538->click();
    d->Edit753->setText(QStringLiteral("00007777"));
    // Ticking the box and setting the number without a scan must leave the count above the nine of
    // a card.
    EXPECT_GE(win->session.cardcount, 10);
    d->Edit256->setText(QStringLiteral("P"));
    d->PrintFunRec->click();
    EXPECT_EQ(d->Label2606->text(), QStringLiteral("Card not scanned"));
}

// A card found unknown or inactive as the sale saves: nothing sold, no number
// used, and the click's audit rows still written.
TEST_F(FunReceiptTest, ACardRefusedAsTheSaleSavesTakesNoNumber) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, specsell) values "
                             "('PR001', 'Borelo', 'Programme - Doves', 5, '20.00', '20.00')"));
    // The member exists but with status 5. The other card number has no row at all, which must
    // give a different label.
    givenLededata(QStringLiteral("00008888"), QDate(2016, 12, 15), 100, QStringLiteral("5"));
    RecFune* d = desk();
    const qlonglong before = counter(QStringLiteral("funrec"));
    const struct {
        const char* card;
        const char* label;
    } cases[] = {{"00008888", "Policy not active"}, {"00009999", "No such policy"}};
    for (const auto& c : cases) {
        choose(d, QStringLiteral("Coffins / Flower"));
        d->ComboBox191->setEditText(QStringLiteral("Programme - Doves"));
        d->CheckBox538->click();
        d->Edit753->setText(QString::fromLatin1(c.card));
        // The card counts as scanned, so the refusal has to come from the policy and not from the
        // way the number was entered.
        win->session.cardcount = 9;
        d->ComboBox191Exit();
        d->Edit256->setText(QStringLiteral("Payer Name"));
        d->Edit257->setText(QStringLiteral("8001015009087"));
        d->Edit258->setText(QStringLiteral("Programmes"));
        d->PrintFunRec->click();
        EXPECT_EQ(d->Label2606->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
        EXPECT_EQ(counter(QStringLiteral("funrec")), before);
        EXPECT_EQ(row(QStringLiteral("select OnHand from stock where StockCode = 'PR001'")).toInt(u"OnHand"), 5);
        // No receipt stood: no row says it was done.
        const auto audit = db().query(QStringLiteral("select Description from accesslog order by tranid desc limit 2"));
        ASSERT_EQ(audit.size(), 2u);
        // Newest first: the click, then the data found in order, are logged although the sale was
        // refused.
        EXPECT_EQ(audit[0].str(u"Description"), QStringLiteral("Funeral Receipt data ok, get rec."));
        EXPECT_EQ(audit[1].str(u"Description"), QStringLiteral("Funeral Receipt click save."));
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from accesslog where Description = 'Funeral Receipt Done.'")).toInt(u"n"), 0);
    }
}

// An item whose stock is found gone as the sale saves (a stock number still
// free but none on hand, no row of that description at the branch, or the
// stock number sold elsewhere meanwhile with none on hand): the
// operator reads that it has no stock, and nothing is written, no number used,
// no card credited.
TEST_F(FunReceiptTest, ASaleWithoutStockFoundAsItSavesWritesNothing) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, specsell) values "
                             "('CF002', 'Borelo', 'Pine Casket XL', 0, '1.00', '1.00'), ('PR002', 'Castry', 'Programme - Hands', 5, '20.00', '20.00')"));
    db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch) values ('CF002', 'Pine Casket XL', 'PX-1', 'Borelo')"));
    givenLededata(QStringLiteral("00007777"), QDate(2016, 12, 15), 100);
    // Both counters are noted, since a sale with a card would use a number from each.
    const qlonglong before = counter(QStringLiteral("funrec")), credits = counter(QStringLiteral("nextrec"));
    const struct {
        const char* item;
        const char* serial;
        bool soldElsewhere;   // the serial sold on another workstation after it was chosen
    } cases[] = {{"Pine Casket XL", "PX-1", false}, {"Programme - Hands", "", false}, {"Pine Casket XL", "PX-1", true}};
    // The first coffin has a free stock number but none on hand, the second item has its row at
    // another branch, and the third case loses its number after it was chosen.
    for (const auto& c : cases) {
        RecFune* d = desk();
        choose(d, QStringLiteral("Coffins / Flower"));
        d->ComboBox191->setEditText(QString::fromLatin1(c.item));
        d->CheckBox538->click();
        d->Edit753->setText(QStringLiteral("00007777"));
        win->session.cardcount = 9;
        d->ComboBox191Exit();
        if (*c.serial) d->ComboBox237->setCurrentIndex(d->ComboBox237->findText(QString::fromLatin1(c.serial)));
        // Makes sure the stock number really was offered and chosen, so that the refusal comes
        // from the save and not from an empty field.
        ASSERT_EQ(d->ComboBox237->currentText(), QString::fromLatin1(c.serial));
        d->Edit256->setText(QStringLiteral("Payer Name"));
        d->Edit257->setText(QStringLiteral("8001015009087"));
        d->Edit258->setText(QStringLiteral("One item"));
        // The amount is typed in after the item's own price was offered, so that the sale is not
        // stopped for its amount, even where the branch has no row to price it.
        d->Edit259->setText(QStringLiteral("20"));
        // Done after the choice and before the print button, so the panel still shows the number
        // as free and only the save can find out.
        if (c.soldElsewhere) db().exec(QStringLiteral("update stockitem set used = 'Other desk' where itemnr = 'PX-1'"));
        d->PrintFunRec->click();
        EXPECT_EQ(d->ComboBox191->currentText(), QStringLiteral("This Coffin No Stock !")) << c.item;
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from funrec")).toInt(u"n"), 0);
        EXPECT_EQ(counter(QStringLiteral("funrec")), before);
        EXPECT_EQ(counter(QStringLiteral("nextrec")), credits);
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from lidkwit")).toInt(u"n"), 0);
        EXPECT_EQ(row(QStringLiteral("select count(*) as n from stockmove")).toInt(u"n"), 0);
        // The mark of the other desk must stay as it was, and in the other cases no mark may be
        // left by the refused sale.
        EXPECT_EQ(row(QStringLiteral("select used from stockitem where itemnr = 'PX-1'")).str(u"used"),
                  c.soldElsewhere ? QStringLiteral("Other desk") : QString());
        EXPECT_EQ(row(QStringLiteral("select OnHand from stock where StockCode = 'PR002'")).toInt(u"OnHand"), 5);
        EXPECT_EQ(row(QStringLiteral("select bettot from lededata where lidno = '00007777'")).date(u"bettot"), QDate(2016, 12, 15));
    }
}

// A tombstone receipt, then the reprint of each kind issued today.
TEST_F(FunReceiptTest, TheReprintRebuildsEachKindFromTheStoredRow) {
    // Of these four rows one belongs in the list. The first was issued yesterday, the second has
    // no datemod, as with arrangements, and the last is another cashier's with the same number 79.
    db().exec(QStringLiteral("insert into funrec (recnr, payer, `user`, datemod, what, amount, recdate, deceased, branch) values "
                             "('77', 'Old Payer', 'John Smith', now() - interval 1 day, 'Funeral', '10', curdate(), 'X', 'Borelo'), "
                             "('78', 'Arr Payer', 'John Smith', null, '', '1000', curdate(), '', null), "
                             "('79', 'Goods Payer Two', 'John Smith', now(), 'Coffin / Flower', '20', curdate(), '', 'Castry'), "
                             "('79', 'Other Cashier', 'Someone Else', now(), 'Funeral', '20', curdate(), 'Y', 'Castry')"));
    // Typed with a decimal comma and stored as 150.50. This receipt of today becomes the second
    // entry of the list.
    RecFune* d = tombstoneAtTheDesk(QStringLiteral("150,50"));
    d->PrintFunRec->click();
    EXPECT_EQ(row(QStringLiteral("select amount from funrec where what = 'Tombstone'")).str(u"amount"), QStringLiteral("150.50"));

    d = desk();
    d->ReprintfunClick();
    QStringList listed;
    for (int i = 0; i < d->ComboBox47->count(); ++i) listed << d->ComboBox47->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("79 Goods Payer Two"), QStringLiteral("120 Stone Payer")}));
    // The two slips of the tombstone receipt are cleared away, so that the jobs counted next are
    // the reprint's.
    rec->jobs.clear();
    d->ComboBox47->setCurrentIndex(0);
    d->PrintfunrecreClick();
    ASSERT_EQ(rec->jobs.size(), 2u);
    // The branch and its telephone come from the stored row, which says Castry, and not from the
    // operator's own branch, Borelo.
    EXPECT_EQ(d->lastSlip.value(5), QStringLiteral(" Branch :  Castry"));
    EXPECT_EQ(d->lastSlip.value(6), QStringLiteral(" Tel :  tel Castry"));
    // Two rows carry the number 79. The payer shows that the slip was made from the one chosen in
    // the list.
    EXPECT_EQ(d->lastSlip.value(11), QStringLiteral("  Paid By : Goods Payer Two"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt Re-Printed 79"));
    // The desk is opened and its list filled again before the second reprint.
    d = desk();
    d->ReprintfunClick();
    d->ComboBox47->setCurrentIndex(1);
    d->PrintfunrecreClick();
    EXPECT_EQ(d->lastSlip.value(14), QStringLiteral("    Stone Nr : ST-9"));
    EXPECT_EQ(d->lastSlip.value(6), QStringLiteral(" Tel :  tel Borelo"));
}

TEST_F(FunReceiptTest, ADeskSlipComesOutOfARealQueue) {
    HVX_NEEDS_CUPS();
    // The recorder and the made-up printers must go first, or the slip would be caught before it
    // reached the queue.
    rec.reset();
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    RecFune* d = tombstoneAtTheDesk();
    d->PrintFunRec->click();
    auto& cups = CupsPdf::get();
    const QString pdf = cups.waitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(CupsPdf::queueOf(pdf), QStringLiteral("Receipt"));
    const PdfRead r = readPdf(pdf);
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.find(QStringLiteral("Stone Nr : ST-9")));
    EXPECT_TRUE(r.find(QStringLiteral("Receipt Nr : 120")));
    // The desk prints two copies. The second is waited for so that it does not turn up in a later
    // test.
    cups.waitForPdf();   // the second copy
}

TEST_F(FunReceiptTest, TheDeskAndTheReceiptPanelPassTheScreenCheck) {
    for (QSize screen : checkedScreens()) {
        // The size is set before the old window is dropped, and the helpers then open a new one
        // laid out for it.
        sysinfo::setScreenSize(screen);
        win.reset();
        FunReceipts* r = onArrangement(givenArrangement());
        r->IssueFunRecClick();
        EXPECT_WHOLE(r->FunReceipt);
        RecFune* d = desk();
        // Each kind brings up its own set of fields, so the desk is checked once for each and then
        // with the reprint list open.
        for (const char* kind : {"Funeral", "Tombstone", "Coffins / Flower"}) {
            choose(d, QString::fromLatin1(kind));
            EXPECT_WHOLE(d) << kind;
        }
        d->ReprintfunClick();
        EXPECT_WHOLE(d);
    }
}

}  // namespace
