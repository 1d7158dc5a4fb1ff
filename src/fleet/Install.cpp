// Fleet: vehicles, trips and inspections. The vehicle register with its
// record and care tabs, the fleet test, consumables and vehicle documents.
#include <QtWidgets/QComboBox>

#include "fleet/Api.h"
#include "fleet/Checks.h"
#include "fleet/Records.h"
#include "fleet/RepatTrans.h"
#include "fleet/TripInstall.h"
#include "fleet/Registers.h"
#include "fleet/VehiclePanel.h"
#include "funerals/Api.h"
#include "shell/Shell.h"

namespace fleet {

namespace {

class Api final : public FleetApi, public RepatTripApi {
public:
    explicit Api(VehiclePan* p) : p_(p) {}
    QStringList registrations(db::Connection& c) override { return fleet::registrations(c); }
    void openRegister() override { p_->Vehicles1Click(); }
    void repatTrip(qlonglong claim) override { repatTripFor(*p_, claim); }

private:
    VehiclePan* p_;
};

void addGates(Shell& w) {
    using namespace gates;
    namespace r = rights;
    const Step B = Step::B;
    // The buttons' rights at login; their handlers ask the same rights again at the click.
    const std::pair<Right, QStringList> rows[] = {
        {r::CheckBattery, {"Button252", "Button73"}},
        {r::CheckTyre, {"Button246", "Button74"}},
        {r::Warranty, {"Button271"}},
        {r::Service, {"Button232", "Button245"}},
        {r::BranchTransfer, {"Button233"}},
        {r::Finance, {"Button256", "Button234", "Button254"}},
        {r::Insurance, {"Button235"}},
        {r::Consumables, {"Button261"}},
        {r::OrderParts, {"Button266"}},
        {r::NetstarBattery, {"Button260", "Button258", "Button70"}},
        {r::NetstarTest, {"Button237"}},
        {r::General, {"Button241"}},
        {r::Registration, {"Button75"}},
        {r::Odometer, {"Button236"}},
    };
    for (const auto& [right, controls] : rows) w.gateRows.push_back({B, controls, gates::granted(right.index), Effect::EnabledIff});
}

}  // namespace

void install(Shell& w) {
    // Built when first opened, so the login does not wait for the register.
    w.later<VehiclePan, FleetApi, RepatTripApi>([&w] {
        auto* p = new VehiclePan(w);
        w.provide(p);
        auto* api = new Api(p);
        w.provide<FleetApi>(api);
        w.provide<RepatTripApi>(api);
        QObject::connect(p, &QObject::destroyed, [api] { delete api; });
        // The branch move offers the branches of the branch table.
        w.targets.branchLists.push_back({p->ComboBox121, {}});
    });
    w.wire(QStringLiteral("Vehicles1"), [&w] { w.get<VehiclePan>()->Vehicles1Click(); });
    addGates(w);
    w.layoutRows.fullPanels.push_back({QStringLiteral("Vehicle"), false});
    w.layoutRows.places.push_back(layout::both("VehClose", {900, 610}));
    installTrips(w);
    installFleetRegisters(w);
}

}  // namespace fleet
