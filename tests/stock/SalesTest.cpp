#include <QtGui/QAction>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <functional>

#include "StockFixture.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Printing.h"
#include "stock/Sales.h"
#include "stock/SalesPanel.h"
#include "support/Cups.h"
#include "support/Race.h"

using namespace testing_hvx;
namespace sales = stock::sales;

namespace {

const QString kCoffinBarcode = QStringLiteral("6009000000011");
const QString kShroudBarcode = QStringLiteral("6009000000035");

class SalesTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // The workstation's default printer at login is the page printer: the
        // slip goes there, the drawer hangs on the slip printer.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>(QSize(576, 3000), 203);
        // Head office holds the same code first, at another price.
        givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), 9, QStringLiteral("1"),
                   QStringLiteral("9999"));
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 5, QStringLiteral("1"),
                   QStringLiteral("1500"));
        givenStock(QStringLiteral("SH001"), QStringLiteral("Borelo"), QStringLiteral("Shroud White"), 10, QStringLiteral("1"),
                   QStringLiteral("2345"));
        givenStock(QStringLiteral("SH001"), QStringLiteral("Castry"), QStringLiteral("Shroud White"), 4, QStringLiteral("1"),
                   QStringLiteral("7777"));
        givenStock(QStringLiteral("WR001"), QStringLiteral("Castry"), QStringLiteral("Wreath Lilies"), 4);
        db().exec(QStringLiteral("update stock set barcode = ? where StockCode = 'CF001'"), {kCoffinBarcode});
        db().exec(QStringLiteral("update stock set barcode = ? where StockCode = 'SH001'"), {kShroudBarcode});
        db().exec(QStringLiteral("update stock set barcode = '6009000000059' where StockCode = 'WR001'"));
        db().exec(QStringLiteral("update branch set otherrec = 400 where branchname = 'Borelo'"));
    }
    void TearDown() override {
        win.reset();
        rec.reset();
        print::forgetChosenPrinter();
        print::setPrinterListForTests(std::nullopt);
        print::setRawSender({});
        StockTest::TearDown();
    }

    SalesPan* openSales(const Operator& o = {}) {
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        EXPECT_TRUE(win->session.loggedIn);
        Session& s = win->session;
        s.PrintSpaceRec = 64;
        s.RecTline1 = QStringLiteral("H1");
        s.RecTLine2 = QStringLiteral("H2");
        s.RecTLine3 = QStringLiteral("H3");
        s.recTLine4 = QStringLiteral("H4");
        s.RecBLine1 = QStringLiteral("F1");
        s.RecBLine2 = QStringLiteral("F2");
        s.RecBLine3 = QStringLiteral("F3");
        s.RecBLine4 = QStringLiteral("F4");
        p = win->get<SalesPan>();
        win->action(QStringLiteral("Sales1"))->trigger();
        return p;
    }
    // Picks a code from the list as the cashier does.
    void choose(const QString& code) { p->ComboBox15->setCurrentIndex(p->ComboBox15->findText(code)); }
    // A scanner types the barcode into the item field.
    void scan(const QString& barcode) {
        p->ComboBox15->setCurrentIndex(-1);
        p->ComboBox15->setEditText(barcode);
    }
    void add(const QString& code, const QString& quantity) {
        choose(code);
        p->MaskEdit2->setText(quantity);
        p->AddSalesItem->click();
    }
    QStringList gridColumn(int col) {
        QStringList out;
        for (int r = 1; r < p->SalesGrid->rowCount(); ++r) out << p->SalesGrid->cell(col, r);
        return out;
    }
    qlonglong counter() { return count(QStringLiteral("select otherrec from branch where branchname = 'Borelo'")); }
    QString salesState() {
        QStringList out{snapshot(), QString::number(counter())};
        for (const db::Row& r : db().query(QStringLiteral("select * from otherkwit order by tranid"))) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i) cells << r.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }

    std::unique_ptr<print::Recorder> rec;
    SalesPan* p = nullptr;
};

