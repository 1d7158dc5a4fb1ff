/*
 * Reads and writes vehicles together with the rows that name them by registration. Opening a
 * vehicle reads its row and one combined history statement, whose general columns toHist turns
 * into the cells of each grid. Changes that belong together, such as a branch move and its
 * vehevent row, run inside one db::inSave, so they stand or fall together. Odometer readings go
 * through a conditional update that judges the reading on file in the database itself. Documents
 * lie in separate image tables, which have to exist before a transaction begins.
 */
#include "fleet/Records.h"

#include <iterator>

#include "fleet/Rules.h"
#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "stock/Api.h"

namespace fleet {

namespace {

// A backquote inside the name is not doubled, so this is for table and column names fixed in the
// code.
QString quoted(const char* name) { return QLatin1Char('`') + QString::fromLatin1(name) + QLatin1Char('`'); }

// Returns the assignments and appends their values to the parameters in the same order. A column
// marked now adds text but no value, so three columns with one of them now give two parameters.
// The caller appends the values of its where clause afterwards.
QString setList(std::initializer_list<Col> cols, db::Params& p) {
    QStringList parts;
    for (const Col& col : cols) {
        if (col.now) {
            parts << quoted(col.name) + QStringLiteral(" = current_timestamp");
        } else {
            parts << quoted(col.name) + QStringLiteral(" = ?");
            p << col.value;
        }
    }
    return parts.join(QStringLiteral(", "));
}

// One part of the history statement: the grid, the line, the key, the code,
// the date and eight texts, named alike in every part.
QString part(int g, int o, const QString& w, const QString& d, const QStringList& texts, const QString& from) {
    // The names and texts go in as pieces of SQL and not as parameters, so they must come from the
    // code. The one marker of a part stands in its from text.
    QString sql = QStringLiteral("select %1 as g, %2 as o, tranid as k, %3 as w, %4 as d").arg(g).arg(o).arg(w, d);
    // A union needs the same number of columns in every part, so texts that a grid does not use
    // are filled with null: Damage gives four, and its c5 to c8 are null.
    for (int i = 0; i < 8; ++i) sql += QStringLiteral(", %1 as c%2").arg(texts.value(i, QStringLiteral("null"))).arg(i + 1);
    return sql + QStringLiteral(" from ") + from;
}

// The history of every grid (or one) as one statement: each part finds its
// rows by an index on the registration (the order lines by category and
// their line's vehicle).
const QString& historySql(Grid only) {
    // One statement is kept for each grid, and the slot at GridCount holds the one for all grids.
    // The text depends on the grid and the code lists alone and not on the vehicle, so it is built
    // at first use and then reused.
    static QString cache[GridCount + 1];
    QString& out = cache[only];
    if (!out.isEmpty()) return out;
    QStringList parts;
    auto want = [&](Grid g) { return only == GridCount || only == g; };
    // Several grids share the vehevent table and differ by their codes. The codes are written into
    // the statement as literals, so they must hold neither a quote nor a question mark, which
    // parameterCount would take for a marker.
    auto events = [&](Grid g, const QStringList& codes) {
        if (!want(g)) return;
        QStringList q;
        for (const QString& c : codes) q << QLatin1Char('\'') + c + QLatin1Char('\'');
        parts << part(g, 0, QStringLiteral("vehwhat"), QStringLiteral("vehwhen"),
                      {QStringLiteral("vehuser"), QStringLiteral("vehres"), QStringLiteral("vehres2"), QStringLiteral("vehres3"),
                       QStringLiteral("veham"), QStringLiteral("vehkm"), QStringLiteral("vehwheel"), QStringLiteral("battpass")},
                      QStringLiteral("vehevent where vehreg = ? and vehwhat in (%1)").arg(q.join(QStringLiteral(", "))));
    };
    const QString none = QStringLiteral("''");
    if (want(Damage))
        parts << part(Damage, 0, none, QStringLiteral("reqdate"),
                      {QStringLiteral("kmread"), QStringLiteral("repaired"), QStringLiteral("amount"), QStringLiteral("detail")},
                      QStringLiteral("vehhist where vehreg = ?"));
    events(Netstar, rules::netstarCodes());
    events(Battery, rules::batteryCodes());
    events(Tyres, rules::tyreCodes());
    events(Service, {rules::code::Service});
    events(BranchGrid, {rules::code::BranchMove});
    if (want(Consumables))
        parts << part(Consumables, 0, none, QStringLiteral("MoveDate"),
                      {QStringLiteral("Description"), QStringLiteral("MoveAmount"), QStringLiteral("`User`"), QStringLiteral("vehkm")},
                      QStringLiteral("stockmove where vehreg = ?"));
    // An order row has nine item places, each with its own vehicle column, so it takes nine parts
    // to find a vehicle's lines. An order with the vehicle in places 1 and 3 gives two history
    // rows, with o telling the places apart.
    if (want(Parts))
        for (int n = 1; n <= 9; ++n)
            parts << part(Parts, n, none, QStringLiteral("null"),
                          {QStringLiteral("Item%1").arg(n), QStringLiteral("Item%1Quan").arg(n), QStringLiteral("pr%1").arg(n),
                           QStringLiteral("item%1rec").arg(n)},
                          QStringLiteral("orders where ordcat = 'Parts' and veh%1 = ?").arg(n));
    if (want(Warranty))
        parts << part(Warranty, 0, none, QStringLiteral("vehdate"),
                      {QStringLiteral("vehkm"), QStringLiteral("vehpart"), QStringLiteral("vehwho"), QStringLiteral("irnr"), QStringLiteral("repby")},
                      QStringLiteral("vehwar where regnr = ?"));
    if (want(TestDrive))
        parts << part(TestDrive, 0, none, QStringLiteral("timestart"),
                      {QStringLiteral("`user`"), QStringLiteral("startkm"), QStringLiteral("branch")},
                      QStringLiteral("trip where vehreg = ? and reason = 'Test Drive'"));
    // A union promises no order by itself. Sorting by g, o and k brings the rows grid by grid,
    // then by item place, then by tranid.
    out = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") h order by g, o, k");
    return out;
}

// Each marker takes the same registration, so the count is all readHistory needs. Parts alone has
// nine markers; the statement for all grids has 18, nine for Parts and one for each of the other
// nine grids.
int parameterCount(const QString& sql) { return int(sql.count(QLatin1Char('?'))); }

// What c1 to c8 mean depends on the grid, so each case must match the list of texts historySql
// gives for it. A column added there shows nowhere until it is picked up here.
HistRow toHist(const db::Row& r) {
    HistRow h;
    h.grid = Grid(r.toInt(u"g"));
    h.key = r.toInt(u"k");
    h.code = r.str(u"w");
    h.when = r.dateTime(u"d");
    const QString c1 = r.str(u"c1"), c2 = r.str(u"c2"), c3 = r.str(u"c3"), c4 = r.str(u"c4"), c5 = r.str(u"c5"), c6 = r.str(u"c6"),
                  c7 = r.str(u"c7"), c8 = r.str(u"c8");
    switch (h.grid) {
    case Damage: h.cells = {c1, c2, c3, c4}; break;                  // km read, repaired, amount, detail
    case Netstar: h.cells = {c1, c2}; break;                         // user, result
    case Battery: h.cells = {c1, c2, c3, c4, c5, c8}; break;         // user, volt, hydro, load, amount, pass/fail
    // The three results become one cell, so 4, 5 and 6 show as "4 5 6". After the wording for the
    // code come km, wheel and amount, which is not the order in which they were selected.
    case Tyres: h.cells = {c1, QStringList{c2, c3, c4}.join(QLatin1Char(' ')), rules::tyreWhat(h.code), c6, c7, c5}; break;
    case Service: h.cells = {c1, c6, c7}; break;                     // user, km, type
    case BranchGrid: h.cells = {c1, c6, c2}; break;                  // user, km, to branch
    case Consumables: h.cells = {c1, c2, c3, c4}; break;             // stock, amount, user, km
    // The fourth cell is the tranid of the order. The last shows N while the item's rec column is
    // empty and Y once it holds something.
    case Parts: h.cells = {c1, c2, c3, QString::number(h.key), c4.isEmpty() ? QStringLiteral("N") : QStringLiteral("Y")}; break;
    case Warranty: h.cells = {c1, c2, c3, c4, c5}; break;            // km, parts, user, ir nr, repaired by
    case TestDrive: h.cells = {c1, c2, c3}; break;                   // user, start km, branch
    default: break;
    }
    return h;
}

std::vector<HistRow> readHistory(db::Connection& c, const QString& regnr, Grid only) {
    const QString& sql = historySql(only);
    db::Params p;
    for (int i = parameterCount(sql); i > 0; --i) p << regnr;
    std::vector<HistRow> out;
    for (const db::Row& r : c.query(sql, p)) out.push_back(toHist(r));
    return out;
}

// Every table and column that names a vehicle by its registration.
struct RegColumn { const char* table; const char* column; };
// saveExisting carries a new registration through this list and remove looks through it for
// history, so an entry added here takes part in both.
constexpr RegColumn kRegColumns[] = {
    {"vehevent", "vehreg"}, {"vehhist", "vehreg"}, {"vehwar", "regnr"}, {"vehpart", "vehreg"},
    {"stockmove", "vehreg"}, {"trip", "vehreg"},
};

}  // namespace

