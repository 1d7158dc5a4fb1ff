// Page 1's price rules: every row of the goods, allowance, benefit, coffin and
// package tables through the handlers, and the rules' own edge cases.
#include "ArrangeFixture.h"
#include "funerals/ArrangePricing.h"
#include "funerals/RulesPolicy.h"
#include "platform/db/Db.h"

using namespace testing_hvx;
namespace policy = funerals::policy;

namespace {

// Calls the price rules behind page one directly or through the form's boxes, and compares the
// fields they write with the rule tables and with figures written out here. Changing a field from
// the program mostly triggers nothing, so many tests set the fields first and then call the
// handler themselves.
class PolicyTest : public ArrangeTest {
protected:
    // Two members are registered before the form opens: 00001001 pays as an ordinary member and
    // 00001010 as a pensioner. The tests pick the payment class by typing one number or the other.
    void SetUp() override {
        ArrangeTest::SetUp();
        givenMember(QStringLiteral("00001001"), 1);
        givenMember(QStringLiteral("00001010"), 10);
        open();
        rules = win->get<funerals::PolicyRules>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use rules
        // without checking it for null.
        ASSERT_TRUE(rules);
    }
    // Maps one size flag to its tick box. Expects a single flag, not a combination; whatever is
    // not listed, such as OverSize, falls to CheckBox1.
    QCheckBox* box(int size) {
        switch (size) {
        case policy::StillBorn: return v->CheckBox39;
        case policy::Upto5: return v->CheckBox5;
        case policy::Upto13: return v->CheckBox4;
        case policy::Upto21: return v->CheckBox3;
        case policy::Adult: return v->CheckBox2;
        default: return v->CheckBox1;
        }
    }
    // Reads a field by its name in the tables, whether it is a line edit or a combo box. The name
    // has to belong to one of those two kinds, since the second cast is not checked.
    QString text(const char* field) {
        QWidget* w = v->controls().find(field);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        return qobject_cast<QComboBox*>(w)->currentText();
    }
    // Text that is not in the list gives index -1, which clears the choice. The rules are not run
    // by this, so a test has to tick a box or call a handler afterwards.
    void choose(QComboBox* c, const QString& t) { c->setCurrentIndex(c->findText(t)); }
    // The page as a clerk leaves it before choosing: every priced field holds
    // something, the repatriation shown.
    void dirty() {
        // Each field the rules empty gets a marker, so a field found empty later was emptied by
        // the rules and not simply never filled.
        for (const char* f : policy::kEmptied) {
            QWidget* w = v->controls().find(f);
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(QStringLiteral("old"));
            else qobject_cast<QComboBox*>(w)->setEditText(QStringLiteral("old"));
        }
        // These two fields are left alone by the emptying. Their own marker shows whether a row
        // wrote to them.
        v->MortAm->setText(QStringLiteral("kept"));
        v->GraveTentAm->setText(QStringLiteral("kept"));
        // Both widgets start shown, so finding them hidden can only be the work of the row.
        v->Label887->show();
        v->Edit169->show();
    }
    // Belongs to the window. A test that replaces win has to fetch it again, as the second-tenant
    // test does.
    funerals::PolicyRules* rules = nullptr;
};

// Each row for each of its sizes and both payment classes: the row's cells
// written, a dash leaving the emptied field empty (the mortuary and grave
// tent as they were), the repatriation hidden by the rows that hide it.
TEST_F(PolicyTest, EveryPriceRowWritesItsCells) {
    // The expected cells are read from the tables themselves, so this test proves that the
    // handlers carry each cell to its field. The figures as such are pinned by the tests that
    // write them out.
    const policy::Tables& t = policy::tablesFor(Tenant::Korvel6);
    for (bool pensioner : {false, true}) {
        v->FunLidno->setText(pensioner ? QStringLiteral("1010") : QStringLiteral("1001"));
        const auto& goods = pensioner ? t.goodsPensioner : t.goods;
        const auto& allowances = pensioner ? t.allowancesPensioner : t.allowances;
        for (const policy::GoodsRow& row : goods)
            for (int size : policy::kSizeOrder) {
                // sizes is a set of flags, so one row can price several sizes and is then run once
                // for each of them.
                if (!(row.sizes & size)) continue;
                SCOPED_TRACE(std::string(row.policy) + " size " + std::to_string(size) + (pensioner ? " pensioner" : ""));
                // Goods and allowances are in separate tables. The matching allowance row has the
                // same policy and covers the same size, and the assertion below demands one for
                // every size that has goods.
                const policy::AllowanceRow* extra = nullptr;
                for (const policy::AllowanceRow& a : allowances)
                    if (QLatin1String(a.policy) == QLatin1String(row.policy) && (a.sizes & size)) extra = &a;
                ASSERT_TRUE(extra);
                // The box is cleared first so that the later setChecked(true) is a real change;
                // ticking a box that is already ticked sends no signal and would price nothing.
                box(size)->setChecked(false);
                dirty();
                choose(v->PolTipe, QString::fromLatin1(row.policy));
                box(size)->setChecked(true);   // the tick prices
                // A null cell is the table's dash, and the field then has to be empty, not still
                // holding the marker old.
                for (size_t i = 0; i < policy::kGoodsFields.size(); ++i)
                    EXPECT_EQ(text(policy::kGoodsFields[i]), QString::fromLatin1(row.cells[i] ? row.cells[i] : "")) << policy::kGoodsFields[i];
                for (size_t i = 0; i < policy::kAllowanceFields.size(); ++i) {
                    const QString f = QString::fromLatin1(policy::kAllowanceFields[i]);
                    const bool keeps = f == QLatin1String("MortAm") || f == QLatin1String("GraveTentAm");
                    // A cell with a value wins. Without one, MortAm and GraveTentAm still hold
                    // kept, and the other fields are empty.
                    const QString expected = extra->cells[i] ? QString::fromLatin1(extra->cells[i]) : keeps ? QStringLiteral("kept") : QString();
                    EXPECT_EQ(text(policy::kAllowanceFields[i]), expected) << policy::kAllowanceFields[i];
                }
                EXPECT_EQ(v->Edit169->isHidden(), extra->hidesRepatriation);
                EXPECT_EQ(v->Label887->isHidden(), extra->hidesRepatriation);
                EXPECT_TRUE(v->GrocMon->text().isEmpty());
            }
    }
}

TEST_F(PolicyTest, PricesAsTheListReads) {
    // The figures are written out here independently of the tables. The first two rows differ only
    // in the member, and that changes the coffin from 6ft to 1ft6. Amounts are compared as text,
    // so 1200 has to come through without cents while 350.00 keeps them.
    struct Case { const char* member; const char* policy; int size; const char* coffin; const char* coffinAm; const char* vehicle; };
    const Case cases[] = {
        {"1001", "Golden", policy::StillBorn, "Painted Coffin - 6ft", "350.00", "180.00"},
        {"1010", "Golden", policy::StillBorn, "Painted Coffin - 1ft6", "350.00", "180.00"},
        {"1010", "Executive", policy::Adult, "Painted Coffin - 6ft", "1200", "375"},
        {"1010", "Executive", policy::OverSize, "Painted Coffin - 6ft", "2727.19", "2382.16"},
        {"1001", "Golden", policy::Adult, "Painted Coffin - 6ft", "4313.23", "3300.00"},
        {"1001", "Golden", policy::OverSize, "Casket - 6ft Painted", "4313.23", "3300.00"},
        // A number that is nobody's pays as anybody but a pensioner.
        {"7777", "Economy", policy::Adult, "Painted Coffin - 6ft", "1850.00", "2382.16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " " + c.member);
        // click() toggles, so a box left ticked by the previous case would be unticked by it and
        // price nothing.
        for (QCheckBox* b : {v->CheckBox1, v->CheckBox2, v->CheckBox3, v->CheckBox4, v->CheckBox5, v->CheckBox39}) b->setChecked(false);
        v->FunLidno->setText(QString::fromLatin1(c.member));
        choose(v->PolTipe, QString::fromLatin1(c.policy));
        box(c.size)->click();
        EXPECT_EQ(v->Coffin->currentText(), QString::fromLatin1(c.coffin));
        EXPECT_EQ(v->CoffinAm->text(), QString::fromLatin1(c.coffinAm));
        EXPECT_EQ(v->VehCost->text(), QString::fromLatin1(c.vehicle));
        // Pricing also pads the number to eight characters, 1001 becoming 00001001, and does so
        // for 7777, which belongs to no member.
        EXPECT_EQ(v->FunLidno->text(), QStringLiteral("0000") + QString::fromLatin1(c.member));
    }
}

TEST_F(PolicyTest, SizeBoxesKeepOneTickedAndShortNumbersPriceNothing) {
    v->FunLidno->setText(QStringLiteral("1001"));
    choose(v->PolTipe, QStringLiteral("Economy"));
    v->CheckBox5->click();
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("400.00"));
    v->CheckBox2->click();
    EXPECT_FALSE(v->CheckBox5->isChecked());
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1850.00"));
    // An amount that differs from the list's would be overwritten if unticking priced the page.
    v->CoffinAm->setText(QStringLiteral("1999.00"));
    v->CheckBox2->click();   // unticked: the prices stay
    EXPECT_FALSE(v->CheckBox2->isChecked());
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1999.00"));

    // A policy list pick by the program prices nothing; a one-character number empties and prices nothing.
    v->MortAm->setText(QStringLiteral("350.00"));
    // One character is too short for a member number: the goods are emptied and not filled again,
    // the number is not padded, and the mortuary amount is kept.
    v->FunLidno->setText(QStringLiteral("7"));
    v->CheckBox2->click();
    EXPECT_TRUE(v->CoffinAm->text().isEmpty());
    EXPECT_TRUE(v->VehCost->text().isEmpty());
    EXPECT_EQ(v->FunLidno->text(), QStringLiteral("7"));
    EXPECT_EQ(v->MortAm->text(), QStringLiteral("350.00"));
    // A nine-character number is priced as it stands.
    v->FunLidno->setText(QStringLiteral("000001001"));
    // Typing a number prices nothing by itself, so the handler is called directly. The tick set by
    // the last click is still there and supplies the size.
    rules->PolTipeChange();
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1850.00"));
    EXPECT_EQ(v->FunLidno->text(), QStringLiteral("000001001"));
    // A policy type the tables lack leaves the goods emptied.
    v->PolTipe->setEditText(QStringLiteral("Platinum"));
    rules->PolTipeChange();
    EXPECT_TRUE(v->CoffinAm->text().isEmpty());
}

// Every benefit for every relationship and both payment classes.
TEST_F(PolicyTest, EveryBenefitAsTheTableReads) {
    // The order matters: a relation's position picks the column of the benefit row further down.
    const char* relations[] = {"Main Member", "Spouse", "Child 14-21", "Child 6-13", "Child 0-5", "Still Born"};
    v->FunTipe->setCurrentIndex(1);
    ASSERT_EQ(v->FunTipe->currentText(), QStringLiteral("HVX Policy"));
    for (bool pensioner : {false, true})
        for (const policy::BenefitRow& row : policy::tablesFor(Tenant::Korvel6).benefits)
            for (int r = 0; r < 6; ++r) {
                v->FunLidno->setText(pensioner ? QStringLiteral("00001010") : QStringLiteral("00001001"));
                // The match ignores case, so the table and the form's list may differ in capitals.
                v->PolTipe->setCurrentIndex(v->PolTipe->findText(QString::fromLatin1(row.policy), Qt::MatchFixedString));
                choose(v->ComboBox33, QString::fromLatin1(relations[r]));
                rules->combobox33Change();
                // The first two columns belong to main member and spouse together, one for each
                // payment class. A pensioner's spouse, at r = 1, reads column 1 and any other
                // spouse column 0. From the child of 14-21 on, r is the column itself and the
                // payment class makes no difference.
                const size_t column = r < 2 ? (pensioner ? 1 : 0) : size_t(r);
                EXPECT_EQ(v->FunValue->text(), QString::fromLatin1(row.values[column])) << row.policy << " " << relations[r];
            }
    // Spot values as the list reads: the pensioner's pension plan child, Luxury main member.
    choose(v->PolTipe, QStringLiteral("Pensioner"));
    choose(v->ComboBox33, QStringLiteral("Child 6-13"));
    rules->combobox33Change();
    EXPECT_EQ(v->FunValue->text(), QStringLiteral("0"));
    choose(v->PolTipe, QStringLiteral("Luxury"));
    choose(v->ComboBox33, QStringLiteral("Spouse"));
    // The short number is padded before the member is looked up, so it gives the pensioner's 17000
    // and not the 18000 that others get.
    v->FunLidno->setText(QStringLiteral("1010"));
    rules->combobox33Change();
    EXPECT_EQ(v->FunLidno->text(), QStringLiteral("00001010"));
    EXPECT_EQ(v->FunValue->text(), QStringLiteral("17000"));
    // Nobody's number: not a pensioner.
    v->FunLidno->setText(QStringLiteral("00009999"));
    rules->combobox33Change();
    EXPECT_EQ(v->FunValue->text(), QStringLiteral("18000"));
    // No benefit: a nine-character number, a cash funeral.
    v->FunLidno->setText(QStringLiteral("000001001"));
    rules->combobox33Change();
    EXPECT_TRUE(v->FunValue->text().isEmpty());
    v->FunLidno->setText(QStringLiteral("00001001"));
    // The field was just emptied, so it is filled again to show that a cash funeral clears it as
    // well.
    v->FunValue->setText(QStringLiteral("18000"));
    v->FunTipe->setCurrentIndex(0);
    rules->combobox33Change();
    EXPECT_TRUE(v->FunValue->text().isEmpty());
}

// Every coffin amount of the page-2 list, and the stock price for a coffin it lacks.
TEST_F(PolicyTest, EveryCoffinPriceAndTheStockPrice) {
    v->FunTipe->setCurrentIndex(1);
    // A marker for the limit copy: it still reads 999 after the loop because prices from the
    // policy list do not touch it, whereas a stock price does.
    v->OldCoffinam->setText(QStringLiteral("999"));
    for (const policy::CoffinPrice& c : policy::tablesFor(Tenant::Korvel6).coffins) {
        choose(v->PolTipe, QString::fromLatin1(c.policy));
        v->Coffin->setEditText(QString::fromLatin1(c.coffin));
        rules->CoffinChange();
        EXPECT_EQ(v->CoffinAm->text(), QString::fromLatin1(c.amount)) << c.policy << " " << c.coffin;
        EXPECT_EQ(v->Coffin->currentText(), QString::fromLatin1(c.coffin));
    }
    EXPECT_EQ(v->OldCoffinam->text(), QStringLiteral("999"));

    // A coffin of the list the prices lack: its selling price, kept as the limit copies too.
    givenStock(QStringLiteral("CF777"), QStringLiteral("Castry"), QStringLiteral("Oak Casket"));
    // The price is stored without cents, and the fields below have to show 5200.00.
    db().exec(QStringLiteral("update stock set SellPrice = '5200' where StockCode = 'CF777'"));
    // The coffin has to be an entry of the list, since a description that is merely typed is
    // handled differently, as the end of this test shows.
    v->Coffin->addItem(QStringLiteral("Oak Casket"));
    choose(v->Coffin, QStringLiteral("Oak Casket"));
    int ran = 0;
    // Replaces the hook that the coffin change calls after taking a stock price. The lambda holds
    // a reference to the local counter, so it must not be called after the test has ended.
    rules->MortAmExit = [&ran] { ++ran; };
    rules->CoffinChange();
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("5200.00"));
    EXPECT_EQ(v->OldCoffinam->text(), QStringLiteral("5200.00"));
    EXPECT_EQ(v->oldcoffinam2->text(), QStringLiteral("5200.00"));
    EXPECT_EQ(ran, 1);

