// The stock editors on two workstations at once: a save writes only the
// fields its operator changed, and a field the other desk changed too is told
// and kept until the operator saves again.
#include <functional>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "stock/AssetPanel.h"
#include "stock/Assets.h"
#include "stock/TransferPanel.h"
#include "support/OneDesk.h"
#include "support/TwoDesks.h"

using namespace testing_hvx;

namespace {

// Searches from row 1, so a heading in row 0 can not match, and gives the first match or -1.
// Callers assert a result above 0 before selecting, so a record absent from the list fails there
// rather than selecting some other row.
int rowOf(const ui::StringGrid& g, int col, const QString& text) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(col, r) == text) return r;
    return -1;
}

using twodesks::Field;
using Type = std::function<void(MainWindow&, const QString&)>;
using Key = std::function<QString(qlonglong)>;

// Describes each stock editor to the two-desk runner as data: how to make a record, show it, type
// a field, save it and read it back. The lambdas run after editors() has returned, so they hold
// its locals by value, and those that reach the database hold the test object, which outlives the
// run.
class StockEditsTest : public StockTest {
protected:
    // A field of a row (`key` its key column's value for the record): typed,
    // saved with its button, read as SQL; this desk's value, then the other desk's.
    Field field(Type type, QPushButton* (*save)(MainWindow&), const QString& table, const QString& key, Key value, const QString& sql,
                const QString& caption, const QString& one, const QString& two = {}) {
        // The save button is looked up in the window passed at the press, so one Field serves
        // either desk. As save is a plain function pointer, the lambdas given for it may not
        // capture anything.
        return Field{type, [save](MainWindow& w) { save(w)->click(); },
                     [this, table, key, value, sql](qlonglong id) {
                         const db::Result r = db().query(QStringLiteral("select coalesce(%1, '') from %2 where %3 = ?").arg(sql, table, key), {value(id)});
                         return r.empty() ? QStringLiteral("<none>") : r.first().str(0);
                     },
                     one, two, caption, true};
    }

    // Puts in the rows the editors share, then builds the four editors. Their order is part of the
    // contract, since the message lines at the end are matched to them by position.
    std::vector<twodesks::Editor> editors() {
        // HD001 and LN001 are the lines a bill starts with; SC001 and NL001 are the codes the
        // desks then put into slot 3.
        for (const char* code : {"HD001", "LN001", "SC001", "NL001"})
            givenStock(QString::fromLatin1(code), QStringLiteral("Borelo"), QStringLiteral("Part ") + QString::fromLatin1(code), 4);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 3);
        // The transfer request starts on P1, so P2 and P3 are left as two different new values for
        // the two desks. The stock row has to be there first, because givenItems copies from it.
        givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
        db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('HVX 1', 'Y'), ('HVX 2', 'Y')"));
        Operator d;
        d.code = QStringLiteral("DDRIVE");
        d.name = QStringLiteral("Dan Driver");
        d.branch = QStringLiteral("Workshop");
        givenOperator(d);
        // Runs after givenOperator, as it finds the row by name: with no such row the update would
        // change nothing and raise no error.
        db().exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01' where Name = 'Dan Driver'"));

        // Triggers the menu action each time, so the stock panel is brought up again whichever
        // editor ran before it in that window.
        auto stockPanel = [](MainWindow& w) {
            w.action(QStringLiteral("ShowAll1"))->trigger();
            return w.get<StockMain>();
        };
        // For assets and transfers the record's key is the row's own tranid. Prices and bills use
        // the round number instead and turn it into a stock code.
        const Key tranid = [](qlonglong id) { return QString::number(id); };
        std::vector<twodesks::Editor> out;