// A missing date becomes a null value in the database and not an invalid date.
db::Value date(const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); }

// Names, marks and values are built in one pass, so they stay in step. A column marked now puts
// current_timestamp among the marks and adds no value. The new id is read from the same connection
// straight after the insert, before another insert can replace it.
qlonglong insert(db::Connection& c, const char* table, std::initializer_list<Col> cols) {
    QStringList names, marks;
    db::Params p;
    for (const Col& col : cols) {
        names << quoted(col.name);
        if (col.now) {
            marks << QStringLiteral("current_timestamp");
        } else {
            marks << QStringLiteral("?");
            p << col.value;
        }
    }
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))), p);
    return qlonglong(c.lastInsertId());
}

// The tranid is appended after setList has added its values, because its marker is the last in the
// statement.
void updateVehicle(db::Connection& c, qlonglong tranid, std::initializer_list<Col> cols) {
    db::Params p;
    const QString set = setList(cols, p);
    p << tranid;
    db::inSave(c, [&] { c.exec(QStringLiteral("update vehicle set ") + set + QStringLiteral(" where tranid = ?"), p); });
}

// Fills the grid with the vehicles and returns nettest of the last row in list order, which need
// not be the latest time of all. An empty list returns an invalid time.
QDateTime list(db::Connection& c, ui::StringGrid& g, bool withSold, int minRows) {
    // A vehicle counts as unsold when vehsold is null, 'N' or empty. registrations uses the same
    // test and order, so change them together.
    const QString sql = withSold ? QStringLiteral("select regnr, branch, available, funeral, type, description, nettest from vehicle "
                                                  "order by branch desc, regnr")
                                 : QStringLiteral("select regnr, branch, available, funeral, type, description, nettest from vehicle "
                                                  "where vehsold is null or vehsold = 'N' or vehsold = '' order by branch desc, regnr");
    ui::ListRows rows(g.block(), {ui::text(QStringLiteral("regnr")), ui::text(QStringLiteral("branch")), ui::text(QStringLiteral("available")),
                                  ui::text(QStringLiteral("funeral")), ui::text(QStringLiteral("type")), ui::text(QStringLiteral("description"))});
    // The position of nettest is looked up once, when the columns arrive, and then used for each
    // row.
    int at = -1;
    // Only the last row's time is wanted: it is made into a local time once.
    db::Stamp last;
    QDateTime lastOther;
    bool lastIsStamp = false;
    c.stream(
        sql, {},
        [&](const db::Columns& cols) {
            rows.columns(cols);
            at = cols.find(u"nettest");
        },
        [&](const db::Row& r) {
            rows.add(r);
            const db::Field f = r.field(at);
            // The flag tells which of the two variables holds the latest row's value, since last
            // and lastOther are not cleared for each other. A null in the final row therefore
            // gives an invalid time even if an earlier row had one.
            lastIsStamp = f.kind == db::Field::Time;
            if (lastIsStamp) last = r.stamp(f.i);
            else lastOther = f.kind == db::Field::Null ? QDateTime() : r.dateTime(u"nettest");
        });
    g.fill(rows.take(), minRows);
    return lastIsStamp ? last.local() : lastOther;
}

