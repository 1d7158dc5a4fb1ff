/*
 * Fills an empty generator table with four demo generators, their event log and two service
 * records. A first query stops the run as soon as generat holds a row, and the inserts then share
 * one transaction. The generators must go in first, because events and services find their tranid
 * through the asset number. Apart from the 1970-01-01 values, dates are offsets from the present,
 * so the data look recent whenever they are seeded.
 */
#include "mortuary/GenDemo.h"

#include "platform/db/Db.h"

namespace mortuary {

void seedDemoGenerators(db::Connection& c) {
    // One row in generat is enough to stop, whoever created it, so demo data are not mixed into a
    // table already in use. The event and service tables are not looked at.
    if (!c.query(QStringLiteral("select tranid from generat limit 1")).empty()) return;
    // The transaction matters because of the test above: if the generators stayed while the events
    // failed, the next call would find rows and leave the demo incomplete.
    db::inTransaction(c, [&] {
        // Castry idle after two runs; Borelo running, waiting for the manager; Gorvik with a
        // delivery planned and an exchange asked for; Head Office idle, serviced.
        c.exec(QStringLiteral(
            "insert into generat (assetnr, branch, fuelatbr, fuelingen, runmin, laststart, lastnote, lastuser, lastir, sauser, satime, "
            "sawuser, sawtime, manconf, nextauth, lastinsp, nextserv, servdate) values "
            "('GEN-1207', 'Castry', 40, 100, 301, '1970-01-01', '', '', '', 'Castry Operator', now() - interval 2 day, "
            "'Workshop Official', now() - interval 2 day, 'Administrator', 12, now() - interval 9 day, 'Oil and filters', current_date + interval 40 day), "
            "('GEN-0815', 'Borelo', 25, 60, 180, now() - interval 95 minute, 'Load shedding stage 4', 'Borelo Cashier', '7', "
            "'Borelo Cashier', now() - interval 100 minute, 'Workshop Official', now() - interval 100 minute, 'N', 8, null, '', null), "
            "('GEN-2210', 'Gorvik', 15, 0, 0, '1970-01-01', '', '', '', '', null, '', null, '', null, null, '', null), "
            "('GEN-3301', 'Head Office', 80, 220, 1040, '1970-01-01', '', '', '', '', null, '', null, 'Administrator', 41, now() - interval 30 day, "
            "'Major service at 1200 minutes', current_date + interval 90 day)"));
        // The inner select lists events by asset number and the join swaps that for the tranid of
        // the generator; an event whose number matches no generator would be dropped without an
        // error. The column names of the union come from its first select, so later rows must keep
        // the same order. Some totals can be checked: for GEN-1207 the runs of 156 and 145 minutes
        // give its 301, and 140 litres to the branch less 100 into the generator leave 40. The
        // open plan of GEN-2210 ends on 1970-01-01, while the delivered one of GEN-3301 has a real
        // end and a deluser.
        c.exec(QStringLiteral(
            "insert into genevent (generat, genwhat, starttime, endtime, gennote, curtime, genuser, avrun, quan, irnr, endauth, irnr2, "
            "sauser, satime, sawuser, sawtime, safeuser, safedate, smuser, smdate, appr, echdone, deluser) "
            "select g.tranid, e.w, e.st, e.et, e.note, now(), e.u, e.av, e.q, e.ir, e.ea, '', e.sa, e.st, e.saw, e.st, e.safe, e.et, e.sm, e.et, e.ap, e.done, e.del "
            "from generat g join ("
            " select 'GEN-1207' a, 'FUEL BRA' w, now() - interval 10 day st, null et, '' note, 'Castry Operator' u, null av, '140' q, '' ir, '' ea, "
            "   '' sa, '' saw, '' safe, '' sm, null ap, null done, null del union all"
            " select 'GEN-1207', 'FUEL GEN', now() - interval 10 day + interval 1 hour, null, '', 'Castry Operator', null, '100', '', '', '', '', '', '', null, null, null union all"
            " select 'GEN-1207', 'RUN', now() - interval 3 day, now() - interval 3 day + interval 156 minute, 'Storm', 'Castry Operator', 1, null, '10', '11', "
            "   'Castry Operator', 'Workshop Official', 'Administrator', '', null, null, null union all"
            " select 'GEN-1207', 'RUN', now() - interval 2 day, now() - interval 2 day + interval 145 minute, 'Load shedding', 'Castry Operator', 3, null, '12', '13', "
            "   'Castry Operator', 'Workshop Official', '', '', null, null, null union all"
            " select 'GEN-0815', 'FUEL GEN', now() - interval 5 day, null, '', 'Borelo Cashier', null, '60', '', '', '', '', '', '', null, null, null union all"
            " select 'GEN-0815', 'RUN', now() - interval 4 day, now() - interval 4 day + interval 180 minute, 'Outage', 'Borelo Cashier', 3, null, '5', '6', "
            "   'Borelo Cashier', 'Workshop Official', 'Administrator', 'Administrator', null, null, null union all"
            " select 'GEN-2210', 'FUEL BRA', now() - interval 6 day, null, '', 'Administrator', null, '15', '', '', '', '', '', '', null, null, null union all"
            " select 'GEN-2210', 'FUEL PLAN', current_date + interval 2 day, '1970-01-01', '', 'Administrator', null, '50', '', '', '', '', '', '', null, null, null union all"
            " select 'GEN-2210', 'Ech', now() - interval 1 day, null, 'Davelo', 'Administrator', null, '10', '', '', '', '', '', '', null, null, null union all"
            " select 'GEN-3301', 'FUEL PLAN', current_date - interval 20 day, now() - interval 19 day, '', 'Administrator', null, '100', '', '', '', '', '', '', "
            "   null, null, 'Head Office Clerk' union all"
            " select 'GEN-3301', 'RUN', now() - interval 12 day, now() - interval 12 day + interval 240 minute, 'Test run', 'Head Office Clerk', 4, null, '40', '41', "
            "   'Head Office Clerk', 'Workshop Official', 'Administrator', 'Administrator', null, null, null"
            ") e on e.a = g.assetnr"));
        // The select supplies the tranid, and its where clause limits the insert to one row. The
        // loan generator is kept as an asset number, and came back two days after the service
        // date. The 1040 minutes repeat the runmin given to GEN-3301 above.
        c.exec(QStringLiteral(
            "insert into genserv (servrep, generat, servdate, servby, loangen, retdate, `user`, donedate, part1, am1, part2, am2, runmin) "
            "select 'Serv', tranid, current_date - interval 30 day, 'Borelo Motors', 'GEN-2210', current_date - interval 28 day, 'Administrator', "
            "now() - interval 30 day, 'Engine oil 5L', '1', 'Windscreen washer 1L', '2', 1040 from generat where assetnr = 'GEN-3301'"));
        // A repair without a loan generator, returned the day it was done. part2 and am2 are not
        // named, so they take their column defaults, and 301 repeats the runmin of GEN-1207.
        c.exec(QStringLiteral(
            "insert into genserv (servrep, generat, servdate, servby, loangen, retdate, `user`, donedate, part1, am1, runmin) "
            "select 'Reps', tranid, current_date - interval 8 day, 'Workshop', '', current_date - interval 8 day, 'Administrator', "
            "now() - interval 8 day, 'Engine oil 5L', '1', 301 from generat where assetnr = 'GEN-1207'"));
    });
}

}  // namespace mortuary
