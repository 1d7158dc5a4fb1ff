#pragma once
// What other subsystems may ask of the staff registers: who is trained for
// what (the arrangement's driver and assistant lists read the flags).
#include <QtCore/QStringList>

namespace db { class Connection; }

namespace staff {
// The active users trained for the executive vehicle or the gazebo (flag 0
// or flag 1 of their training flags), by name.
QStringList trainedDrivers(db::Connection& c);
}  // namespace staff