QStringList registrations(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle where vehsold is null or vehsold = 'N' or vehsold = '' "
                                                   "order by branch desc, regnr")))
        out << r.str(u"regnr");
    return out;
}

// If a registration occurs twice the row with the lowest tranid is taken. If it is not found,
// l.vehicle stays as it was built, so the caller has to check for that.
Loaded load(db::Connection& c, const Session& s, const QString& member, const QString& regnr) {
    Loaded l;
    const db::Result v = c.query(QStringLiteral("select * from vehicle where regnr = ? order by tranid limit 1"), {regnr});
    if (!v.empty()) l.vehicle = v.first();
    l.history = readHistory(c, regnr, GridCount);
    audit::write(c, s, member, QStringLiteral("Vehicle opened : ") + regnr);
    return l;
}

std::vector<HistRow> history(db::Connection& c, const QString& regnr, Grid g) { return readHistory(c, regnr, g); }

namespace {
QString yn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }
}

// Refuses with text::kExists and id 0 when the registration is on file; otherwise the text is
// empty and the id is the new tranid.
Saved saveNew(db::Connection& c, const Session& s, const Header& h) {
    Q_UNUSED(s);
    return db::inSave(c, [&]() -> Saved {
        // The locking read holds the registration's place in the index, so
        // two workstations cannot both add it.
        if (!c.query(QStringLiteral("select tranid from vehicle where regnr = ? for update"), {h.regnr}).empty()) return {text::kExists, 0, {}};
        const qlonglong id = insert(c, "vehicle",
                                    {{"regnr", h.regnr}, {"branch", h.branch}, {"available", yn(h.available)}, {"funeral", yn(h.funeral)},
                                     {"description", h.description}, {"type", h.type}, {"regdate", date(h.regdate)}, {"netsys", h.netsys},
                                     {"netexp", date(h.netexp)}, {"nextserv", h.nextserv}, {"assetnr", h.assetnr}, {"vehyear", h.vehyear},
                                     {"vehmake", h.make}, {"vehmodel", h.model}, {"chbat", yn(h.chbat)}, {"chtyr", yn(h.chtyr)},
                                     {"chnet", yn(h.chnet)}, {"2radio", h.radio}, {"lpoli", date(h.lpoli)}, {"chser", yn(h.chser)}});
        return {QString(), id, {}};
    });
}

