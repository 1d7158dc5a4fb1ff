/*
 * Drives the first arrangement page through its Next button and checks what the click does to the
 * form, the tag and the audit table. Typically a test seeds bodies, funerals or stock, opens the
 * form, fills the page, calls NextP1Click and reads the result from panel visibility, red captions
 * and the tag field Edit338. An unsaved arrangement has to pass the tag, duplicate, contact and
 * size checks, while saved ones, those past page two and package deals skip them. Which folder the
 * form is opened under changes the rules as well. The tests share one pinned clock, on which the
 * ninety-day limit depends.
 */
#include "ArrangeFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

class PageOneTest : public ArrangeTest {
protected:
    // The clock is pinned so that the ninety-day test, which dates its funerals from the same 30
    // June 2024, gives the same answer on whatever day it runs.
    void SetUp() override {
        ArrangeTest::SetUp();
        sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(12, 0)));
    }
    // Next leads to one of two panels, so either one showing counts as moving on. isHidden reads
    // the widget's own flag and so works even when the window around it is not on screen, where
    // isVisible would be false.
    bool movedOn() const { return !v->Panel19->isHidden() || !v->Panel23->isHidden(); }
    // Hides only the two target panels, so that a later movedOn() reports the next click and not
    // an earlier one. Fields, colours and the arrangement's state stay as they were.
    void reset() {
        v->Panel19->hide();
        v->Panel23->hide();
    }
};

// The stored tag is the first two letters of the branch followed by the typed text, padded with
// zeros to seven characters: 12345 becomes Bo0012345, and 77 under Castry becomes Ca0000077.
TEST_F(PageOneTest, TheTagIsStoredWithTheArrangementsBranchOrTheOperatorsWhenItNamesNone) {
    open();
    fillPageOne(QStringLiteral("12345"));
    v->NextP1Click();
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo0012345"));
    v->Arrangements1Click();
    fillPageOne(QStringLiteral("77"));
    // One letter is too short to give a two-letter prefix, so the operator's branch supplies it
    // and the tag still begins with Bo.
    v->FunBranch->setEditText(QStringLiteral("C"));
    v->NextP1Click();
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo0000077"));
    v->Arrangements1Click();
    fillPageOne(QStringLiteral("77"));
    v->FunBranch->setEditText(QStringLiteral("Castry"));
    v->NextP1Click();
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Ca0000077"));
}

TEST_F(PageOneTest, ThePersonReportingAndTheCoffinSizeAreRequired) {
    // The body has to be registered, because the contact rule applies only to a tag the register
    // knows.
    givenBody(QStringLiteral("Bo0001234"));
    open();
    // The rows sit on both sides of the limits: a phone number of seven characters passes and one
    // of six fails, a name of five passes and one of four fails. The last row shows that a failing
    // check does not stop the others, since all three captions turn red at once.
    struct Case { const char* phone; const char* name; bool sized; bool passes; bool phoneRed, nameRed, sizeRed; };
    const Case cases[] = {
        {"0825550", "Sipho", true, true, false, false, false},
        {"082555", "Sipho", true, false, true, false, false},
        {"0825550", "Siph", true, false, false, true, false},
        {"0825550", "Sipho", false, false, false, false, true},
        {"", "", false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.name);
        reset();
        fillPageOne();
        // These come after fillPageOne so that the case's own values are the ones Next sees; the
        // rest of the page stays valid.
        v->ReportPhone->setText(QString::fromLatin1(c.phone));
        v->ReportName->setText(QString::fromLatin1(c.name));
        v->CheckBox2->setChecked(c.sized);
        v->NextP1Click();
        EXPECT_EQ(movedOn(), c.passes);
        // All cases run on the same open page, so these lines also require Next to take back an
        // earlier red: the second row colours Label202 and the third expects it clear.
        EXPECT_EQ(red(v->Label202), c.phoneRed);
        EXPECT_EQ(red(v->Label199), c.nameRed);
        EXPECT_EQ(red(v->GroupBox1), c.sizeRed);
        EXPECT_FALSE(red(v->Edit338));
    }
    // "StillBorn" counts as a size too.
    reset();
    fillPageOne();
    v->CheckBox2->setChecked(false);
    v->CheckBox39->setChecked(true);
    v->NextP1Click();
    EXPECT_TRUE(movedOn());
}

TEST_F(PageOneTest, ATagTheBodyRegisterDoesNotKnowTurnsRedAndDropsTheContactRule) {
    open();
    fillPageOne(QStringLiteral("999"));
    // Three characters would fail the contact rule for a known tag, so moving on proves that the
    // rule was dropped.
    v->ReportPhone->setText(QStringLiteral("082"));
    v->ReportName->setText(QStringLiteral("Sipho"));
    v->NextP1Click();
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo0000999"));
    EXPECT_TRUE(red(v->Edit338));
    EXPECT_FALSE(red(v->Label202));
    // Known again: black, and the contact number counts.
    givenBody(QStringLiteral("Bo0000999"));
    reset();
    // The tag field already holds Bo0000999 from the first click. It can be found in the register
    // now only if a second Next leaves the stored form alone instead of adding another prefix.
    v->NextP1Click();
    EXPECT_FALSE(red(v->Edit338));
    EXPECT_FALSE(movedOn());
    EXPECT_TRUE(red(v->Label202));
}

