#include "platform/pdf/PdfInfo.h"

#include <QtCore/QRegularExpression>
#include <cstdlib>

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
    // The new object's number: one no reader refuses, and whose successor
    // (the new /Size) is a number too.
    bool ok = false;
    const qint64 n = ms.captured(1).toLongLong(&ok);
    if (!ok || n < 1 || n > kMaxObject) return pdf;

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