// Saves the edited fields and, on a new registration, carries it to the rows and documents filed
// under the old one. The image tables are settled first; then, in one save, the vehicle is locked,
// the new registration is checked, the edit is written, the other rows follow and the audit lines
// are added.
Saved saveExisting(db::Connection& c, const Session& s, qlonglong tranid, const QString& loadedReg, const edits::Row& row,
                   const edits::Values& entered, const edits::Memory& m) {
    const QString regnr = entered.value(QStringLiteral("regnr"));
    const bool renaming = regnr != m.loaded.value(QStringLiteral("regnr"));
    // Moving the documents to another image table needs that table first
    // (making a table would end the transaction).
    QString fromImages, toImages;
    if (renaming) {
        // The first call creates nothing, so an empty name means there are no documents to move.
        // The second may create the new table, but only if the first found one.
        fromImages = imageTableFor(c, loadedReg, false);
        toImages = imageTableFor(c, regnr, !fromImages.isEmpty());
    }
    return db::inSave(c, [&]() -> Saved {
        // The lock holds the row until the save ends, so the values read here are still the ones
        // being replaced when the edit is written.
        const db::Result now = c.query(QStringLiteral("select regnr, nextserv from vehicle where tranid = ? for update"), {tranid});
        if (now.empty()) return {text::kGone, 0, {edits::Saved::Gone, {}, {}}};
        // What the history rows carry now, and the next service the audit says it was.
        const QString was = now.first().str(u"regnr"), wasNext = now.first().str(u"nextserv");
        // The vehicle's own row is left out by its tranid, so only another vehicle with this
        // registration stops the save.
        if (renaming && !c.query(QStringLiteral("select tranid from vehicle where regnr = ? and tranid <> ? for update"), {regnr, tranid}).empty())
            return {text::kTaken, 0, {}};
        // An edit that was not written goes back to the caller before any other table is touched.
        const edits::Saved e = edits::write(c, row, tranid, entered, m);
        if (e.kind != edits::Saved::Written) return {QString(), tranid, e};
        QStringList audits;
        // The old registration is the one read under the lock and not the one loaded in the form,
        // so the rows are looked up by what they carry now.
        if (e.written.contains(QStringLiteral("regnr")) && was != regnr) {
            // The new registration carried to the rows that name the vehicle.
            const db::NotAnEditor follows(db::noteditor::Derived);
            for (const RegColumn& rc : kRegColumns)
                c.exec(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(quoted(rc.table), quoted(rc.column)), {regnr, was});
            if (!fromImages.isEmpty()) {
                // Two registrations can share one image table, and then renaming in place is
                // enough. Otherwise the documents are copied before the old ones are deleted; the
                // copies get new tranids, and the sort by tranid is there to keep their order.
                if (fromImages == toImages) {
                    c.exec(QStringLiteral("update %1 set vehreg = ? where vehreg = ?").arg(fromImages), {regnr, was});
                } else {
                    c.exec(QStringLiteral("insert into %1 (vehreg, `user`, description, datemod, imagetype, itype, image1) "
                                          "select ?, `user`, description, datemod, imagetype, itype, image1 from %2 where vehreg = ? order by tranid")
                               .arg(toImages, fromImages),
                           {regnr, was});
                    c.exec(QStringLiteral("delete from %1 where vehreg = ?").arg(fromImages), {was});
                }
            }
            audits << QStringLiteral("Vehicle registration changed, was : %1, now : %2").arg(was, regnr);
        }
        if (e.written.contains(QStringLiteral("nextserv")))
            audits << QStringLiteral("Vehicle service updated, %1, was : %2, now : %3 ")
                          .arg(regnr, wasNext, entered.value(QStringLiteral("nextserv")));
        // The audit lines belong to the same save, so a save that fails leaves none behind.
        if (!audits.isEmpty()) audit::write(c, s, QStringLiteral("00000000"), audits);
        return {QString(), tranid, e};
    });
}

