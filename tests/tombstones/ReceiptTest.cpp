// Tombstone receipts: numbered from the branch's funeral receipt counter into
// the order's slots, the seventh refused, a failure half-way taking no number,
// the slips of a branch town and of head office, and the receipts list.
#include <QtWidgets/QTableView>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "TombFixture.h"
#include "funerals/Api.h"
#include "platform/print/Printers.h"
#include "shared/Session.h"
#include "support/Screens.h"
#include "platform/sysinfo/SysInfo.h"
#include "tombstones/Receipts.h"

using namespace testing_hvx;
namespace T = tombstones;

namespace {

// Exercises the issuing of tombstone receipts against a real database: orders and branch counters
// are seeded with SQL, a receipt is saved, and the tables, page and captured print jobs are
// compared with fixed values. Page tests store an order with paidOrder, show it with openOrder and
// save with pay or with clicks; an order has to be open before a payment is typed. The concurrency
// and round-trip tests go past the page and call T::issueReceipt on connections of their own. What
// ties the tests together is branch.funrec, the next number a branch will try, which has to agree
// with funrec.recnr and the order's Rec1Nr to Rec6Nr.
class ReceiptTest : public TombTest {
protected:
    void SetUp() override {
        TombTest::SetUp();
        // Fixed printer names make the slips' target independent of the machine. Office is passed
        // separately, so a slip that arrives at Receipt shows the printer was picked for receipts.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    void TearDown() override {
        // The list is set through a free function and not held by the fixture, so it is withdrawn
        // here to keep it from reaching the next test.
        print::setPrinterListForTests(std::nullopt);
        TombTest::TearDown();
    }
    // The balance given is what is still owed on the order. The other columns are defaults that
    // reappear in the receipt, such as ST003 and J-100. The value returned is the order's tranid,
    // which the queries use to find it again.
    qlonglong paidOrder(const QString& balance, const QHash<QString, QString>& more = {}) {
        QHash<QString, QString> cols = {{"balance", balance}, {"AuthNo", "TR-1"}, {"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"},
                                        {"JobNo", "J-100"}, {"StoneNr", "ST003"}};
        // Assignment through the key replaces a default instead of adding beside it: {"JobNo",
        // "J-1"} takes the place of J-100.
        for (auto it = more.begin(); it != more.end(); ++it) cols[it.key()] = it.value();
        return givenOrder(cols);
    }
    // Puts a single row with the order's id in the grid and selects column 0, row 1, as row 0
    // holds the headings. A failed ASSERT leaves this helper but not the calling test, which would
    // carry on with no order open.
    void openOrder(TombPan& t, qlonglong id) {
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGridSelectCell(0, 1);
        ASSERT_FALSE(t.StonePages->isHidden());
    }
    // Calls the page's handlers directly, so a disabled button would not stop it; tests that
    // depend on the button's state click it instead. The number box must be locked on its
    // placeholder because the number is not known until the save. Whether the save succeeded is
    // left to the caller, so the same helper serves refusals.
    void pay(TombPan& t, const QString& amount, const QString& comment = {}) {
        t.NewTombRecClick();
        EXPECT_EQ(t.TombRecNr->text(), QStringLiteral("< Auto Allocate >"));
        EXPECT_FALSE(t.TombRecNr->isEnabled());
        EXPECT_EQ(t.TombRecDate->date(), QDate(2026, 3, 31));
        t.tombamount->setText(amount);
        t.TombRecCom->setText(comment);
        t.TombRecSaveClick();
    }
    // Gives the counter as text, ready to compare. It holds the number the next receipt starts
    // from: at 4711 the receipt becomes 4711 and the counter 4712.
    QString counter(const QString& branch) {
        return one(QStringLiteral("select funrec from branch where branchname = ?"), {branch});
    }
};

TEST_F(ReceiptTest, ReceiptsGoIntoTheSlotsAndLowerTheBalance) {
    print::Recorder rec;
    db().exec(QStringLiteral("update branch set funrec = 4711 where branchname = 'Borelo'"));
    const qlonglong id = paidOrder(QStringLiteral("1000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    ASSERT_TRUE(t.NewTombRec->isEnabled());
    pay(t, QStringLiteral("300"), QStringLiteral("Paid by the daughter"));
    EXPECT_TRUE(t.TombReceipt->isHidden());
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("700"));
    // concat_ws leaves out NULL columns, so a column that was not filled shortens the text and
    // fails the comparison. The balance stored with the receipt is the one after payment: 1000 -
    // 300 = 700.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', recnr, payer, amount, recdate, balance, `user`, comments, stonenr, jobnr, branch, "
                                 "what, stonetel) from funrec")),
              QStringLiteral("4711|Sipho Mokoena|300|2026-03-31|700|%1|Paid by the daughter|ST003|J-100|Borelo|Tombstone|0821234567")
                  .arg(win->session.UserName));
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("4712"));
    pay(t, QStringLiteral("200"));
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("500"));
    // The second receipt must take slot 2 and leave slot 1 as it was, and the balance has to
    // follow both payments: 1000 - 300 - 200 = 500.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', Rec1Nr, Rec1Am, Rec1Date, Rec2Nr, Rec2Am, Rec2Date, balance) from tombstone "
                                 "where tranid = ?"),
                  {id}),
              QStringLiteral("4711|300|2026-03-31|4712|200|2026-03-31|500"));
    // The second payment was made with an empty comment, which is stored as the word None.
    EXPECT_EQ(one(QStringLiteral("select comments from funrec where recnr = '4712'")), QStringLiteral("None"));
    // Two slips a receipt, each its own document on the receipt printer.
    ASSERT_EQ(rec.jobs.size(), 4u);
    EXPECT_EQ(rec.jobs[0]->printer, QStringLiteral("Receipt"));
    // Both slips of a receipt carry the same text. The size was asserted first because these lines
    // index into the jobs.
    EXPECT_EQ(rec.jobs[0]->texts(), rec.jobs[1]->texts());
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("  Payment Received : R300")));
    int completed = 0;
    // The comparison adds 1 for a match and 0 otherwise. Two receipts of two slips each must leave
    // four audit rows.
    for (const AuditRow& a : audits()) completed += a.description == QLatin1String("Receipt Print Completed.");
    EXPECT_EQ(completed, 4);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt Print Completed."));
}

