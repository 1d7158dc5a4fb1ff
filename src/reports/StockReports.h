#pragma once
// The Other tab's stock lists: one day's coffin counts against the stock
// records, each with the week's funerals and coffin sales of that coffin;
// the stock on hand and the movement journal.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "reports/Catalogue.h"

namespace reports::stocklists {

// `demo`: the trial counts (stocktakedemo) with the count's date and time.
// A branch text under three characters means every branch. Two round trips.
// Counts that are not whole numbers are left out of the totals and named in `faults`.
QStringList stocktakeLines(db::Connection& c, bool demo, const QString& branch, const QDate& day, QStringList* faults);
// A lock keeps the stock rows and movements of its branch.
// The same, each line written to `out` as its row arrives.
void stockOnHandLines(db::Connection& c, const Lock& lock, LineSink& out);
void stockMoveLines(db::Connection& c, const QDate& from, const QDate& to, QStringList* faults, const Lock& lock, LineSink& out);

void install();

}  // namespace reports::stocklists
