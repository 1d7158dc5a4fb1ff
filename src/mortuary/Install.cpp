// Mortuary, equipment and generators. For now only its tables: the body
// register and the lowering devices, which the arrangement wizard reads.
#include "shell/Shell.h"

namespace mortuary {

void install(Shell&) {}

}  // namespace mortuary
