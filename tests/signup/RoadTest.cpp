// The road of a branch sign-up: captured at a signing branch, signed page by
// page on the scripted pad with its mandate, its first payment's slip printed,
// taken on at head office, and ending as a member with its documents.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "SignupFixture.h"
#include "members/NewMemberPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "signature/SignWindow.h"
#include "signature/SignupDocuments.h"

using namespace testing_hvx;

namespace {

class RoadTest : public SignupTest {
protected:
    signature::SignWindow* sign() { return win->get<signature::SignWindow>(); }
    // Presses the sign button and signs the page it puts on the pad.
    void signPage(const QString& expectTitle = {}) {
        p->SaveBrNew->click();
        ASSERT_TRUE(sign()->isVisible()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        if (!expectTitle.isEmpty()) {
            EXPECT_EQ(sign()->Label7->text(), expectTitle);
        }
        signOnThePad();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    }
    // Captures Sipho Dlamini with a wife and a child on Economy at Borelo and signs pages 1 to 5.
    void captureAndSignApplication(const QString& pay) {
        operatorAt(QStringLiteral("Borelo"));
        sysinfo::setNow(QDateTime(QDate(2024, 2, 10), QTime(9, 5, 3)));
        openCapture();
        passCompliance();
        fillApplicant(QStringLiteral("Economy"), pay);
        fillDependant(0, QStringLiteral("Dlamini"), QStringLiteral("Thandi"), idNr(QStringLiteral("820202000908")), 1,
                      QStringLiteral("Female"));
        fillDependant(1, QStringLiteral("Dlamini"), QStringLiteral("Lwazi"), idNr(QStringLiteral("150505500908")), 2,
                      QStringLiteral("Male"));
        p->SaveBrNew->click();
        if (pay == QLatin1String("Debit Order")) {
            ASSERT_FALSE(p->Panel188->isHidden());
            p->Edit798->setText(QStringLiteral("S Dlamini"));
            p->Edit800->setText(QStringLiteral("Borelo Bank"));
            p->Edit801->setText(QStringLiteral("Main Street"));
            p->Edit802->setText(QStringLiteral("250655"));
            p->Edit803->setText(QStringLiteral("62001234"));
            p->Edit804->setText(QStringLiteral("25"));
            p->Edit805->setText(QStringLiteral("Cheque"));
            EXPECT_EQ(p->dt302->date(), QDate(2024, 3, 1));   // the 10th: next month
            p->Button649->click();
        } else if (pay == QLatin1String("Stop Order")) {
            ASSERT_FALSE(p->Panel188->isHidden());
            p->Edit798->setText(QStringLiteral("03 SAPS"));
            p->Edit800->setText(QStringLiteral("Pretoria"));
            p->Edit801->setText(QStringLiteral("Sipho Dlamini"));
            p->Edit802->setText(applicantId);
            p->Edit803->setText(QStringLiteral("SAL-77"));
            p->Edit806->setText(QStringLiteral("Sergeant"));
            p->Edit807->setText(QStringLiteral("Castry Station"));
            p->Edit808->setText(QStringLiteral("Pretoria HQ"));
            EXPECT_EQ(p->dt302->date(), QDate(2024, 3, 1));
            p->Button649->click();
        }
        ASSERT_TRUE(sign()->isVisible());
        EXPECT_EQ(sign()->Label7->text(), QStringLiteral("HVX Group Application for membership"));
        EXPECT_EQ(sign()->Label5->text(), QStringLiteral("Premium : 80"));
        signOnThePad();
        const QStringList captions{QStringLiteral("Member sign page 2"), QStringLiteral("Member sign page 3"),
                                   QStringLiteral("Rep sign page 1"), QStringLiteral("Rep sign page 2")};
        EXPECT_EQ(p->SaveBrNew->text(), captions[0]);
        for (int page = 2; page <= 5; ++page) {
            EXPECT_TRUE(applications().empty()) << "page " << page;   // the row comes with the application
            signPage();
            if (page < 5) {
                EXPECT_EQ(p->SaveBrNew->text(), captions[page - 1]);
            }
        }
    }
};

TEST_F(RoadTest, SignedAtTheBranchAndTakenOnAtHeadOffice) {
    captureAndSignApplication(QStringLiteral("Debit Order"));

    // Page 5 filed the application in one row, "Waiting", with its signed document.
    auto rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    const qlonglong tranid = rows[0].toInt(u"tranid");
    EXPECT_EQ(p->newmemid, tranid);
    EXPECT_EQ(rows[0].str(u"Status"), QStringLiteral("Waiting"));
    // The fifth signature says that the application is saved, and what comes next.
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Application %1 is signed and saved. Next the applicant signs the debit "
                                                           "order: press \"sign debit order\".")
                                                .arg(tranid)});
    EXPECT_EQ(rows[0].str(u"RecNr"), applicantId);
    EXPECT_EQ(rows[0].str(u"AmountPaid"), QStringLiteral("80"));
    EXPECT_EQ(rows[0].str(u"Operator"), QStringLiteral("John Smith"));
    EXPECT_EQ(rows[0].str(u"branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(rows[0].str(u"paymeth"), QStringLiteral("Debit Order"));
    EXPECT_EQ(rows[0].date(u"JoinDate"), QDate(2024, 2, 1));
    EXPECT_EQ(rows[0].str(u"Depen2Relation"), QStringLiteral("2"));
    EXPECT_TRUE(rows[0].isNull(u"memsignstop"));
    const QByteArray application = rows[0].bytes(u"memsign");
    QFile copy(QDir(reports->path()).filePath(QStringLiteral("newmem953.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), application);

    // The application: four pages, as captured.
    const QStringList pages = pdfPages(application, QStringLiteral("application"));
    ASSERT_EQ(pages.size(), 4);
    for (const char* text : {"Application for Membership", "Inception Date : 2024/2/1", "Policy Type : Economy",
                             "Payment Method : Debit Order", "Surname : Dlamini", "First Names : Sipho", "Thandi", "Lwazi",
                             "BENEFICIARY : Thandi Dlamini", "Total Premium : 80", "Name : John Smith"})
        EXPECT_TRUE(pages[0].contains(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(pages[1].contains(QStringLiteral("REPRESENTATIVE AND CLIENT COMPLIANCE RECORD")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("CURRENT PRODUCT EXPERIENCE : None")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("ECONOMY PLAN\\s+X"))));
    EXPECT_FALSE(pages[1].contains(QRegularExpression(QStringLiteral("LUXURY PLAN\\s+X"))));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 1 of 3")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("MEMBER ID NO : ") + applicantId));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("SECTION D : CLIENT DECLARATION")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Page 3 of 3")));

    // The first payment's slip: the identity number as member and receipt number, paid to February's end.
    ASSERT_FALSE(rec->jobs.empty());
    const QStringList slip = rec->jobs.back()->texts();
    EXPECT_EQ(slip.value(8), QStringLiteral(" Member Nr : ") + applicantId);
    EXPECT_EQ(slip.value(10), QStringLiteral(" Receipt Nr : ") + applicantId);
    EXPECT_EQ(slip.value(11), QStringLiteral(" Payment Received : R 80"));
    EXPECT_EQ(slip.value(15), QStringLiteral("        2024/2/29"));

    // The debit order mandate.
    EXPECT_EQ(p->Label2796->text(), QStringLiteral("debit"));
    EXPECT_EQ(p->SaveBrNew->text(), QStringLiteral("sign debit order"));
    EXPECT_FALSE(p->isHidden());
    signPage(QString(16, QLatin1Char(' ')) + p->longName);
    EXPECT_EQ(p->Label2796->text(), QStringLiteral("done"));
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(dialogs.messages.value(1), QStringLiteral("The debit order of application %1 is signed and saved.").arg(tranid));
    rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"accholder"), QStringLiteral("S Dlamini"));
    EXPECT_EQ(rows[0].str(u"bankname"), QStringLiteral("Borelo Bank"));
    EXPECT_EQ(rows[0].str(u"branchname"), QStringLiteral("Main Street"));
    EXPECT_EQ(rows[0].str(u"branchnr"), QStringLiteral("250655"));
    EXPECT_EQ(rows[0].str(u"accnr"), QStringLiteral("62001234"));
    EXPECT_EQ(rows[0].str(u"acctype"), QStringLiteral("Cheque"));
    EXPECT_EQ(rows[0].str(u"daydeduct"), QStringLiteral("25"));
    EXPECT_EQ(rows[0].date(u"startdate"), QDate(2024, 3, 1));
    EXPECT_TRUE(rows[0].str(u"emp1").isEmpty());
    const QStringList mandate = pdfPages(rows[0].bytes(u"memsignstop"), QStringLiteral("debit-order"));
    ASSERT_EQ(mandate.size(), 1);
    for (const QString& text : {QStringLiteral("Debit Order Authority"), QStringLiteral("Account nr 62001234"),
                                QStringLiteral("commencing on 1-3-2024"), QStringLiteral("Signed by : S Dlamini"),
                                QStringLiteral("Signed at Borelo on this 10 day of February 2024"),
                                QStringLiteral("in respect of policy number ") + applicantId, QStringLiteral("end page.")})
        EXPECT_TRUE(mandate[0].contains(text)) << text.toStdString();

    // Head office: the queue lists it; selecting it fills the new-member form, whose save makes the member.
    operatorAt(QStringLiteral("Head Office"), QStringLiteral("HEAD1"), QStringLiteral("Mary Head"));
    win->action(QStringLiteral("NewMembers1"))->trigger();
    ASSERT_FALSE(p->AccNewMem->isHidden());
    EXPECT_EQ(p->NewMemGrid->cell(0, 1), QStringLiteral("Dlamini"));
    EXPECT_EQ(p->NewMemGrid->cell(7, 1), QStringLiteral("Waiting"));
    EXPECT_EQ(p->NewMemGrid->cell(8, 1), QString::number(tranid));
    EXPECT_EQ(p->NewMemGrid->cell(9, 1), QStringLiteral("80"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member import opened  "));
    p->NewMemGridSelectCell(0, 1);
    auto* form = win->get<NewMemberPanel>();
    ASSERT_FALSE(form->isHidden());
    EXPECT_EQ(form->NSur->text(), QStringLiteral("Dlamini"));
    EXPECT_EQ(form->NPol->currentText(), QStringLiteral("AA Plan A Economy"));
    EXPECT_EQ(form->NBetmet->currentText(), QStringLiteral("Debit Order"));
    EXPECT_EQ(form->NAccNr->text(), QStringLiteral("62001234"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member select cell %1").arg(tranid));
    form->AddMemClick();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    const auto member = db().query(QStringLiteral("select * from lededata where idno = ?"), {applicantId});
    ASSERT_EQ(member.size(), 1u);
    const QString number = member.first().str(u"lidno");
    EXPECT_EQ(member.first().str(u"betmet"), QStringLiteral("3"));
    EXPECT_EQ(db().query(QStringLiteral("select Status from branchmember")).first().str(u"Status"), QStringLiteral("Completed"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from afhank where lidno = ?"), {number}), 2);
    EXPECT_EQ(db().query(QStringLiteral("select Rek_No from tbldebitorder where lidno = ?"), {number}).first().str(u"Rek_No"),
              QStringLiteral("62001234"));
    const QString table = QStringLiteral("imagelibrary") + number.right(2);
    const auto docs = db().query(QStringLiteral("select Description from ") + table + QStringLiteral(" where LidNo = ? order by tranid"),
                                 {number});
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].str(u"Description"), QStringLiteral("Membership Docs"));
    EXPECT_EQ(docs[1].str(u"Description"), QStringLiteral("Payment Method"));
    const auto paid = db().query(QStringLiteral("select BEDRAG from lidkwit where LIDNO = ?"), {number});
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid.first().toInt(u"BEDRAG"), 80);

    // Taken on once: the queue no longer offers it and its status stays.
    p->NewMembers1Click();
    EXPECT_TRUE(p->NewMemGrid->cell(0, 1).isEmpty());
}

TEST_F(RoadTest, StopOrderMandateAndAPageThatFailedIsSignedAgain) {
    captureAndSignApplication(QStringLiteral("Stop Order"));
    ASSERT_EQ(p->Label2796->text(), QStringLiteral("stop"));
    const qlonglong tranid = applications()[0].toInt(u"tranid");
    // The stop order's document cannot be kept: nothing is filed and the page stays to be signed.
    QFile::remove(QDir(reports->path()).filePath(signature::kMandateFileName));
    QDir().mkpath(QDir(reports->path()).filePath(signature::kMandateFileName));
    p->SaveBrNew->click();
    EXPECT_EQ(sign()->Label8->text(), QString(23, QLatin1Char(' ')) + QStringLiteral("Administered by ") + p->longName);
    EXPECT_EQ(sign()->label(QStringLiteral("Label38"))->text(), QStringLiteral("March 2024"));
    signOnThePad();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Nothing was filed for this signature: ")));
    EXPECT_EQ(p->Label2796->text(), QStringLiteral("stop"));
    EXPECT_TRUE(applications()[0].isNull(u"memsignstop"));
    EXPECT_EQ(p->SaveBrNew->text(), QStringLiteral("sign stop order"));
    dialogs.errors.clear();
    QDir(QDir(reports->path()).filePath(signature::kMandateFileName)).removeRecursively();

    signPage();
    const auto rows = applications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].toInt(u"tranid"), tranid);
    EXPECT_EQ(rows[0].str(u"emp1"), QStringLiteral("03 SAPS"));
    EXPECT_EQ(rows[0].str(u"emp2"), QStringLiteral("Pretoria"));
    EXPECT_EQ(rows[0].str(u"payername"), QStringLiteral("Sipho Dlamini"));
    EXPECT_EQ(rows[0].str(u"payerid"), applicantId);
    EXPECT_EQ(rows[0].str(u"salnr"), QStringLiteral("SAL-77"));
    EXPECT_EQ(rows[0].date(u"startdatest"), QDate(2024, 3, 1));
    EXPECT_TRUE(rows[0].str(u"accholder").isEmpty());
    const QStringList mandate = pdfPages(rows[0].bytes(u"memsignstop"), QStringLiteral("stop-order"));
    ASSERT_EQ(mandate.size(), 1);
    for (const QString& text : {QStringLiteral("Brenvale Life"), QStringLiteral("(b) Rank Sergeant"), QStringLiteral("(c) Salary Nr SAL-77"),
                                QStringLiteral("(d) Headquarters Pretoria HQ"), QStringLiteral("(e) Pay point Castry Station"),
                                QStringLiteral("department of 03 SAPS"), QStringLiteral("for the month of March 2024"),
                                QStringLiteral("Signed by : Sipho Dlamini")})
        EXPECT_TRUE(mandate[0].contains(text)) << text.toStdString();
    EXPECT_TRUE(p->isHidden());
}

TEST_F(RoadTest, ApplicationWhoseEarlierSignatureIsMissingFilesNothing) {
    operatorAt(QStringLiteral("Borelo"));
    openCapture();
    passCompliance();
    fillApplicant();
    p->SaveBrNew->click();
    signOnThePad();
    for (int page = 2; page <= 4; ++page) signPage();
    QFile::remove(QDir(reports->path()).filePath(QStringLiteral("sign2.bmp")));
    p->SaveBrNew->click();
    signOnThePad();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("The signature of page 2"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(applications().empty());
    EXPECT_EQ(p->Label2796->text(), QStringLiteral("5"));
    EXPECT_TRUE(rec->jobs.empty());
}

}  // namespace