TEST_F(SalesTest, AmountsQuantitiesAndAmountsReceivedReadAsTheCashierMeansThem) {
    const std::pair<qlonglong, const char*> shown[] = {{0, "0.00"},        {5, "0.05"},          {45, "0.45"},
                                                       {100, "1.00"},      {12345, "123.45"},    {1234567, "12345.67"},
                                                       {12345678, "123456.78"}, {1234567890123, "12345678901.23"}};
    for (auto [cents, text] : shown) EXPECT_EQ(sales::showAmount(cents), QString::fromLatin1(text)) << cents;

    const std::pair<const char*, std::optional<qlonglong>> quantities[] = {
        {"2", 2}, {" 3 ", 3}, {"0", 0}, {"007", 7}, {"1.5", std::nullopt}, {"-2", std::nullopt}, {"2a", std::nullopt},
        {"", std::nullopt}, {"999999", 999999}, {"1000000", std::nullopt}};
    for (auto [typed, want] : quantities) EXPECT_EQ(sales::quantity(QString::fromLatin1(typed)), want) << typed;

    const std::pair<const char*, std::optional<qlonglong>> received[] = {
        {"123.45", 12345}, {"123.5", 12350}, {"123.50", 12350}, {"123", 12300}, {"123.450", 12345}, {".5", 50},
        {"123.456", std::nullopt}, {"12,50", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}};
    for (auto [typed, want] : received) EXPECT_EQ(sales::receivedCents(QString::fromLatin1(typed)), want) << typed;
}