edits::Row vehicleRow(std::vector<edits::Field> fields) {
    return {QStringLiteral("vehicle"), QStringLiteral("tranid"), std::move(fields)};
}

// 5 March 2024 gives "2024-03-05 00:00:00", and a missing date gives an empty text.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString(); }

// The derived step runs in the same save as the edit, and also when the edit changed nothing. It
// is skipped when the edit was refused or no function was given, and derivedWrote then keeps its
// initial value.
VehicleEdited editVehicle(db::Connection& c, qlonglong tranid, const edits::Row& row, const edits::Values& entered, const edits::Memory& m,
                   const std::function<bool(const edits::Saved&)>& derived) {
    return db::inSave(c, [&] {
        VehicleEdited out;
        out.edit = edits::write(c, row, tranid, entered, m);
        const bool stands = out.edit.kind == edits::Saved::Written || out.edit.kind == edits::Saved::Unchanged;
        if (stands && derived) out.derivedWrote = derived(out.edit);
        return out;
    });
}

// Returns an empty text once the vehicle is removed and otherwise the reason it was kept. The row
// is locked first, so two workstations cannot both go through the removal.
QString remove(db::Connection& c, const Session& s, const QString& regnr) {
    return db::inSave(c, [&]() -> QString {
        const db::Result found = c.query(QStringLiteral("select tranid from vehicle where regnr = ? for update"), {regnr});
        if (found.empty()) return text::kGone;
        // The probes are joined by "or" into a single yes or no, so one row in one of the tables
        // is enough to keep the vehicle. The parameters are counted from the same list, which
        // gives one registration for each probe.
        QStringList probes;
        for (const RegColumn& rc : kRegColumns)
            probes << QStringLiteral("exists (select 1 from %1 where %2 = ?)").arg(quoted(rc.table), quoted(rc.column));
        db::Params p;
        for (size_t i = 0; i < std::size(kRegColumns); ++i) p << regnr;
        if (c.query(QStringLiteral("select ") + probes.join(QStringLiteral(" or ")) + QStringLiteral(" as h"), p).first().toInt(u"h"))
            return text::kHasHistory;
        c.exec(QStringLiteral("delete from vehicle where regnr = ?"), {regnr});
        audit::write(c, s, QStringLiteral("00000000"), QStringLiteral("Vehicle removed : ") + regnr);
        return QString();
    });
}