// A receipt is whole rands, at least one, and not above the balance: any
// other amount is refused with its reason before a number is taken, at the
// page and again by the save against the balance on file.
TEST_F(ReceiptTest, AReceiptAmountIsWholeRandsNotAboveTheBalance) {
    db().exec(QStringLiteral("update branch set funrec = 900 where branchname = 'Borelo'"));
    const qlonglong id = paidOrder(QStringLiteral("5000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    // No print::Recorder is set up in this test, so the session's PrinterOn is set to N before the
    // one receipt that goes through.
    win->session.PrinterOn = QStringLiteral("N");
    openOrder(t, id);
    const QString above = QStringLiteral(" is more than the order's balance of R5000; no receipt was issued.");
    // The accepted amount has to stay last, because the refusals before it expect counter 900, no
    // funrec row and balance 5000. The two long numbers differ on purpose: fifteen nines still
    // read as a number and are measured against the balance, while twenty nines exceed a 64-bit
    // integer, whose largest value has 19 digits, and are refused as not valid.
    const struct {
        const char* typed;
        QString said;   // empty: issued
    } cases[] = {
        {"0", QStringLiteral("A receipt is for one rand or more; no receipt was issued.")},
        {"000", QStringLiteral("A receipt is for one rand or more; no receipt was issued.")},
        {"-100", QStringLiteral("You must enter a valid amount")},
        {"99.50", QStringLiteral("You must enter a valid amount")},
        {"5001", QStringLiteral("R5001") + above},
        {"999999999999999", QStringLiteral("R999999999999999") + above},
        {"99999999999999999999", QStringLiteral("You must enter a valid amount")},
        {"5000", QString()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        // Real clicks are used here, so a New or Save button left disabled after a refusal would
        // show up as a failure in the next case.
        t.NewTombRec->click();
        t.tombamount->setText(QString::fromLatin1(k.typed));
        t.TombRecSave->click();
        if (k.said.isEmpty()) {
            EXPECT_TRUE(t.TombReceipt->isHidden());
            // Paying exactly the balance is allowed: 5000 - 5000 leaves 0. The number is still
            // 900, which shows that none of the seven refusals used one up.
            EXPECT_EQ(one(QStringLiteral("select concat_ws('|', recnr, amount, balance) from funrec")), QStringLiteral("900|5000|0"));
            EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("901"));
            continue;
        }
        // After a refusal the page stays open with the reason on it, and the counter, the receipts
        // and the order's balance are all as before.
        EXPECT_FALSE(t.TombReceipt->isHidden());
        EXPECT_EQ(t.Label144->text(), k.said);
        EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("900"));
        EXPECT_EQ(one(QStringLiteral("select count(*) from funrec")), QStringLiteral("0"));
        EXPECT_EQ(one(QStringLiteral("select balance from tombstone where tranid = ?"), {id}), QStringLiteral("5000"));
    }
    // Paid meanwhile at another workstation: the save checks the balance on
    // file, refuses, and the page shows it.
    const qlonglong other = paidOrder(QStringLiteral("800"));
    openOrder(t, other);
    // The balance is lowered after the order was opened, so the page still works from 800. An
    // amount of 500 passes there and can be stopped only by the save, which finds 300.
    db().exec(QStringLiteral("update tombstone set balance = '300' where tranid = ?"), {other});
    t.NewTombRec->click();
    t.tombamount->setText(QStringLiteral("500"));
    t.TombRecSave->click();
    EXPECT_EQ(t.Label144->text(), QStringLiteral("R500 is more than the order's balance of R300; no receipt was issued."));
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("300"));
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("901"));
}

