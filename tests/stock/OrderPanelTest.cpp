// The order request panel as users work it: lists, views, the capture (also
// from the vehicle screen), documents and the printed form.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QScrollArea>
#include <functional>

#include "OrdersFixture.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shell/SharedPanels.h"
#include "stock/Api.h"
#include "support/Cups.h"

using namespace testing_hvx;
namespace ord = stock::orders;

namespace {

// Gives the texts of one column below the heading. Empty cells are skipped, so the blank row of an
// empty list yields an empty result, but a position in the result need not be the row number.
QStringList column(const ui::StringGrid& g, int col) {
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        if (!g.cell(col, r).isEmpty()) out << g.cell(col, r);
    return out;
}

// The entries in the order the box shows them, doubles included, so comparisons check order as
// well as content.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Adds the moves of a user at the order panel to the orders fixture. The tests below call either a
// button's click or its handler directly; a handler called directly runs even when its button is
// disabled.
class OrderPanelTest : public OrdersTest {
protected:
    void click(QRadioButton* b) {
        // click sends its signal even when the button was already the checked one, so the list is
        // read again in that case too.
        b->setChecked(true);
        b->click();
    }
    // Types one line into the capture and presses "Add".
    void addLine(const QString& item, const QString& quantity, const QString& price, const QString& other = {}) {
        // Whom the order is for must have been picked in ComboBox36 before, or the line is
        // refused. The free text goes in after the item's change handler has run, and just when
        // one is given, as for the item "Other".
        pick(p->ComboBox37, item);
        p->combobox37Change();
        if (!other.isEmpty()) p->Edit239->setText(other);
        p->Edit207->setText(quantity);
        p->Edit242->setText(price);
        p->AddOrdItemClick();
    }
    // The first six columns of a captured line, among them the item at 0, the quantity at 1, the
    // free text at 2, the vehicle at 3 and the price at 5.
    QStringList gridRow(int r) {
        QStringList out;
        for (int c = 0; c < 6; ++c) out << p->StringGrid5->cell(c, r);
        return out;
    }
};

TEST_F(OrderPanelTest, TheRightsOpenThePanelAndItsActions) {
    Operator none = clerk();
    // Either of the two rights is enough to open the panel, so both have to be taken away to see
    // it refused.
    none.rights[ord::kNewOrders] = none.rights[ord::kAcceptOrders] = QLatin1Char('0');
    openOrders(none);
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("You may not open the order requests (\"New Orders\" or \"Accept Orders\")."));
    // The request from the vehicle screen must report failure by its return value and leave the
    // callback alone. The flag is looked at again at the end of the test, so a late call would be
    // noticed as well.
    bool called = false;
    EXPECT_FALSE(win->get<StockApi>()->orderForVehicle(*win, QStringLiteral("ABC 123 GP"), 1, [&](const StockApi::VehicleOrder&) { called = true; }));
    EXPECT_EQ(lastOf(dialogs.messages), ord::text::kNoNewRight);

    // Accepting orders opens the panel; a new order needs "New Orders", the authority list "Auth Orders".
    Operator accept = person(QStringLiteral("ACC1"), QStringLiteral("Andy Accept"), QStringLiteral("Castry"));
    accept.rights[ord::kNewOrders] = accept.rights[ord::kAuthOrders] = QLatin1Char('0');
    openOrders(accept);
    EXPECT_FALSE(p->isHidden());
    EXPECT_TRUE(p->RadioButton6->isChecked());
    EXPECT_TRUE(p->RadioButton10->isHidden());
    // The button is there for this operator, and the refusal comes from the handler: the capture
    // stays closed and the panel says which right is missing.
    p->But76->click();
    EXPECT_TRUE(p->Panel25->isHidden());
    EXPECT_EQ(p->OrderMsg->text(), ord::text::kNoNewRight);
    openOrders(manager());
    EXPECT_FALSE(p->RadioButton10->isHidden());
    EXPECT_FALSE(called);
}

