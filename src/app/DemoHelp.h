#pragma once
// The help pages that walk a newcomer through the demo's stock, funerals,
// mortuary and fleet, each with the demo rows its walk names.
#include <QtCore/QString>
#include <vector>

#include "core/Demo.h"

namespace app {

struct DemoWalk {
    demo::HelpPage page;
    // What the walk relies on: a statement that finds at least one row.
    struct Needs { const char* what; QString sql; };
    std::vector<Needs> needs;
};
const std::vector<DemoWalk>& demoWalks();

}  // namespace app
