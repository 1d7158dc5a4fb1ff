/*
 * Checks printing without a printer, using a scripted printer list, scripted dialogs and objects
 * that record what is drawn. Canvas tests compare recorded calls or read a produced PDF back. Job
 * tests follow a request from the choice of printer through startJob to the recorded job, or to
 * the message shown when no printer fits. The chosen printer, the printer list, the raw sender and
 * the dialogs are held outside the tests, so the fixture sets or clears them around each one.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>

#include "platform/pdf/Pdf.h"
#include "platform/print/Printers.h"
#include "support/Fixture.h"

using namespace testing_hvx;
using print::Call;

namespace {

// Gives each test four known printers with "Report" as the default, and collects messages in
// dialogs instead of showing them.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Before ::, C++ looks only for namespaces and types, so dialogs:: is the namespace while
        // &dialogs is the member of the same name.
        dialogs::install(&dialogs);
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"),
                                                  QStringLiteral("ZebraCard1"), QStringLiteral("Card2")},
                                      QStringLiteral("Report"));
        // A choice left by an earlier test would otherwise win over the default set above.
        print::forgetChosenPrinter();
    }
    void TearDown() override {
        // A test's sender may hold references to that test's locals, which are gone by now, so it
        // is dropped here.
        print::setRawSender({});
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        // The installed pointer refers to a member of this fixture and has to go before the
        // fixture is destroyed.
        dialogs::install(nullptr);
    }
    ScriptedDialogs dialogs;
};

// A small photograph-like image: JPEG is what such pictures are embedded as.
QImage photo() {
    // The factors keep every channel within a byte: at most 63 * 4 = 252, 47 * 5 = 235 and (63 +
    // 47) * 2 = 220.
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
    return img;
}

// The recording canvas stores a call together with the state in force at that moment: the page,
// counted from 1, the font and the pen width. The test draws one of each shape so that every
// lookup by kind must return exactly one call.
TEST_F(PrintTest, RecordingCanvasKeepsEveryCallWithItsArguments) {
    print::RecordingCanvas c(QSize(576, 2000), 203);
    c.setFont({.name = QStringLiteral("Courier New"), .size = 9, .bold = true});
    c.text(10, 20, QStringLiteral("Receipt no 123"));
    c.setPenWidth(3);
    c.line(0, 60, 570, 60);
    c.rect(5, 70, 100, 120);
    c.fillRect(110, 70, 120, 120);
    // The last two coordinates are the opposite corner, not a size: from (0, 130) to (64, 178) is
    // 64 x 48, the photo's own size.
    c.image(0, 130, 64, 178, photo());
    c.newPage();
    c.text(10, 20, QStringLiteral("page two"));
    EXPECT_TRUE(c.finish());

    const print::Recording& r = c.recording();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.pages(), 2);
    EXPECT_EQ(r.texts(), (QStringList{QStringLiteral("Receipt no 123"), QStringLiteral("page two")}));
    const Call* t = r.findText(QStringLiteral("Receipt no 123"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->y, 20);
    EXPECT_EQ(t->page, 1);
    EXPECT_EQ(t->font, (print::Font{.name = QStringLiteral("Courier New"), .size = 9, .bold = true}));
    // The font was set once, before the first page; newPage only moves the page number on.
    EXPECT_EQ(r.findText(QStringLiteral("page two"))->page, 2);

    struct Shape { Call::Op op; int x, y, x2, y2; };
    const Shape shapes[] = {{Call::Op::Line, 0, 60, 570, 60}, {Call::Op::Rect, 5, 70, 100, 120},
                            {Call::Op::FillRect, 110, 70, 120, 120}, {Call::Op::Image, 0, 130, 64, 178}};
    for (const Shape& s : shapes) {
        const auto calls = r.of(s.op);
        ASSERT_EQ(calls.size(), 1u) << int(s.op);
        EXPECT_EQ(calls[0].x, s.x);
        EXPECT_EQ(calls[0].y, s.y);
        EXPECT_EQ(calls[0].x2, s.x2);
        EXPECT_EQ(calls[0].y2, s.y2);
        // The width set before the first shape is noted with all four calls, even the filled
        // rectangle and the image.
        EXPECT_EQ(calls[0].width, 3);
    }
    EXPECT_EQ(r.of(Call::Op::Image)[0].imageSize, QSize(64, 48));
    // A font change is a call of its own, with the font's name stored as its text.
    EXPECT_EQ(r.of(Call::Op::Font)[0].text, QStringLiteral("Courier New"));

    EXPECT_EQ(c.pageWidth(), 576);
    EXPECT_EQ(c.resolution(), 203);
    // Measured sizes depend on the fonts installed, so only their relation is checked, not exact
    // numbers.
    EXPECT_GT(c.textWidth(QStringLiteral("WWWW")), c.textWidth(QStringLiteral("W")));
    EXPECT_GT(c.textHeight(QStringLiteral("W")), 0);
}

TEST_F(PrintTest, PdfDocumentIsReadableWithDeflatedStreamsAndJpegImages) {
    pdf::Document doc(QStringLiteral("Membership"), QPageSize(QPageSize::A4), 300);
    EXPECT_EQ(doc.resolution(), 300);
    EXPECT_NEAR(doc.pageWidth(), 2480, 2);    // 210 mm at 300 dpi, no margins
    doc.setFont({.name = QStringLiteral("Arial"), .size = 12});
    doc.text(100, 100, QStringLiteral("Page one"));
    doc.line(100, 200, 2000, 200);
    // The target is 640 x 480, ten times the photo in both directions, so its proportions are
    // kept.
    doc.image(100, 300, 740, 780, photo());
    doc.newPage();
    doc.text(100, 100, QStringLiteral("Page two"));
    doc.newPage();
    doc.rect(100, 100, 500, 500);
    // A new document is already on page 1; two calls of newPage make it 3.
    EXPECT_EQ(doc.pageNumber(), 3);
    ASSERT_TRUE(doc.finish());

    const QByteArray bytes = doc.bytes();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The filter names stand uncompressed in the file's dictionaries, so a plain byte search finds
    // them: Flate for packed streams, DCT for JPEG.
    EXPECT_TRUE(bytes.contains("/FlateDecode"));
    EXPECT_TRUE(bytes.contains("/DCTDecode"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(doc.save(path));
    QPdfDocument reader;
    ASSERT_EQ(reader.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(reader.pageCount(), 3);
    const QPdfSelection one = reader.getAllText(0);
    EXPECT_TRUE(one.text().contains(QStringLiteral("Page one")));
    // Text is placed by its top-left corner: (100, 100) at 300 dpi is 24 points from the page's corner,
    // and the glyphs start just below it (a baseline there would put them 9 points higher).
    EXPECT_NEAR(one.boundingRectangle().left(), 24, 3);
    EXPECT_GE(one.boundingRectangle().top(), 24);
    EXPECT_LT(one.boundingRectangle().top(), 30);
    EXPECT_TRUE(reader.getAllText(1).text().contains(QStringLiteral("Page two")));
}

TEST_F(PrintTest, PrinterUnitsLandAtTheSamePlaceOnAnyResolution) {
    for (int dpi : {300, 1200}) {
        SCOPED_TRACE(dpi);
        pdf::Document doc(QStringLiteral("Slip"), QPageSize(QPageSize::A4), dpi);
        // From here on coordinates are in 1/180 inch whatever the document's own dpi, and
        // resolution() reports 180. The text at (180, 360) is 1 inch across and 2 inches down,
        // which is 72 and 144 points in both passes of the loop.
        doc.setUnitsPerInch(180);
        EXPECT_EQ(doc.resolution(), 180);
        EXPECT_NEAR(doc.pageWidth(), 1488, 2);   // 210 mm at 180 units per inch
        doc.setFont({.name = QStringLiteral("Arial"), .size = 10});
        doc.text(180, 360, QStringLiteral("One inch in"));
        ASSERT_TRUE(doc.finish());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slip.pdf"));
        ASSERT_TRUE(doc.save(path));
        QPdfDocument reader;
        ASSERT_EQ(reader.load(path), QPdfDocument::Error::None);
        const QPdfSelection all = reader.getAllText(0);
        EXPECT_NEAR(all.boundingRectangle().left(), 72, 3);
        EXPECT_GE(all.boundingRectangle().top(), 144);
        EXPECT_LT(all.boundingRectangle().top(), 150);
    }
}

TEST_F(PrintTest, PrintersAreFoundByName) {
    struct Case { const char* name; const char* found; };
    // The whole name has to match, but case does not matter, and the result is the spelling in the
    // list: "report" finds "Report", while "Rec" finds nothing. Blank names give an empty result.
    const Case cases[] = {
        {"Receipt", "Receipt"}, {"report", "Report"}, {"Rec", ""}, {"   ", ""}, {"", ""}, {"Label", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print::findPrinter(QString::fromLatin1(c.name)), QString::fromLatin1(c.found)) << c.name;
    // "ZebraCard1" and "Card2" are both listed and the earlier one is returned. A list with only
    // "card" in lower case yields an empty name.
    EXPECT_EQ(print::cardPrinter(), QStringLiteral("ZebraCard1"));
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("card")});
    EXPECT_EQ(print::cardPrinter(), QString());
}

// A job goes to the printer named in the call, else to the one last chosen, else to the default.
// The three jobs take these routes in the order default, chosen, named.
TEST_F(PrintTest, JobsGoToThePrinterLastChosen) {
    print::Recorder rec(QSize(576, 3000), 203);
    auto first = print::startJob(QStringLiteral("before any choice"));
    ASSERT_TRUE(first);
    first->finish();
    EXPECT_TRUE(print::choosePrinter(QStringLiteral("receipt")));
    EXPECT_FALSE(print::choosePrinter(QStringLiteral("Label")));   // a missing printer changes nothing
    auto slip = print::startJob(QStringLiteral("slip"));
    ASSERT_TRUE(slip);
    // 576 dots at 203 per inch, about 2.84 inches, are converted to printer units with integer
    // division, so the fraction is cut off.
    EXPECT_EQ(slip->pageWidth(), 576 * print::kUnitsPerInch / 203);   // a job measures in printer units
    slip->text(0, 0, QStringLiteral("Premium"));
    slip->finish();
    auto card = print::startJob(QStringLiteral("card"), print::cardPrinter());
    ASSERT_TRUE(card);

    ASSERT_EQ(rec.jobs.size(), 3u);
    EXPECT_EQ(rec.jobs[0]->printer, QStringLiteral("Report"));    // the system's default
    EXPECT_EQ(rec.jobs[1]->printer, QStringLiteral("Receipt"));
    EXPECT_EQ(rec.jobs[1]->title, QStringLiteral("slip"));
    EXPECT_EQ(rec.jobs[1]->texts(), QStringList{QStringLiteral("Premium")});
    EXPECT_TRUE(rec.jobs[1]->finished);
    EXPECT_EQ(rec.jobs[2]->printer, QStringLiteral("ZebraCard1"));
    // Naming a printer for a single job does not change the choice: the card job left "Receipt" in
    // place.
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Receipt"));
    // The failed choice of "Label" is reported by its return value alone, without a dialog.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PrintTest, AMissingPrinterIsReportedAndPrintsNothing) {
    print::Recorder rec;
    struct Case { QStringList printers; QString defaultName; QString asked; QString message; };
    // The cases are a named printer that is missing, a default that is not in the list, and no
    // printers at all. An empty asked name falls through to the default because SetUp has cleared
    // any choice.
    const Case cases[] = {
        {{QStringLiteral("Report")}, QStringLiteral("Report"), QStringLiteral("Receipt"), QStringLiteral("Printer Receipt not found")},
        {{QStringLiteral("Report")}, QStringLiteral("Gone"), QString(), QStringLiteral("Printer Gone not found")},
        {{}, QString(), QString(), QStringLiteral("No printer found")},
    };
    for (const Case& c : cases) {
        print::setPrinterListForTests(c.printers, c.defaultName);
        // Messages pile up across calls, so each case starts from an empty list and must add
        // exactly one.
        dialogs.messages.clear();
        EXPECT_EQ(print::startJob(QStringLiteral("slip"), c.asked), nullptr) << c.message.toStdString();
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
    }
    EXPECT_TRUE(rec.jobs.empty());
}

TEST_F(PrintTest, DrawerKickIsSentRawToTheReceiptPrinter) {
    std::vector<std::pair<QString, QByteArray>> sent;
    QString failure;
    // The sender returns an error text, and an empty one means success. failure is captured by
    // reference, so setting it later makes the next send fail.
    print::setRawSender([&](const QString& printer, const QByteArray& data) {
        sent.emplace_back(printer, data);
        return failure;
    });
    print::choosePrinter(QStringLiteral("Report"));   // the drawer hangs on "Receipt" whatever is chosen
    EXPECT_TRUE(print::openCashDrawer());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, QStringLiteral("Receipt"));
    EXPECT_EQ(sent[0].second, QByteArray::fromHex("1b700019fa"));

    failure = QStringLiteral("printer is offline");
    EXPECT_FALSE(print::openCashDrawer());
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Printer Receipt: printer is offline")});

    print::setPrinterListForTests(QStringList{QStringLiteral("Report")});
    dialogs.messages.clear();
    EXPECT_FALSE(print::openCashDrawer());
    // The second entry is the failed attempt above; with "Receipt" missing from the list the
    // sender is not called again.
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Printer Receipt not found")});
}

}  // namespace
