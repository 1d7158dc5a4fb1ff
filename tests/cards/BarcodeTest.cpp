#include <gtest/gtest.h>

#include <QtCore/QHash>

#include "Code39.h"
#include "platform/print/Recording.h"
#include "signup/Api.h"

namespace {

struct Bar {
    int x1, x2;
    bool operator==(const Bar&) const = default;
};

// The bars a caption should give from x, with narrow n and wide w.
std::vector<Bar> expected(const QString& caption, int x, int n, int w) {
    std::vector<Bar> out;
    for (QChar ch : QLatin1Char('*') + caption + QLatin1Char('*')) {
        const char* p = testing_hvx::code39().value(ch, nullptr);
        if (!p) continue;
        for (int e = 0; e < 9; ++e) {
            const int width = p[e] == '2' ? w : n;
            if (e % 2 == 0) out.push_back({x, x + width});
            x += width;
        }
        x += n;
    }
    return out;
}

std::vector<Bar> drawn(const print::Recording& r, int top, int height) {
    std::vector<Bar> out;
    for (const print::Call& c : r.of(print::Call::Op::FillRect)) {
        EXPECT_EQ(c.y, top);
        EXPECT_EQ(c.y2, top + height);
        EXPECT_EQ(c.color, QColor(Qt::black));
        out.push_back({c.x, c.x2});
    }
    return out;
}

std::vector<Bar> paint(const QString& caption, int dpi, int left, int width, signup::BarAlignment a, int top = 7, int height = 40) {
    print::RecordingCanvas c(QSize(8000, 2000), dpi);
    signup::BarCodePaint(caption, c, left, top, width, height, a);
    return drawn(c.recording(), top, height);
}

TEST(Barcode, EveryCharacterIsDrawnBarByBar) {
    struct Case {
        const char* caption;
        int dpi, narrow, wide;
    } cases[] = {
        {"0123456789", 96, 1, 3},
        {"ABCDEFGHIJKLM", 96, 1, 3},
        {"NOPQRSTUVWXYZ", 300, 3, 9},
        {"-. $/+%", 96, 1, 3},
        {"P00012345", 300, 3, 9},
        {"A-1.B 2$C/3+D%", 600, 6, 18},
    };
    for (const Case& k : cases) {
        const QString caption = QString::fromLatin1(k.caption);
        const auto bars = paint(caption, k.dpi, 25, 7000, signup::BarAlignment::Left);
        EXPECT_EQ(bars, expected(caption, 25, k.narrow, k.wide)) << k.caption << " at " << k.dpi;
        // Five bars a character, start and stop included.
        EXPECT_EQ(bars.size(), size_t(caption.size() + 2) * 5) << k.caption;
        EXPECT_EQ(signup::barcodeWidth(caption, k.dpi), int(caption.size() + 2) * (3 * k.wide + 7 * k.narrow)) << k.caption;
    }
}

TEST(Barcode, CharactersWithoutBarsKeepTheirPlaceInTheWidth) {
    // "a" and "#" draw nothing, yet the width and the start count them.
    for (const char* caption : {"a", "#", "P0a1", "é9"}) {
        const QString c = QString::fromUtf8(caption);
        const int required = int(c.size() + 2) * 16;   // at 96 dpi
        EXPECT_EQ(signup::barcodeWidth(c, 96), required) << caption;
        const auto right = paint(c, 96, 100, 500, signup::BarAlignment::Right);
        QString encodable;
        for (QChar ch : c)
            if (testing_hvx::code39().contains(ch)) encodable += ch;
        // The bars of what can be drawn, from where the whole width starts.
        EXPECT_EQ(right, expected(encodable, 100 + 500 - required, 1, 3)) << caption;
    }
}

TEST(Barcode, PlacesAndRefusals) {
    // At 96 dpi member 00012345's barcode is 176 pixels wide, at 300 dpi 528.
    EXPECT_EQ(signup::barcodeWidth(QStringLiteral("P00012345"), 96), 176);
    EXPECT_EQ(signup::barcodeWidth(QStringLiteral("P00012345"), 300), 528);

    const QString cap = QStringLiteral("P00012345");
    // Right-justified: the last bar ends one narrow gap before the box's end.
    auto right = paint(cap, 96, 10, 300, signup::BarAlignment::Right);
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(right.front().x1, 10 + 300 - 176);
    EXPECT_EQ(right.back().x2, 10 + 300 - 1);
    // Centred with an odd spare width: the start is truncated.
    auto centred = paint(cap, 96, 10, 177, signup::BarAlignment::Centre);
    ASSERT_FALSE(centred.empty());
    EXPECT_EQ(centred.front().x1, 10);
    centred = paint(cap, 96, 10, 179, signup::BarAlignment::Centre);
    EXPECT_EQ(centred.front().x1, 11);
    // Exactly the width fits; one pixel less draws nothing; nor does an empty caption.
    EXPECT_FALSE(paint(cap, 96, 0, 176, signup::BarAlignment::Left).empty());
    EXPECT_TRUE(paint(cap, 96, 0, 175, signup::BarAlignment::Left).empty());
    EXPECT_TRUE(paint(QString(), 96, 0, 5000, signup::BarAlignment::Left).empty());
}

}  // namespace
