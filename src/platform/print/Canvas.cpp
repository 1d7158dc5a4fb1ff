#include "platform/print/Canvas.h"

#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPagedPaintDevice>

namespace print {

QFont toQFont(const Font& f) {
    QFont q(f.name);
    q.setPointSize(f.size > 0 ? f.size : 1);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

namespace {
QFontMetricsF metricsAt(const Font& f, int unitsPerInch) {
    QImage device(1, 1, QImage::Format_RGB32);
    const int perMetre = int(unitsPerInch / 0.0254 + 0.5);
    device.setDotsPerMeterX(perMetre);
    device.setDotsPerMeterY(perMetre);
    return QFontMetricsF(toQFont(f), &device);
}
}  // namespace

int lineHeight(const Font& f, int unitsPerInch) { return qCeil(metricsAt(f, unitsPerInch).height()); }
int textWidth(const Font& f, int unitsPerInch, const QString& s) { return qCeil(metricsAt(f, unitsPerInch).horizontalAdvance(s)); }

PainterCanvas::~PainterCanvas() {
    if (painter_.isActive()) painter_.end();
}

bool PainterCanvas::begin() {
    if (!painter_.begin(device_)) return false;
    setFont(font_);
    setPenWidth(penWidth_);
    painter_.setBrush(Qt::NoBrush);
    return true;
}

qreal PainterCanvas::scale() const { return units_ > 0 ? qreal(device_->logicalDpiX()) / units_ : 1.0; }

// The rectangle from (x1, y1) up to, not including, (x2, y2), in device units.
QRectF PainterCanvas::area(int x1, int y1, int x2, int y2) const {
    const qreal k = scale();
    return QRectF(QPointF(x1 * k, y1 * k), QPointF(x2 * k, y2 * k));
}

void PainterCanvas::setFont(const Font& f) {
    Canvas::setFont(f);
    if (painter_.isActive()) painter_.setFont(QFont(toQFont(f), device_));
}

void PainterCanvas::setPenWidth(int w) {
    Canvas::setPenWidth(w);
    if (painter_.isActive()) painter_.setPen(QPen(Qt::black, std::max(w, 1)));
}

void PainterCanvas::text(int x, int y, const QString& s) {
    if (!painter_.isActive()) return;
    const qreal ascent = QFontMetricsF(painter_.font(), device_).ascent();
    const QPointF at(x * scale(), y * scale());
    if (font_.escapement != 0) {
        painter_.save();
        painter_.translate(at);
        painter_.rotate(-font_.escapement / 10.0);
        painter_.drawText(QPointF(0, ascent), s);
        painter_.restore();
        return;
    }
    painter_.drawText(at + QPointF(0, ascent), s);
}

void PainterCanvas::line(int x1, int y1, int x2, int y2) {
    if (painter_.isActive()) painter_.drawLine(QPointF(x1 * scale(), y1 * scale()), QPointF(x2 * scale(), y2 * scale()));
}

void PainterCanvas::rect(int x1, int y1, int x2, int y2) {
    if (painter_.isActive()) painter_.drawRect(area(x1, y1, x2, y2).adjusted(0, 0, -1, -1));
}

void PainterCanvas::fillRect(int x1, int y1, int x2, int y2, const QColor& c) {
    if (painter_.isActive()) painter_.fillRect(area(x1, y1, x2, y2), c);
}

void PainterCanvas::image(int x1, int y1, int x2, int y2, const QImage& img) {
    if (painter_.isActive() && !img.isNull()) painter_.drawImage(area(x1, y1, x2, y2), img);
}

void PainterCanvas::newPage() {
    if (!painter_.isActive()) return;
    device_->newPage();
    ++page_;
}

int PainterCanvas::pageWidth() const { return qRound(device_->width() / scale()); }
int PainterCanvas::pageHeight() const { return qRound(device_->height() / scale()); }
int PainterCanvas::resolution() const { return units_ > 0 ? units_ : device_->logicalDpiX(); }

int PainterCanvas::textWidth(const QString& s) const {
    return qCeil(QFontMetricsF(toQFont(font_), device_).horizontalAdvance(s) / scale());
}

int PainterCanvas::textHeight(const QString& s) const {
    (void)s;
    return qCeil(QFontMetricsF(toQFont(font_), device_).height() / scale());
}

bool PainterCanvas::finish() {
    if (finished_) return true;
    finished_ = true;
    return painter_.isActive() && painter_.end();
}

}  // namespace print
