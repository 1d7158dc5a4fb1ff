// The Accounts tab on the member panel: loading by payment method, the
// switches, the save and the name corrections.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../members/MembersFixture.h"
#include "payments/AccountsTab.h"
#include "payments/BankFeesPanel.h"
#include "payments/NameCorrectionPanel.h"
#include "payments/ReceiptSave.h"

using namespace testing_hvx;

namespace {

const QString kMember = QStringLiteral("00001234");

class AccountsTabTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        givenCodes(42, {QStringLiteral("Group B"), QStringLiteral("Group A")});
    }
    QString member(const QString& lidno, int betmet) {
        Member x;
        x.lidno = lidno;
        x.betmet = betmet;
        return givenMember(x);
    }
    void details(const QString& lidno, const QString& holder, const QString& account, const QString& payer = QString()) {
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere, PayerName, "
                                 "SalNr, StartStop) values (?, ?, ?, 'Cheque', 'Capitec', '470010', '2020/2/1', '25', ?, 'S-1', '2021/3/1')"),
                  {lidno, holder, account, payer});
    }
    void enterAccounts() {
        m->Pages->setCurrentWidget(m->Home);
        m->Pages->setCurrentWidget(m->Accounts);
    }
    void pick(const QString& method) {
        m->PayMeth->setCurrentIndex(m->PayMeth->findText(method));
        Q_EMIT m->PayMeth->activated(m->PayMeth->currentIndex());
    }
    AccountsTab* a = nullptr;
};

TEST_F(AccountsTabTest, BankFeesOpensTheFeeRecordFromTheDebitOrderDetails) {
    loginAs();
    a = win->get<AccountsTab>();
    member(kMember, 3);
    details(kMember, QStringLiteral("T Mokoena"), QStringLiteral("555"));
    open(kMember);
    enterAccounts();
    auto* fees = win->get<BankFeesPanel>();
    ASSERT_TRUE(fees->isHidden());
    a->Button21->click();
    EXPECT_FALSE(fees->isHidden());
    EXPECT_TRUE(fees->FeesAmount->text().isEmpty());
}

TEST_F(AccountsTabTest, EnteringTheTabLoadsTheMethodsDetailsOnce) {
    loginAs();
    a = win->get<AccountsTab>();
    const QString tranid = member(kMember, 3);
    db().exec(QStringLiteral("update lededata set joindat = null, eisdat = '2019/10/1', benefname = 'Lerato', groupsc = 'Group A', "
                             "paypoint = 'PP 1' where tranid = ?"),
              {tranid});
    details(kMember, QStringLiteral("T Mokoena"), QStringLiteral("555"));
    details(QStringLiteral("00009999"), QStringLiteral("Other"), QStringLiteral("555"));
    open(kMember);
    const size_t before = audits().size();
    enterAccounts();
    EXPECT_FALSE(a->PanDebit->isHidden());
    EXPECT_TRUE(a->PanStop->isHidden());
    EXPECT_TRUE(a->Switch1->isHidden());
    EXPECT_EQ(a->AccName->text(), "T Mokoena");
    EXPECT_EQ(a->AccTipe->currentText(), "Cheque");
    EXPECT_EQ(a->StartDate->date(), QDate(2020, 2, 1));
    EXPECT_EQ(a->Label846->text(), "Member 00009999 has the same bank acc nr !");
    EXPECT_FALSE(a->Label846->isHidden());
    EXPECT_EQ(m->JoinDat->date(), QDate(1901, 1, 1));
    EXPECT_EQ(m->ClaimDat->date(), QDate(2019, 10, 1));
    EXPECT_EQ(m->BenName->text(), "Lerato");
    EXPECT_EQ(m->Edit171->text(), "PP 1");
    EXPECT_EQ(a->GroupSc->currentText(), "Group A");
    EXPECT_EQ(a->GroupSc->count(), 2);
    EXPECT_EQ(a->GroupSc->itemText(0), "Group A");

    // A second entry reads nothing again but is audited again.
    db().exec(QStringLiteral("update tbldebitorder set Rek_Naam = 'Changed'"));
    enterAccounts();
    EXPECT_EQ(a->AccName->text(), "T Mokoena");
    const auto all = audits();
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before].description, "Account Details Viewed.");
    EXPECT_EQ(all[before + 1].description, "Account Details Viewed.");
}

TEST_F(AccountsTabTest, ANewMethodLoadsItsPartFromTheDatabaseNotFromThePreviousMember) {
    loginAs();
    a = win->get<AccountsTab>();
    member(kMember, 3);
    details(kMember, QStringLiteral("First Holder"), QStringLiteral("111"));
    member(QStringLiteral("00005678"), 6);
    open(kMember);
    enterAccounts();
    EXPECT_EQ(a->AccName->text(), "First Holder");
    open(QStringLiteral("00005678"));
    enterAccounts();
    EXPECT_FALSE(a->PanStop->isHidden());
    EXPECT_TRUE(a->PanDebit->isHidden());
    EXPECT_EQ(a->EmpStartDate->date(), QDate(2024, 6, 15));
    pick(QStringLiteral("Debit Order"));
    EXPECT_FALSE(a->PanDebit->isHidden());
    EXPECT_TRUE(a->PanStop->isHidden());
    EXPECT_EQ(a->AccName->text(), "");
    EXPECT_EQ(a->StartDate->date(), QDate(2024, 6, 15));
    pick(QStringLiteral("Cash"));
    EXPECT_TRUE(a->PanDebit->isHidden());
    EXPECT_TRUE(a->PanStop->isHidden());
}

