// Branches that do not sign on the pad: the plain save, the first receipt
// with its slip and its refusals, and Close handing the application to head
// office.
#include <atomic>

#include "SignupFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

class ReceiptTest : public SignupTest {
protected:
    void SetUp() override {
        SignupTest::SetUp();
        operatorAt(QStringLiteral("Kuruman"), QStringLiteral("ANN1"), QStringLiteral("Ann Kuruman"));
        openCapture();
        fillApplicant();
    }
    // "Receipt", the amount, "OK".
    void receipt(const QString& amount, bool fee = false) {
        p->DoNewRec->click();
        ASSERT_FALSE(p->NewMemRec->isHidden());
        if (fee) p->JoinFee->setChecked(true);
        if (!amount.isNull()) p->NewAmPaid->setText(amount);
        p->OKNewMemRec->click();
    }
    QStringList slip() { return rec->jobs.empty() ? QStringList() : rec->jobs.back()->texts(); }
};

TEST_F(ReceiptTest, PlainSaveThenCloseHandsTheApplicationToHeadOffice) {
    // Closing before anything was saved writes nothing.
    p->CloseBrNewClick();
    EXPECT_TRUE(applications().empty());
    openCapture();
    fillApplicant(QStringLiteral("Economy"), QStringLiteral("Stop Order"));
    fillDependant(0, QStringLiteral("Dlamini"), QStringLiteral("Thandi"), idNr(QStringLiteral("820202000908")), 1, QStringLiteral("Female"));
    p->SaveBrNew->click();
    EXPECT_TRUE(p->Panel188->isHidden());   // no mandate page and no pad off the signing route
    auto rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& a = rows[0];
    EXPECT_EQ(a.str(u"Status"), QStringLiteral("Waiting"));
    EXPECT_EQ(a.str(u"SurName"), QStringLiteral("Dlamini"));
    EXPECT_EQ(a.str(u"IdNo"), applicantId);
    EXPECT_EQ(a.str(u"RecNr"), applicantId);
    EXPECT_EQ(a.str(u"Premium"), QStringLiteral("80"));
    EXPECT_EQ(a.str(u"AmountPaid"), QStringLiteral("80"));
    EXPECT_EQ(a.str(u"Operator"), QStringLiteral("Ann Kuruman"));
    EXPECT_EQ(a.str(u"branch"), QStringLiteral("Kuruman"));
    EXPECT_EQ(a.str(u"insurercontr"), QStringLiteral("0"));
    EXPECT_EQ(a.str(u"II"), QStringLiteral("N"));
    EXPECT_EQ(a.date(u"JoinDate"), QDate(2024, 7, 1));
    EXPECT_EQ(a.str(u"paymeth"), QStringLiteral("Stop Order"));
    EXPECT_EQ(a.str(u"title"), QStringLiteral("Mr"));
    EXPECT_EQ(a.str(u"Depen1Name"), QStringLiteral("Thandi"));
    EXPECT_EQ(a.str(u"Depen1relation"), QStringLiteral("1"));
    EXPECT_EQ(a.str(u"dep1gend"), QStringLiteral("Female"));
    // The rows not filled: empty texts, no relation chosen, no gender.
    EXPECT_EQ(a.str(u"Depen9Sur"), QString());
    EXPECT_EQ(a.str(u"Depen9Relation"), QStringLiteral("-1"));
    EXPECT_EQ(a.str(u"dep9gend"), QString());
    EXPECT_TRUE(a.isNull(u"memsign"));
    EXPECT_TRUE(a.str(u"accholder").isEmpty());
    // The button reads "Member sign page 1": the operator is told why nothing is signed.
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Application %1 is saved. Your branch does not sign applications on the pad, "
                                                           "so there are no pages to sign; head office gets the application when you "
                                                           "close the capture.")
                                                .arg(a.toInt(u"tranid"))});

    // A second press updates the same row and marks it "Busy"; Close sets it "Waiting" again.
    p->Edit786->setText(QStringLiteral("Thandi M Dlamini"));
    p->SaveBrNew->click();
    rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"Status"), QStringLiteral("Busy"));
    EXPECT_EQ(rows[0].str(u"benname"), QStringLiteral("Thandi M Dlamini"));
    p->CloseBrNew->click();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Waiting"));

    // Taken on at head office meanwhile: a later save of the same capture changes nothing.
    db().exec(QStringLiteral("update branchmember set Status = 'Completed'"));
    p->SaveBrNew->click();
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Completed"));
    EXPECT_EQ(p->Label2811->text(), QStringLiteral("Application %1 was taken on at head office: it was not changed.")
                                        .arg(rows[0].toInt(u"tranid")));
    p->CloseBrNewClick();
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Completed"));

    // Re-applying with the same identity number writes a second row.
    openCapture();
    fillApplicant();
    p->SaveBrNew->click();
    EXPECT_EQ(applications().size(), 2u);
}

