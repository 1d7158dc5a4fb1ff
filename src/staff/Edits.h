#pragma once
// The staff registers' edit forms save through the program's one edit plan.
#include "shared/Edits.h"

namespace staff {
namespace edits = ::edits;
}
