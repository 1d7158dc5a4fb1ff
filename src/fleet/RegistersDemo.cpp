// Demo rows of the fleet's registers, on the demo fleet's vehicles.
#include "fleet/Registers.h"
#include "platform/db/Db.h"

namespace fleet {

namespace {
// Users are matched by this Name, and the damage, inspection, trip and fines rows store the same
// text as their driver. If no user carries it, the update changes nothing, yet those rows are
// still written with the name.
const QString kDemoDriver = QStringLiteral("Head Office Clerk");
}

// A single row in vehlog, demo or real, ends the call before anything is written. The seed writes
// its own vehlog rows in the same transaction as the rest, so a second call finds them and adds
// nothing twice. Dates are offsets from the database's clock, fixed at the moment of seeding.
void seedDemoRegisters(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from vehlog limit 1")).empty()) return;
    db::inTransaction(c, [&] {
        // The demo's driver is one the driver lists offer: a login-enabled user marked as a driver.
        c.exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-12-31' where Name = ? and driver is null"), {kDemoDriver});
        // One placeholder per row, both bound to the demo driver; another row with a driver needs
        // another entry in the list.
        c.exec(QStringLiteral("insert into vehhist (vehreg, refnr, reqdate, kmread, detail, reporter, driver, whatwrong, branchcomm, fixed, saldeduc, "
                              "saldone, salwho, salwhen, daterep, updateby) values "
                              "('HVX 101 GP', 'DM-1', current_date - interval 4 day, '84400', 'Left mirror cracked', 'Administrator', ?, "
                              "'Left Front Door : Side Mirror', 'Hit by a passing truck at the cemetery gate', 'N', 'Y', 'N', 'N', '2005-01-01', "
                              "now() - interval 4 day, 'Administrator'), "
                              "('HVX 404 GP', 'DM-2', current_date - interval 2 day, '35150', 'Chip in the windscreen', 'Administrator', ?, "
                              "'WindScreen : Middle', '', 'N', 'N', 'N', 'N', '2005-01-01', now() - interval 2 day, 'Administrator')"),
               {kDemoDriver, kDemoDriver});
        // The log rows below use up numbers 1 and 2 for this vehicle, so its next reference is 3.
        // Adding a demo log row means raising this too.
        c.exec(QStringLiteral("update vehicle set nextref = '3' where regnr = 'HVX 101 GP'"));
        // The database builds the reference from registration, current year and number: seeded in
        // 2031, the first is HVX 101 GP/2031/1.
        c.exec(QStringLiteral("insert into vehlog (vehreg, `user`, `date`, categ, desc1, refnr, tmref) values "
                              "('HVX 101 GP', 'Administrator', now() - interval 3 day, 'Tyres', 'Rotate the tyres at the next service', "
                              "concat('HVX 101 GP/', year(current_date), '/1'), ''), "
                              "('HVX 101 GP', 'Administrator', now() - interval 1 day, 'Netstar', 'Unit light stays off', "
                              "concat('HVX 101 GP/', year(current_date), '/2'), '')"));
        // The insp text is 56 + 1 + 50 + 2 = 109 characters long, with zeros at positions 57, 108
        // and 109 counted from one. Changing a repeat count shifts every position after it.
        c.exec(QStringLiteral("insert into vehinsp (`user`, vehreg, driver, branch, insp, report, reso, resu, licexp, insdate) values "
                              "('Administrator', 'HVX 101 GP', ?, 'Head Office', concat(repeat('1', 56), '0', repeat('1', 50), '00'), "
                              "'Mirror reported', 'Pass', 'Oil topped up', current_date + interval 5 month, now() - interval 4 day)"),
               {kDemoDriver});
        c.exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch, nowdate, reason, vehkm, polish, washam, polam, intclean, vacu) values "
                              "('HVX 101 GP', now() - interval 2 day, 'Administrator', 'Head Office', now() - interval 2 day, '', '84380', 'Y', '2', '1', "
                              "'Yes', 'Yes')"));
        // Two fills ten days apart give a distance between them: from end reading 83750 to 84320
        // is 570 km.
        c.exec(QStringLiteral("insert into trip (vehreg, reason, timestart, `user`, driver, fuell, startkm, endkm, branch) values "
                              "('HVX 101 GP', 'Re-Fuel', now() - interval 12 day, 'Administrator', ?, '60.00', '83700', '83750', 'Borelo'), "
                              "('HVX 101 GP', 'Re-Fuel', now() - interval 2 day, 'Administrator', ?, '55.50', '84300', '84320', 'Borelo')"),
               {kDemoDriver, kDemoDriver});
        c.exec(QStringLiteral("insert into fines (driver, whatfine, whatpoint, datelost, dateexp, `user`, datedone, comments) values "
                              "(?, 'Speeding', '3', current_date - interval 30 day, current_date + interval 11 month, 'Administrator', now(), 'Paid')"),
               {kDemoDriver});
        // The times fall four days back, like damage DM-1, whose comment tells of the same truck
        // at the cemetery gate.
        c.exec(QStringLiteral("insert into incident (`user`, branch, repdate, whenst, whenfi, repwho, repwhere, repwhat, repwhy) values "
                              "('Administrator', 'Head Office', now() - interval 4 day, now() - interval 4 day, now() - interval 4 day, "
                              "'The driver and a mourner', 'Cemetery gate', 'A passing truck hit the left mirror.', 'The road is narrow')"));
        // Counting from current_date, which is midnight, gives tomorrow 08:00 to 09:00 whatever
        // the hour of seeding; now() would carry the time of day along.
        c.exec(QStringLiteral("insert into bookings (bookwhat, branch, bookwho, bookwhere, starttime, endtime, bookdate, whatnr) values "
                              "('1', 'Borelo', 'Administrator', 'Borelo', current_date + interval 1 day + interval 8 hour, "
                              "current_date + interval 1 day + interval 9 hour, now(), 'HVX 404 GP')"));
        // Stock may already hold these codes, so each is looked up at Head Office first and an
        // existing row keeps its quantity. The same code at another branch does not prevent the
        // insert.
        for (const char* code : {"vehw001", "vehst07"})
            if (c.query(QStringLiteral("select tranid from stock where StockCode = ? and Branch = 'Head Office'"), {QString::fromLatin1(code)}).empty())
                c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas, Creator) values (?, 'Head Office', ?, 40, 'Litre', 'Demo')"),
                       {QString::fromLatin1(code), QString::fromLatin1(code[4] == 'w' ? "Washing liquid" : "Polish")});
    });
}

}  // namespace fleet
