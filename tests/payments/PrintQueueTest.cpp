#include <QtCore/QRectF>

#include "PaymentsFixture.h"
#include "support/Cups.h"

using namespace testing_hvx;

namespace {

class PrintQueueTest : public PaymentsTest {
protected:
    // Jobs from here on go to the scheduler's PDF queues; the drawer kick is kept, not sent.
    void realQueues() {
        rec.reset();
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        print::setRawSender([this](const QString& printer, const QByteArray&) {
            kicks << printer;
            return QString();
        });
    }
    void TearDown() override {
        print::setRawSender({});
        PaymentsTest::TearDown();
    }
    PdfRead nextPdf() {
        const QString file = CupsPdf::get().waitForPdf();
        EXPECT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
        return file.isEmpty() ? PdfRead{} : readPdf(file);
    }
    QStringList kicks;
};

QStringList texts(const PdfRead& pdf) {
    QStringList out;
    for (const PdfLine& l : pdf.lines) out << l.text.simplified();
    return out;
}

// No line read back from the page stands over another.
void expectApart(const PdfRead& pdf) {
    for (size_t i = 0; i < pdf.lines.size(); ++i)
        for (size_t j = i + 1; j < pdf.lines.size(); ++j) {
            const PdfLine &a = pdf.lines[i], &b = pdf.lines[j];
            if (a.page != b.page) continue;
            const QRectF both = a.box.intersected(b.box);
            EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                << '"' << a.text.toStdString() << "\" over \"" << b.text.toStdString() << '"';
        }
}

TEST_F(PrintQueueTest, ASlipAndThePaymentHistoryReadBackFromTheirQueues) {
    HVX_NEEDS_CUPS();
    cashier();
    realQueues();
    // The pitches a new installation starts with.
    win->session.PrintSpaceRec = win->session.PrintSpaceRep = 30;

    receipt(QStringLiteral("200"));
    ASSERT_EQ(receiptRows().size(), 1u);
    const PdfRead slip = nextPdf();
    ASSERT_TRUE(slip.loaded);
    EXPECT_EQ(slip.pages, 1);
    QStringList want;
    for (const QString& l : r->RichEdit1)
        if (!l.trimmed().isEmpty()) want << l.simplified();
    QStringList got = texts(slip);
    // The company name runs along the slip beside the lines.
    got.removeAll(m->Label46->text().simplified());
    EXPECT_EQ(got, want);
    expectApart(slip);
    EXPECT_EQ(kicks, QStringList{QStringLiteral("Receipt")});

    r->PrintRecClick();
    const PdfRead history = nextPdf();
    ASSERT_TRUE(history.loaded);
    const QStringList lines = texts(history);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Member Payment History : 00001234"));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Printed on :")));
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("Receipt Date Amount")));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("1 15/Jun/2024 200 Cash"))) << lines[3].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("End ..."));
    expectApart(history);
}

}  // namespace
