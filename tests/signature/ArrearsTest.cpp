// The arrears road: "New Rec" on a policy in arrears, the declaration signed on
// the pad, filed among the member's documents, and the receipt for the amount due.
#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QLabel>

#include "../payments/PaymentsFixture.h"
#include "platform/pad/ScriptedPad.h"
#include "platform/sysinfo/SysInfo.h"
#include "signature/SignWindow.h"

using namespace testing_hvx;

namespace {

class ArrearsTest : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        reports = std::make_unique<QTemporaryDir>();
        oldReports = qgetenv("HVX_REPORTS");
        qputenv("HVX_REPORTS", reports->path().toLocal8Bit());
        pad::install(&pad);
    }
    void TearDown() override {
        pad::install(nullptr);
        sysinfo::setNow({});
        if (oldReports.isEmpty()) qunsetenv("HVX_REPORTS");
        else qputenv("HVX_REPORTS", oldReports);
        PaymentsTest::TearDown();
    }
    // The administrator on a policy paid until 31 May 2024, its cell number on file.
    void arrears(const QDateTime& now, const Member& x = {}) {
        cashier({}, x);
        win->session.config.set(QStringLiteral("AdminName"), QStringLiteral("John Smith"));
        db().exec(QStringLiteral("update lededata set opmaak = ? where lidno = ?"), {QStringLiteral("0831112222"), x.lidno});
        sysinfo::setNow(now);
        r->NewRec->click();
        ASSERT_FALSE(r->Panel191->isHidden());
        r->Edit139->setText(QStringLiteral("Sipho Nkosi"));
        r->ComboBox337->setCurrentIndex(1);
        sign = win->get<signature::SignWindow>();
        ASSERT_TRUE(sign);
    }
    void signOnThePad() {
        pad.stroke({{100, 100}, {160, 130}, {220, 90}, {300, 140}});
        pad.press(0);
    }
    std::vector<db::Row> documents(const QString& table = QStringLiteral("imagelibrary34")) {
        return db().query(QStringLiteral("select * from ") + table + QStringLiteral(" order by tranid")).rows;
    }

    pad::ScriptedPad pad;
    signature::SignWindow* sign = nullptr;
    std::unique_ptr<QTemporaryDir> reports;
    QByteArray oldReports;
};

QString pdfText(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buf);
    return doc.pageCount() == 1 ? doc.getAllText(0).text() : QString();
}

TEST_F(ArrearsTest, DoublePremiumDeclarationFromNewRecToTheReceipt) {
    arrears(QDateTime(QDate(2024, 6, 20), QTime(10, 7, 9)));
    EXPECT_EQ(r->Label2866->text(), QStringLiteral("200"));
    r->Button36->click();
    ASSERT_TRUE(sign->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(sign->Label7->text(), QStringLiteral("HVX Group Policy Declaration"));
    EXPECT_EQ(sign->Label1->text(), QStringLiteral("Member : 00001234"));
    EXPECT_EQ(sign->Label2->text(), QStringLiteral("Name : TJ Mokoena"));
    EXPECT_EQ(sign->Label3->text(), QStringLiteral("ID Nr : 8001015009087"));
    EXPECT_EQ(sign->Label4->text(), QStringLiteral("Contact : 0831112222"));
    EXPECT_EQ(sign->Label6->text(),
              QStringLiteral("The policy is currently in arrears and requies a double (2X) premium to be paid in order"));
    EXPECT_TRUE(r->isHidden());   // no receipt before the declaration is signed

    signOnThePad();
    EXPECT_FALSE(sign->isVisible());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    // Filed among the member's documents, and the operator's copy under the reports folder.
    const auto docs = documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].str(u"LidNo"), QStringLiteral("00001234"));
    EXPECT_EQ(docs[0].str(u"Description"), QStringLiteral("Client Declaration 2024-6-20"));
    EXPECT_EQ(docs[0].str(u"ImageType"), QStringLiteral("pdf"));
    EXPECT_EQ(docs[0].str(u"user"), QStringLiteral("John Smith"));
    const QByteArray bytes = docs[0].bytes(u"ImageBlob");
    const QString text = pdfText(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("policy number 00001234 that")));
    EXPECT_TRUE(text.contains(QStringLiteral("4. The premium payer hereby declares")));
    EXPECT_TRUE(text.contains(QStringLiteral("Signed at Borelo on this 20 day of June")));
    EXPECT_TRUE(text.contains(QStringLiteral("Signed by : Sipho Nkosi")));
    QFile copy(QDir(reports->path()).filePath(QStringLiteral("client-dec-00001234-7-9.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);

    // The receipt opens for exactly the amount due, which may not be changed.
    EXPECT_TRUE(r->Panel191->isHidden());
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->Payment->text(), QStringLiteral("200"));
    EXPECT_TRUE(r->Payment->isReadOnly());
    EXPECT_FALSE(r->NewRec->isEnabled());
    EXPECT_TRUE(r->SaveRec->isEnabled());
    EXPECT_EQ(r->RecNr->text(), QStringLiteral("Auto Allocate"));
    EXPECT_EQ(r->RecPrem->text(), QStringLiteral("100"));
    EXPECT_FALSE(r->InitPay->isEnabled());

    r->SaveRecClick();
    const auto receipts = receiptRows();
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].toInt(u"BEDRAG"), 200);
    EXPECT_EQ(documents().size(), 1u);
}