void moveBranch(db::Connection& c, const Session& s, qlonglong tranid, const QString& regnr, const QString& to, const QDate& when,
                const QString& km, const QString& from) {
    db::inSave(c, [&] {
        // The branch is the move's, recorded with its journal row.
        const db::NotAnEditor follows(db::noteditor::Derived);
        updateVehicle(c, tranid, {{"branch", to}});
        // vehevent's general columns are reused here: vehres holds the new branch, which toHist
        // shows as the destination, and vehwheel the old one. vehwhen is the date of the move and
        // nowdate the day it was recorded.
        insert(c, "vehevent",
               {{"vehreg", regnr}, {"vehwhat", rules::code::BranchMove}, {"vehwhen", date(when)}, {"vehuser", s.UserName},
                {"nowdate", date(sysinfo::today())}, {"vehres", to}, {"vehkm", km}, {"vehwheel", from}});
    });
}

namespace {

// The stored reading as the rule reads it.
const QString kStoredReading = QStringLiteral("if(trim(odometer) regexp '^[0-9]{1,15}$', cast(trim(odometer) as signed), 1)");

// With 120000 on file, 119999 is refused, 619999 is taken and 620000 is refused. A stored text
// that is not 1 to 15 digits counts as 1, so the highest reading then taken is 500000. The key's
// marker stands in the where text, which is why the key comes second among the parameters.
// Checking and writing in one statement leaves no gap for another workstation's reading.
bool take(db::Connection& c, const QString& where, const db::Value& key, qlonglong reading) {
    // The rule is the statement's own condition on the reading on file.
    const db::NotAnEditor rule(db::noteditor::Conditional);
    return c.exec(QStringLiteral("update vehicle set odometer = ? where %1 and ? >= %2 and ? - %2 < 500000").arg(where, kStoredReading),
                  {QString::number(reading), key, reading, reading}) > 0;
}

OdometerSet set(db::Connection& c, const QString& where, const db::Value& key, const QString& reading) {
    // A text that is not a whole number is turned away before the database is asked.
    const auto v = rules::whole(reading);
    if (!v) return {Reading::NotWhole, {}};
    if (take(c, where, key, *v)) return {Reading::Taken, {}};
    // Refused: only now is the reading on file read, to say why.
    const db::Result r = c.query(QStringLiteral("select odometer, %1 as n from vehicle where %2").arg(kStoredReading, where), {key});
    if (r.empty()) return {Reading::NoVehicle, {}};
    // The comparison uses the reading as the rule counts it, but the text handed back is the one
    // stored. With "abc" on file a reading of 0 is Below, because "abc" counts as 1, and the
    // message quotes "abc".
    return {*v < r.first().toInt(u"n") ? Reading::Below : Reading::TooFar, r.first().str(u"odometer").trimmed()};
}

}  // namespace

OdometerSet setOdometer(db::Connection& c, const QString& regnr, const QString& reading) {
    return set(c, QStringLiteral("regnr = ?"), regnr, reading);
}

OdometerSet setOdometer(db::Connection& c, qlonglong tranid, const QString& reading) {
    return set(c, QStringLiteral("tranid = ?"), tranid, reading);
}

