/*
 * Fills a database with demonstration fleet data: five vehicles and a history for some of them,
 * made of events, a warranty part, a damage event, an ordered part and trips, plus consumables in
 * stock. The vehicles come first and the other rows refer to them by registration, so the
 * registrations in the later statements must match the table of vehicles. The main rows go in as
 * one transaction, after which the trip and register seeders run. Most dates are counted from the
 * current day, so the data looks recent whenever it is seeded.
 */
#include "fleet/DemoFleet.h"
#include "fleet/TripDemo.h"

#include "fleet/Registers.h"
#include "platform/db/Db.h"

namespace fleet {

// Stock is handled per branch: the check looks for ve001 alone, and when it is absent both ve001
// and ve002 are inserted, so the two are expected to come and go together.
void seedDemoFleet(db::Connection& c) {
    // One vehicle with a branch is enough to skip everything, the two seeders at the end included.
    // The loop below sets branch, so a second run stops here and the plain inserts are not
    // repeated.
    if (!c.query(QStringLiteral("select tranid from vehicle where branch is not null limit 1")).empty()) return;
    db::inTransaction(c, [&] {
        // The transfer requests' vehicles get their register details; a few more join them.
        const char* vehicles[][10] = {
            {"HVX 101 GP", "Borelo", "Y", "Y", "2 X 4", "Hearse, silver", "Toyota", "Quantum", "84500", "90000"},
            {"HVX 202 GP", "Castry", "Y", "Y", "Executive", "Family car, black", "Mercedes", "E200", "152300", "150000"},
            {"HVX 303 GP", "Workshop", "N", "N", "4 X 4", "Bakkie, white", "Nissan", "Navara", "201000", "210000"},
            {"HVX 404 GP", "Gorvik", "Y", "Y", "2 X 4", "Hearse, black", "Toyota", "Hiace", "35200", "45000"},
            {"HVX 505 GP", "Head Office", "Y", "N", "Executive", "Manager's car", "BMW", "320i", "61000", "60000"},
        };
        for (const auto& v : vehicles) {
            const QString reg = QString::fromLatin1(v[0]);
            // A vehicle that is already registered is kept and only gets its details from the
            // update; a missing one is first added with just its registration.
            if (c.query(QStringLiteral("select tranid from vehicle where regnr = ?"), {reg}).empty())
                c.exec(QStringLiteral("insert into vehicle (regnr) values (?)"), {reg});
            // The nine placeholders in the set list take v[1] to v[9] in order, and the
            // registration comes last for the where clause. Odometer and next service differ on
            // purpose of variety: HVX 101 GP has 90000 - 84500 = 5500 km to go, while HVX 202 GP
            // is 152300 - 150000 = 2300 km past it.
            c.exec(QStringLiteral("update vehicle set branch = ?, available = ?, funeral = ?, type = ?, description = ?, vehmake = ?, vehmodel = ?, "
                                  "odometer = ?, nextserv = ?, servint = '15000', servmon = '6', servtype = 'Minor', chbat = 'Y', chtyr = 'Y', "
                                  "chnet = 'Y', chser = 'Y', regdate = current_date + interval 5 month, lpoli = current_date - interval 20 day, "
                                  "nextbat = current_date + interval 10 day, nexttyr = current_date + interval 12 day, netsys = 'Netstar Gold', "
                                  "netexp = current_date + interval 1 year, conttype = 'Month to month', tyrsize = '195/65R15', tyrpres = '2.2', "
                                  "batnr = 'BT-4471', batwarex = current_date + interval 8 month, finhouse = 'Brenvale Motor Finance', "
                                  "insure = 'Brenvale Short Term', inspol = 'ST-20931', vehyear = '2019', assetnr = 'FL-0042', tyreord = ' ', servord = ' ' "
                                  "where regnr = ?"),
                   {QString::fromLatin1(v[1]), QString::fromLatin1(v[2]), QString::fromLatin1(v[3]), QString::fromLatin1(v[4]),
                    QString::fromLatin1(v[5]), QString::fromLatin1(v[6]), QString::fromLatin1(v[7]), QString::fromLatin1(v[8]),
                    QString::fromLatin1(v[9]), reg});
        }
        // The readings of HVX 101 GP rise with time, 70000 at 90 days ago, 75000 at 60 and 84000
        // at 18, and stay below its odometer of 84500. Keep that order when changing them.
        c.exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, nowdate, vehres, vehres2, vehres3, battpass, vehkm, vehwheel) values "
                              "('HVX 101 GP', '2', current_date - interval 20 day, 'Administrator', now(), '12.6', '1.28 1.28 1.26 1.28 1.26 1.28', '', 'Pass', null, null), "
                              "('HVX 101 GP', '4', current_date - interval 18 day, 'Administrator', now(), '6', '6', '5', null, '84000', 'Left Front'), "
                              "('HVX 101 GP', '6', current_date - interval 60 day, 'Administrator', now(), '7', '7', '6', null, '75000', 'Minor'), "
                              "('HVX 101 GP', '7', current_date - interval 90 day, 'Administrator', now(), 'Borelo', null, null, null, '70000', 'Head Office'), "
                              "('HVX 101 GP', '111', current_date - interval 30 day, 'Administrator', now(), 'Pass', null, null, null, null, null), "
                              "('HVX 202 GP', '2', current_date - interval 40 day, 'Administrator', now(), '12.2', '1.24 1.24 1.22 1.24 1.24 1.24', '', 'Fail', null, null)"));
        c.exec(QStringLiteral("insert into vehwar (regnr, vehkm, vehdate, vehpart, vehwho, vehwhen, irnr, repby) values "
                              "('HVX 101 GP', '82000', current_date - interval 45 day, 'Water pump', 'Administrator', now(), 'IR 118', 'Borelo Motors')"));
        // The reading of 151900 lies 400 km under the vehicle's odometer of 152300, in keeping
        // with an event 15 days old.
        c.exec(QStringLiteral("insert into vehhist (vehreg, reqdate, kmread, repaired, amount, detail) values "
                              "('HVX 202 GP', current_date - interval 15 day, '151900', 'Castry Panelbeaters', '3450.00', 'Rear bumper dented while parking')"));
        c.exec(QStringLiteral("insert into vehpart (vehreg, part, quan, price, pord, partwho, partwhen, partrec, partrecwho, partrecwhen) values "
                              "('HVX 404 GP', 'Wiper blades', '2', '180', 'PO 5521', 'Administrator', now(), 'N', 'None', '2001-01-01')"));
        // The two trips join up: the older runs from 83800 to 84100 and the newer from 84100 to
        // 84160, again under the odometer of 84500.
        c.exec(QStringLiteral("insert into trip (vehreg, reason, timestart, `user`, startkm, endkm, branch) values "
                              "('HVX 101 GP', 'Test Drive', now() - interval 3 day, 'Administrator', '84100', '84160', 'Borelo'), "
                              "('HVX 101 GP', 'Funeral', now() - interval 10 day, 'Administrator', '83800', '84100', 'Borelo')"));
        // Vehicle consumables at Borelo and Head Office.
        for (const char* branch : {"Borelo", "Head Office"})
            if (c.query(QStringLiteral("select tranid from stock where StockCode = 've001' and Branch = ?"), {QString::fromLatin1(branch)}).empty())
                c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas, Creator) values "
                                      "('ve001', ?, 'Engine oil 5L', 12, 'Can', 'Demo'), ('ve002', ?, 'Windscreen washer 1L', 20, 'Bottle', 'Demo')"),
                       {QString::fromLatin1(branch), QString::fromLatin1(branch)});
    });
    // Both run after the transaction above has ended, and only when the check at the top let the
    // seeding through.
    seedDemoTrips(c);
    seedDemoRegisters(c);
}

}  // namespace fleet
