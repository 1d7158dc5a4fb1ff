#pragma once
namespace db { class Connection; }

namespace mortuary {
// The mortuary's demo rows, once each.
void seedDemoMortuary(db::Connection& c);
// Bodies in the Borelo and Castry mortuaries: with receipts, a policy, out,
// transferred and at another place.
void seedDemoBodies(db::Connection& c);
}
