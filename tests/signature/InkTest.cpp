#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "signature/Ink.h"
#include "signature/PenInput.h"

using namespace signature;

namespace {

QImage white(int w = 40, int h = 40) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::white);
    return img;
}

QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kHalf(128, 128, 255);   // half blue on white: 127.5 goes to the even 128

TEST(InkLine, HorizontalSegmentHasHalfEndsAndFullSpan) {
    QImage img = white();
    drawInkLine(img, kInkBlue, 10, 20, 14, 20);
    EXPECT_EQ(at(img, 10, 20), kHalf);
    EXPECT_EQ(at(img, 14, 20), kHalf);
    for (int x = 11; x <= 13; ++x) EXPECT_EQ(at(img, x, 20), kBlue) << x;
    for (int x = 9; x <= 15; ++x) EXPECT_EQ(at(img, x, 21), kWhite) << x;
    EXPECT_EQ(at(img, 9, 20), kWhite);
    EXPECT_EQ(at(img, 15, 20), kWhite);
}

TEST(InkLine, VerticalSegmentIsDrawnWithXAndYExchanged) {
    QImage img = white();
    drawInkLine(img, kInkBlue, 20, 14, 20, 10);   // upwards as well
    EXPECT_EQ(at(img, 20, 10), kHalf);
    EXPECT_EQ(at(img, 20, 14), kHalf);
    for (int y = 11; y <= 13; ++y) EXPECT_EQ(at(img, 20, y), kBlue) << y;
    for (int y = 10; y <= 14; ++y) EXPECT_EQ(at(img, 21, y), kWhite) << y;
}

TEST(InkLine, CoincidentEndsBlendOnePixelTwice) {
    QImage img = white();
    drawInkLine(img, kInkBlue, 5, 5, 5, 5);
    EXPECT_EQ(at(img, 5, 5), QColor(64, 64, 255));
    EXPECT_EQ(at(img, 5, 6), kWhite);
    EXPECT_EQ(at(img, 6, 5), kWhite);
}

TEST(InkLine, DiagonalSharesIntensityBetweenNeighbours) {
    QImage img = white();
    drawInkLine(img, kInkBlue, 0, 0, 10, 5);   // gradient 0.5
    // At x = 3 the line is at y = 1.5: two pixels at half intensity.
    EXPECT_EQ(at(img, 3, 1), kHalf);
    EXPECT_EQ(at(img, 3, 2), kHalf);
    // At x = 4 it is at y = 2: one full pixel.
    EXPECT_EQ(at(img, 4, 2), kBlue);
    EXPECT_EQ(at(img, 4, 3), kWhite);
}

TEST(InkLine, PixelsOutsideThePictureAreSkipped) {
    QImage img = white(10, 10);
    drawInkLine(img, kInkBlue, -5, 3, 15, 3);
    EXPECT_EQ(at(img, 0, 3), kBlue);
    EXPECT_EQ(at(img, 9, 3), kBlue);
}

TEST(InkStep, FiveLinesMakeAStrokeThreePixelsWide) {
    QImage img = white();
    drawInkStep(img, {10, 10}, {20, 10});
    for (int y = 10; y <= 12; ++y) EXPECT_EQ(at(img, 15, y), kBlue) << y;
    EXPECT_EQ(at(img, 15, 13), kWhite);
    EXPECT_EQ(at(img, 15, 9), kWhite);
}

pad::PenData sample(const pad::Capability& c, QPoint p, bool down) { return pad::penAt(p, c, down, 500); }

