/*
 * Checks PDF output by writing documents and reading them back with Qt's own PDF reader. A
 * document is drawn on, finished, saved to a temporary folder and loaded again, so the checks see
 * text, positions and metadata as a reader would. Another test feeds hand-written bytes to the
 * function that appends document information. The last one sends a job through a real print queue
 * and examines the PDF that comes out.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

#include "platform/pdf/Pdf.h"
#include "platform/print/Printers.h"
#include "support/Cups.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

QImage square(QColor c) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST(PdfLayer, DocumentPropertiesAndImagePlacedFromThePageBottom) {
    const QDateTime made(QDate(2016, 3, 7), QTime(9, 5, 3));
    // Two coordinate systems meet in this test: text takes units of 1/96 inch from the top left,
    // while placeImage takes points from the bottom left.
    pdf::Document doc(pdf::Info{QStringLiteral("Welcome"), QStringLiteral("Signature File"), QStringLiteral("Brenvale Signature"), made},
                      QPageSize(QPageSize::A4), 96);
    // A4 at 96 units per inch: 794 x 1123.
    EXPECT_NEAR(doc.pageWidth(), 794, 1);
    EXPECT_NEAR(doc.pageHeight(), 1123, 1);
    doc.setFont({.name = QStringLiteral("Times"), .size = 12, .bold = true});
    doc.text(50, 400, QStringLiteral("POLICY NUMBER : 00001278"));
    // 100 points square, its lower edge 715 points above the page's bottom: the top-left corner.
    doc.placeImage(5, 715, 100, 100, square(Qt::red));
    ASSERT_TRUE(doc.finish());
    EXPECT_TRUE(doc.finish());   // a second finish changes nothing

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.pdf"));
    ASSERT_TRUE(doc.save(path));
    QPdfDocument r;
    ASSERT_EQ(r.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Welcome"));
    EXPECT_EQ(r.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("Signature File"));
    EXPECT_EQ(r.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("Brenvale Signature"));
    // Only the day is compared; the time of day and its zone are left out of the check.
    EXPECT_EQ(r.metaData(QPdfDocument::MetaDataField::CreationDate).toDateTime().date(), made.date());
    const QPdfSelection text = r.getAllText(0);
    EXPECT_TRUE(text.text().contains(QStringLiteral("POLICY NUMBER : 00001278")));
    // 400 units at 96 per inch is 300 points from the top.
    EXPECT_NEAR(text.boundingRectangle().top(), 300, 6);

    // The picture lands in the page's top-left corner, 100 points square.
    const QImage page = r.render(0, QSize(595, 842));
    // The render has one pixel per point. On a page 842 points high the picture's top is at 842 -
    // 715 - 100 = 27, so it covers x 5 to 105 and y 27 to 127; two probes lie inside that square,
    // one to its right and one below. The colour limits leave room for small shifts from scaling
    // and compression.
    const auto red = [&](int x, int y) {
        const QRgb p = page.pixel(x, y);
        return qAlpha(p) == 255 && qRed(p) > 240 && qGreen(p) < 40;
    };
    EXPECT_TRUE(red(10, 30));
    EXPECT_TRUE(red(100, 120));
    EXPECT_FALSE(red(120, 77));
    EXPECT_FALSE(red(50, 140));
}

TEST(PdfLayer, AnUnfinishedTrailerIsLeftAlone) {
    const QByteArray notPdf("%PDF-1.4\nno trailer here\n");
    // Without a trailer there is nothing to extend, and the input comes back byte for byte.
    EXPECT_EQ(pdf::withInfo(notPdf, {QStringLiteral("t"), {}, {}, {}}), notPdf);
    // An object count that gives no object number a PDF may hold.
    for (const char* size : {"9223372036854775807", "99999999999999999999", "0", "8388608"}) {
        // /Size is one more than the highest object number, so it is also the next free number.
        // The first two values are the largest signed 64-bit integer and one that does not fit 64
        // bits; 0 is no usable count, and 8388608 is one above the highest number accepted below.
        const QByteArray bad = QByteArray("%PDF-1.4\ntrailer\n<< /Size ") + size + " /Root 1 0 R >>\nstartxref\n9\n%%EOF\n";
        EXPECT_EQ(pdf::withInfo(bad, {QStringLiteral("t"), {}, {}, {}}), bad) << size;
    }
    const QByteArray last("%PDF-1.4\ntrailer\n<< /Size 8388607 /Root 1 0 R >>\nstartxref\n9\n%%EOF\n");
    const QByteArray updated = pdf::withInfo(last, {QStringLiteral("t"), {}, {}, {}});
    // The update is appended: the old bytes stay as a prefix, the new object takes number 8388607,
    // /Size grows by one, and /Prev repeats the old startxref value 9.
    EXPECT_TRUE(updated.startsWith(last));
    EXPECT_TRUE(updated.contains("\n8388607 0 obj\n"));
    EXPECT_TRUE(updated.contains("/Size 8388608\n/Root 1 0 R\n/Info 8388607 0 R\n/Prev 9\n"));
}

// A page printed on the "Report" queue comes back as a PDF with its text.
TEST(CupsPrinting, AJobOnTheReportQueueIsReadBackFromItsPdf) {
    HVX_NEEDS_CUPS();
    ASSERT_FALSE(print::findPrinter(QStringLiteral("Report")).isEmpty());
    ASSERT_FALSE(print::findPrinter(QStringLiteral("Receipt")).isEmpty());
    auto job = print::startJob(QStringLiteral("cups check"), QStringLiteral("Report"));
    ASSERT_TRUE(job);
    job->setFont({.name = QStringLiteral("Arial"), .size = 12});
    // resolution() is in units per inch, so this value serves as one inch for both coordinates.
    const int inch = job->resolution();
    job->text(inch, inch, QStringLiteral("First line on the page"));
    job->text(inch, 2 * inch, QStringLiteral("Second line lower down"));
    job->newPage();
    job->text(inch, inch, QStringLiteral("Page two"));
    // The job must be finished before the wait below, since its PDF cannot be complete while pages
    // are still being drawn.
    ASSERT_TRUE(job->finish());
    job.reset();

    const QString file = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(file.isEmpty()) << "no PDF from the queue";
    const PdfRead r = readPdf(file);
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(r.pages, 2);
    // Comparing whole lists also proves that no text of the other page, and nothing extra, landed
    // here. Pages count from 0.
    EXPECT_EQ(r.texts(0), (QStringList{QStringLiteral("First line on the page"), QStringLiteral("Second line lower down")}));
    EXPECT_EQ(r.texts(1), QStringList{QStringLiteral("Page two")});
    const PdfLine* first = r.find(QStringLiteral("First line"));
    const PdfLine* second = r.find(QStringLiteral("Second line"));
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(second->box.top() - first->box.top(), 72, 3);   // one inch apart
}

}  // namespace
