#pragma once
// The Other tab's funeral, vehicle, tombstone and card-use lists.
// Each list is one or two round trips, its lines written as its rows arrive.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "reports/Catalogue.h"

namespace reports::othertab {

// Each list's lines, written to `out` as its rows are read. `faults` gathers rows left out (and why) for the
// summary. A lock keeps its branch's rows: the tombstone's, the funeral's,
// the vehicle's (and, for washes, the wash's own), and for card use the
// branch's own line.
void tombstoneLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);
void washLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);
enum class FunList { Past, Future, NextWeek, NotAuthorised };
void funeralLines(db::Connection& c, FunList which, const Lock& lock, LineSink& out);
void vehicleScheduleLines(db::Connection& c, const Lock& lock, LineSink& out);
void allVehicleLines(db::Connection& c, const Lock& lock, LineSink& out);
void estimateWrongLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults, const Lock& lock, LineSink& out);

QStringList cardUseLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});

// A reading or estimate as the check reads it: a whole number, blanks around
// it allowed; anything else has none.
std::optional<qint64> wholeReading(const QString& text);

void install();

}  // namespace reports::othertab
