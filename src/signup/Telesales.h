#pragma once
// The tele-sales screen's checks without widgets.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace db { class Connection; }

namespace telesales {

// What the label beside a checked field shows.
struct Check {
    QString text;
    bool ok = false;       // green; red otherwise
};

// The number phoned, looked up when it has ten characters: "OK" when it was
// never called, else the date of the last change of the first row found.
// Nothing for other lengths.
Check numberPhoned(db::Connection& c, const QString& number);
// The identity number: the digits still missing or "+" those too many; at
// thirteen, the member number it belongs to (a member's own before a
// dependant's main member), or "OK".
Check identityNumber(db::Connection& c, const QString& id);

// The wave file of a call started at t, without zero padding: 2015_3_9_14_5_7.wav.
QString voiceFileName(const QDateTime& t);

}  // namespace telesales