TEST(SignaturePicture, InkWhereThePenTouchedOnly) {
    const pad::Capability c{800, 480, 9600, 6000};
    std::vector<pad::PenData> s{sample(c, {100, 100}, true), sample(c, {200, 100}, true), sample(c, {200, 100}, false),
                                sample(c, {300, 300}, false),   // a pen-up move draws nothing
                                sample(c, {400, 100}, true), sample(c, {400, 200}, true)};
    const QImage img = renderSignature(s, c);
    EXPECT_EQ(img.size(), QSize(800, 384));   // the top 80 % of the screen
    EXPECT_EQ(at(img, 150, 101), kBlue);
    EXPECT_EQ(at(img, 401, 150), kBlue);
    EXPECT_EQ(at(img, 250, 200), kWhite);       // between (200, 100) and (300, 300)
    EXPECT_EQ(at(img, 350, 200), kWhite);       // between (300, 300) and (400, 100)
    // Nothing is read beyond the last sample, and a list without a touch is white.
    const QImage blank = renderSignature({sample(c, {10, 10}, false), sample(c, {50, 50}, false)}, c);
    EXPECT_EQ(blank.pixelColor(30, 30), kWhite);
    EXPECT_EQ(renderSignature({}, c).size(), QSize(800, 384));
}

// --- the pen handler ---

class PenInputTest : public ::testing::Test {
protected:
    pad::Capability cap{800, 480, 9600, 6000};
    pad::Buttons buttons = pad::layoutButtons(0xA5, 800, 480);   // OK (0, 411, 268, 480) …
    PenInput pen;
    QStringList clicks;
    std::vector<std::pair<QPoint, QPoint>> inked;

    void SetUp() override {
        const char* names[] = {"OK", "Clear", "Cancel"};
        for (int i = 0; i < 3; ++i) buttons[size_t(i)].click = [this, n = names[i]] { clicks << QString::fromLatin1(n); };
    }
    void feed(QPoint p, bool down) {
        pen.feed(sample(cap, p, down), cap, buttons, [this](QPoint a, QPoint b) { inked.push_back({a, b}); });
    }
};

TEST_F(PenInputTest, StrokeInWritingAreaInksFromTheLastSample) {
    feed({100, 100}, true);   // the first sample of a page draws nothing
    feed({110, 100}, true);
    feed({120, 105}, true);
    feed({120, 105}, false);
    ASSERT_EQ(inked.size(), 2u);
    EXPECT_EQ(inked[0], std::make_pair(QPoint(100, 100), QPoint(110, 100)));
    EXPECT_EQ(inked[1], std::make_pair(QPoint(110, 100), QPoint(120, 105)));
    EXPECT_EQ(pen.samples().size(), 4u);
    EXPECT_EQ(pen.held(), 0);
    // Hovering is stored once the page has a sample, so the next stroke starts with a short line.
    feed({130, 130}, false);
    feed({140, 140}, true);
    EXPECT_EQ(inked.back(), std::make_pair(QPoint(130, 130), QPoint(140, 140)));
}

TEST_F(PenInputTest, ButtonRunsWhenLiftedOnTheButtonItBeganOn) {
    feed({50, 50}, true);
    feed({50, 50}, false);
    feed({300, 450}, true);   // on Clear
    feed({302, 452}, true);
    feed({534, 480}, false);  // the right and bottom edges belong to Clear and Cancel: lifted on Clear's edge
    EXPECT_EQ(clicks, QStringList{QStringLiteral("Clear")});
    EXPECT_EQ(pen.samples().size(), 3u);   // the touch on the button is not collected; its lift is
    EXPECT_TRUE(inked.empty());
}

TEST_F(PenInputTest, SlidingOffAButtonOrStartingInTheWritingAreaRunsNothing) {
    feed({100, 450}, true);   // on OK
    feed({100, 300}, false);  // lifted elsewhere: nothing; the list was empty, the lift is not kept
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(pen.samples().empty());
    feed({600, 300}, true);   // in the writing area
    feed({600, 450}, true);   // moves onto Cancel
    feed({600, 450}, false);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(inked.size(), 1u);   // only inks
    EXPECT_EQ(pen.samples().size(), 3u);
}

TEST_F(PenInputTest, ClickThatFreesTheSamplesKeepsTheLiftOut) {
    buttons[0].click = [this] {
        clicks << QStringLiteral("OK");
        pen.freePenSamples();
    };
    feed({100, 100}, true);
    feed({100, 100}, false);
    feed({100, 450}, true);
    feed({100, 450}, false);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(pen.samples().empty());
}

}  // namespace
