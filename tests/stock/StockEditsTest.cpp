// The stock editors on two workstations at once: a save writes only the
// fields its operator changed, and a field the other desk changed too is told
// and kept until the operator saves again.
#include <functional>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "stock/AssetPanel.h"
#include "stock/Assets.h"
#include "stock/TransferPanel.h"

using namespace testing_hvx;

namespace {

// One editor as a desk drives it. `open` opens the record `key` on a desk,
// `setA`/`setB` change a field on the open form, `save` presses its button,
// `told` is the line that tells a conflict; `a`/`b` read the fields back as
// SQL, and `stored` turns a typed value into the one the row holds.
struct Editor {
    const char* name = "";
    std::function<QString(int round)> given;
    std::function<void(MainWindow&, const QString& key)> open;
    std::function<void(MainWindow&, const QString&)> setA, setB;
    QPushButton* (*save)(MainWindow&) = nullptr;
    std::function<QString(MainWindow&)> told;
    QString table, key, a, b;
    QString captionA;
    QString mineA, theirsA, theirsB;
    QString (*stored)(const QString& typed, bool fieldB) = [](const QString& t, bool) { return t; };
};

int rowOf(const ui::StringGrid& g, int col, const QString& text) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(col, r) == text) return r;
    return -1;
}

class StockEditsTest : public StockTest {
protected:
    QString field(const Editor& e, const QString& sql, const QString& key) {
        const db::Result r = db().query(QStringLiteral("select coalesce(%1, '') from %2 where %3 = ?").arg(sql, e.table, e.key), {key});
        return r.empty() ? QStringLiteral("<none>") : r.first().str(0);
    }

    std::vector<Editor> editors() {
        for (const char* code : {"HD001", "LN001", "SC001", "NL001"})
            givenStock(QString::fromLatin1(code), QStringLiteral("Borelo"), QStringLiteral("Part ") + QString::fromLatin1(code), 4);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 3);
        givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
        db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('HVX 1', 'Y'), ('HVX 2', 'Y')"));
        Operator d;
        d.code = QStringLiteral("DDRIVE");
        d.name = QStringLiteral("Dan Driver");
        d.branch = QStringLiteral("Workshop");
        givenOperator(d);
        db().exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01' where Name = 'Dan Driver'"));

        auto stockPanel = [](MainWindow& w) {
            w.action(QStringLiteral("ShowAll1"))->trigger();
            return w.get<StockMain>();
        };
        std::vector<Editor> out;

        // The prices of a code: B the stock price, A the sales price.
        Editor prices{"prices",
                      [this](int round) {
                          const QString code = QStringLiteral("PR%1").arg(round);
                          givenStock(code, QStringLiteral("Borelo"), QStringLiteral("Price item"), 1);
                          givenStock(code, QStringLiteral("Castry"), QStringLiteral("Price item"), 1);
                          return code;
                      },
                      [stockPanel](MainWindow& w, const QString& key) {
                          StockMain* m = stockPanel(w);
                          m->StockAdjust->click();
                          pick(m->ComboBox16, key);
                          m->combobox16Change();
                      },
                      [](MainWindow& w, const QString& v) { w.get<StockMain>()->Edit64->setText(v); },
                      [](MainWindow& w, const QString& v) { w.get<StockMain>()->Edit63->setText(v); },
                      [](MainWindow& w) { return w.get<StockMain>()->OkStockAdj; },
                      [](MainWindow& w) { return w.get<StockMain>()->Label686->text(); },
                      QStringLiteral("stock"), QStringLiteral("StockCode"), QStringLiteral("group_concat(SellPrice)"),
                      QStringLiteral("group_concat(BuyPrice)"), QStringLiteral("Sales Price"), QStringLiteral("25.00"), QStringLiteral("30.00"),
                      QStringLiteral("15.00"),
                      [](const QString& t, bool) { return stock::enterPrice(t) + QLatin1Char(',') + stock::enterPrice(t); }};
        out.push_back(prices);