// A coffin priced in rands and a shroud priced in cents: the rows on file, the
// slip on the printer of the login, the drawer on the slip printer.
TEST_F(SalesTest, ASaleWritesItsReceiptMovementsAndCounterAndPrintsItsSlip) {
    openSales();
    ASSERT_FALSE(p->isHidden());
    EXPECT_EQ(gridColumn(0), QStringList(5, QString()));
    EXPECT_EQ(p->SalesGrid->cell(0, 0), QStringLiteral("StockCode"));
    EXPECT_EQ(p->ComboBox15->count(), 2);

    // The quantity first, then the item: the line total shows at once, at this branch's price.
    p->MaskEdit2->setText(QStringLiteral("2"));
    choose(QStringLiteral("CF001"));
    EXPECT_EQ(p->Label690->text(), QStringLiteral("Pine Casket"));
    EXPECT_EQ(p->Label677->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(p->Label689->text(), QStringLiteral("3000.00"));
    p->AddSalesItem->click();
    add(QStringLiteral("SH001"), QStringLiteral("3"));
    EXPECT_EQ(gridColumn(0), (QStringList{QStringLiteral("CF001"), QStringLiteral("SH001"), {}, {}, {}}));
    EXPECT_EQ(gridColumn(2), (QStringList{QStringLiteral("1500.00"), QStringLiteral("23.45"), {}, {}, {}}));
    EXPECT_EQ(gridColumn(4), (QStringList{QStringLiteral("3000.00"), QStringLiteral("70.35"), {}, {}, {}}));
    EXPECT_EQ(p->Label693->text(), QStringLiteral("3070.35"));
    EXPECT_EQ(p->totalsale, 307035);

    win->session.PrinterSetTo = printing::Receipt;
    p->Edit60->setText(QStringLiteral("3070.35"));
    p->OkSale->click();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    const auto kwit = db().query(QStringLiteral("select * from otherkwit"));
    ASSERT_EQ(kwit.size(), 1u);
    const db::Row& k = kwit.first();
    EXPECT_EQ(k.str(u"RecNr"), QStringLiteral("400"));
    EXPECT_EQ(k.str(u"RecAmount"), QStringLiteral("3070.35"));
    EXPECT_EQ(k.str(u"PaidFor"), QStringLiteral("Stock : Cash Sales"));
    EXPECT_EQ(k.str(u"Comments"), QStringLiteral("Cash Sales"));
    EXPECT_EQ(k.str(u"User"), QStringLiteral("John Smith"));
    EXPECT_EQ(k.str(u"Branch"), QStringLiteral("Borelo"));
    EXPECT_TRUE(k.dateTime(u"RecDate").isValid());
    EXPECT_TRUE(k.dateTime(u"DateMod").isValid());
    EXPECT_EQ(counter(), 401);

    QStringList moves;
    for (const db::Row& r : db().query(QStringLiteral("select * from stockmove order by tranid")))
        moves << QStringList{r.str(u"StockCode"), r.str(u"MoveAmount"), r.str(u"Description"), r.str(u"Branch"),
                             r.str(u"StockOnHand"), r.str(u"User"), r.str(u"ReceiptNr")}
                     .join(QLatin1Char('|'));
    EXPECT_EQ(moves, (QStringList{QStringLiteral("CF001|-2|Cash Sale From Branch|Borelo|3|John Smith|400"),
                                  QStringLiteral("SH001|-3|Cash Sale From Branch|Borelo|7|John Smith|400")}));
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 3);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Head Office")), 9);
    EXPECT_EQ(onHand(QStringLiteral("SH001"), QStringLiteral("Castry")), 4);

    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& slip = *rec->jobs[0];
    EXPECT_EQ(slip.printer, QStringLiteral("Report"));
    const QString today = sysinfo::today().toString(QStringLiteral("dd/MMM/yyyy"));
    EXPECT_EQ(slip.texts(), (QStringList{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                                         QStringLiteral(" "), QStringLiteral("Cash Sales."), QStringLiteral("Branch :  Borelo"),
                                         QStringLiteral("Tel :  tel Borelo"), QStringLiteral("Cashier :  John Smith"), QStringLiteral("  "),
                                         QStringLiteral("Pine Casket  X 2"), QStringLiteral("       Sub : 3000.00"),
                                         QStringLiteral("Shroud White  X 3"), QStringLiteral("       Sub : 70.35"), QStringLiteral("  "),
                                         QStringLiteral(" Total : 3070.35"), QStringLiteral("  "), QStringLiteral(" Receipt Nr : 400"),
                                         QStringLiteral(" Payment Received : R3070.35"), QStringLiteral(" Paid On : ") + today,
                                         QStringLiteral(" "), QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 "),
                                         QStringLiteral("Thank you for your support.  "), QStringLiteral(" "), QStringLiteral("F1"),
                                         QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")}));
    // Four large header lines spaced wider, then small lines at the pitch.
    const print::Call* h2 = slip.findText(QStringLiteral("H2"));
    ASSERT_TRUE(h2);
    EXPECT_EQ(h2->font.size, 15);
    EXPECT_EQ(h2->y, 69);
    const print::Call* title = slip.findText(QStringLiteral("Cash Sales."));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font.size, 8);
    EXPECT_EQ(title->x, 10);
    EXPECT_EQ(title->y, 5 * 64);
    ASSERT_EQ(rec->raw.size(), 1u);
    EXPECT_EQ(rec->raw[0].printer, QStringLiteral("Receipt"));
    EXPECT_EQ(rec->raw[0].data, print::drawerKick());
    // The next receipt slip chooses the slip printer again.
    printing::useReceiptPrinter(win->session);
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Receipt"));

    // The panel is ready for the next sale.
    EXPECT_FALSE(p->isHidden());
    EXPECT_EQ(p->SalesGrid->rowCount(), 6);
    EXPECT_EQ(gridColumn(0), QStringList(5, QString()));
    EXPECT_EQ(p->Label693->text(), QString());
    EXPECT_EQ(p->Edit60->text(), QString());
    EXPECT_EQ(p->totalsale, 0);
    EXPECT_EQ(p->SaleRefusal->text(), QStringLiteral("Cash sale 400 is saved."));

    // Receipts off: the sale is stored, nothing printed, the drawer stays shut.
    win->session.PrinterOn = QStringLiteral("N");
    add(QStringLiteral("SH001"), QStringLiteral("1"));
    p->Edit60->setText(QStringLiteral("23.45"));
    p->OkSale->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from otherkwit where RecNr = '401' and RecAmount = '23.45'")), 1);
    EXPECT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->raw.size(), 1u);
}

TEST_F(SalesTest, LinesAreAddedRemovedAndRefusedWithTheirReason) {
    openSales();
    // A quantity of 0 shows a total of 0.00 but is not added; nor is a part of an item.
    choose(QStringLiteral("SH001"));
    p->MaskEdit2->setText(QStringLiteral("0"));
    EXPECT_EQ(p->Label689->text(), QStringLiteral("0.00"));
    p->AddSalesItem->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kNoQuantity);
    EXPECT_FALSE(p->SaleRefusal->isHidden());
    p->MaskEdit2->setText(QStringLiteral("1.5"));
    p->AddSalesItem->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kNotWhole);
    EXPECT_TRUE(p->lines().empty());
    // A typed code that is no entry of the list is not an item.
    p->ComboBox15->setCurrentIndex(-1);
    p->ComboBox15->setEditText(QStringLiteral("SH00"));
    p->MaskEdit2->setText(QStringLiteral("1"));
    p->AddSalesItem->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kChooseItem);
    EXPECT_TRUE(p->lines().empty());

    // Six lines grow the grid by a row; taking one out shrinks it again and the total follows.
    for (int i = 0; i < 6; ++i) add(QStringLiteral("SH001"), QString::number(i + 1));
    EXPECT_TRUE(p->SaleRefusal->isHidden());
    EXPECT_EQ(p->SalesGrid->rowCount(), 7);
    EXPECT_EQ(p->Label693->text(), QStringLiteral("492.45"));   // 21 x 23.45
    p->SalesGrid->click(2, 2);                   // the second line
    EXPECT_EQ(p->SalesGrid->rowCount(), 6);
    EXPECT_EQ(gridColumn(3), QStringLiteral("1,3,4,5,6").split(QLatin1Char(',')));
    EXPECT_EQ(p->Label693->text(), QStringLiteral("445.55"));
    for (int i = 0; i < 4; ++i) p->SalesGrid->click(0, 1);
    p->SalesGrid->click(1, 4);   // an empty row takes nothing out
    EXPECT_EQ(p->lines().size(), 1u);
    EXPECT_EQ(p->Label693->text(), QStringLiteral("140.70"));
    add(QStringLiteral("CF001"), QStringLiteral("1"));
    EXPECT_EQ(p->Label693->text(), QStringLiteral("1640.70"));
    EXPECT_EQ(gridColumn(0), (QStringList{QStringLiteral("SH001"), QStringLiteral("CF001"), {}, {}, {}}));

    // "Ok" wants the exact total: 1640.7 is it, 1640.71 is not.
    const QString before = salesState();
    p->Edit60->setText(QStringLiteral("1640.71"));
    p->OkSale->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kReceivedDiffers);
    EXPECT_EQ(salesState(), before);
    p->Edit60->setText(QStringLiteral("1640.7"));
    p->OkSale->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from otherkwit where RecAmount = '1640.70'")), 1);

    // An empty sale is refused at "Ok".
    p->Edit60->setText(QStringLiteral("0"));
    p->OkSale->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kNoLines);
    EXPECT_EQ(count(QStringLiteral("select count(*) from otherkwit")), 1);

    // "Cancel" only hides the panel; opening it starts an empty sale.
    add(QStringLiteral("SH001"), QStringLiteral("1"));
    p->CancelSale->click();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(p->lines().size(), 1u);
    win->action(QStringLiteral("Sales1"))->trigger();
    EXPECT_TRUE(p->lines().empty());
    EXPECT_EQ(p->Label693->text(), QString());
}

