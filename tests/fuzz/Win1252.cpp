// The Windows-1252 codec: every byte comes back as it was; text comes back
// as written wherever the code page holds it; a file's text comes back whole.
#include "Fuzz.h"
#include "shared/Windows1252.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = win1252::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size(), "a character for every byte");
    FUZZ_CHECK(win1252::encode(decoded) == bytes, "every byte comes back as it was");
    FUZZ_CHECK(win1252::encodable(decoded), "what was read can be written");
    if (!bytes.startsWith(win1252::kUtf8Mark)) FUZZ_CHECK(win1252::decodeFile(bytes) == decoded, "a file without the mark is Windows-1252");

    // Any text: each character the code page holds comes back, each other one is "?".
    const QString text = QString::fromUtf8(bytes);
    const QByteArray written = win1252::encode(text);
    const QString back = win1252::decode(written);
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        FUZZ_CHECK(at < written.size(), "a byte for every character", fuzz::shown(text));
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            FUZZ_CHECK(written[at] == '?', "a character beyond the first plane is one \"?\"", fuzz::shown(text));
            ++i;
            continue;
        }
        if (win1252::encodable(QStringView(&c, 1))) FUZZ_CHECK(back[at] == c, "a character comes back", fuzz::shown(text));
        else FUZZ_CHECK(written[at] == '?', "a character the code page lacks is \"?\"", fuzz::shown(text));
    }
    FUZZ_CHECK(at == written.size(), "no byte more than characters", fuzz::shown(text));

    // A file's text comes back whole, in the code page when it can be.
    const QByteArray file = win1252::encodeFile(text);
    FUZZ_CHECK(win1252::decodeFile(file) == text, "a file's text comes back", fuzz::shown(text));
    FUZZ_CHECK(file.startsWith(win1252::kUtf8Mark) != (win1252::encodable(text) && !win1252::encode(text).startsWith(win1252::kUtf8Mark)),
          "UTF-8 only when the code page cannot hold the text", fuzz::shown(text));
    FUZZ_CHECK(win1252::decodeFile(win1252::kUtf8Mark.toByteArray() + text.toUtf8()) == text, "a UTF-8 file after its mark",
          fuzz::shown(text));
    return 0;
}
