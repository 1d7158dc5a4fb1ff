/*
 * Reads and writes generators, their events, services and inspections through SQL and two stored
 * procedures, with no widgets involved. Reads turn rows into plain structs, and a missing row
 * becomes nullopt. Writes run inside a save and mostly carry their precondition in the where
 * clause, so the count of changed rows tells whether the step took place or someone else came
 * first. Events in genevent are told apart by genwhat, and plans and exchange requests move from
 * open to finished on their own row. Service forms go through edits, which compares the stored row
 * with what the form showed.
 */
#include "mortuary/Generators.h"

#include "mortuary/GenRules.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/HeldSave.h"
#include "shared/Session.h"

namespace mortuary::gen {

namespace {

// Keeps an unknown total apart from a real zero: null shows as empty text and 0 as "0".
QString total(const db::Row& r, QStringView col) { return r.isNull(col) ? QString() : QString::number(r.toInt(col)); }

// Reads columns by name, so any query that feeds it has to deliver the whole genevent row; the
// callers use select * for that.
Event eventOf(const db::Row& r) {
    Event e;
    e.tranid = r.toInt(u"tranid");
    e.generator = r.toInt(u"generat");
    e.what = r.str(u"genwhat");
    e.note = r.str(u"gennote");
    e.quan = r.str(u"quan");
    e.irnr = r.str(u"irnr");
    e.endauth = r.str(u"endauth");
    e.irnr2 = r.str(u"irnr2");
    e.user = r.str(u"genuser");
    e.start = r.dateTime(u"starttime");
    e.end = r.dateTime(u"endtime");
    e.sauser = r.str(u"sauser");
    e.sawuser = r.str(u"sawuser");
    e.safeuser = r.str(u"safeuser");
    e.smuser = r.str(u"smuser");
    e.appr = r.str(u"appr");
    e.echdone = r.str(u"echdone");
    e.deluser = r.str(u"deluser");
    e.satime = r.dateTime(u"satime");
    e.sawtime = r.dateTime(u"sawtime");
    e.safedate = r.dateTime(u"safedate");
    e.smdate = r.dateTime(u"smdate");
    return e;
}

// Callers limit or key their queries so that one row is expected; further rows would be ignored.
std::optional<Event> firstEvent(const db::Result& r) {
    if (r.empty()) return std::nullopt;
    return eventOf(r.first());
}

}  // namespace

std::vector<ListRow> list(db::Connection& c) {
    std::vector<ListRow> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, assetnr, branch, fuelatbr, runmin from generat order by tranid"))) {
        out.push_back({r.toInt(u"tranid"), r.str(u"assetnr"), r.str(u"branch"), total(r, u"fuelatbr"), total(r, u"runmin")});
    }
    return out;
}

namespace {
Generator generatorOf(const db::Row& g) {
    Generator o;
    o.tranid = g.toInt(u"tranid");
    o.assetnr = g.str(u"assetnr");
    o.branch = g.str(u"branch");
    o.fuelatbr = g.toInt(u"fuelatbr");
    o.fuelingen = g.toInt(u"fuelingen");
    o.runmin = g.toInt(u"runmin");
    o.laststart = g.dateTime(u"laststart");
    o.lastnote = g.str(u"lastnote");
    o.lastir = g.str(u"lastir");
    o.irnr2 = g.str(u"irnr2");
    o.sauser = g.str(u"sauser");
    o.sawuser = g.str(u"sawuser");
    o.manconf = g.str(u"manconf");
    o.nextserv = g.str(u"nextserv");
    o.satime = g.dateTime(u"satime");
    o.sawtime = g.dateTime(u"sawtime");
    o.lastinsp = g.dateTime(u"lastinsp");
    o.servdate = g.date(u"servdate");
    return o;
}

// Serves load as well as the results of gen_run_end and gen_fuel, so those procedures have to
// return a full generat row for the caller to show the new state.
std::optional<Generator> firstGenerator(const db::Result& r) {
    if (r.empty()) return std::nullopt;
    return generatorOf(r.first());
}
}  // namespace

std::optional<Generator> load(db::Connection& c, qlonglong tranid) {
    return firstGenerator(c.query(QStringLiteral("select * from generat where tranid = ?"), {tranid}));
}

std::optional<Event> event(db::Connection& c, qlonglong tranid) {
    return firstEvent(c.query(QStringLiteral("select * from genevent where tranid = ?"), {tranid}));
}

