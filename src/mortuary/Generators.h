#pragma once
// The generators' reads and saves, without widgets. A save that writes
// several rows runs in one transaction with a save key; totals change by
// increments in their statements, so two workstations lose nothing.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; class Row; }
struct Session;

namespace mortuary::gen {

struct Generator {
    qlonglong tranid = 0;
    QString assetnr, branch;
    qlonglong fuelatbr = 0, fuelingen = 0, runmin = 0;
    QDateTime laststart;             // invalid or in 1970: no run under way
    QString lastnote, lastir, irnr2;
    QString sauser, sawuser, manconf, nextserv;
    QDateTime satime, sawtime, lastinsp;
    QDate servdate;
    bool running() const { return laststart.isValid() && laststart.date().year() != 1970; }
};

struct ListRow { qlonglong tranid = 0; QString assetnr, branch, fuelatbr, runmin; };
std::vector<ListRow> list(db::Connection& c);
std::optional<Generator> load(db::Connection& c, qlonglong tranid);

struct Event {
    qlonglong tranid = 0, generator = 0;
    QString what, note, quan, irnr, endauth, irnr2, user;
    QDateTime start, end;
    QString sauser, sawuser, safeuser, smuser, appr, echdone, deluser;
    QDateTime satime, sawtime, safedate, smdate;
};
std::optional<Event> event(db::Connection& c, qlonglong tranid);

struct Run {
    QDateTime start, end;
    QString note, startAuth, endAuth, irnr;
};
// The start of a run: the generator has a run under way from `start`.
void startRun(db::Connection& c, const Session& s, qlonglong generator, const Run& r);
// A completed run: its minutes added to runmin and its "RUN" event, in one
// save; the average is left empty while no fuel was put in. Answers the
// generator as it now stands; none when the end is not after the start
// (nothing written).
std::optional<Generator> endRun(db::Connection& c, const Session& s, qlonglong generator, const Run& r);

enum class Fuel { ToGenerator, ToBranch, Remove };
// A fuel movement: its event and its totals in one save; answers the
// generator as it now stands.
std::optional<Generator> moveFuel(db::Connection& c, const Session& s, qlonglong generator, Fuel kind, int litres, const QDateTime& when);

// The open delivery plan ("FUEL PLAN" not yet delivered) and the latest delivered one.
std::optional<Event> openPlan(db::Connection& c, qlonglong generator);
std::optional<Event> lastDelivery(db::Connection& c, qlonglong generator);
// Plans a delivery unless one is open already (false then, nothing written);
// the check and the insert are one statement, so two workstations never both plan.
bool plan(db::Connection& c, const Session& s, qlonglong generator, int litres, const QDate& transport);
// Closes the open plan; false when there was none.
bool deliver(db::Connection& c, const Session& s, qlonglong generator);

// The open exchange request ("Ech" not done).
std::optional<Event> openExchange(db::Connection& c, qlonglong generator);
// A new request (key 0) or a change of the open, undecided one, made only
// while it still holds the litres and note the panel showed (`seenQuan`,
// `seenNote`); returns its key, or 0 when the request was decided or changed
// meanwhile (nothing written).
qlonglong request(db::Connection& c, const Session& s, qlonglong generator, qlonglong key, int litres, const QString& where,
                  const QString& seenQuan = {}, const QString& seenNote = {});
// The decision on an undecided open request; false when it was decided or done meanwhile.
bool decide(db::Connection& c, const Session& s, qlonglong key, bool approved);
enum class Done { Done, NotApproved, Gone };
// An approved request done: it is marked done, the exchange and its branch
// side are written and the fuel leaves the branch (the branch event negative,
// fuelatbr down by the litres), in one save.
Done done(db::Connection& c, const Session& s, qlonglong generator, qlonglong key, int litres);

// Sign-offs, each written once: false when it was signed meanwhile.
enum class RunSign { Safety, Closed };
bool signRun(db::Connection& c, const Session& s, qlonglong event, RunSign which);
// The operator's acknowledgement (official = false) or the official's
// explanation on the generator, written while the stored name is the one
// seen (`seen`); false when another user signed meanwhile.
bool signGenerator(db::Connection& c, const Session& s, qlonglong generator, bool official, const QString& seen);
// The manager's confirmation of the run under way; false when it was confirmed meanwhile.
bool confirm(db::Connection& c, const Session& s, qlonglong generator);
// The next authorisation number of the generator with this asset number,
// taken in one statement; none when there is no such generator.
std::optional<qlonglong> nextAuth(db::Connection& c, const QString& assetnr);

// Services and repairs.
struct ServRow { qlonglong tranid = 0; QDate date, ret; QString by, what; };
std::vector<ServRow> services(db::Connection& c, qlonglong generator);
struct Service {
    qlonglong tranid = 0;
    bool repair = false;
    QDate date, ret;
    QString by, loan;
    std::array<QString, 10> parts, amounts;
};
std::optional<Service> service(db::Connection& c, qlonglong tranid);
// A stored service as its form edits it: servdate, servby, loangen, retdate,
// part1..10, am1..10 (dates as the row reads them, see dayText).
edits::Values values(const Service& v);
std::optional<edits::Values> serviceRow(db::Connection& c, qlonglong tranid);
// A new one (tranid 0): inserted; returns the key.
qlonglong saveService(db::Connection& c, const Session& s, qlonglong generator, const Service& v, qlonglong runmin);
// A stored one: only what the operator changed, each only while the row
// still holds what the form was filled from; the user who saved it with them.
edits::Saved saveService(db::Connection& c, const Session& s, qlonglong tranid, const Service& v, const edits::Memory& m);
void inspect(db::Connection& c, const Session& s, qlonglong generator, const QString& problems, const QString& fuel);
// The next service ("nextserv", "servdate") in the same way.
edits::Values nextServiceValues(const QString& note, const QDate& date);
std::optional<edits::Values> nextServiceRow(db::Connection& c, qlonglong generator);
edits::Saved nextService(db::Connection& c, qlonglong generator, const edits::Values& entered, const edits::Memory& m);
// A date as a DATE column reads (empty for none).
QString dayText(const QDate& d);
QStringList assetNumbers(db::Connection& c);

}  // namespace mortuary::gen
