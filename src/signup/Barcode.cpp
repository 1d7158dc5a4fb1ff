// The Code 39 painter: every barcode the system prints (membership cards,
// body tags) is drawn here.
#include "signup/Api.h"

#include <array>

#include "platform/print/Canvas.h"

namespace signup {

namespace {

const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%");

// The nine elements of each character, bar first, bars and spaces alternating:
// 'n' narrow, 'w' wide; in the order of kAlphabet.
constexpr std::array<const char*, 44> kPatterns = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw",   // 0-4
    "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn",   // 5-9
    "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn",   // A-E
    "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn",   // F-J
    "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn",   // K-O
    "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn",   // P-T
    "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",   // U-Y
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnnwnwnn",   // Z - . space *
    "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn",                // $ / + %
};

struct Modules {
    int narrow, wide;
};

// 1 and 3 pixels at 96 dots per inch, 3 and 9 at 300; never thinner than at 96.
Modules modules(int resolution) {
    const int r = resolution < 96 ? 96 : resolution;
    return {r / 96, r * 3 / 96};
}

}  // namespace

int barcodeWidth(const QString& caption, int resolution) {
    const Modules m = modules(resolution);
    // Three wide and six narrow elements and the narrow gap after each character.
    return int(caption.size() + 2) * (3 * m.wide + 7 * m.narrow);
}

void BarCodePaint(const QString& caption, print::Canvas& canvas, int left, int top, int width, int height,
                  BarAlignment alignment) {
    if (caption.isEmpty()) return;
    const int resolution = canvas.resolution();
    const Modules m = modules(resolution);
    const int required = barcodeWidth(caption, resolution);
    if (width < required) return;
    int x = left;
    if (alignment == BarAlignment::Right) x = left + width - required;
    else if (alignment == BarAlignment::Centre) x = left + (width - required) / 2;

    const QString text = QLatin1Char('*') + caption + QLatin1Char('*');
    for (const QChar ch : text) {
        const int i = int(kAlphabet.indexOf(ch, 0, Qt::CaseSensitive));
        if (i < 0) continue;   // no bars and no gap
        const char* pattern = kPatterns[size_t(i)];
        for (int e = 0; e < 9; ++e) {
            const int w = pattern[e] == 'w' ? m.wide : m.narrow;
            if (e % 2 == 0) canvas.fillRect(x, top, x + w, top + height, Qt::black);
            x += w;
        }
        x += m.narrow;
    }
}

}  // namespace signup
