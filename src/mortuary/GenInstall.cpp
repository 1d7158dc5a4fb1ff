// The generators: Tasks > Generators opens the generator panel, built when
// first needed.
#include "mortuary/GenPanel.h"
#include "mortuary/GenInstall.h"
#include "shell/Shell.h"

namespace mortuary {

void installGenerators(Shell& w) {
    w.later<GenPanel>([&w] { w.provide(new GenPanel(w)); });
    w.wire(QStringLiteral("Messages2"), [&w] { w.get<GenPanel>()->Messages2Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Generate"), false});
}

}  // namespace mortuary
