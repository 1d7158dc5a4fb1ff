#pragma once
namespace db { class Connection; }
namespace stock {
// A few stock codes at head office and two branches, with serial items and
// their opening movements, so the demo's stock panels have something to show,
// book, transfer and count.
void seedDemoStock(db::Connection& c);
}
