/*
 * Adds the count markers and, when requests is set, vehicles, a driver and two transfer requests.
 * The vehicles, the driver and the requests each have their own test for existing data, so one can
 * be filled in while another is left alone. The first request names a serial that seedDemoStock
 * posts, so that seeder belongs before this one.
 */
#include "stock/DemoStocktake.h"

#include "platform/db/Db.h"
#include "stock/Stocktakes.h"

namespace stock {

void seedDemoStocktakes(db::Connection& c, bool requests) {
    // The branches were made after the schema was applied.
    stocktake::addCountMarkers(c);
    if (!requests) return;
    if (c.query(QStringLiteral("select tranid from vehicle limit 1")).empty())
        c.exec(QStringLiteral("insert into vehicle (regnr, available) values ('HVX 101 GP', 'Y'), ('HVX 202 GP', 'Y'), ('HVX 303 GP', 'N')"));
    // The null test leaves a driver setting made earlier as it is.
    c.exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-12-31' where Name = 'Head Office Clerk' and driver is null"));
    // This test covers the requests alone; the vehicles and the driver above have been dealt with
    // by now.
    if (!c.query(QStringLiteral("select tranid from stockman limit 1")).empty()) return;
    // The first request relies on the data above: its driver is the clerk just marked and its
    // vehicle one of those with available 'Y'. It departs in one day, ahead of its date in three.
    // The second leaves the eight columns from stockitem to depart null, as nothing is assigned
    // yet.
    db::inTransaction(c, [&] {
        // One ready for its inspections (item, driver and vehicle assigned), one just asked for.
        c.exec(QStringLiteral(
            "insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, trandate, trantype, "
            "stockitem, itemwho, itemwhen, stdriver, stveh, workwho, workwhen, depart) values "
            "('Administrator', current_timestamp, 'Pine Casket Standard', '1', 'Borelo', 'Castry', 'Waiting', "
            "'Castry has a funeral on Saturday.', current_timestamp + interval 3 day, 'Permanent', 'BO-1001', 'Administrator', "
            "current_timestamp, 'Head Office Clerk', 'HVX 101 GP', 'Administrator', current_timestamp, current_timestamp + interval 1 day), "
            "('Administrator', current_timestamp, 'Oak Casket Deluxe', '1', 'Head Office', 'Borelo', 'Waiting', "
            "'Borelo is out of oak.', current_timestamp + interval 7 day, 'Replacement', null, null, null, null, null, null, null, null)"));
    });
}

}  // namespace stock
