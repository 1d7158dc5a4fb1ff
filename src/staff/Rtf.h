#pragma once
// A document body stored as Rich Text: written as the plainest RTF that
// holds its lines (Windows-1252 bytes as \'hh, every other character as \u),
// read back as lines from that or any other RTF stream, or from plain text.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace staff::rtf {

QString fromLines(const QStringList& lines);
// The text's lines: an RTF stream ("{\rtf" first) read as text, anything else
// split at its line breaks. Never throws; malformed input gives what it can.
QStringList toLines(const QString& stored);

}  // namespace staff::rtf
