#pragma once
namespace db { class Connection; }
class StockApi;
namespace tombstones {
// Cash sales stored by the order save itself, one of them a stone not in
// stock sold on an authorisation number, and walked on through the steps by
// the steps' own saves: orders waiting for each step, stones out for
// erection and collection, and one returned to the workshop.
void seedDemoTombstones(db::Connection& c, StockApi* stock);
}
