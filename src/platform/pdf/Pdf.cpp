#include "platform/pdf/Pdf.h"

#include <QtCore/QFile>

namespace pdf {

detail::Writer::Writer() : writer(&buffer) { buffer.open(QIODevice::WriteOnly); }

Document::Document(const QString& title, const QPageSize& size, int dpi) : PainterCanvas(&writer) {
    writer.setCreator(QStringLiteral("HVX Intranet"));
    writer.setTitle(title);
    writer.setResolution(dpi);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    begin();
}

bool Document::finish() {
    const bool ok = PainterCanvas::finish();
    buffer.close();
    return ok;
}

bool Document::save(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(buffer.data()) == buffer.data().size();
}

}  // namespace pdf