// A barcode finds the row of the cashier's own branch, whichever branch's row
// carries it first; a barcode that no row of the branch carries changes nothing.
TEST_F(SalesTest, ABarcodeFindsTheItemOfTheOwnBranchOnly) {
    openSales();
    p->MaskEdit2->setText(QStringLiteral("2"));
    scan(kShroudBarcode);
    EXPECT_TRUE(p->stockScan);
    EXPECT_EQ(p->ComboBox15->currentText(), QStringLiteral("SH001"));
    EXPECT_EQ(p->Label677->text(), QStringLiteral("23.45"));
    EXPECT_EQ(p->Label689->text(), QStringLiteral("46.90"));
    p->AddSalesItem->click();
    EXPECT_EQ(p->lines().size(), 1u);

    // Castry's wreath: nothing changes.
    p->ComboBox15->setCurrentIndex(-1);
    p->ComboBox15->setEditText(QString());
    scan(QStringLiteral("6009000000059"));
    EXPECT_FALSE(p->stockScan);
    EXPECT_EQ(p->Label690->text(), QString());
    EXPECT_EQ(p->Label677->text(), QString());
    p->MaskEdit2->setText(QStringLiteral("1"));
    p->AddSalesItem->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kChooseItem);

    // The coffin's code is head office's first, but Borelo sells at its own price.
    scan(kCoffinBarcode);
    EXPECT_EQ(p->Label677->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(p->Label689->text(), QStringLiteral("1500.00"));
    // A price that is no whole number cannot be sold at, and says so.
    db().exec(QStringLiteral("update stock set SellPrice = '12.50' where StockCode = 'SH001' and Branch = 'Borelo'"));
    choose(QStringLiteral("SH001"));
    EXPECT_EQ(p->Label677->text(), QString());
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::noPrice(QStringLiteral("SH001")));
    p->AddSalesItem->click();
    EXPECT_EQ(p->lines().size(), 1u);
}