// For a caller that already has a number and needs no reason for a refusal.
bool takeOdometer(db::Connection& c, const QString& regnr, qlonglong reading) { return take(c, QStringLiteral("regnr = ?"), regnr, reading); }

// Replaces a reading posted earlier, even by a lower one, as long as the file still holds the
// posted one. With 150000 posted and still on file, 105000 is taken; if the file has moved on to
// 151000 the usual rule applies and 105000 is refused as too low.
bool correctPostedOdometer(db::Connection& c, const QString& regnr, qlonglong posted, qlonglong reading) {
    const db::NotAnEditor rule(db::noteditor::Conditional);
    return c.exec(QStringLiteral("update vehicle set odometer = ? where regnr = ? and (%1 = ? or (? >= %1 and ? - %1 < 500000))").arg(kStoredReading),
                  {QString::number(reading), regnr, posted, reading, reading}) > 0;
}

// Gives an empty text for a reading that was taken. The 500000 in the wording repeats the limit in
// take, so the two must change together.
QString odometerRefusal(const OdometerSet& r, const QString& regnr, const QString& typed) {
    const QString onFile = r.stored.isEmpty() ? QStringLiteral("none") : r.stored + QStringLiteral(" km");
    switch (r.result) {
    case Reading::Taken: return {};
    case Reading::NotWhole: return QStringLiteral("The odometer reading \"%1\" is not a whole number of km.").arg(typed.trimmed());
    case Reading::Below:
        return QStringLiteral("The odometer reading %1 is below the reading on file for %2 (%3).").arg(typed.trimmed(), regnr, onFile);
    case Reading::TooFar:
        return QStringLiteral("The odometer reading %1 is 500000 km or more above the reading on file for %2 (%3).").arg(typed.trimmed(), regnr, onFile);
    case Reading::NoVehicle: return QStringLiteral("Vehicle %1 is not on file.").arg(regnr);
    }
    return {};
}

// The journal row is written only after the reading was taken; a refusal returns its wording and
// leaves no trace in vehevent. The row keeps the new reading in vehres and the branch in vehwheel.
QString correctOdometer(db::Connection& c, const Session& s, qlonglong tranid, const QString& regnr, const QString& reading,
                        const QString& km, const QString& branch) {
    return db::inSave(c, [&]() -> QString {
        const OdometerSet r = setOdometer(c, tranid, reading);
        if (r.result != Reading::Taken) return odometerRefusal(r, regnr, reading);
        insert(c, "vehevent",
               {{"vehreg", regnr}, {"vehwhat", rules::code::Odometer}, {"vehwhen", date(sysinfo::today())}, {"vehuser", s.UserName},
                {"nowdate", date(sysinfo::today())}, {"vehres", reading.trimmed()}, {"vehkm", km}, {"vehwheel", branch}});
        return QString();
    });
}

void completeService(db::Connection& c, const Session& s, qlonglong tranid, const Completion& d) {
    // Each line of the report is closed with a brace, so two lines "a" and "b" become "a}" and
    // "b}". An empty report is kept apart because split still returns one empty line for it, which
    // would be stored as a lone brace.
    QStringList lines = d.report.split(QLatin1Char('\n'));
    if (!d.report.isEmpty())
        for (QString& l : lines) l += QLatin1Char('}');
    const QString report = d.report.isEmpty() ? QString() : lines.join(QLatin1Char('\n'));
    db::inSave(c, [&] {
        // The service type goes into both vehwheel and servtyp; the Service grid reads it from
        // vehwheel. vehwhen takes the planned date and servddate the day the work was completed.
        insert(c, "vehevent",
               {{"vehreg", d.regnr}, {"vehwhat", rules::code::Service}, {"vehwhen", date(d.planned)}, {"vehuser", s.UserName},
                {"nowdate", date(sysinfo::today())}, {"vehres", d.tread1}, {"vehkm", d.odometer}, {"vehwheel", d.serviceType},
                {"ordnr", d.order}, {"mechrep", report}, {"vehres2", d.tread2}, {"vehres3", d.tread3}, {"servddate", date(d.completed)},
                {"servtyp", d.serviceType}, {"servcom", d.notes}, {"servby", d.servicedBy}, {"servlrep", yn(d.brakesReplaced)},
                {"linbra", d.brand}, {"brlin", d.lining}, {"brpad", d.pads}});
        // The service done sets what follows from it.
        const db::NotAnEditor follows(db::noteditor::Derived);
        // The planned service is cleared with a blank order and 1 January 1970, and mechread goes
        // back to N. The next service and the brake marks come from the completion form.
        updateVehicle(c, tranid,
                      {{"servord", QStringLiteral(" ")}, {"servplan", QDate(1970, 1, 1)}, {"mechread", QStringLiteral("N")},
                       {"nextserv", d.nextService}, {"5kkm", db::Value()}, {"brline", d.liningDue}, {"brpad", d.padsDue},
                       {"brakemail", db::Value()}, {"nextdate", date(d.nextDate)}});
        // The result is not looked at, so a refused reading does not undo the service; the
        // vehevent row above keeps the reading as typed.
        setOdometer(c, tranid, d.odometer);
    });
}

