#pragma once
// What other subsystems may ask of the tombstone register.
#include <QtCore/QString>

namespace db { class Connection; }

class TombstonesApi {
public:
    virtual ~TombstonesApi() = default;
    // Opens the tombstone panel as the menu does (its rights asked there).
    virtual void openTombstones() = 0;
    // Whether an order holds this TR number (AuthNo); one query, in the
    // caller's transaction when there is one.
    virtual bool hasTrNumber(db::Connection& c, const QString& trnr) = 0;
    // An erection trip's start and end odometer readings on the orders of
    // this TR number, in the caller's transaction; one statement.
    virtual void postErectionReadings(db::Connection& c, const QString& trnr, qlonglong start, qlonglong end) = 0;
};