TEST_F(ReceiptTest, AnAmountThatIsNotWholeRandsIsRefused) {
    const qlonglong id = paidOrder(QStringLiteral("1000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    // Spaces are not trimmed and a currency letter is not skipped: "10 " and "R10" are refused
    // just like an empty box. All of these would fit the balance of 1000 if they were read
    // leniently, so the refusal has to come from the form of the text.
    for (const char* typed : {"", "1.5", "-3", "1 0", "R10", "10 "}) {
        SCOPED_TRACE(typed);
        pay(t, QString::fromLatin1(typed));
        EXPECT_FALSE(t.Label144->isHidden());
        EXPECT_EQ(t.Label144->text(), QStringLiteral("You must enter a valid amount"));
        EXPECT_FALSE(t.TombReceipt->isHidden());
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from funrec")), QStringLiteral("0"));
    // This test does not set the counter, so 1 is the value the branch starts with, and six
    // refusals must leave it there.
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("1"));
    t.TombRecCanClick();
    EXPECT_TRUE(t.TombReceipt->isHidden());
}

TEST_F(ReceiptTest, TheSeventhIsRefusedBeforeANumberIsTaken) {
    QHash<QString, QString> full;
    // Fills Rec1Nr to Rec6Nr with 101 to 106, so no slot is free. The amount paid below, 100 of
    // 1000, is acceptable by itself, which leaves the full slots as the only ground for refusal.
    for (int k = 1; k <= 6; ++k) full.insert(QStringLiteral("Rec%1Nr").arg(k), QString::number(100 + k));
    const qlonglong id = paidOrder(QStringLiteral("1000"), full);
    db().exec(QStringLiteral("update branch set funrec = 50 where branchname = 'Borelo'"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    pay(t, QStringLiteral("100"));
    EXPECT_TRUE(t.Label144->text().contains(QStringLiteral("six receipts")));
    EXPECT_FALSE(t.TombReceipt->isHidden());
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("50"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from funrec")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select balance from tombstone where tranid = ?"), {id}), QStringLiteral("1000"));
}

TEST_F(ReceiptTest, AFailureHalfWayTakesNoNumber) {
    db().exec(QStringLiteral("update branch set funrec = 80 where branchname = 'Borelo'"));
    const qlonglong id = paidOrder(QStringLiteral("1000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    // The slot's update is refused by the server after the funrec row went in.
    db().exec(QStringLiteral("create trigger tombstone_slot_fault before update on tombstone for each row "
                             "signal sqlstate '22001' set message_text = 'Data too long', mysql_errno = 1406"));
    pay(t, QStringLiteral("100"));
    // The trigger would block any update of tombstone, so it has to be gone before the second
    // payment, and before other tests use the table.
    db().exec(QStringLiteral("drop trigger tombstone_slot_fault"));
    EXPECT_FALSE(t.TombReceipt->isHidden());
    // The counter, the funrec row and the order are written as one unit: when the last of these
    // fails, the counter is back at 80 and no receipt row is left behind.
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("80"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from funrec")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select balance from tombstone where tranid = ?"), {id}), QStringLiteral("1000"));
    // Once the fault is gone the same receipt takes the number the failure gave back.
    pay(t, QStringLiteral("100"));
    EXPECT_EQ(one(QStringLiteral("select recnr from funrec")), QStringLiteral("80"));
}

// The receipt's call commits inside: a lost answer to it is a lost COMMIT.
// The receipt stands once, the panel says so, and the slips carry the number
// and balance read back.
TEST_F(ReceiptTest, ALostAnswerToTheReceiptSavesOnce) {
    print::Recorder rec;
    db().exec(QStringLiteral("update branch set funrec = 610 where branchname = 'Borelo'"));
    const qlonglong id = paidOrder(QStringLiteral("1000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    // The fault is set after the order is on the page and is aimed at tombstone_receipt, so
    // opening the order is not disturbed.
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("tombstone_receipt")});
    pay(t, QStringLiteral("300"));
    win->db().faults = nullptr;
    EXPECT_TRUE(t.TombReceipt->isHidden());
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("700"));
    // group_concat joins all the numbers in the table, so a receipt saved twice would read 610,611
    // here.
    EXPECT_EQ(one(QStringLiteral("select group_concat(recnr) from funrec")), QStringLiteral("610"));
    // Three columns are asked for but two values expected: concat_ws skips a NULL, so the text
    // also proves that slot 2 is still empty.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', Rec1Nr, Rec2Nr, balance) from tombstone where tranid = ?"), {id}),
              QStringLiteral("610|700"));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("610"))) << dialogs.messages.last().toStdString();
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("  Receipt Nr : 610")));
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("    Stone Nr : ST003")));
}

