#pragma once
// A PDF document drawn through the same canvas as the printers; its streams
// are deflated and its images embedded as JPEG. Built in memory.
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>

#include "platform/pdf/PdfInfo.h"
#include "platform/print/Canvas.h"

namespace pdf {

namespace detail {
struct Writer {
    Writer();
    QBuffer buffer;
    QPdfWriter writer;
};
}  // namespace detail

class Document : private detail::Writer, public print::PainterCanvas {
public:
    // Pages of the given size without margins, at dpi device units per inch.
    explicit Document(const QString& title = {}, const QPageSize& size = QPageSize(QPageSize::A4), int dpi = 300);
    explicit Document(const Info& info, const QPageSize& size = QPageSize(QPageSize::A4), int dpi = 300);

    // The image over a rectangle given in PDF units (points, 1/72 inch) from the
    // bottom-left corner of the page, as PDF libraries place image objects.
    void placeImage(double x, double y, double width, double height, const QImage& img);

    bool finish() override;
    // The document's bytes once finished.
    QByteArray bytes() const { return bytes_; }
    // Writes the bytes whole (for tools and tests; the program's files go
    // through files::saveWhole).
    bool save(const QString& path) const;

private:
    Info info_;
    QByteArray bytes_;
};

}  // namespace pdf
