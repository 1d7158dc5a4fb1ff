/*
 * Checks how installed printers are surveyed and what the printer and PDF test buttons produce.
 * The survey and the page drawing are tested on plain data and a recording canvas, without a
 * window. The other tests open the administrator panel, press a button and read the resulting PDF
 * back, comparing texts, positions and properties. The last one goes through a real print queue,
 * so it depends on the printers of the machine. Report folder, clock and printer choice are
 * process-wide, and the fixture sets or resets them around a test.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "admin/AuditTools.h"
#include "admin/SysadminPanel.h"
#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shared/Session.h"
#include "support/Cups.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

TEST(PrinterSurveyTest, PrintersAreExaminedAsTheListAllows) {
    // The first three fields are the input, the last three the expected result. The summary reads
    // "count (computer) (client)". With an empty station the client is the computer itself; when
    // the station equals the computer, it is taken from a "(from NAME)" in a printer name, here
    // GORVIK-PC, and is empty when there is no printer.
    struct Case {
        QStringList printers;
        const char* computer;
        const char* station;
        const char* summary;
        const char* names;
        const char* receipt;
    };
    // The names text has six brackets: the first stays empty and the next five hold printers 1 to
    // 5, so F and G of the seven are counted but not named. When several names contain "Receipt"
    // the later one wins: D Receipt, not B Receipt.
    const Case cases[] = {
        {{"Receipt"}, "TILL3", "", "1 (TILL3) (TILL3)", "() (Receipt) () () () ()", "Receipt"},
        // Two: printer 2 has none after it.
        {{"Office", "Receipt"}, "TILL3", "", "2 (TILL3) (TILL3)", "() (Office) () () () ()", ""},
        {{"Receipt (from GORVIK-PC) in session 2", "Report", "PDF"}, "TS01", "TS01", "3 (TS01) (GORVIK-PC)",
         "() (Receipt (from GORVIK-PC) in session 2) (Report) () () ()", "Receipt (from GORVIK-PC) in session 2"},
        {{"A", "B Receipt", "C", "D Receipt", "E", "F", "G"}, "X", "", "7 (X) (X)", "() (A) (B Receipt) (C) (D Receipt) (E)", "D Receipt"},
        {{}, "TS01", "TS01", "0 (TS01) ()", "() () () () () ()", ""},
    };
    for (const Case& c : cases) {
        const admin::PrinterSurvey s = admin::surveyPrinters(c.printers, QString::fromLatin1(c.computer), QString::fromLatin1(c.station));
        EXPECT_EQ(s.summary, QString::fromLatin1(c.summary));
        EXPECT_EQ(s.names, QString::fromLatin1(c.names));
        EXPECT_EQ(s.receipt, QString::fromLatin1(c.receipt));
    }
}

TEST(PrinterSurveyTest, TheTestPageStandsAtMultiplesOfTheReceiptLineSpacing) {
    print::RecordingCanvas rec;
    // With a spacing of 30 the title stands at 5 x 30 = 150 and the numbers at 7 to 11 times 30,
    // that is 210 to 330.
    admin::drawTestPage(rec, 30);
    std::vector<std::tuple<int, int, QString, int, bool>> got;
    // Calls are collected in drawing order and compared as a list, so swapping two lines fails
    // even if both stand in the right place. The print queue test relies on the same order, 5 4 3
    // 1 2.
    for (const print::Call& c : rec.recording().of(print::Call::Op::Text)) got.emplace_back(c.x, c.y, c.text, c.font.size, c.font.bold);
    const std::vector<std::tuple<int, int, QString, int, bool>> expected{
        {30, 150, QString(32, QLatin1Char(' ')) + QStringLiteral("Test claim"), 12, true},
        {30, 210, QStringLiteral(" 5"), 10, true},
        {30, 240, QStringLiteral(" 4"), 10, true},
        {30, 270, QStringLiteral(" 3"), 10, true},
        {30, 300, QStringLiteral(" 1"), 10, false},
        {30, 330, QStringLiteral(" 2"), 10, false},
    };
    EXPECT_EQ(got, expected);
}

struct PdfProps {
    QString author, creator;
    int pages = 0;
    QSizeF page;
};
PdfProps props(const QString& path) {
    QPdfDocument d;
    d.load(path);
    // A page size exists only if there is a page; a document that did not load has a count of 0
    // and gets an empty size.
    return {d.metaData(QPdfDocument::MetaDataField::Author).toString(), d.metaData(QPdfDocument::MetaDataField::Creator).toString(), d.pageCount(),
            d.pageCount() > 0 ? d.pagePointSize(0) : QSizeF()};
}

class PrinterToolsTest : public AppTest {
protected:
    // The reports folder is new for each test, so a PDF found there was written by that test. The
    // fixed clock is what puts "12 June 2024" into the welcome letter.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(9, 4, 7)));
    }
    // Environment variable, printer list and chosen printer outlive the window, so they are reset
    // here or they would leak into the next test.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        AppTest::TearDown();
    }
    std::unique_ptr<MainWindow> openAdmin() {
        Operator o;
        o.code = QStringLiteral("ORIN");
        o.name = QStringLiteral("Orin Admin");
        o.branch = QStringLiteral("Bo/relo");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        // Has to come before the panel is opened on the next line, and after the login that fills
        // the session.
        w->session.config.set(QStringLiteral("SpecialReportUsers"), o.code);   // the tools are the system administrators'
        w->get<SysadminPanel>()->SystemAdmin1Click();
        return w;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(PrinterToolsTest, BothPdfTestsAreReadBackWithTheirTextsPlacesAndProperties) {
    auto w = openAdmin();
    w->session.UserBranch = QStringLiteral("Bo/relo");
    SysadminPanel& p = *w->get<SysadminPanel>();
    // No logo in the program folder: named, the rest saved; the branch made safe for a file name (no "/").
    p.tool("Button646")->click();
    const QString compliance = QDir(reportsDir->path()).filePath(QStringLiteral("pol  Amendment  Borelo branch.pdf"));
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Compliance record written to %1, but the bitmap logo1.bmp was not found or not readable in %2; "
                                              "the PDF was saved without it.")
                                   .arg(compliance, w->session.curdir));
    const PdfRead c = readPdf(compliance);
    ASSERT_TRUE(c.loaded);
    const PdfProps cp = props(compliance);
    EXPECT_EQ(cp.author, QStringLiteral("Signature File"));
    EXPECT_EQ(cp.creator, QStringLiteral("Brenvale Signature"));
    EXPECT_EQ(cp.pages, 1);
    // A4 is 210 mm wide: 210 / 25.4 x 72 = 595.3 points.
    EXPECT_NEAR(cp.page.width(), 595.3, 1.0);   // A4
    struct Placed { const char* text; int x, y; };   // page units, 96 to the inch
    // The PDF is measured in points, 72 to the inch, so page units are multiplied by 72 / 96 =
    // 0.75. The title at (180, 340) is expected at (135, 255), within 3 points across and 6 down.
    for (const Placed& t : {Placed{"REPRESENTATIVE AND CLIENT COMPLIANCE RECORD", 180, 340}, Placed{"Authorised Financial Services Provider", 270, 1100},
                            Placed{"OLD AGE PLAN", 70, 890}, Placed{"Tel: 000 000 0000", 420, 457}}) {
        const PdfLine* l = c.find(QString::fromLatin1(t.text));
        ASSERT_TRUE(l) << t.text;
        EXPECT_NEAR(l->box.left(), t.x * 0.75, 3) << t.text;
        EXPECT_NEAR(l->box.top(), t.y * 0.75, 6) << t.text;
    }

    // The welcome letter finds its bitmap whatever the letter case.
    QImage logo(20, 20, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is saved. The file is made
    // only now, because the compliance record above needs a folder without bitmaps.
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QDir(w->session.curdir).filePath(QStringLiteral("TEST15.bmp")), "BMP"));
    p.tool("Button31")->click();
    const QString welcome = QDir(reportsDir->path()).filePath(QStringLiteral("newmem947.pdf"));
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Welcome letter written to %1.").arg(welcome));
    const PdfRead l = readPdf(welcome);
    ASSERT_TRUE(l.loaded);
    EXPECT_EQ(props(welcome).creator, QStringLiteral("Brenvale Signature"));
    for (const char* t : {"HVX Group", "POLICY NUMBER :", "12 June 2024", "Thank you for your loyal support.", "Caring for your family"})
        EXPECT_TRUE(l.find(QString::fromLatin1(t))) << t;
    const PdfLine* heading = l.find(QStringLiteral("GORVIK"));
    ASSERT_TRUE(heading);
    EXPECT_NEAR(heading->box.left(), 445 * 0.75, 3);
}

TEST_F(PrinterToolsTest, TheTestPageComesOutOfThePdfQueueAndTheReceiptPrinterIsChosenAgain) {
    HVX_NEEDS_CUPS();
    auto& cups = CupsPdf::get();
    // addQueue answers with an error text; an empty one means that the queue is there.
    ASSERT_EQ(cups.addQueue(QStringLiteral("PDF")), QString());
    // Drops a list or a choice left by another test, so that the real system printers are asked.
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    auto w = openAdmin();
    w->session.PrintSpaceRec = 30;
    SysadminPanel& p = *w->get<SysadminPanel>();
    // The expected names are worked out from the live list, because the machine may have printers
    // besides the PDF queue.
    const admin::PrinterSurvey s = admin::surveyPrinters(print::systemPrinters(), sysinfo::hostName(), QString());
    p.tool("Button368")->click();
    EXPECT_EQ(p.Edit7->text(), s.names);
    EXPECT_TRUE(p.Edit6->text().contains(QStringLiteral("test page printed on PDF"))) << p.Edit6->text().toStdString();
    const QString pdf = cups.waitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(CupsPdf::queueOf(pdf), QStringLiteral("PDF"));
    const PdfRead r = readPdf(pdf);
    ASSERT_TRUE(r.loaded);
    // The reader gives the page as one run of text: the title, then the numbers in drawing order.
    const QString page = r.texts().join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("Test claim 5 4 3 1 2")) || page.contains(QStringLiteral("Test claim 54312"))) << page.toStdString();
    // Which printer is current afterwards depends on the machine. With a receipt printer it must
    // be that one; without, it is only certain that the PDF queue used for the test page is no
    // longer chosen.
    if (!s.receipt.isEmpty()) EXPECT_EQ(print::currentPrinter(), s.receipt);
    else EXPECT_NE(print::currentPrinter(), QStringLiteral("PDF"));
}

}  // namespace
