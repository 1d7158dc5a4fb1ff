#pragma once
// Trips: the field rules of the trip form, the capture of a new trip, the
// save that closes a trip and posts its readings, authorising, cancelling,
// the lists of the trip panel and the trip reports. No widgets.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

#include "funerals/Api.h"
#include "shared/Edits.h"

struct Session;
class Config;
class TombstonesApi;
namespace db { class Connection; class Row; }
namespace ui { class StringGrid; }

namespace fleet::trips {

// The end time of a trip not yet closed, as every reader tests it.
inline const QDateTime kOpen{QDate(2006, 1, 1), QTime(1, 1)};
constexpr int kExMunRight = 129;      // "Ex Mun Auth" (position 130): trips out of the municipal area
constexpr int kAuthRight = 139;       // "Auth Trips" (position 140): every other trip
constexpr int kSeniorRight = 113;     // "SM Trips" (position 114)
constexpr int kVigilRight = 108;      // "Vigil trips" (position 109)
constexpr int kReportsRight = 63;     // "Admin Trip" (position 64)

const QStringList& reasons();
bool workshopOrHeadOffice(const Session& s);
// The branch driver accounts (hvx.conf BranchDrivers, the ten names by default).
QStringList branchDrivers(const Config& conf);

// "Mortuary Nr :" completed as the field's exit does: zeros in front up to
// seven characters, then the first two letters of the user's branch.
QString completeTag(const QString& typed, const QString& branch);
// "Liters  00.00": one or two digits get ".00".
QString completeLitres(const QString& typed);
// Whether the user may authorise a trip (out of the municipal area or not).
bool mayAuthorise(const Session& s, bool outOfArea);

// The trip form's contents.
struct Form {
    QString vehreg, driver, otherp, startkm, endkm, reason, route, deceased, mortno, member, tplace, trnr;
    QString fueldriver, fuell, fuelauth, tcnr, fuel2, lit2;
    QDateTime start, end;
    bool outOfArea = false;
    std::array<QString, 9> pass;
    TripLegs legs;   // ticked legs; the readings are the trip's own
};

// A whole number as typed (blanks around allowed); nothing otherwise.
std::optional<qlonglong> wholeNumber(const QString& s);

// Capturing a new trip: every check, then the insert and the vehicle's
// odometer in one transaction.
enum class NewResult { Saved, NoVehicle, NoTombstone, Unfinished, Netstar };
struct NewOutcome {
    NewResult result = NewResult::Saved;
    qlonglong tranid = 0;
};
// An erection trip's TR number is asked of the tombstone register (none
// given: no order can hold it).
NewOutcome capture(db::Connection& c, const Session& s, const Form& f, TombstonesApi* stones = nullptr);

// A report's name from the clock, padded ("trip_090507"), so that no two
// times of a day give one name.
QString reportName(const QTime& t);

// Saving a stored trip by its key, checked against the trip as read inside
// the save's transaction. The trip closes (end reading and time written, the
// readings posted) only when it is authorised, not cancelled, not closed yet
// and the end reading is above the start by less than 1000. The other fields
// are saved when an end reading is typed on a trip not authorised, cancelled
// or closed meanwhile; the result says why the reading is not. An unauthorised
// trip is saved only by a user who may authorise it.
// A Workshop or Head Office user may correct a closed trip's readings: the
// save writes nothing and asks (CorrectionToConfirm, with the readings on
// file) until it is given the readings the user agreed to replace; then the
// trip, the vehicle's odometer, the funeral legs and the tombstone get the
// corrected readings together, or nothing does.
// Only the fields changed on the form since it was filled (`filled`) are
// written, each while the trip still holds what the form was filled from;
// a field someone else changed too is told (Changed) and nothing is written.
// Without `filled` the form counts as filled from the trip as it is now.
// An end reading not changed on the form is the one on file.
enum class SaveResult {
    Saved, Closed, Corrected, Gone, NotAuthorisedEndKept, CancelledEndKept, ClosedEndKept, CorrectionToConfirm, CorrectionOutOfBounds, NoRight,
    Changed, Unchanged
};
struct Readings {
    qlonglong start = 0, end = 0;
    bool operator==(const Readings&) const = default;
};
struct SaveOutcome {
    SaveResult result = SaveResult::Saved;
    Readings onFile;              // the closed trip's readings, when it was closed
    Readings corrected;           // what a correction writes
    edits::Conflict conflict;     // Changed
    edits::Values now = {};       // the fields changed, as the row reads them after the save
};
SaveOutcome save(db::Connection& c, const Session& s, qlonglong tranid, const Form& f, FuneralsApi* funerals,
                 const std::optional<Readings>& confirmed = std::nullopt, TombstonesApi* stones = nullptr, const edits::Memory* filled = nullptr);
// The fields of a stored trip its form edits (with the main fields for
// Workshop and Head Office), and the form's values as the row's text reads
// them (with the end reading, which the closing rule takes).
const std::vector<edits::Field>& editFields(bool central);
edits::Values values(const Form& f, bool central);

// Authorise: the right is asked again for the trip as stored. False when the
// user may not, or the trip is gone, cancelled or already authorised.
enum class AuthResult { Authorised, Refused, NotOpen };
AuthResult authorise(db::Connection& c, const Session& s, qlonglong tranid);
// Cancel (Workshop and Head Office only): false when not recorded.
bool cancel(db::Connection& c, const Session& s, qlonglong tranid);

// The lists of the trip panel, one statement each.
db::Row tripRow(db::Connection& c, qlonglong tranid, bool* found);
// The open trips (the user's branch's unless head office) and the closed
// trips not yet checked, streamed into their grids.
void listOpenTrips(db::Connection& c, const Session& s, ui::StringGrid& g, int minRows);
void listVigilTrips(db::Connection& c, ui::StringGrid& g, int minRows);
// The trips started since the recent bound (of one vehicle when named), newest
// first, streamed into the list's grid; returns how many it lists.
quint64 listRecentTrips(db::Connection& c, ui::StringGrid& g, const QDate& today, const QString& vehicle);
QDate recentBound(const QDate& today);
// False when the trip is gone or was confirmed meanwhile (nothing written).
bool saveVigil(db::Connection& c, qlonglong tranid, bool ok, const QString& remarks);

// Each driver's kilometres over 30, 60 and 90 days and in all, into the grid.
void listDriverKm(db::Connection& c, ui::StringGrid& g, const QDateTime& now, int minRows);

// Passengers not yet checked, into the grid: name, branch, date of the start,
// trip, check column of the line.
void listPassengers(db::Connection& c, ui::StringGrid& g, int minRows);
// Marks passenger line 1..9 of a trip as checked.
void checkPassenger(db::Connection& c, qlonglong tranid, int line);
QString checkColumn(int line);   // "pass1ch" ... "pass9ch"; empty otherwise

// The trip reports: lines of the branch report ("All": every branch) and of
// the vehicle report with its violation lines.
QStringList branchReport(db::Connection& c, const QString& branch, const QDate& from, const QDate& to);
QStringList vehicleReport(db::Connection& c, const QString& vehicle, const QDate& from, const QDate& to);

// The two printouts, as numbered lines (line, font size, text).
struct Line {
    int n;
    int size;
    QString text;
    bool bare = false;   // drawn at n times the pitch, without the margin
};
struct PrintForm {
    QString longName, branch, vehicle, driver, startkm, reason, deceased, mortno, member, user;
    QTime start;
    QDate today;
    QStringList route;
    std::array<QString, 9> pass;
};
std::vector<Line> authorisationLines(const PrintForm& f);
// Empty when passenger line 1 holds fewer than four characters.
std::vector<Line> indemnityLines(const PrintForm& f);

}  // namespace fleet::trips
