#pragma once
// The fleet's rules with no widgets and no database: check dates, readings,
// the service figures, the image table of a registration.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace fleet::rules {

// The event codes of the vehicle journal (vehevent.vehwhat).
namespace code {
inline const QString UnitReplaced = QStringLiteral("1"), UnitTested = QStringLiteral("111");
inline const QString BatteryTest = QStringLiteral("2"), BatteryReplaced = QStringLiteral("3");
inline const QString BatteryWater = QStringLiteral("10"), BatteryCharged = QStringLiteral("21");
inline const QString TyreCheck = QStringLiteral("4"), TyreReplaced = QStringLiteral("5");
inline const QString TyreRepair = QStringLiteral("41"), WheelAlign = QStringLiteral("42"), WheelBalance = QStringLiteral("43");
inline const QString Service = QStringLiteral("6"), BranchMove = QStringLiteral("7"), Odometer = QStringLiteral("8");
inline const QString FleetTest = QStringLiteral("9"), Roadworthy = QStringLiteral("22");
}
// The codes each history tab shows.
QStringList netstarCodes();
QStringList batteryCodes();
QStringList tyreCodes();
// What the tyre grid calls a code ("Test", "Replace", "Repair", "Allign", "Balance").
QString tyreWhat(const QString& code);

// A whole number as typed: digits only (blanks around allowed), none otherwise.
std::optional<qlonglong> whole(const QString& text);

// The next battery test or tyre check: one calendar month on (the month's
// last day where the day does not exist), then past a Saturday or Sunday.
QDate nextCheck(const QDate& done);

// The odometer correction: the typed reading is taken when it is a whole
// number of at least two digits above the loaded one (empty counts as 1) by
// less than 500000 km.
bool odometerCorrection(const QString& loaded, const QString& typed);
// Why the typed reading is not taken, or empty when it is.
QString odometerCorrectionRefusal(const QString& loaded, const QString& typed);

// The figures a completed service stores, or the reason it cannot complete.
struct ServiceInput {
    QString interval, nextService;        // "KM" and "Next Service :"
    QString odometer;                     // the record's odometer field
    QString serviceOdometer;              // the service panel's "OdoMeter"
    QString lining, pads;                 // the two brake estimates
    QString months;                       // "Months"
    QDate planned;
};
struct ServiceFigures {
    QString refusal;                      // empty: complete
    qlonglong nextService = 0;
    QString liningDue, padsDue;
    QDate nextDate;                       // 1970/01/01 when no months
};
ServiceFigures serviceFigures(const ServiceInput& in);

// The service list: vehicles by km to the next service, fewest first.
struct ServiceDue {
    QString regnr;
    qlonglong km = 0, toNext = 0;
};
void sortServiceList(std::vector<ServiceDue>& rows);

// The image table of a registration: "vehimage" with the registration's
// digits, a fixed number for the few personalised ones, plain "vehimage"
// without digits (and for "All"). Only ever letters "vehimage" and digits.
QString imageTable(const QString& regnr);
// A file name's extension: what follows its last dot (none: empty).
QString extension(const QString& fileName);
// How a stored document opens: PDF in the program's viewer, the pictures it
// shows in its picture viewer, the other document and picture types with the
// desktop's program for them, anything else (a program, a script, a shortcut)
// only saved where the user chooses, never run. `extension` is the one the
// file written out gets (three-letter stored types made whole: "ocx" is docx).
enum class Opening { Pdf, Picture, Desktop, SaveOnly };
struct OpenAs {
    Opening how = Opening::SaveOnly;
    QString extension;
};
OpenAs openAs(const QString& storedType);
// The document types of a vehicle.
QStringList imageTypes();

// The tyre check list's "Last Result": the newest five outer treads, the
// oldest repeated where there are fewer.
QString lastTreads(const QStringList& newestFirst);

}  // namespace fleet::rules
