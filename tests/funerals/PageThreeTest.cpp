/*
 * Checks the step from page two to page three, which prices the arrangement, fills in the totals
 * and decides which buttons the operator gets. Tests build an arrangement with the fixture's
 * arrange(), set the fields that matter and call NextP2Click; leaving an amount field or clicking
 * an option on page three runs the same pricing again. Policy funerals are split into net, tax and
 * balance, while package deals show one total with options added. Operator rights, the clock, the
 * tenant and whether the arrangement is already saved change the outcome. A step that is refused
 * leaves the pages and figures as they stood.
 */
#include "SaveFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

class PageThreeTest : public SaveTest {
protected:
    // The worked policy funeral: value 12000, Economy, coffin 1850, mortuary 350.00, vehicle 1500.
    void policyFuneral() {
        // arrange() has to come first, since it opens the form whose fields are set below.
        arrange();
        v->FunTipe->setEditText(QStringLiteral("HVX Policy"));
        v->PolTipe->setEditText(QStringLiteral("Economy"));
        v->FunValue->setText(QStringLiteral("12000"));
        // The cross has to be empty for the sums in these tests to come out, as they count no
        // cross.
        v->CrossAm->clear();
    }
};

TEST_F(PageThreeTest, TheStepPricesThePageShowsTheNumbersAndWritesItsAuditRow) {
    policyFuneral();
    const size_t before = audits().size();
    v->NextP2Click();
    EXPECT_FALSE(v->FunArrP3->isHidden());
    EXPECT_TRUE(v->FunArrP2->isHidden());
    EXPECT_TRUE(v->state.page2done);
    EXPECT_EQ(v->Edit169->text(), QStringLiteral("4385.97"));
    // The net figure is 1850.00 + 350.00 + 1500.00 + 4385.97 = 8085.97. Fourteen per cent of it is
    // 1132.04 after rounding, which makes the total 9218.01, and less the policy value of 12000
    // the balance is -2781.99. A negative balance therefore means that the policy covers more than
    // the funeral costs.
    EXPECT_EQ(v->Label883->text(), QStringLiteral("8085.97"));
    EXPECT_EQ(v->Label886->text(), QStringLiteral("1132.04"));
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 9218.01"));
    EXPECT_EQ(v->FunBal->text(), QStringLiteral("-2781.99"));
    EXPECT_EQ(v->InvNo->text(), QStringLiteral("815"));
    EXPECT_EQ(items(v->ComboBox236), (QStringList{QStringLiteral("PC-001"), QStringLiteral("PC-002")}));
    EXPECT_TRUE(v->AuthNo->isEnabled());
    EXPECT_TRUE(v->FunCom->toPlainText().isEmpty());
    const auto rows = auditsSince(before);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, QStringLiteral("Funeral p2 next "));

    // A page-3 amount runs the step again: the upgrade coffin gains its cents and the balance becomes the upgrade's.
    v->Edit406->setText(QStringLiteral("2500"));
    v->Edit406Exit();
    EXPECT_EQ(v->Edit406->text(), QStringLiteral("2500.00"));
    // The upgrade is charged at 780.00 less than its coffin price here: 2500.00 leaves 1720.00,
    // fourteen per cent of that is 240.80, and the two together make the balance of 1960.80.
    EXPECT_EQ(v->Label1927->text(), QStringLiteral("1720.00"));
    EXPECT_EQ(v->Label1929->text(), QStringLiteral("240.80"));
    EXPECT_EQ(v->FunBal->text(), QStringLiteral("1960.80"));
    // The upgrade coffin chosen names the stock numbers offered.
    v->ComboBox105->setCurrentIndex(v->ComboBox105->findText(QStringLiteral("Oak Casket Deluxe")));
    v->CheckBox441->click();
    EXPECT_EQ(items(v->ComboBox236), QStringList{QStringLiteral("OK-001")});
    // Ticking CheckBox441 takes 800.00 off the upgrade figure, from 1720.00 to 920.00.
    EXPECT_EQ(v->Label1927->text(), QStringLiteral("920.00"));
    // The rows are those of the first Next, of leaving Edit406 and of the click. Picking the
    // coffin from the program adds none, because it does not run the step.
    EXPECT_EQ(auditsSince(before).size(), 3u);

    // A field that holds no amount is named; no figure changes.
    v->ServAm->setText(QStringLiteral("."));
    v->NextP2Click();
    // This has to be an ASSERT, because first() on an empty list is undefined.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.first(),
              QStringLiteral("Service Fee does not hold an amount: \".\". Type rands, such as 1850 or 1850.00; the totals were not changed."));
    EXPECT_EQ(v->Label883->text(), QStringLiteral("8085.97"));
    EXPECT_EQ(v->Label1927->text(), QStringLiteral("920.00"));
}

