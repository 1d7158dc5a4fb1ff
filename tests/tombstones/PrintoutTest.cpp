// The printed order, the payment acknowledgement and the purchase order: what
// each draws where, and the order-request page that stores and prints.
#include "TombFixture.h"

#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Cups.h"
#include "tombstones/Printouts.h"
#include "tombstones/StepPanel.h"

using namespace testing_hvx;

namespace {

// Checks printing at three depths. The drawing functions run against a recording canvas with a
// fixed order, so rows, fonts and coordinates can be compared exactly. The panel's print buttons
// run against a recorder that collects whole jobs, next to the database and audit rows they leave.
// One test sends the order through a real queue and reads the PDF back. The printer list is
// replaced before each test and released afterwards, so only the queue test, which drops the
// replacement itself, depends on the machine's printers.
class PrintoutTest : public TombTest {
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
    // Puts the order into the grid as its only row and selects it, so a test can open an order
    // whatever queue it would be listed in. The id in the first column tells the panel which order
    // to load.
    static void openOrder(TombPan& t, qlonglong id) {
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGridSelectCell(0, 1);
    }
    // The dates are fixed because the expected texts are worked out from them; changing one here
    // means changing the deadlines in the tests below.
    static tombstones::PrintedOrder order(bool layby, const QString& destination) {
        tombstones::PrintedOrder o;
        o.tranid = 77;
        o.received = QDate(2026, 1, 5);
        o.erectDate = QDate(2026, 3, 15);
        o.collectDate = QDate(2026, 4, 30);
        o.branch = QStringLiteral("Borelo");
        o.stoneNr = QStringLiteral("ST003");
        o.purchaser = QStringLiteral("Sipho Mokoena");
        o.destination = destination;
        o.deceased = QStringLiteral("Thandi Mokoena");
        o.balance = QStringLiteral("1500");
        o.arrangeName = QStringLiteral("Lerato Mokoena");
        o.trNr = QStringLiteral("TR-88");
        o.orderNr = QStringLiteral("PO-9");
        o.layby = layby;
        return o;
    }
    // Row -> text of what was drawn, rows in receipt line spacing.
    static std::map<int, QString> rows(const print::RecordingCanvas& c, int spacing, int offset) {
        std::map<int, QString> out;
        for (const print::Call& call : c.recording().of(print::Call::Op::Text)) out[(call.y - offset) / spacing] = call.text;
        return out;
    }
};

TEST_F(PrintoutTest, ThePrintedOrderWithAndWithoutLayby) {
    Session s;
    s.PrintSpaceRec = 40;
    s.RecTline1 = QStringLiteral("HVX Funerals");
    // The signature row shows how much was printed above it: 27 without a layby, 36 with one, as
    // the layby terms take nine more rows. A null row13 means the row must not be drawn at all.
    struct Case {
        bool layby;
        const char* destination;
        int signature;
        const char* row13;
    };
    const Case cases[] = {{false, "Erection", 27, "Requested erection date : 15/Mar/2026"},
                          {true, "Branch", 36, "Requested collection date : 30/Apr/2026"},
                          {false, "", 27, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        print::RecordingCanvas canvas;
        tombstones::drawOrder(canvas, s, order(c.layby, QString::fromLatin1(c.destination)));
        const auto r = rows(canvas, 40, 10);
        EXPECT_EQ(r.at(5), QStringLiteral("Tomstone Order"));
        EXPECT_EQ(r.at(10), QStringLiteral("Purchaser : Sipho Mokoena"));
        // Row 13 follows the destination: an erection prints the erection date, a branch the
        // collection date, and an empty destination leaves the row out.
        if (c.row13) EXPECT_EQ(r.at(13), QString::fromLatin1(c.row13));
        else EXPECT_EQ(r.count(13), 0u);
        EXPECT_EQ(r.at(c.signature), QStringLiteral("Date : ___________   Time : __________ "));
        // The closing mark keeps its distance of eight rows from the signature, so it lands on row
        // 35 or 44.
        EXPECT_EQ(r.at(c.signature + 8), QStringLiteral("*"));
        // Holds in both directions: the deadline must be on row 29 with a layby and must not be
        // there without one. The count comes first because at() throws on a missing row. The
        // deadline, 15 February, lies one month before the erection date of 15 March, even though
        // this case is collected at a branch.
        EXPECT_EQ(r.count(29) == 1 && r.at(29) == QStringLiteral("must be done before : 2026/2/15."), c.layby);
        const print::Call* head = canvas.recording().findText(QStringLiteral("HVX Funerals"));
        ASSERT_NE(head, nullptr);
        // Three sizes are in use: 15 for the firm's name, 12 for the title and 8 for the ordinary
        // lines.
        EXPECT_EQ(head->font.size, 15);
        EXPECT_EQ(canvas.recording().findText(QStringLiteral("Tomstone Order"))->font.size, 12);
        EXPECT_EQ(canvas.recording().findText(QStringLiteral("Purchaser : Sipho Mokoena"))->font.size, 8);
    }
}

// An order without its dates (one made from a claim) prints them as nothing,
// never as day 0.
TEST_F(PrintoutTest, AMissingDatePrintsAsNothing) {
    print::Recorder rec;
    const qlonglong id = givenOrder({{"AuthName", "Auth Person"}, {"Destination", "Erection"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    openOrder(t, id);
    t.PrintTombClick();
    // One click prints two copies; reading the first is enough for the texts.
    ASSERT_EQ(rec.jobs.size(), 2u);
    const QStringList printed = rec.jobs[0]->texts();
    // The label stays, with nothing after the colon. A date taken as day 0 would show the year
    // 1899, which the loop below looks for in every line.
    EXPECT_TRUE(printed.contains(QStringLiteral("Requested erection date : ")));
    for (const QString& line : printed) EXPECT_FALSE(line.contains(QStringLiteral("1899"))) << line.toStdString();
}

TEST_F(PrintoutTest, TheAcknowledgementNamesTheDateThirtyDaysBeforeCollection) {
    Session s;
    s.PrintSpaceRec = 40;
    s.UserName = QStringLiteral("Clerk One");
    s.installName = QStringLiteral("HVX");
    print::RecordingCanvas canvas;
    tombstones::drawAcknowledgement(canvas, s, order(false, QStringLiteral("Branch")), QDateTime(QDate(2026, 3, 31), QTime(9, 5, 7)));
    const auto r = rows(canvas, 40, 0);
    EXPECT_EQ(r.at(7), QStringLiteral("Tombstone Payment"));
    EXPECT_EQ(r.at(9), QStringLiteral("31/Mar/2026 09:05:07"));
    EXPECT_EQ(r.at(11), QStringLiteral("The outstanding amount of R 1500"));
    // Thirty days before the collection date: 30 April 2026 less 30 days is 31 March 2026. That is
    // also the day of printing here, so the date alone does not tell the two apart.
    EXPECT_EQ(r.at(13), QStringLiteral("paid before 2026/3/31"));
    EXPECT_EQ(r.at(25), QStringLiteral("HVX Representative"));
    EXPECT_EQ(r.at(29), QStringLiteral("*"));
}

TEST_F(PrintoutTest, ThePurchaseOrderAtItsCoordinates) {
    Config conf;
    for (const char* branch : {"Borelo", "Workshop"}) {
        SCOPED_TRACE(branch);
        tombstones::PurchaseOrder p;
        p.order = order(false, QStringLiteral("Erection"));
        p.order.branch = QString::fromLatin1(branch);
        p.amount = QStringLiteral("4200");
        p.today = QDate(2026, 3, 31);
        print::RecordingCanvas canvas;
        tombstones::drawPurchaseOrder(canvas, tombstones::firm(conf, p.order.branch), p);
        EXPECT_EQ(canvas.recording().of(print::Call::Op::Rect).size(), 8u);
        const print::Call* total = canvas.recording().findText(QStringLiteral("Total :               4200"));
        ASSERT_NE(total, nullptr);
        // This printout is placed by absolute coordinates, not by receipt rows, so x and y are
        // compared directly.
        EXPECT_EQ(total->x, 3500);
        EXPECT_EQ(total->y, 6200);
        const print::Call* date = canvas.recording().findText(QStringLiteral("Date                       31/3/2026"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->x, 2800);
        EXPECT_EQ(canvas.recording().findText(QStringLiteral("TR No : TR-88"))->y, 3000);
        bool address = false;
        // Looks for a text at the left edge, x 100, between y 800 and 1000. That block is printed
        // for Borelo and left out for Workshop.
        for (const print::Call& c : canvas.recording().of(print::Call::Op::Text)) address |= c.x == 100 && c.y >= 800 && c.y <= 1000;
        EXPECT_EQ(address, QString::fromLatin1(branch) == QLatin1String("Borelo"));
    }
}

TEST_F(PrintoutTest, TheOrderRequestPageStoresAndPrintsOnlyWhatItMay) {
    print::Recorder rec;
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"ordnr", "3900"}, {"AuthName", "Auth Person"}, {"balance", "900"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    openOrder(t, id);
    ASSERT_EQ(t.StoneRow, id);
    EXPECT_FALSE(t.Button616->isHidden());
    t.Button365Click();
    EXPECT_FALSE(t.Panel24->isHidden());
    // The amount box opens filled with the order's stored ordnr.
    EXPECT_EQ(t.Edit560->text(), QStringLiteral("3900"));
    struct Case {
        const char* pastel;
        const char* amount;
        const char* said;
    };
    // Each entry breaks one rule: no Pastel number, an amount with cents, no amount. A refusal
    // leaves the page open, prints nothing and stores nothing, so the next entry starts from the
    // same state.
    const Case refused[] = {{"", "3900", "Pastel order number"}, {"P-17", "39.50", "whole number"}, {"P-17", "", "whole number"}};
    for (const Case& c : refused) {
        t.Edit708->setText(QString::fromLatin1(c.pastel));
        t.Edit560->setText(QString::fromLatin1(c.amount));
        t.Button366Click();
        EXPECT_TRUE(t.Label24Said->text().contains(QString::fromLatin1(c.said))) << t.Label24Said->text().toStdString();
        EXPECT_FALSE(t.Panel24->isHidden());
        EXPECT_TRUE(rec.jobs.empty());
        EXPECT_EQ(one(QStringLiteral("select coalesce(pastord, '<null>') from tombstone where tranid = ?"), {id}), QStringLiteral("<null>"));
    }
    t.Edit708->setText(QStringLiteral("P-17"));
    t.Edit560->setText(QStringLiteral("3900"));
    ui::choose(t.ComboBox238, QStringLiteral("Client"));
    t.Button366Click();
    EXPECT_TRUE(t.Panel24->isHidden());
    // The first job of this test; the refused attempts added none.
    ASSERT_EQ(rec.jobs.size(), 1u);
    EXPECT_NE(rec.jobs[0]->findText(QStringLiteral("Total :               3900")), nullptr);
    // In MySQL concat gives null as soon as one part is null, so this match proves that all three
    // columns were written.
    EXPECT_EQ(one(QStringLiteral("select concat(pastord, '/', ordpay, '/', pastordwho) from tombstone where tranid = ?"), {id}),
              QStringLiteral("P-17/Client/") + win->session.UserName);
    EXPECT_EQ(t.Label2498->text(), win->session.UserName);
    EXPECT_EQ(one(QStringLiteral("select description from accesslog order by tranid desc limit 1")),
              QStringLiteral("Tombstone order req print : Grace Dube"));
    // The printed order: two copies, and the acknowledgement one.
    t.PrintTombClick();
    t.Button616Click();
    // Jobs are kept in the order printed: the purchase order at 0, the two copies of the order at
    // 1 and 2, and the acknowledgement at 3.
    ASSERT_EQ(rec.jobs.size(), 4u);
    EXPECT_NE(rec.jobs[1]->findText(QStringLiteral("Tomstone Order")), nullptr);
    EXPECT_NE(rec.jobs[2]->findText(QStringLiteral("Tomstone Order")), nullptr);
    EXPECT_NE(rec.jobs[3]->findText(QStringLiteral("Tombstone Payment")), nullptr);
    EXPECT_EQ(one(QStringLiteral("select count(*) from accesslog where description in (?, ?)"),
                  {QStringLiteral("Tombstone printed : Grace Dube"), QStringLiteral("Tombstone debt ack printed %1").arg(id)}),
              QStringLiteral("2"));
}

TEST_F(PrintoutTest, ThePrintedOrderReadsBackFromARealQueue) {
    HVX_NEEDS_CUPS();
    CupsPdf::get();
    // SetUp put a made-up printer list in place. It has to go before Report is chosen and its
    // index looked up, or both would refer to the made-up list and not to the real queues.
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    print::choosePrinter(QStringLiteral("Report"));
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"AuthName", "Auth Person"}, {"Purchaser", "Sipho Mokoena"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    win->session.PrintSpaceRec = 40;
    win->session.iniprint = print::printerIndex(QStringLiteral("Report"));
    openOrder(t, id);
    t.PrintTombClick();
    // An empty message here means the panel had no printing trouble to report.
    EXPECT_EQ(t.Panel115->StepSaid->text(), QString());
    for (int copy = 0; copy < 2; ++copy) {
        // Each copy arrives as a PDF of its own, so the wait is repeated for each one.
        const QString file = CupsPdf::get().waitForPdf();
        ASSERT_FALSE(file.isEmpty()) << "no PDF for copy " << copy;
        EXPECT_EQ(CupsPdf::queueOf(file), QStringLiteral("Report"));
        const PdfRead pdf = readPdf(file);
        ASSERT_TRUE(pdf.loaded);
        ASSERT_NE(pdf.find(QStringLiteral("Purchaser : Sipho Mokoena")), nullptr);
        ASSERT_NE(pdf.find(QStringLiteral("Family member :")), nullptr);
        // A smaller top lies higher on the page, so the purchaser must come out above the family
        // member's signature.
        EXPECT_LT(pdf.find(QStringLiteral("Purchaser : Sipho Mokoena"))->box.top(), pdf.find(QStringLiteral("Family member :"))->box.top());
    }
}

}  // namespace