        // A bill of materials: A adds a line (slot 3), B takes out line 2.
        Editor bill{"bill of materials",
                    [this](int round) {
                        const QString code = QStringLiteral("BX%1").arg(round);
                        givenStock(code, QStringLiteral("Borelo"), QStringLiteral("Built item"), 1);
                        db().exec(QStringLiteral("insert into stockbuilt (stockcode, item1, amount1, item2, amount2, branch) "
                                                 "values (?, 'HD001', '2', 'LN001', '3', 'Borelo')"),
                                  {code});
                        return code;
                    },
                    [stockPanel](MainWindow& w, const QString& key) {
                        StockMain* m = stockPanel(w);
                        m->BuilIt->click();
                        pick(m->BuiltBranch, QStringLiteral("Borelo"));
                        m->BuiltBranchChange();
                        pick(m->BuiltItem, key);
                        m->BuiltItemChange();
                    },
                    [](MainWindow& w, const QString& v) {
                        StockMain* m = w.get<StockMain>();
                        pick(m->AddStock, v);
                        m->AddAm->setText(QStringLiteral("1"));
                        m->AddNow->click();
                    },
                    [](MainWindow& w, const QString& v) {
                        StockMain* m = w.get<StockMain>();
                        pick(m->DelStock, v);
                        m->RemNow->click();
                    },
                    [](MainWindow& w) { return w.get<StockMain>()->BuiltSave; },
                    [](MainWindow& w) { return w.get<StockMain>()->BuiltMsg->text(); },
                    QStringLiteral("stockbuilt"), QStringLiteral("stockcode"), QStringLiteral("item3"), QStringLiteral("item2"),
                    QStringLiteral("Item 3"), QStringLiteral("SC001"), QStringLiteral("NL001"), QStringLiteral("LN001"),
                    [](const QString& t, bool fieldB) { return fieldB ? QString() : t; }};
        out.push_back(bill);

        // An asset: A its description, B its branch.
        Editor asset{"asset",
                     [this](int round) {
                         stock::assets::Asset x;
                         x.nr = QStringLiteral("AS%1").arg(round);
                         x.branch = QStringLiteral("Borelo");
                         x.description = QStringLiteral("Desk");
                         return QString::number(stock::assets::add(db(), x).tranid);
                     },
                     [](MainWindow& w, const QString& key) {
                         AssetMan* m = w.get<AssetMan>();
                         m->BitBtn15Click();
                         m->ComboBox22->setEditText(QStringLiteral("All"));
                         m->combobox22Change();
                         const int r = rowOf(*m->StringGrid3, 0, key);
                         ASSERT_GT(r, 0);
                         m->StringGrid3SelectCell(1, r);
                     },
                     [](MainWindow& w, const QString& v) { w.get<AssetMan>()->Edit161->setText(v); },
                     [](MainWindow& w, const QString& v) { w.get<AssetMan>()->ComboBox21->setEditText(v); },
                     [](MainWindow& w) { return w.get<AssetMan>()->Button77; },
                     [](MainWindow& w) { return w.get<AssetMan>()->AssetMsg->text(); },
                     QStringLiteral("asset"), QStringLiteral("TranId"), QStringLiteral("AssetDesc"), QStringLiteral("Branch"),
                     QStringLiteral("Description"), QStringLiteral("Oak desk"), QStringLiteral("Pine desk"), QStringLiteral("Castry")};
        out.push_back(asset);

        // A transfer request's assignments: A the stock item, B the vehicle.
        Editor transfer{"transfer request",
                        [this](int) {
                            db().exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, "
                                                     "trandate, trantype, stockitem, itemwho, itemwhen, stdriver, stveh, workwho, workwhen, depart) "
                                                     "values ('Hester Head', current_timestamp, 'Pine Casket', '1', 'Borelo', 'Castry', 'Waiting', "
                                                     "'2024-06-20 14:05', 'Permanent', 'P1', 'Hester Head', current_timestamp, 'Dan Driver', "
                                                     "'HVX 1', 'Hester Head', current_timestamp, '2024-06-19 08:00')"));
                            return QString::number(db().lastInsertId());
                        },
                        [](MainWindow& w, const QString& key) {
                            StockTransPanel* t = w.get<StockTransPanel>();
                            t->StockTransfer1Click();
                            const int r = rowOf(*t->sg60, 4, key);
                            ASSERT_GT(r, 0);
                            t->sg60SelectCell(0, r);
                        },
                        [](MainWindow& w, const QString& v) { pick(w.get<StockTransPanel>()->TransItem, v); },
                        [](MainWindow& w, const QString& v) { pick(w.get<StockTransPanel>()->TransVehicle, v); },
                        [](MainWindow& w) { return w.get<StockTransPanel>()->Button560; },
                        [](MainWindow& w) { return w.get<StockTransPanel>()->DetailMsg->text(); },
                        QStringLiteral("stockman"), QStringLiteral("tranid"), QStringLiteral("stockitem"), QStringLiteral("stveh"),
                        QStringLiteral("Stock Item"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("HVX 2")};
        out.push_back(transfer);
        return out;
    }
};

