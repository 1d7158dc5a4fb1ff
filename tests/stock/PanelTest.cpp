/*
 * Works the stock panel as an operator would and checks the outcome in its widgets and in the
 * database. SetUp() seeds rows for three branches; a test then calls open() for some operator,
 * fills in fields, clicks, and compares grid cells, message labels or stored rows. win holds the
 * window and s the stock panel inside it, so after win.reset() s must not be used until a new
 * window is up. Where clicks have to be refused, a snapshot() taken beforehand is compared
 * afterwards, to show that nothing was written.
 */
#include <QtGui/QAction>
#include <QtWidgets/QTableWidget>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "core/ChangePassPanel.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// The expected lists, row numbers and counts in the tests rest on these four rows. CF001 is held
// by two branches, so a code alone does not name a row, and AA001 is held by Castry alone.
class PanelTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // CF002 goes in before CF001, so a list that comes back as CF001, CF002 was sorted by code
        // and not left in order of insertion.
        givenStock(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 12, QStringLiteral("7"),
                   QStringLiteral("4500"));
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 5);
        givenStock(QStringLiteral("AA001"), QStringLiteral("Castry"), QStringLiteral("Zinc Urn"), 1);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), 3);
        db().exec(QStringLiteral("update stock set minfloor = 5, minstock = 2 where StockCode = 'CF002'"));
        // The branch is part of the condition because Head Office holds a CF001 too, whose floor
        // stays unset.
        db().exec(QStringLiteral("update stock set minfloor = 12 where StockCode = 'CF001' and Branch = 'Borelo'"));
    }
    // Reads one grid column from top to bottom. Row 0 holds the headings and is left out, and so
    // are filler rows, known by an empty cell in column 0. A listed row with an empty cell in the
    // wanted column still gives an empty string, so results for different columns line up by
    // index.
    QStringList column(int col) {
        QStringList out;
        for (int r = 1; r < s->StockGrid->rowCount(); ++r)
            if (!s->StockGrid->cell(0, r).isEmpty()) out << s->StockGrid->cell(col, r);
        return out;
    }
};

TEST_F(PanelTest, ABranchSeesItsOwnRowsByCodeAndHeadOfficeEveryRowByBranch) {
    open();
    ASSERT_FALSE(s->isHidden());
    // The branch filter and its label are for head office; a branch operator has just the one
    // branch to see.
    EXPECT_TRUE(s->ComboBox23->isHidden());
    EXPECT_TRUE(s->Label873->isHidden());
    EXPECT_EQ(s->StockGrid->cell(0, 0), QStringLiteral("Stock Code"));
    EXPECT_EQ(s->StockGrid->cell(11, 0), QStringLiteral("12 months"));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("CF001"), QStringLiteral("CF002")}));
    // The grid has 11 rows although only two hold stock: the heading, two filled rows and eight
    // empty ones. That is why column() skips rows without a code.
    EXPECT_EQ(s->StockGrid->rowCount(), 11);
    // Oak: 12 on hand over a floor of 5; Pine: 5 under a floor of 12.
    EXPECT_EQ(column(9), (QStringList{QString(), QStringLiteral("7")}));
    // Cost prices are cents; a coffin's sales price is whole rands (4500 is R4,500).
    EXPECT_EQ(column(5), (QStringList{QStringLiteral("10.00"), QStringLiteral("0.07")}));
    // CF001 was seeded without prices, so its 10.00 and 2000.00 are what givenStock() fills in
    // when none are passed.
    EXPECT_EQ(column(6), (QStringList{QStringLiteral("2000.00"), QStringLiteral("4500.00")}));
    // CF001 was given no minstock, so its cell is blank; the 2 is the value SetUp() wrote for
    // CF002.
    EXPECT_EQ(column(3), (QStringList{QString(), QStringLiteral("2")}));
    EXPECT_EQ(s->Label2610->text(), QString());

    // The first window goes away before the second login, and s with it; open() then gives s the
    // new panel.
    win.reset();
    Operator ho;
    ho.code = QStringLiteral("HOFFICE");
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    EXPECT_FALSE(s->ComboBox23->isHidden());
    EXPECT_EQ(s->ComboBox23->itemText(0), QStringLiteral("All"));
    // Five branches and the "All" entry in front of them.
    EXPECT_EQ(s->ComboBox23->count(), 6);
    EXPECT_EQ(column(4), (QStringList{QStringLiteral("Borelo"), QStringLiteral("Borelo"), QStringLiteral("Castry"),
                                      QStringLiteral("Head Office")}));
    // AA001 stands third although it is the lowest code: the branch sorts first, and the code only
    // within a branch (Borelo, Borelo, Castry, Head Office).
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("CF001"), QStringLiteral("CF002"), QStringLiteral("AA001"), QStringLiteral("CF001")}));

    // The filter: one branch or all, by description, without the floor columns.
    pick(s->ComboBox23, QStringLiteral("Borelo"));
    s->combobox23Change();
    // Oak before Pine is the reverse of the code order checked above, so this shows that the
    // filtered list sorts by description.
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Oak Casket"), QStringLiteral("Pine Casket")}));
    // The 7 that CF002 showed in this column when the panel opened is gone after filtering.
    EXPECT_EQ(column(9), (QStringList{QString(), QString()}));
    pick(s->ComboBox23, QStringLiteral("All"));
    s->combobox23Change();
    // With "All" the description sorts across branches, which puts the Pine Casket rows of Borelo
    // and Head Office next to each other.
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Oak Casket"), QStringLiteral("Pine Casket"), QStringLiteral("Pine Casket"),
                                      QStringLiteral("Zinc Urn")}));
}

