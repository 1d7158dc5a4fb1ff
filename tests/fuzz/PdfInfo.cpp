// The PDF information step: a finished PDF gets an update appended that holds
// the document's properties, its own cross-reference section and a trailer
// that points back to the last one; bytes without a trailer to update stay as
// they are.
#include <QtCore/QRegularExpression>

#include "Fuzz.h"
#include "platform/pdf/PdfInfo.h"


namespace {

// A PDF text string as the update writes it, read back.
QString fromHex(const QByteArray& hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    QString out;
    for (qsizetype i = 2; i + 1 < b.size(); i += 2) out += QChar(char16_t(uchar(b[i]) << 8 | uchar(b[i + 1])));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    pdf::Info info;
    info.title = in.text();
    info.author = in.text();
    info.creator = in.text();
    info.created = QDateTime(QDate(2000, 1, 1).addDays(in.byte() * 97), QTime(in.byte() % 24, 0), Qt::UTC);
    const QByteArray pdfBytes = in.rest();
    const QByteArray out = pdf::withInfo(pdfBytes, info);
    if (out == pdfBytes) return 0;

    const QByteArray start = pdfBytes.endsWith('\n') ? pdfBytes : pdfBytes + '\n';
    FUZZ_CHECK(out.startsWith(start), "the original bytes stay as they are");
    const QByteArray update = out.mid(start.size());
    // The object the information went into.
    static const QRegularExpression shape(QStringLiteral(
        "^(\\d+) 0 obj\\n<<\\n(?:/Title <([0-9A-F]*)>\\n)?(?:/Author <([0-9A-F]*)>\\n)?(?:/Creator <([0-9A-F]*)>\\n)?/Producer <[0-9A-F]*>\\n"
        "/CreationDate \\(D:\\d{14}Z\\)\\n>>\\nendobj\\nxref\\n(\\d+) 1\\n(\\d{10}) 00000 n\\r\\ntrailer\\n<<\\n/Size (\\d+)\\n/Root \\d+\\s+\\d+\\s+R\\n"
        "/Info (\\d+) 0 R\\n/Prev (\\d+)\\n>>\\nstartxref\\n(\\d+)\\n%%EOF\\n$"));
    const auto m = shape.match(QString::fromLatin1(update));
    FUZZ_CHECK(m.hasMatch(), "the update is an information object, its cross-reference section and a trailer", QString::fromLatin1(update.left(400)));
    const qint64 n = m.captured(1).toLongLong();
    FUZZ_CHECK(n >= 1 && n <= pdf::kMaxObject, "the object number is one a PDF may hold");
    FUZZ_CHECK(m.captured(5).toLongLong() == n && m.captured(8).toLongLong() == n, "the section and the trailer name the object");
    FUZZ_CHECK(m.captured(7).toLongLong() == n + 1, "the new /Size counts the object");
    FUZZ_CHECK(m.captured(6).toLongLong() == start.size(), "the section gives where the object begins");
    FUZZ_CHECK(m.captured(10).toLongLong() == out.indexOf("xref\n", start.size()), "startxref gives where the section begins");
    // /Prev is the last startxref of the bytes before.
    const qsizetype sx = pdfBytes.lastIndexOf("startxref");
    FUZZ_CHECK(sx >= 0 && QString::fromLatin1(pdfBytes.mid(sx + 9, 32)).trimmed().startsWith(m.captured(9)), "/Prev is the last startxref");
    // The properties read back as given.
    const QString* given[] = {&info.title, &info.author, &info.creator};
    for (int i = 0; i < 3; ++i)
        FUZZ_CHECK(fromHex(m.captured(2 + i).toLatin1()) == *given[i], "a property reads back", fuzz::shown(*given[i]));
    // A second update goes on from the first, while there is an object number left for it.
    const QByteArray twice = pdf::withInfo(out, info);
    if (n < pdf::kMaxObject)
        FUZZ_CHECK(twice.startsWith(out) && twice.contains("/Size " + QByteArray::number(n + 2) + '\n'), "a second update follows the first");
    else
        FUZZ_CHECK(twice == out, "no object number is left for a second update");
    return 0;
}
