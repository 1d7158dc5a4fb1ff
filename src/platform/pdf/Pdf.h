#pragma once
// A PDF document drawn through the same canvas as the printers; its streams
// are deflated and its images embedded as JPEG.
#include <QtCore/QBuffer>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>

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
    bool finish() override;
    // The document's bytes once finished.
    QByteArray bytes() const { return buffer.data(); }
    bool save(const QString& path) const;
};

}  // namespace pdf