TEST_F(PanelTest, ARowShowsItsHistoryAndTheStatisticsCountMovements) {
    // The clock is fixed because the six and twelve month counts are reckoned back from today. The
    // last day of a long month is chosen on purpose: the same day number does not exist six months
    // earlier.
    sysinfo::setNow(QDateTime(QDate(2024, 8, 31), QTime(10, 0)));
    const QString insert = QStringLiteral("insert into stockmove (StockCode, Branch, MoveAmount, Description, MoveDate, `User`) "
                                          "values ('CF001', ?, ?, ?, ?, 'Mary')");
    db().exec(insert, {QStringLiteral("Borelo"), QStringLiteral("5"), QStringLiteral("In"), QStringLiteral("2024-08-01")});
    db().exec(insert, {QStringLiteral("Borelo"), QStringLiteral("-1"), QStringLiteral("Out"), QStringLiteral("2024-03-01")});
    // At 09:00 this movement is an hour older than twelve months to the minute, as the clock
    // stands at 10:00. It still has to count, so the limit goes by day and not by time.
    db().exec(insert, {QStringLiteral("Borelo"), QStringLiteral("-1"), QStringLiteral("Old"), QStringLiteral("2023-08-31 09:00")});
    db().exec(insert, {QStringLiteral("Borelo"), QStringLiteral("2"), QStringLiteral("Leap"), QStringLiteral("2024-02-29 10:00")});
    // Same code, other branch: this movement may show up neither in Borelo's history nor in its
    // counts.
    db().exec(insert, {QStringLiteral("Castry"), QStringLiteral("9"), QStringLiteral("Elsewhere"), QStringLiteral("2024-08-01")});
    givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
    // P2 is no longer free, so it has to be missing from the list of item numbers further down.
    db().exec(QStringLiteral("update stockitem set used = 'Stock out :x' where itemnr = 'P2'"));
    open();
    const int row = 1;   // CF001
    // The cell handlers take the column first and then the row, like cell().
    s->StockGridSelectCell(2, row);
    EXPECT_EQ(s->Label324->text(), QStringLiteral("Stock Movement"));
    EXPECT_FALSE(s->StockGridAll->widget()->isHidden());
    EXPECT_EQ(s->StockGridAll->cell(3, 0), QStringLiteral("Description"));
    EXPECT_EQ(s->StockGridAll->cell(3, 1), QStringLiteral("In"));
    EXPECT_EQ(s->StockGridAll->cell(1, 1), QStringLiteral("01/Aug/2024"));
    EXPECT_EQ(s->StockGridAll->cell(2, 2), QStringLiteral("-1"));
    // The history runs from newest to oldest by date: In, Out, Leap, Old. By order of insertion
    // Leap would stand here, as it was added last for Borelo.
    EXPECT_EQ(s->StockGridAll->cell(3, 4), QStringLiteral("Old"));
    // Four movements fill rows 1 to 4; a fifth would be Castry's.
    EXPECT_EQ(s->StockGridAll->cell(0, 5), QString());
    // Choosing a cell in the history closes it and brings back the list's title.
    s->StockGridAllSelectCell(0, 1);
    EXPECT_TRUE(s->StockGridAll->widget()->isHidden());
    EXPECT_EQ(s->Label324->text(), QStringLiteral("Stock"));

    // 31 August: six months back is 29 February (not "31 February"); twelve, 31 August 2023.
    const auto before = win->db().stats().roundTrips;
    s->Button569->click();
    // The limit holds for the whole list. One query for each row and figure would go past it even
    // with the two rows shown here.
    EXPECT_LE(win->db().stats().roundTrips - before, 2u);   // the statement (and a ping after a pause)
    // Each free number is written with a space in front, so the text begins with one.
    EXPECT_EQ(s->StockGrid->cell(7, row), QStringLiteral(" P1 P3"));
    // Movements are counted, not added up: In, Out and Leap make 3, while their amounts would sum
    // to 6. Leap lies on the first day of the six months and is included.
    EXPECT_EQ(s->StockGrid->cell(10, row), QStringLiteral("3"));
    // The same three and Old, which lies on the first day of the twelve months.
    EXPECT_EQ(s->StockGrid->cell(11, row), QStringLiteral("4"));
    // CF002 has neither items nor movements and stays blank; the counts do not show a 0.
    EXPECT_EQ(s->StockGrid->cell(7, 2), QString());
    EXPECT_EQ(s->StockGrid->cell(10, 2), QString());
    EXPECT_EQ(s->Label2610->text(), QString());
    // Reloading the list empties them.
    win->action(QStringLiteral("ShowAll1"))->trigger();
    EXPECT_EQ(s->StockGrid->cell(10, row), QString());
}