// A receipt whose outcome stayed unknown is looked up at the next press:
// found on file, it is shown and printed as a receipt just saved is, the
// balance and the list as stored.
TEST_F(ReceiptTest, AReceiptFoundSavedAfterAnUnknownOutcomeIsPrinted) {
    print::Recorder rec;
    db().exec(QStringLiteral("update branch set funrec = 720 where branchname = 'Borelo'"));
    const qlonglong id = paidOrder(QStringLiteral("5000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    // The receipts list is opened before the payment, so that the test can see it refreshed when
    // the receipt is found later.
    t.Button10->click();
    ASSERT_FALSE(t.StoneRecGrid->isHidden());
    injectCommitFault(win->db(), CommitFault::Unknown, {QStringLiteral("tombstone_receipt")});
    pay(t, QStringLiteral("300"));
    win->db().faults = nullptr;
    win->db().settings().outcomeWaitMs = 15000;
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("may have been saved"))) << dialogs.errors.last().toStdString();
    // With the outcome unknown nothing may be printed, since a slip would vouch for a receipt that
    // might not exist.
    EXPECT_TRUE(rec.jobs.empty());
    // Save is pressed again without New, so the page still holds the same payment. It must find
    // receipt 720 and not issue 721; a second payment would also bring the balance to 4400 instead
    // of 4700.
    t.TombRecSave->click();
    EXPECT_EQ(one(QStringLiteral("select group_concat(recnr) from funrec")), QStringLiteral("720"));
    EXPECT_TRUE(t.TombReceipt->isHidden());
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("4700"));
    EXPECT_EQ(t.StoneRecGrid->cell(0, 1), QStringLiteral("720"));
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("  Receipt Nr : 720")));
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("  Payment Received : R300")));
}

