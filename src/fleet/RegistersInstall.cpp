// The fleet's small registers: their panels, menu entries, gates and places.
#include <QtWidgets/QFrame>

#include "fleet/Checks.h"
#include "fleet/Damage.h"
#include "fleet/Fines.h"
#include "fleet/Registers.h"
#include "fleet/VehBook.h"
#include "fleet/VehInsp.h"
#include "fleet/VehLog.h"
#include "fleet/VehSchedule.h"
#include "fleet/VehiclePanel.h"
#include "fleet/Wash.h"
#include "shell/Shell.h"

namespace fleet {

namespace {
// Gives the shell a recipe for a panel that needs nothing but the shell. The lambda holds the
// shell by reference, so it must not run after the shell is gone; provide gets the raw pointer.
template <class P> void panel(Shell& w) {
    w.later<P>([&w] { w.provide(new P(w)); });
}
}  // namespace

void installFleetRegisters(Shell& w) {
    // The parts of the vehicle panel: built with it.
    w.laterWith<VehiclePan, DamagePanel, VehLogPanel, VehSchedule, FuelTabs>([&w] {
        // The four parts take the vehicle panel by reference, so it has to exist here: v is
        // dereferenced without a test.
        VehiclePan* v = w.built<VehiclePan>();
        w.provide(new DamagePanel(w, *v));
        w.provide(new VehLogPanel(w, *v));
        w.provide(new VehSchedule(w, *v));
        w.provide(new FuelTabs(w, *v));
    });
    panel<VehInspPanel>(w);
    panel<VehBookPanel>(w);
    panel<VehKmPanel>(w);
    panel<WashPanel>(w);
    panel<FinesPanel>(w);
    panel<IncidentPanel>(w);
    panel<BranchInspPanel>(w);
    // Each handler asks for its panel at click time. A pointer taken here would force the panel to
    // exist while the registers are still being installed.
    w.wire(QStringLiteral("Vehicle1"), [&w] { w.get<VehInspPanel>()->InspectVehicle1Click(); });
    w.wire(QStringLiteral("VehicleBooking1"), [&w] { w.get<VehBookPanel>()->VehicleBooking1Click(); });
    w.wire(QStringLiteral("VehicleKm1"), [&w] { w.get<VehKmPanel>()->VehicleKm1Click(); });
    w.wire(QStringLiteral("WashVehicle1"), [&w] { w.get<WashPanel>()->Wash1Click(); });
    w.wire(QStringLiteral("Drivers1"), [&w] { w.get<FinesPanel>()->Drivers1Click(); });
    w.wire(QStringLiteral("IncidentReport1"), [&w] { w.get<IncidentPanel>()->IncidentReport1Click(); });
    w.wire(QStringLiteral("Branch1"), [&w] { w.get<BranchInspPanel>()->BranchInspection1Click(); });

    using namespace gates;
    using E = Effect;
    const Step B = Step::B;
    // Each row ties one button to one right: EnabledIff governs whether it can be pressed,
    // VisibleIff whether it is shown at all.
    const std::vector<Gate> rows = {
        {B, {"Button122"}, gates::granted(rights::AddDamages.index), E::EnabledIff},
        {B, {"Button125"}, gates::granted(rights::InspectReport.index), E::VisibleIff},
        {B, {"Button173"}, gates::granted(rights::ManualTrips.index), E::EnabledIff},
    };
    // Appended, because gateRows may already hold rows; an assignment would drop them.
    w.gateRows.insert(w.gateRows.end(), rows.begin(), rows.end());
    for (const char* p : {"accidentrep", "carwash", "driverinf", "vehcheckkm"}) w.layoutRows.fullPanels.push_back({QString::fromLatin1(p), true});
    for (const char* p : {"branchinsp", "vehbook", "vehinsp"}) w.layoutRows.fullPanels.push_back({QString::fromLatin1(p), false});
    w.layoutRows.places.push_back(layout::both("Panel68", {2, 32, 980, 616}));
}

}  // namespace fleet
