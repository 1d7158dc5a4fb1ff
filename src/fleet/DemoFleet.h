#pragma once
namespace db { class Connection; }

namespace fleet {
// Demo vehicles with their histories, consumables and a parts order, once.
void seedDemoFleet(db::Connection& c);
}
