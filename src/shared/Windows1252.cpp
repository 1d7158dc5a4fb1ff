#include "shared/Windows1252.h"

#include <QtCore/QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>

namespace win1252 {

namespace {

// 0x80 to 0x9F; the undefined bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a character, or -1.
int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

QString decode(QByteArrayView bytes) {
    // Windows-1252 is Latin-1 but for 0x80 to 0x9F: Qt's Latin-1 reading (a
    // fast one), then those bytes mended. Files of hundreds of megabytes pass
    // through here, so the bytes are looked at eight at a time.
    const qsizetype n = bytes.size();
    if (n == 0) return QString(0, Qt::Uninitialized);
    QString out = QString::fromLatin1(bytes.data(), n);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* p = nullptr;
    for (qsizetype i = 0; i < n; i += 8) {
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, b + i, 8);
            if (!(word & 0x8080808080808080ull)) continue;
        }
        for (qsizetype j = i, end = std::min(i + 8, n); j < end; ++j)
            if (b[j] >= 0x80 && b[j] < 0xA0) {
                if (!p) p = reinterpret_cast<char16_t*>(out.data());
                p[j] = kHigh[b[j] - 0x80];
            }
    }
    return out;
}

QString decodeFile(QByteArrayView bytes) {
    if (!bytes.startsWith(kUtf8Mark)) return decode(bytes);
    // Qt's plain UTF-8 reading would take a second mark away too: a text
    // that begins with U+FEFF keeps it. A sequence cut off at the end is
    // shown as a replacement character, not dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return utf8(bytes.sliced(kUtf8Mark.size()));
}

QByteArray encode(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();   // written through once: no check for sharing at every byte
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            d[n++] = char(c);
            continue;
        }
        // A character beyond the first plane is two halves but one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) ++i;
        const int b = byteOf(c);
        d[n++] = b < 0 ? '?' : char(b);
    }
    out.truncate(n);
    return out;
}

bool encodable(QStringView text) {
    for (QChar c : text)
        if (byteOf(c.unicode()) < 0) return false;
    return true;
}

QByteArray encodeFile(QStringView text) {
    if (encodable(text)) {
        QByteArray out = encode(text);
        if (!out.startsWith(kUtf8Mark)) return out;
    }
    return kUtf8Mark.toByteArray() + text.toUtf8();
}

}  // namespace win1252
