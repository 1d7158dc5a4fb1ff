#pragma once
// Pages laid out in the dots of a printer of a given resolution (a 600 dpi
// page printer by default), drawn on whatever printer or PDF the job has:
// every position and pen width is scaled by the device's resolution over the
// layout's. Fonts are in points already.
#include "platform/print/Canvas.h"

namespace print {

class PageUnits : public Canvas {
public:
    explicit PageUnits(Canvas& device, int layoutDpi = 600);

    void setFont(const Font& f) override;
    void setPenWidth(int w) override;
    void text(int x, int y, const QString& s) override;
    void line(int x1, int y1, int x2, int y2) override;
    void rect(int x1, int y1, int x2, int y2) override;
    void fillRect(int x1, int y1, int x2, int y2, const QColor& c = Qt::black) override;
    void image(int x1, int y1, int x2, int y2, const QImage& img) override;
    void newPage() override;
    int pageWidth() const override;
    int pageHeight() const override;
    int resolution() const override { return dpi_; }
    int textWidth(const QString& s) const override;
    int textHeight(const QString& s) const override;
    bool finish() override { return device_.finish(); }

private:
    int out(int v) const;   // layout units to device units
    int in(int v) const;    // and back
    Canvas& device_;
    int dpi_;
};

}  // namespace print
