/*
 * Seeds the mortuary's demo rows by passing the connection to seedDemoBodies.
 */
#include "mortuary/Demo.h"

namespace mortuary {

void seedDemoMortuary(db::Connection& c) {
    seedDemoBodies(c);
}

}  // namespace mortuary