        // The prices of a code on both its branches: B the stock price, A the sales price.
        const Key price = [](qlonglong round) { return QStringLiteral("PR%1").arg(round); };
        const auto priceSave = [](MainWindow& w) { return w.get<StockMain>()->OkStockAdj; };
        // The code has a row at Borelo and one at Castry, so group_concat returns two prices
        // joined by a comma. A typed 25.00 is expected as enterPrice's result twice, such as x,x;
        // had the save reached one branch alone, the two halves would differ. As both halves are
        // equal, the order in which the rows are joined does not matter.
        const auto bothBranches = [](const QString& t) { return stock::enterPrice(t) + QLatin1Char(',') + stock::enterPrice(t); };
        Field sales = field([](MainWindow& w, const QString& v) { w.get<StockMain>()->Edit64->setText(v); }, priceSave, QStringLiteral("stock"),
                            QStringLiteral("StockCode"), price, QStringLiteral("group_concat(SellPrice)"), QStringLiteral("Sales Price"),
                            QStringLiteral("25.00"), QStringLiteral("30.00"));
        Field buy = field([](MainWindow& w, const QString& v) { w.get<StockMain>()->Edit63->setText(v); }, priceSave, QStringLiteral("stock"),
                          QStringLiteral("StockCode"), price, QStringLiteral("group_concat(BuyPrice)"), QStringLiteral("Stock Price"),
                          QStringLiteral("15.00"));
        // The database holds something other than the typed text, so both price fields replace the
        // plain comparison with this one.
        sales.held = buy.held = bothBranches;
        out.push_back({"prices",  // #40
                       twodesks::onBoth(
                           [this] {
                               // A fresh number for each record made, so a code never meets the
                               // rows of an earlier round. The same counter serves prices, bills
                               // and assets, and the prefixes PR, BX and AS keep their codes
                               // apart.
                               const qlonglong round = ++round_;
                               givenStock(QStringLiteral("PR%1").arg(round), QStringLiteral("Borelo"), QStringLiteral("Price item"), 1);
                               givenStock(QStringLiteral("PR%1").arg(round), QStringLiteral("Castry"), QStringLiteral("Price item"), 1);
                               return round;
                           },
                           [stockPanel, price](MainWindow& w, qlonglong key) {
                               StockMain* m = stockPanel(w);
                               m->StockAdjust->click();
                               // pick sets the list's index and no more, so the change handler is
                               // called by hand afterwards. Without that call the panel would not
                               // be told which code to show.
                               pick(m->ComboBox16, price(key));
                               m->combobox16Change();
                           }),
                       sales, buy});

        // A bill of materials: A adds a line (slot 3), B takes out line 2.
        const Key built = [](qlonglong round) { return QStringLiteral("BX%1").arg(round); };
        const auto billSave = [](MainWindow& w) { return w.get<StockMain>()->BuiltSave; };
        // Item 2 is changed by removal: the value "typed" is the code to take out, LN001, and not
        // what the column holds afterwards.
        Field taken = field(
            [](MainWindow& w, const QString& v) {
                StockMain* m = w.get<StockMain>();
                pick(m->DelStock, v);
                m->RemNow->click();
            },
            billSave, QStringLiteral("stockbuilt"), QStringLiteral("stockcode"), built, QStringLiteral("item2"), QStringLiteral("Item 2"),
            QStringLiteral("LN001"));
        // Whatever code was taken out, the slot must read back empty, so the argument is ignored.
        // The coalesce in field() lets either NULL or empty text meet this.
        taken.held = [](const QString&) { return QString(); };
        out.push_back({"bill of materials",  // #41
                       twodesks::onBoth(
                           [this] {
                               const qlonglong round = ++round_;
                               givenStock(QStringLiteral("BX%1").arg(round), QStringLiteral("Borelo"), QStringLiteral("Built item"), 1);
                               // Slots 1 and 2 are filled and slot 3 is the first one free, so an
                               // added code lands in item3. That makes SC001 from one desk and
                               // NL001 from the other a clash on the same column, while LN001
                               // stays in slot 2 to be taken out.
                               db().exec(QStringLiteral("insert into stockbuilt (stockcode, item1, amount1, item2, amount2, branch) "
                                                        "values (?, 'HD001', '2', 'LN001', '3', 'Borelo')"),
                                         {QStringLiteral("BX%1").arg(round)});
                               return round;
                           },
                           [stockPanel, built](MainWindow& w, qlonglong key) {
                               StockMain* m = stockPanel(w);
                               m->BuilIt->click();
                               // The branch comes before the item, each followed by its handler.
                               // The other way round would not do, since choosing a branch closes
                               // the bill on show.
                               pick(m->BuiltBranch, QStringLiteral("Borelo"));
                               m->BuiltBranchChange();
                               pick(m->BuiltItem, built(key));
                               m->BuiltItemChange();
                           }),
                       field(
                           [](MainWindow& w, const QString& v) {
                               StockMain* m = w.get<StockMain>();
                               pick(m->AddStock, v);
                               // The amount has to be in its field before AddNow is pressed, as
                               // the press takes the code and the amount together.
                               m->AddAm->setText(QStringLiteral("1"));
                               m->AddNow->click();
                           },
                           billSave, QStringLiteral("stockbuilt"), QStringLiteral("stockcode"), built, QStringLiteral("item3"), QStringLiteral("Item 3"),
                           QStringLiteral("SC001"), QStringLiteral("NL001")),
                       taken});

