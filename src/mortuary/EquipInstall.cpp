// The mortuary's equipment: lowering devices, the temperature and water log
// with its charts, and the coffin, lowering-machine and gazebo inspections.
#include "mortuary/EquipInstall.h"

#include "mortuary/CoffinInspPanel.h"
#include "mortuary/EquipInspPanel.h"
#include "mortuary/LowerPanel.h"
#include "mortuary/MortTempPanel.h"
#include "shell/Shell.h"

namespace mortuary {

// Each panel gets a factory through later, which hands the new panel to provide, and a wired entry
// that fetches it through get. The entries use the result of get without a null check, so a wired
// type needs its factory registered here.
void installEquipment(Shell& w) {
    w.later<LowerPan>([&w] { w.provide(new LowerPan(w)); });
    w.wire(QStringLiteral("LoweringDevices1"), [&w] { w.get<LowerPan>()->LoweringDevices1Click(); });
    // The names in the layout rows are plain strings that must equal the object names of the
    // widgets; "lowerinsp" and "Gazebo" below, for instance, are the names their constructors pass
    // to ui::initPanel. A misspelled one still compiles.
    w.layoutRows.fullPanels.push_back({QStringLiteral("Lower"), false});
    w.layoutRows.columns.push_back({QStringLiteral("LowerGrid"), 3, 120, 120});
    w.layoutRows.columns.push_back({QStringLiteral("LowerGrid"), 4, 120, 120});

    w.later<MortTempPan>([&w] { w.provide(new MortTempPan(w)); });
    w.wire(QStringLiteral("MortuaryTemp1"), [&w] { w.get<MortTempPan>()->MortuaryTemp1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("morttemp"), false});
    w.layoutRows.largerFont << QStringLiteral("morttemp");

    w.later<CoffinInspPan>([&w] { w.provide(new CoffinInspPan(w)); });
    w.wire(QStringLiteral("Coffin1"), [&w] { w.get<CoffinInspPan>()->Coffin1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("coffininsp"), true});

    w.later<LowerInspPan>([&w] { w.provide(new LowerInspPan(w)); });
    w.wire(QStringLiteral("LoweringMachines1"), [&w] { w.get<LowerInspPan>()->LoweringMachines1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("lowerinsp"), false});
    w.later<GazeboPan>([&w] { w.provide(new GazeboPan(w)); });
    w.wire(QStringLiteral("Gazebo1"), [&w] { w.get<GazeboPan>()->Gazebo1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Gazebo"), false});
}

}  // namespace mortuary
