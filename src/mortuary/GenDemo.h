#pragma once
namespace db { class Connection; }
namespace mortuary {
// Demo generators with runs, fuel, a delivery plan, an exchange request and services, once.
void seedDemoGenerators(db::Connection& c);
}
