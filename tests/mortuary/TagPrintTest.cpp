// Body tags: the tag text, the card printer, both sides on the recording canvas.
#include <QtCore/QDir>

#include "BodyFixture.h"
#include "mortuary/TagPrint.h"
#include "platform/print/Printers.h"
#include "shared/Printing.h"
#include "signup/Api.h"

using namespace testing_hvx;

namespace {

TEST(TagRules, TagTextAndCardPrinter) {
    struct T { const char* branch; const char* card; const char* tag; };
    for (const T& t : {T{"Borelo", "1234", "PBO0001234"}, T{"Gorvik", "1234", "PGO0001234"}, T{"Castry", "12345678", "PCA12345678"},
                       T{"Fenmar", "7", "PFE0000007"}, T{"Davelo", "0000001", "PDA0000001"}})
        EXPECT_EQ(mortuary::tagText(QString::fromLatin1(t.branch), QString::fromLatin1(t.card)), QString::fromLatin1(t.tag));
    struct P { const char* current; QStringList printers; const char* chosen; };
    const P cases[] = {
        {"Report", {"Report", "Card A", "Card B"}, "Card B"},
        {"Card A", {"Report", "Card A", "Card B"}, "Card A"},
        {"Report", {"Report", "Receipt"}, "Report"},
        {"Report", {"a", "b", "c", "d", "e", "f", "g", "Card H"}, "Report"},   // only the first seven are looked at
    };
    for (const P& c : cases)
        EXPECT_EQ(printing::printerLike(QString::fromLatin1(c.current), c.printers, QStringLiteral("Card")), QString::fromLatin1(c.chosen));
}

class TagPrintTest : public BodyTest {
protected:
    TagPrint* openTags(const QStringList& printers, const QString& current) {
        print::setPrinterListForTests(printers, current);
        open();
        t = win->get<TagPrint>();
        win->action(QStringLiteral("Print2"))->trigger();
        EXPECT_TRUE(shows(t));
        return t;
    }
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        BodyTest::TearDown();
    }
    void givenPicture() {
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(Qt::gray);
        ASSERT_TRUE(img.save(QDir(folder()).filePath(QStringLiteral("body.BMP")), "BMP"));
    }
    TagPrint* t = nullptr;
};

TEST_F(TagPrintTest, BackAndFrontGoToTheCardPrinterAndTheOldOneComesBack) {
    print::Recorder rec;
    openTags({QStringLiteral("Report"), QStringLiteral("Card A"), QStringLiteral("Card B")}, QStringLiteral("Report"));
    t->ComboBox39->setCurrentIndex(t->ComboBox39->findText(QStringLiteral("Gorvik")));
    t->Edit232->setText(QStringLiteral("1234"));
    t->CheckBox53->setChecked(true);
    t->CheckBox54->setChecked(true);   // ticking Back unticks Front
    EXPECT_FALSE(t->CheckBox53->isChecked());
    t->PrintTagClick();
    ASSERT_EQ(rec.jobs.size(), 1u);
    const print::Recording& back = *rec.jobs[0];
    EXPECT_EQ(back.printer, "Card B");
    EXPECT_EQ(back.texts(), QStringList({"1234"}));
    EXPECT_EQ(back.findText(QStringLiteral("1234"))->x, 750);
    const auto images = back.of(print::Call::Op::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(QRect(QPoint(images[0].x, images[0].y), QPoint(images[0].x2, images[0].y2)), QRect(QPoint(40, 460), QPoint(2200, 600)));
    EXPECT_EQ(images[0].imageSize, QSize(702, 223));
    EXPECT_EQ(print::currentPrinter(), "Report");

    // The picture must be there before anything prints.
    t->CheckBox53->setChecked(true);
    t->PrintTagClick();
    EXPECT_EQ(rec.jobs.size(), 1u);
    EXPECT_TRUE(t->TagMsg->text().contains("body.BMP")) << t->TagMsg->text().toStdString();
    givenPicture();
    t->PrintTagClick();
    ASSERT_EQ(rec.jobs.size(), 2u);
    const print::Recording& front = *rec.jobs[1];
    EXPECT_EQ(front.texts(), QStringList({"Gorvik", "1234"}));
    EXPECT_EQ(front.findText(QStringLiteral("Gorvik"))->font.size, 14);
    EXPECT_EQ(front.findText(QStringLiteral("1234"))->font.size, 26);
    const auto pic = front.of(print::Call::Op::Image);
    ASSERT_EQ(pic.size(), 1u);
    EXPECT_EQ(QPoint(pic[0].x, pic[0].y), QPoint(200, 280));

    // Nothing ticked, or no card number: nothing printed, and said.
    t->CheckBox53->setChecked(false);
    t->PrintTagClick();
    t->CheckBox53->setChecked(true);
    t->Edit232->clear();
    t->PrintTagClick();
    EXPECT_EQ(rec.jobs.size(), 2u);
    EXPECT_FALSE(t->TagMsg->text().isEmpty());
}

TEST_F(TagPrintTest, ACardPrinterNamedReportStaysCurrent) {
    print::Recorder rec;
    openTags({QStringLiteral("Report"), QStringLiteral("Card Report")}, QStringLiteral("Report"));
    t->ComboBox39->setCurrentIndex(0);
    t->Edit232->setText(QStringLiteral("12345678"));
    t->CheckBox54->setChecked(true);
    t->PrintTagClick();
    ASSERT_EQ(rec.jobs.size(), 1u);
    EXPECT_EQ(rec.jobs[0]->printer, "Card Report");
    EXPECT_EQ(print::currentPrinter(), "Card Report");
}

TEST(TagBarcode, TheBarsStartAtFortyAndSpanTheCode) {
    print::RecordingCanvas c;
    QImage image5(702, 223, QImage::Format_RGB32);
    mortuary::drawBack(c, QStringLiteral("1234"), image5, QStringLiteral("PGO0001234"));
    int first = -1, last = -1;
    for (int x = 0; x < image5.width(); ++x)
        if (qGray(image5.pixel(x, 100)) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    EXPECT_EQ(first, 40);
    // Twelve characters of 16 pixels, less the last narrow gap.
    EXPECT_EQ(last - first + 1, signup::barcodeWidth(QStringLiteral("PGO0001234"), 96) - 1);
    EXPECT_EQ(qGray(image5.pixel(first, 5)), 255);   // the bars start 10 pixels down
}

}  // namespace
