// The member tabs on the panels: history, notes, alerts, additional
// policies and the policy settings, driven through their controls.
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include "MembersFixture.h"
#include "members/AdditionalsPanel.h"
#include "members/AlertsPanel.h"
#include "members/HistoryPanel.h"
#include "members/NotesTab.h"
#include "members/PolicySettingsPanel.h"
#include "platform/print/Printers.h"
#include "shell/Shell.h"

using namespace testing_hvx;

namespace {

const QString kMember = QStringLiteral("00001234");

class TabPanelsTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
    }
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        MembersTest::TearDown();
    }
    QStringList auditsSince(size_t from) {
        QStringList out;
        const auto all = audits();
        for (size_t i = from; i < all.size(); ++i) out << all[i].description;
        return out;
    }
    void click(QWidget* w) {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    }
};

TEST_F(TabPanelsTest, HistoryListsPrintsAndRemovesAnEntry) {
    Operator o;
    o.rights[138] = QLatin1Char('0');
    loginAs(o);
    givenMember({});
    db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, BeweegDatum, `User`, datestamp) values "
                             "('2', ?, '2', '1', '2016/1/8', 'Peter', '2016/1/9 10:00'), ('6', ?, '1', '2', '2016/2/8', 'Peter', '2016/2/9')"),
              {kMember, kMember});
    open(kMember);
    auto* h = win->get<MemberHistory>();
    m->Button20->click();
    EXPECT_FALSE(m->ClientHist->isHidden());
    ASSERT_EQ(h->HistGrid->rowCount(), 5);
    EXPECT_EQ(h->HistGrid->cell(0, 0), "From");
    EXPECT_EQ(h->HistGrid->cell(0, 1), "");   // the amendment
    EXPECT_EQ(h->HistGrid->cell(0, 2), "Plan A");
    EXPECT_EQ(h->HistGrid->cell(1, 2), "Plan B");
    EXPECT_TRUE(h->HistGrid->columnHidden(5));

    print::Recorder rec;
    h->PrintHist->click();
    ASSERT_EQ(rec.jobs.size(), 1u);
    EXPECT_EQ(rec.jobs[0]->printer, "Report");
    EXPECT_EQ(rec.jobs[0]->texts().value(0), "Member policy history : 00001234");
    EXPECT_EQ(rec.jobs[0]->texts().size(), 6);

    // Without "Del Pol Hist" a click offers nothing.
    h->HistGridSelectCell(0, 2);
    EXPECT_TRUE(h->Panel8->isHidden());
    storeRights(win->session.userId, {138}, true);
    h->HistGridSelectCell(0, 1);   // the amendment has no key
    EXPECT_TRUE(h->Panel8->isHidden());
    h->HistGridSelectCell(0, 2);
    ASSERT_FALSE(h->Panel8->isHidden());
    // The search field no longer holds the open member: the removal still keeps to it.
    m->EditFind->blockSignals(true);
    m->EditFind->setText(QStringLiteral("0000"));
    m->EditFind->blockSignals(false);
    const size_t before = audits().size();
    h->OKRemHist->click();
    EXPECT_TRUE(m->ClientHist->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidbeweeg where Lidno = ?"), {kMember}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from histrem where remuser = 'John Smith' and Lidno = ?"), {kMember}), 1);
    EXPECT_EQ(auditsSince(before), QStringList{QStringLiteral("Policy history removed : code 2 from 1 to 2 of 2016/1/8 by Peter.")});
}

