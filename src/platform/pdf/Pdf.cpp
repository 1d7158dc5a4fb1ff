#include "platform/pdf/Pdf.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace pdf {

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, written in hex.
QByteArray pdfString(const QString& s) {
    QByteArray out("<FEFF");
    for (QChar ch : s) out += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray pdfDate(const QDateTime& t) {
    const QDateTime d = t.isValid() ? t : QDateTime::currentDateTime();
    const int offset = d.offsetFromUtc() / 60;
    QByteArray tz = offset == 0 ? QByteArray("Z")
                                : QByteArray(offset > 0 ? "+" : "-") + QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
                                      '\'' + QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
    return "(D:" + d.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + tz + ')';
}

}  // namespace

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
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes_) == bytes_.size();
}

QByteArray withInfo(const QByteArray& pdf, const Info& info) {
    // The last trailer names the catalogue and the object count; startxref the
    // last cross-reference section, which the update's section points back to.
    const qsizetype t = pdf.lastIndexOf("trailer");
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (t < 0 || sx < t) return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(t, sx - t));
    static const QRegularExpression size(QStringLiteral(R"(/Size\s+(\d+))"));
    static const QRegularExpression root(QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))"));
    static const QRegularExpression prev(QStringLiteral(R"(^\s*(\d+))"));
    const auto ms = size.match(trailer), mr = root.match(trailer);
    const auto mp = prev.match(QString::fromLatin1(pdf.mid(sx + 9, 32)));
    if (!ms.hasMatch() || !mr.hasMatch() || !mp.hasMatch()) return pdf;
    const qlonglong n = ms.captured(1).toLongLong();

    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    const qsizetype objAt = out.size();
    out += QByteArray::number(n) + " 0 obj\n<<\n";
    if (!info.title.isEmpty()) out += "/Title " + pdfString(info.title) + '\n';
    if (!info.author.isEmpty()) out += "/Author " + pdfString(info.author) + '\n';
    if (!info.creator.isEmpty()) out += "/Creator " + pdfString(info.creator) + '\n';
    out += "/Producer " + pdfString(QStringLiteral("HVX Intranet")) + '\n';
    out += "/CreationDate " + pdfDate(info.created) + "\n>>\nendobj\n";
    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(n) + " 1\n" + QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n\r\n";
    out += "trailer\n<<\n/Size " + QByteArray::number(n + 1) + "\n/Root " + mr.captured(1).toLatin1() + "\n/Info " +
           QByteArray::number(n) + " 0 R\n/Prev " + mp.captured(1).toLatin1() + "\n>>\n";
    out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

}  // namespace pdf