// A line whose row went from the branch, a connection lost in the middle and
// a lost answer to COMMIT: nothing half written, never twice.
TEST_F(SalesTest, ASaleIsWholeOrNothing) {
    openSales();
    add(QStringLiteral("SH001"), QStringLiteral("1"));
    add(QStringLiteral("CF001"), QStringLiteral("1"));
    p->Edit60->setText(QStringLiteral("1523.45"));
    db().exec(QStringLiteral("delete from stock where StockCode = 'CF001' and Branch = 'Borelo'"));
    const QString before = salesState();
    p->OkSale->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::lineGone(QStringLiteral("CF001"), QStringLiteral("Borelo")));
    EXPECT_EQ(salesState(), before);
    EXPECT_EQ(p->lines().size(), 2u);
    EXPECT_TRUE(rec->jobs.empty());

    // The line goes; the connection is lost before the receipt row.
    p->SalesGrid->click(0, 2);
    p->Edit60->setText(QStringLiteral("23.45"));
    db::Connection& c = win->db();
    c.faults = [](bool after, const QString& sql) { return !after && sql.startsWith(QLatin1String("insert into otherkwit")); };
    p->OkSale->click();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The sale was not saved"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(salesState(), before);
    EXPECT_TRUE(rec->jobs.empty());
    EXPECT_EQ(p->lines().size(), 1u);

    // The answer to COMMIT is lost: the sale stands once, under the number it took, with its slip.
    c.faults = [](bool after, const QString& sql) { return after && sql == QLatin1String("COMMIT"); };
    p->OkSale->click();
    c.faults = nullptr;
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from otherkwit where RecNr = '400'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove where ReceiptNr = '400'")), 1);
    EXPECT_EQ(counter(), 401);
    EXPECT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(p->lines().empty());

    // Without the right "Ok" saves nothing, and "Sales" says why it does not open.
    storeRights(win->session.userId, {sales::kCashSales}, false);
    add(QStringLiteral("SH001"), QStringLiteral("1"));
    p->Edit60->setText(QStringLiteral("23.45"));
    p->OkSale->click();
    EXPECT_EQ(p->SaleRefusal->text(), sales::text::kNoRight);
    EXPECT_EQ(count(QStringLiteral("select count(*) from otherkwit")), 1);
    p->hide();
    p->Sales1Click();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(dialogs.messages, QStringList{sales::text::kNoRight});

    // A branch without a counter row sells nothing.
    EXPECT_EQ(sales::sell(db(), [] {
                  Session s;
                  s.UserName = QStringLiteral("John Smith");
                  s.UserBranch = QStringLiteral("Nowhere");
                  s.storedRights = [] { return QString(141, QLatin1Char('1')); };
                  return s;
              }(), {{QStringLiteral("SH001"), QStringLiteral("Shroud White"), 2345, 1}}).refusal,
              sales::text::noCounter(QStringLiteral("Nowhere")));
}

