#pragma once
// The travel page's rules that need no widgets: the transport amount of each
// tenant, the kilometre costs, the place check against earlier trips, and the
// clash statements for vehicles and lowering devices (by index, one round
// trip each, never counting the arrangement on the pages against itself).
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "shared/Session.h"

namespace funerals::vehicles {

using Cents = qint64;

// Cents as the travel page writes them: "1650.00", "3.75", "0.50", "0.00".
QString amountText(Cents c);

// A whole number of kilometres as typed (surrounding blanks allowed, a sign
// allowed); none for any other text.
std::optional<qint64> wholeNumber(const QString& text);

struct Leg {
    qint64 km = 0;       // the estimate
    QDateTime start;     // its date with its start time
};

struct TransportInput {
    Tenant tenant = Tenant::None;
    Leg toMortuary, mortToHome, homeToChurch, churchToGrave;
    bool policyFuneral = false;   // the installation's policy, exactly
    bool cashFuneral = false;     // "Cash Funeral"
    QString vehicleType;          // VehTipe as it reads
    bool package = false;         // a package deal is chosen (or reloaded)
};

// The transport amount, or none where the rules write nothing: other
// installations, and on the main tenant a distance over the free limit for a
// vehicle type that has no rate (kilometres are never written as cents).
std::optional<QString> transportAmount(const TransportInput& in);

// The totals label and the cost of a kilometre group: both readings filled
// give "Total : " and the distance, and the cost at the rate (cents a
// kilometre) when there is one; either empty gives "Total : " alone.
struct KmCost {
    QString label;
    std::optional<QString> cost;
    QString notWhole;   // the text that is not a whole number (nothing written)
};
KmCost kmCost(const QString& first, const QString& second, const std::optional<QString>& rate);

// The place check of the mortuary-to-home leg: the estimate against the
// average distance of the counted trips to the place.
enum class PlaceFit { Hidden, TooSmall, TooBig };
PlaceFit placeFit(qint64 estimate, qint64 trips, qint64 totalKm);
QString placeText(PlaceFit f);

// The moment a leg's date and time make, and the end of a leg that ends no
// earlier than it starts.
inline QDateTime moment(const QDate& d, const QTime& t) { return QDateTime(d, QTime(t.hour(), t.minute(), t.second())); }

// Whether another arrangement, a booking or another church-to-grave leg
// holds the vehicle during [start, end]: selects one row with the column
// "taken" for the parameters of takenParams.
QString vehicleTakenSql();
// self: the arrangement on the pages (0 for a new one); ownRef: its mortuary
// number, which its own booking carries (empty for a new one).
QVector<QVariant> takenParams(const QString& regnr, const QDateTime& start, const QDateTime& end, qlonglong self, const QString& ownRef);

// The free vehicles of a type: regnr and "taken" per available funeral
// vehicle, in the register's order; `branch` empty for every branch.
QString vehicleListSql(bool everyBranch);
QVector<QVariant> vehicleListParams(const QString& type, const QString& branch, const QDateTime& start, const QDateTime& end, qlonglong self,
                                    const QString& ownRef);


}  // namespace funerals::vehicles
