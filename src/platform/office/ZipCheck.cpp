#include "platform/office/ZipCheck.h"

#include <QtCore/QXmlStreamReader>
#include <zlib.h>

namespace office {

namespace {

quint32 le32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// A raw deflate stream, or a stored one, to its end.
bool unpack(const char* data, qsizetype size, int method, quint32 expected, QByteArray& out) {
    if (method == 0) {
        out = QByteArray(data, size);
        return true;
    }
    if (method != 8) return false;
    out.resize(qsizetype(expected));
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    const bool whole = r == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    return whole;
}

// A part of XML that ends where it began: a part cut while it was written
// leaves an element open.
bool wellFormed(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    bool any = false;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) any = true;
    }
    return any && !r.hasError();
}

// `against`: each part compared with the one made in its place.
ZipFault readBack(const QByteArray& zip, const std::vector<PartMade>& made, bool against) {
    // The central directory's end: the last 22 bytes, or before a comment.
    qsizetype end = -1;
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 0xFFFF; --at) {
        if (le32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0) return {QString(), QStringLiteral("it has no table of its parts")};
    const int count = le16(zip, end + 10);
    qsizetype at = qsizetype(le32(zip, end + 16));
    if (count == 0) return {QString(), QStringLiteral("it has no parts")};
    if (against && size_t(count) != made.size())
        return {QString(), QStringLiteral("holds %1 parts where the writer made %2").arg(count).arg(made.size())};
    for (int i = 0; i < count; ++i) {
        if (at + 46 > end || le32(zip, at) != 0x02014b50) return {QString(), QStringLiteral("its table of parts is cut short")};
        const int method = le16(zip, at + 10);
        const quint32 crc = le32(zip, at + 16), packed = le32(zip, at + 20), size = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28), extra = le16(zip, at + 30), comment = le16(zip, at + 32);
        const qsizetype local = qsizetype(le32(zip, at + 42));
        const QString name = QString::fromUtf8(zip.constData() + at + 46, qMin<qsizetype>(nameLength, zip.size() - at - 46));
        at += 46 + nameLength + extra + comment;
        if (local + 30 > zip.size() || le32(zip, local) != 0x04034b50) return {name, QStringLiteral("is missing")};
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        if (data + qsizetype(packed) > zip.size()) return {name, QStringLiteral("is cut short")};
        QByteArray body;
        if (!unpack(zip.constData() + data, qsizetype(packed), method, size, body)) return {name, QStringLiteral("cannot be read back whole")};
        if (quint32(crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))) != crc)
            return {name, QStringLiteral("does not read back as it was written")};
        if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) && !wellFormed(body))
            return {name, QStringLiteral("was cut short while it was made")};
        if (!against) continue;
        // The part as the zip holds it is the part the writer made: a part cut
        // by its last line end is sound XML, yet not what was made.
        const PartMade& m = made[size_t(i)];
        if (m.size != qint64(size)) return {name, QStringLiteral("holds %1 of the %2 bytes the writer made").arg(size).arg(m.size)};
        if (m.crc != crc || !m.failed.isEmpty()) return {name, QStringLiteral("is not what the writer made")};
    }
    return {};
}

}  // namespace

ZipFault zipFault(const QByteArray& zip) { return readBack(zip, {}, false); }

ZipFault zipFault(const QByteArray& zip, const std::vector<PartMade>& made) { return readBack(zip, made, true); }

}  // namespace office