TEST_F(ArrearsTest, LatePaymentKeepsTheAmountEditable) {
    arrears(QDateTime(QDate(2024, 6, 10), QTime(9, 0, 0)));
    EXPECT_EQ(r->Label2873->text(), QStringLiteral("1"));
    r->Button36->click();
    EXPECT_EQ(sign->Label6->text(),
              QStringLiteral("In the event that premiums can only be paid between the 8th and last day of the month, notification"));
    signOnThePad();
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_TRUE(pdfText(documents()[0].bytes(u"ImageBlob")).contains(QStringLiteral("3. The premium payer hereby declares")));
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->Payment->text(), QStringLiteral("100"));
    EXPECT_FALSE(r->Payment->isReadOnly());
}

TEST_F(ArrearsTest, ClearAndCancelOnThePad) {
    arrears(QDateTime(QDate(2024, 6, 20), QTime(10, 0, 0)));
    r->Button36->click();
    pad.stroke({{100, 100}, {200, 120}});
    pad.press(1);   // Clear: the page again, nothing filed
    EXPECT_TRUE(sign->isVisible());
    EXPECT_TRUE(sign->PenSamples().empty());
    EXPECT_EQ(pad.writes.size(), 2);
    pad.stroke({{100, 100}, {200, 120}});
    pad.press(2);   // Cancel
    EXPECT_FALSE(sign->isVisible());
    EXPECT_TRUE(documents().empty());
    EXPECT_FALSE(r->Panel191->isHidden());   // still waiting for a declaration
    EXPECT_TRUE(r->isHidden());
    // Signed at the second attempt.
    r->Button36->click();
    signOnThePad();
    EXPECT_EQ(documents().size(), 1u);
    EXPECT_FALSE(r->isHidden());
}

TEST_F(ArrearsTest, NoPadAttached) {
    arrears(QDateTime(QDate(2024, 6, 20), QTime(10, 0, 0)));
    pad.attached = 0;
    r->Button36->click();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("No STU devices attached")});
    EXPECT_EQ(r->Label2565->text(), QStringLiteral("start"));
    EXPECT_FALSE(sign->isVisible());
    EXPECT_FALSE(r->Panel191->isHidden());
    EXPECT_TRUE(r->isHidden());
}

TEST_F(ArrearsTest, DeclarationThatCannotBeFiledOpensNoReceipt) {
    // A member number without two digits at the places the suffix rule reads names no image table.
    Member odd;
    odd.lidno = QStringLiteral("0000ABCD");
    arrears(QDateTime(QDate(2024, 6, 20), QTime(10, 0, 0)), odd);
    r->Button36->click();
    signOnThePad();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Nothing was filed for this signature: "))) << dialogs.errors[0].toStdString();
    EXPECT_FALSE(r->Panel191->isHidden());
    EXPECT_TRUE(r->isHidden());
    EXPECT_TRUE(receiptRows().empty());
    EXPECT_EQ(sign->state(), QStringLiteral("end"));
}

}  // namespace