TEST_F(StockEditsTest, AnotherDesksChangeStandsAndTheSameFieldIsToldUntilSavedAgain) {
    Operator head;
    head.code = QStringLiteral("HHEAD");
    head.name = QStringLiteral("Hester Head");
    head.branch = QStringLiteral("Head Office");
    open(head);
    MainWindow& a = *win;
    Operator other = head;
    other.code = QStringLiteral("HHEAD2");
    other.name = QStringLiteral("Harry Head");
    MainWindow& b = secondDesk(other);
    int round = 0;
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        // B changes the field A leaves alone; A's save keeps it.
        QString key = e.given(++round);
        e.open(a, key);
        e.open(b, key);
        e.setB(b, e.theirsB);
        e.save(b)->click();
        ASSERT_EQ(field(e, e.b, key), e.stored(e.theirsB, true)) << e.told(b).toStdString();
        const QString aWas = field(e, e.a, key);
        e.setA(a, e.mineA);
        e.save(a)->click();
        EXPECT_EQ(field(e, e.a, key), e.stored(e.mineA, false)) << e.told(a).toStdString();
        EXPECT_EQ(field(e, e.b, key), e.stored(e.theirsB, true)) << e.told(a).toStdString();
        ASSERT_NE(aWas, e.stored(e.mineA, false));

        // Both change the same field: A is told, nothing goes in; A's second press writes.
        key = e.given(++round);
        e.open(a, key);
        e.open(b, key);
        e.setA(b, e.theirsA);
        e.save(b)->click();
        ASSERT_EQ(field(e, e.a, key), e.stored(e.theirsA, false)) << e.told(b).toStdString();
        const QString bWas = field(e, e.b, key);
        e.setA(a, e.mineA);
        e.save(a)->click();
        EXPECT_TRUE(e.told(a).contains(QStringLiteral("%1 is now \"%2\"").arg(e.captionA, e.theirsA))) << e.told(a).toStdString();
        EXPECT_EQ(field(e, e.a, key), e.stored(e.theirsA, false));
        EXPECT_EQ(field(e, e.b, key), bWas);
        e.save(a)->click();
        EXPECT_EQ(field(e, e.a, key), e.stored(e.mineA, false)) << e.told(a).toStdString();
        EXPECT_EQ(field(e, e.b, key), bWas);
    }
    // Only B's branch change moved an asset.
    EXPECT_EQ(count(QStringLiteral("select count(*) from assetmove")), 1);
}

// The built item's bill is saved only while the panel shows it: another
// branch chosen closes it, and Save then says why and writes nothing.
TEST_F(StockEditsTest, ABillIsSavedOnlyWhileItIsShown) {
    givenStock(QStringLiteral("BX1"), QStringLiteral("Borelo"), QStringLiteral("Built item"), 1);
    givenStock(QStringLiteral("HD001"), QStringLiteral("Borelo"), QStringLiteral("Handle"), 4);
    givenStock(QStringLiteral("BX1"), QStringLiteral("Castry"), QStringLiteral("Built item"), 1);
    db().exec(QStringLiteral("insert into stockbuilt (stockcode, item1, amount1, branch) values ('BX1', 'HD001', '2', 'Borelo')"));
    open();
    s->BuilIt->click();
    pick(s->BuiltBranch, QStringLiteral("Borelo"));
    s->BuiltBranchChange();
    pick(s->BuiltItem, QStringLiteral("BX1"));
    s->BuiltItemChange();
    pick(s->DelStock, QStringLiteral("HD001"));
    s->RemNow->click();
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
