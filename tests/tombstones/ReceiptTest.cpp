// Tombstone receipts: numbered from the branch's funeral receipt counter into
// the order's slots, the seventh refused, a failure half-way taking no number,
// the slips of a branch town and of head office, and the receipts list.
#include <QtWidgets/QTableView>
#include <atomic>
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

class ReceiptTest : public TombTest {
protected:
    void SetUp() override {
        TombTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        TombTest::TearDown();
    }
    qlonglong paidOrder(const QString& balance, const QHash<QString, QString>& more = {}) {
        QHash<QString, QString> cols = {{"balance", balance}, {"AuthNo", "TR-1"}, {"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"},
                                        {"JobNo", "J-100"}, {"StoneNr", "ST003"}};
        for (auto it = more.begin(); it != more.end(); ++it) cols[it.key()] = it.value();
        return givenOrder(cols);
    }
    void openOrder(TombPan& t, qlonglong id) {
        t.StoneGrid->fill(std::vector<QStringList>{{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGridSelectCell(0, 1);
        ASSERT_FALSE(t.StonePages->isHidden());
    }
    void pay(TombPan& t, const QString& amount, const QString& comment = {}) {
        t.NewTombRecClick();
        EXPECT_EQ(t.TombRecNr->text(), QStringLiteral("< Auto Allocate >"));
        EXPECT_FALSE(t.TombRecNr->isEnabled());
        EXPECT_EQ(t.TombRecDate->date(), QDate(2026, 3, 31));
        t.tombamount->setText(amount);
        t.TombRecCom->setText(comment);
        t.TombRecSaveClick();
    }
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
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', recnr, payer, amount, recdate, balance, `user`, comments, stonenr, jobnr, branch, "
                                 "what, stonetel) from funrec")),
              QStringLiteral("4711|Sipho Mokoena|300|2026-03-31|700|%1|Paid by the daughter|ST003|J-100|Borelo|Tombstone|0821234567")
                  .arg(win->session.UserName));
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("4712"));
    pay(t, QStringLiteral("200"));
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("500"));
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', Rec1Nr, Rec1Am, Rec1Date, Rec2Nr, Rec2Am, Rec2Date, balance) from tombstone "
                                 "where tranid = ?"),
                  {id}),
              QStringLiteral("4711|300|2026-03-31|4712|200|2026-03-31|500"));
    EXPECT_EQ(one(QStringLiteral("select comments from funrec where recnr = '4712'")), QStringLiteral("None"));
    // More than the balance is taken: the balance goes below nought.
    pay(t, QStringLiteral("1500"));
    EXPECT_EQ(t.StoneBal->text(), QStringLiteral("-1000"));
    // Two slips a receipt, each its own document on the receipt printer.
    ASSERT_EQ(rec.jobs.size(), 6u);
    EXPECT_EQ(rec.jobs[0]->printer, QStringLiteral("Receipt"));
    EXPECT_EQ(rec.jobs[0]->texts(), rec.jobs[1]->texts());
    EXPECT_TRUE(rec.jobs[0]->texts().contains(QStringLiteral("  Payment Received : R300")));
    int completed = 0;
    for (const AuditRow& a : audits()) completed += a.description == QLatin1String("Receipt Print Completed.");
    EXPECT_EQ(completed, 6);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt Print Completed."));
}

