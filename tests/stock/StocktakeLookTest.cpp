/*
 * Fills the stocktake and transfer panels with long texts and many rows, then walks them through
 * their states on each checked screen size, taking a picture and checking that nothing is cut off.
 * The data is put in once and shared by all sizes, while the window is built and the operator
 * logged in anew for each. The simulated screen size is global, so it is set before a window is
 * made and put back at the end.
 */
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>

#include "StocktakeFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "stock/Transfers.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace tr = stock::transfers;

namespace {

class StocktakeLookTest : public CountingTest {
protected:
    void TearDown() override {
        // Put back here and not at the end of the test, so a failed assertion can not leave a
        // small screen for the tests that follow.
        sysinfo::setScreenSize({});
        CountingTest::TearDown();
    }
    void lookWhole(QWidget* form, const QString& name) {
        screenshot(form, name);
        EXPECT_WHOLE(form) << ", " << name.toStdString();
    }
};

TEST_F(StocktakeLookTest, TheStocktakeAndTransferPanelsLookWholeOnEveryScreen) {
    // Written before any window is made, so that the setting is there when one starts.
    Config::write(folder(), {{QStringLiteral("TransferRequestUsers"), QStringLiteral("Hester Head")}});
    // Twenty-five codes, CF001 to CF025, are more than the nineteen rows of a stocktake, so its
    // list is full.
    for (int i = 1; i <= 25; ++i) {
        const QString description = QStringLiteral("Mahogany Casket With Brass Handles %1").arg(i);
        givenStock(QStringLiteral("CF%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Head Office"), description, i);
        givenStock(QStringLiteral("CF%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Borelo"), description, i);
    }
    givenItems(QStringLiteral("CF001"), QStringLiteral("Head Office"), {QStringLiteral("HO-1001-A"), QStringLiteral("HO-1002-A")});
    db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('HVX 101 GP', 'Y')"));
    // Thirty requests with every column filled and a comment of several lines, so that the list
    // and the detail are judged with plenty to show.
    for (int i = 0; i < 30; ++i)
        db().exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, "
                                 "trandate, trantype, stockitem, itemwho, itemwhen, stdriver, stveh, workwho, workwhen, depart, "
                                 "senduser, senddate, sendstr, sendir) values ('Hester Head', current_timestamp, "
                                 "'Mahogany Casket With Brass Handles 1', '1', 'Head Office', 'Borelo', 'Waiting', ?, "
                                 "'2024-06-20 14:05', 'Replacement', 'HO-1001-A', 'Hester Head', current_timestamp, 'Hester Head', "
                                 "'HVX 101 GP', 'Hester Head', current_timestamp, '2024-06-19 08:00', 'Hester Head', "
                                 "current_timestamp, 'YYNYYYY', 'IR 2024/0007')"),
                  {QStringLiteral("Borelo asked for it.\nHester Head 14/Jun/2024 09:30:00\nThe hearse leaves at eight.\n"
                                  "Hester Head 14/Jun/2024 09:31:00")});
    Operator ho = at(QStringLiteral("Head Office"), QStringLiteral("HHEAD"), QStringLiteral("Hester Head"));
    givenOperator(ho);
    // There is no condition, so it covers the operator just added, whom the requests name as their
    // driver.
    db().exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01'"));
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        // A new window for each size, because the size has to be known when the panels are laid
        // out.
        win = makeWindow();
        login(*win, ho.code, ho.password);
        ASSERT_TRUE(win->session.loggedIn);
        take = win->get<StocktakePanel>();
        trans = win->get<StockTransPanel>();

        win->action(QStringLiteral("Stocktake1"))->trigger();
        take->Counts[0]->setText(QStringLiteral("123456"));
        lookWhole(take, QStringLiteral("stocktake-") + size);
        win->action(QStringLiteral("StocktakeDemo1"))->trigger();
        lookWhole(take, QStringLiteral("stocktake-demo-") + size);
        take->Button418->click();

        win->action(QStringLiteral("StockTransfer1"))->trigger();
        // The messages are set and shown by hand: the look needs the line at its length, not the
        // steps that lead to it. This one is hidden again before the detail is opened.
        trans->ListMsg->setText(tr::text::kNotRequestUser);
        trans->ListMsg->show();
        lookWhole(trans, QStringLiteral("stocktrans-") + size);
        trans->ListMsg->hide();
        trans->Button558->click();
        pick(trans->ComboBox251, QStringLiteral("Borelo"));
        trans->ComboBox251Exit();
        pick(trans->TransTo, QStringLiteral("Castry"));
        pick(trans->ComboBox250, QStringLiteral("Mahogany Casket With Brass Handles 12"));
        trans->ComboBox250Change();
        trans->DetailMsg->setText(tr::text::kNothingChanged);
        trans->DetailMsg->show();
        lookWhole(trans->TransDetail, QStringLiteral("TransDetail-new-") + size);
        // Leaves the new request for the first one in the list, so the same detail panel is
        // checked in its second state.
        trans->sg60SelectCell(0, 1);
        trans->DetailMsg->setText(tr::text::notWaiting(QStringLiteral("Completed")));
        trans->DetailMsg->show();
        lookWhole(trans->TransDetail, QStringLiteral("TransDetail-") + size);
        trans->Button562->click();
        trans->InspectMsg->setText(tr::text::noStockRow(QStringLiteral("Borelo"), QStringLiteral("Mahogany Casket With Brass Handles 12")));
        trans->InspectMsg->show();
        lookWhole(trans->Panel167, QStringLiteral("Panel167-") + size);
        lookWhole(trans, QStringLiteral("stocktrans-inspection-") + size);
        win.reset();
        // The same operator logs in again for the next size, so the mark of the session just
        // closed is cleared first.
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    }
}

}  // namespace