TEST_F(PanelTest, AddingARowAndItsRefusals) {
    open();
    s->AddItem->click();
    ASSERT_FALSE(s->StockAdd->isHidden());
    // Fills in the whole form with a good quantity and good prices, so that a refusal comes from
    // the code, description or branch handed in. A test of a bad price must set that field after
    // this call, which overwrites it.
    auto fillIn = [&](const QString& code, const QString& desc, const QString& branch) {
        s->NewSCode->setText(code);
        s->NewSDes->setText(desc);
        pick(s->ComboBox6, branch);
        s->NewSOH->setText(QStringLiteral("7"));
        // A decimal comma with one digit is accepted: 12,5 is read as 12.50 and stored as 1250
        // cents.
        s->Edit61->setText(QStringLiteral("12,5"));
        s->Edit62->setText(QStringLiteral("30"));
    };
    const QString before = snapshot();
    // Each entry holds code, description, branch, the label that must speak up and its text. A
    // code already in use is reported on a label of its own. The last two entries show that codes
    // are compared without case, and that a code held only by another branch (AA001 at Castry)
    // counts as taken too.
    const std::tuple<QString, QString, QString, QLabel*, QString> refusals[] = {
        {QStringLiteral("CF"), QStringLiteral("Long enough"), QStringLiteral("Borelo"), s->Label270, QStringLiteral("The code needs 3 characters and the description 6 or more.")},
        {QStringLiteral("CF009"), QStringLiteral("Short"), QStringLiteral("Borelo"), s->Label270, QStringLiteral("The code needs 3 characters and the description 6 or more.")},
        {QStringLiteral("CF009"), QStringLiteral("Mahogany Casket"), QStringLiteral("Castry"), s->Label270, QStringLiteral("You may not add stock for this branch.")},
        {QStringLiteral("cf001"), QStringLiteral("Mahogany Casket"), QStringLiteral("Borelo"), s->Label257, QStringLiteral("Stock Code Allreay Exists")},
        {QStringLiteral("AA001"), QStringLiteral("Mahogany Casket"), QStringLiteral("Borelo"), s->Label257, QStringLiteral("Stock Code Allreay Exists")},
    };
    for (const auto& [code, desc, branch, label, text] : refusals) {
        fillIn(code, desc, branch);
        s->AddOk->click();
        EXPECT_FALSE(label->isHidden()) << code.toStdString();
        EXPECT_EQ(label->text(), text);
        // A refusal leaves the form open, so the next entry can be filled in without pressing
        // AddItem again.
        EXPECT_FALSE(s->StockAdd->isHidden());
    }
    s->Edit61->setText(QStringLiteral("12.345"));
    fillIn(QStringLiteral("CF009"), QStringLiteral("Mahogany Casket"), QStringLiteral("Borelo"));
    // Three decimals cannot be expressed in cents, so the price is refused and not rounded.
    s->Edit61->setText(QStringLiteral("12.345"));
    s->AddOk->click();
    EXPECT_EQ(s->Label270->text(), QStringLiteral("A price must be an amount such as 12.50 !"));
    fillIn(QStringLiteral("CF009"), QStringLiteral("Mahogany Casket"), QStringLiteral("Borelo"));
    s->Edit62->setText(QStringLiteral("30,5"));
    s->AddOk->click();
    EXPECT_EQ(s->Label270->text(), QStringLiteral("A coffin's sales price is whole rands, such as 4500 !"));
    // One comparison covers all the refusals above, the two bad prices included.
    EXPECT_EQ(snapshot(), before);

    fillIn(QStringLiteral("CF009"), QStringLiteral("Mahogany Casket"), QStringLiteral("Borelo"));
    s->AddOk->click();
    EXPECT_TRUE(s->StockAdd->isHidden());
    const db::Row r = db().query(QStringLiteral("select * from stock where StockCode = 'CF009'")).first();
    EXPECT_EQ(r.str(u"Branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(r.toInt(u"OnHand"), 7);
    EXPECT_EQ(r.str(u"BuyPrice"), QStringLiteral("1250"));
    EXPECT_EQ(r.str(u"SellPrice"), QStringLiteral("30"));   // a coffin's: whole rands
    EXPECT_EQ(r.str(u"Creator"), QStringLiteral("John Smith"));
    EXPECT_TRUE(r.isNull(u"built"));
    // The opening quantity of 7 is written to the stock row alone and leaves no movement behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 0);
    // After saving, the price field holds the amount in cents and not the 12,5 that was typed.
    EXPECT_EQ(s->Edit61->text(), QStringLiteral("1250"));
    // The list has been reloaded, and CF009 sorts third, after CF001 and CF002.
    EXPECT_EQ(s->StockGrid->cell(0, 3), QStringLiteral("CF009"));
    EXPECT_EQ(s->StockGrid->cell(5, 3), QStringLiteral("12.50"));
    EXPECT_EQ(s->StockGrid->cell(6, 3), QStringLiteral("30.00"));

    // Head office adds to its own pseudo-branch whatever branch is chosen.
    win.reset();
    Operator ho;
    ho.code = QStringLiteral("HOFFICE");
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    s->AddItem->click();
    // Castry was refused to the Borelo operator above. For head office the choice is not refused
    // but replaced.
    fillIn(QStringLiteral("SH001"), QStringLiteral("White Shroud"), QStringLiteral("Castry"));
    s->AddOk->click();
    EXPECT_EQ(db().query(QStringLiteral("select Branch from stock where StockCode = 'SH001'")).first().str(u"Branch"),
              QStringLiteral("Head Office"));
}

TEST_F(PanelTest, DeletingARowNeedsNothingOnHandAndTheTick) {
    // The same empty code at two branches lets the end of the test show that erasing one row
    // leaves the other.
    givenStock(QStringLiteral("CF003"), QStringLiteral("Borelo"), QStringLiteral("Empty Casket"), 0);
    givenStock(QStringLiteral("CF003"), QStringLiteral("Castry"), QStringLiteral("Empty Casket"), 0);
    open();
    s->DelItem->click();
    ASSERT_FALSE(s->DelSItem->isHidden());
    // Only the five branches: there is no "All" here, so a row is erased at one branch at a time.
    EXPECT_EQ(s->DelBranch->count(), 5);
    const QString before = snapshot();
    // Each entry breaks one condition and meets the others as far as it can: CF002 has 12 on hand,
    // AA001 is held by Castry and not by Borelo, and CF003 could go but for the missing tick.
    const std::tuple<QString, QString, bool, QString> refusals[] = {
        {QStringLiteral("CF002"), QStringLiteral("Borelo"), true, QStringLiteral("Stock On Hand must be 0 to erase")},
        {QStringLiteral("AA001"), QStringLiteral("Borelo"), true, QStringLiteral("This branch does not hold that stock code.")},
        {QStringLiteral("CF003"), QStringLiteral("Borelo"), false, QStringLiteral("Tick \"I Am Sure\" to erase.")},
    };
    for (const auto& [code, branch, sure, text] : refusals) {
        s->Selectdel->setText(code);
        pick(s->DelBranch, branch);
        s->CheckBox6->setChecked(sure);
        s->DelSt->click();
        EXPECT_FALSE(s->Label256->isHidden());
        EXPECT_EQ(s->Label256->text(), text);
    }
    EXPECT_EQ(snapshot(), before);
    s->Selectdel->setText(QStringLiteral("CF003"));
    pick(s->DelBranch, QStringLiteral("Borelo"));
    s->CheckBox6->setChecked(true);
    s->DelSt->click();
    EXPECT_TRUE(s->DelSItem->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode = 'CF003'")), 1);   // Castry's stays
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("CF001"), QStringLiteral("CF002")}));
}

