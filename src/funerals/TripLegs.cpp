// A closed trip's odometer readings on the legs of a funeral.
#include "funerals/Api.h"
#include "platform/db/Db.h"

// Builds one update of the funeral row out of the ticked legs. Each ticked leg gets the trip's
// same start and end readings in its own pair of columns, and sets and p grow together so that
// every placeholder meets its value.
void FuneralsApi::postTripLegs(db::Connection& c, const QString& bodytag, const TripLegs& legs) {
    if (!legs.any() || bodytag.isEmpty()) return;
    QStringList sets;
    db::Params p;
    auto leg = [&](bool ticked, const char* one, const char* two) {
        if (!ticked) return;
        sets << QString::fromLatin1(one) + QStringLiteral(" = ?") << QString::fromLatin1(two) + QStringLiteral(" = ?");
        p << QString::number(legs.start) << QString::number(legs.end);
    };
    leg(legs.bodyCollection, "tomortodo1", "tomortodo2");
    leg(legs.toHome, "tohomeodo1", "tohomeodo2");
    leg(legs.toChurch, "tochuodo1", "tochuodo2");
    leg(legs.toGrave, "tograodo1", "tograodo2");
    leg(legs.branchTransfer, "bodtranodo1", "bodtranodo2");
    // The tag's placeholder stands last in the statement, so it is bound after the readings.
    p << bodytag;
    c.exec(QStringLiteral("update funeral set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where bodytag = ? order by Tranid limit 1"), p);
}
