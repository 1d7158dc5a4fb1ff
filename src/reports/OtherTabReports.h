#pragma once
// The Other tab's funeral, vehicle, tombstone and card-use lists.
// Each list is one or two round trips; the line shapes are plain functions.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "reports/Catalogue.h"

namespace reports::othertab {

// Each list's lines; `faults` gathers rows left out (and why) for the summary.
// A lock keeps its branch's rows: the tombstone's, the funeral's, the
// vehicle's (and, for washes, the wash's own), and for card use the branch's
// own line.
QStringList tombstoneLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});
QStringList washLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});
enum class FunList { Past, Future, NextWeek, NotAuthorised };
QStringList funeralLines(db::Connection& c, FunList which, const Lock& lock = {});
QStringList cardUseLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});
QStringList vehicleScheduleLines(db::Connection& c, const Lock& lock = {});
QStringList allVehicleLines(db::Connection& c, const Lock& lock = {});
QStringList estimateWrongLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults, const Lock& lock = {});

// A reading or estimate as the check reads it: a whole number, blanks around
// it allowed; anything else has none.
std::optional<qint64> wholeReading(const QString& text);

void install();

}  // namespace reports::othertab
