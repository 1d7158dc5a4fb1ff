#pragma once
class QDate;
namespace db { class Connection; }
class StockApi;
namespace tombstones {
// Cash sales stored by the order save itself, one of them a stone not in
// stock sold on an authorisation number, and walked on through the steps by
// the steps' own saves: orders waiting for each step, stones out for
// erection and collection, and one returned to the workshop.
void seedDemoTombstones(db::Connection& c, StockApi* stock);
// A claim the search turns into an order, with the deceased's arrangement,
// and funerals for the marketing call list.
void seedDemoSearchAndCalls(db::Connection& c, StockApi* stock, const QDate& today);
}
