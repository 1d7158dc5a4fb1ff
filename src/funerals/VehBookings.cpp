// The booking calendar's vehicle bookings as the fleet's booking panel keeps them.
#include "funerals/Api.h"
#include "platform/db/Db.h"

// Lists, adds and deletes rows of the bookings table, where bookwhat '1' sets the vehicle bookings
// apart. The day's list goes by starttime alone: a booking belongs to the day it starts on,
// whenever it ends.
std::vector<VehicleBooking> FuneralsApi::vehicleBookings(db::Connection& c, const QDate& day) {
    std::vector<VehicleBooking> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, whatnr, branch, bookwho, bookwhere, starttime, endtime, bookdate from bookings "
                                                   "where bookwhat = '1' and starttime > ? and starttime < ?"),
                                    {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59))}))
        out.push_back({r.toInt(u"tranid"), r.str(u"whatnr"), r.str(u"branch"), r.str(u"bookwho"), r.str(u"bookwhere"), r.dateTime(u"starttime"),
                       r.dateTime(u"endtime"), r.dateTime(u"bookdate")});
    return out;
}

qlonglong FuneralsApi::bookVehicle(db::Connection& c, const VehicleBooking& b) {
    // bookwhat is fixed at '1' so that vehicleBookings finds the row again; the database's own
    // clock gives bookdate.
    c.exec(QStringLiteral("insert into bookings (bookwhat, branch, bookwho, bookwhere, starttime, endtime, bookdate, whatnr) "
                          "values ('1', ?, ?, ?, ?, ?, current_timestamp, ?)"),
           {b.branch, b.who, b.where, b.start, b.end, b.vehicle});
    return qlonglong(c.lastInsertId());
}

// True only when exactly one row went: a tranid that is no longer there gives false.
bool FuneralsApi::deleteBooking(db::Connection& c, qlonglong tranid) {
    return db::inSave(c, [&] { return c.exec(QStringLiteral("delete from bookings where tranid = ?"), {tranid}); }) == 1;
}
