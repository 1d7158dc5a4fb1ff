#pragma once
// What printouts draw with: text at a point, lines, rectangles, fonts, images
// and page breaks, in the device units of the printer (or PDF) they draw on.
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPainter>

class QImage;
class QPagedPaintDevice;

namespace print {

// The printer units that printouts are laid out in (positions, pitches):
// units of a slip printer (180 dots per inch), mapped onto every printer's
// page at this one resolution, so a layout comes out the same on a slip
// printer, a page printer or a PDF queue whatever their own resolution.
inline constexpr int kUnitsPerInch = 180;

struct Font {
    QString name = QStringLiteral("Arial");
    int size = 10;            // points; scaled to the device's resolution
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int escapement = 0;       // tenths of a degree, counter-clockwise (2700: reads downwards)
    bool operator==(const Font&) const = default;
};

QFont toQFont(const Font& f);
// The height of a line and the width of a text in a font, in units of the given resolution.
int lineHeight(const Font& f, int unitsPerInch);
int textWidth(const Font& f, int unitsPerInch, const QString& s);

class Canvas {
public:
    virtual ~Canvas() = default;

    // Draw in units of this many per inch instead of the device's own (0: the device's).
    virtual void setUnitsPerInch(int units) { units_ = units; }
    int unitsPerInch() const { return units_; }

    virtual void setFont(const Font& f) { font_ = f; }
    const Font& font() const { return font_; }
    virtual void setPenWidth(int w) { penWidth_ = w; }
    int penWidth() const { return penWidth_; }

    // Text whose top-left corner is at (x, y), in the current font.
    virtual void text(int x, int y, const QString& s) = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // Outline of the rectangle from (x1, y1) up to, not including, (x2, y2).
    virtual void rect(int x1, int y1, int x2, int y2) = 0;
    virtual void fillRect(int x1, int y1, int x2, int y2, const QColor& c = Qt::black) = 0;
    // The image stretched over the rectangle.
    virtual void image(int x1, int y1, int x2, int y2, const QImage& img) = 0;
    virtual void newPage() = 0;

    virtual int pageWidth() const = 0;     // the printable area, in device units
    virtual int pageHeight() const = 0;
    virtual int resolution() const = 0;    // device units per inch
    virtual int textWidth(const QString& s) const = 0;
    virtual int textHeight(const QString& s) const = 0;
    int pageNumber() const { return page_; }

    // Ends the document and hands it on; false when that failed.
    virtual bool finish() = 0;

protected:
    Font font_;
    int penWidth_ = 1;
    int page_ = 1;
    int units_ = 0;
};

// A canvas over QPainter on a paged device (a printer or a PDF writer).
class PainterCanvas : public Canvas {
public:
    ~PainterCanvas() override;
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
    int resolution() const override;
    int textWidth(const QString& s) const override;
    int textHeight(const QString& s) const override;
    bool finish() override;
    bool active() const { return painter_.isActive(); }

protected:
    explicit PainterCanvas(QPagedPaintDevice* device) : device_(device) {}
    // Starts painting; false when the device refused.
    bool begin();
    // Device units per drawing unit.
    qreal scale() const;
    QRectF area(int x1, int y1, int x2, int y2) const;

    QPagedPaintDevice* device_;
    QPainter painter_;
    bool finished_ = false;
};

}  // namespace print
