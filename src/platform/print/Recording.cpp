/*
 * Turns each drawing call into a Call entry in a shared Recording and answers questions about the
 * entries afterwards. The drawing methods go through add(), which stamps the current page, font
 * and pen width, and then fill in what is particular to the call. Text is measured with real font
 * metrics at the canvas's resolution.
 */
#include "platform/print/Recording.h"

#include <QtGui/QFontMetrics>

namespace print {

int Recording::pages() const {
    // NewPage separates pages: no such call means one page, two mean three.
    int n = 1;
    for (const Call& c : calls)
        if (c.op == Call::Op::NewPage) ++n;
    return n;
}

std::vector<Call> Recording::of(Call::Op op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

QStringList Recording::texts() const {
    QStringList out;
    for (const Call& c : calls)
        if (c.op == Call::Op::Text) out << c.text;
    return out;
}

// The pointer leads into calls, so it holds only until another call is recorded.
const Call* Recording::findText(const QString& s) const {
    for (const Call& c : calls)
        if (c.op == Call::Op::Text && c.text == s) return &c;
    return nullptr;
}

RecordingCanvas::RecordingCanvas(QSize page, int dpi) : page_size_(page), dpi_(dpi), metrics_(1, 1, QImage::Format_RGB32) {
    // QImage takes dots per metre: 600 / 0.0254 + 0.5 is cut to 23622. The one-pixel image serves
    // only to give font metrics this resolution.
    const int perMetre = int(dpi / 0.0254 + 0.5);
    metrics_.setDotsPerMeterX(perMetre);
    metrics_.setDotsPerMeterY(perMetre);
}

void RecordingCanvas::setUnitsPerInch(int units) {
    Canvas::setUnitsPerInch(units);
    if (units <= 0 || units == dpi_) return;
    // Scales by the old dpi_, so it must run before dpi_ changes. Going from 600 to 300 units, a
    // width of 4760 becomes 2380.
    page_size_ = QSize(page_size_.width() * units / dpi_, page_size_.height() * units / dpi_);
    dpi_ = units;
    const int perMetre = int(units / 0.0254 + 0.5);
    metrics_.setDotsPerMeterX(perMetre);
    metrics_.setDotsPerMeterY(perMetre);
}

// The reference is good only until the next add(), which may move the vector.
Call& RecordingCanvas::add(Call::Op op, int x, int y, int x2, int y2) {
    Call& c = rec_->calls.emplace_back();
    c.op = op;
    c.page = page_;
    c.x = x, c.y = y, c.x2 = x2, c.y2 = y2;
    c.font = font_;
    c.width = penWidth_;
    return c;
}

void RecordingCanvas::setFont(const Font& f) {
    Canvas::setFont(f);
    add(Call::Op::Font).text = f.name;
}

void RecordingCanvas::setPenWidth(int w) {
    Canvas::setPenWidth(w);
    add(Call::Op::Pen);
}

void RecordingCanvas::text(int x, int y, const QString& s) { add(Call::Op::Text, x, y).text = s; }
void RecordingCanvas::line(int x1, int y1, int x2, int y2) { add(Call::Op::Line, x1, y1, x2, y2); }
void RecordingCanvas::rect(int x1, int y1, int x2, int y2) { add(Call::Op::Rect, x1, y1, x2, y2); }

void RecordingCanvas::fillRect(int x1, int y1, int x2, int y2, const QColor& c) {
    add(Call::Op::FillRect, x1, y1, x2, y2).color = c;
}

void RecordingCanvas::image(int x1, int y1, int x2, int y2, const QImage& img) {
    add(Call::Op::Image, x1, y1, x2, y2).imageSize = img.size();
}

void RecordingCanvas::newPage() {
    // Counted first, so the NewPage entry carries the number of the page it opens.
    ++page_;
    add(Call::Op::NewPage);
}

int RecordingCanvas::textWidth(const QString& s) const {
    return QFontMetrics(toQFont(font_), &metrics_).horizontalAdvance(s);
}

int RecordingCanvas::textHeight(const QString& s) const {
    (void)s;
    return QFontMetrics(toQFont(font_), &metrics_).height();
}

bool RecordingCanvas::finish() {
    rec_->finished = true;
    return true;
}

}  // namespace print
