#pragma once
// The Other tab's funeral, vehicle, tombstone and card-use lists.
// Each list is one or two round trips; the line shapes are plain functions.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace db { class Connection; }

namespace reports::othertab {

// Each list's lines; `faults` gathers rows left out (and why) for the summary.
QStringList tombstoneLines(db::Connection& c, const QDate& from, const QDate& to);
QStringList washLines(db::Connection& c, const QDate& from, const QDate& to);
enum class FunList { Past, Future, NextWeek, NotAuthorised };
QStringList funeralLines(db::Connection& c, FunList which);
QStringList cardUseLines(db::Connection& c, const QDate& from, const QDate& to);
QStringList vehicleScheduleLines(db::Connection& c);
QStringList allVehicleLines(db::Connection& c);
QStringList estimateWrongLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults);

// A reading or estimate as the check reads it: a whole number, blanks around
// it allowed; anything else has none.
std::optional<qint64> wholeReading(const QString& text);

void install();

}  // namespace reports::othertab
