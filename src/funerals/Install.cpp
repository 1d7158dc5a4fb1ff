// Funerals: the arrangement register, funeral receipts and claims. For now
// only its tables, which the branch deposits read.
#include "shell/Shell.h"

namespace funerals {

void install(Shell&) {}

}  // namespace funerals