        // An asset: A its description, B its branch.
        const auto assetSave = [](MainWindow& w) { return w.get<AssetMan>()->Button77; };
        out.push_back({"asset",  // #42
                       twodesks::onBoth(
                           [this] {
                               stock::assets::Asset x;
                               // The round number makes the asset number unique, but the key
                               // returned is the tranid that add() gives, because that is what the
                               // list shows and what the fields are read by.
                               x.nr = QStringLiteral("AS%1").arg(++round_);
                               x.branch = QStringLiteral("Borelo");
                               x.description = QStringLiteral("Desk");
                               return qlonglong(stock::assets::add(db(), x).tranid);
                           },
                           [](MainWindow& w, qlonglong key) {
                               AssetMan* m = w.get<AssetMan>();
                               m->BitBtn15Click();
                               m->ComboBox22->setEditText(QStringLiteral("All"));
                               // Setting the edit text is not the user's choice from the list, so
                               // the handler is called by hand to refill the grid before the row
                               // is looked for.
                               m->combobox22Change();
                               const int r = rowOf(*m->StringGrid3, 0, QString::number(key));
                               // ASSERT_GT leaves this lambda and not the whole test: the failure
                               // is recorded, the selection below is skipped, and the runner
                               // carries on. It also needs the lambda to return void.
                               ASSERT_GT(r, 0);
                               m->StringGrid3SelectCell(1, r);
                           }),
                       field([](MainWindow& w, const QString& v) { w.get<AssetMan>()->Edit161->setText(v); }, assetSave, QStringLiteral("asset"),
                             QStringLiteral("TranId"), tranid, QStringLiteral("AssetDesc"), QStringLiteral("Description"), QStringLiteral("Oak desk"),
                             QStringLiteral("Pine desk")),
                       field([](MainWindow& w, const QString& v) { w.get<AssetMan>()->ComboBox21->setEditText(v); }, assetSave, QStringLiteral("asset"),
                             QStringLiteral("TranId"), tranid, QStringLiteral("Branch"), QStringLiteral("Branch"), QStringLiteral("Castry"))});