TEST_F(ReceiptTest, RefusalsOfTheReceipt) {
    // The capture's own refusals.
    p->Brpol->setCurrentIndex(-1);
    p->DoNewRec->click();
    EXPECT_EQ(p->Label490->text(), QStringLiteral("You must select a policy type !"));
    EXPECT_TRUE(p->NewMemRec->isHidden());
    choose(p->Brpol, QStringLiteral("Economy"));
    p->brfirst->clear();
    p->DoNewRec->click();
    EXPECT_EQ(p->Label490->text(), QStringLiteral("You must enter the new member name, and id number !"));
    EXPECT_TRUE(p->NewMemRec->isHidden());
    p->brfirst->setText(QStringLiteral("Sipho"));

    // The dialog's refusals: nothing is written and the dialog stays.
    for (const QString& amount : {QStringLiteral("120"), QString(), QStringLiteral("0"), QStringLiteral("79")}) {
        SCOPED_TRACE(amount.toStdString());
        receipt(amount.isNull() ? QStringLiteral("") : amount);
        EXPECT_EQ(p->Label491->text(), QStringLiteral("Amount not correct !"));
        EXPECT_FALSE(p->Label491->isHidden());
        EXPECT_FALSE(p->NewMemRec->isHidden());
        EXPECT_TRUE(p->OKNewMemRec->isEnabled());
    }
    // A plan without a price: no amount can be right.
    p->Brpol->addItem(QStringLiteral("Platinum"));
    choose(p->Brpol, QStringLiteral("Platinum"));
    p->BrpolChange();
    receipt(QStringLiteral("80"));
    EXPECT_EQ(p->Label491->text(), QStringLiteral("Amount not correct !"));
    choose(p->Brpol, QStringLiteral("Economy"));
    p->BrpolChange();

    // Every receipt number the identity number can give is taken.
    for (const QString& n : {applicantId, applicantId + QStringLiteral("1"), applicantId + QStringLiteral("12")})
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG) values ('00000001', ?, 80)"), {n});
    receipt(QStringLiteral("80"));
    EXPECT_EQ(p->Label491->text(), QStringLiteral("Can not issue receipt for new member !"));
    EXPECT_TRUE(applications().empty());
    EXPECT_TRUE(rec->jobs.empty());
}

TEST_F(ReceiptTest, FirstReceiptWritesTheBusyRowAndPrintsTheSlip) {
    win->session.installName = QStringLiteral("Brenvale");
    givenPremium(0, 1, 0, 80, 9);   // the plan's position in the list as the company
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG) values ('00000001', ?, 80)"), {applicantId});
    p->SaveBrNew->click();   // saved first: the receipt updates that row
    const size_t before = audits().size();
    receipt(QStringLiteral("240"));
    EXPECT_TRUE(p->NewMemRec->isHidden());
    const auto rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"Status"), QStringLiteral("Busy"));
    EXPECT_EQ(rows[0].str(u"RecNr"), applicantId + QStringLiteral("1"));
    EXPECT_EQ(rows[0].str(u"AmountPaid"), QStringLiteral("240"));
    EXPECT_EQ(rows[0].str(u"insurercontr"), QStringLiteral("9"));
    EXPECT_EQ(rows[0].str(u"II"), QStringLiteral("N"));
    // Nothing in the receipt table: head office's take-on issues the member's receipts.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 1);
    EXPECT_EQ(descriptionsSince(before), (QStringList{QStringLiteral("New Member Updated "), QStringLiteral("New Member Receipt Printed ")}));

    // The capture is locked and takes one receipt.
    EXPECT_FALSE(p->BrSur->isEnabled());
    EXPECT_FALSE(p->brid->isEnabled());
    EXPECT_FALSE(p->Brpol->isEnabled());
    EXPECT_FALSE(p->brdate->isEnabled());
    EXPECT_FALSE(p->DoNewRec->isEnabled());
    EXPECT_EQ(p->Edit5->text(), applicantId + QStringLiteral("1"));

    // The slip: joined 1 July 2024, three months paid.
    const QStringList lines = slip();
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], QStringLiteral("H1"));
    EXPECT_EQ(lines[5], QStringLiteral("Branch :  Kuruman"));
    EXPECT_EQ(lines[6], QStringLiteral("Tel :  012 555 0101"));
    EXPECT_EQ(lines[7], QStringLiteral("Cashier :  Ann Kuruman"));
    EXPECT_EQ(lines[8], QStringLiteral(" Member Nr : ") + applicantId);
    EXPECT_EQ(lines[9], QStringLiteral(" Company : Brenvale     Policy : Economy"));
    EXPECT_EQ(lines[10], QStringLiteral(" Receipt Nr : ") + applicantId + QStringLiteral("1"));
    EXPECT_EQ(lines[11], QStringLiteral(" Payment Received : R240"));
    EXPECT_EQ(lines[12], QStringLiteral(" Paid On : 15/Jun/2024"));
    EXPECT_EQ(lines[15], QStringLiteral("        2024/9/30"));
    EXPECT_EQ(lines[22], QStringLiteral("F4"));
    const auto texts = rec->jobs.back()->of(print::Call::Op::Text);
    EXPECT_EQ(texts[0].font.size, 15);
    EXPECT_EQ(texts[4].font.size, 8);
    EXPECT_EQ(texts[5].y, 5 * 64);
    ASSERT_EQ(rec->raw.size(), 1u);   // the cash drawer

    // Close hands it over.
    p->CloseBrNew->click();
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Waiting"));
}

