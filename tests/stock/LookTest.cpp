/*
 * Opens the stock screen and its panels one after another at every size checkedScreens gives,
 * fills them with long texts, takes a picture and checks each with EXPECT_WHOLE. The data is laid
 * down once; each size then gets its own window, login and round of panels. Messages are written
 * straight into their labels instead of being provoked by refusals, and lookWhole makes them
 * visible for the check. The size must be set before the window is made, and a panel is hidden
 * again before the next one opens.
 */
#include <QtGui/QAction>

#include "StockFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Saves.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class StockLookTest : public StockTest {
protected:
    // The screen size lives outside the fixture, so it is handed back here; this runs even when an
    // ASSERT leaves the loop halfway.
    void TearDown() override {
        sysinfo::setScreenSize({});
        StockTest::TearDown();
    }
    // The panel as its handler leaves it, every message it can show shown.
    void lookWhole(QWidget* form, const QString& name) {
        // isHidden tells a label's own flag, not that of its parents, and empty labels are left
        // out. The list remembers the labels turned on here, so that labels the handler had shown
        // itself stay as they were.
        std::vector<QLabel*> shown;
        for (QLabel* l : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!l->text().isEmpty() && l->isHidden()) {
                l->show();
                shown.push_back(l);
            }
        screenshot(form, name);
        EXPECT_WHOLE(form) << ", " << name.toStdString();
        for (QLabel* l : shown) l->hide();
    }
};

TEST_F(StockLookTest, EveryStockPanelLooksWholeOnEveryScreen) {
    for (int i = 0; i < 40; ++i) {
        // The number is padded to three digits: 7 gives CF007. The on-hand figure is the same
        // number, so CF000 has none.
        const QString code = QStringLiteral("CF%1").arg(i, 3, 10, QLatin1Char('0'));
        givenStock(code, QStringLiteral("Borelo"), QStringLiteral("Mahogany Casket With Brass Handles %1").arg(i), i, QStringLiteral("1234567"),
                   QStringLiteral("7654321"));
        givenStock(code, QStringLiteral("Head Office"), QStringLiteral("Mahogany Casket With Brass Handles %1").arg(i), i);
    }
    givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("BO-1001-A"), QStringLiteral("BO-1002-A")});
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    givenOperator(ho);
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        // Pictures are told apart by width alone, so two sizes of one width would share a file
        // name.
        const QString size = QString::number(screen.width());
        win = makeWindow();
        login(*win, ho.code, ho.password);
        ASSERT_TRUE(win->session.loggedIn);
        s = win->get<StockMain>();
        win->action(QStringLiteral("ShowAll1"))->trigger();
        s->Button569->click();
        lookWhole(s, QStringLiteral("StockMain-") + size);
        s->StockGridSelectCell(0, 2);
        lookWhole(s, QStringLiteral("StockMain-history-") + size);
        s->StockGridAllSelectCell(0, 1);

        s->AddItem->click();
        s->NewSDes->setText(QStringLiteral("Mahogany Casket With Brass Handles"));
        s->Label270->setText(QStringLiteral("The code needs 3 characters and the description 6 or more."));
        lookWhole(s->StockAdd, QStringLiteral("StockAdd-") + size);
        s->StockAdd->hide();
        s->DelItem->click();
        s->Label256->setText(QStringLiteral("This branch does not hold that stock code."));
        lookWhole(s->DelSItem, QStringLiteral("DelSItem-") + size);
        s->DelSItem->hide();
        s->Button2->click();
        s->Label273->setText(stock::text::kNotWhole);
        lookWhole(s->StockIn, QStringLiteral("StockIn-") + size);
        s->StockIn->hide();
        s->OutStock->click();
        s->OutCode->setText(QStringLiteral("CF001"));
        pick(s->StockOutBr, QStringLiteral("Borelo"));
        s->OutCodeExit();
        s->Label275->setText(QStringLiteral("Item Nr BO-1001-A is no longer in stock at Borelo !"));
        lookWhole(s->StockOut, QStringLiteral("StockOut-") + size);
        s->StockOut->hide();
        s->TranStock->click();
        pick(s->ComboBox25, QStringLiteral("CF001"));
        s->ComboBox25Change();
        s->Label882->setText(QStringLiteral("Choose the stock code, both branches and the item nr !"));
        lookWhole(s->Panel9, QStringLiteral("Panel9-") + size);
        s->Panel9->hide();
        s->BuilIt->click();
        pick(s->BuiltBranch, QStringLiteral("Borelo"));
        s->BuiltBranchChange();
        pick(s->BuiltItem, QStringLiteral("CF001"));
        s->BuiltItemChange();
        s->BuiltMsg->setText(QStringLiteral("A built item holds at most ten items !"));
        lookWhole(s->BuiltIt, QStringLiteral("BuiltIt-") + size);
        s->BuiltIt->hide();
        s->StockAdjust->click();
        pick(s->ComboBox16, QStringLiteral("CF001"));
        s->combobox16Change();
        s->Label686->setText(QStringLiteral("A price must be an amount such as 12.50 !"));
        lookWhole(s->EditStockAmount, QStringLiteral("EditStockAmount-") + size);
        s->EditStockAmount->hide();
        s->ImpStock->click();
        s->ImpMsg->setText(QStringLiteral("Line 12 of /home/user/.local/share/hvx/KORVEL6/borinv.txt: its quantity \"three\" is not a whole "
                                          "number. Nothing was imported."));
        lookWhole(s->Panel10, QStringLiteral("Panel10-") + size);
        s->Panel10->hide();
        // The window goes first, then the flag is put back by hand, because the same operator logs
        // in again for the next screen.
        win.reset();
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    }
}

}  // namespace