        // A transfer request's assignments: A the stock item, B the vehicle.
        const auto transferSave = [](MainWindow& w) { return w.get<StockTransPanel>()->Button560; };
        out.push_back({"transfer request",  // #43
                       twodesks::onBoth(
                           [this] {
                               // The request starts with its item, driver and vehicle all
                               // assigned, so a desk's save changes existing values, P1 to P2 or
                               // HVX 1 to HVX 2. A save that wrote its whole form would put the
                               // old value back over the other desk's change.
                               db().exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, "
                                                        "trandate, trantype, stockitem, itemwho, itemwhen, stdriver, stveh, workwho, workwhen, depart) "
                                                        "values ('Hester Head', current_timestamp, 'Pine Casket', '1', 'Borelo', 'Castry', 'Waiting', "
                                                        "'2024-06-20 14:05', 'Permanent', 'P1', 'Hester Head', current_timestamp, 'Dan Driver', "
                                                        "'HVX 1', 'Hester Head', current_timestamp, '2024-06-19 08:00')"));
                               // Has to follow the insert directly on the same connection, or the
                               // id would belong to another row.
                               return qlonglong(db().lastInsertId());
                           },
                           [](MainWindow& w, qlonglong key) {
                               StockTransPanel* t = w.get<StockTransPanel>();
                               t->StockTransfer1Click();
                               // This grid carries the tranid in column 4, where the asset grid
                               // has it in column 0.
                               const int r = rowOf(*t->sg60, 4, QString::number(key));
                               ASSERT_GT(r, 0);
                               t->sg60SelectCell(0, r);
                           }),
                       field([](MainWindow& w, const QString& v) { pick(w.get<StockTransPanel>()->TransItem, v); }, transferSave,
                             QStringLiteral("stockman"), QStringLiteral("tranid"), tranid, QStringLiteral("stockitem"), QStringLiteral("Stock Item"),
                             QStringLiteral("P2"), QStringLiteral("P3")),
                       field([](MainWindow& w, const QString& v) { pick(w.get<StockTransPanel>()->TransVehicle, v); }, transferSave,
                             QStringLiteral("stockman"), QStringLiteral("tranid"), tranid, QStringLiteral("stveh"), QStringLiteral("Vehicle"),
                             QStringLiteral("HVX 2"))});

        // Where each editor tells a conflict: its panel's line.
        const std::function<QString(MainWindow&)> lines[] = {
            [](MainWindow& w) { return w.get<StockMain>()->Label686->text(); }, [](MainWindow& w) { return w.get<StockMain>()->BuiltMsg->text(); },
            [](MainWindow& w) { return w.get<AssetMan>()->AssetMsg->text(); }, [](MainWindow& w) { return w.get<StockTransPanel>()->DetailMsg->text(); }};
        // Matched by index: prices with Label686, the bill with BuiltMsg, the asset with AssetMsg,
        // the transfer with DetailMsg. An editor added or moved above needs the same change in
        // lines, and a fifth without its line would read past the end of the array.
        for (size_t i = 0; i < out.size(); ++i) out[i].a.said = lines[i];
        return out;
    }
    // Counts up over all the records of one test. GoogleTest builds a new object for each test, so
    // it starts from 0 again in the next.
    int round_ = 0;
};

// The lines the stock panels tell a desk.
QString redLines(MainWindow& w) {
    // All four lines are read together, so a message shown in the wrong panel is noticed as well.
    // With nothing told the result is three line breaks and not an empty string.
    return QStringList{w.get<StockMain>()->Label686->text(), w.get<StockMain>()->BuiltMsg->text(), w.get<AssetMan>()->AssetMsg->text(),
                       w.get<StockTransPanel>()->DetailMsg->text()}
        .join(QLatin1Char('\n'));
}

TEST_F(StockEditsTest, AnotherDesksChangeStandsAndTheSameFieldIsToldUntilSavedAgain) {
    Operator head;
    head.code = QStringLiteral("HHEAD");
    head.name = QStringLiteral("Hester Head");
    head.branch = QStringLiteral("Head Office");
    open(head);
    // A copy of the first operator with another code and name, so the two desks have the same
    // branch and rights, and a refusal can not come from a difference between them.
    Operator other = head;
    other.code = QStringLiteral("HHEAD2");
    other.name = QStringLiteral("Harry Head");
    MainWindow& b = secondDesk(other);
    // editors() runs here as an argument, after both desks have logged in. The panels therefore
    // can not rely on what they read at login: each editor's open step has to load its record.
    twodesks::run({dialogs, *win, b, redLines}, editors());
    // Only B's branch change moved an asset.
    EXPECT_EQ(count(QStringLiteral("select count(*) from assetmove")), 1);
}

