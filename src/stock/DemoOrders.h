#pragma once

namespace db { class Connection; }

namespace stock {
// Order requests in each state, vehicle and stationery stock to order, and a
// few assets, unless the demo has orders already.
void seedDemoOrders(db::Connection& c);
}
