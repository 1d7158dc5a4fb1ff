#include "platform/pdf/Pdf.h"

#include <QtCore/QSaveFile>

namespace pdf {

detail::Writer::Writer() : writer(&buffer) { buffer.open(QIODevice::WriteOnly); }

Document::Document(const QString& title, const QPageSize& size, int dpi) : Document(Info{title, {}, {}, {}}, size, dpi) {}

Document::Document(const Info& info, const QPageSize& size, int dpi) : PainterCanvas(&writer), info_(info) {
    if (info_.creator.isEmpty()) info_.creator = QStringLiteral("HVX Intranet");
    writer.setCreator(info_.creator);
    writer.setTitle(info_.title);
    writer.setResolution(dpi);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    begin();
}

void Document::placeImage(double x, double y, double width, double height, const QImage& img) {
    const double unit = resolution() / 72.0;
    const double pageHeightPt = writer.pageLayout().fullRect(QPageLayout::Point).height();
    const int left = int(x * unit + 0.5), top = int((pageHeightPt - y - height) * unit + 0.5);
    image(left, top, left + int(width * unit + 0.5), top + int(height * unit + 0.5), img);
}

bool Document::finish() {
    if (finished_) return !bytes_.isEmpty();
    const bool ok = PainterCanvas::finish();
    buffer.close();
    if (ok) bytes_ = withInfo(buffer.data(), info_);
    return ok;
}

bool Document::save(const QString& path) const {
    // Whole or not at all.
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    return f.open(QIODevice::WriteOnly) && f.write(bytes_) == bytes_.size() && f.flush() && f.commit();
}

}  // namespace pdf