// A lone desk saves each editor again and again on the form still open, with
// entries the row holds otherwise than typed: it is never told of a clash
// with itself, and writes no field it did not touch.
TEST_F(StockEditsTest, ALoneDeskSavingAgainMeetsNoClashAndWritesNoUntouchedField) {
    Operator head;
    head.code = QStringLiteral("HHEAD");
    head.name = QStringLiteral("Hester Head");
    head.branch = QStringLiteral("Head Office");
    open(head);
    for (const char* code : {"HD001", "LN001", "SC001"})
        givenStock(QString::fromLatin1(code), QStringLiteral("Borelo"), QStringLiteral("Part ") + QString::fromLatin1(code), 4);
    // Reads one column by code. Unlike field() it leaves NULL as it is, so a query that must tell
    // NULL from empty text does its own coalesce.
    const auto cell = [this](const QString& sql, const QString& code) {
        const db::Result r = db().query(sql, {code});
        return r.empty() ? QStringLiteral("<none>") : r.first().str(0);
    };
    // Filled by position: name, make and show the record, type, save, read the field, the entries
    // in turn, what each entry is held as, the columns that must not change, and the panel's
    // message line.
    const std::vector<onedesk::Editor> editors = {
        // Typed in rands, held in cents and shown with two decimals; the sales price left alone.
        {"prices",
         [this](MainWindow&) {
             // The entries go 1000, 2000, 1000, 12.5. Returning to 1000 matters: a form still
             // comparing with the values it first loaded, and not with its own last save, would go
             // wrong on the later saves. SellPrice starts at 2000 and must still be so after each
             // one.
             givenStock(QStringLiteral("PQ1"), QStringLiteral("Borelo"), QStringLiteral("Price item"), 1, QStringLiteral("1000"), QStringLiteral("2000"));
             s->StockAdjust->click();
             pick(s->ComboBox16, QStringLiteral("PQ1"));
             s->combobox16Change();
             // The key is a mere placeholder, since the reads below name the code PQ1 themselves.
             return qlonglong(1);
         },
         [this](MainWindow&, const QString& v) { s->Edit63->setText(v); }, [this](MainWindow&) { s->OkStockAdj->click(); },
         [cell](qlonglong) { return cell(QStringLiteral("select BuyPrice from stock where StockCode = ?"), QStringLiteral("PQ1")); },
         {QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("1000"), QStringLiteral("12.5")},
         [](const QString& v) { return stock::enterPrice(v); },
         [cell](qlonglong) { return cell(QStringLiteral("select coalesce(SellPrice, '<null>') from stock where StockCode = ?"), QStringLiteral("PQ1")); },
         [this](MainWindow&) { return s->Label686->text(); }},
        // A bill whose slot 2 is NULL and slot 4 empty text: a line taken out
        // ("-" its code) leaves slot 2 alone; one put in ("+") and taken out
        // again, and put in again, each goes in.
        {"bill of materials",
         [this](MainWindow&) {
             givenStock(QStringLiteral("BQ1"), QStringLiteral("Borelo"), QStringLiteral("Built item"), 1);
             // Slot 2 is NULL and slot 4 is empty text. Both count as free on the form, yet a save
             // that rewrote untouched slots would turn one into the other, which the two reads
             // below can tell.
             db().exec(QStringLiteral("insert into stockbuilt (stockcode, item1, amount1, item2, amount2, item3, amount3, item4, amount4, branch) "
                                      "values ('BQ1', 'HD001', '2', null, null, 'LN001', '3', '', '', 'Borelo')"));
             s->BuilIt->click();
             pick(s->BuiltBranch, QStringLiteral("Borelo"));
             s->BuiltBranchChange();
             pick(s->BuiltItem, QStringLiteral("BQ1"));
             s->BuiltItemChange();
             return qlonglong(1);
         },
         [this](MainWindow&, const QString& v) {
             // The first character says what to do and the rest is the code: "-LN001" takes LN001
             // out, "+SC001" puts SC001 in with an amount of 5.
             if (v.startsWith(QLatin1Char('-'))) {
                 pick(s->DelStock, v.mid(1));
                 s->RemNow->click();
                 return;
             }
             pick(s->AddStock, v.mid(1));
             s->AddAm->setText(QStringLiteral("5"));
             s->AddNow->click();
         },
         [this](MainWindow&) { s->BuiltSave->click(); },
         [cell](qlonglong) {
             // concat_ws leaves NULL values out, which would shift the others along, so each is
             // coalesced first. From <null>|LN001|3 the entries give <null>||, then SC001||, then
             // ||, then SC001|| again.
             return cell(QStringLiteral("select concat_ws('|', coalesce(item2, '<null>'), coalesce(item3, '<null>'), coalesce(amount3, '<null>')) "
                                        "from stockbuilt where stockcode = ?"),
                         QStringLiteral("BQ1"));
         },
         {QStringLiteral("-LN001"), QStringLiteral("+SC001"), QStringLiteral("-SC001"), QStringLiteral("+SC001")},
         [](const QString& v) {
             // A code put in takes the first empty row, slot 2; taken out, slot 2 holds empty text.
             return v == QLatin1String("-LN001") ? QStringLiteral("<null>||") : v == QLatin1String("+SC001") ? QStringLiteral("SC001||") : QStringLiteral("||");
         },
         [cell](qlonglong) {
             return cell(QStringLiteral("select concat_ws('|', item1, amount1, coalesce(item4, '<null>'), coalesce(amount4, '<null>')) "
                                        "from stockbuilt where stockcode = ?"),
                         QStringLiteral("BQ1"));
         },
         [this](MainWindow&) { return s->BuiltMsg->text(); }},
    };
    onedesk::run(dialogs, *win, editors);
}