// Notes the start on the generator's own row and writes no event. The run's figures go to the
// database together when endRun is called.
void startRun(db::Connection& c, const Session& s, qlonglong generator, const Run& r) {
    db::inSave(c, [&] {
        // The marker is a named local declared before the statement, so it is still alive while
        // the update runs; a temporary would be gone by then.
        const db::NotAnEditor follows(db::noteditor::Derived);
        return c.exec(QStringLiteral("update generat set laststart = ?, lastnote = ?, lastuser = ?, lastir = ?, irnr2 = ? where tranid = ?"),
                      {r.start, r.note, s.UserName, r.startAuth, r.irnr, generator});
    });
}

std::optional<Generator> endRun(db::Connection& c, const Session& s, qlonglong generator, const Run& r) {
    // Checked before the save opens, so a run whose end is not after its start writes nothing and
    // returns none. A run shorter than a minute passes with 0 minutes.
    const auto minutes = runMinutes(r.start, r.end);
    if (!minutes) return std::nullopt;
    return db::inSave(c, [&] {
        return firstGenerator(c.query(QStringLiteral("call gen_run_end(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                      {generator, *minutes, r.start, r.end, r.note, s.UserName, r.startAuth, r.endAuth, r.irnr}));
    });
}

// Books one movement through gen_fuel, which gets the event text and the two signed changes. For
// 50 litres, ToGenerator sends FUEL GEN, "50", 50 and -50; ToBranch sends FUEL BRA, "50", 0 and
// 50; Remove sends FUEL BRA, "-50", 0 and -50. The litres are expected to be above 0, as
// gen::litres gives them, since the signs are set here.
std::optional<Generator> moveFuel(db::Connection& c, const Session& s, qlonglong generator, Fuel kind, int litres, const QDateTime& when) {
    const QString quan = kind == Fuel::Remove ? QStringLiteral("-") + QString::number(litres) : QString::number(litres);
    const QString what = kind == Fuel::ToGenerator ? QStringLiteral("FUEL GEN") : QStringLiteral("FUEL BRA");
    const int in = kind == Fuel::ToGenerator ? litres : 0;
    const int branch = kind == Fuel::ToBranch ? litres : -litres;
    return db::inSave(c, [&] {
        return firstGenerator(c.query(QStringLiteral("call gen_fuel(?, ?, ?, ?, ?, ?, ?)"), {generator, what, quan, when, s.UserName, in, branch}));
    });
}

std::optional<Event> openPlan(db::Connection& c, qlonglong generator) {
    // An open plan carries the end time 1970-01-01 that plan() gives it, so anything before 1971
    // means not yet delivered. The lowest tranid wins, the same order deliver() uses.
    return firstEvent(c.query(QStringLiteral("select * from genevent where generat = ? and genwhat = 'FUEL PLAN' and endtime < '1971-01-01' "
                                             "order by tranid limit 1"),
                              {generator}));
}

std::optional<Event> lastDelivery(db::Connection& c, qlonglong generator) {
    // The bound at 2000 leaves out open plans with their 1970 end time. Among deliveries with the
    // same end time the higher tranid counts as the later one.
    return firstEvent(c.query(QStringLiteral("select * from genevent where generat = ? and genwhat = 'FUEL PLAN' and endtime > '2000-01-01' "
                                             "order by endtime desc, tranid desc limit 1"),
                              {generator}));
}

// Returns true when a plan was added and false when the generator already has an open one. The
// test and the insert are a single statement, so there is no separate read that could be out of
// date.
bool plan(db::Connection& c, const Session& s, qlonglong generator, int litres, const QDate& transport) {
    // Two plans at once meet as a deadlock; run again, the second finds the
    // first. The unique key on a generator's open plan stands behind it.
    try {
        return held::inSaveIfWritten(
            c,
            [&] {
                // The select yields one row or none, so the count is 1 for a new plan and 0 when
                // an open plan blocks it.
                return c.exec(QStringLiteral("insert into genevent (generat, genwhat, quan, starttime, endtime, genuser, curtime) "
                                             "select ?, 'FUEL PLAN', ?, ?, '1970-01-01', ?, current_timestamp from dual "
                                             "where not exists (select 1 from genevent where generat = ? and genwhat = 'FUEL PLAN' "
                                             "and endtime < '1971-01-01')"),
                              {generator, QString::number(litres), transport, s.UserName, generator}) == 1;
            },
            [](bool planned) { return planned; });
    } catch (const db::Error& e) {
        // 1062 is MySQL's duplicate key error: another open plan got in first, which is the same
        // answer as finding it. Other errors go on to the caller.
        if (e.code() != 1062) throw;
        return false;
    }
}

// Closes the oldest open plan, the one openPlan() returns, by giving it a real end time. A second
// call finds no open plan and returns false, unless a further one is waiting.
bool deliver(db::Connection& c, const Session& s, qlonglong generator) {
    return db::inSave(c, [&] {
               const db::NotAnEditor stamp(db::noteditor::Stamp);
               return c.exec(QStringLiteral("update genevent set endtime = current_timestamp, deluser = ? "
                                            "where generat = ? and genwhat = 'FUEL PLAN' and endtime < '1971-01-01' order by tranid limit 1"),
                             {s.UserName, generator});
           }) == 1;
}

// Open means not yet carried out, whatever the decision: decide() leaves echdone alone, so an
// approved or refused request is still found here until echdone says otherwise.
std::optional<Event> openExchange(db::Connection& c, qlonglong generator) {
    return firstEvent(c.query(QStringLiteral("select * from genevent where generat = ? and genwhat = 'Ech' "
                                             "and (echdone is null or echdone = 'No') order by tranid limit 1"),
                              {generator}));
}

// Key 0 adds a request and returns its new tranid. Any other key changes that request and returns
// the same key, or 0 when it was decided, carried out or altered in the meantime, so the caller
// has to read it again.
qlonglong request(db::Connection& c, const Session& s, qlonglong generator, qlonglong key, int litres, const QString& where,
                  const QString& seenQuan, const QString& seenNote) {
    // Held as the number, not as typed: done finds the request by these litres.
    const QString quan = QString::number(litres);
    if (key == 0) {
        return db::inSave(c, [&] {
            c.exec(QStringLiteral("insert into genevent (generat, genwhat, quan, starttime, gennote, genuser) values (?, 'Ech', ?, current_timestamp, ?, ?)"),
                   {generator, quan, where, s.UserName});
            return qlonglong(c.lastInsertId());
        });
    }
    // A request may change only while it is undecided and open, and holds
    // what the panel showed: another desk's change is never written over.
    const quint64 n = db::inSave(c, [&] {
        const db::NotAnEditor seen(db::noteditor::Conditional);
        // Null and empty count as the same for appr, quan and gennote, because the panel shows
        // both as empty text. If the panel showed 200 and the row now holds 250, no row matches
        // and nothing changes.
        return c.exec(QStringLiteral("update genevent set quan = ?, starttime = current_timestamp, gennote = ?, genuser = ? "
                                     "where tranid = ? and genwhat = 'Ech' and coalesce(appr, '') = '' "
                                     "and (echdone is null or echdone = 'No') and coalesce(quan, '') = ? and coalesce(gennote, '') = ?"),
                      {quan, where, s.UserName, key, seenQuan, seenNote});
    });
    return n == 1 ? key : 0;
}

// A decision is taken once: the update needs an empty appr, so after a Yes or a No a second call
// changes no row and returns false. From then on request() cannot alter the litres that were
// decided on.
bool decide(db::Connection& c, const Session& s, qlonglong key, bool approved) {
    return db::inSave(c, [&] {
               const db::NotAnEditor step(db::noteditor::StatusStep);
               return c.exec(
                   QStringLiteral("update genevent set appr = ?, smuser = ?, smdate = current_timestamp "
                                  "where tranid = ? and genwhat = 'Ech' and coalesce(appr, '') = '' and (echdone is null or echdone = 'No')"),
                   {approved ? QStringLiteral("Yes") : QStringLiteral("No"), s.UserName, key});
           }) == 1;
}

// Carries out an approved exchange. The request is claimed first, and only then are the two events
// written and the branch's fuel lowered, all in one save, so that the log and the total move
// together.
Done done(db::Connection& c, const Session& s, qlonglong generator, qlonglong key, int litres) {
    const QString quan = QString::number(litres);
    return db::inSave(c, [&] {
        // Done once, only when approved, for the litres the request holds.
        const db::NotAnEditor step(db::noteditor::StatusStep);
        // The update is both test and claim: of two users pressing at once, the second no longer
        // finds echdone open and books nothing. A request approved for 200 litres does not match a
        // call with 150.
        if (c.exec(QStringLiteral("update genevent set echdone = 'Yes' where tranid = ? and generat = ? and genwhat = 'Ech' and appr = 'Yes' "
                                  "and (echdone is null or echdone = 'No') and quan = ?"),
                   {key, generator, quan}) != 1) {
            // The row is read again just to name the reason. A request neither approved nor done
            // gives NotApproved; one that is missing, already done, or approved for other litres
            // or another generator gives Gone.
            const auto e = event(c, key);
            return e && e->echdone != QLatin1String("Yes") && e->appr != QLatin1String("Yes") ? Done::NotApproved : Done::Gone;
        }
        c.exec(QStringLiteral("insert into genevent (generat, genwhat, curtime, genuser, quan) values (?, 'FUEL EXCH', current_timestamp, ?, ?)"),
               {generator, s.UserName, quan});
        // The branch side is logged as a negative FUEL BRA, the same form moveFuel uses when fuel
        // leaves the branch.
        c.exec(QStringLiteral("insert into genevent (generat, genwhat, curtime, genuser, quan, starttime) "
                              "values (?, 'FUEL BRA', current_timestamp, ?, ?, current_timestamp)"),
               {generator, s.UserName, QStringLiteral("-") + quan});
        const db::NotAnEditor counting(db::noteditor::Counter);
        // Subtracts within the database instead of writing a total worked out here, so a movement
        // booked by another desk is kept. 500 less 200 gives 300; a null total counts as 0 and
        // becomes -200.
        c.exec(QStringLiteral("update generat set fuelatbr = coalesce(fuelatbr, 0) - ? where tranid = ?"), {litres, generator});
        return Done::Done;
    });
}

// Signs a RUN event as Safety or, for the other choice, in smuser. A stored name under five
// characters after trimming counts as unsigned, the same limit as isSigned, so a full signature is
// not replaced and a late second signer gets false.
bool signRun(db::Connection& c, const Session& s, qlonglong event, RunSign which) {
    const QString sql = which == RunSign::Safety
        ? QStringLiteral("update genevent set safeuser = ?, safedate = current_timestamp "
                         "where tranid = ? and genwhat = 'RUN' and char_length(trim(coalesce(safeuser, ''))) < 5")
        : QStringLiteral("update genevent set smuser = ?, smdate = current_timestamp "
                         "where tranid = ? and genwhat = 'RUN' and char_length(trim(coalesce(smuser, ''))) < 5");
    const db::NotAnEditor stamp(db::noteditor::Stamp);
    return db::inSave(c, [&] { return c.exec(sql, {s.UserName, event}); }) == 1;
}

// Signs in sawuser for an official and in sauser otherwise. Unlike signRun it may replace an
// earlier name, but only the one the caller passes in seen; if someone signed in between, no row
// matches and the result is false.
bool signGenerator(db::Connection& c, const Session& s, qlonglong generator, bool official, const QString& seen) {
    const QString sql = official
        ? QStringLiteral("update generat set sawuser = ?, sawtime = current_timestamp where tranid = ? and coalesce(sawuser, '') = ?")
        : QStringLiteral("update generat set sauser = ?, satime = current_timestamp where tranid = ? and coalesce(sauser, '') = ?");
    const db::NotAnEditor stamp(db::noteditor::Stamp);
    return db::inSave(c, [&] { return c.exec(sql, {s.UserName, generator, seen}); }) == 1;
}

// Replaces the N in manconf with the user's name, so a second confirmation finds no N and returns
// false. A generator whose last start lies in 1970 or is null fails the year test and cannot be
// confirmed.
bool confirm(db::Connection& c, const Session& s, qlonglong generator) {
    return db::inSave(c, [&] {
               const db::NotAnEditor stamp(db::noteditor::Stamp);
               return c.exec(QStringLiteral("update generat set manconf = ?, manconftime = current_timestamp where tranid = ? and manconf = 'N' "
                                            "and year(laststart) <> 1970"),
                             {s.UserName, generator});
           }) == 1;
}

std::optional<qlonglong> nextAuth(db::Connection& c, const QString& assetnr) {
    // Handed out and moved on in one statement: two users never get one
    // number. Keyed, so that a lost answer is not a second number.
    return held::inSaveIfWritten(
        c,
        [&]() -> std::optional<qlonglong> {
            const db::NotAnEditor counting(db::noteditor::Counter);
            // last_insert_id(x) makes MySQL remember x for this connection. With nextauth at 17
            // the row moves to 18 and 17 is handed out; a null nextauth hands out 1 and stores 2.
            if (c.exec(QStringLiteral("update generat set nextauth = last_insert_id(coalesce(nextauth, 1)) + 1 where assetnr = ? "
                                      "order by tranid limit 1"),
                       {assetnr}) != 1)
                return std::nullopt;
            // Reads back the value set in the update, not the id of an inserted row. It has to
            // come before any other statement on this connection that sets it anew.
            return qlonglong(c.lastInsertId());
        },
        [](const std::optional<qlonglong>& n) { return n.has_value(); });
}

// Lists a generator's services in the order they were entered. A servrep code other than Serv or
// Reps gives an empty kind, not a guess.
std::vector<ServRow> services(db::Connection& c, qlonglong generator) {
    std::vector<ServRow> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, servdate, retdate, servby, servrep from genserv where generat = ? order by tranid"),
                                    {generator}))
        out.push_back({r.toInt(u"tranid"), r.date(u"servdate"), r.date(u"retdate"), r.str(u"servby"),
                       r.str(u"servrep") == QLatin1String("Serv") ? QStringLiteral("Service")
                       : r.str(u"servrep") == QLatin1String("Reps") ? QStringLiteral("Repair") : QString()});
    return out;
}

std::optional<Service> service(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select * from genserv where tranid = ?"), {tranid});
    if (r.empty()) return std::nullopt;
    const db::Row& g = r.first();
    Service v;
    v.tranid = tranid;
    v.repair = g.str(u"servrep") == QLatin1String("Reps");
    v.date = g.date(u"servdate");
    v.ret = g.date(u"retdate");
    v.by = g.str(u"servby");
    v.loan = g.str(u"loangen");
    // Columns count from 1 and slots from 0: part1 goes to parts[0] and am10 to amounts[9]. Empty
    // slots stay in place, so positions survive loading and saving.
    for (int i = 0; i < 10; ++i) {
        v.parts[i] = g.str(QStringLiteral("part%1").arg(i + 1));
        v.amounts[i] = g.str(QStringLiteral("am%1").arg(i + 1));
    }
    return v;
}

// Adds a new service row and returns its tranid. The SQL is put together from three pieces, and
// the parameters are pushed in the same order as the question marks: five leading values, twenty
// for the slots, then kind, generator and run minutes. A column added in one place needs its value
// at the matching position.
qlonglong saveService(db::Connection& c, const Session& s, qlonglong generator, const Service& v, qlonglong runmin) {
    QString slots;
    db::Params p;
    // An invalid date goes in as a null value, so no date is stored as NULL.
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    p << date(v.date) << v.by << v.loan << date(v.ret) << s.UserName;
    for (int i = 0; i < 10; ++i) {
        // arg replaces both %1 marks with the same number, so i = 0 adds ", part1 = ?, am1 = ?".
        // Only column names are built into the text; the typed values stay parameters.
        slots += QStringLiteral(", part%1 = ?, am%1 = ?").arg(i + 1);
        p << v.parts[i] << v.amounts[i];
    }
    p << (v.repair ? QStringLiteral("Reps") : QStringLiteral("Serv")) << generator << runmin;
    return db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into genserv set donedate = current_timestamp, servdate = ?, servby = ?, loangen = ?, retdate = ?, `user` = ?") +
                   slots + QStringLiteral(", servrep = ?, generat = ?, runmin = ?"),
               p);
        return qlonglong(c.lastInsertId());
    });
}

