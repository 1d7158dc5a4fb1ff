#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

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
    PdfRead nextPdf(QString* queue = nullptr) {
        const QString file = CupsPdf::get().waitForPdf();
        EXPECT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
        if (queue) *queue = file.isEmpty() ? QString() : CupsPdf::queueOf(file);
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
    // The operator is told it was printed, and where.
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("The payment history of member 00001234 was printed on \"Report\".")});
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

// On a printer that writes files a receipt is one job, named as its slip: the
// drawer kick does not come out as a second, blank page, and the drawer button
// says why it opens nothing.
TEST_F(PrintQueueTest, AReceiptOnAPdfPrinterIsOneJobNamedAsItsSlip) {
    HVX_NEEDS_CUPS();
    cashier();
    realQueues();
    print::setRawSender({});   // the kick goes the real way, through the scheduler
    win->session.PrintSpaceRec = win->session.PrintSpaceRep = 30;
    const QString receiptQueue = QStringLiteral("Receipt");
    const qsizetype before = CupsPdf::jobTitles(receiptQueue).size();

    receipt(QStringLiteral("200"));
    ASSERT_EQ(receiptRows().size(), 1u);
    const QString number = receiptRows()[0].str(u"KWITNO");
    EXPECT_EQ(CupsPdf::jobTitles(receiptQueue).mid(before), QStringList{QStringLiteral("Receipt ") + number});
    const QString pdf = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of the queue";
    EXPECT_EQ(CupsPdf::queueOf(pdf), receiptQueue);
    EXPECT_TRUE(readPdf(pdf).find(QStringLiteral("Receipt Nr : ") + number));
    // The file is named by the job's title, and by nothing else.
    const QString file = QFileInfo(pdf).fileName();
    EXPECT_TRUE(file.startsWith(QStringLiteral("Receipt_%1-job_").arg(number)) && file.endsWith(QLatin1String(".pdf")))
        << file.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();

    r->Button29->click();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("The printer \"Receipt\" has no cash drawer: it writes its jobs to files.")});
    EXPECT_EQ(CupsPdf::jobTitles(receiptQueue).size(), before + 1);
}

// Whatever printed last, a slip goes to the slip printer and its drawer opens there.
TEST_F(PrintQueueTest, AfterALetterTheNextSlipLandsInTheReceiptQueue) {
    HVX_NEEDS_CUPS();
    cashier();
    realQueues();
    win->session.PrintSpaceRec = win->session.PrintSpaceRep = 30;
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::white);
    ASSERT_TRUE(logo.save(QDir(folder()).filePath(QStringLiteral("test15.BMP"))));

    receipt(QStringLiteral("100"));
    QString queue;
    EXPECT_TRUE(nextPdf(&queue).find(QStringLiteral("Receipt Nr : 1")));
    EXPECT_EQ(queue, QStringLiteral("Receipt"));

    // A group amendment letter goes to the report printer.
    m->CheckBox59->setChecked(true);
    m->Edit237->setText(QStringLiteral("Change of address"));
    m->PrintMemb->click();
    EXPECT_TRUE(nextPdf(&queue).find(QStringLiteral("AMENDMENT: Change of address")));
    EXPECT_EQ(queue, QStringLiteral("Report"));

    kicks.clear();
    receipt(QStringLiteral("100"));
    EXPECT_TRUE(nextPdf(&queue).find(QStringLiteral("Receipt Nr : 2")));
    EXPECT_EQ(queue, QStringLiteral("Receipt"));
    EXPECT_EQ(kicks, QStringList{QStringLiteral("Receipt")});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

// The reprinted copy carries the company's name twice along the slip, the
// second below the first however long the name.
TEST_F(PrintQueueTest, ALongCompanyNameStandsTwiceApartOnTheCopy) {
    HVX_NEEDS_CUPS();
    cashier();
    win->session.PrinterOn = QStringLiteral("N");
    receipt(QStringLiteral("100"));
    win->session.PrinterOn = QStringLiteral("Y");
    realQueues();
    win->session.PrintSpaceRec = win->session.PrintSpaceRep = 30;
    win->session.iniprint = print::printerIndex(QStringLiteral("Receipt"));
    const QString name = QStringLiteral("Tamberlyn Funeral Services and Family Burial Society");
    m->Label46->setText(name);

    r->RecsSelectCell(0, 1);
    ASSERT_FALSE(r->RePrint->isHidden());
    r->Button32->click();
    const QString file = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(readPdf(file).find(QStringLiteral("Receipt Copy")));
    // Where each copy of the name stands on the page, as the reader finds its letters.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(file), QPdfDocument::Error::None);
    const QString all = doc.getAllText(0).text();
    std::vector<QRectF> names;
    for (qsizetype at = all.indexOf(name); at >= 0; at = all.indexOf(name, at + name.size()))
        names.push_back(doc.getSelectionAtIndex(0, int(at), int(name.size())).boundingRectangle());
    ASSERT_EQ(names.size(), 2u) << all.toStdString();
    const QRectF both = names[0].intersected(names[1]);
    EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
        << names[0].top() << "-" << names[0].bottom() << " and " << names[1].top() << "-" << names[1].bottom();
    // The name runs down the slip, longer than it is wide.
    EXPECT_GT(names[0].height(), names[0].width());
}

}  // namespace
