/*
 * Inserts a small set of demo rows: three trips in different states, a tombstone, a vehicle
 * history entry and a planned transport. A query on trip decides first whether anything is
 * inserted. The inserts then run in one transaction, so a failing statement does not leave half
 * the set behind. Times are counted back from the database's own clock, so the open trips look
 * hours old whenever the rows are made.
 */
#include "fleet/TripDemo.h"

#include "platform/db/Db.h"

namespace fleet {

void seedDemoTrips(db::Connection& c) {
    // One trip with a timeauth skips the whole set, the tombstone, history and transport rows
    // included, so a second run adds no duplicates.
    if (!c.query(QStringLiteral("select tranid from trip where timeauth is not null limit 1")).empty()) return;
    db::inTransaction(c, [&] {
        // The three rows share this column list and must follow its order, 29 values each. A
        // timeend in 2006 marks a trip still out: TripAuth::loadTrip treats that year as no end
        // time.
        const QString cols = QStringLiteral("insert into trip (`user`, branch, timeauth, vehreg, driver, startkm, endkm, timestart, timeend, reason, "
                                            "route, deceased, mortno, member, tup, canauth, pass1, pass1ch, pass2ch, pass3ch, pass4ch, pass5ch, pass6ch, "
                                            "pass7ch, pass8ch, pass9ch, authby, authdate, nowtime1) values ");
        // Open and unauthorised, open and authorised (to close), closed for the vigil.
        c.exec(cols + QStringLiteral(
                          "('Administrator', 'Borelo', now() - interval 2 hour, 'HVX 101 GP', 'Borelo Driver 1', 84160, 0, now() - interval 2 hour, "
                          "'2006-01-01 01:01', 'Banking', 'Borelo - Standard Bank - Borelo', '', '', '', '2006-01-01 01:01', '0', 'Thandi Nkosi', null, "
                          "'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', null, null, now() - interval 2 hour), "
                          "('Administrator', 'Gorvik', now() - interval 1 hour, 'HVX 404 GP', 'Gorvik Driver 1', 35200, 0, now() - interval 1 hour, "
                          "'2006-01-01 01:01', 'Shift of Corps', 'Gorvik mortuary - Davelo chapel', 'Samuel Dube', 'Go0000017', '00001234', "
                          "'2006-01-01 01:01', '1', '', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Administrator', now() - interval 50 minute, "
                          "now() - interval 1 hour), "
                          "('Administrator', 'Castry', now() - interval 3 day, 'HVX 202 GP', 'Castry Driver 2', 152000, 152300, now() - interval 3 day, "
                          "now() - interval 3 day + interval 5 hour, 'Long Distance', 'Castry - Fenmar - Castry', '', '', '', now() - interval 3 day, '1', "
                          "'Lindiwe Zulu', null, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Administrator', now() - interval 3 day, now() - interval 3 day)"));
        c.exec(QStringLiteral("insert into tombstone (authno) values ('TS-1042')"));
        // The date lies four days back and netcheck is 'N', so the entry still waits for its
        // check.
        c.exec(QStringLiteral("insert into vehhist (vehreg, reqdate, kmread, detail, mustrep, netcheck) values "
                              "('HVX 303 GP', current_date - interval 4 day, '201000', 'Tracking unit loose after panel repair', 'Y', 'N')"));
        // A planned repatriation transport.
        c.exec(QStringLiteral("insert into repattrip (RegNr, EstDist, CollDate, RouteToColl, RouteToDest, RouteToRet, Driver, KmDisp, Status, "
                              "CollTown, Deceased) values ('HVX 505 GP', '640', current_date + interval 2 day, 'Borelo - Kestrel', "
                              "'Kestrel - Fenmar', 'Fenmar - Borelo', 'Borelo Driver 2', '61000', 'Waiting', 'Kestrel', 'Peter Mahlangu')"));
    });
}

}  // namespace fleet
