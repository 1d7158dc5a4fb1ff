#pragma once
namespace db { class Connection; }

namespace fleet {
// Demo trips: open, authorised, closed for the vigil, with passengers; a
// tombstone to erect and a damage entry that holds a vehicle back; once.
void seedDemoTrips(db::Connection& c);
}
