/*
 * Composes a pad page as an image and converts that same image for the pad, so the monitor and the
 * pad show one layout. pageFrame supplies the texts at fixed pixel positions, and buildPadPage
 * draws the buttons first and the texts after them. The button clicks are left for the caller to
 * attach.
 */
#include "signature/PadPage.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace signature {

namespace {

constexpr int kTextSize = 20;
const QColor kSilver(192, 192, 192);

QFont padFont(int pointSize) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(pointSize);
    return f;
}

// Text whose cell, like the pad's canvas text, is filled with the brush colour.
void cellText(QPainter& p, int x, int y, const QString& s, const QColor& brush) {
    // Opaque mode fills the glyph background; drawText places the baseline, so the ascent is added
    // to a top coordinate.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(brush);
    p.drawText(QPointF(x, y + QFontMetricsF(p.font()).ascent()), s);
}

}  // namespace

QList<PadText> pageFrame(const QString& title, const std::optional<QString>& subject, int subjectX) {
    QList<PadText> t{{20, 260, QString(36, QLatin1Char('_'))},
                     {50, 290, QStringLiteral("Please sign on the above line")},
                     {50, 330, title}};
    // A subject that is present but empty still adds its entry.
    if (subject) t.push_back({subjectX, 370, *subject});
    return t;
}

PadPage buildPadPage(int productId, const pad::Capability& c, bool supportsWrite, const QList<PadText>& texts) {
    PadPage page;
    const int W = std::max(c.screenWidth, 1), H = std::max(c.screenHeight, 1);
    page.colour = pad::isColour(productId);
    page.encodingMode = pad::encodingMode(productId, supportsWrite);
    page.buttons = pad::layoutButtons(productId, W, H);

    QImage img(W, H, QImage::Format_RGB888);
    // 96 dots an inch, so that point sizes come out as they do on the workstations' canvases.
    img.setDotsPerMeterX(3780);
    // 96 / 0.0254 is about 3780 dots a metre.
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    {
        // The block ends the painter before the image is copied and flattened.
        QPainter p(&img);
        p.setFont(padFont(pad::buttonFontSize(productId)));
        p.setPen(Qt::black);
        const QColor brush = page.colour ? kSilver : QColor(Qt::white);
        for (const pad::Button& b : page.buttons) {
            // Right and Bottom are exclusive, while this QRect constructor includes both corners:
            // 0 to 100 covers pixels 0 to 99.
            const QRect r(QPoint(b.bounds.Left, b.bounds.Top), QPoint(b.bounds.Right - 1, b.bounds.Bottom - 1));
            p.fillRect(r, brush);
            p.setBrush(Qt::NoBrush);
            // The outline is drawn one pixel beyond its rectangle's width and height, so it is
            // shrunk to stay inside the button.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const QFontMetrics fm(p.font());
            const int x = r.left() + (r.width() - fm.horizontalAdvance(b.text)) / 2;
            const int y = r.top() + (r.height() - fm.height()) / 2;
            cellText(p, x, y, b.text, brush);
        }
        // Every text cell takes the brush colour first, so that no cell hides a line drawn before it.
        p.setFont(padFont(kTextSize));
        const QFontMetrics fm(p.font());
        for (const PadText& t : texts) p.fillRect(QRect(t.x, t.y, fm.horizontalAdvance(t.text), fm.height()), brush);
        // cellText left the painter opaque, which would fill the cells again over earlier text.
        p.setBackgroundMode(Qt::TransparentMode);
        for (const PadText& t : texts) p.drawText(QPointF(t.x, t.y + fm.ascent()), t.text);
    }
    page.bitmap = img;
    page.imageData = pad::flatten(img, {W, H}, page.colour);
    return page;
}

}  // namespace signature
