#pragma once
// A canvas that draws nothing and keeps every call with its arguments, so a
// test can say what was drawn where.
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <memory>
#include <vector>

#include "platform/print/Canvas.h"

namespace print {

struct Call {
    enum class Op { Font, Pen, Text, Line, Rect, FillRect, Image, NewPage };
    Op op = Op::Text;
    int page = 1;
    int x = 0, y = 0, x2 = 0, y2 = 0;   // text: x, y; the others: both corners
    QString text;                       // the text, or the font's name
    Font font;                          // the font in use (for Text and Font)
    int width = 0;                      // pen width
    QColor color;                       // fill colour
    QSize imageSize;
};

// One document as drawn: where it went and every call in order.
struct Recording {
    QString printer;
    QString title;
    std::vector<Call> calls;
    bool finished = false;
    int pages() const;

    std::vector<Call> of(Call::Op op) const;
    QStringList texts() const;                           // the texts in drawing order
    const Call* findText(const QString& s) const;       // the first text equal to s
};

class RecordingCanvas : public Canvas {
public:
    // A printable area and resolution; an A4 page at 600 dots per inch by default.
    explicit RecordingCanvas(QSize page = QSize(4760, 6814), int dpi = 600);

    // The canvas then measures and sizes its page in those units.
    void setUnitsPerInch(int units) override;
    void setFont(const Font& f) override;
    void setPenWidth(int w) override;
    void text(int x, int y, const QString& s) override;
    void line(int x1, int y1, int x2, int y2) override;
    void rect(int x1, int y1, int x2, int y2) override;
    void fillRect(int x1, int y1, int x2, int y2, const QColor& c = Qt::black) override;
    void image(int x1, int y1, int x2, int y2, const QImage& img) override;
    void newPage() override;
    int pageWidth() const override { return page_size_.width(); }
    int pageHeight() const override { return page_size_.height(); }
    int resolution() const override { return dpi_; }
    int textWidth(const QString& s) const override;
    int textHeight(const QString& s) const override;
    bool finish() override;

    const Recording& recording() const { return *rec_; }
    std::shared_ptr<Recording> shared() const { return rec_; }

private:
    Call& add(Call::Op op, int x = 0, int y = 0, int x2 = 0, int y2 = 0);
    std::shared_ptr<Recording> rec_ = std::make_shared<Recording>();
    QSize page_size_;
    int dpi_;
    QImage metrics_;   // measures text at the canvas's resolution
};

}  // namespace print
