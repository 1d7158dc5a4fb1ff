/*
 * Lets callers draw and measure in layout dots on a canvas of another resolution. Coordinates and
 * pen widths go to the device through out(), page and text sizes come back through in(), and fonts
 * pass unscaled.
 */
#include "platform/print/PageUnits.h"

#include <cmath>

namespace print {

PageUnits::PageUnits(Canvas& device, int layoutDpi) : device_(device), dpi_(layoutDpi > 0 ? layoutDpi : 600) {
    font_ = device.font();
    penWidth_ = in(device.penWidth());
}

int PageUnits::out(int v) const {
    const int res = device_.resolution();
    // An equal or non-positive resolution leaves the value as it is. On a 300 dpi device under a
    // 600 dpi layout, 101 becomes 50.5 and rounds to 51.
    return res == dpi_ || res <= 0 ? v : int(std::lround(double(v) * res / dpi_));
}

int PageUnits::in(int v) const {
    const int res = device_.resolution();
    return res == dpi_ || res <= 0 ? v : int(std::lround(double(v) * dpi_ / res));
}

void PageUnits::setFont(const Font& f) {
    Canvas::setFont(f);
    device_.setFont(f);
}

void PageUnits::setPenWidth(int w) {
    Canvas::setPenWidth(w);
    // A pen of 1 in a 600 dpi layout comes to 0.34 at 203 dpi and would round to 0, so the device
    // gets at least 1 dot.
    device_.setPenWidth(std::max(1, out(w)));
}

void PageUnits::text(int x, int y, const QString& s) { device_.text(out(x), out(y), s); }
void PageUnits::line(int x1, int y1, int x2, int y2) { device_.line(out(x1), out(y1), out(x2), out(y2)); }
void PageUnits::rect(int x1, int y1, int x2, int y2) { device_.rect(out(x1), out(y1), out(x2), out(y2)); }
void PageUnits::fillRect(int x1, int y1, int x2, int y2, const QColor& c) { device_.fillRect(out(x1), out(y1), out(x2), out(y2), c); }
void PageUnits::image(int x1, int y1, int x2, int y2, const QImage& img) { device_.image(out(x1), out(y1), out(x2), out(y2), img); }

void PageUnits::newPage() {
    device_.newPage();
    ++page_;
}

int PageUnits::pageWidth() const { return in(device_.pageWidth()); }
int PageUnits::pageHeight() const { return in(device_.pageHeight()); }
int PageUnits::textWidth(const QString& s) const { return in(device_.textWidth(s)); }
int PageUnits::textHeight(const QString& s) const { return in(device_.textHeight(s)); }

}  // namespace print