TEST_F(PageThreeTest, TheUpgradeCoffinTakesItsPriceWithinItsLimits) {
    // The price and limits are in the stock table before the form is opened, so the form cannot be
    // working from older values.
    db().exec(QStringLiteral("update stock set SellPrice = '4200', minsell = '3000', maxsell = '5000' where StockCode = 'CF002'"));
    policyFuneral();
    v->NextP2Click();
    v->ComboBox105->setCurrentIndex(v->ComboBox105->findText(QStringLiteral("Oak Casket Deluxe")));
    // The handler is called by hand because setting the index from the program does not run it. It
    // copies the selling price into Edit406 and prices the page: 4200.00 less 780.00 gives
    // 3420.00.
    v->combobox105Change();
    EXPECT_EQ(v->Edit406->text(), QStringLiteral("4200.00"));
    EXPECT_EQ(v->Label1927->text(), QStringLiteral("3420.00"));
    struct Case { const char* typed; const char* held; };
    // Leaving the field pulls the price to the nearer limit: 2500 rises to 3000.00 and 9000.00
    // falls to 5000.00. A price in between is kept and only gains its cents.
    for (const Case& c : {Case{"2500", "3000.00"}, Case{"9000.00", "5000.00"}, Case{"4100", "4100.00"}}) {
        v->Edit406->setText(QString::fromLatin1(c.typed));
        v->Edit406Exit();
        EXPECT_EQ(v->Edit406->text(), QString::fromLatin1(c.held)) << c.typed;
    }
    // The administrator user is not held to them.
    win->session.UserName = QStringLiteral("Orin Halvest");
    v->Edit406->setText(QStringLiteral("2500"));
    v->Edit406Exit();
    EXPECT_EQ(v->Edit406->text(), QStringLiteral("2500.00"));
    EXPECT_FALSE(v->Total->toolTip().isEmpty());   // the administrator's trace, outside the comments
    EXPECT_TRUE(v->FunCom->toPlainText().isEmpty());
}