TEST_F(TabPanelsTest, NotesAreListedOnceCreatedOpenedSavedAndErased) {
    loginAs();
    givenMember({});
    db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) values "
                             "(?, '2016/1/8', 'Called', 'Wants a card', 'Peter')"),
              {kMember});
    open(kMember);
    auto* n = win->get<NotesTab>();
    size_t before = audits().size();
    m->Pages->setCurrentWidget(m->Notes);
    m->Pages->setCurrentWidget(m->Home);
    m->Pages->setCurrentWidget(m->Notes);
    EXPECT_EQ(auditsSince(before), (QStringList{QStringLiteral("Notes Viewed."), QStringLiteral("Notes Viewed.")}));
    EXPECT_EQ(m->NoteList->rowCount(), 2);
    EXPECT_EQ(m->NoteList->cell(0, 1), "08/Jan/2016");
    EXPECT_EQ(m->NoteList->cell(2, 1), "Called");

    // A blank description is refused with a reason; a real one is saved and listed at once.
    m->NewNote->click();
    EXPECT_FALSE(m->NewNoteDes->isHidden());
    n->NewDes->setText(QStringLiteral(" "));
    n->BitBtn3->click();
    EXPECT_FALSE(m->NewNoteDes->isHidden());
    EXPECT_EQ(dialogs.messages.value(0), "Enter a description for the new note.");
    n->NewDes->setText(QStringLiteral("Pens deduction"));
    before = audits().size();
    n->BitBtn3->click();
    EXPECT_TRUE(m->NewNoteDes->isHidden());
    ASSERT_EQ(m->NoteList->rowCount(), 3);
    EXPECT_EQ(m->NoteList->cell(0, 2), "15/Jun/2024");
    EXPECT_EQ(m->NoteList->cell(1, 2), "John Smith");
    EXPECT_EQ(auditsSince(before), QStringList{QStringLiteral("New note created.")});

    // Opening a note; the erase question comes with it for this user.
    storeRights(win->session.userId, {135}, false);
    m->SaveNote->hide();
    n->NoteListSelectCell(0, 1);
    EXPECT_EQ(m->NotesDet->toPlainText(), "Wants a card");
    EXPECT_FALSE(m->SaveNote->isHidden());
    EXPECT_TRUE(n->Panel22->isHidden());
    m->NotesDet->setPlainText(QStringLiteral("Card sent"));
    before = audits().size();
    m->SaveNote->click();
    EXPECT_EQ(auditsSince(before), QStringList{QStringLiteral("Note updated.")});
    EXPECT_EQ(db().query(QStringLiteral("select TranComment from tblcomments where TranDescr = 'Called'")).first().str(u"TranComment"),
              "Card sent");

    storeRights(win->session.userId, {135}, true);
    n->NoteListSelectCell(2, 2);   // the description column opens nothing but offers the erase
    EXPECT_EQ(m->NotesDet->toPlainText(), "Card sent");
    ASSERT_FALSE(n->Panel22->isHidden());
    n->YesErNo->click();
    EXPECT_TRUE(n->Panel22->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 1);
    EXPECT_EQ(m->NoteList->rowCount(), 2);
    EXPECT_EQ(m->NoteList->cell(2, 1), "Called");
    EXPECT_EQ(auditsSince(before).mid(1),
              (QStringList{QStringLiteral("Note erased : Pens deduction of 2024/6/15 by John Smith."), QStringLiteral("Notes Viewed.")}));

    // Leaving the tab hides "Save".
    m->Pages->setCurrentWidget(m->Home);
    EXPECT_TRUE(m->SaveNote->isHidden());
}

TEST_F(TabPanelsTest, AlertsAreSetWithTheirDatesAndCommented) {
    loginAs();
    Member x;
    x.flags = QStringLiteral("YNNNNNNNN");
    const QString tranid = givenMember(x);
    open(kMember);
    auto* a = win->get<AlertsPanel>();
    win->action(QStringLiteral("BranchAlert1"))->trigger();
    EXPECT_FALSE(a->isHidden());
    EXPECT_EQ(a->Label1995->text(), "100000000");
    EXPECT_TRUE(a->checks[0]->isChecked());
    EXPECT_FALSE(a->checks[6]->isChecked());
    a->checks[6]->setChecked(true);
    a->AlertOk->click();
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(m->alertLabels[6]->isHidden());
    const db::Row r = memberRow(tranid);
    EXPECT_EQ(r.str(u"newprelidno"), "YNNNNNYNN");
    EXPECT_TRUE(r.dateTime(u"aldate7").isValid());
    EXPECT_TRUE(r.isNull(u"aldate1"));
    EXPECT_EQ(lastAudit().description, "Alerts Updated : YNNNNNYNN");

    // Without "Other Alerts" the four head-office alerts cannot be changed.
    storeRights(win->session.userId, {126}, false);
    win->action(QStringLiteral("BranchAlert1"))->trigger();
    EXPECT_FALSE(a->checks[3]->isEnabled());
    EXPECT_TRUE(a->checks[2]->isEnabled());
    a->AlHist->click();
    EXPECT_FALSE(a->Panel33->isHidden());
    EXPECT_EQ(a->stg6->cell(2, 0), "Alerts");
    EXPECT_EQ(a->stg6->cell(0, 1), "John Smith");
    EXPECT_EQ(a->stg6->cell(2, 1), "YNNNNNY");
    a->AlClose->click();
    a->AlertCancel->click();

    // Comments on an alert label.
    click(m->alertLabels[6]);
    ASSERT_FALSE(m->Panel43->isHidden());
    EXPECT_EQ(a->Label1256->text(), "Read Notes");
    a->Edit260->setText(QStringLiteral("abc"));
    a->AddCommAler->click();
    EXPECT_FALSE(m->Panel43->isHidden());
    EXPECT_EQ(dialogs.messages.value(0), "A comment needs more than 3 characters.");
    a->Edit260->setText(QStringLiteral("Read them"));
    a->AddCommAler->click();
    EXPECT_TRUE(m->Panel43->isHidden());
    click(m->alertLabels[6]);
    EXPECT_TRUE(a->Label1613->text().endsWith(QStringLiteral(" - John Smith - Read them")));
    EXPECT_EQ(a->Label1614->text(), "");
    // Another label while the panel is open keeps its key.
    click(m->alertLabels[0]);
    EXPECT_EQ(a->Label1256->text(), "Read Notes");
    a->CanCommAler->click();
    a->CheckAlerts->click();
    EXPECT_FALSE(m->Panel42->isHidden());
    EXPECT_EQ(a->SG11->cell(2, 1), "Read Notes");
    EXPECT_EQ(a->SG11->cell(3, 1), "Read them");
    EXPECT_EQ(a->SG11->rowCount(), 6);
}

