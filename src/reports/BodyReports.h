#pragma once
// The mortuary's body lists of the Financial tab: the bodies now in the
// mortuary, every body registered, and the body inventories taken at the
// branches (bodyinv, filled outside the program).
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "reports/Catalogue.h"

namespace reports::bodies {

// The lines of each file, header first: one query each, written to `out`
// as the rows arrive. A lock keeps the rows of its branch (the body's
// branch, the inventory's branch).
void inMortuaryLines(db::Connection& c, const Lock& lock, LineSink& out);
void allBodyLines(db::Connection& c, const Lock& lock, LineSink& out);
void inventoryLines(db::Connection& c, const Lock& lock, LineSink& out);

void install();
// Demo rows: two branch inventories of the demo's bodies (seeded once).
void seedDemoBodyInventory(db::Connection& c);

}  // namespace reports::bodies
