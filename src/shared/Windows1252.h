#pragma once
// Text files exchanged with Windows systems (bank and payment files, the
// import's result files, the offline lists) are Windows-1252: Latin-1 with
// printable characters where Latin-1 has control codes (’ “ ” – … € at 0x80
// to 0x9F). Our own table, so that the program reads and writes them alike
// whether or not Qt was built with a codec library.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace win1252 {

// The first bytes of a file that says it is UTF-8.
inline constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

// Every byte becomes a character; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same value, as Windows reads them.
QString decode(QByteArrayView bytes);
// A file's bytes: Windows-1252, unless it begins with the UTF-8 byte order
// mark, which says it was written as UTF-8. Only that one mark is taken away.
QString decodeFile(QByteArrayView bytes);
// A character the code page cannot hold is written "?", as Windows does.
QByteArray encode(QStringView text);
// The bytes that decodeFile reads back as the text: Windows-1252 when the code
// page holds every character (and the bytes do not begin as the mark does),
// otherwise UTF-8 after the mark.
QByteArray encodeFile(QStringView text);
// Whether the code page holds every character of the text.
bool encodable(QStringView text);

}  // namespace win1252