// Two workstations of one branch selling the same items at once: every
// receipt number once, every sale's movements, the quantity on hand exact.
TEST_F(SalesTest, TwoWorkstationsSellingAtOnceKeepNumbersAndStockExact) {
    constexpr int kEach = 10, kRounds = 3;
    db().exec(QStringLiteral("update stock set OnHand = 100 where Branch = 'Borelo'"));
    const auto conns = workstations(2);
    std::vector<QStringList> numbers(2), refusals(2);
    raceRounds(2, kRounds, [&](int i, int) {
        Session s;
        s.UserName = QStringLiteral("Cashier %1").arg(i + 1);
        s.UserBranch = QStringLiteral("Borelo");
        s.storedRights = [] { return QString(141, QLatin1Char('1')); };
        for (int n = 0; n < kEach; ++n) {
            const sales::Sold sold = sales::sell(*conns[size_t(i)], s,
                                                 {{QStringLiteral("CF001"), QStringLiteral("Pine Casket"), 150000, 1},
                                                  {QStringLiteral("SH001"), QStringLiteral("Shroud White"), 2345, 2}});
            if (sold.refusal.isEmpty()) numbers[size_t(i)] << QString::number(sold.number);
            else refusals[size_t(i)] << sold.refusal;
        }
    }, [&](int r) {
        const int sold = 2 * kEach * (r + 1);
        EXPECT_EQ(refusals, std::vector<QStringList>(2));
        QStringList all = numbers[0] + numbers[1];
        std::sort(all.begin(), all.end());
        QStringList want;
        for (int n = 400; n < 400 + sold; ++n) want << QString::number(n);
        EXPECT_EQ(all, want);
        EXPECT_EQ(counter(), 400 + sold);
        EXPECT_EQ(count(QStringLiteral("select count(distinct RecNr) from otherkwit where Branch = 'Borelo' and RecAmount = '1546.90'")), sold);
        EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 100 - sold);
        EXPECT_EQ(onHand(QStringLiteral("SH001"), QStringLiteral("Borelo")), 100 - 2 * sold);
        // Each movement holds the quantity after it: every figure from 99 down once.
        EXPECT_EQ(count(QStringLiteral("select count(distinct StockOnHand) from stockmove where StockCode = 'CF001'")), sold);
        EXPECT_EQ(count(QStringLiteral("select min(StockOnHand) from stockmove where StockCode = 'CF001'")), 100 - sold);
        EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove m join otherkwit k on k.RecNr = m.ReceiptNr "
                                       "and k.Branch = m.Branch and k.`User` = m.`User`")),
                  2 * sold);
    });
}

