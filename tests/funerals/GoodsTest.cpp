// The goods and services page: the coffin's price limits and who may pass
// them, the shroud and flower prices and minimums, the mortuary amount, the
// lowering charge, and the commissions in the orders an operator ticks them.
#include "SaveFixture.h"
#include "funerals/RulesGoods.h"
#include "funerals/RulesVehiclesPanel.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

class GoodsTest : public SaveTest {
protected:
    funerals::PageRules* rules() { return funerals::PageRules::of(v); }
};

TEST_F(GoodsTest, TheCoffinAmountKeepsWithinItsLimitsUnlessTheUserMayOverride) {
    db().exec(QStringLiteral("update stock set minsell = '1500.00', maxsell = '3000.00' where StockCode = 'CF001'"));
    arrange();
    struct Case { const char* user; const char* typed; const char* held; };
    const Case cases[] = {
        {"John Smith", "1200", "1500.00"}, {"John Smith", "3500", "3000.00"}, {"John Smith", "2000", "2000.00"},
        {"John Smith", "1499.5", "1500.00"},   // compared in cents
        {"Tobi Varnell", "1200", "1200.00"},  {"Gerrit Varnell", "3500", "3500.00"},
    };
    for (const Case& c : cases) {
        win->session.UserName = QString::fromLatin1(c.user);
        v->CoffinAm->setText(QString::fromLatin1(c.typed));
        rules()->CoffinamExit();
        EXPECT_EQ(v->CoffinAm->text(), QString::fromLatin1(c.held)) << c.user << " " << c.typed;
        EXPECT_EQ(v->OldCoffinam->text(), v->CoffinAm->text());
    }
    // A coffin without limits, or not in stock, keeps the amount as typed.
    win->session.UserName = QStringLiteral("John Smith");
    for (const char* coffin : {"Oak Casket Deluxe", "Special Order"}) {
        v->Coffin->setEditText(QString::fromLatin1(coffin));
        v->CoffinAm->setText(QStringLiteral("99"));
        rules()->CoffinamExit();
        EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("99.00")) << coffin;
    }
}