TEST_F(ReceiptTest, JoiningFeeAndTheSecondCompanysBranch) {
    db().exec(QStringLiteral("update tblpremium set PremInitialPremium = 50 where GroupID = 1"));
    win->session.PrinterOn = QStringLiteral("N");
    p->DoNewRec->click();
    p->JoinFee->setChecked(true);
    EXPECT_EQ(p->NewAmPrem->text(), QStringLiteral("130"));
    EXPECT_EQ(p->NewAmPaid->text(), QStringLiteral("130"));
    EXPECT_TRUE(p->NewAmPaid->isReadOnly());
    p->JoinFee->setChecked(false);
    EXPECT_EQ(p->NewAmPrem->text(), QStringLiteral("80"));
    EXPECT_FALSE(p->NewAmPaid->isReadOnly());
    p->JoinFee->setChecked(true);
    p->OKNewMemRec->click();
    auto rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"II"), QStringLiteral("Y"));
    EXPECT_EQ(rows[0].str(u"AmountPaid"), QStringLiteral("130"));
    EXPECT_EQ(rows[0].str(u"Status"), QStringLiteral("Busy"));
    EXPECT_TRUE(rec->jobs.empty());   // slips are not printed on this workstation
    EXPECT_NE(lastAudit().description, QStringLiteral("New Member Receipt Printed "));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member Added "));

    // The second company: R100 beside the premiums, and its own company line.
    // (Head office rejected the first application, so the ID number may apply again.)
    db().exec(QStringLiteral("update branchmember set Status = 'Rejected'"));
    operatorAt(QStringLiteral("Hanlow"), QStringLiteral("HAN1"), QStringLiteral("Ann Hanlow"));
    openCapture();
    fillApplicant(QStringLiteral("Economy"));
    EXPECT_EQ(p->brPrem->text(), QStringLiteral("50"));
    receipt(QStringLiteral("50"));
    EXPECT_EQ(p->Label491->text(), QStringLiteral("Amount not correct !"));
    p->NewAmPaid->setText(QStringLiteral("150"));
    p->OKNewMemRec->click();
    EXPECT_TRUE(p->NewMemRec->isHidden());
    EXPECT_EQ(slip().value(9), QStringLiteral(" Company : Quillmoor     Policy : Economy"));
    EXPECT_EQ(slip().value(15), QStringLiteral("        2024/7/31"));   // one month
}

}  // namespace