TEST_F(PageOneTest, AnArrangementForTheTagWithinNinetyDaysBlocksANewOne) {
    const QDate today(2024, 6, 30);
    // The limit lies between 89 days, which blocks, and 90, which does not. An arrangement dated
    // three days ahead blocks too, and one whose authcan is Y does not block however recent it is.
    struct Case { const char* tag; int daysAgo; const char* authcan; bool blocks; };
    const Case cases[] = {
        {"1001", 89, nullptr, true}, {"1002", 90, nullptr, false}, {"1003", 91, nullptr, false},
        {"1004", 89, "Y", false},    {"1005", 0, nullptr, true},   {"1006", -3, nullptr, true},
    };
    for (const Case& c : cases) {
        // The tags have four digits, so three zeros bring them to the seven that the stored form
        // has.
        const QString stored = QStringLiteral("Bo000") + QString::fromLatin1(c.tag);
        givenBody(stored);
        // Subtracting a negative daysAgo gives a later date: -3 stores the funeral under 3 July.
        givenFuneral(stored, today.addDays(-c.daysAgo), c.authcan ? QString::fromLatin1(c.authcan) : QString());
    }
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        v->Arrangements1Click();
        reset();
        fillPageOne(QString::fromLatin1(c.tag));
        const size_t before = audits().size();
        v->NextP1Click();
        EXPECT_EQ(!v->Label2003->isHidden(), c.blocks);
        // The caption holds this text in the passing cases as well, so only the label's visibility
        // tells a refusal.
        EXPECT_EQ(v->Label2003->text(), QStringLiteral("Duplicate. Allready done !!!"));
        EXPECT_EQ(movedOn(), !c.blocks);
        // A refused Next leaves the tag as typed; the audit row is written either way.
        EXPECT_EQ(v->Edit338->text(), c.blocks ? QString::fromLatin1(c.tag) : QStringLiteral("Bo000") + QString::fromLatin1(c.tag));
        EXPECT_EQ(audits().size(), before + 1);
    }
}

// The tag is looked for in its stored form, so the first Next finds an
// arrangement stored for it whatever form it was typed in.
TEST_F(PageOneTest, TheFirstNextFindsTheStoredTagOfATypedOne) {
    givenBody(QStringLiteral("Bo0012345"));
    givenFuneral(QStringLiteral("Bo0012345"), QDate(2024, 6, 29));
    open();
    fillPageOne(QStringLiteral("12345"));
    v->NextP1Click();
    EXPECT_FALSE(v->Label2003->isHidden());
    EXPECT_FALSE(movedOn());
}

TEST_F(PageOneTest, ASavedArrangementOrOnePastPageTwoMovesOnWithoutChecks) {
    const qlonglong saved = givenFuneral(QStringLiteral("Bo0012345"), QDate(2024, 6, 29));
    // The value in cremate decides the panel: Funeral leads to Panel19, whereas Cremation, chosen
    // further down, leads to Panel23.
    db().exec(QStringLiteral("update funeral set cremate = 'Funeral' where tranid = ?"), {saved});
    open();
    ASSERT_TRUE(v->FunGridSelectCell(saved));
    // The saved funeral is one day old and its tag has no body registered. Had the checks run, the
    // duplicate rule would have refused the arrangement's own record.
    v->NextP1Click();
    EXPECT_TRUE(v->Label2003->isHidden());
    EXPECT_FALSE(v->Panel19->isHidden());
    EXPECT_TRUE(v->Button217->isEnabled());   // the tracked kilometres of a saved arrangement

    v->Arrangements1Click();
    v->Edit338->setText(QStringLiteral("55"));
    // This flag alone lets an unsaved arrangement through. The tag staying 55, without prefix or
    // zeros, shows that the conversion is skipped together with the checks.
    v->state.page2done = true;
    v->NextP1Click();
    EXPECT_FALSE(v->Panel19->isHidden());
    EXPECT_FALSE(v->Button217->isEnabled());
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("55"));

    // A cremation goes to its page, whose urn list holds every branch's urns.
    givenStock(QStringLiteral("UR001"), QStringLiteral("Borelo"), QStringLiteral("Brass Urn"));
    givenStock(QStringLiteral("UR002"), QStringLiteral("Castry"), QStringLiteral("Wooden Urn"));
    reset();
    v->ComboBox34->setEditText(QStringLiteral("Cremation"));
    v->NextP1Click();
    EXPECT_FALSE(v->Panel23->isHidden());
    EXPECT_EQ(items(v->ComboBox174), (QStringList{QStringLiteral("Brass Urn"), QStringLiteral("Wooden Urn")}));
}