// The inspection and the generator's lastinsp are written in one save, so the date on the
// generator does not move without an inspection behind it.
void inspect(db::Connection& c, const Session& s, qlonglong generator, const QString& problems, const QString& fuel) {
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into geninsp (generat, inswho, inswhen, inswhat, fuel) values (?, ?, current_timestamp, ?, ?)"),
               {generator, s.UserName, problems, fuel});
        const db::NotAnEditor stamp(db::noteditor::Stamp);
        c.exec(QStringLiteral("update generat set lastinsp = current_timestamp where tranid = ?"), {generator});
    });
}

// Gives a date as text with a midnight time, so 5 March 2024 becomes "2024-03-05 00:00:00". No
// date becomes empty text, which dayOrNull turns into a null value for the date columns.
QString dayText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString(); }

namespace {
QVariant dayOrNull(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// Describes the two next service columns of generat for edits: the column, the caption for
// messages and, for the date, the conversion. nextServiceRow reads and nextService writes with
// this same description, so both cover the same columns.
const edits::Row& nextRow() {
    static const edits::Row row{QStringLiteral("generat"), QStringLiteral("tranid"),
                                {{QStringLiteral("nextserv"), QStringLiteral("Next Service")},
                                 {QStringLiteral("servdate"), QStringLiteral("Service Date"), dayOrNull}}};
    return row;
}

const edits::Row& serviceEdits() {
    // The lambda runs once, on the first call, because the ten pairs of part columns are added in
    // a loop. Later calls return the same object.
    static const edits::Row row = [] {
        edits::Row r{QStringLiteral("genserv"), QStringLiteral("tranid"),
                     {{QStringLiteral("servdate"), QStringLiteral("Service Date"), dayOrNull},
                      {QStringLiteral("servby"), QStringLiteral("Serviced By")},
                      {QStringLiteral("loangen"), QStringLiteral("Loan Generator")},
                      {QStringLiteral("retdate"), QStringLiteral("Return Date"), dayOrNull}}};
        for (int i = 1; i <= 10; ++i) {
            r.fields.push_back({QStringLiteral("part%1").arg(i), QStringLiteral("Part %1").arg(i)});
            r.fields.push_back({QStringLiteral("am%1").arg(i), QStringLiteral("Amount %1").arg(i)});
        }
        return r;
    }();
    return row;
}
}  // namespace

// Turns a service into values keyed by column name. The keys must match the fields in
// serviceEdits(), since the form's memory and the save both rest on them.
edits::Values values(const Service& v) {
    edits::Values out{{QStringLiteral("servdate"), dayText(v.date)},
                      {QStringLiteral("servby"), v.by},
                      {QStringLiteral("loangen"), v.loan},
                      {QStringLiteral("retdate"), dayText(v.ret)}};
    for (int i = 0; i < 10; ++i) {
        out.insert(QStringLiteral("part%1").arg(i + 1), v.parts[size_t(i)]);
        out.insert(QStringLiteral("am%1").arg(i + 1), v.amounts[size_t(i)]);
    }
    return out;
}

std::optional<edits::Values> serviceRow(db::Connection& c, qlonglong tranid) { return edits::read(c, serviceEdits(), tranid); }

// Updates an existing service, checked against the memory m of what the form showed. The outcome
// goes back as it is, so the caller can report a missing row or a conflict.
edits::Saved saveService(db::Connection& c, const Session& s, qlonglong tranid, const Service& v, const edits::Memory& m) {
    return db::inSave(c, [&] {
        const edits::Saved r = edits::write(c, serviceEdits(), tranid, values(v), m);
        const db::NotAnEditor stamp(db::noteditor::Stamp);
        // The user is stamped only when a field was written, so a save without changes leaves the
        // name of whoever changed the service last. It shares the save with the fields, so the two
        // stay together.
        if (!r.written.isEmpty()) c.exec(QStringLiteral("update genserv set `user` = ? where tranid = ?"), {s.UserName, tranid});
        return r;
    });
}

// The keys match nextRow(). Button112Click keeps these same values for the memory after a write,
// so what was sent and what is remembered come from one place.
edits::Values nextServiceValues(const QString& note, const QDate& date) {
    return {{QStringLiteral("nextserv"), note}, {QStringLiteral("servdate"), dayText(date)}};
}

std::optional<edits::Values> nextServiceRow(db::Connection& c, qlonglong generator) { return edits::read(c, nextRow(), generator); }

edits::Saved nextService(db::Connection& c, qlonglong generator, const edits::Values& entered, const edits::Memory& m) {
    return db::inSave(c, [&] { return edits::write(c, nextRow(), generator, entered, m); });
}

// Gives the asset numbers in tranid order, the order list() uses, for the loan generator choice.
QStringList assetNumbers(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select assetnr from generat order by tranid"))) out << r.str(u"assetnr");
    return out;
}

}  // namespace mortuary::gen
