// Fleet: vehicles, trips and inspections. The vehicle register with its
// record and care tabs, the fleet test, consumables and vehicle documents.
#include <QtWidgets/QComboBox>

#include "fleet/Api.h"
#include "fleet/Records.h"
#include "fleet/RepatTrans.h"
#include "fleet/TripInstall.h"
#include "fleet/Registers.h"
#include "fleet/VehiclePanel.h"
#include "shell/Shell.h"

namespace fleet {

namespace {

class Api final : public FleetApi {
public:
    explicit Api(VehiclePan* p) : p_(p) {}
    QStringList registrations(db::Connection& c) override {
        QStringList out;
        for (const ListRow& r : list(c, false)) out << r.regnr;
        return out;
    }
    void openRegister() override { p_->Vehicles1Click(); }
    void repatTrip(qlonglong claim) override { repatTripFor(*p_, claim); }

private:
    VehiclePan* p_;
};

void addGates(Shell& w) {
    using namespace gates;
    using E = Effect;
    const Step B = Step::B;
    std::vector<Gate> rows = {
        {B, {"Button252", "Button73"}, granted(84), E::EnabledIff},
        {B, {"Button246", "Button74"}, granted(85), E::EnabledIff},
        {B, {"Button271"}, granted(86), E::EnabledIff},
        {B, {"Button232", "Button245"}, granted(88), E::EnabledIff},
        {B, {"Button233"}, granted(89), E::EnabledIff},
        {B, {"Button256", "Button234", "Button254"}, granted(90), E::EnabledIff},
        {B, {"Button235"}, granted(91), E::EnabledIff},
        {B, {"Button261"}, granted(92), E::EnabledIff},
        {B, {"Button266"}, granted(93), E::EnabledIff},
        {B, {"Button260", "Button258", "Button70"}, granted(94), E::EnabledIff},
        {B, {"Button237"}, granted(95), E::EnabledIff},
        {B, {"Button241"}, granted(96), E::EnabledIff},
        {B, {"Button75"}, granted(97), E::EnabledIff},
        {B, {"Button236"}, granted(98), E::EnabledIff},
    };
    w.gateRows.insert(w.gateRows.end(), rows.begin(), rows.end());
}

}  // namespace

void install(Shell& w) {
    // Built when first opened, so the login does not wait for the register.
    w.later<VehiclePan, FleetApi>([&w] {
        auto* p = new VehiclePan(w);
        w.provide(p);
        auto* api = new Api(p);
        w.provide<FleetApi>(api);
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
