// Trips and repatriation transport: the trip panel behind Tasks > Trip Auth,
// the planning dialog on the vehicle register, their gates and layout rows.
#include "fleet/TripInstall.h"

#include "fleet/Checks.h"
#include "fleet/RepatTrans.h"
#include "fleet/TripPanel.h"
#include "fleet/VehiclePanel.h"
#include "shell/Shell.h"

namespace fleet {

void installTrips(Shell& w) {
    w.later<TripAuth>([&w] { w.provide(new TripAuth(w)); });
    w.laterWith<VehiclePan, RepatTrans>([&w] { w.provide(new RepatTrans(w, *w.built<VehiclePan>())); });
    w.wire(QStringLiteral("ripAuth1"), [&w] { w.guard("ripAuth1Click", [&w] { w.get<TripAuth>()->ripAuth1Click(); }); });
    using namespace gates;
    w.gateRows.push_back({Step::B, {"Button133"}, gates::granted(rights::Passengers.index), Effect::VisibleIff});
    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("tripauth"), false});
    r.places.push_back(layout::each("Button596", {layout::K, 560}, {layout::K, 600}));
    r.places.push_back(layout::each("Panel60", {323}, {183}));
}

}  // namespace fleet
