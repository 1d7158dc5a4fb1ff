/*
 * Checks the signature pad code from plain arithmetic up to a simulated device. The layout,
 * mapping and image tests call free functions and need no driver. The driver tests work through a
 * tablet object: a callback registered with onPenData collects samples in a local vector, and
 * penToScreen turns them back into pixels for comparison. The installed driver outlives a single
 * test, so a test that installs a local pad puts nullptr back before that pad goes out of scope.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/pad/Pad.h"
#include "platform/pad/ScreenPad.h"
#include "platform/pad/ScriptedPad.h"
#include "support/Race.h"

namespace {

using pad::Bounds;
using testing_hvx::race;

// Bounds are left, top, right and bottom in pixels; where two buttons meet, both carry the same
// coordinate.
struct LayoutCase {
    int product, w, h;
    Bounds ok, clear, cancel;
    int fontSize;
};

TEST(PadLayout, ButtonsByProduct) {
    // At 800 x 480 the row starts at 480 * 6 / 7 = 411. A third of 800 is 266, so the last two
    // buttons are 266 wide and the first gets 800 - 2 * 266 = 268. In the 396 x 100 column the
    // left edge is 396 * 3 / 4 = 297 and the heights are 34, 33 and 33.
    const LayoutCase cases[] = {
        // a row along the bottom seventh
        {0xA5, 800, 480, {0, 411, 268, 480}, {268, 411, 534, 480}, {534, 411, 800, 480}, 25},
        {0xA3, 640, 480, {0, 411, 214, 480}, {214, 411, 427, 480}, {427, 411, 640, 480}, 25},
        // a column in the right quarter; the first button takes the remainder
        {0xA2, 396, 100, {297, 0, 396, 34}, {297, 34, 396, 67}, {297, 67, 396, 100}, 15},
    };
    for (const LayoutCase& c : cases) {
        const pad::Buttons b = pad::layoutButtons(c.product, c.w, c.h);
        EXPECT_EQ(b[0].bounds, c.ok) << c.product;
        EXPECT_EQ(b[1].bounds, c.clear) << c.product;
        EXPECT_EQ(b[2].bounds, c.cancel) << c.product;
        EXPECT_EQ(b[0].text, QStringLiteral("OK"));
        EXPECT_EQ(b[1].text, QStringLiteral("Clear"));
        EXPECT_EQ(b[2].text, QStringLiteral("Cancel"));
        EXPECT_EQ(pad::buttonFontSize(c.product), c.fontSize);
    }
}

// The flag is checked both ways for 0xA3, the colour product, where it decides between 18 and 2.
// For 0xA5 the result is 0 even with the flag set.
TEST(PadLayout, EncodingModeAndColourByProduct) {
    EXPECT_EQ(pad::encodingMode(0xA3, true), 18);
    EXPECT_EQ(pad::encodingMode(0xA3, false), 2);
    EXPECT_EQ(pad::encodingMode(0xA5, true), 0);
    EXPECT_EQ(pad::encodingMode(0xA2, false), 0);
    EXPECT_TRUE(pad::isColour(0xA3));
    EXPECT_FALSE(pad::isColour(0xA2));
}

// Bounds are inclusive on all four sides although neighbours share an edge: in the 800-wide layout
// x = 268 is inside both OK and Clear. Code that finds a button by point therefore depends on the
// order in which it tries them.
TEST(PadLayout, ButtonEdgesBelongToTheButton) {
    const Bounds b{268, 411, 534, 480};
    EXPECT_TRUE(pad::pointInButton(b, {268, 411}));
    EXPECT_TRUE(pad::pointInButton(b, {534, 480}));
    EXPECT_FALSE(pad::pointInButton(b, {535, 450}));
    EXPECT_FALSE(pad::pointInButton(b, {300, 410}));
}

TEST(PadMapping, TabletUnitsToScreenTruncateAndComeBack) {
    const pad::Capability c{800, 480, 9600, 6000};
    pad::PenData p;
    p.x = 9599;   // 800 × 9599 / 9600 = 799.9
    // The tablet's maximum maps to 480, one past the last pixel row 479, so a caller that indexes
    // pixels with the result has to allow for it.
    p.y = 6000;
    EXPECT_EQ(pad::penToScreen(p, c), QPoint(799, 480));
    // Every pixel has a tablet position that maps back onto it.
    for (const pad::Capability& cap : {c, pad::Capability{396, 100, 2000, 500}, pad::Capability{640, 480, 10000, 7000}}) {
        for (int x = 0; x < cap.screenWidth; ++x) {
            pad::PenData q;
            // Because penToScreen truncates, the way back has to round up. On the 396-wide pad
            // with 2000 units, pixel 1 begins at 5.05 units: 5 would come back as 0.99, thus pixel
            // 0, while 6 gives 1.19 and pixel 1. No pad here is higher than it is wide, so x %
            // screenHeight visits every row too.
            const QPoint t = pad::screenToPen({x, x % cap.screenHeight}, cap);
            q.x = quint16(t.x());
            q.y = quint16(t.y());
            ASSERT_EQ(pad::penToScreen(q, cap), QPoint(x, x % cap.screenHeight));
        }
    }
    // A pad that reports no range does not divide by zero.
    EXPECT_EQ(pad::penToScreen(p, pad::Capability{800, 480, 0, 0}), QPoint(0, 0));
}

TEST(PadImage, PagesSurviveTheConversionInBothFormats) {
    QImage page(120, 40, QImage::Format_RGB888);
    page.fill(Qt::white);
    {
        // The inner scope ends the painter before the page is converted, so no painting is still
        // open on the image.
        QPainter p(&page);
        p.fillRect(10, 5, 30, 20, Qt::black);
        p.fillRect(60, 5, 30, 20, QColor(192, 192, 192));
    }
    const QImage mono = pad::unflatten(pad::flatten(page, page.size(), false), pad::kEncoding1bit, page.size());
    ASSERT_EQ(mono.size(), page.size());
    EXPECT_EQ(mono.pixelColor(15, 10), QColor(Qt::black));
    EXPECT_EQ(mono.pixelColor(70, 10), QColor(Qt::white));   // silver goes to white on a one-bit pad
    EXPECT_EQ(mono.pixelColor(0, 0), QColor(Qt::white));
    const QImage colour = pad::unflatten(pad::flatten(page, page.size(), true), pad::kEncoding16bitBulk, page.size());
    ASSERT_EQ(colour.size(), page.size());
    EXPECT_EQ(colour.pixelColor(15, 10), QColor(Qt::black));
    // Sixteen bits per pixel cannot hold eight bits for each channel, so the grey comes back only
    // close to 192; a difference of up to 7 passes.
    EXPECT_LT(std::abs(colour.pixelColor(70, 10).red() - 192), 8);
    // A page of another size is fitted to the screen; data too short is refused.
    EXPECT_EQ(pad::unflatten(pad::flatten(page, {60, 20}, false), 0, {60, 20}).size(), QSize(60, 20));
    // 120 x 40 pixels at one bit each need at least 600 bytes. Ten are too few, and the answer is
    // a null image, not a partly filled one.
    EXPECT_TRUE(pad::unflatten(QByteArray(10, '\0'), 0, page.size()).isNull());
}

TEST(PadDriver, NoDriverMeansNoPad) {
    // With nullptr installed, driver() still returns something that can be asked: it lists no
    // devices and throws pad::Error when a tablet is wanted.
    pad::install(nullptr);
    EXPECT_TRUE(pad::driver().usbDevices().isEmpty());
    EXPECT_THROW(pad::driver().createTablet(), pad::Error);
}

TEST(PadDriver, ScriptedPadRecordsAndPlays) {
    pad::ScriptedPad s;
    pad::install(&s);
    ASSERT_EQ(pad::driver().usbDevices().size(), 1);
    auto t = pad::driver().createTablet();
    t->usbConnect(s.device, true);
    std::vector<pad::PenData> got;
    t->onPenData([&](const pad::PenData& p) { got.push_back(p); });
    s.stroke({{10, 20}, {30, 40}});
    // Two points give three samples; the extra one is the pen lifting, with sw back at 0.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(pad::penToScreen(got[1], s.capability), QPoint(30, 40));
    EXPECT_EQ(got[1].sw, 1);
    EXPECT_EQ(got[2].sw, 0);

    s.failOn = QStringLiteral("writeImage");
    EXPECT_THROW(t->writeImage(0, QByteArray()), pad::Error);
    EXPECT_NO_THROW(t->setClearScreen());          // only once
    // Unplugging also affects a tablet that already exists: its next call throws, and once it is
    // released the pad refuses to open.
    s.unplugged = true;
    EXPECT_THROW(t->getCapability(), pad::Error);
    t.reset();
    EXPECT_FALSE(s.open());
    pad::install(nullptr);
}

TEST(PadDriver, SamplesFromAnotherThreadArriveOnTheUserInterfaceThread) {
    pad::ScriptedPad s;
    auto t = s.createTablet();
    std::vector<std::pair<pad::PenData, bool>> got;
    t->onPenData([&](const pad::PenData& p) { got.push_back({p, QThread::currentThread() == qApp->thread()}); });
    race(1, [&](int) {
        for (int i = 0; i < 5; ++i) s.sample(s.at({i * 10, 5}, true));
    });
    EXPECT_TRUE(got.empty());   // queued, not run on the pad's thread
    // Delivery is a queued event, so the samples arrive only when this thread processes its
    // events.
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(got[size_t(i)].second);
        EXPECT_EQ(pad::penToScreen(got[size_t(i)].first, s.capability).x(), i * 10);   // in order
    }
    // A tablet gone before its queued samples run drops them.
    race(1, [&](int) { s.sample(s.at({1, 1}, true)); });
    t.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(got.size(), 5u);
}

TEST(PadDriver, ScreenPadShowsThePageAndTurnsMouseStrokesIntoSamples) {
    pad::ScreenPad sp({0xA5, {400, 240}, {}});
    const auto devices = sp.usbDevices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].idProduct, 0xA5);
    auto t = sp.createTablet();
    t->usbConnect(devices[0], true);
    const pad::Capability c = t->getCapability();
    EXPECT_EQ(c.screenWidth, 400);
    // 400 pixels span 4800 tablet units, 12 to a pixel, so whole pixel positions can be compared
    // exactly after the trip through a sample.
    EXPECT_EQ(c.tabletMaxX, 4800);
    std::vector<pad::PenData> got;
    t->onPenData([&](const pad::PenData& p) { got.push_back(p); });

    QImage page(400, 240, QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter(&page).fillRect(0, 200, 400, 40, Qt::black);
    t->writeImage(0, pad::flatten(page, page.size(), false));
    t->setInkingMode(1);
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("ScreenPad")) w = top;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(400, 240));
    EXPECT_EQ(w->grab().toImage().pixelColor(10, 220), QColor(Qt::black));

    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // A move event names no button of its own; a held button shows only in buttons. That
        // separates the hover from the drag, and a release no longer lists the button that went
        // up.
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        // sendEvent returns after the widget has handled the event, so got can be checked without
        // running the event loop.
        QCoreApplication::sendEvent(w, &e);
    };
    mouse(QEvent::MouseMove, {5, 5}, Qt::NoButton);                   // hover
    mouse(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {80, 60}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {80, 60}, Qt::NoButton);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].sw, 0);
    EXPECT_TRUE(got[0].rdy);
    EXPECT_EQ(got[1].sw, 1);
    EXPECT_GT(got[1].pressure, 0);
    EXPECT_EQ(pad::penToScreen(got[1], c), QPoint(50, 60));
    // The stroke from x = 50 to 80 on row 60 passes through (65, 60), where the page itself is
    // white, so a changed pixel there can only be ink.
    EXPECT_EQ(pad::penToScreen(got[2], c), QPoint(80, 60));
    EXPECT_EQ(got[3].sw, 0);
    // The pad draws the pen's trace itself while inking is on.
    EXPECT_NE(w->grab().toImage().pixelColor(65, 60), QColor(Qt::white));

    t->setClearScreen();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