// Builds the slip's lines directly, with no page or printer. The telephone at the top comes from
// the receipt, while installTel appears only in the town slip's closing lines, so the two are
// given different numbers.
TEST_F(ReceiptTest, TownAndHeadOfficeSlips) {
    Session s;
    s.RecTline1 = QStringLiteral("L1");
    s.RecTLine2 = QStringLiteral("L2");
    s.RecTLine3 = QStringLiteral("L3");
    s.recTLine4 = QStringLiteral("L4");
    s.UserName = QStringLiteral("Cash Ier");
    s.installTel = QStringLiteral("0110001111");
    T::ReceiptOut r;
    r.number = QStringLiteral("4711");
    r.tel = QStringLiteral("0117770000");
    r.payer = QStringLiteral("Sipho Mokoena");
    r.stoneNr = QStringLiteral("ST003");
    s.UserBranch = QStringLiteral("Castry");
    const QStringList town = T::receiptSlip(s, r, QStringLiteral("300"), QDate(2026, 3, 31), QTime(9, 5, 7));
    // The lines both slips share. Entries 5 and 10, the branch and the payment time, are replaced
    // before each comparison, the latter because the date's form comes from ui::shortDate.
    const QStringList head = {"L1", "L2", "L3", "L4", " ", " Branch :  Castry", " Tel :  0117770000", " Cashier :  Cash Ier",
                              "  Receipt Nr : 4711", "  Payment Received : R300", "  Paid On : 31/Mar/2026  09:05:07",
                              "  Paid By : Sipho Mokoena", " ", " Payment received for TombStone : ", "    Stone Nr : ST003",
                              QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 "), "This stone must be collected  ",
                              "     within 60 days.", "", "", " ", " ", " __________________", "   Payer Signature ", " ", " ",
                              " __________________", "   Cashier Signature ", " "};
    QStringList want = head;
    // A town slip adds where to complain and one more marked line before the closing lines; the
    // head office slip goes straight to the closing lines.
    want << "If queries or complaints please contact" << "Head Office at 0110001111" << "on weekdays between 08h00 and 16h30"
         << QString(33, QLatin1Char(' ')) + QStringLiteral("\u256c") << " " << " " << " *";
    want[5] = QStringLiteral(" Branch :  Castry");
    want[10] = QStringLiteral("  Paid On : ") + ui::shortDate(QDate(2026, 3, 31)) + QStringLiteral("  09:05:07");
    EXPECT_EQ(town, want);
    s.UserBranch = QStringLiteral("Head Office");
    QStringList office = head;
    office[5] = QStringLiteral(" Branch :  Head Office");
    office[10] = want[10];
    office << " " << " " << " *";
    EXPECT_EQ(T::receiptSlip(s, r, QStringLiteral("300"), QDate(2026, 3, 31), QTime(9, 5, 7)), office);
}