// A user with "View Stock" alone sees the list and may do nothing else.
TEST_F(PanelTest, ViewStockAloneChangesNothing) {
    givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1")});
    // Gives the transfer below a second branch that holds the same code.
    givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 1);
    open(withRights({19}));
    ASSERT_FALSE(s->isHidden());
    EXPECT_EQ(column(0).size(), 2);
    const QString before = snapshot();

    s->AddItem->click();
    s->NewSCode->setText(QStringLiteral("CF010"));
    s->NewSDes->setText(QStringLiteral("Mahogany Casket"));
    pick(s->ComboBox6, QStringLiteral("Borelo"));
    s->AddOk->click();
    EXPECT_EQ(s->Label270->text(), QStringLiteral("You may not edit stock items."));

    s->DelItem->click();
    s->Selectdel->setText(QStringLiteral("CF001"));
    pick(s->DelBranch, QStringLiteral("Borelo"));
    s->CheckBox6->setChecked(true);
    s->DelSt->click();
    EXPECT_EQ(s->Label256->text(), QStringLiteral("You may not edit stock items."));

    s->Button2->click();
    s->InCode->setText(QStringLiteral("CF001"));
    pick(s->StockInBr, QStringLiteral("Borelo"));
    s->AmIn->setText(QStringLiteral("2"));
    s->Descr->setText(QStringLiteral("Delivery"));
    s->NewSave->click();
    EXPECT_EQ(s->Label273->text(), QStringLiteral("You may not edit stock items."));

    s->OutStock->click();
    s->OutCode->setText(QStringLiteral("CF001"));
    pick(s->StockOutBr, QStringLiteral("Borelo"));
    // The exit handler runs once code and branch are set, and the item number is picked after it.
    // The transfer and build forms below keep the same order of choice, handler, next choice.
    s->OutCodeExit();
    pick(s->ComboBox270, QStringLiteral("P1"));
    s->DescrOut->setText(QStringLiteral("Damaged"));
    s->OutSave->click();
    EXPECT_EQ(s->Label275->text(), QStringLiteral("You may not edit stock items."));

    s->TranStock->click();
    pick(s->ComboBox25, QStringLiteral("CF001"));
    pick(s->ComboBox26, QStringLiteral("Borelo"));
    s->ComboBox26Exit();
    pick(s->ComboBox27, QStringLiteral("Castry"));
    pick(s->ComboBox269, QStringLiteral("P1"));
    s->TranNow->click();
    // The transfer has a refusal of its own; the other seven forms answer with the one about
    // editing.
    EXPECT_EQ(s->Label882->text(), QStringLiteral("You may not transfer stock."));

    s->BuilIt->click();
    pick(s->BuiltBranch, QStringLiteral("Borelo"));
    s->BuiltBranchChange();
    pick(s->BuiltItem, QStringLiteral("CF001"));
    s->BuiltItemChange();
    pick(s->AddStock, QStringLiteral("CF002"));
    s->AddAm->setText(QStringLiteral("1"));
    s->AddNow->click();
    s->BuiltSave->click();
    EXPECT_EQ(s->BuiltMsg->text(), QStringLiteral("You may not edit stock items."));

    s->StockAdjust->click();
    pick(s->ComboBox16, QStringLiteral("CF001"));
    s->combobox16Change();
    s->Edit63->setText(QStringLiteral("99"));
    s->OkStockAdj->click();
    EXPECT_EQ(s->Label686->text(), QStringLiteral("You may not edit stock items."));

    s->ImpStock->click();
    pick(s->ComboBox28, QStringLiteral("Borelo"));
    s->StartImp->click();
    EXPECT_EQ(s->ImpMsg->text(), QStringLiteral("You may not edit stock items."));

    EXPECT_EQ(snapshot(), before);
    // Refusals belong on the labels of the forms, so no error dialog may have come up on the way.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    // Without any of the three rights the panel does not open.
    win.reset();
    Operator none = withRights({});
    // A code of its own keeps this operator apart from the one who logged in above.
    none.code = QStringLiteral("NORIGHT");
    open(none);
    EXPECT_TRUE(s->isHidden());
}

