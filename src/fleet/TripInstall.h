#pragma once
class Shell;

namespace fleet {
// The trip panel (Tasks > Trip Auth) and the repatriation transport on the
// vehicle register: panels, menu entry, gates and layout rows.
void installTrips(Shell& w);
}  // namespace fleet