TEST_F(ReceiptTest, TheListReadsByIdentityNumberThenByJobNumber) {
    const qlonglong id = paidOrder(QStringLiteral("1000"), {{"decid", "5501015800089"}, {"Rec1Nr", "11"}, {"Rec1Am", "100"},
                                                            {"Rec1Date", "2026-03-01"}, {"Rec2Nr", "12"}, {"Rec2Am", "50"},
                                                            {"Rec2Date", "2026-03-02"}});
    // Receipt 900 shares the order's identity number and 901 only its job number J-100. That
    // separates the two ways of looking up: while the identity number finds something, 901 must
    // not be listed.
    db().exec(QStringLiteral("insert into funrec (recnr, recnrkey, amount, decid, datemod, what) values "
                             "('900', '900', '700', '5501015800089', '2026-03-20 10:00', 'Funeral')"));
    db().exec(QStringLiteral("insert into funrec (recnr, recnrkey, amount, jobnr, datemod, what) values "
                             "('901', '901', '40', 'J-100', '2026-03-21 10:00', 'Tombstone')"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    t.Button10Click();
    ASSERT_FALSE(t.StoneRecGrid->isHidden());
    EXPECT_EQ(t.StoneRecGrid->cell(0, 0), QStringLiteral("Receipt Nr"));
    // 900 comes from funrec through the identity number, and 12 from the order's second slot.
    EXPECT_EQ(column(*t.StoneRecGrid, 0), (QStringList{"900", "12"}));
    EXPECT_EQ(t.StoneRecGrid->cell(2, 1), ui::shortDate(QDate(2026, 3, 20)));
    // The same button closes the list when it is open.
    t.Button10Click();
    EXPECT_TRUE(t.StoneRecGrid->isHidden());
    // No receipt under the identity number: the job number's.
    const qlonglong other = paidOrder(QStringLiteral("1000"), {{"decid", "6601015800081"}});
    openOrder(t, other);
    t.Button10Click();
    EXPECT_EQ(column(*t.StoneRecGrid, 0), (QStringList{"901"}));
    t.StoneRecGridSelectCell(0, 1);
    EXPECT_TRUE(t.StoneRecGrid->isHidden());
}

TEST_F(ReceiptTest, CashiersOfOneBranchGetDistinctNumbers) {
    db().exec(QStringLiteral("update branch set funrec = 1000 where branchname = 'Borelo'"));
    // The panel is opened for the window it creates, which supplies the FuneralsApi that
    // issueReceipt needs.
    open(QStringLiteral("Borelo"));
    auto* funerals = win->get<FuneralsApi>();
    ASSERT_NE(funerals, nullptr);
    for (int round = 0; round < 3; ++round) {
        std::vector<qlonglong> ids;
        // The orders are stored before a thread starts, because paidOrder works on the test's
        // shared connection. Each thread then pays a different order, so what they compete for is
        // the branch's counter.
        for (int i = 0; i < 8; ++i) ids.push_back(paidOrder(QStringLiteral("500")));
        QStringList numbers, errors;
        std::mutex m;
        auto run = [&](qlonglong id) {
            try {
                // Every cashier gets a connection and session of its own, as separate workstations
                // would. The catch is needed because an exception that leaves a std::thread ends
                // the whole program; the text is collected and checked after the join.
                auto c = newConnection();
                Session s;
                s.UserName = QStringLiteral("Cashier");
                s.UserBranch = QStringLiteral("Borelo");
                s.mymac = QStringLiteral("AA");
                const T::ReceiptOut r = T::issueReceipt(*c, s, *funerals, {id, QStringLiteral("100"), {}, {}}, QDate(2026, 3, 31));
                std::lock_guard<std::mutex> g(m);
                numbers << r.number;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                errors << QString::fromUtf8(e.what());
            }
        };
        std::vector<std::thread> threads;
        for (qlonglong id : ids) threads.emplace_back(run, id);
        for (std::thread& th : threads) th.join();
        EXPECT_EQ(errors, QStringList());
        // Eight numbers must remain once duplicates are dropped. The lists are read without the
        // lock because all threads have been joined.
        numbers.removeDuplicates();
        EXPECT_EQ(numbers.size(), 8);
    }
    // Three rounds of eight receipts starting at 1000 end on 1024, so the numbers are without gaps
    // as well as distinct.
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("1024"));
}

// Two branches' counters at the same value: a number the other branch took
// meanwhile meets the unique key, and the next free one is used.
TEST_F(ReceiptTest, CashiersOfTwoBranchesNeverShareANumber) {
    open(QStringLiteral("Borelo"));
    auto* funerals = win->get<FuneralsApi>();
    {
        // Borelo's receipt 2000 is in, not yet committed, when Castry's
        // receipt starts from the same counter value: Castry ends on 2001.
        db().exec(QStringLiteral("update branch set funrec = 2000 where branchname = 'Castry'"));
        const qlonglong id = paidOrder(QStringLiteral("500"));
        auto hold = newConnection();
        db::Transaction tx(*hold);
        hold->exec(QStringLiteral("insert into funrec (recnr, recnrkey, branch, what) values ('2000', '2000', 'Borelo', 'Tombstone')"));
        QString number, error;
        std::thread castry([&] {
            try {
                auto c = newConnection();
                Session s;
                s.UserName = QStringLiteral("Cashier");
                s.UserBranch = QStringLiteral("Castry");
                s.mymac = QStringLiteral("AA");
                number = T::issueReceipt(*c, s, *funerals, {id, QStringLiteral("100"), {}, {}}, QDate(2026, 3, 31)).number;
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        });
        // Gives Castry's thread time to run into the uncommitted row. Should it be slower than 400
        // ms, it meets the committed row instead and still has to end on 2001, so a slow machine
        // weakens the test but does not fail it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tx.commit();
        // The join comes before number and error are read, since the thread writes both without a
        // lock.
        castry.join();
        EXPECT_EQ(error, QString());
        EXPECT_EQ(number, QStringLiteral("2001"));
        EXPECT_EQ(one(QStringLiteral("select Rec1Nr from tombstone where tranid = ?"), {id}), QStringLiteral("2001"));
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Both counters go back to the same value and the receipts are cleared, so each round
        // makes the branches collide from 2000 onwards.
        db().exec(QStringLiteral("update branch set funrec = 2000 where branchname in ('Borelo', 'Castry')"));
        db().exec(QStringLiteral("delete from funrec"));
        std::vector<std::pair<qlonglong, QString>> jobs;
        // Even orders go to Borelo and odd ones to Castry, four cashiers each.
        for (int i = 0; i < 8; ++i)
            jobs.push_back({paidOrder(QStringLiteral("500")), i % 2 ? QStringLiteral("Castry") : QStringLiteral("Borelo")});
        QStringList numbers, errors;
        std::mutex m;
        auto run = [&](qlonglong id, const QString& branch) {
            try {
                auto c = newConnection();
                Session s;
                s.UserName = QStringLiteral("Cashier");
                s.UserBranch = branch;
                s.mymac = QStringLiteral("AA");
                const T::ReceiptOut r = T::issueReceipt(*c, s, *funerals, {id, QStringLiteral("100"), {}, {}}, QDate(2026, 3, 31));
                std::lock_guard<std::mutex> g(m);
                numbers << r.number;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                errors << QString::fromUtf8(e.what());
            }
        };
        std::vector<std::thread> threads;
        for (const auto& [id, branch] : jobs) threads.emplace_back(run, id, branch);
        for (std::thread& th : threads) th.join();
        EXPECT_EQ(errors, QStringList());
        numbers.removeDuplicates();
        EXPECT_EQ(numbers.size(), 8);
        EXPECT_EQ(one(QStringLiteral("select count(distinct recnr) from funrec")), QStringLiteral("8"));
        // Limited to this round's orders, whose ids start at the first job's. Numbers repeat from
        // round to round, so earlier orders could otherwise match the new receipts and raise the
        // count above 8.
        EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone where tranid >= ? and Rec1Nr in (select recnr from funrec)"),
                      {jobs.front().first}),
                  QStringLiteral("8"));
    }
}

