// Fleet: vehicles, trips and inspections. Its panels are not built yet; its
// tables are the least that other subsystems read.
#include "shell/Shell.h"

namespace fleet {

void install(Shell&) {}

}  // namespace fleet
