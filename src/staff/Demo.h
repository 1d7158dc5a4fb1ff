#pragma once
namespace db { class Connection; }

namespace staff {
// Demo keys given and returned with an inventory, procedures and instructions
// with their index, forms and read-and-sign logs, training manuals, training flags and contacts, once; written through the
// registers' own saves.
void seedDemoStaff(db::Connection& c);
// Demo complaints, once; seedDemoStaff calls it.
void seedDemoComplaints(db::Connection& c);
}  // namespace staff
