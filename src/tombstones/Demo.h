#pragma once
namespace db { class Connection; }
namespace tombstones {
// Cash sales waiting for authorisation, stored by the order save itself, one
// of them a stone not in stock sold on an authorisation number.
void seedDemoTombstones(db::Connection& c);
}