TEST_F(PageThreeTest, ButtonsFollowRightsStateAndTheClock) {
    struct Case {
        int right;              // the position (from 0) refused; -1 none
        const char* authNo;
        const char* branch;
        QDateTime now;
        bool authEnabled, saveShown, receipt, print, authCancel, afterHours;
    };
    const QDateTime wednesday(QDate(2024, 7, 3), QTime(10, 0));
    // Refusing right 24 disables AuthNo, 25 hides SaveFunArr and 26 disables the receipt button.
    // With an empty AuthNo neither receipt nor print is offered. Button384 needs a filled AuthNo
    // and appears here only for the Head Office operator. Saturday at 09:00 and Wednesday at 18:05
    // count as after hours, while Wednesday at 17:59 does not.
    const Case cases[] = {
        {-1, "", "Borelo", wednesday, true, true, false, false, false, false},
        {24, "", "Borelo", wednesday, false, true, false, false, false, false},
        {25, "A123", "Borelo", wednesday, true, false, true, true, false, false},
        {-1, "A123", "Head Office", wednesday, true, true, true, true, true, false},
        {26, "A123", "Borelo", wednesday, true, true, false, true, false, false},
        {-1, "", "Borelo", QDateTime(QDate(2024, 7, 6), QTime(9, 0)), true, true, false, false, false, true},
        {-1, "", "Borelo", QDateTime(QDate(2024, 7, 3), QTime(18, 5)), true, true, false, false, false, true},
        {-1, "", "Borelo", QDateTime(QDate(2024, 7, 3), QTime(17, 59)), true, true, false, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The trace is taken before n is raised, so it shows the row's position in the table from
        // 0, while the operator codes start at OPER1.
        SCOPED_TRACE(n);
        // Each case needs its own logon, because rights and branch belong to the operator. The old
        // window goes first, then the logged-on marks are cleared, and then arrange() opens a new
        // window for the new operator.
        win.reset();
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
        Operator o;
        o.code = QStringLiteral("OPER%1").arg(++n);
        o.branch = QString::fromLatin1(c.branch);
        if (c.right >= 0) o.rights[c.right] = QLatin1Char('0');
        sysinfo::setNow(c.now);
        arrange(o);
        // The arrangement's branch is the same in every case, so the Head Office row differs by
        // the operator's branch and not by the arrangement's.
        v->FunBranch->setEditText(QStringLiteral("Borelo"));
        v->AuthNo->setText(QString::fromLatin1(c.authNo));
        v->NextP2Click();
        EXPECT_EQ(v->AuthNo->isEnabled(), c.authEnabled);
        EXPECT_EQ(!v->SaveFunArr->isHidden(), c.saveShown);
        EXPECT_EQ(v->IssueFunRec->isEnabled(), c.receipt);
        EXPECT_EQ(!v->Button62->isHidden(), c.print);
        EXPECT_EQ(!v->Button384->isHidden(), c.authCancel);
        EXPECT_EQ(!v->FunauthAft->isHidden(), c.afterHours);
        // A quote can be printed whatever the arrangement's state.
        EXPECT_FALSE(v->Quote->isHidden());
    }
}

// "Balance" reads beside its figure or not at all: a package deal has none.
TEST_F(PageThreeTest, TheBalanceCaptionShowsWithItsFigureOnly) {
    policyFuneral();
    QLabel* caption = nullptr;
    // The caption is looked up by its text among the labels of page three, so changing the wording
    // on the form makes the assertion below fail.
    for (QLabel* l : v->FunArrP3->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Balance")) caption = l;
    ASSERT_TRUE(caption);
    v->NextP2Click();
    EXPECT_FALSE(v->FunBal->isHidden());
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(v->FunBal->text(), QStringLiteral("-2781.99"));

    v->PrevP3Click();
    v->ComboBox259->show();
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Adult Super Dome")));
    v->NextP2Click();
    EXPECT_TRUE(v->FunBal->isHidden());
    EXPECT_TRUE(caption->isHidden());
}

TEST_F(PageThreeTest, AProgrammeTypeOutsideItsListKeepsPageTwo) {
    arrange();
    v->ProgTipe->setCurrentIndex(-1);
    v->ProgTipe->setEditText(QStringLiteral("Programmes 100"));   // typed in full: the list's entry
    v->NextP2Click();
    EXPECT_FALSE(v->FunArrP3->isHidden());
    EXPECT_EQ(v->ProgTipe->currentIndex(), 0);

    v->Arrangements1Click();
    // The pages are set by hand to page two showing and page three hidden, so that the checks
    // after Next tell a refusal from a page left over from the first half.
    v->FunArrP3->hide();
    v->FunArrP2->show();
    v->ProgTipe->setEditText(QStringLiteral("Hymn sheets"));
    const size_t before = audits().size();
    v->NextP2Click();
    EXPECT_TRUE(v->FunArrP3->isHidden());
    EXPECT_FALSE(v->FunArrP2->isHidden());
    // The refusal comes before the audit row is written, unlike page one, where a refused Next is
    // logged too.
    EXPECT_EQ(audits().size(), before);
}

TEST_F(PageThreeTest, APackageDealShowsItsPriceAndOptions) {
    arrange();
    v->ComboBox259->show();
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Adult Super Dome")));
    // The coffin selected in this list determines the stock numbers offered in ComboBox236, here
    // OK-001.
    v->ComboBox189->addItem(QStringLiteral("Oak Casket Deluxe"));
    v->ComboBox189->setCurrentIndex(0);
    v->Edit194->setText(QStringLiteral("350.00"));
    v->NextP2Click();
    EXPECT_FALSE(v->FunArrP3->isHidden());
    // The total includes the 350.00 from Edit194. The first option then adds 5000.00 to make
    // 19350.00, and the second another 3000.00 to make 22350.00.
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 14350.00"));
    EXPECT_TRUE(v->Label883->text().isEmpty());
    EXPECT_TRUE(v->Label886->text().isEmpty());
    EXPECT_TRUE(v->FunBal->isHidden());
    EXPECT_TRUE(v->Edit406->isHidden());
    EXPECT_FALSE(v->CheckBox541->isHidden());
    EXPECT_EQ(items(v->ComboBox236), QStringList{QStringLiteral("OK-001")});
    EXPECT_EQ(v->InvNo->text(), QStringLiteral("815"));
    v->CheckBox541->click();
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 19350.00"));
    v->CheckBox542->click();
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 22350.00"));
    // A new arrangement's options are cleared by the next run of the step.
    v->NextP2Click();
    EXPECT_FALSE(v->CheckBox541->isChecked());
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 14350.00"));

    // Saved, then reopened: the package comes back as text and still counts; the options stay.
    v->CheckBox541->click();
    v->SaveFunArrClick();
    const qlonglong id = onlyFuneral();
    // One string checks three columns: the package name, the first option stored as Y, and the
    // total stored as a bare amount without its caption.
    EXPECT_EQ(value(QStringLiteral("select concat(package, '/', puplow, '/', Balance) as v from funeral")),
              QStringLiteral("Adult Super Dome/Y/19350.00"));
    ASSERT_TRUE(v->FunGridSelectCell(id));
    v->ComboBox259->show();
    v->NextP2Click();
    EXPECT_TRUE(v->CheckBox541->isChecked());
    EXPECT_EQ(v->Total->text(), QStringLiteral("Total      R 19350.00"));
}

TEST_F(PageThreeTest, TheSecondTenantAndASavedArrangementsInvoiceNumber) {
    Operator o;
    o.branch = QStringLiteral("Castry");
    arrange(o, makeFolder(QStringLiteral("QRT")));
    // Only the operator's branch loses its row. The arrangement is for Borelo, so the number 00000
    // shows that the counter is looked up by the operator's branch.
    db().exec(QStringLiteral("delete from branch where branchname = 'Castry'"));
    v->FunBranch->setEditText(QStringLiteral("Borelo"));
    v->Edit194->setText(QStringLiteral("50"));
    const size_t before = audits().size();
    v->NextP2Click();
    EXPECT_FALSE(v->FunArrP3->isHidden());
    EXPECT_EQ(v->InvNo->text(), QStringLiteral("00000"));   // the user's branch has no counter row
    EXPECT_EQ(v->Edit194->text(), QStringLiteral("50.00"));
    EXPECT_EQ(v->Label883->text(), QStringLiteral("4000.00"));
    // This tenant's step writes no audit row, although the page moves on.
    EXPECT_EQ(audits().size(), before);

    // A saved arrangement keeps the number it was saved with.
    db().exec(QStringLiteral("insert into funeral (Branch, DecName, Invoice, MortNo) values ('Borelo', 'Saved One', '881', '5')"));
    ASSERT_TRUE(v->FunGridSelectCell(qlonglong(db().lastInsertId())));
    v->NextP2Click();
    // Leaving this amount field runs the step once more, which must not replace the saved number
    // 881 with one from the counter.
    v->Edit407->setText(QStringLiteral("100"));
    v->AmountExit();
    EXPECT_EQ(v->InvNo->text(), QStringLiteral("881"));
}

}  // namespace
