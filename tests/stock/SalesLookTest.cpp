/*
 * Fills the sales panel and the catalogue with long names, large figures and visible messages,
 * then takes a screenshot and runs EXPECT_WHOLE on each at every size from checkedScreens().
 * Stock, picture and operator are stored once before the loop and shared by all rounds. Each round
 * sets the screen size, builds a new window and logs in before it opens a panel.
 */
#include <QtCore/QBuffer>
#include <QtGui/QAction>
#include <QtGui/QImage>

#include "StockFixture.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Catalogue.h"
#include "stock/CataloguePanel.h"
#include "stock/SalesPanel.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class SalesLookTest : public StockTest {
protected:
    void TearDown() override {
        // A failed ASSERT leaves the test before the loop's own reset, so a window can still be
        // alive here; it goes before the screen size and printer list it ran under are put back.
        win.reset();
        sysinfo::setScreenSize({});
        print::setPrinterListForTests(std::nullopt);
        StockTest::TearDown();
    }
};

// The sales panel with lines, a total and a refusal, and the catalogue with a
// picture larger than its box, its upload box and their messages.
TEST_F(SalesLookTest, TheSalesPanelAndTheCatalogueLookWholeOnEveryScreen) {
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt")}, QStringLiteral("Receipt"));
    print::Recorder rec;
    for (int i = 0; i < 8; ++i)
        givenStock(QStringLiteral("CF%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Head Office"),
                   QStringLiteral("Mahogany Casket With Brass Handles %1").arg(i), 50, QStringLiteral("1"), QStringLiteral("1234567"));
    QImage big(900, 500, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    big.save(&buf, "JPG");
    // The picture is filed under the description ending in 1, the entry that index 1 of
    // ComboBox172 must show below.
    db().exec(QStringLiteral("insert into stockpic (stockcode, filname, stpic) values ('Mahogany Casket With Brass Handles 1', 'm.jpg', ?)"),
              {bytes});
    Operator admin;
    admin.name = QStringLiteral("Orin Halvest");
    admin.branch = QStringLiteral("Head Office");
    givenOperator(admin);
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        win = makeWindow();
        login(*win, admin.code, admin.password);
        ASSERT_TRUE(win->session.loggedIn);

        SalesPan* p = win->get<SalesPan>();
        win->action(QStringLiteral("Sales1"))->trigger();
        // Seven lines outgrow the five empty rows the grid starts with. The eighth item is chosen
        // but not added, so the entry fields are still filled when the panel is checked.
        for (int i = 0; i < 7; ++i) {
            p->ComboBox15->setCurrentIndex(i);
            p->MaskEdit2->setText(QStringLiteral("999"));
            p->AddSalesItem->click();
        }
        p->ComboBox15->setCurrentIndex(7);
        p->MaskEdit2->setText(QStringLiteral("999"));
        // 1.00 is not the total, so OkSale refuses and the lines stay beside the refusal.
        p->Edit60->setText(QStringLiteral("1.00"));
        p->OkSale->click();
        ASSERT_FALSE(p->SaleRefusal->isHidden());
        screenshot(p, QStringLiteral("SalesPan-") + size);
        EXPECT_WHOLE(p);
        p->CancelSale->click();

        CofCat* c = win->get<CofCat>();
        win->action(QStringLiteral("CoffinCatalogue1"))->trigger();
        c->ComboBox171->setCurrentIndex(0);
        // setCurrentIndex signals no change if the index is already 0; the direct call runs the
        // selection either way.
        c->ComboBox171Select();
        c->ComboBox172->setCurrentIndex(1);
        ASSERT_FALSE(c->Image7->pixmap().isNull());
        // Set by hand, since the picture did load: the long text and the picture are checked
        // together.
        c->CatalogueMessage->setText(QStringLiteral("The picture of Mahogany Casket With Brass Handles 1 cannot be shown: it is not a JPEG picture."));
        c->CatalogueMessage->show();
        screenshot(c, QStringLiteral("cofcat-") + size);
        EXPECT_WHOLE(c);
        c->Button393->click();
        c->Edit597->setText(QStringLiteral("mahogany.jpg"));
        c->Edit598->setText(QStringLiteral("/home/cashier/Pictures/Catalogue 2024/mahogany casket.jpg"));
        c->Button396->click();
        ASSERT_FALSE(c->UploadMessage->isHidden());
        screenshot(c->Panel31, QStringLiteral("Panel31-") + size);
        EXPECT_WHOLE(c->Panel31);
        win.reset();
    }
}

}  // namespace
