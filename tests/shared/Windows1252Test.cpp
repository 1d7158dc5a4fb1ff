// Text files exchanged with Windows systems: the Windows-1252 table both ways.
#include <gtest/gtest.h>

#include "shared/Windows1252.h"

namespace {

TEST(Windows1252, TheCharactersWindowsPutsWhereLatin1HasControlCodes) {
    struct Case {
        char byte;
        char16_t ch;
    } cases[] = {
        {'\x80', u'\u20AC'}, {'\x85', u'\u2026'}, {'\x91', u'\u2018'}, {'\x92', u'\u2019'}, {'\x93', u'\u201C'},
        {'\x94', u'\u201D'}, {'\x96', u'\u2013'}, {'\x97', u'\u2014'}, {'\x9F', u'\u0178'}, {'\xE9', u'\u00E9'},
        {'\xA0', u'\u00A0'}, {'A', u'A'},
        // Left undefined by the code page: read as Windows reads them.
        {'\x81', u'\u0081'}, {'\x9D', u'\u009D'},
    };
    for (const Case& c : cases) {
        const QByteArray b(1, c.byte);
        EXPECT_EQ(win1252::decode(b), QString(QChar(c.ch))) << int(uchar(c.byte));
        EXPECT_EQ(win1252::encode(QString(QChar(c.ch))), b) << int(uchar(c.byte));
    }
}

TEST(Windows1252, EveryByteComesBackAsItWasAndWhatCannotBeWrittenIsAQuestionMark) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    EXPECT_EQ(win1252::encode(win1252::decode(all)), all);
    EXPECT_EQ(win1252::decode("O\x92Neil \x93Ma\x94 \x96 Caf\xE9\x85"), QStringLiteral("O\u2019Neil \u201CMa\u201D \u2013 Caf\u00E9\u2026"));
    EXPECT_EQ(win1252::encode(QStringLiteral("\u0141ukasz \u4E2D \U0001F600.")), QByteArray("?ukasz ? ?."));
}

TEST(Windows1252, AFileThatSaysItIsUtf8IsReadAsUtf8) {
    EXPECT_EQ(win1252::decodeFile("\xEF\xBB\xBFO\xE2\x80\x99Neil"), QStringLiteral("O\u2019Neil"));
    EXPECT_EQ(win1252::decodeFile("O\x92Neil"), QStringLiteral("O\u2019Neil"));
    EXPECT_EQ(win1252::decodeFile(""), QString());
    // Only the file's own mark goes: a text that begins with U+FEFF keeps it.
    EXPECT_EQ(win1252::decodeFile("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringLiteral("\uFEFFx"));
}

TEST(Windows1252, AFileIsWrittenInTheCodePageUnlessItCannotHoldTheText) {
    const struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("O\u2019Neil \u20AC5\r\n"), "O\x92Neil \x80" "5\r\n"},
        {QStringLiteral("\u0141ukasz"), "\xEF\xBB\xBF\xC5\x81ukasz"},
        {QStringLiteral("\uFEFFx"), "\xEF\xBB\xBF\xEF\xBB\xBFx"},
        // In the code page these would be the mark.
        {QStringLiteral("\u00EF\u00BB\u00BF"), "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF"},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win1252::encodeFile(c.text), c.bytes);
        EXPECT_EQ(win1252::decodeFile(c.bytes), c.text);
    }
}

}  // namespace
