// Fleet: vehicles, trips and inspections. For now only its tables, which the
// stock side reads and writes.
#include "shell/Shell.h"

namespace fleet {

void install(Shell&) {}

}  // namespace fleet
