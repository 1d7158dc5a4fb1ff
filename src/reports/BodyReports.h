#pragma once
// The mortuary's body lists of the Financial tab: the bodies now in the
// mortuary, every body registered, and the body inventories taken at the
// branches (bodyinv, filled outside the program).
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }

namespace reports::bodies {

// The lines of each file, header first: one query each.
QStringList inMortuaryLines(db::Connection& c);
QStringList allBodyLines(db::Connection& c);
QStringList inventoryLines(db::Connection& c);

void install();
// Demo rows: two branch inventories of the demo's bodies (seeded once).
void seedDemoBodyInventory(db::Connection& c);

}  // namespace reports::bodies
