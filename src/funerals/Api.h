#pragma once
// What other subsystems may ask of the funeral side: the arrangement wizard
// for a body (the body register opens a new arrangement for a body without
// one, or the saved arrangement of a body), and the wizard's state.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <vector>

namespace funerals { struct Arrangement; }
namespace db { class Connection; }
struct Session;

// A tombstone order's payment, in whole rands.
struct TombstoneReceipt {
    QString payer, stonenr, jobnr, stonetel;
    QString comments;              // empty: "None"
    qint64 amount = 0, balance = 0;   // paid; still owed on the order after it
};

// A closed trip's readings for the legs of the funeral whose body it carried.
struct TripLegs {
    bool bodyCollection = false, toHome = false, toChurch = false, toGrave = false, branchTransfer = false;
    qlonglong start = 0, end = 0;
    bool any() const { return bodyCollection || toHome || toChurch || toGrave || branchTransfer; }
};

// A vehicle booking of the booking calendar (bookwhat "1").
struct VehicleBooking {
    qlonglong tranid = 0;
    QString vehicle, branch, who, where;
    QDateTime start, end, booked;
};

// What the repatriation claim asks of the fleet: its "Trip" button opens the
// claim's transport trip. The fleet provides it (the fleet reads the funeral
// side, so the funeral side does not include the fleet's headers).
class RepatTripApi {
public:
    virtual ~RepatTripApi() = default;
    // The repatriation transport of this claim (its tranid), opened over the
    // vehicle register, or a new one for it.
    virtual void repatTrip(qlonglong claim) = 0;
};

class FuneralsApi {
public:
    virtual ~FuneralsApi() = default;
    // Shows the arrangements panel with page 1 of a new, empty arrangement.
    virtual void newArrangement() = 0;
    // Shows the saved arrangement `tranid` in the wizard pages (page 1 in
    // front); false, with nothing changed, when there is no such row.
    virtual bool openArrangement(qlonglong tranid) = 0;
    virtual const funerals::Arrangement& arrangement() const = 0;
    // The tombstone panel's receipt: numbered from the user's branch's funeral
    // receipt counter as the desk's receipts are (never a number funrec
    // holds) and inserted, in the caller's transaction when there is one.
    // Empty when the branch has no counter.
    virtual QString tombstoneReceipt(db::Connection& c, const Session& s, const TombstoneReceipt& r);
    // Writes the ticked legs' start and end readings into the funeral of this
    // body tag (the first on file), in the caller's transaction; one statement.
    virtual void postTripLegs(db::Connection& c, const QString& bodytag, const TripLegs& legs);
    // The vehicle bookings starting within a day (after its 00:00, before
    // its 23:59), every branch's, in the order the server returns them; one query.
    virtual std::vector<VehicleBooking> vehicleBookings(db::Connection& c, const QDate& day);
    // A booking made by hand (booked now); returns its key.
    virtual qlonglong bookVehicle(db::Connection& c, const VehicleBooking& b);
    // Removes a booking, an arrangement's too; false when it was gone.
    virtual bool deleteBooking(db::Connection& c, qlonglong tranid);
    // The first arrangement (by tranid) of a deceased's identity number in
    // the wizard pages, as the register reopens one (page 1 in front); its
    // tranid, or 0 with nothing changed when there is none or the number is
    // empty. (A tombstone order is made from the claim locked by the
    // procedure claims_tombstone.)
    virtual qlonglong openArrangementOf(const QString& decid) = 0;
};