    // A typed description stays on a policy funeral only.
    v->Coffin->setCurrentIndex(-1);
    v->Coffin->setEditText(QStringLiteral("Willow Basket"));
    rules->CoffinChange();
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Willow Basket"));
    // Index 0 is a cash funeral, where a typed description that is not in the list is cleared.
    v->FunTipe->setCurrentIndex(0);
    rules->CoffinChange();
    EXPECT_TRUE(v->Coffin->currentText().isEmpty());
    // Two characters are left standing on the same cash funeral, where the longer description was
    // cleared.
    v->Coffin->setEditText(QStringLiteral("Wi"));
    rules->CoffinChange();
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Wi"));
}

TEST_F(PolicyTest, TheCoffinChangeDoesNothingOnTheSecondTenant) {
    // The second tenant needs a new window under its own folder. The logged-on marks are cleared
    // so that the same operator can log on again, and rules has to be fetched anew because the old
    // object went with the old window.
    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    open({}, makeFolder(QStringLiteral("QRT")));
    rules = win->get<funerals::PolicyRules>();
    v->Coffin->setEditText(QStringLiteral("Painted Coffin - 5ft"));
    v->PolTipe->setEditText(QStringLiteral("Economy"));
    // An amount to recognise: had the change priced the coffin or cleared it, this 1.00 would be
    // gone.
    v->CoffinAm->setText(QStringLiteral("1.00"));
    rules->CoffinChange();
    EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("1.00"));
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Painted Coffin - 5ft"));
}

