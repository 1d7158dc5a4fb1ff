#pragma once
class Shell;
namespace mortuary {
// The generator panel and its menu entry.
void installGenerators(Shell& w);
}
