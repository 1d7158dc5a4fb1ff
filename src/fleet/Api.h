#pragma once
// What other subsystems may ask of the fleet.
#include <QtCore/QStringList>

namespace db { class Connection; }

class FleetApi {
public:
    virtual ~FleetApi() = default;
    // The registrations of the vehicles in use (not sold), in order.
    virtual QStringList registrations(db::Connection& c) = 0;
    // Opens the vehicle register as Funerals > Vehicles does.
    virtual void openRegister() = 0;
};
