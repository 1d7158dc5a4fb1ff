// Every writing press of stock, sales and order requests asks its right of
// the users row as it stands at the press, not of the login's copy.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "OrdersFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "stock/Assets.h"
#include "stock/Rules.h"
#include "stock/Sales.h"
#include "stock/SalesPanel.h"
#include "stock/Saves.h"
#include "stock/TransferPanel.h"
#include "stock/Transfers.h"
#include "support/RightsTable.h"

using namespace testing_hvx;
namespace ord = stock::orders;
namespace sales = stock::sales;
namespace tr = stock::transfers;

namespace {

// Adds nothing to the orders fixture; the separate name groups the rights test under its own
// suite.
class StockRightsTest : public OrdersTest {};

// Sets up one database and one open window, then describes each press as a table row that the
// helper at the end works through. The rows share that database and some build on what an earlier
// row saved, so their order and the stock given here belong together.
TEST_F(StockRightsTest, EachWritingPressAsksTheUsersRowAtThePress) {
    // The last argument is the selling price in cents: 2345 is the 23.45 that the cash sale case
    // enters for one piece.
    givenStock(QStringLiteral("SH001"), QStringLiteral("Head Office"), QStringLiteral("Shroud White"), 5, QStringLiteral("1"), QStringLiteral("2345"));
    givenStock(QStringLiteral("SH003"), QStringLiteral("Head Office"), QStringLiteral("Shroud Grey"), 0);
    givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 3);
    // Castry holds the code with none on hand, so the transfer case can read its result as a rise
    // from 0.
    givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 0);
    givenStock(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 1);
    // One numbered piece for each of the 3 on hand. Booking out takes P1, the stock transfer P2
    // and the transfer assignment P3, so no case uses up a piece that a later one needs.
    givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
    {
        // The inner block closes the file before the import reads it. Nine header lines come
        // first, then one two-line record: the 4 between the fourth and fifth comma is the
        // quantity, and the quoted second line is the description, whose own comma must not
        // matter.
        QFile f(QDir(folder()).filePath(QStringLiteral("borinv.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 9; ++i) f.write("Inventory listing header\r\n");
        f.write("ZZ100,x,y,z,4,\r\n\"Brass Handles, pair\"\r\n");
    }
    db().exec(QStringLiteral("update branch set otherrec = 400 where branchname = 'Head Office'"));
    // Stays unauthorised until the authorising case picks it by this key; the other order cases
    // raise orders of their own.
    const qlonglong waiting = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    // Transfer requests also depend on this configured list of users, which is why that case
    // expects kNotRequestUser and not a text about a missing right. It is written before the
    // window opens.
    Config::write(folder(), {{QString::fromLatin1(tr::kRequestUsers), QStringLiteral("Mike Manager")}});
    openOrders(manager());
    auto* trans = win->get<StockTransPanel>();
    s = win->get<StockMain>();
    // This pointer has the same name as the namespace alias above. Lookup of a name in front of ::
    // passes over variables, so sales::kCashSales further down still means the namespace.
    auto* sales = win->get<SalesPan>();
    // Raises a fresh order, puts it into the wanted state, reopens the orders screen on the given
    // list and selects it. A new order for each call means that one already issued or received by
    // an earlier press is never reused.
    const auto listed = [&](QRadioButton* list, const char* state) {
        const qlonglong key = givenOrder(manager(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5.00"))});
        // The state is pasted in as SQL assignments, so it has to be a literal from this test;
        // only the key is bound. An empty state leaves the order as it was raised.
        if (*state) db().exec(QStringLiteral("update orders set ") + QString::fromLatin1(state) + QStringLiteral(" where tranid = ?"), {key});
        p->BitBtn17Click();
        list->setChecked(true);
        // setChecked alone does not emit clicked, so the click is needed to run a handler tied to
        // that signal.
        list->click();
        choose(key);
    };
    // Opens the request in grid row 1. The test sets up no request itself, so the transfer request
    // case has to come before the two cases that use this.
    const auto openRequest = [&] {
        trans->StockTransfer1Click();
        trans->ComboBox248Change();
        trans->sg60SelectCell(0, 1);
    };
    // Issuing, receiving, re-assigning and attaching a document all name this same pair of rights.
    const std::vector<int> orderRights = {ord::kNewOrders, ord::kAcceptOrders};
    const QString document = QDir(folder()).filePath(QStringLiteral("quote.txt"));
    {
        // The upload case enters this path, so the file has to exist and be closed by then; the
        // block's end closes it.
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Quote 12: toner");
    }
    // Each row holds a name, the rights concerned, the refusal text, the steps that fill in the
    // screen, the press itself, a figure read from the database and the label that shows the
    // refusal. The lambdas capture locals by reference, which holds because the table is used up
    // before the test returns.
    const std::vector<RightCase> cases = {
        {"new stock row", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             // SH009 is not among the codes given above, so an accepted press adds a row and
             // raises the count by one.
             s->Maintenance1Click();
             s->AddItem->click();
             s->NewSCode->setText(QStringLiteral("SH009"));
             s->NewSDes->setText(QStringLiteral("Shroud Ivory"));
             pick(s->ComboBox6, QStringLiteral("Head Office"));
             s->NewSOH->setText(QStringLiteral("7"));
             s->Edit61->setText(QStringLiteral("12.50"));
             s->Edit62->setText(QStringLiteral("30"));
         },
         [&] { s->AddOk->click(); }, [&] { return count(QStringLiteral("select count(*) from stock")); }, [&] { return s->Label270->text(); }},
        {"booking in", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             // An accepted booking of 2 lifts SH001 at Head Office from 5 to 7.
             s->Button2->click();
             s->InCode->setText(QStringLiteral("SH001"));
             pick(s->StockInBr, QStringLiteral("Head Office"));
             s->AmIn->setText(QStringLiteral("2"));
             s->Descr->setText(QStringLiteral("Delivery"));
         },
         [&] { s->NewSave->click(); }, [&] { return qlonglong(onHand(QStringLiteral("SH001"), QStringLiteral("Head Office"))); },
         [&] { return s->Label273->text(); }},
        {"erasing a stock row", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             // SH003 serves this case alone, so erasing it takes nothing from the others. The
             // count is negated so that success raises the figure here too, from -1 to 0.
             s->DelItem->click();
             s->Selectdel->setText(QStringLiteral("SH003"));
             pick(s->DelBranch, QStringLiteral("Head Office"));
             s->CheckBox6->setChecked(true);
         },
         [&] { s->DelSt->click(); }, [&] { return -count(QStringLiteral("select count(*) from stock where StockCode = 'SH003'")); },
         [&] { return s->Label256->text(); }},
        {"booking out", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             s->OutStock->click();
             s->OutCode->setText(QStringLiteral("CF001"));
             pick(s->StockOutBr, QStringLiteral("Borelo"));
             // Setting the text from code does not move the focus, so the exit handler is called
             // by hand before the piece is picked. The figure is negated again: 3 on hand falling
             // to 2 reads as -3 rising to -2.
             s->OutCodeExit();
             pick(s->ComboBox270, QStringLiteral("P1"));
             s->DescrOut->setText(QStringLiteral("Damaged"));
         },
         [&] { s->OutSave->click(); }, [&] { return -qlonglong(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo"))); },
         [&] { return s->Label275->text(); }},
        {"stock transfer", {stock::kTransferStock}, stock::text::kNoTransferRight,
         [&] {
             s->TranStock->click();
             pick(s->ComboBox25, QStringLiteral("CF001"));
             // The change and exit handlers are run in the order a user would trigger them, code
             // first, then the sending branch, before the receiving branch and the piece are
             // picked.
             s->ComboBox25Change();
             pick(s->ComboBox26, QStringLiteral("Borelo"));
             s->ComboBox26Exit();
             pick(s->ComboBox27, QStringLiteral("Castry"));
             pick(s->ComboBox269, QStringLiteral("P2"));
         },
         [&] { s->TranNow->click(); }, [&] { return qlonglong(onHand(QStringLiteral("CF001"), QStringLiteral("Castry"))); },
         [&] { return s->Label882->text(); }},
        {"bill of a built item", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             s->BuilIt->click();
             pick(s->BuiltBranch, QStringLiteral("Borelo"));
             s->BuiltBranchChange();
             pick(s->BuiltItem, QStringLiteral("CF001"));
             s->BuiltItemChange();
             pick(s->AddStock, QStringLiteral("CF002"));
             s->AddAm->setText(QStringLiteral("1"));
             // Puts the line of one CF002 on the bill; BuiltSave then has something to write to
             // stockbuilt, where the figure is read.
             s->AddNow->click();
         },
         [&] { s->BuiltSave->click(); }, [&] { return count(QStringLiteral("select count(*) from stockbuilt")); },
         [&] { return s->BuiltMsg->text(); }},
        {"prices", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             s->StockAdjust->click();
             pick(s->ComboBox16, QStringLiteral("CF002"));
             s->combobox16Change();
             s->Edit63->setText(QStringLiteral("12.50"));
             // Typed as whole rands. A CF code keeps its selling price in rands, so 4500 becomes
             // 450000 cents and is stored as 4500 again, the text the figure looks for.
             s->Edit64->setText(QStringLiteral("4500"));
         },
         [&] { s->OkStockAdj->click(); }, [&] { return count(QStringLiteral("select count(*) from stock where SellPrice = '4500'")); },
         [&] { return s->Label686->text(); }},
        {"stock import", {stock::kEditStock}, stock::text::kNoEditRight,
         [&] {
             // Reads the listing written at the top of the test; ZZ100 is in no other set-up, so
             // finding it proves that the import ran.
             s->ImpStock->click();
             pick(s->ComboBox28, QStringLiteral("Borelo"));
         },
         [&] { s->StartImp->click(); }, [&] { return count(QStringLiteral("select count(*) from stock where StockCode = 'ZZ100'")); },
         [&] { return s->ImpMsg->text(); }},
        {"transfer request", {tr::kManagementTransfer}, tr::text::kNotRequestUser,
         [&] {
             trans->StockTransfer1Click();
             trans->Button558->click();
             pick(trans->ComboBox251, QStringLiteral("Borelo"));
             trans->ComboBox251Exit();
             pick(trans->TransTo, QStringLiteral("Castry"));
             pick(trans->ComboBox250, QStringLiteral("Pine Casket"));
             trans->ComboBox250Change();
             // Booking out and the stock transfer have each taken a piece by now, so of Borelo's 3
             // just one, P3, is left to ask for.
             trans->TransQuantity->setText(QStringLiteral("1"));
             trans->TransType->setEditText(QStringLiteral("Permanent"));
             // Counted from the current day, so the date lies ahead whenever the test runs.
             trans->BeforeDate->setDate(sysinfo::today().addDays(3));
             trans->TransHistory->setPlainText(QStringLiteral("Castry needs it for Saturday."));
         },
         [&] { trans->Button560->click(); }, [&] { return count(QStringLiteral("select count(*) from stockman")); },
         [&] { return trans->DetailMsg->text(); }},
        {"assigning a transfer's item", {tr::kTransferItem, tr::kTransferDriver}, tr::text::kNoAssignRight, openRequest,
         [&] {
             // The piece is picked as part of the press, because the set-up step is the
             // openRequest shared with cancelling. Button560, which saved the new request, saves
             // the assignment here.
             pick(trans->TransItem, QStringLiteral("P3"));
             trans->Button560->click();
         },
         [&] { return count(QStringLiteral("select count(*) from stockman where stockitem = 'P3'")); }, [&] { return trans->DetailMsg->text(); }},
        {"cancelling a transfer", {tr::kCancelTransfer}, tr::text::kNoCancelRight, openRequest, [&] { trans->Button566->click(); },
         [&] { return count(QStringLiteral("select count(*) from stockman where status1 = 'Cancelled'")); },
         [&] { return trans->DetailMsg->text(); }},
        {"cash sale", {sales::kCashSales}, sales::text::kNoRight,
         [&] {
             win->action(QStringLiteral("Sales1"))->trigger();
             // One SH001 at 2345 cents makes the 23.45 entered below. SH001 still has stock, since
             // the earlier booking in only added to it.
             sales->ComboBox15->setCurrentIndex(sales->ComboBox15->findText(QStringLiteral("SH001")));
             sales->MaskEdit2->setText(QStringLiteral("1"));
             sales->AddSalesItem->click();
             sales->Edit60->setText(QStringLiteral("23.45"));
         },
         [&] { sales->OkSale->click(); }, [&] { return count(QStringLiteral("select count(*) from otherkwit")); },
         [&] { return sales->SaleRefusal->text(); }},
        {"new order request", {ord::kNewOrders}, ord::text::kNoNewRight,
         [&] {
             p->But76->click();
             pick(p->ComboBox36, QStringLiteral("Head Office"));
             pick(p->ComboBox37, QStringLiteral("Other"));
             // The change handler is called directly, before the line's fields are filled.
             // AddOrdItemClick then moves the line into the order, which OkOrd saves.
             p->combobox37Change();
             p->Edit239->setText(QStringLiteral("Toner"));
             p->Edit207->setText(QStringLiteral("1"));
             p->Edit242->setText(QStringLiteral("7"));
             p->AddOrdItemClick();
             p->Edit243->setText(QStringLiteral("Office Supplies CC"));
         },
         [&] { p->OkOrd->click(); }, [&] { return count(QStringLiteral("select count(*) from orders")); }, [&] { return p->OrdCapMsg->text(); }},
        {"authorising an order request", {ord::kAuthOrders}, ord::text::kNoAuthRight,
         [&] {
             p->BitBtn17Click();
             // The figure is the order's number, which turns from nothing into a positive value
             // once the order is authorised.
             choose(waiting);
         },
         [&] { p->AuthOrdNow->click(); }, [&] { return qlonglong(orderRow(waiting).toInt(u"ordernr")); }, [&] { return p->AssMsg->text(); }},
        {"issuing an order request", orderRights, ord::text::kNoOrdersRight,
         [&] {
             // Written straight into the row, so the case needs no authorising press, which would
             // ask for a right of its own. The order has one line for a quantity of 1, so a 1 in
             // each box issues it in full.
             listed(p->RadioButton6, "authby = 'Mike Manager', ordernr = 7");
             p->IssOrd->click();
             for (QLineEdit* b : p->issBoxes) b->setText(QStringLiteral("1"));
         },
         [&] { p->OkIssue->click(); }, [&] { return count(QStringLiteral("select count(*) from orders where Completed = 'Y'")); },
         [&] { return p->IssueMsg->text(); }},
        {"receiving an order request", orderRights, ord::text::kNoOrdersRight,
         [&] {
             // Here Completed is set as well, the mark that the issuing case looks for after its
             // press, so the order is ready to be received. The figure counts Received, which the
             // set-up leaves alone.
             listed(p->RadioButton5, "authby = 'Mike Manager', ordernr = 8, Completed = 'Y'");
             for (QLineEdit* b : p->recBoxes) b->setText(QStringLiteral("1"));
         },
         [&] { p->OkRecOrd->click(); }, [&] { return count(QStringLiteral("select count(*) from orders where Received = 'Y'")); },
         [&] { return p->RecOrdMsg->text(); }},
        {"re-assigning an order request", orderRights, ord::text::kNoOrdersRight,
         [&] {
             // With an empty state the order stays neither authorised nor issued. Orders here are
             // raised for Head Office, so a row with Castry in OrdTo can be put down to this
             // press.
             listed(p->RadioButton6, "");
             p->AssOrd->click();
             pick(p->ComboBox38, QStringLiteral("Castry"));
         },
         [&] { p->OkReAss->click(); }, [&] { return count(QStringLiteral("select count(*) from orders where OrdTo = 'Castry'")); },
         [&] { return p->ReAssMsg->text(); }},
        {"an order request's document", orderRights, ord::text::kNoOrdersRight,
         [&] {
             listed(p->RadioButton6, "");
             p->OrderImags->click();
             // The path of the small text file written above; the figure counts the rows in
             // orderimage.
             p->Edit240->setText(document);
             p->Edit241->setText(QStringLiteral("Quote"));
         },
         [&] { p->UploadOrdImag->click(); }, [&] { return count(QStringLiteral("select count(*) from orderimage")); },
         [&] { return p->OrdDocMsg->text(); }},
        {"a new asset", {stock::assets::kAssetRight}, stock::assets::text::kNoRight,
         [&] {
             // The branch is entered as edit text, so it need not be in the list already.
             a->BitBtn15Click();
             a->Butt76->click();
             a->ComboBox21->setEditText(QStringLiteral("Borelo"));
             a->Edit160->setText(QStringLiteral("AS-1"));
             a->Edit161->setText(QStringLiteral("Office desk"));
         },
         [&] { a->Button77->click(); }, [&] { return count(QStringLiteral("select count(*) from asset")); }, [&] { return a->AssetMsg->text(); }},
    };
    // The lambda changes the stored rights of the logged-in user while the window and its session
    // stay open. A press that went by the login's copy would miss the change and fail the case.
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); }, cases);
}

}  // namespace