TEST_F(OrderPanelTest, EachListShowsItsOrders) {
    // Four orders tell the lists apart: one addressed to the clerk by name, one to Borelo, one to
    // Castry and one the clerk made for head office. The first is authorised, which takes it off
    // the authority list below.
    const qlonglong byName = givenOrder(manager(), QStringLiteral("Carol Clerk"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    const qlonglong byBranch = givenOrder(manager(), QStringLiteral("Borelo"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    givenOrder(manager(), QStringLiteral("Castry"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    const qlonglong mine = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    const Session boss = sessionOf(manager());
    ord::authorise(db(), boss, byName);
    openOrders(clerk());
    // Column 7 of SG5 holds the key of the order, which the tests use to recognise a row.
    auto keys = [&] { return column(*p->SG5, 7); };
    // The opening list takes in orders to the clerk's own name and to Borelo; those to Castry and
    // head office are missing from it.
    EXPECT_EQ(keys(), (QStringList{QString::number(byName), QString::number(byBranch)}));
    EXPECT_EQ(p->SG5->cell(0, 1), QStringLiteral("Mike Manager"));
    EXPECT_EQ(p->SG5->cell(1, 2), QStringLiteral("Borelo"));
    EXPECT_EQ(p->SG5->cell(2, 1), ui::shortDate(sysinfo::today()));
    EXPECT_EQ(p->SG5->cell(3, 1), QStringLiteral("Waiting"));
    EXPECT_EQ(p->SG5->cell(5, 1), QStringLiteral("N"));
    click(p->RadioButton4);
    EXPECT_EQ(keys(), QStringList{QString::number(mine)});
    // Every unauthorised, unissued order of every operator.
    click(p->RadioButton10);
    // Four orders less the authorised one leaves three, the one for Castry among them, although
    // the clerk sees it in no other list here.
    EXPECT_EQ(keys().size(), 3);
    EXPECT_FALSE(keys().contains(QString::number(byName)));
    click(p->RadioButton5);
    // Nothing has been issued yet, so there is nothing to receive.
    EXPECT_EQ(keys(), QStringList());
    // The empty row below the last order opens nothing.
    p->currord = QStringLiteral("7");
    p->SG5SelectCell(0, 1);
    EXPECT_EQ(p->currord, QStringLiteral("7"));
    EXPECT_TRUE(p->Panel29->isHidden());
}

TEST_F(OrderPanelTest, AnOrderCapturedAuthorisedIssuedReceivedAndItsInvoiceMarked) {
    givenStock(QStringLiteral("STA001"), QStringLiteral("Borelo"), QStringLiteral("Printer Paper"), 3);
    // The name in AdminName decides who may mark an invoice as received. It is set to the manager,
    // so the clerk is refused and the manager succeeds further down.
    Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("Mike Manager")}});
    openOrders(clerk());
    p->But76->click();
    ASSERT_FALSE(p->Panel25->isHidden());
    // One heading row and five rows for lines.
    EXPECT_EQ(p->StringGrid5->rowCount(), 6);
    EXPECT_EQ(p->DateTimePicker30->date(), sysinfo::today().addDays(30));
    EXPECT_EQ(p->ComboBox42->currentText(), QStringLiteral("Select Vehicle"));
    EXPECT_TRUE(items(p->ComboBox36).contains(QStringLiteral("Head Office")));
    EXPECT_EQ(items(p->ComboBox37), (QStringList{QStringLiteral("Other"), QStringLiteral("Printer Paper")}));

    // Nothing is added without whom it is for, nor with a quantity that holds a letter.
    addLine(QStringLiteral("Printer Paper"), QStringLiteral("3"), QStringLiteral("7.5"));
    EXPECT_EQ(p->OrdCapMsg->text(), ord::text::kChooseAddressee);
    pick(p->ComboBox36, QStringLiteral("Head Office"));
    addLine(QStringLiteral("Printer Paper"), QStringLiteral("3a"), QStringLiteral("7.5"));
    EXPECT_EQ(p->OrdCapMsg->text(), ord::text::kQuantityDigits);
    // A refused line must leave the grid as it was; the next accepted one then lands in row 1.
    EXPECT_EQ(p->StringGrid5->cell(0, 1), QString());
    addLine(QStringLiteral("Printer Paper"), QStringLiteral("3"), QStringLiteral("7.5"));
    EXPECT_EQ(p->Label1152->text(), QStringLiteral("3 STA001"));
    addLine(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Toner"));
    // Prices are brought to two decimals when the line is added: "7.5" becomes "7.50" and "7"
    // becomes "7.00".
    EXPECT_EQ(gridRow(1), (QStringList{QStringLiteral("Printer Paper"), QStringLiteral("3"), QString(), QString(), QString(), QStringLiteral("7.50")}));
    EXPECT_EQ(gridRow(2), (QStringList{QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("Toner"), QString(), QString(), QStringLiteral("7.00")}));
    EXPECT_TRUE(p->Edit207->text().isEmpty());
    EXPECT_EQ(p->ComboBox37->currentIndex(), -1);
    p->RichEdit2->setPlainText(QStringLiteral("For the front office"));
    p->Edit243->setText(QStringLiteral("Office Supplies CC"));
    p->OkOrdClick();
    ASSERT_TRUE(p->Panel25->isHidden());
    // The order just saved is the one with the highest key, as nothing else writes orders in this
    // test.
    const qlonglong key = db().query(QStringLiteral("select max(tranid) as k from orders")).first().toInt(u"k");
    EXPECT_EQ(p->OrderMsg->text(), QStringLiteral("Order request %1 was saved.").arg(key));
    db::Row r = orderRow(key);
    // Lines are stored side by side in numbered columns of one row: the first line's code in
    // Item1Code, the second line's text and price in otherdesc2 and pr2.
    EXPECT_EQ(r.str(u"Item1Code"), QStringLiteral("STA001"));
    EXPECT_EQ(r.str(u"otherdesc2"), QStringLiteral("Toner"));
    EXPECT_EQ(r.str(u"pr2"), QStringLiteral("7.00"));
    EXPECT_EQ(r.str(u"toco"), QStringLiteral("Office Supplies CC"));
    EXPECT_EQ(r.str(u"Comment"), QStringLiteral("For the front office"));
    // Opened again, the capture is empty with five line rows.
    p->But76->click();
    EXPECT_EQ(p->StringGrid5->rowCount(), 6);
    EXPECT_EQ(p->StringGrid5->cell(0, 1), QString());
    p->CanOrdClick();

    // Head office authorises from its own list.
    openOrders(manager());
    choose(key);
    ASSERT_FALSE(p->Panel26->isHidden());
    EXPECT_FALSE(p->AuthOrdNow->isHidden());
    // An order must be authorised before it can be issued, so the issue button waits.
    EXPECT_FALSE(p->IssOrd->isEnabled());
    EXPECT_EQ(p->Label2151->text(), QStringLiteral("This is not an asset."));
    EXPECT_EQ(p->Label2155->text(), QStringLiteral("Stock is not available. Waiting period : "));
    // One heading and ten slots, though the order has two lines.
    EXPECT_EQ(p->SG6->rowCount(), 11);   // unfilled slots hold "0" and are listed
    p->AuthOrdNowClick();
    EXPECT_EQ(p->Label1225->text(), QStringLiteral("Mike Manager"));
    EXPECT_FALSE(p->AuthOrdNow->isEnabled());
    // The order number comes from a counter that stands at 41 here and is separate from the
    // order's key.
    EXPECT_EQ(p->AssMsg->text(), QStringLiteral("Order request %1 was authorised as order 41.").arg(key));
    EXPECT_EQ(orderRow(key).toInt(u"ordernr"), 41);

    // Opened again it is issued: every shown box needs digits.
    choose(key);
    EXPECT_TRUE(p->AuthOrdNow->isHidden());
    ASSERT_TRUE(p->IssOrd->isEnabled());
    p->IssOrdClick();
    ASSERT_FALSE(p->Panel28->isHidden());
    EXPECT_EQ(p->issCode[0]->text(), QStringLiteral("STA001"));
    EXPECT_EQ(p->issAmount[2]->text(), QStringLiteral("0"));
    // The boxes of unfilled slots need digits too, so all are set to 0 before the two real lines
    // get their amounts.
    for (QLineEdit* b : p->issBoxes) b->setText(QStringLiteral("0"));
    p->issBoxes[0]->setText(QStringLiteral("3"));
    p->issBoxes[1]->setText(QStringLiteral("1x"));
    p->OkIssueClick();
    EXPECT_EQ(p->IssueMsg->text(), ord::text::kIssueDigits);
    // The box with the letter is emptied and the panel stays open, so the user can correct that
    // one and press again; until then the order is not marked as completed.
    EXPECT_EQ(p->issBoxes[1]->text(), QString());
    EXPECT_EQ(orderRow(key).str(u"Completed"), QStringLiteral("N"));
    p->issBoxes[1]->setText(QStringLiteral("1"));
    p->OkIssueClick();
    EXPECT_TRUE(p->Panel28->isHidden());
    EXPECT_TRUE(p->Panel26->isHidden());
    r = orderRow(key);
    EXPECT_EQ(r.str(u"Completed"), QStringLiteral("Y"));
    EXPECT_EQ(r.str(u"item1send"), QStringLiteral("3"));
    // Once issued, the order leaves the list it was chosen from and waits in RadioButton5's list
    // for its receipt.
    EXPECT_FALSE(column(*p->SG5, 7).contains(QString::number(key)));

    // The requester receives it; empty boxes are "00", a letter refuses.
    openOrders(clerk());
    click(p->RadioButton5);
    choose(key);
    ASSERT_FALSE(p->Panel29->isHidden());
    EXPECT_EQ(p->recItem[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(p->recIssue[0]->text(), QStringLiteral("3"));
    p->recBoxes[0]->setText(QStringLiteral("3"));
    // The second line's box gets a digit followed by a letter, which must refuse the whole
    // receipt, the good first line included.
    p->recBoxes[1]->setText(QStringLiteral("2a"));
    p->OkRecOrdClick();
    EXPECT_EQ(p->RecOrdMsg->text(), ord::text::kReceiveDigits);
    EXPECT_EQ(orderRow(key).str(u"Received"), QStringLiteral("N"));
    // Unlike the issue, the receipt accepts an empty box; it is stored as "00", so it can be told
    // from a typed 0.
    p->recBoxes[1]->setText(QString());
    p->OkRecOrdClick();
    EXPECT_TRUE(p->Panel29->isHidden());
    r = orderRow(key);
    EXPECT_EQ(r.str(u"Received"), QStringLiteral("Y"));
    EXPECT_EQ(r.str(u"item1rec"), QStringLiteral("3"));
    EXPECT_EQ(r.str(u"item2rec"), QStringLiteral("00"));
    // The requester sees it received, and may not mark its invoice.
    click(p->RadioButton8);
    choose(key);
    ASSERT_FALSE(p->Panel30->isHidden());
    EXPECT_EQ(p->Label1129->text(), QStringLiteral("Mike Manager"));
    EXPECT_EQ(p->Label1130->text(), ui::shortDate(sysinfo::today()));
    EXPECT_EQ(p->Label1131->text(), QStringLiteral("Carol Clerk"));
    EXPECT_EQ(p->detOrder[2]->text(), QString());   // a quantity of "0" shows empty
    EXPECT_FALSE(p->CheckBox487->isEnabled());
    // The handler is called although the box is disabled: it has to refuse by itself and not rely
    // on the box being greyed out.
    p->CheckBox487Click();
    EXPECT_EQ(p->OrdDetMsg->text(), ord::text::kNoInvoiceRight);

    // The administrator marks the invoice, once.
    openOrders(manager());
    click(p->RadioButton9);
    choose(key);
    ASSERT_TRUE(p->CheckBox487->isEnabled());
    EXPECT_EQ(p->Label2157->text(), QString());
    // A real click changes the tick and runs the handler; afterwards the box is locked, so the
    // mark cannot be set again or taken back here.
    p->CheckBox487->click();
    EXPECT_FALSE(p->CheckBox487->isEnabled());
    // The label begins with the name and the date; what follows is not compared.
    EXPECT_TRUE(p->Label2157->text().startsWith(QStringLiteral("Mike Manager ") + ui::shortDate(sysinfo::today())));
    EXPECT_EQ(orderRow(key).str(u"invrecwho"), QStringLiteral("Mike Manager"));
    // Choosing the order anew shows that the lock and the name come from the stored row and are
    // not left over from the click.
    choose(key);
    EXPECT_FALSE(p->CheckBox487->isEnabled());
    EXPECT_TRUE(p->Label2157->text().startsWith(QStringLiteral("Mike Manager ")));
}

TEST_F(OrderPanelTest, ReassigningMovesTheOrderToAnotherList) {
    const qlonglong key = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    openOrders(manager());
    choose(key);
    p->AssOrdClick();
    ASSERT_FALSE(p->Panel27->isHidden());
    // Just the first eight entries are compared, in their order; the box may hold more behind
    // them.
    EXPECT_EQ(items(p->ComboBox38).mid(0, 8),
              (QStringList{QStringLiteral("Finance"), QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Borelo"),
                           QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"), QStringLiteral("Fenmar")}));
    // Without a choice the button refuses and the order stays where it is.
    p->OkReAssClick();
    EXPECT_EQ(p->ReAssMsg->text(), ord::text::kChooseReassign);
    pick(p->ComboBox38, QStringLiteral("Castry"));
    p->OkReAssClick();
    EXPECT_TRUE(p->Panel26->isHidden());
    EXPECT_EQ(orderRow(key).str(u"OrdTo"), QStringLiteral("Castry"));
    // The order now belongs to Castry, so the manager's list, which held nothing else, is empty.
    EXPECT_EQ(column(*p->SG5, 7), QStringList());
}

TEST_F(OrderPanelTest, TheCategoryNarrowsTheItemsToItsCodes) {
    // The first entry names std::pair so that the type of the braced ones after it follows. The
    // codes are picked to lie close together: ST001 and STA01 share two letters, HIR01 and hir02
    // differ in case.
    for (auto [code, description] : {std::pair{"HIR01", "Tent Hire"}, {"ST001", "Church Stand"}, {"STA01", "Pens"}, {"PCA01", "Ink"},
                                     {"VEH01", "Wipers"}, {"hir02", "Chairs"}})
        givenStock(QString::fromLatin1(code), QStringLiteral("Borelo"), QString::fromLatin1(description), 1);
    // The same family at another branch; it must not turn up in the clerk's lists, which hold
    // Borelo's stock.
    givenStock(QStringLiteral("HIR03"), QStringLiteral("Castry"), QStringLiteral("Castry Tent"), 1);
    db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('ABC 123 GP', 'Y'), ('XYZ 999 GP', 'N')"));
    openOrders(clerk());
    p->But76->click();
    // Picks a category, runs its handler and gives the items left. "Other" comes first in each
    // result because it is the entry for free text, whatever the category.
    auto category = [&](const QString& c) {
        pick(p->ComboBox41, c);
        p->combobox41Change();
        return items(p->ComboBox37);
    };
    // Upper and lower case count here: hir02 is not found under "Hire" and appears under "Other"
    // instead.
    EXPECT_EQ(category(QStringLiteral("Hire")), (QStringList{QStringLiteral("Other"), QStringLiteral("Tent Hire")}));
    // ST001 belongs to this family and STA01 does not, although both begin with ST. Pens is
    // missing from "Other" below as well, so its STA code counts as a named family.
    EXPECT_EQ(category(QStringLiteral("Funeral")), (QStringList{QStringLiteral("Other"), QStringLiteral("Church Stand")}));
    // "Other" is every code of none of the named families (HIR is none of them).
    EXPECT_EQ(category(QStringLiteral("Other")),
              (QStringList{QStringLiteral("Other"), QStringLiteral("Tent Hire"), QStringLiteral("Ink"), QStringLiteral("Chairs")}));
    EXPECT_TRUE(p->ComboBox42->isHidden());
    EXPECT_EQ(category(QStringLiteral("Vehicle")), (QStringList{QStringLiteral("Other"), QStringLiteral("Wipers")}));
    EXPECT_FALSE(p->ComboBox42->isHidden());
    // The vehicle marked as not available is offered too; an order can be meant for either.
    EXPECT_EQ(items(p->ComboBox42), (QStringList{QStringLiteral("ABC 123 GP"), QStringLiteral("XYZ 999 GP")}));
    EXPECT_EQ(p->ComboBox42->currentText(), QStringLiteral("Select Vehicle"));
}

TEST_F(OrderPanelTest, TheVehicleScreenRaisesAnOrderForADamageRecord) {
    // The parts lie at two branches and one code is written Veh002. Both must be offered, so this
    // list ignores the branch and the case of the code, while the paper must stay out.
    givenStock(QStringLiteral("VEH001"), QStringLiteral("Castry"), QStringLiteral("Brake Pads"), 2);
    givenStock(QStringLiteral("Veh002"), QStringLiteral("Borelo"), QStringLiteral("Tyre 195"), 4);
    givenStock(QStringLiteral("STA001"), QStringLiteral("Borelo"), QStringLiteral("Paper"), 4);
    // The part was replaced twice; the later date, 3 February 2016, is the one the panel has to
    // quote.
    db().exec(QStringLiteral("insert into vehpart (vehreg, part, partrecwhen, partkm, price) values "
                             "('ABC 123 GP', 'Brake Pads', '2015-06-01', '120000', '900.00'), ('ABC 123 GP', 'Brake Pads', '2016-02-03', '150000', '950.00')"));
    db().exec(QStringLiteral("insert into vehhist (ordnr, amount, repaired) values ('', '', '')"));
    // The key has to be read straight after the insert, before another one on this connection
    // replaces it.
    const qlonglong damage = qlonglong(db().lastInsertId());
    openOrders(clerk());
    std::vector<StockApi::VehicleOrder> back;
    // The callback runs when the order is saved, well after this call returned, so the list it
    // fills must outlive the capture.
    ASSERT_TRUE(win->get<StockApi>()->orderForVehicle(*win, QStringLiteral("ABC 123 GP"), damage,
                                                      [&](const StockApi::VehicleOrder& o) { back.push_back(o); }));
    ASSERT_FALSE(p->Panel25->isHidden());
    EXPECT_TRUE(p->fromveh);
    EXPECT_EQ(p->ComboBox41->currentText(), QStringLiteral("Vehicle"));
    EXPECT_EQ(p->ComboBox42->currentText(), QStringLiteral("ABC 123 GP"));
    EXPECT_FALSE(p->ComboBox42->isHidden());
    // The vehicle parts of every branch.
    EXPECT_EQ(items(p->ComboBox37), (QStringList{QStringLiteral("Other"), QStringLiteral("Brake Pads"), QStringLiteral("Tyre 195")}));
    pick(p->ComboBox36, QStringLiteral("Workshop"));
    pick(p->ComboBox37, QStringLiteral("Brake Pads"));
    p->ComboBox42Exit();
    EXPECT_EQ(p->Label2160->text(), QStringLiteral("Last Replaced 03/Feb/2016 Km 150000 Price 950.00"));
    // The two lines add up to 100.00 + 20.05 = 120.05, the amount expected both in the callback
    // and in the damage record.
    addLine(QStringLiteral("Brake Pads"), QStringLiteral("1"), QStringLiteral("100.00"));
    addLine(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("20.05"), QStringLiteral("Labour"));
    // The vehicle is put on the line from the request, without being chosen for it.
    EXPECT_EQ(p->StringGrid5->cell(3, 1), QStringLiteral("ABC 123 GP"));
    p->Edit243->setText(QStringLiteral("Borelo Panelbeaters"));
    p->OkOrdClick();
    ASSERT_EQ(back.size(), 1u);
    const qlonglong key = db().query(QStringLiteral("select max(tranid) as k from orders")).first().toInt(u"k");
    EXPECT_EQ(back[0].key, key);
    EXPECT_EQ(back[0].amount, QStringLiteral("120.05"));
    EXPECT_EQ(back[0].supplier, QStringLiteral("Borelo Panelbeaters"));
    // The damage record gets the order's key, not an order number, since the order is not
    // authorised yet.
    const db::Row h = db().query(QStringLiteral("select * from vehhist where tranid = ?"), {damage}).first();
    EXPECT_EQ(h.str(u"ordnr"), QString::number(key));
    EXPECT_EQ(h.str(u"amount"), QStringLiteral("120.05"));
    EXPECT_EQ(h.str(u"repaired"), QStringLiteral("Borelo Panelbeaters"));
    EXPECT_EQ(orderRow(key).str(u"ordcat"), QStringLiteral("Parts"));
    EXPECT_EQ(orderRow(key).str(u"veh1"), QStringLiteral("ABC 123 GP"));
    // The mark is cleared by the save, or the next order would be tied to this vehicle as well.
    EXPECT_FALSE(p->fromveh);

    // A capture cancelled ends the request: the next order is one of its own.
    ASSERT_TRUE(win->get<StockApi>()->orderForVehicle(*win, QStringLiteral("ABC 123 GP"), damage,
                                                      [&](const StockApi::VehicleOrder& o) { back.push_back(o); }));
    p->CanOrdClick();
    EXPECT_FALSE(p->fromveh);
    // An ordinary order right after the cancelled one is the real check: the callback must stay at
    // one call, the category must be empty and the damage record must keep the first order's key.
    p->But76Click();
    pick(p->ComboBox36, QStringLiteral("Workshop"));
    addLine(QStringLiteral("Paper"), QStringLiteral("1"), QStringLiteral("1.00"));
    p->OkOrdClick();
    EXPECT_EQ(back.size(), 1u);
    const qlonglong other = db().query(QStringLiteral("select max(tranid) as k from orders")).first().toInt(u"k");
    EXPECT_NE(other, key);
    EXPECT_EQ(orderRow(other).str(u"ordcat"), QString());
    EXPECT_EQ(db().query(QStringLiteral("select ordnr from vehhist where tranid = ?"), {damage}).first().str(u"ordnr"), QString::number(key));
}

// The answer to a save's COMMIT is lost: the save looks up its key and says what was saved.
TEST_F(OrderPanelTest, ALostAnswerToTheCommitIsLookedUp) {
    openOrders(clerk());
    db::Connection& c = win->db();
    // The first argument tells whether the connection is lost after or before COMMIT; the second
    // also fails the lookup of save keys, so the outcome cannot be learnt. Both are copied into
    // the hook, which runs after this lambda has returned.
    auto dropCommit = [&](bool after, bool lookups) {
        c.faults = [=](bool a, const QString& sql) {
            return (a == after && sql == QLatin1String("COMMIT")) || (lookups && !a && sql.contains(QLatin1String("from savekeys")));
        };
    };
    auto capture = [&] {
        p->But76->click();
        pick(p->ComboBox36, QStringLiteral("Head Office"));
        addLine(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("Toner"));
    };
    // Shortens the wait for an outcome to 1.5 seconds, which matters in the case below where no
    // answer can come.
    c.settings().outcomeWaitMs = 1500;

    capture();
    dropCommit(true, false);
    p->OkOrdClick();
    c.faults = nullptr;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    const qlonglong key = db().query(QStringLiteral("select max(tranid) as k from orders")).first().toInt(u"k");
    EXPECT_EQ(p->OrderMsg->text(), QStringLiteral("Order request %1 was saved.").arg(key));
    // One row means that the save learnt its outcome from the key and did not write the order a
    // second time.
    EXPECT_EQ(count(QStringLiteral("select count(*) from orders")), 1);

    capture();
    dropCommit(false, false);
    p->OkOrdClick();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The order request was not saved: "))) << dialogs.errors[0].toStdString();
    // Lost before COMMIT, the second order does not exist; the capture stays open, so it can be
    // saved with another press.
    EXPECT_EQ(count(QStringLiteral("select count(*) from orders")), 1);
    EXPECT_FALSE(p->Panel25->isHidden());

    // When the server cannot be asked, the capture stays held: the next press
    // looks the order up, finds it on file and saves nothing again.
    dropCommit(true, true);
    // This press uses the capture left open above. Its COMMIT stands, which makes two orders, but
    // the lookup fails as well, so the panel may claim neither success nor failure.
    p->OkOrdClick();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors[1].startsWith(QStringLiteral("The order request may have been saved"))) << dialogs.errors[1].toStdString();
    EXPECT_FALSE(p->Panel25->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from orders")), 2);
    // The faults are gone, so this press can look up the earlier attempt. It tells the finding as
    // a message and not as an error, leaves the count at two and closes the capture.
    p->OkOrdClick();
    EXPECT_EQ(dialogs.errors.size(), 2);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().startsWith(QStringLiteral("The order request was saved"))) << dialogs.messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from orders")), 2);
    EXPECT_TRUE(p->Panel25->isHidden());

    // The authorisation that committed says its number, and the counter moved once.
    openOrders(manager());
    choose(key);
    // The connection is taken from the window again after openOrders; the reference c from the
    // clerk's time is not used any further.
    db::Connection& m = win->db();
    m.faults = [](bool a, const QString& sql) { return a && sql == QLatin1String("COMMIT"); };
    p->AuthOrdNowClick();
    m.faults = nullptr;
    EXPECT_EQ(p->AssMsg->text(), QStringLiteral("Order request %1 was authorised as order 41.").arg(key));
    // 41 was given out once and the counter stands at 42; an authorisation made again would have
    // moved it to 43.
    EXPECT_EQ(nextord(), 42);
}

// Every save of the order requests, cut off right after it stood: told as
// saved whatever its list met afterwards, and a second press, where the panel
// still offers one, writes nothing again.
TEST_F(OrderPanelTest, EverySaveThatStoodIsToldSavedAndNotMadeTwice) {
    Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("Mike Manager")}});
    const QString document = QDir(tmp->path()).filePath(QStringLiteral("quote.txt"));
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Quote 17: two toner cartridges");
    }
    openOrders(manager());
    // Makes an order and brings it to the wanted stage by writing the columns directly, which
    // saves walking through the earlier steps. An empty state leaves it as newly requested.
    const auto given = [this](const char* state) {
        const qlonglong key = givenOrder(manager(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5.00"))});
        if (*state) db().exec(QStringLiteral("update orders set ") + QString::fromLatin1(state) + QStringLiteral(" where tranid = ?"), {key});
        return key;
    };
    // Reads the list anew and opens the order in it. The order is made while the argument is
    // worked out, before this body runs, so the list already finds it on file.
    const auto listed = [this](QRadioButton* list, qlonglong key) {
        p->BitBtn17Click();
        click(list);
        choose(key);
    };
    // The buttons are read when the table is built, so the panel has to exist by then and the same
    // window serves all the cases. The preparations run later, one by one, inside the loop.
    const struct {
        const char* what;
        std::function<void()> ready;
        QAbstractButton* button;
        QString written;   // a count the save raises by one
    } cases[] = {
        {"new order request",
         [&] {
             p->But76->click();
             pick(p->ComboBox36, QStringLiteral("Head Office"));
             addLine(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("Toner AC"));
         },
         p->OkOrd, QStringLiteral("select count(*) from orders where otherdesc1 = 'Toner AC'")},
        {"authorisation", [&] { listed(p->RadioButton10, given("")); }, p->AuthOrdNow,
         QStringLiteral("select count(*) from orders where authby = 'Mike Manager'")},
        {"issue",
         [&] {
             // An order number and an authoriser are what the issue asks for; the receipt below
             // needs Completed as well, and the invoice also Received.
             listed(p->RadioButton6, given("authby = 'Mike Manager', ordernr = 7"));
             p->IssOrd->click();
             for (QLineEdit* b : p->issBoxes) b->setText(QStringLiteral("1"));
         },
         p->OkIssue, QStringLiteral("select count(*) from orders where Completed = 'Y'")},
        {"receipt",
         [&] {
             listed(p->RadioButton5, given("authby = 'Mike Manager', ordernr = 8, Completed = 'Y'"));
             for (QLineEdit* b : p->recBoxes) b->setText(QStringLiteral("1"));
         },
         p->OkRecOrd, QStringLiteral("select count(*) from orders where Received = 'Y'")},
        {"re-assignment",
         [&] {
             listed(p->RadioButton6, given(""));
             p->AssOrd->click();
             pick(p->ComboBox38, QStringLiteral("Castry"));
         },
         p->OkReAss, QStringLiteral("select count(*) from orders where OrdTo = 'Castry'")},
        {"invoice received",
         [&] { listed(p->RadioButton9, given("authby = 'Mike Manager', ordernr = 9, Completed = 'Y', Received = 'Y'")); }, p->CheckBox487,
         QStringLiteral("select count(*) from orders where invrecwho = 'Mike Manager'")},
        {"document",
         [&] {
             listed(p->RadioButton6, given(""));
             p->OrderImags->click();
             // A document is the one save here that does not show in the orders table, so its
             // count is taken from orderimage.
             p->Edit240->setText(document);
             p->Edit241->setText(QStringLiteral("Quote"));
         },
         p->UploadOrdImag, QStringLiteral("select count(*) from orderimage")},
    };
    // isVisibleTo asks whether the button would show if its window did, so the answer does not
    // depend on the window being on the screen.
    const auto offered = [](QAbstractButton* b) { return b->isVisibleTo(b->window()) && b->isEnabled(); };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        k.ready();
        ASSERT_TRUE(offered(k.button));
        // The count is taken after the preparation and just before the fault, so the rise of one
        // belongs to the click alone.
        const qlonglong before = count(k.written);
        dropAfterSave(win->db());
        k.button->click();
        win->db().faults = nullptr;
        win->db().ensureConnected();   // as the next click's guard does
        EXPECT_EQ(count(k.written), before + 1);
        // An error may still be told, as reading the list afterwards can fail, but it has to say
        // that the save was made and what went wrong after it; a text that denies or doubts the
        // save is wrong here.
        for (const QString& e : dialogs.errors) {
            EXPECT_TRUE(e.contains(QStringLiteral(", but "))) << e.toStdString();
            EXPECT_FALSE(e.contains(QStringLiteral("not saved")) || e.contains(QStringLiteral("may have been"))) << e.toStdString();
        }
        // Some steps close their panel or lock their button, and then there is no second press to
        // try.
        if (!offered(k.button)) continue;
        // The number of documents is joined to the orders snapshot, so a second upload is caught
        // as well as a changed order.
        const QString saved = snapshotOrders() + QString::number(count(QStringLiteral("select count(*) from orderimage")));
        k.button->click();
        EXPECT_EQ(snapshotOrders() + QString::number(count(QStringLiteral("select count(*) from orderimage"))), saved) << "pressed again";
    }
}

// A step acts only on the order request open: another list read closes it,
// and the step's button then says so and writes nothing.
TEST_F(OrderPanelTest, AStepWritesOnlyTheRequestItShows) {
    openOrders(manager());
    const auto given = [this](const char* state) {
        const qlonglong key = givenOrder(manager(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5.00"))});
        if (*state) db().exec(QStringLiteral("update orders set ") + QString::fromLatin1(state) + QStringLiteral(" where tranid = ?"), {key});
        return key;
    };
    // Each case names the list in which its order appears, the stage it needs, how to fill in the
    // step, the button and the label that must tell the refusal.
    const struct {
        const char* what;
        QRadioButton* list;
        const char* state;
        std::function<void()> ready;
        QAbstractButton* button;
        QLabel* told;
    } cases[] = {
        {"authorisation", p->RadioButton10, "", [] {}, p->AuthOrdNow, p->AssMsg},
        {"issue", p->RadioButton6, "authby = 'Mike Manager', ordernr = 7",
         [&] {
             p->IssOrd->click();
             for (QLineEdit* b : p->issBoxes) b->setText(QStringLiteral("1"));
         },
         p->OkIssue, p->IssueMsg},
        {"receipt", p->RadioButton5, "authby = 'Mike Manager', ordernr = 8, Completed = 'Y'",
         [&] {
             for (QLineEdit* b : p->recBoxes) b->setText(QStringLiteral("1"));
         },
         p->OkRecOrd, p->RecOrdMsg},
        {"re-assignment", p->RadioButton6, "",
         [&] {
             p->AssOrd->click();
             pick(p->ComboBox38, QStringLiteral("Castry"));
         },
         p->OkReAss, p->ReAssMsg},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const qlonglong key = given(k.state);
        p->BitBtn17Click();
        click(k.list);
        choose(key);
        // The step is filled in completely, so that the closed request is the one reason left for
        // a refusal.
        k.ready();
        // Taken before the other list is read, so that reading the list is covered by the
        // comparison too.
        const QString before = snapshotOrders();
        // Another list read: the request open closes with it.
        click(p->RadioButton4);
        EXPECT_TRUE(p->currord.isEmpty());
        // The step's button may be hidden by now. A click from code still reaches it as long as it
        // is enabled, so the handler itself has to notice that no order is open.
        k.button->click();
        EXPECT_TRUE(k.told->text().startsWith(QLatin1String("No order request is open"))) << k.told->text().toStdString();
        EXPECT_EQ(snapshotOrders(), before);
    }
}

// An authorisation or a document whose outcome is unknown is looked up at the
// next press: found on file, no second order number is taken and no second
// document stored.
TEST_F(OrderPanelTest, AnUnknownOutcomeIsLookedUpBeforeAnythingIsSavedAgain) {
    const QString document = QDir(tmp->path()).filePath(QStringLiteral("quote.txt"));
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Quote 18");
    }
    openOrders(manager());
    // Both cases work on this one order: the first authorises it, the second adds a document to it
    // afterwards.
    const qlonglong key = givenOrder(manager(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("5.00"))});
    const struct {
        const char* what;
        std::function<void()> ready;
        QAbstractButton* button;
        QString says;
    } cases[] = {
        {"authorisation",
         [&] {
             click(p->RadioButton10);
             choose(key);
         },
         p->AuthOrdNow, QStringLiteral("The authorisation")},
        {"document",
         [&] {
             click(p->RadioButton6);
             choose(key);
             p->OrderImags->click();
             p->Edit240->setText(document);
             p->Edit241->setText(QStringLiteral("Quote"));
         },
         p->UploadOrdImag, QStringLiteral("The document \"Quote\"")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        k.ready();
        // COMMIT is sent but its outcome stays unknown, so the first press can say no more than
        // that the save may have been made.
        injectCommitFault(win->db(), CommitFault::Unknown);
        k.button->click();
        win->db().faults = nullptr;
        // The second press gets 15 seconds to learn the outcome, so that its lookup is not cut
        // short.
        win->db().settings().outcomeWaitMs = 15000;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(k.says + QStringLiteral(" may have been saved"))) << dialogs.errors[0].toStdString();
        // Taken between the presses: it holds what the first one saved, and the second must leave
        // it exactly so.
        const QString saved = snapshotOrders() + QString::number(count(QStringLiteral("select count(*) from orderimage")));
        ASSERT_TRUE(k.button->isVisibleTo(k.button->window()) && k.button->isEnabled());
        k.button->click();
        EXPECT_EQ(dialogs.errors.size(), 1);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        // The whole sentence is compared, since it has to tell both that the save stands and that
        // nothing was written again.
        EXPECT_EQ(dialogs.messages.last(), k.says + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
        EXPECT_EQ(snapshotOrders() + QString::number(count(QStringLiteral("select count(*) from orderimage"))), saved);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from orderimage")), 1);
    EXPECT_EQ(orderRow(key).str(u"authby"), QStringLiteral("Mike Manager"));
}

class OrderDocumentsTest : public OrderPanelTest {
protected:
    // The file is closed when f goes out of scope on return, so the caller finds all bytes on the
    // disk.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(tmp->path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The format is given apart from the name, so an ending such as ".jpeg" or ".BMP" is just a
    // name and the content is of the format passed.
    QString picture(const QString& name, const char* format, QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = QDir(tmp->path()).filePath(name);
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Calls the upload for the order that is open in the panel; the outcome is read from
    // OrdDocMsg.
    void upload(const QString& path, const QString& description) {
        p->Edit240->setText(path);
        p->Edit241->setText(description);
        p->UploadOrdImagClick();
    }
    // The description must already be in ComboBox43, which is filled when the documents are
    // opened.
    void view(const QString& description) {
        pick(p->ComboBox43, description);
        p->ViewOrdImagClick();
    }
    // Names of the files in the reports folder, where a document is put while it is being viewed.
    QStringList reportFiles() { return QDir(reports()).entryList(QDir::Files); }
};

TEST_F(OrderDocumentsTest, DocumentsAreStoredListedViewedPrintedAndTheirFilesGo) {
    const qlonglong key = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    const qlonglong other = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    // A document of another order: it must not be listed under this one, and it is why the counts
    // below stand at 1 when nothing was stored.
    db().exec(QStringLiteral("insert into orderimage (lidno, description, imagetype, imageblob) values (?, 'Elsewhere', 'jpg', 'x')"), {other});
    openOrders(clerk());
    click(p->RadioButton4);
    choose(key);
    p->OrderImagsClick();
    ASSERT_FALSE(p->Panel35->isHidden());
    EXPECT_EQ(p->ComboBox43->count(), 0);

    // A file that cannot be read stores nothing.
    upload(QDir(tmp->path()).filePath(QStringLiteral("missing.jpg")), QStringLiteral("Quote"));
    EXPECT_TRUE(p->OrdDocMsg->text().startsWith(QStringLiteral("The file ")));
    upload(QString(), QStringLiteral("Quote"));
    EXPECT_EQ(p->OrdDocMsg->text(), QStringLiteral("Choose the file and type its description."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from orderimage")), 1);

    // A document larger than the server takes in one packet is refused before
    // it is read, naming both sizes (a server whose limit is 1 MB).
    const qint64 packet = win->session.maxPacket;
    EXPECT_GT(packet, 0);
    win->session.maxPacket = 1024 * 1024;
    const QString big = file(QStringLiteral("big.pdf"), QByteArray(2 * 1024 * 1024, 'x'));
    upload(big, QStringLiteral("Invoice"));
    EXPECT_EQ(p->OrdDocMsg->text(), QStringLiteral("%1 is 2.0 MB: the database server takes at most 1.0 MB in one piece (max_allowed_packet). "
                                                   "Nothing was uploaded.")
                                        .arg(QDir::toNativeSeparators(big)));
    EXPECT_EQ(count(QStringLiteral("select count(*) from orderimage")), 1);
    win->session.maxPacket = packet;
    // The rights withdrawn while the box is open: the upload says so and stores nothing.
    storeRights(win->session.userId, {stock::orders::kNewOrders, stock::orders::kAcceptOrders}, false);
    upload(picture(QStringLiteral("late.jpg"), "JPG", QSize(10, 10)), QStringLiteral("Late"));
    EXPECT_EQ(p->OrdDocMsg->text(), stock::orders::text::kNoOrdersRight);
    EXPECT_EQ(count(QStringLiteral("select count(*) from orderimage")), 1);
    storeRights(win->session.userId, {stock::orders::kNewOrders, stock::orders::kAcceptOrders}, true);

    const QString bmp = picture(QStringLiteral("scan.BMP"), "BMP", QSize(40, 30));
    const QString jpeg = picture(QStringLiteral("photo.jpeg"), "JPG", QSize(60, 80));
    const QString png = picture(QStringLiteral("plan.png"), "PNG", QSize(20, 20));
    upload(bmp, QStringLiteral("Quote"));
    upload(jpeg, QStringLiteral("Photo"));
    upload(png, QStringLiteral("Plan"));
    EXPECT_EQ(p->OrdDocMsg->text(), QStringLiteral("\"Plan\" was stored with order request %1.").arg(key));
    const auto rows = db().query(QStringLiteral("select description, imagetype, imageblob from orderimage where lidno = ? order by tranid"), {key});
    ASSERT_EQ(rows.size(), 3u);
    // The type is the file's ending just as it was written, "BMP" in capitals and "jpeg" with its
    // e, so code that reads it has to accept such spellings.
    EXPECT_EQ(rows[0].str(u"imagetype"), QStringLiteral("BMP"));
    EXPECT_EQ(rows[1].str(u"imagetype"), QStringLiteral("jpeg"));
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored document is the file byte for byte, not a picture saved anew.
    EXPECT_EQ(rows[0].bytes(u"imageblob"), f.readAll());
    p->OrderImagsClick();
    EXPECT_EQ(items(p->ComboBox43), (QStringList{QStringLiteral("Quote"), QStringLiteral("Photo"), QStringLiteral("Plan")}));

    // A bitmap prints at its own size at (5, 5) on the report printer.
    view(QStringLiteral("Quote"));
    ASSERT_FALSE(p->Panel36->isHidden());
    EXPECT_FALSE(p->Image3->pixmap().isNull());
    EXPECT_EQ(p->Label1201->text(), QStringLiteral("BMP"));
    // The label holds the path of the file written for viewing; it is kept here to see the file
    // disappear at the next view.
    const QString shown = p->Label1202->text();
    EXPECT_TRUE(QFileInfo::exists(shown));
    EXPECT_TRUE(shown.endsWith(QLatin1String(".BMP")));
    p->PrOrdImagClick();
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0]->printer, QStringLiteral("Report"));
    const auto images = rec->jobs[0]->of(print::Call::Op::Image);
    ASSERT_EQ(images.size(), 1u);
    // The picture is 40 by 30, so from (5, 5) it reaches 5 + 40 = 45 and 5 + 30 = 35. The points
    // are compared as corners, which leaves width and height out of it.
    EXPECT_EQ(QRect(QPoint(images[0].x, images[0].y), QPoint(images[0].x2, images[0].y2)), QRect(QPoint(5, 5), QPoint(45, 35)));
    // A ".jpeg" is a JPEG: shown, and printed over the page.
    view(QStringLiteral("Photo"));
    EXPECT_FALSE(QFileInfo::exists(shown));
    EXPECT_FALSE(p->Image3->pixmap().isNull());
    p->PrOrdImagClick();
    ASSERT_EQ(rec->jobs.size(), 2u);
    const auto photo = rec->jobs[1]->of(print::Call::Op::Image);
    ASSERT_EQ(photo.size(), 1u);
    // 4760 * 180 / 600 is 1428, and less 30 the right edge is at 1398. The multiplication has to
    // come first: in whole numbers 180 / 600 would be 0.
    EXPECT_EQ(photo[0].x2, 4760 * 180 / 600 - 30);
    // Another type is shown but not printed, and says so.
    view(QStringLiteral("Plan"));
    EXPECT_FALSE(p->Image3->pixmap().isNull());
    p->PrOrdImagClick();
    EXPECT_EQ(rec->jobs.size(), 2u);
    EXPECT_EQ(p->ViewMsg->text(), QStringLiteral("Only BMP and JPG documents are printed."));
    const QString last = p->Label1202->text();
    p->ClOrdImagClick();
    EXPECT_FALSE(QFileInfo::exists(last));
    // Closing removes the last file, and each view removed the one before it, so three views leave
    // the folder empty.
    EXPECT_EQ(reportFiles(), QStringList());

    // The assignment view's "Images" looks for the description under this order only.
    pick(p->ComboBox43, QStringLiteral("Quote"));
    // The box still lists the first order's documents while the open order is changed underneath,
    // so the description is there to choose but must not be found.
    p->currord = QString::number(other);
    p->Imag5Click();
    EXPECT_FALSE(p->Panel36->isHidden());
    EXPECT_TRUE(p->Image3->pixmap().isNull());
    EXPECT_EQ(p->ViewMsg->text(), QStringLiteral("Order request %1 has no document \"Quote\".").arg(other));
}

// A real one-page PDF: the viewer refuses files that are not whole.
QByteArray onePagePdf() {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the bytes are returned; the
        // end of the PDF is written at that point, and without it the file would not be whole.
        QPdfWriter pdf(&buf);
        QPainter p(&pdf);
        p.drawText(100, 100, QStringLiteral("Invoice"));
    }
    return out;
}

TEST_F(OrderDocumentsTest, APdfShowsInTheSharedViewerAndItsFileGoesWhenItCloses) {
    const qlonglong key = givenOrder(clerk(), QStringLiteral("Head Office"), {line(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("1.00"))});
    openOrders(clerk());
    // The open order is set directly, without going through a list, because the documents go by
    // currord alone.
    p->currord = QString::number(key);
    p->OrderImagsClick();
    upload(file(QStringLiteral("invoice.pdf"), onePagePdf()), QStringLiteral("Invoice"));
    view(QStringLiteral("Invoice"));
    auto* pdf = win->get<PdfPanel>();
    ASSERT_FALSE(pdf->isHidden());
    EXPECT_TRUE(QFileInfo::exists(pdf->src));
    // The panel for pictures stays closed: a PDF goes to the shared viewer instead.
    EXPECT_TRUE(p->Panel36->isHidden());
    pdf->ClosePdf->click();
    // The viewer still holds the path after closing, so the same text can be used to see that the
    // file is gone.
    EXPECT_FALSE(QFileInfo::exists(pdf->src));
}

class OrderPrintTest : public OrderPanelTest {
protected:
    // 3 * 10.00 + 1 * 5.00 gives the sub total of 35.00; with 4.90 VAT, which is 14 percent, the
    // form ends at 39.90.
    qlonglong printable() {
        return givenOrder(clerk(), QStringLiteral("Head Office"),
                          {line(QStringLiteral("Paper"), QStringLiteral("3"), QStringLiteral("10.00")),
                           line(QStringLiteral("Toner"), QStringLiteral("1"), QStringLiteral("5.00"))});
    }
    // Opens the order from the clerk's own list. A failed ASSERT leaves just this helper, so the
    // calling test goes on and reports its own failures after it.
    void openDetail(qlonglong key) {
        openOrders(clerk());
        click(p->RadioButton4);
        choose(key);
        ASSERT_FALSE(p->Panel30->isHidden());
    }
};

TEST_F(OrderPrintTest, ThePrintButtonPrintsTheFormAsTheViewShowsIt) {
    const qlonglong key = printable();
    openDetail(key);
    // The text is typed into the view after the order was loaded, so finding it on the paper shows
    // that the form is printed from the panel and not from the stored comment.
    p->RichEdit3->setPlainText(QStringLiteral("Typed for the printout"));
    p->PrintOrdClick();
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& job = *rec->jobs[0];
    // No switch: the printer in use.
    EXPECT_EQ(job.printer, QStringLiteral("Receipt"));
    EXPECT_EQ(job.pages(), 1);
    const QString company = win->get<MembersApi>()->openPolicy().longName;
    EXPECT_EQ(job.texts().front(), QString(21, QLatin1Char(' ')) + company);
    EXPECT_TRUE(job.findText(QStringLiteral("   Sub Total : 35.00")));
    EXPECT_TRUE(job.findText(QStringLiteral("  Total : 39.90")));
    EXPECT_EQ(job.texts().back(), QStringLiteral("Typed for the printout"));
    // The typed text is the last line of the form and stands at 10 + 26 * 30 = 790.
    EXPECT_EQ(job.of(print::Call::Op::Text).back().y, 10 + 26 * 30);
    // The comment box is never saved.
    EXPECT_EQ(orderRow(key).str(u"Comment"), QString());

    // A quantity that is not a whole number prints nothing and says which line.
    db().exec(QStringLiteral("update orders set Item2Quan = '1,5' where tranid = ?"), {key});
    choose(key);
    p->PrintOrdClick();
    EXPECT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(p->OrdDetMsg->text(), QStringLiteral("Line 2's quantity \"1,5\" is not a whole number; nothing was printed."));
}

// Once through a real queue, read back from its PDF.
TEST_F(OrderPrintTest, TheFormReadsBackFromTheReportQueue) {
    HVX_NEEDS_CUPS();
    const qlonglong key = printable();
    openDetail(key);
    // The recording and the made-up printer list are taken away first, then the earlier choice is
    // forgotten and the real queue chosen; with the recording in place the job would not reach it.
    rec.reset();
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    ASSERT_TRUE(print::choosePrinter(QStringLiteral("Report")));
    p->PrintOrdClick();
    const QString path = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(path.isEmpty());
    const PdfRead pdf = readPdf(path);
    ASSERT_TRUE(pdf.loaded);
    EXPECT_EQ(pdf.pages, 1);
    const PdfLine* heading = pdf.find(QStringLiteral("Order Request"));
    // Month and day are written without leading zeros, so 5 March 2024 reads 2024/3/5.
    const PdfLine* date = pdf.find(QStringLiteral("Date : ") + QStringLiteral("%1/%2/%3").arg(sysinfo::today().year()).arg(sysinfo::today().month()).arg(sysinfo::today().day()));
    const PdfLine* paper = pdf.find(QStringLiteral("Paper"));
    const PdfLine* sub = pdf.find(QStringLiteral("Sub Total : 35.00"));
    const PdfLine* vat = pdf.find(QStringLiteral("Vat : 4.90"));
    const PdfLine* total = pdf.find(QStringLiteral("Total : 39.90"));
    // find gives null for a text that is not on the page, so all six are asserted before their
    // boxes are compared.
    ASSERT_TRUE(heading && date && paper && sub && vat && total);
    // The comparisons go down the page: heading, date, first line, sub total, VAT, total.
    EXPECT_LT(heading->box.top(), date->box.top());
    EXPECT_LT(date->box.top(), paper->box.top());
    EXPECT_LT(paper->box.top(), sub->box.top());
    EXPECT_LT(sub->box.top(), vat->box.top());
    // The one unit of slack lets the boxes of neighbouring lines touch or overlap slightly without
    // failing.
    EXPECT_LT(vat->box.bottom(), total->box.top() + 1);
    // The line shows its own amount, 3 * 10.00 = 30.00, on the same height as the item's name.
    EXPECT_TRUE(paper->text.contains(QLatin1String("30.00")));
}

}  // namespace
