// Every writing press of the payment screens asks its right of the users row
// as it stands: a right withdrawn while the operator stays logged in is
// refused at the next press, one granted there alone counts at once.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QDateEdit>

#include "ImportLines.h"
#include "PaymentsFixture.h"
#include "payments/AccountsTab.h"
#include "payments/BankFeesPanel.h"
#include "payments/DepositPanel.h"
#include "payments/ImportPanel.h"
#include "support/RightsTable.h"

using namespace testing_hvx;

namespace {

// Adds a reports folder inside the temporary directory and a ready debit-order file to the
// payments fixture, for the import case.
class PaymentRightsTest : public PaymentsTest {
protected:
    // The base set-up runs first because the path is built from its temporary directory.
    void SetUp() override {
        PaymentsTest::SetUp();
        qputenv("HVX_REPORTS", QDir(tmp->path()).filePath(QStringLiteral("reports")).toLocal8Bit());
    }
    // The variable belongs to the whole process, so it is removed again; otherwise later tests
    // would be pointed at this test's temporary folder.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        PaymentsTest::TearDown();
    }
    // A debit-order file paying member 00005001 R100.
    QString debitFile() {
        // Sets up both sides of one import: a member with a debit-order entry, and a file whose
        // account name matches that entry. The member differs from the one the other cases use, so
        // a count on its number sees the import alone. The file object closes on return, so the
        // content is on disk before the path is used.
        Member x;
        x.lidno = QStringLiteral("00005001");
        x.bettot = QStringLiteral("2024/3/31");
        givenMember(x);
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Dat1) values (?, 'J DOE', '2020/1/1')"), {x.lidno});
        const QString path = QDir(tmp->path()).filePath(QStringLiteral("debits.csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Three heading lines come before the payment. The amount is written in cents, so 10000
        // stands for R100.
        f.write(QStringList{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                            debitLine(x.lidno, QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful"))}
                    .join(QStringLiteral("\r\n"))
                    .toLatin1());
        return path;
    }
};

// Each case names the rights to switch, the refusal expected without them, the steps up to the
// press, the press itself and a count of what the press writes. The count has to change through
// that press and nothing else, so each query is narrowed to the rows of its own case.
TEST_F(PaymentRightsTest, EachWritingPressAsksTheUsersRowAsItStands) {
    const QString debits = debitFile();
    cashier();
    Session& s = win->session;
    // The cases below type these two numbers, so they must exist and be unassigned before the
    // first press.
    db().exec(QStringLiteral("insert into bfauth (authno, `user`) values ('424242', 'None')"));
    db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None')"));
    // The deposit case types this same number, which is why the branch and the receipt inserted
    // next both carry it.
    db().exec(QStringLiteral("update branch set banklid = 100100, bankleft = 12 where branchname = 'Borelo'"));
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG) values ('00001234', '100100', '2024/6/14 9:00', 200)"));
    auto* fees = win->get<BankFeesPanel>();
    auto* bank = win->get<DepositPanel>();
    ASSERT_TRUE(win->get<AccountsTab>());   // the Accounts tab's Save
    auto* import = win->get<ImportPanel>();
    auto rows = [&](const char* sql) { return qlonglong(count(QString::fromLatin1(sql))); };
    // Opens the member afresh before going to the receipts page, so a case does not start with a
    // panel or text left by the one before.
    auto receipts = [&] {
        open(QStringLiteral("00001234"));
        m->Pages->setCurrentWidget(m->Receipts);
    };
    // Shared by three cases, since a plain receipt, one of an unusual amount and a bank-fee
    // receipt depend on the same right.
    const QString issue = QStringLiteral("the right \"Issue Receipt\" is not granted");
    const std::vector<RightCase> cases = {
        {"receipt", {7}, issue,
         [&] {
             receipts();
             r->NewRec->click();
             r->Payment->setText(QStringLiteral("100"));
         },
         [&] { r->SaveRec->click(); }, [&] { return rows("select count(*) from lidkwit where DESCR <> 'Bank Fees'"); }},
        {"receipt of another amount", {7}, issue,
         [&] {
             receipts();
             r->NewRec->click();
             r->Payment->setText(QStringLiteral("250"));
             // For 250 this press does not finish the receipt but leads to the authorisation
             // number. It therefore belongs to the preparation, and OkAuth is the press under
             // test.
             r->SaveRec->click();
             r->RecAuthCode->setText(QStringLiteral("123456"));
         },
         [&] { r->OkAuth->click(); }, [&] { return rows("select count(*) from lidkwit where BEDRAG = 250"); }},
        {"bank-fee receipt", {7}, issue,
         [&] {
             receipts();
             fees->Button300->click();
             // Saving a fee needs a number from bfauth, not from premauth. The plain receipt case
             // excludes the description Bank Fees from its count, which keeps the two apart.
             fees->Edit12->setText(QStringLiteral("424242"));
         },
         [&] { fees->Button301->click(); }, [&] { return rows("select count(*) from lidkwit where DESCR = 'Bank Fees'"); }},
        {"receipt reprint", {67}, QStringLiteral("the right \"Re-Print Rec\" is not granted"),
         [&] {
             // The administrator may reprint a receipt of any day.
             s.config.set(QStringLiteral("AdminName"), s.UserName);
             receipts();
             // A reprint adds no receipt, so its audit line is what gets counted.
             r->Recs->click(0, 1);
         },
         [&] { r->Button32->click(); }, [&] { return rows("select count(*) from accesslog where Description like 'Receipt Re-Printed%'"); }},
        {"receipt cancelled", {15}, QStringLiteral("the right \"Cancell Receipt\" is not granted"),
         [&] {
             receipts();
             r->CancRec->click();
             r->SelRec->setCurrentIndex(0);
             // The confirmation must be ticked, or the press would do nothing whatever the rights
             // are. Negative amounts single out the reversals in the count.
             r->CanSure->setChecked(true);
         },
         [&] { r->OkCan->click(); }, [&] { return rows("select count(*) from lidkwit where BEDRAG < 0"); }},
        {"bank fee numbers", {103}, QStringLiteral("the right \"Auth Bank Fees\" is not granted"), [] {},
         [&] { win->action(QStringLiteral("BankFeesAuth2"))->trigger(); }, [&] { return rows("select count(*) from bfauth"); }},
        {"account details", {3}, QStringLiteral("the right \"Update Accounts\" is not granted"),
         [&] {
             open(QStringLiteral("00001234"));
             m->Pages->setCurrentWidget(m->Accounts);
             // The press is judged by its audit line here, not by the stored beneficiary.
             m->BenName->setText(QStringLiteral("Lerato"));
         },
         [&] { m->AccSave->click(); }, [&] { return rows("select count(*) from accesslog where Description = 'Account details updated.'"); }},
        {"deposit", {131, 132}, QStringLiteral("none of the rights \"Banking\", \"Accept Banking\" is granted"),
         [&] {
             // Either of the two rights is enough for a deposit, so both are switched together and
             // the refusal names both.
             win->action(QStringLiteral("Banking1"))->trigger();
             bank->Button626->click();
             bank->Edit778->setText(QStringLiteral("100100"));
             bank->Button629->click();
             bank->ComboBox311->setCurrentIndex(1);
         },
         [&] { bank->Button628->click(); }, [&] { return rows("select count(*) from banki"); }},
        {"deposit confirmed", {132}, QStringLiteral("the right \"Accept Banking\" is not granted"),
         [&] {
             win->action(QStringLiteral("Banking1"))->trigger();
             // This test inserts no row into banki itself; the deposit case before this one writes
             // them, so the two must stay in this order. Confirming asks for right 132 by itself,
             // where making a deposit also accepts 131.
             bank->StringGrid16->click(0, 1);
             bank->ComboBox309->setCurrentText(QStringLiteral("Done"));
             // The login's copy keeps Save disabled; the press asks the row all the same.
             bank->Button628->setEnabled(true);
         },
         [&] { bank->Button628->click(); }, [&] { return rows("select count(*) from banki where status = 'Done'"); }},
        {"payment import", {42, 7}, QStringLiteral("the right \"Import Payments\" is not granted"),
         [&] {
             win->action(QStringLiteral("ImportDebitOrder1"))->trigger();
             // The answer to the file dialog is queued before the button that opens it is pressed.
             dialogs.files.push_back(debits);
             import->lookFile->click();
             import->ImportTipe->setEditText(QStringLiteral("Debit Orders"));
         },
         [&] { import->StartImport->click(); }, [&] { return rows("select count(*) from lidkwit where LIDNO = '00005001'"); }},
    };
    // Rights are switched in the stored users row, not in the session, so the login's own copy
    // goes stale on purpose. The parameter r hides the fixture's member of that name inside this
    // lambda.
    eachPressAsksTheRow(s, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(s.userId, r, on); }, cases);
}

}  // namespace