TEST_F(PolicyTest, FuneralTypeAndCremationShowAndEmptyTheirFields) {
    // The field is shown with a number in it, so the cash type has to empty it while leaving it on
    // the page.
    v->Edit755->show();
    v->Edit755->setText(QStringLiteral("00001001"));
    choose(v->FunTipe, QStringLiteral("Cash Funeral"));
    rules->FunTipeChange();
    for (QWidget* c : std::initializer_list<QWidget*>{v->ComboBox35, v->Label2617, v->ComboBox259, v->Label2618, v->Edit755})
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_EQ(v->ComboBox259->currentText(), QStringLiteral("Not a package deal"));
    EXPECT_EQ(v->ComboBox259->currentIndex(), -1);
    EXPECT_TRUE(v->Edit755->text().isEmpty());
    // A real package is chosen first to show that switching to a policy funeral puts the default
    // words back as well as hiding the list.
    choose(v->ComboBox259, QStringLiteral("Pine Quatro Coffin"));
    v->FunTipe->setCurrentIndex(1);
    rules->FunTipeChange();
    for (QWidget* c : std::initializer_list<QWidget*>{v->ComboBox35, v->Label2617, v->ComboBox259, v->Label2618, v->Edit755})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_EQ(v->ComboBox259->currentText(), QStringLiteral("Not a package deal"));

    // Both fees are filled once. Cremation has to keep the one in Edit204, and going back to a
    // burial empties both.
    for (QLineEdit* fee : {v->Edit197, v->Edit204}) fee->setText(QStringLiteral("500.00"));
    choose(v->ComboBox34, QStringLiteral("Cremation"));
    rules->combobox34Change();
    EXPECT_EQ(v->Edit204->text(), QStringLiteral("500.00"));
    EXPECT_TRUE(v->ComboBox35->isHidden());
    choose(v->ComboBox34, QStringLiteral("Funeral"));
    v->FunTipe->setCurrentIndex(0);
    rules->combobox34Change();
    EXPECT_TRUE(v->Edit197->text().isEmpty());
    EXPECT_TRUE(v->Edit204->text().isEmpty());
    EXPECT_FALSE(v->ComboBox35->isHidden());
}