TEST_F(PageOneTest, APackageDealMovesOnWithItsCoffinAndWithoutChecks) {
    open();
    v->FunTipe->setEditText(QStringLiteral("Cash Funeral"));
    // The funeral type's change handler is what shows this list on a cash funeral. Setting the
    // edit text here does not call it, so the test shows the list itself.
    v->ComboBox259->show();
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Adult Foil 3 Tier")));
    // An amount is put in first so that the empty field after Next proves that the package cleared
    // it.
    v->Edit169->setText(QStringLiteral("4385.97"));
    v->NextP1Click();
    EXPECT_FALSE(v->Panel19->isHidden());
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Foil Coffin - 3Tier"));
    EXPECT_EQ(v->Edit169->text(), QString());
    EXPECT_EQ(v->Edit338->text(), QString());

    reset();
    // With this package the coffin already on the page has to survive Next, unlike the foil
    // package above, which writes its own.
    v->Coffin->setEditText(QStringLiteral("Chosen Before"));
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Dome Casket Tranquility")));
    v->NextP1Click();
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Chosen Before"));
    EXPECT_FALSE(v->Panel19->isHidden());

    // "Not a package deal" is no package: the checks hold the page.
    reset();
    // The index goes first because setting it to -1 clears the edit text; the other way round the
    // typed words would be lost.
    v->ComboBox259->setCurrentIndex(-1);
    v->ComboBox259->setEditText(QStringLiteral("Not a package deal"));
    v->NextP1Click();
    EXPECT_FALSE(movedOn());
}

TEST_F(PageOneTest, TheMemberUpgradeShowsForTheInstallationsPolicyFuneral) {
    givenBody(QStringLiteral("Bo0001234"));
    open();
    fillPageOne();
    // The lower-case spelling shows that the policy type is matched without regard to case.
    v->FunTipe->setEditText(QStringLiteral("hvx policy"));
    v->NextP1Click();
    EXPECT_FALSE(v->Label1653->isHidden());
    EXPECT_FALSE(v->ComboBox105->isHidden());
    EXPECT_FALSE(v->FunBal->isHidden());
    v->FunTipe->setEditText(QStringLiteral("Cash Funeral"));
    v->NextP1Click();
    EXPECT_TRUE(v->Label1653->isHidden());
    EXPECT_TRUE(v->CheckBox441->isHidden());
}

TEST_F(PageOneTest, UnderAnotherFolderNextOnlyWritesItsAuditRow) {
    open({}, makeFolder(QStringLiteral("MYCOMP")));
    fillPageOne(QStringLiteral("12"));
    // An empty phone number would turn Label202 red if the checks ran, so its plain colour below
    // shows that they do not.
    v->ReportPhone->clear();
    const size_t before = audits().size();
    v->NextP1Click();
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("12"));
    EXPECT_FALSE(red(v->Label202));
    EXPECT_EQ(audits().size(), before + 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Funeral p1 next "));
}

TEST_F(PageOneTest, TheSecondTenantKnowsEveryTagAndPresetsItsPackageCoffinAtEveryNext) {
    open({}, makeFolder(QStringLiteral("QRT")));
    fillPageOne(QStringLiteral("4321"));
    // No body is registered in this test, so under the first tenant's rules the short number would
    // have been let through.
    v->ReportPhone->setText(QStringLiteral("082"));
    v->PolTipe->setEditText(QStringLiteral("Package C"));
    v->NextP1Click();
    EXPECT_FALSE(movedOn());   // every tag counts as known: the contact number is required
    EXPECT_FALSE(red(v->Edit338));
    EXPECT_TRUE(red(v->Label202));
    // The preset happens even though this Next is refused.
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Raised half view"));
    v->ReportPhone->setText(QStringLiteral("0825550"));
    // A different coffin is entered between the clicks to show that each Next writes the package's
    // coffin over whatever is there.
    v->Coffin->setEditText(QStringLiteral("Chosen On Page Two"));
    v->NextP1Click();
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Raised half view"));
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo0004321"));
}

// Every value is bound: a quote in the tag or the name is kept as typed.
TEST_F(PageOneTest, TheAuditRowEndsWithTheNameAsTyped) {
    open();
    const QString name = QStringLiteral("Thandi \"Tee\" Mokoena; drop table funeral");
    win->get<ClaimNot>()->DecName->setText(name);
    // The quote counts as a character like the others: three typed characters get four zeros in
    // front.
    fillPageOne(QStringLiteral("1\"2"));
    v->NextP1Click();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Funeral p1 next ") + name);
    EXPECT_EQ(lastAudit().user, QStringLiteral("John Smith"));
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo00001\"2"));
}

}  // namespace
