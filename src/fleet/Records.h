#pragma once
// The vehicle register over the database, with no widgets: the list, the
// loading of a vehicle with its history grids, the saves that write several
// rows (each one transaction with its save key), and the small writers the
// tabs share. Every value is bound; column and table names are the code's own.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/db/Db.h"
#include "shared/Edits.h"

struct Session;
class StockApi;

namespace ui { class StringGrid; }

namespace fleet {

// A column and its value; `now` writes current_timestamp instead.
struct Col {
    const char* name;
    db::Value value;
    bool now = false;
};
// One row inserted; returns its key.
qlonglong insert(db::Connection& c, const char* table, std::initializer_list<Col> cols);
// The vehicle row by key.
void updateVehicle(db::Connection& c, qlonglong tranid, std::initializer_list<Col> cols);
// A journal row by key.
// A date the screens write: a missing date stays NULL.
db::Value date(const QDate& d);

// --- the register list ---
// In use only (vehsold empty or "N") or every vehicle, streamed into the
// grid (registration, branch, available, funeral, type, description);
// branch names descending, registrations ascending within a branch. One
// round trip. Returns the last listed vehicle's net test time.
QDateTime list(db::Connection& c, ui::StringGrid& g, bool withSold, int minRows);
// The registrations of the vehicles in use, in the list's order.
QStringList registrations(db::Connection& c);

// --- loading ---
enum Grid { Damage, Netstar, Battery, Tyres, Service, BranchGrid, Consumables, Parts, Warranty, TestDrive, GridCount };
struct HistRow {
    Grid grid = Damage;
    qlonglong key = 0;
    QString code;                 // vehwhat of a journal row
    QDateTime when;
    QStringList cells;            // the grid's own columns after its date, by grid (see Records.cpp)
};
struct Loaded {
    std::optional<db::Row> vehicle;
    std::vector<HistRow> history;  // grid by grid, each in the order it is shown
};
// The vehicle's row, its ten histories (one statement) and the audit row
// "Vehicle opened : <reg>": three round trips.
Loaded load(db::Connection& c, const Session& s, const QString& member, const QString& regnr);
// The rows of one history grid (for the refills after an action).
std::vector<HistRow> history(db::Connection& c, const QString& regnr, Grid g);

// --- the record's header ---
struct Header {
    QString regnr, branch, type, description, make, model, radio, netsys, nextserv, assetnr, vehyear;
    bool available = false, funeral = false, chbat = false, chtyr = false, chnet = false, chser = false;
    QDate regdate, netexp, lpoli;
};
namespace text {
inline const QString kExists = QStringLiteral("This vehicle allready exists !");
inline const QString kTaken = QStringLiteral("Another vehicle has this registration already !");
inline const QString kGone = QStringLiteral("This vehicle no longer exists; it was removed at another workstation.");
inline const QString kHasHistory =
    QStringLiteral("This vehicle has a history (events, damage, parts, consumables or trips) and cannot be removed; mark it as sold instead.");
}
struct Saved {
    QString refusal;              // empty: saved (or a conflict in `edit`)
    qlonglong tranid = 0;
    edits::Saved edit;            // an existing vehicle: what its editor wrote
};
// A new vehicle; refused when the registration exists. One transaction.
Saved saveNew(db::Connection& c, const Session& s, const Header& h);
// An existing vehicle: the header's fields the operator changed (`row`,
// `entered` and the form's memory, see editVehicle), the sale among them
// (never undone); the audit of a next service and a new registration carried
// to every history row, both only when written, in the same transaction.
// Refused when another vehicle holds the registration or the row is gone.
Saved saveExisting(db::Connection& c, const Session& s, qlonglong tranid, const QString& loadedReg, const edits::Row& row,
                   const edits::Values& entered, const edits::Memory& m);
// Removes a vehicle without history; audited. Empty, or the refusal.
QString remove(db::Connection& c, const Session& s, const QString& regnr);

// --- the record's editors ---
// The vehicle row's fields one editor of the record shows (Field::key the
// column); a date field binds its text as a date, an empty one as NULL.
edits::Row vehicleRow(std::vector<edits::Field> fields);
// A date as the form's text of a date column: the way the row reads back.
QString dateText(const QDate& d);
// One editor's write inside one save: only the fields the operator changed,
// each while the row still holds what the form was filled from; then
// `derived` in the same save with what that came to (not for a conflict or a
// row gone), returning whether it wrote anything.
struct VehicleEdited {
    edits::Saved edit;
    bool derivedWrote = false;
};
VehicleEdited editVehicle(db::Connection& c, qlonglong tranid, const edits::Row& row, const edits::Values& entered, const edits::Memory& m,
                   const std::function<bool(const edits::Saved&)>& derived = {});

// --- tabs ---
// The branch move: the row and its journal row "7".
void moveBranch(db::Connection& c, const Session& s, qlonglong tranid, const QString& regnr, const QString& to, const QDate& when,
                const QString& km, const QString& from);
// The odometer rule of the vehicle record, checked by the statement itself
// against the stored reading (never read, computed and written back): a whole
// number, not below the stored reading (an empty or unreadable one counts as
// 1) and less than 500000 km above it.
enum class Reading { Taken, NotWhole, Below, TooFar, NoVehicle };
struct OdometerSet {
    Reading result = Reading::Taken;
    QString stored;               // the reading on file, when refused
};
OdometerSet setOdometer(db::Connection& c, const QString& regnr, const QString& reading);
OdometerSet setOdometer(db::Connection& c, qlonglong tranid, const QString& reading);
// The same in one statement, without asking why it was not taken.
bool takeOdometer(db::Connection& c, const QString& regnr, qlonglong reading);
// A corrected trip's end: taken where the odometer still shows the reading
// the trip had posted, otherwise by the rule.
bool correctPostedOdometer(db::Connection& c, const QString& regnr, qlonglong posted, qlonglong reading);
// Why a reading was not taken, naming the vehicle; empty when it was.
QString odometerRefusal(const OdometerSet& r, const QString& regnr, const QString& typed);
// The odometer correction: the reading by the rule and its journal row "8";
// the refusal when the rule does not take it.
QString correctOdometer(db::Connection& c, const Session& s, qlonglong tranid, const QString& regnr, const QString& reading,
                        const QString& km, const QString& branch);

// --- service completion ---
struct Completion {
    QString regnr, tread1, tread2, tread3, odometer, serviceType, order, report, notes, servicedBy, brand, lining, pads;
    bool brakesReplaced = false;
    QDate planned, completed;
    QString nextService, liningDue, padsDue;   // the figures worked out beforehand
    QDate nextDate;
};
// The event "6" and the vehicle's next figures in one transaction.
void completeService(db::Connection& c, const Session& s, qlonglong tranid, const Completion& d);

// --- consumables ---
struct Consumable {
    QString description, onHand, measure, branch;
};
std::vector<Consumable> consumables(db::Connection& c);
// Issues (out) or receives (in) an amount at the user's branch through the
// stock posting; the new on hand, none when the branch does not stock it.
std::optional<int> moveConsumable(StockApi& api, db::Connection& c, const Session& s, const QString& description, int amount, bool out,
                                  const QString& regnr, const QString& km);

// --- images ---
// The image table of a registration, made from vehimage's shape when missing;
// quoted. Before any transaction (making a table ends one).
QString imageTableFor(db::Connection& c, const QString& regnr, bool create);
// Stores one file: the row and its bytes in one statement. Returns its key.
qlonglong storeImage(db::Connection& c, const Session& s, const QString& regnr, const QString& description, const QString& type,
                     const QString& extension, const QByteArray& bytes);

}  // namespace fleet