namespace {

class SaveTest : public SignupTest {};

// A new application of an ID number whose earlier one is open is refused in
// its own transaction, whichever writer inserts it, naming the open one.
TEST_F(SaveTest, ASecondOpenApplicationOfAnIdNumberIsRefused) {
    Session s;
    s.UserName = QStringLiteral("John Smith");
    s.UserBranch = QStringLiteral("Borelo");
    signup::Application a;
    a.surname = QStringLiteral("Dlamini");
    a.id = applicantId;
    a.premium = QStringLiteral("80");
    const qlonglong first = signup::writeApplication(db(), s, 0, signup::Writer::Plain, a);
    ASSERT_GT(first, 0);
    for (const char* status : {"Waiting", "Busy"}) {
        db().exec(QStringLiteral("update branchmember set Status = ? where tranid = ?"), {QString::fromLatin1(status), first});
        for (signup::Writer writer : {signup::Writer::Plain, signup::Writer::Receipt, signup::Writer::Signed}) {
            SCOPED_TRACE(std::string(status) + " " + std::to_string(int(writer)));
            signup::OpenApplication open;
            EXPECT_EQ(signup::writeApplication(db(), s, 0, writer, a, {}, &open), 0);
            EXPECT_EQ(open.tranid, first);
            EXPECT_EQ(open.status, QString::fromLatin1(status));
            EXPECT_EQ(open.branch, QStringLiteral("Borelo"));
            EXPECT_EQ(applications().size(), 1u);
        }
    }
    // The row of the capture itself is written on; once taken on, the ID number may apply again.
    EXPECT_EQ(signup::writeApplication(db(), s, first, signup::Writer::Plain, a), first);
    db().exec(QStringLiteral("update branchmember set Status = 'Completed' where tranid = ?"), {first});
    EXPECT_GT(signup::writeApplication(db(), s, 0, signup::Writer::Plain, a), first);
}

// Eight workstations capturing one ID number at once open one application for
// it, the others told which; applications of their own all stand.
TEST_F(SaveTest, EightWorkstationsOpenOneApplicationOfAnIdNumber) {
    const auto ws = workstations(8);
    std::atomic<int> opened{0};
    std::atomic<qlonglong> winner{0};
    std::vector<qlonglong> toldOf(8);
    raceRounds(8, 6, [&](int t, int r) {
        Session s;
        s.UserName = QStringLiteral("Clerk %1").arg(t);
        s.UserBranch = QStringLiteral("Borelo");
        signup::Application a;
        a.surname = QStringLiteral("Dlamini");
        a.premium = QStringLiteral("80");
        a.id = applicantId;
        signup::OpenApplication open;
        const qlonglong key = signup::writeApplication(*ws[size_t(t)], s, 0, signup::Writer::Plain, a, {}, &open);
        if (key > 0) {
            ++opened;
            winner = key;
        }
        toldOf[size_t(t)] = key > 0 ? 0 : open.tranid;
        a.id = QStringLiteral("7%1%2").arg(r).arg(t, 2, 10, QLatin1Char('0'));
        EXPECT_GT(signup::writeApplication(*ws[size_t(t)], s, 0, signup::Writer::Plain, a), 0);
    }, [&](int) {
        EXPECT_EQ(opened.exchange(0), 1);
        for (qlonglong told : toldOf) EXPECT_TRUE(told == 0 || told == winner);
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from branchmember where IdNo = ? and Status in ('Waiting', 'Busy')"),
                             {applicantId}).first().toInt(u"n"), 1);
        db().exec(QStringLiteral("update branchmember set Status = 'Completed'"));
    });
    EXPECT_EQ(applications().size(), 6u * 9u);
}

TEST_F(SaveTest, LostConnectionSaysWhetherTheApplicationArrived) {
    Session s;
    s.UserName = QStringLiteral("John Smith");
    s.UserBranch = QStringLiteral("Borelo");
    signup::Application a;
    a.surname = QStringLiteral("Dlamini");
    a.id = applicantId;
    a.premium = QStringLiteral("80");
    signup::Extras x;
    x.document = QByteArray("%PDF-1.4 signed");
    auto branch = newConnection();
    const qlonglong id = branch->query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    db().exec(QStringLiteral("kill connection ") + QString::number(id));
    try {
        signup::writeApplication(*branch, s, 0, signup::Writer::Signed, a, x);
        ADD_FAILURE() << "an application on a lost connection was taken as filed";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The connection to the database was lost before the application was stored: ")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(applications().empty());
    // The connection is usable again, and the row is found by the key its insert returned.
    const qlonglong key = signup::writeApplication(*branch, s, 0, signup::Writer::Signed, a, x);
    ASSERT_GT(key, 0);
    EXPECT_EQ(applications()[0].toInt(u"tranid"), key);
    EXPECT_EQ(applications()[0].bytes(u"memsign"), x.document);
    signup::Mandate m;
    m.holder = QStringLiteral("S Dlamini");
    m.start = QDate(2024, 7, 1);
    EXPECT_TRUE(signup::writeMandate(*branch, key, m, QByteArray("%PDF-1.4 mandate")));
    EXPECT_FALSE(signup::writeMandate(*branch, key + 1, m, QByteArray("%PDF-1.4 mandate")));
    EXPECT_EQ(applications()[0].str(u"accholder"), QStringLiteral("S Dlamini"));
}

}  // namespace
