#pragma once
namespace db { class Connection; }

namespace stock {
// The stocktake markers of the demo's branches and, with `requests`, a few
// vehicles, a driver and transfer requests to walk through.
void seedDemoStocktakes(db::Connection& c, bool requests);
}
