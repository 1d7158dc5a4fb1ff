// The order request and asset panels look whole on every screen, with data
// loaded and every message shown.
#include <QtCore/QDir>
#include <QtGui/QImage>

#include "OrdersFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "stock/Assets.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace ord = stock::orders;

namespace {

class OrdersLookTest : public OrdersTest {
protected:
    void TearDown() override {
        // The screen size outlasts the test's window, so it is cleared here; TearDown also runs
        // when an ASSERT ends the test halfway through the loop.
        sysinfo::setScreenSize({});
        OrdersTest::TearDown();
    }
    // The picture is taken before the check, so a panel that fails still leaves its screenshot.
    // The name goes into the failure text to tie the two together.
    void whole(QWidget* shown, const QString& name) {
        screenshot(shown, name);
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
    }
    // Picks the text first and then calls the handler directly, because the handler has to see the
    // new choice.
    void pickAndRun(QComboBox* c, const QString& text, void (OrderPan::*handler)()) {
        pick(c, text);
        (p->*handler)();
    }
};

// Fills the database once with long values, then walks a fresh window through every view at each
// screen size. The steps within a pass depend on each other: each view is closed before the next
// is opened, and the ASSERTs stop the test when a panel did not open, since a picture of a hidden
// panel would prove nothing.
TEST_F(OrdersLookTest, EveryOrderAndAssetPanelLooksWholeOnEveryScreen) {
    const QString longItem = QStringLiteral("Mahogany Casket With Brass Handles And Satin Lining");
    givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), longItem, 12);
    givenStock(QStringLiteral("VEH001"), QStringLiteral("Head Office"), QStringLiteral("Brake Pads Front Axle"), 3);
    db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('ABC 123 GP', 'Y')"));
    db().exec(QStringLiteral("insert into vehpart (vehreg, part, partrecwhen, partkm, price) values "
                             "('ABC 123 GP', 'Brake Pads Front Axle', '2016-02-03', '150000', '950.00')"));
    std::vector<ord::Line> lines;
    // Ten lines fill every slot an order has, and the first one carries the longest item text.
    for (int k = 1; k <= 10; ++k)
        lines.push_back(line(k == 1 ? longItem : QStringLiteral("Item %1").arg(k), QStringLiteral("120"), QStringLiteral("12345.67"),
                             QStringLiteral("ABC 123 GP"), QStringLiteral("1234567")));
    qlonglong last = 0;
    // Thirty orders make a long list; only the key of the last one is kept, and the loop below
    // works on that order.
    for (int i = 0; i < 30; ++i) last = givenOrder(clerk(), QStringLiteral("Head Office"), lines, QStringLiteral("Borelo Motor Spares and Panelbeaters"));
    // There is no where clause, so every order gets the long texts, whichever row a view shows.
    db().exec(QStringLiteral("update orders set isasset = 'Yes', repasset = 'yes', repassir = 'IR 2016/0042', oldassnr = 'IT000123', "
                             "newassnr = 'IT000456', havestock = 'No', stockwait = 'Three to four weeks from the supplier', "
                             "Comment = 'Deliver to the workshop before the end of the month, please.'"));
    const Session boss = sessionOf(manager());
    // Only the last order is authorised; the others stay waiting, so the list shows both states.
    ord::authorise(db(), boss, last);
    // The number is padded to six digits, so i = 7 gives IT000007 and the 25 assets run from
    // IT000000 to IT000024.
    for (int i = 0; i < 25; ++i)
        stock::assets::add(db(), {0, QStringLiteral("IT%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("IT"),
                                  QStringLiteral("Desktop Computer Reception Desk"), QStringLiteral("SN-998877-%1").arg(i),
                                  {QStringLiteral("Monitor 24 inch"), QStringLiteral("Keyboard"), QStringLiteral("Mouse"), QStringLiteral("Speakers")},
                                  {}, QStringLiteral("Bought 2015"), QStringLiteral("Good"), true, sysinfo::today(), QStringLiteral("Yearly")});
    // The picture has to be a real file on disk, because the upload further down is given its
    // path.
    QImage img(800, 900, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString picture = QDir(tmp->path()).filePath(QStringLiteral("quote.jpg"));
    img.save(picture, "JPG");
    Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("Mike Manager")}});

    for (const QSize& screen : checkedScreens()) {
        // The size is set before openOrders builds the window, so the panels are laid out for this
        // screen from the start.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        openOrders(manager());
        ASSERT_FALSE(p->isHidden());
        // Messages are set by hand here and below, which shows a long text without having to bring
        // about the case that raises it.
        p->OrderMsg->setText(QStringLiteral("Order request 12345 was authorised as order 12345."));
        p->OrderMsg->show();
        whole(p, QStringLiteral("OrderPan-") + size);

        // The assignment view with both dialogs.
        choose(last);
        ASSERT_FALSE(p->Panel26->isHidden());
        p->AssMsg->setText(QStringLiteral("Order request 12345 has been issued already and can no longer be re-assigned."));
        p->AssMsg->show();
        whole(p, QStringLiteral("Panel26-") + size);
        p->AssOrdClick();
        p->ReAssMsg->setText(ord::text::kChooseReassign);
        p->ReAssMsg->show();
        whole(p, QStringLiteral("Panel27-") + size);
        // Both dialogs are left by their cancel handlers and never confirmed, as the same order is
        // needed again for the next screen size.
        p->CanReAssClick();
        p->IssOrdClick();
        p->IssueMsg->setText(ord::text::kIssueDigits);
        p->IssueMsg->show();
        whole(p, QStringLiteral("Panel28-") + size);
        p->CanIssueClick();
        p->OrdAssClick();

        // The detail view with its documents and viewer.
        p->currord = QString::number(last);
        p->RadioButton4->setChecked(true);
        p->RadioButton4Click();
        p->RadioButton8->setChecked(true);
        // Row 1 is filled by hand with the key in column 7, the column choose() searches as well,
        // so the selection below does not depend on what the list holds in this view.
        p->SG5->setCell(0, 1, QStringLiteral("x"));
        p->SG5->setCell(7, 1, QString::number(last));
        p->SG5SelectCell(0, 1);
        ASSERT_FALSE(p->Panel30->isHidden());
        p->Label2157->setText(QStringLiteral("Fiona Finance 05/Mar/2016 14:07:33"));
        p->OrdDetMsg->setText(QStringLiteral("Line 10's price \"12345.678\" is not an amount such as 120.50; nothing was printed."));
        p->OrdDetMsg->show();
        whole(p, QStringLiteral("Panel30-") + size);
        p->OrderImagsClick();
        p->Edit240->setText(picture);
        p->Edit241->setText(QStringLiteral("Quote from the supplier"));
        p->UploadOrdImagClick();
        whole(p, QStringLiteral("Panel35-") + size);
        // The document is picked by the description typed into Edit241, so the upload must have
        // run before.
        pick(p->ComboBox43, QStringLiteral("Quote from the supplier"));
        p->ViewOrdImagClick();
        ASSERT_FALSE(p->Panel36->isHidden());
        p->ViewMsg->setText(QStringLiteral("Only BMP and JPG documents are printed."));
        p->ViewMsg->show();
        whole(p, QStringLiteral("Panel36-") + size);
        p->ClOrdImagClick();
        p->CloseOrdImagClick();
        p->CloseOrdDetClick();

        // The receive view.
        p->RadioButton5->setChecked(true);
        // The same row 1 is selected again, but with another radio button checked it is Panel29
        // that has to open, not Panel30.
        p->SG5SelectCell(0, 1);
        ASSERT_FALSE(p->Panel29->isHidden());
        p->RecOrdMsg->setText(ord::text::kReceiveDigits);
        p->RecOrdMsg->show();
        whole(p, QStringLiteral("Panel29-") + size);
        p->CanRecOrdClick();

        // The capture with every field it can show.
        p->But76->click();
        pickAndRun(p->ComboBox41, QStringLiteral("Vehicle"), &OrderPan::combobox41Change);
        pick(p->ComboBox42, QStringLiteral("ABC 123 GP"));
        pickAndRun(p->ComboBox37, QStringLiteral("Brake Pads Front Axle"), &OrderPan::combobox37Change);
        p->ComboBox42Exit();
        pick(p->ComboBox36, QStringLiteral("Head Office"));
        // Seven items are added, alternating between the part (i = 0, 2, 4, 6) and "Other" (i = 1,
        // 3, 5), so that both kinds stand in the capture's list.
        for (int i = 0; i < 7; ++i) {
            pickAndRun(p->ComboBox37, i % 2 ? QStringLiteral("Other") : QStringLiteral("Brake Pads Front Axle"), &OrderPan::combobox37Change);
            p->Edit239->setText(QStringLiteral("Labour for the front axle"));
            p->Edit207->setText(QStringLiteral("2"));
            p->Edit242->setText(QStringLiteral("1234.5"));
            p->AddOrdItemClick();
        }
        // The loop ends on the part, so "Other" is chosen once more to have its fields in the
        // picture.
        pickAndRun(p->ComboBox37, QStringLiteral("Other"), &OrderPan::combobox37Change);
        pickAndRun(p->ComboBox180, QStringLiteral("Yes"), &OrderPan::ComboBox180Change);
        pickAndRun(p->ComboBox181, QStringLiteral("Yes"), &OrderPan::ComboBox181Change);
        pickAndRun(p->ComboBox182, QStringLiteral("No"), &OrderPan::ComboBox182Change);
        p->OrdCapMsg->setText(ord::text::kPriceNotAmount);
        p->OrdCapMsg->show();
        // An empty label would pass the layout check unnoticed, so its text is checked first.
        EXPECT_FALSE(p->Label2160->text().isEmpty());
        whole(p, QStringLiteral("Panel25-") + size);
        p->CanOrdClick();

        // The asset register with its form.
        p->hide();
        a->BitBtn15Click();
        a->ComboBox22->setEditText(QStringLiteral("All"));
        a->combobox22Change();
        a->AssetRepMsg->setText(QStringLiteral("The asset report was printed and written to /home/user/reports/asset_14_7.txt."));
        a->AssetRepMsg->show();
        whole(a, QStringLiteral("assetman-") + size);
        a->StringGrid3SelectCell(1, 1);
        ASSERT_FALSE(a->Panel7->isHidden());
        a->Label870->show();
        a->AssetMsg->setText(stock::assets::text::kNoAsset);
        a->AssetMsg->show();
        whole(a, QStringLiteral("Panel7-") + size);
        // The window goes before the next pass changes the screen size, so no open panel sees the
        // change.
        win.reset();
    }
}

}  // namespace