TEST_F(TabPanelsTest, AdditionalPoliciesAreAddedAndRemovedWithTheTotals) {
    loginAs();
    givenMember({});
    for (int i = 1; i <= 2; ++i) {
        Member x;
        x.lidno = QStringLiteral("0000200%1").arg(i);
        x.initialpayment = 40 + i;
        givenMember(x);
    }
    open(kMember);
    auto* a = win->get<AdditionalsPanel>();
    win->action(QStringLiteral("Additionals1"))->trigger();
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(a->numbers[0]->isHidden());
    a->AddAdd->click();
    a->PolToAdd->setText(QStringLiteral("0000200"));
    a->AddAddPolNow->click();
    EXPECT_EQ(a->Label431->text(), "No such policy ?");
    EXPECT_EQ(m->AllPremie->text(), "100");
    for (const char* n : {"00002001", "00002002"}) {
        a->AddAdd->click();
        a->PolToAdd->setText(QString::fromLatin1(n));
        a->AddAddPolNow->click();
        EXPECT_TRUE(a->AddPolNow->isHidden());
    }
    EXPECT_EQ(m->slotNumbers[0]->text(), "00002001");
    EXPECT_EQ(m->slotPremiums[1]->text(), "42");
    EXPECT_FALSE(m->Label157->isHidden());
    EXPECT_EQ(a->numbers[1]->text(), "00002002");
    EXPECT_FALSE(a->removes[1]->isHidden());
    EXPECT_EQ(m->AllPremie->text(), "183");
    EXPECT_EQ(m->openPolicy().slots[1].lidno, "00002002");

    a->removes[0]->click();
    EXPECT_EQ(m->slotNumbers[0]->text(), "00002002");
    EXPECT_TRUE(m->slotNumbers[1]->isHidden());
    EXPECT_TRUE(a->removes[1]->isHidden());
    EXPECT_EQ(m->AllPremie->text(), "142");
    a->CloseAdd->click();
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(m->Label1250->text(), "42");
    a->Additionals1Click();
    a->removes[0]->click();
    EXPECT_TRUE(m->Label157->isHidden());
    EXPECT_EQ(m->AllPremie->text(), "100");
}

TEST_F(TabPanelsTest, PolicySettingsListAddAndChangeRows) {
    loginAs();
    givenCodes(14, {QStringLiteral("SPOUSE")});
    db().exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, "
                             "PremActiveAfterNoM, InsurerContr, CoverAmount, comision) values (1, 2, 1, 18, 65, 30, 6, '5', 'R 5000', '')"));
    auto* p = win->get<PolicySettingsPanel>();
    win->action(QStringLiteral("PolicyInformation1"))->trigger();
    EXPECT_FALSE(p->isHidden());
    EXPECT_EQ(p->PolGrid->rowCount(), 10);
    EXPECT_EQ(p->PolGrid->cell(0, 0), "Organization");
    EXPECT_EQ(p->PolGrid->cell(1, 1), "Plan B");
    EXPECT_EQ(p->PolGrid->cell(7, 1), "0.05");
    EXPECT_EQ(p->PolGrid->cell(10, 1), "0.00");

    // The row opened and saved unchanged keeps its amounts.
    p->PolGridSelectCell(0, 1);
    ASSERT_FALSE(p->NewPol->isHidden());
    EXPECT_EQ(p->PolOrg->currentText(), "HVX");
    EXPECT_EQ(p->PolPrem->text(), "R30.00");
    p->OkNewPol->click();
    EXPECT_TRUE(p->NewPol->isHidden());
    EXPECT_EQ(p->PolGrid->cell(7, 1), "0.05");
    EXPECT_EQ(p->PolGrid->cell(5, 1), "30");
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblpremium where InsurerContr = '5' and PremPremium = 30")), 1);

    // A new row: a missing field shows the label; then every field typed.
    p->NewPolSett->click();
    EXPECT_TRUE(p->NewPolNow);
    p->OkNewPol->click();
    EXPECT_FALSE(p->Label359->isHidden());
    typePremiumRow();
    p->OkNewPol->click();
    EXPECT_TRUE(p->NewPol->isHidden());
    EXPECT_EQ(p->PolGrid->cell(0, 2), "Brenvale");
    EXPECT_EQ(p->PolGrid->cell(5, 2), "25");
    EXPECT_EQ(p->PolGrid->cell(7, 2), "1.25");
    EXPECT_EQ(p->PolGrid->cell(10, 2), "10.50");

    // A new plan goes to list 33 with the next code.
    p->NewPolTipe->click();
    EXPECT_FALSE(p->NewPolTT->isHidden());
    p->NewTipePol->setText(QStringLiteral("Express"));
    p->AddPolTipe->click();
    EXPECT_TRUE(p->NewPolTT->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from generics where GenGroupID = 33 and GenericID = 3 and GenericDescriptionENG = 'Express'")), 1);
    p->ClosePolSett->click();
    EXPECT_TRUE(p->isHidden());
}

}  // namespace