// The built item's bill is saved only while the panel shows it: another
// branch chosen closes it, and Save then says why and writes nothing.
TEST_F(StockEditsTest, ABillIsSavedOnlyWhileItIsShown) {
    givenStock(QStringLiteral("BX1"), QStringLiteral("Borelo"), QStringLiteral("Built item"), 1);
    givenStock(QStringLiteral("HD001"), QStringLiteral("Borelo"), QStringLiteral("Handle"), 4);
    // Castry stocks the same code but has no bill for it, so after the switch the code alone can
    // not bring the Borelo bill back.
    givenStock(QStringLiteral("BX1"), QStringLiteral("Castry"), QStringLiteral("Built item"), 1);
    db().exec(QStringLiteral("insert into stockbuilt (stockcode, item1, amount1, branch) values ('BX1', 'HD001', '2', 'Borelo')"));
    open();
    s->BuilIt->click();
    pick(s->BuiltBranch, QStringLiteral("Borelo"));
    s->BuiltBranchChange();
    pick(s->BuiltItem, QStringLiteral("BX1"));
    s->BuiltItemChange();
    // A removal is left pending on the form, so that a Save after the switch has a change it could
    // wrongly write.
    pick(s->DelStock, QStringLiteral("HD001"));
    s->RemNow->click();
    // Taken after RemNow, so this comparison covers the branch switch and the Save. That RemNow
    // itself wrote nothing is shown by the count at the end, which still finds HD001 in the bill.
    const QString before = snapshot();
    pick(s->BuiltBranch, QStringLiteral("Castry"));
    s->BuiltBranchChange();
    EXPECT_EQ(s->BuildGrid->cell(0, 1), QString());
    s->BuiltSave->click();
    EXPECT_TRUE(s->BuiltMsg->text().startsWith(QLatin1String("Choose the branch and the stock code"))) << s->BuiltMsg->text().toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockbuilt where item1 = 'HD001'")), 1);
}

}  // namespace
