#pragma once
// What other subsystems may ask of the branch sign-up and membership cards:
// its two screens, for buttons and menu entries other than its own, and the
// barcode painter.
#include <QtCore/QString>

namespace print { class Canvas; }

class SignupApi {
public:
    virtual ~SignupApi() = default;
    // Members > Branch New: a new application at this branch.
    virtual void openCapture() = 0;
    // Import > New Members: head office's queue of applications.
    virtual void openQueue() = 0;
};

namespace signup {

// --- Code 39 barcodes (membership cards, body tags) ---
enum class BarAlignment { Left = 0, Right = 1, Centre = 2 };
// The width in device pixels that the caption's barcode takes at a resolution
// (dots per inch), start and stop characters included.
int barcodeWidth(const QString& caption, int resolution);
// Draws the caption as a Code 39 barcode (start and stop "*", no check
// character, no text) in the box from (left, top), `height` high; nothing when
// the caption is empty or the barcode is wider than `width`. Characters Code 39
// has no bars for draw nothing but keep their place in the width.
void BarCodePaint(const QString& caption, print::Canvas& canvas, int left, int top, int width, int height,
                  BarAlignment alignment);

// The printer cards go to: the current printer when its name holds "Card",
// else the first printer whose name does; empty when there is none.
QString cardPrinter();

}  // namespace signup
