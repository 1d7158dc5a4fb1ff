#pragma once
class Shell;

namespace mortuary {
// The equipment panels, their menu entries and layout rows.
void installEquipment(Shell& w);
}