// The login fills the panels' branch lists on both roads to the welcome
// panel: in name order with "All" first in the filter, and after a forced
// password change as the branch table holds them, without "All".
TEST_F(PanelTest, TheLoginFillsTheBranchListsOnEveryRoad) {
    auto names = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    const QStringList byName = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Finance"), QStringLiteral("Head Office"),
                                QStringLiteral("Workshop")};
    open();
    for (QComboBox* c : {s->StockInBr, s->ComboBox6, s->StockOutBr, s->BuiltBranch}) {
        EXPECT_EQ(names(c), byName) << c->objectName().toStdString();
        // Nothing is chosen beforehand, so the operator has to pick a branch.
        EXPECT_EQ(c->currentIndex(), -1);
    }
    EXPECT_EQ(names(s->ComboBox23), QStringList{QStringLiteral("All")} + byName);
    win.reset();

    // The password ran out in 2013, years before this date, which sends the login to the password
    // panel first.
    sysinfo::setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    Operator o;
    o.code = QStringLiteral("EXPIRED");
    o.expire = QStringLiteral("2013/01/01");
    givenOperator(o);
    // Window and login are done step by step here instead of through open(), because this login
    // stops at the password panel; s is fetched once the change has gone through.
    win = makeWindow();
    login(*win, o.code, o.password);
    auto* change = win->get<ChangePassPanel>();
    ASSERT_EQ(win->frontPanel(), change);
    change->Edit436->setText(QStringLiteral("73915"));
    change->Edit756->setText(QStringLiteral("4411"));
    change->Edit757->setText(QStringLiteral("5522"));
    change->Newpass->setText(QStringLiteral("pw47xy"));
    change->NewPass1->setText(QStringLiteral("pw47xy"));
    change->ChangePassNowClick();
    ASSERT_TRUE(win->session.loggedIn);
    s = win->get<StockMain>();
    // In the server's order: compared as sets.
    auto sorted = [&](QComboBox* c) {
        // Sorting a copy takes the order out of the comparison but still catches a missing or
        // doubled branch.
        QStringList l = names(c);
        l.sort();
        return l;
    };
    for (QComboBox* c : {s->StockInBr, s->ComboBox6, s->StockOutBr, s->BuiltBranch, s->ComboBox23}) {
        EXPECT_EQ(sorted(c), byName) << c->objectName().toStdString();
        // The filter starts on its first entry, which on this road is a branch and not "All"; the
        // other lists start with nothing chosen.
        EXPECT_EQ(c->currentIndex(), c == s->ComboBox23 ? 0 : -1);
    }
}

}  // namespace