// Every package of the list: its price and the extras' 5000 or 8000 rand.
TEST_F(PolicyTest, EveryPackageTotal) {
    v->Edit194->clear();
    // Prices are kept in cents, so the extras of 5000 and 8000 rand are added as 500000 and
    // 800000.
    for (const auto& p : funerals::pricing::kPackages) {
        choose(v->ComboBox259, QString::fromLatin1(p.name));
        // The totals are refreshed by the boxes changing, not by the package being chosen.
        // Clearing both boxes between packages makes the next tick a change again.
        v->CheckBox542->setChecked(false);
        v->CheckBox541->setChecked(true);
        EXPECT_EQ(v->Total->text(), funerals::pricing::kTotalCaption + funerals::pricing::rands(p.price + 500000)) << p.name;
        v->CheckBox542->setChecked(true);
        EXPECT_EQ(v->Total->text(), funerals::pricing::kTotalCaption + funerals::pricing::rands(p.price + 800000)) << p.name;
        v->CheckBox541->setChecked(false);
    }
    // As the list reads.
    struct Case { const char* package; const char* transport; bool lowering, vehicle; const char* total; const char* kept; };
    // Transport is added to the package price: 4800.00 and 250 make 5050.00, with the lowering
    // 10050.00, with the vehicle too 13050.00. A single character such as 9 is not taken as an
    // amount, so the total stays 1100.00 and the field keeps the text as typed.
    for (const Case& c : {Case{"Adult Casket Painted", "250", false, false, "Total      R 5050.00", "250.00"},
                          Case{"Adult Casket Painted", "250.00", true, false, "Total      R 10050.00", "250.00"},
                          Case{"Adult Casket Painted", "250.00", true, true, "Total      R 13050.00", "250.00"},
                          Case{"Child Plain Deal 1,6ft", "", false, false, "Total      R 1100.00", ""},
                          Case{"Child Plain Deal 1,6ft", "9", false, false, "Total      R 1100.00", "9"},
                          Case{"Pine Quatro Coffin", "", true, true, "Total      R 13900.00", ""}}) {
        choose(v->ComboBox259, QString::fromLatin1(c.package));
        v->Edit194->setText(QString::fromLatin1(c.transport));
        v->CheckBox541->setChecked(c.lowering);
        v->CheckBox542->setChecked(c.vehicle);
        // Called directly because a box that already has the wanted state sends no signal, and the
        // total would then still belong to the previous case.
        v->CheckBox541Click();
        EXPECT_EQ(v->Total->text(), QString::fromLatin1(c.total)) << c.package << " " << c.transport;
        EXPECT_EQ(v->Edit194->text(), QString::fromLatin1(c.kept));
    }
    v->ComboBox259->setCurrentIndex(-1);
    v->ComboBox259->setEditText(QStringLiteral("Not a package deal"));
    // This box was ticked by the last case, so clearing it does run the handler. With no package
    // chosen the old total of 13900.00 is left as it was.
    v->CheckBox542->setChecked(false);
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 13900.00"));
}

}  // namespace
