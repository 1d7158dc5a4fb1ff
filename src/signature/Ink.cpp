/*
 * Draws pen strokes as anti-aliased ink on an image. renderSignature walks the samples in
 * neighbouring pairs, maps both to screen pixels and passes them to drawInkStep, which lays five
 * offset lines with drawInkLine. Each line computes coverage per column and leaves the pixel work
 * to Plotter, which blends with what is already there, so overlapping lines deepen the ink.
 */
#include "signature/Ink.h"

#include <cmath>
#include <algorithm>
#include <utility>

namespace signature {

namespace {

// Nearest whole number, a half going to the even neighbour.
double nearest(double v) { return std::nearbyint(v); }
double frac(double v) { return v - std::trunc(v); }
double rfrac(double v) { return 1.0 - frac(v); }

struct Plotter {
    QImage& img;
    quint32 colour;
    bool steep;

    void operator()(double x, double y, double c) const {
        int px = int(nearest(x)), py = int(nearest(y));
        // Steep lines are computed with x and y exchanged; the swap back must come before the
        // bounds check, which works in image axes.
        if (steep) std::swap(px, py);
        if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) return;
        const QRgb old = img.pixel(px, py);
        // With coverage 0.25, a white channel of 255 going to 0 becomes 191.25, stored as 191.
        auto mix = [c](int oldChannel, int newChannel) {
            return int(nearest(oldChannel * (1.0 - c) + newChannel * c));
        };
        const int r = mix(qRed(old), int(colour & 0xFF));
        const int g = mix(qGreen(old), int((colour >> 8) & 0xFF));
        const int b = mix(qBlue(old), int((colour >> 16) & 0xFF));
        img.setPixel(px, py, qRgb(r, g, b));
    }
};

}  // namespace

void drawInkLine(QImage& img, quint32 colour, double x0, double y0, double x1, double y1) {
    double dx = x1 - x0, dy = y1 - y0;
    const bool steep = std::fabs(dy) > std::fabs(dx);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
        std::swap(dx, dy);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // After the swaps dx is the longer side, so it is zero only for a single point, and the
    // gradient stays within -1 to 1.
    const double gradient = dx == 0.0 ? 0.0 : dy / dx;
    const Plotter plot{img, colour, steep};

    double xend = nearest(x0);
    double yend = y0 + gradient * (xend - x0);
    // A whole-number end gets half coverage: x0 = 10 gives 1 - 0.5.
    double xgap = rfrac(x0 + 0.5);
    const double xpxl1 = xend;
    const double ypxl1 = std::floor(yend);
    plot(xpxl1, ypxl1, rfrac(yend) * xgap);
    plot(xpxl1, ypxl1 + 1, frac(yend) * xgap);
    double intery = yend + gradient;

    xend = nearest(x1);
    yend = y1 + gradient * (xend - x1);
    xgap = frac(x1 + 0.5);
    const double xpxl2 = xend;
    const double ypxl2 = std::floor(yend);
    plot(xpxl2, ypxl2, rfrac(yend) * xgap);
    plot(xpxl2, ypxl2 + 1, frac(yend) * xgap);

    // Both end columns are already drawn, so only those between them remain.
    for (double x = xpxl1 + 1; x <= xpxl2 - 1; x += 1) {
        plot(x, std::floor(intery), rfrac(intery));
        plot(x, std::floor(intery) + 1, frac(intery));
        intery += gradient;
    }
}

void drawInkStep(QImage& img, QPoint a, QPoint b, quint32 colour) {
    static constexpr int shifts[5][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}};
    for (const auto& s : shifts)
        drawInkLine(img, colour, a.x() + s[0], a.y() + s[1], b.x() + s[0], b.y() + s[1]);
}

QImage renderSignature(const std::vector<pad::PenData>& samples, const pad::Capability& c) {
    // A 480-pixel-high screen gives 384 rows; the minimum of 1 keeps the image valid.
    QImage img(std::max(c.screenWidth, 1), std::max(c.screenHeight * 80 / 100, 1), QImage::Format_RGB888);
    img.fill(Qt::white);
    for (size_t k = 1; k < samples.size(); ++k)
        if (samples[k - 1].sw != 0)
            drawInkStep(img, pad::penToScreen(samples[k - 1], c), pad::penToScreen(samples[k], c));
    return img;
}

}  // namespace signature