// Once through a real queue: the slip read back from its PDF.
TEST_F(SalesTest, TheSlipReadsBackFromARealQueue) {
    HVX_NEEDS_CUPS();
    openSales();
    rec.reset();
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    QStringList kicks;
    print::setRawSender([&kicks](const QString& printer, const QByteArray&) {
        kicks << printer;
        return QString();
    });
    // The slip printer was the one in use at login.
    win->session.iniprint = print::printerIndex(QStringLiteral("Receipt"));
    win->session.PrintSpaceRec = 30;
    add(QStringLiteral("CF001"), QStringLiteral("1"));
    add(QStringLiteral("SH001"), QStringLiteral("2"));
    p->Edit60->setText(QStringLiteral("1546.90"));
    p->OkSale->click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const QString file = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
    const PdfRead pdf = readPdf(file);
    ASSERT_TRUE(pdf.loaded);
    EXPECT_EQ(pdf.pages, 1);
    QStringList got;
    for (const PdfLine& l : pdf.lines) got << l.text.simplified();
    const QString today = sysinfo::today().toString(QStringLiteral("dd/MMM/yyyy"));
    EXPECT_EQ(got, (QStringList{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                                QStringLiteral("Cash Sales."), QStringLiteral("Branch : Borelo"), QStringLiteral("Tel : tel Borelo"),
                                QStringLiteral("Cashier : John Smith"), QStringLiteral("Pine Casket X 1"), QStringLiteral("Sub : 1500.00"),
                                QStringLiteral("Shroud White X 2"), QStringLiteral("Sub : 46.90"), QStringLiteral("Total : 1546.90"),
                                QStringLiteral("Receipt Nr : 400"), QStringLiteral("Payment Received : R1546.90"),
                                QStringLiteral("Paid On : ") + today, QStringLiteral("\u00a4"), QStringLiteral("Thank you for your support."),
                                QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")}));
    // No line stands over another.
    for (size_t i = 0; i + 1 < pdf.lines.size(); ++i)
        EXPECT_LE(pdf.lines[i].box.bottom(), pdf.lines[i + 1].box.top() + 0.5) << pdf.lines[i].text.toStdString();
    EXPECT_EQ(kicks, QStringList{QStringLiteral("Receipt")});
}

// A sale cut off right after it stood is told as saved and takes no second
// receipt number; one whose outcome is unknown keeps its lines, and the next
// OK looks it up: found on file, nothing is sold again; not on file, it is
// sold then, once.
TEST_F(SalesTest, ASaleIsNeverSoldTwiceWhateverItsCommitMet) {
    openSales();
    win->session.PrinterOn = QStringLiteral("N");
    const QString sold = QStringLiteral("select count(*) from otherkwit where Branch = 'Borelo'");
    const struct {
        const char* what;
        std::function<void()> fault;
        bool onFile;      // after the first OK
        bool unknown;     // told "may have been saved", the lines kept
    } cases[] = {
        {"cut off after it stood", [this] { dropAfterSave(win->db()); }, true, false},
        {"answer lost, server out of reach", [this] { injectCommitFault(win->db(), CommitFault::Unknown); }, true, true},
        {"never reached the server, server out of reach", [this] { injectCommitFault(win->db(), CommitFault::UnknownNotSent); }, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        add(QStringLiteral("SH001"), QStringLiteral("1"));
        p->Edit60->setText(QStringLiteral("23.45"));
        const qlonglong before = count(sold), number = counter();
        k.fault();
        p->OkSale->click();
        win->db().faults = nullptr;
        win->db().settings().outcomeWaitMs = 15000;
        win->db().ensureConnected();
        EXPECT_EQ(count(sold), before + (k.onFile ? 1 : 0));
        if (!k.unknown) {
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(p->SaleRefusal->text(), sales::text::saved(number));   // the counter holds the next number
        } else {
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The sale may have been saved"))) << dialogs.errors[0].toStdString();
            EXPECT_EQ(gridColumn(0).front(), QStringLiteral("SH001"));   // the lines stay for the look-up
        }
        // The next OK sells nothing twice.
        p->OkSale->click();
        EXPECT_EQ(count(sold), before + 1);
        EXPECT_EQ(counter(), number + 1);
        if (k.unknown && k.onFile) {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.last(), QStringLiteral("The sale was saved: it was looked up and found on file. Nothing was saved again."));
        }
        EXPECT_EQ(gridColumn(0).front(), QString());
    }
}

}  // namespace