TEST_F(AccountsTabTest, DebitAndStopOrderSwitchesBetweenTheTwoPanels) {
    loginAs();
    a = win->get<AccountsTab>();
    member(kMember, 7);
    details(kMember, QStringLiteral("T Mokoena"), QStringLiteral("555"), QStringLiteral("Dept Health"));
    open(kMember);
    enterAccounts();
    EXPECT_FALSE(a->PanDebit->isHidden());
    EXPECT_FALSE(a->Switch1->isHidden());
    EXPECT_EQ(a->EmpPayer->text(), "Dept Health");
    a->Switch1->click();
    EXPECT_TRUE(a->PanDebit->isHidden());
    EXPECT_FALSE(a->PanStop->isHidden());
    a->Switch2->click();
    EXPECT_FALSE(a->PanDebit->isHidden());
    EXPECT_TRUE(a->PanStop->isHidden());
}

TEST_F(AccountsTabTest, SaveWritesTheAccountAndTheChosenMethodsDetails) {
    loginAs();
    a = win->get<AccountsTab>();
    const QString tranid = member(kMember, 1);
    open(kMember);
    enterAccounts();
    pick(QStringLiteral("Debit + Stop Order"));
    a->AccName->setText(QStringLiteral("T Mokoena"));
    a->AccNr->setText(QStringLiteral("123"));
    a->EmpPayer->setText(QStringLiteral("Dept Health"));
    a->GroupSc->setEditText(QStringLiteral("Group B"));
    m->BenName->setText(QStringLiteral("Lerato"));
    m->PaidTo->setDate(QDate(2024, 8, 31));
    const size_t before = audits().size();
    m->AccSave->click();
    const db::Row r = memberRow(tranid);
    EXPECT_EQ(r.toInt(u"betmet"), 7);
    EXPECT_EQ(r.str(u"benefname"), "Lerato");
    EXPECT_EQ(r.str(u"groupsc"), "Group B");
    EXPECT_EQ(r.date(u"bettot"), QDate(2024, 8, 31));
    auto d = db().query(QStringLiteral("select * from tbldebitorder where lidno = ?"), {kMember});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d.first().str(u"Rek_Naam"), "T Mokoena");
    EXPECT_EQ(d.first().str(u"PayerName"), "Dept Health");
    EXPECT_EQ(d.first().date(u"StartStop"), QDate(2024, 6, 15));
    QStringList texts;
    const auto all = audits();
    for (size_t i = before; i < all.size(); ++i) texts << all[i].description;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Paid until date changed from 2024/5/31 to 2024/8/31."),
                                  QStringLiteral("Account details updated.")}));
    // Saved again unchanged: the paid-until date is not written again.
    m->AccSave->click();
    EXPECT_EQ(lastAudit().description, "Account details updated.");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(AccountsTabTest, AReceiptBetweenLoadAndSaveKeepsItsPaidUntilDate) {
    loginAs();
    a = win->get<AccountsTab>();
    const QString tranid = member(kMember, 1);
    open(kMember);
    enterAccounts();
    // Another workstation takes a premium after the member was opened here.
    auto other = newConnection();
    receipts::NewReceipt rec;
    rec.member = kMember;
    rec.amount = 100;
    rec.premium = 100;
    ASSERT_EQ(receipts::issue(*other, win->session, rec).refused, receipts::Refusal::None);
    m->PaidTo->setDate(QDate(2024, 12, 31));
    m->Edit171->setText(QStringLiteral("PP 9"));
    m->AccSave->click();
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 6, 30));
    EXPECT_EQ(memberRow(tranid).str(u"paypoint"), "PP 9");
    EXPECT_EQ(m->PaidTo->date(), QDate(2024, 6, 30));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("The paid-until date was not changed: a receipt moved it to 30/Jun/2024")));
    // Now the screen knows the receipt's date: the operator's next change goes in.
    m->PaidTo->setDate(QDate(2024, 7, 31));
    m->AccSave->click();
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 7, 31));
}

TEST_F(AccountsTabTest, NameCorrectionsWorkOnTheFirstRow) {
    loginAs();
    auto* u = win->get<NameCorrectionPanel>();
    details(kMember, QStringLiteral("OLD"), QStringLiteral("1"));
    const QString key = db().query(QStringLiteral("select tranid from tbldebitorder")).first().str(u"tranid");
    u->Button22->click();   // an empty list: nothing
    u->startList(QStringLiteral("Debit Orders"));
    for (int i = 0; i < 6; ++i)
        u->addRow(QStringLiteral("0000123%1").arg(i), QStringLiteral("NEW %1").arg(i), QStringLiteral("OLD"), QStringLiteral("Mokoena"),
                  i == 0 ? key : QStringLiteral("999"));
    u->showList();
    EXPECT_FALSE(u->isHidden());
    EXPECT_EQ(u->UpGrid->rowCount(), 7);
    u->Button22->click();
    EXPECT_EQ(db().query(QStringLiteral("select Rek_Naam from tbldebitorder")).first().str(u"Rek_Naam"), "NEW 0");
    EXPECT_EQ(u->UpGrid->rowCount(), 6);
    EXPECT_EQ(u->UpGrid->cell(1, 1), "NEW 1");
    u->Button23->click();
    EXPECT_EQ(u->UpGrid->rowCount(), 6);
    EXPECT_EQ(u->UpGrid->cell(1, 1), "NEW 2");
    EXPECT_EQ(u->UpGrid->cell(1, 4), "NEW 5");
    EXPECT_EQ(u->UpGrid->cell(1, 5), "");
    // Another kind writes nothing and keeps the row.
    u->Label499->setText(QStringLiteral("Pensioners"));
    u->Button22->click();
    EXPECT_EQ(u->UpGrid->cell(1, 1), "NEW 2");
    EXPECT_EQ(dialogs.messages.size(), 1);
    u->CloseUpdate->click();
    EXPECT_TRUE(u->isHidden());
}

}  // namespace