TEST_F(ReceiptTest, TheReceiptPageLooksWholeOnEveryScreen) {
    const qlonglong id = paidOrder(QStringLiteral("1000"), {{"Rec1Nr", "11"}, {"Rec1Am", "100"}, {"Rec1Date", "2026-03-01"}});
    for (const QSize& screen : checkedScreens()) {
        // The size has to be set before the panel is opened, so that the panel is laid out for
        // that screen.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        TombPan& t = open(QStringLiteral("Borelo"));
        openOrder(t, id);
        t.NewTombRecClick();
        // A long message is written straight into the label to test the layout without having to
        // provoke the refusal.
        t.Label144->setText(QStringLiteral("The order's balance is not a whole number of rands; no receipt was issued."));
        t.Label144->show();
        EXPECT_WHOLE(&t);
        // The receipt page is closed before the list is opened, so the two are checked one after
        // the other. The order's filled first slot gives the list something to show.
        t.TombRecCanClick();
        t.Button10Click();
        EXPECT_WHOLE(&t);
        screenshot(&t, QStringLiteral("TombReceipts-%1").arg(screen.width()));
    }
    // Removes the last screen size, which is global and would otherwise carry over to later tests.
    sysinfo::setScreenSize({});
}

// A receipt is one call that takes the number in the round trip that commits;
// the receipts list is one round trip.
TEST_F(ReceiptTest, TheReceiptAndItsListStayWithinTheirRoundTrips) {
    db().exec(QStringLiteral("update branch set funrec = 300 where branchname = 'Borelo'"));
    db().exec(QStringLiteral("insert into funrec (recnr, recnrkey, branch, what) values ('300', '300', 'Castry', 'Funeral')"));
    const qlonglong id = paidOrder(QStringLiteral("1000"), {{"decid", "5501015800089"}});
    open(QStringLiteral("Borelo"));
    auto* funerals = win->get<FuneralsApi>();
    auto c = newConnection();
    Session s;
    s.UserName = QStringLiteral("Cashier");
    s.UserBranch = QStringLiteral("Borelo");
    s.mymac = QStringLiteral("AA");
    // Counts the difference on connection c alone, so the queries the test itself makes through
    // db() do not enter into it.
    const auto trips = [&](const std::function<void()>& action) {
        const quint64 before = c->stats().roundTrips;
        action();
        return c->stats().roundTrips - before;
    };
    // The first save of a connection sweeps old save keys, and the audit
    // column's length is read once: before what is counted.
    T::issueReceipt(*c, s, *funerals, {paidOrder(QStringLiteral("10"), {{"JobNo", "J-1"}}), QStringLiteral("1"), {}, {}}, QDate(2026, 3, 31));
    T::ReceiptOut r;
    EXPECT_LE(trips([&] { r = T::issueReceipt(*c, s, *funerals, {id, QStringLiteral("250"), QStringLiteral("Cash"), {}}, QDate(2026, 3, 31)); }),
              3u);
    ASSERT_EQ(r.outcome, T::ReceiptOut::Issued);
    EXPECT_EQ(r.number, QStringLiteral("302"));   // 301 went to the first, 300 is another branch's
    EXPECT_EQ(r.slot, 1);
    EXPECT_EQ(r.balance, 750);
    EXPECT_EQ(r.payer, QStringLiteral("Sipho Mokoena"));
    EXPECT_EQ(r.stoneNr, QStringLiteral("ST003"));
    int audited = 0;
    // The audit rows of both receipts are counted, the uncounted first one included: six together.
    for (const AuditRow& a : audits()) audited += a.description.startsWith(QLatin1String("Funeral Receipt "));
    EXPECT_EQ(audited, 6);
    ui::GridBlock rows(3);
    EXPECT_EQ(trips([&] { T::receiptRows(*c, id, rows); }), 1u);
    ASSERT_GT(rows.rows(), 0);
    // Cells are addressed by column, then row: the newest receipt's number and its amount stand
    // side by side in row 0.
    EXPECT_EQ((QStringList{rows.text(0, 0), rows.text(1, 0)}), (QStringList{QStringLiteral("302"), QStringLiteral("250")}));
}

}  // namespace