// A coffin chosen from the list takes its selling price through the stock
// prices' one unit rule: whole rands, also when stored with decimals by an
// older program; a price that cannot be read is said, naming the row, and
// never leaves the amount empty in silence.
TEST_F(GoodsTest, TheCoffinChosenGivesItsPriceAlsoWhenStoredWithDecimals) {
    arrange();
    struct Case {
        const char* stored;
        const char* amount;
        const char* said;
    };
    const Case cases[] = {
        {"2000", "2000.00", nullptr},
        {"2000.00", "2000.00", nullptr},
        {"1999.5", "1999.50", nullptr},
        {"R2000", "", "The selling price \"R2000\" of Oak Casket Deluxe (stock code CF002) is not a price"},
        {"", "", "Oak Casket Deluxe (stock code CF002) has no selling price on file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        db().exec(QStringLiteral("update stock set SellPrice = ? where StockCode = 'CF002'"), {QString::fromLatin1(c.stored)});
        dialogs.messages.clear();
        v->CoffinAm->setText(QStringLiteral("1850.00"));
        const int at = v->Coffin->findText(QStringLiteral("Oak Casket Deluxe"));
        ASSERT_GE(at, 0);
        v->Coffin->setCurrentIndex(at);
        Q_EMIT v->Coffin->activated(at);   // the operator's choice
        EXPECT_EQ(v->CoffinAm->text(), QString::fromLatin1(c.amount));
        EXPECT_EQ(v->OldCoffinam->text(), QString::fromLatin1(c.amount));
        if (c.said) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].startsWith(QString::fromLatin1(c.said))) << dialogs.messages[0].toStdString();
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(GoodsTest, ShroudAndFlowerPricesAndMinimums) {
    // Stock prices are cents, a coffin's selling price whole rands: a shroud
    // at 18000 is R180.
    db().exec(QStringLiteral("update stock set SellPrice = '18000', minsell = '100' where StockCode = 'SH001'"));
    db().exec(QStringLiteral("update stock set SellPrice = '45000', minsell = '150' where StockCode = 'FR001'"));
    arrange();
    rules()->ShroudExit();
    EXPECT_EQ(v->ShroudAm->text(), QStringLiteral("180.00"));
    struct Case { const char* typed; const char* held; };
    for (const Case& c : {Case{"80", "100"}, Case{"120", "120"}, Case{"99.50", "100"}, Case{"100", "100"}}) {
        v->ShroudAm->setText(QString::fromLatin1(c.typed));
        rules()->ShroudAmExit();
        EXPECT_EQ(v->ShroudAm->text(), QString::fromLatin1(c.held)) << c.typed;
    }
    for (const Case& c : {Case{"1000", "1000"}, Case{"95", "150"}, Case{"149.99", "150"}}) {
        v->FlowerAm->setText(QString::fromLatin1(c.typed));
        rules()->FloweramExit();
        EXPECT_EQ(v->FlowerAm->text(), QString::fromLatin1(c.held)) << c.typed;
    }
    // A stock code typed into the flowers takes its price as the amount changes.
    v->Flower->setEditText(QStringLiteral("FR001"));
    v->FlowerAm->setText(QStringLiteral("1"));
    EXPECT_EQ(v->FlowerAm->text(), QStringLiteral("450.00"));
}

TEST_F(GoodsTest, MortuaryAmountAndLoweringCharge) {
    arrange();
    struct Case { const char* typed; const char* held; };
    for (const Case& c : {Case{"", "0.00"}, Case{"350", "350.00"}, Case{"0.0", "0.00"}, Case{"120.5", "120.5"}}) {
        v->MortAm->setText(QString::fromLatin1(c.typed));
        rules()->MortAmExit();
        EXPECT_EQ(v->MortAm->text(), QString::fromLatin1(c.held)) << c.typed;
    }
    struct Charge { const char* branch; const char* before; const char* after; };
    for (const Charge& c : {Charge{"Borelo", "", "600"}, Charge{"Borelo", "0", "600"}, Charge{"Finance", "", "600"}, Charge{"Borelo", "450.00", "450.00"},
                            Charge{"Workshop", "", ""}, Charge{"Head Office", "0", "0"}}) {
        win->session.UserBranch = QString::fromLatin1(c.branch);
        v->LowerDev->setEditText(QStringLiteral("LD-BO-01"));
        v->LowerAm->setText(QString::fromLatin1(c.before));
        rules()->LowerDevExit();
        EXPECT_EQ(v->LowerAm->text(), QString::fromLatin1(c.after)) << c.branch;
    }
    win->session.UserBranch = QStringLiteral("Borelo");
    v->LowerDev->setEditText(QString());
    v->LowerAm->clear();
    rules()->LowerDevExit();
    EXPECT_EQ(v->LowerAm->text(), QString());   // no device, no charge
    for (const char* zero : {"0.00", "0.0", "0", ""}) {
        v->LowerDev->setEditText(QStringLiteral("LD-BO-01"));
        v->LowerAm->setText(QString::fromLatin1(zero));
        rules()->LowerAmExit();
        EXPECT_EQ(v->LowerDev->currentText(), QString()) << zero;
    }
    v->LowerDev->setEditText(QStringLiteral("LD-BO-01"));
    v->LowerAm->setText(QStringLiteral("600"));
    rules()->LowerAmExit();
    EXPECT_EQ(v->LowerDev->currentText(), QStringLiteral("LD-BO-01"));
}

// The commissions as an operator ticks them; each step's coffin amount.
TEST_F(GoodsTest, CommissionSequences) {
    arrange();
    auto start = [&](const char* coffin) {
        v->Arrangements1Click();
        v->Coffin->setEditText(QStringLiteral("Pine Casket"));
        v->CoffinAm->setText(QString::fromLatin1(coffin));
        rules()->CoffinamExit();
        v->AdminAm->setText(QStringLiteral("365"));
        v->HandAm->setText(QStringLiteral("189"));
    };

    // A percentage on and off.
    start("1500");
    v->CheckBox36->setChecked(true);
    EXPECT_FALSE(v->CheckBox37->isHidden());
    EXPECT_FALSE(v->CheckBox38->isHidden());
    EXPECT_FALSE(v->CheckBox352->isHidden());
    v->CheckBox38->setChecked(true);
    EXPECT_EQ(v->Edit168->text(), QStringLiteral("150.00"));
    EXPECT_FALSE(v->Edit168->isHidden());
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1650.00"));
    EXPECT_FALSE(v->CheckBox36->isEnabled());
    EXPECT_EQ(v->Label889->text(), QStringLiteral("365"));
    v->AdminAm->setText(QStringLiteral("0"));
    v->CheckBox38->setChecked(false);
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(v->AdminAm->text(), QStringLiteral("365"));   // put back
    EXPECT_TRUE(v->Edit168->isHidden());
    EXPECT_TRUE(v->CheckBox36->isEnabled());

    // A fixed amount typed in is added to the base; switching to the percentage starts from the base.
    start("1500");
    v->CheckBox36->setChecked(true);
    v->CheckBox37->setChecked(true);
    EXPECT_FALSE(v->Edit168->isHidden());
    v->Edit168->setText(QStringLiteral("200"));
    rules()->Edit168Exit();
    EXPECT_EQ(v->Edit168->text(), QStringLiteral("200.00"));
    EXPECT_EQ(v->Edit353->text(), QString());
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1700.00"));
    v->CheckBox38->setChecked(true);   // unticks "Fixed Amount", which puts the base back first
    EXPECT_FALSE(v->CheckBox37->isChecked());
    EXPECT_EQ(v->Edit168->text(), QStringLiteral("150.00"));
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1650.00"));
    // And back to a fixed amount: the percentage comes off.
    v->CheckBox37->setChecked(true);
    EXPECT_FALSE(v->CheckBox38->isChecked());
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(v->Edit168->text(), QString());
    // Unticking the pay box unticks its methods and hides them.
    v->CheckBox37->setChecked(false);
    v->CheckBox36->setChecked(false);
    EXPECT_TRUE(v->CheckBox37->isHidden());
    EXPECT_TRUE(v->CheckBox352->isHidden());

    // Both commissions: a percentage on each, then the second off again.
    start("1234.56");
    v->CheckBox36->setChecked(true);
    v->CheckBox38->setChecked(true);
    EXPECT_EQ(v->Edit168->text(), QStringLiteral("123.45"));
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1358.01"));
    v->CheckBox352->setChecked(true);
    v->CheckBox353->setChecked(true);
    EXPECT_EQ(v->Edit353->text(), QStringLiteral("135.80"));
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1493.81"));
    v->CheckBox353->setChecked(false);   // the second commission comes off the coffin amount too
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1358.01"));

    // Unticking the second "Fixed Amount" before any percentage leaves the amount.
    start("1500");
    v->CheckBox36->setChecked(true);
    v->CheckBox352->setChecked(true);
    v->CheckBox354->setChecked(true);
    v->CheckBox354->setChecked(false);
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1500.00"));
    EXPECT_TRUE(v->Edit353->isHidden());

    // A saved arrangement's first fixed amount is only typed afresh.
    start("1500");
    v->state.loaded(1);
    v->Edit168->setText(QStringLiteral("75.00"));
    v->CheckBox37->show();
    v->CheckBox37->setChecked(true);
    EXPECT_EQ(v->Edit168->text(), QString());
    EXPECT_FALSE(v->Edit168->isHidden());
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1500.00"));
}

TEST_F(GoodsTest, TheLoweringDeviceWarningsAnswers) {
    db().exec(QStringLiteral("update lowerdev set lastserv = 31 where devid = 'LD-BO-01'"));
    arrange();
    v->NextP2Click();
    v->SaveFunArrClick();
    EXPECT_FALSE(v->DevProb->isHidden());
    EXPECT_TRUE(db().query(QStringLiteral("select tranid from funeral")).empty());
    v->LowDevCanClick();
    EXPECT_TRUE(v->DevProb->isHidden());
    EXPECT_TRUE(db().query(QStringLiteral("select tranid from funeral")).empty());
    v->SaveFunArrClick();
    v->LowDevOkClick();
    EXPECT_TRUE(v->state.oklowerdev || !v->state.NewFun);
    EXPECT_EQ(db().query(QStringLiteral("select tranid from funeral")).size(), 1u);
}

}  // namespace
