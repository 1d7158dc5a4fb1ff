// Tombstones: the orders table the trips read and post to; the order screens
// come later.
#include "shell/Shell.h"

namespace tombstones {

void install(Shell&) {}

}  // namespace tombstones