std::vector<Consumable> consumables(db::Connection& c) {
    std::vector<Consumable> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, Description, Branch, stockmeas, OnHand from stock "
                                                   "where StockCode like 've%' order by StockCode")))
        out.push_back({r.str(u"Description"), r.str(u"OnHand"), r.str(u"stockmeas"), r.str(u"Branch")});
    return out;
}

// The amount comes in without a sign and the direction sets it: 5 going out is posted as -5, while
// the journal keeps 5. Only outgoing stock names a vehicle and its km. The answer is the new
// amount on hand, or nothing if no stock line was found for the description in the user's branch.
std::optional<int> moveConsumable(StockApi& api, db::Connection& c, const Session& s, const QString& description, int amount, bool out,
                                  const QString& regnr, const QString& km) {
    return db::inSave(c, [&]() -> std::optional<int> {
        stock::Line l;
        l.by = stock::By::Description;
        l.key = description;
        l.branch = s.UserBranch;
        l.change = out ? -amount : amount;
        stock::Journal j;
        j.amount = QString::number(amount);
        j.reason = description;
        if (out) {
            j.vehreg = regnr;
            j.vehkm = km;
        }
        l.journal = j;
        const auto posted = api.post(c, s, {l});
        audit::write(c, s, out ? QStringLiteral("Vehicle consumables outgoing stock") : QStringLiteral("Vehicle consumables incoming stock"));
        if (posted.empty() || !posted.front().found) return std::nullopt;
        return posted.front().onHand;
    });
}

// Returns the quoted name of the image table for this registration, or an empty text if it does
// not exist and may not be created. Creating a table ends an open transaction in MySQL, so a call
// that may create one belongs before the save, as in saveExisting.
QString imageTableFor(db::Connection& c, const QString& regnr, bool create) {
    const QString name = rules::imageTable(regnr);
    // Always "vehimage" and digits; the names are checked again when quoted.
    const QStringList tables = db::tableNames(c);
    if (!tables.contains(name)) {
        if (!create) return QString();
        // "if not exists" covers another workstation creating the table since the names were read.
        c.exec(QStringLiteral("create table if not exists `%1` like `vehimage`").arg(name));
        // The list of tables was read before the creation and lacks the new name, so the name
        // itself is given as the allowed list.
        return db::quoteIdent(name, {name});
    }
    return db::quoteIdent(name, tables);
}

// The first document creates the image table. The returned id counts within that table, so it
// identifies a document only together with the registration. Note the crossed names: the extension
// goes into imagetype and the type into itype.
qlonglong storeImage(db::Connection& c, const Session& s, const QString& regnr, const QString& description, const QString& type,
                     const QString& extension, const QByteArray& bytes) {
    const QString table = imageTableFor(c, regnr, true);
    c.exec(QStringLiteral("insert into %1 (vehreg, `user`, description, datemod, imagetype, itype, image1) "
                          "values (?, ?, ?, current_timestamp, ?, ?, ?)")
               .arg(table),
           {regnr, s.UserName, description, extension, type, bytes});
    return qlonglong(c.lastInsertId());
}

}  // namespace fleet