TEST_F(ReceiptTest, AnAmountThatIsNotWholeRandsIsRefused) {
    const qlonglong id = paidOrder(QStringLiteral("1000"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    for (const char* typed : {"", "1.5", "-3", "1 0", "R10", "10 "}) {
        SCOPED_TRACE(typed);
        pay(t, QString::fromLatin1(typed));
        EXPECT_FALSE(t.Label144->isHidden());
        EXPECT_EQ(t.Label144->text(), QStringLiteral("You must enter a valid amount"));
        EXPECT_FALSE(t.TombReceipt->isHidden());
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from funrec")), QStringLiteral("0"));
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("1"));
    t.TombRecCanClick();
    EXPECT_TRUE(t.TombReceipt->isHidden());
}

TEST_F(ReceiptTest, TheSeventhIsRefusedBeforeANumberIsTaken) {
    QHash<QString, QString> full;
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
    // The slot's update is refused after the funrec row went in.
    win->db().faults = [](bool after, const QString& sql) -> bool {
        if (!after && sql.contains(QLatin1String("update tombstone set Rec"))) throw db::Error(1406, QStringLiteral("Data too long"));
        return false;
    };
    pay(t, QStringLiteral("100"));
    win->db().faults = nullptr;
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("80"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from funrec")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select balance from tombstone where tranid = ?"), {id}), QStringLiteral("1000"));
    // Once the fault is gone the same receipt takes the number the failure gave back.
    pay(t, QStringLiteral("100"));
    EXPECT_EQ(one(QStringLiteral("select recnr from funrec")), QStringLiteral("80"));
}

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
    const QStringList head = {"L1", "L2", "L3", "L4", " ", " Branch :  Castry", " Tel :  0117770000", " Cashier :  Cash Ier",
                              "  Receipt Nr : 4711", "  Payment Received : R300", "  Paid On : 31/Mar/2026  09:05:07",
                              "  Paid By : Sipho Mokoena", " ", " Payment received for TombStone : ", "    Stone Nr : ST003",
                              QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 "), "This stone must be collected  ",
                              "     within 60 days.", "", "", " ", " ", " __________________", "   Payer Signature ", " ", " ",
                              " __________________", "   Cashier Signature ", " "};
    QStringList want = head;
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
    db().exec(QStringLiteral("insert into funrec (recnr, recnrkey, amount, decid, datemod, what) values "
                             "('900', '900', '700', '5501015800089', '2026-03-20 10:00', 'Funeral')"));
    db().exec(QStringLiteral("insert into funrec (recnr, recnrkey, amount, jobnr, datemod, what) values "
                             "('901', '901', '40', 'J-100', '2026-03-21 10:00', 'Tombstone')"));
    TombPan& t = open(QStringLiteral("Borelo"));
    openOrder(t, id);
    t.Button10Click();
    ASSERT_FALSE(t.StoneRecGrid->isHidden());
    EXPECT_EQ(t.StoneRecGrid->cell(0, 0), QStringLiteral("Receipt Nr"));
    EXPECT_EQ(column(*t.StoneRecGrid, 0), (QStringList{"900", "12"}));
    EXPECT_EQ(t.StoneRecGrid->cell(2, 1), ui::shortDate(QDate(2026, 3, 20)));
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
    open(QStringLiteral("Borelo"));
    auto* funerals = win->get<FuneralsApi>();
    ASSERT_NE(funerals, nullptr);
    for (int round = 0; round < 3; ++round) {
        std::vector<qlonglong> ids;
        for (int i = 0; i < 8; ++i) ids.push_back(paidOrder(QStringLiteral("500")));
        QStringList numbers, errors;
        std::mutex m;
        auto run = [&](qlonglong id) {
            try {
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
        numbers.removeDuplicates();
        EXPECT_EQ(numbers.size(), 8);
    }
    EXPECT_EQ(counter(QStringLiteral("Borelo")), QStringLiteral("1024"));
}

TEST_F(ReceiptTest, TheReceiptPageLooksWholeOnEveryScreen) {
    const qlonglong id = paidOrder(QStringLiteral("1000"), {{"Rec1Nr", "11"}, {"Rec1Am", "100"}, {"Rec1Date", "2026-03-01"}});
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        TombPan& t = open(QStringLiteral("Borelo"));
        openOrder(t, id);
        t.NewTombRecClick();
        t.Label144->setText(QStringLiteral("The order's balance is not a whole number of rands; no receipt was issued."));
        t.Label144->show();
        EXPECT_WHOLE(&t);
        t.TombRecCanClick();
        t.Button10Click();
        EXPECT_WHOLE(&t);
        screenshot(&t, QStringLiteral("TombReceipts-%1").arg(screen.width()));
    }
    sysinfo::setScreenSize({});
}

}  // namespace
