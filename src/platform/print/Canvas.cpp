#include "platform/print/Canvas.h"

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
    if (font_.escapement != 0) {
        painter_.save();
        painter_.translate(x, y);
        painter_.rotate(-font_.escapement / 10.0);
        painter_.drawText(QPointF(0, ascent), s);
        painter_.restore();
        return;
    }
    painter_.drawText(QPointF(x, y + ascent), s);
}

void PainterCanvas::line(int x1, int y1, int x2, int y2) {
    if (painter_.isActive()) painter_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::rect(int x1, int y1, int x2, int y2) {
    if (painter_.isActive()) painter_.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

void PainterCanvas::fillRect(int x1, int y1, int x2, int y2, const QColor& c) {
    if (painter_.isActive()) painter_.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), c);
}

void PainterCanvas::image(int x1, int y1, int x2, int y2, const QImage& img) {
    if (painter_.isActive() && !img.isNull()) painter_.drawImage(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), img);
}

void PainterCanvas::newPage() {
    if (!painter_.isActive()) return;
    device_->newPage();
    ++page_;
}

int PainterCanvas::pageWidth() const { return device_->width(); }
int PainterCanvas::pageHeight() const { return device_->height(); }
int PainterCanvas::resolution() const { return device_->logicalDpiX(); }

int PainterCanvas::textWidth(const QString& s) const {
    return QFontMetrics(toQFont(font_), device_).horizontalAdvance(s);
}

int PainterCanvas::textHeight(const QString& s) const {
    (void)s;
    return QFontMetrics(toQFont(font_), device_).height();
}

bool PainterCanvas::finish() {
    if (finished_) return true;
    finished_ = true;
    return painter_.isActive() && painter_.end();
}

}  // namespace print
