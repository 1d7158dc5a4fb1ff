/*
 * Keeps the CV register in table cvreg, from capture through the branch interview and three later
 * stages to the hiring result, along with its lists and scans. kColumns gives the columns of a
 * stage, so one piece of code serves all three, and a filled operator column marks a stage as
 * done. recordStage writes a stage not yet done, and saveDetails leaves the result of a done one
 * alone. saveDetails and branchResult check the entries, lock the row, let edits::plan compare it
 * with what was shown and typed, and write the planned columns. Writes run inside db::inSave and
 * report how they ended instead of showing anything.
 */
#include "staff/Cv.h"

#include <algorithm>
#include <functional>

#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace staff::cv {

namespace {

constexpr unsigned kDuplicate = 1062;

// A stage's columns.
struct Columns {
    // The user column has a second role: it tells whether the stage is done, whatever the date and
    // result hold.
    const char *user, *date, *result;
};
// columnsOf indexes this table with the value of Stage, so the rows must keep the order of that
// enumeration.
constexpr Columns kColumns[] = {{"telintuser", "telintdate", "telintres"}, {"drivuser", "drivdate", "drivres"}, {"intuser", "intdate", "intres"}};
const Columns& columnsOf(Stage s) { return kColumns[int(s)]; }

// "Done" and "not done" read the operator column; the register never
// writes an empty one, and either form keeps to the column's index.
QString done(const char* user) { return QStringLiteral("%1 > ''").arg(QLatin1String(user)); }
// The brackets matter because callers join this with "and". Without them "tranid = ? and x is null
// or x = ''" would also match rows of other CVs.
QString notDone(const char* user) { return QStringLiteral("(%1 is null or %1 = '')").arg(QLatin1String(user)); }

// waitingList and filtered both start from this text, so their results have the same columns in
// the same order.
const QString kListColumns = QStringLiteral("select tranid, cvname, cvid, datedone, brintres, cvcat, recbranch from cvreg");

// A statement that stores what the operator typed: a number another CV
// holds already is refused by the unique key.
Outcome storing(const std::function<quint64()>& run) {
    try {
        // run returns the number of rows written; none means that there was no such row.
        return run() > 0 ? Outcome::Stored : Outcome::Gone;
    } catch (const db::Error& e) {
        // Just the duplicate key becomes an outcome for the operator; other database errors go on
        // to the caller.
        if (e.code() == kDuplicate) return Outcome::Registered;
        throw;
    }
}

}  // namespace

const QStringList& positions() {
    static const QStringList p = {QStringLiteral("Admin"), QStringLiteral("Cashier"), QStringLiteral("Driver"), QStringLiteral("Finance"),
                                  QStringLiteral("HR"),    QStringLiteral("IT"),      QStringLiteral("Mortuary Assistant"),
                                  QStringLiteral("Workshop"), QStringLiteral("Other")};
    return p;
}

const QStringList& branchResults() {
    static const QStringList r = {QStringLiteral("Recommend"), QStringLiteral("Not Recommend")};
    return r;
}

const QStringList& statuses() {
    // filtered works with the position of a status in this list, not with its text. An entry added
    // or moved here needs its case number changed there.
    static const QStringList s = {QStringLiteral("No branch result"),         QStringLiteral("Branch result recommend"),
                                  QStringLiteral("Branch result not recommend"), QStringLiteral("Telephone interview done"),
                                  QStringLiteral("Telephone interview not done"), QStringLiteral("Driver test passed"),
                                  QStringLiteral("Driver test failed"),       QStringLiteral("Interview done"),
                                  QStringLiteral("Interview not done"),       QStringLiteral("Final result hired")};
    return s;
}

const QStringList& stageResults(Stage s) {
    static const QStringList tel = {QStringLiteral("Recommend"), QStringLiteral("Not Recommend")};
    static const QStringList driving = {QStringLiteral("Passed"), QStringLiteral("Failed")};
    // The spellings of these results are also compared in filtered, so "Hired" or "Passed" changed
    // here alone would no longer be found by the status lists.
    static const QStringList final = {QStringLiteral("Hired")};
    return s == Stage::Telephone ? tel : s == Stage::Driving ? driving : final;
}

bool idGood(const QString& id) {
    // Nothing is trimmed: thirteen digits with a blank in front have length 14 and are refused.
    // The range test below takes '0' to '9' alone, so digits of other scripts fail too.
    if (id.size() != 13) return false;
    for (QChar ch : id)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

QString message(Outcome o) {
    switch (o) {
    // A stored CV needs no message, so an empty text tells the caller that there is nothing to
    // report.
    case Outcome::Stored: return {};
    case Outcome::WrongId: return kIdWrong + QStringLiteral(" An identity number is 13 digits, without blanks or letters: nothing was stored.");
    case Outcome::NoPosition: return QStringLiteral("Choose the position applied for: nothing was stored.");
    case Outcome::ShortName: return QStringLiteral("The name needs %1 characters or more: nothing was stored.").arg(kShortestName);
    case Outcome::Registered: return kRegistered;
    case Outcome::Gone: return QStringLiteral("This CV is no longer on file: nothing was stored.");
    case Outcome::Unchanged: return QStringLiteral("Nothing was changed: the CV is as it was.");
    case Outcome::Changed:
        return QStringLiteral("Not saved: this CV was changed by someone else meanwhile. Your entries are kept; press Save again to save them "
                              "over it.");
    }
    // This is reached just for a value outside the enumeration. As the switch has no default, a
    // compiler can warn when a new Outcome lacks its text.
    return {};
}

namespace {
// The identity number first, then the name and the position: nothing is
// written for any of them.
Outcome refusal(const QString& id, const QString& name, const QString& position) {
    if (!idGood(id)) return Outcome::WrongId;
    if (name.size() < kShortestName) return Outcome::ShortName;
    if (position.trimmed().isEmpty()) return Outcome::NoPosition;
    // Stored means here that nothing speaks against storing; the callers go on to write when they
    // get it.
    return Outcome::Stored;
}
Outcome refusal(const Capture& cv) { return refusal(cv.id, cv.name, cv.position); }

QString stageName(Stage st) {
    switch (st) {
    case Stage::Telephone: return QStringLiteral("Telephonic interview");
    case Stage::Driving: return QStringLiteral("Driving test");
    case Stage::Final: return QStringLiteral("Final interview");
    }
    return {};
}
}  // namespace

Outcome add(db::Connection& c, const Session& s, const Capture& cv, const QDateTime& now) {
    if (const Outcome o = refusal(cv); o != Outcome::Stored) return o;
    // Head office's day gets the present time of day: received on the 5th and captured at 14:20
    // gives the 5th, 14:20. For a branch the value stays null and coalesce in the insert takes the
    // current time, so cv.received is not used.
    const bool headOffice = s.UserBranch == QLatin1String("Head Office");
    // Head office enters the day the CV came in; a branch takes it now.
    const db::Value received = headOffice ? db::Value(QDateTime(cv.received, now.time())) : db::Value();
    // storing stands outside inSave, so a duplicate number has left the save as an error before it
    // is turned into Registered.
    return storing([&] {
        return db::inSave(c, [&] {
            // cvdate is when the CV came in and datedone when it was captured; they can differ for
            // head office. The interview day is stored at midnight.
            return c.exec(QStringLiteral("insert into cvreg (cvname, cvdate, recuser, recbranch, datedone, cvid, cvcat, brintday) "
                                         "values (?, coalesce(?, current_timestamp), ?, ?, current_timestamp, ?, ?, ?)"),
                          {cv.name, received, s.UserName, s.UserBranch, cv.id, cv.position, QDateTime(cv.interview, QTime(0, 0))});
        });
    });
}

QString stageText(const QString& stage, qlonglong tranid, const QString& name, const QString& result) {
    // Stage "Driving test", number 42, name "Ann" and result "Passed" give "CV Driving test : 42
    // Ann Passed". Name and result go in with one arg call, so a "%4" inside a name is not
    // replaced by the result.
    return QStringLiteral("CV %1 : %2 %3 %4").arg(stage).arg(tranid).arg(name, result);
}

std::optional<Details> load(db::Connection& c, qlonglong tranid) {
    // The database works out whether a scan exists, so opening a CV does not fetch the document;
    // scan does that on demand.
    const db::Result r = c.query(QStringLiteral("select tranid, cvname, cvid, cvcat, cvnote, recbranch, recuser, cvdate, datedone, brintday, "
                                                "brintres, brintuser, telintuser, telintdate, telintres, drivuser, drivdate, drivres, "
                                                "intuser, intdate, intres, cvimag is not null and length(cvimag) > 0 as scanned "
                                                "from cvreg where tranid = ?"),
                                 {tranid});
    if (r.empty()) return std::nullopt;
    const db::Row& row = r.first();
    Details d;
    d.tranid = row.toInt(u"tranid");
    d.name = row.str(u"cvname");
    d.id = row.str(u"cvid");
    d.position = row.str(u"cvcat");
    d.note = row.str(u"cvnote");
    d.branch = row.str(u"recbranch");
    d.recuser = row.str(u"recuser");
    d.received = row.dateTime(u"cvdate");
    d.captured = row.dateTime(u"datedone");
    d.interview = row.dateTime(u"brintday");
    d.brintres = row.str(u"brintres");
    d.brintuser = row.str(u"brintuser");
    for (Stage st : kStages) {
        const Columns& k = columnsOf(st);
        // StageRow takes user, result, date, while Columns lists user, date, result. The order
        // here is deliberate and must not be copied from the table.
        d.stages[size_t(st)] = {row.str(QString::fromLatin1(k.user)), row.str(QString::fromLatin1(k.result)), row.date(QString::fromLatin1(k.date))};
    }
    d.scanned = row.toInt(u"scanned") != 0;
    return d;
}

QString receivedBy(const Details& d) {
    // The time shown is that of the capture, not the day the CV was received.
    return d.recuser + QStringLiteral(" On : ") + ui::shortDate(d.captured.date()) + QLatin1Char(' ') + ui::longTime(d.captured.time());
}

QString branchInterview(const Details& d) {
    // Without an operator no result has been given, so the day is shown as an appointment.
    // Afterwards the same interview day is shown with operator and result, not the moment the
    // result was entered.
    if (d.brintuser.isEmpty()) return QStringLiteral("Scheduled for : ") + ui::shortDate(d.interview.date());
    return d.brintuser + QLatin1Char(' ') + ui::shortDate(d.interview.date()) + QLatin1Char(' ') + d.brintres;
}

bool recordStage(db::Connection& c, const Session& s, qlonglong tranid, Stage st, const QString& result, const QDate& day, StageRow* now) {
    const Columns& k = columnsOf(st);
    // Only a stage not done yet is written: two workstations record it once.
    // The stage as it stands is read in the save, before COMMIT: nothing
    // after it can fail a stage that was recorded.
    const auto read = [&] {
        // The caller may pass no StageRow. Otherwise it is filled after a refusal too: it then
        // shows who recorded the stage first, or stays empty when the CV is gone.
        if (!now) return;
        const db::Result r = c.query(QStringLiteral("select %1 as u, %2 as r, %3 as d from cvreg where tranid = ?")
                                         .arg(QLatin1String(k.user), QLatin1String(k.result), QLatin1String(k.date)),
                                     {tranid});
        *now = r.empty() ? StageRow{} : StageRow{r.first().str(u"u"), r.first().str(u"r"), r.first().date(u"d")};
    };
    return db::inSave(c, [&] {
        const db::NotAnEditor stage(db::noteditor::Stamp);
        // The test for "not done" is part of the update itself. If two workstations record the
        // same stage, the second update finds no matching row and returns 0, so the first result
        // stays.
        if (c.exec(QStringLiteral("update cvreg set %1 = ?, %2 = ?, %3 = ? where tranid = ? and %4")
                       .arg(QLatin1String(k.user), QLatin1String(k.result), QLatin1String(k.date), notDone(k.user)),
                   {s.UserName, result, day, tranid}) == 0) {
            read();
            return false;
        }
        const db::Result r = c.query(QStringLiteral("select cvname from cvreg where tranid = ?"), {tranid});
        // The audit row belongs to the same save as the stage, so neither is committed without the
        // other.
        audit::write(c, s, stageText(stageName(st), tranid, r.empty() ? QString() : r.first().str(u"cvname"), result));
        read();
        return true;
    });
}

namespace {
edits::Values valuesOf(const QString& name, const QString& id, const QString& position, const QString& note, const std::array<QString, 3>& results) {
    // Values shown, typed and read from the row all pass through here, so they carry the same keys
    // and can be compared one by one.
    edits::Values v = {{QStringLiteral("cvname"), name}, {QStringLiteral("cvid"), id}, {QStringLiteral("cvcat"), position}, {QStringLiteral("cvnote"), note}};
    for (Stage st : kStages) v.insert(QString::fromLatin1(columnsOf(st).result), results[size_t(st)]);
    return v;
}

EditSaved settledAs(const edits::Saved& s) {
    // Any kind other than Changed is reported as Unchanged; the conflict found by the plan is
    // passed on as it is.
    return {s.kind == edits::Saved::Changed ? Outcome::Changed : Outcome::Unchanged, s.conflict};
}
}  // namespace

edits::Values values(const Edit& e) { return valuesOf(e.name, e.id, e.position, e.note, e.results); }

edits::Values values(const Details& d) {
    std::array<QString, 3> results;
    // The results alone are taken from the stages; operators and dates cannot be edited in the
    // details and are not compared.
    for (size_t i = 0; i < results.size(); ++i) results[i] = d.stages[i].result;
    return valuesOf(d.name, d.id, d.position, d.note, results);
}

EditSaved saveDetails(db::Connection& c, qlonglong tranid, const DetailsEdit& e) {
    // The keys must be the ones valuesOf fills, since the same key later serves as the column name
    // in the update.
    static const std::vector<edits::Field> fields = {
        {QStringLiteral("cvname"), QStringLiteral("Name")},
        {QStringLiteral("cvid"), QStringLiteral("ID Nr")},
        {QStringLiteral("cvcat"), QStringLiteral("Position")},
        {QStringLiteral("cvnote"), QStringLiteral("Notes")},
        {QStringLiteral("telintres"), QStringLiteral("the telephonic interview's result")},
        {QStringLiteral("drivres"), QStringLiteral("the driving test's result")},
        {QStringLiteral("intres"), QStringLiteral("the final interview's result")},
    };
    EditSaved out;
    // Entries that cannot be stored are turned away before a row is locked.
    if (const Outcome o = refusal(e.entered.id, e.entered.name, e.entered.position); o != Outcome::Stored) {
        out.outcome = o;
        return out;
    }
    const edits::Values loaded = values(e.loaded), entered = values(e.entered);
    try {
        db::inSave(c, [&] {
            // The result is reset at the start of the body, so if the save runs it again nothing
            // of the earlier run is left.
            out = {};
            // The operator columns are read under the same lock as the results, so whether a stage
            // is done cannot change before the update.
            const db::Result r = c.query(QStringLiteral("select cvname, cvid, cvcat, cvnote, telintuser, telintres, drivuser, drivres, intuser, "
                                                        "intres from cvreg where tranid = ? for update"),
                                         {tranid});
            if (r.empty()) {
                out.outcome = Outcome::Gone;
                return;
            }
            const db::Row& row = r.first();
            Details now;
            now.name = row.str(u"cvname");
            now.id = row.str(u"cvid");
            now.position = row.str(u"cvcat");
            now.note = row.str(u"cvnote");
            for (Stage st : kStages) {
                const Columns& k = columnsOf(st);
                // The date stays empty because values() does not look at it.
                now.stages[size_t(st)] = {row.str(QString::fromLatin1(k.user)), row.str(QString::fromLatin1(k.result)), {}};
            }
            // The row is compared as it is now, not as it was when the form opened; a decision
            // reached without writing comes back through settled().
            const edits::Plan p = edits::plan(fields, loaded, entered, e.opened, values(now));
            if (const auto settled = p.settled()) {
                out = settledAs(*settled);
                return;
            }
            QStringList sets;
            db::Params v;
            for (const QString& key : p.writes) {
                // A stage done keeps the result it was recorded with.
                const auto st = std::find_if(kStages.begin(), kStages.end(), [&](Stage x) { return key == QLatin1String(columnsOf(x).result); });
                // If the telephonic interview was recorded in the meantime, telintres is skipped
                // here while a changed name is still written. Keys that are no stage result are
                // not affected.
                if (st != kStages.end() && now.stages[size_t(*st)].done()) continue;
                sets << key + QStringLiteral(" = ?");
                v << entered.value(key);
            }
            // When all planned columns were skipped, the update would have an empty set list,
            // which is not valid SQL.
            if (sets.isEmpty()) return;
            // A stage's result never given is stored empty.
            for (Stage st : kStages) {
                const QString res = QString::fromLatin1(columnsOf(st).result);
                // coalesce leaves a result that is there alone and turns just a null into an empty
                // text. Planned columns are left out so that none is set twice in one statement.
                // The stage does not become done by this, since that is read from the operator
                // column.
                if (!p.writes.contains(res)) sets << QStringLiteral("%1 = coalesce(%1, '')").arg(res);
            }
            v << tranid;
            // Only the fields planned: an editor's write.
            const db::EditorWrite planned;
            c.exec(QStringLiteral("update cvreg set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), v);
        });
    } catch (const db::Error& err) {
        // A number another CV holds already is refused by the unique key.
        if (err.code() != kDuplicate) throw;
        // The whole result is replaced, because the body may have filled part of it before the
        // update failed.
        out = {Outcome::Registered, {}};
    }
    return out;
}

edits::Values values(const Capture& cv) {
    // Days are compared as text without a time of day. An invalid date gives an empty text, so a
    // missing day equals another missing day.
    const auto day = [](const QDate& d) { return d.toString(Qt::ISODate); };
    return {{QStringLiteral("cvname"), cv.name},  {QStringLiteral("cvid"), cv.id},
            {QStringLiteral("cvcat"), cv.position}, {QStringLiteral("cvdate"), day(cv.received)},
            {QStringLiteral("brintday"), day(cv.interview)}, {QStringLiteral("brintres"), cv.result}};
}

Capture captureOf(const Details& d) {
    // The times of day are dropped here; tranid is carried along because branchResult finds the
    // row by it.
    return {d.tranid, d.name, d.id, d.position, d.received.date(), d.interview.date(), d.brintres};
}

EditSaved branchResult(db::Connection& c, const Session& s, const ResultEdit& e) {
    static const std::vector<edits::Field> fields = {
        {QStringLiteral("cvname"), QStringLiteral("Name")},      {QStringLiteral("cvid"), QStringLiteral("ID No")},
        {QStringLiteral("cvcat"), QStringLiteral("Position")},   {QStringLiteral("cvdate"), QStringLiteral("Date")},
        {QStringLiteral("brintday"), QStringLiteral("Branch Interview")}, {QStringLiteral("brintres"), QStringLiteral("Result")},
    };
    const Capture& cv = e.entered;
    EditSaved out;
    // The same three checks as for a new CV apply, as identity number, name and position can be
    // changed with the result.
    if (const Outcome o = refusal(cv); o != Outcome::Stored) {
        out.outcome = o;
        return out;
    }
    const edits::Values loaded = values(e.loaded), entered = values(cv);
    try {
        db::inSave(c, [&] {
            out = {};
            const db::Result r = c.query(QStringLiteral("select tranid, cvname, cvid, cvcat, cvdate, brintday, brintres from cvreg where tranid = ? "
                                                        "for update"),
                                         {cv.tranid});
            if (r.empty()) {
                out.outcome = Outcome::Gone;
                return;
            }
            const db::Row& row = r.first();
            // The row is put into the form of a Capture so that it goes through the same values()
            // as the entries. A time of day stored in cvdate therefore does not count as a change.
            const Capture now{cv.tranid, row.str(u"cvname"), row.str(u"cvid"), row.str(u"cvcat"), row.dateTime(u"cvdate").date(),
                              row.dateTime(u"brintday").date(), row.str(u"brintres")};
            const edits::Plan p = edits::plan(fields, loaded, entered, e.opened, values(now));
            if (const auto settled = p.settled()) {
                out = settledAs(*settled);
                return;
            }
            if (p.writes.isEmpty()) return;
            QStringList sets;
            db::Params v;
            // The planned values are text made for comparing, so the two days are bound from the
            // entry as date-times instead.
            for (const QString& key : p.writes) {
                sets << key + QStringLiteral(" = ?");
                // A day changed is stored without a time.
                if (key == QLatin1String("cvdate")) v << QDateTime(cv.received, QTime(0, 0));
                else if (key == QLatin1String("brintday")) v << QDateTime(cv.interview, QTime(0, 0));
                else v << entered.value(key);
            }
            // The result given now: its operator is stamped.
            const bool result = p.writes.contains(QStringLiteral("brintres"));
            // Correcting a name alone leaves the earlier operator and time of the result in place.
            // The operator's value has to come after those of the columns and before tranid, to
            // match the placeholders.
            if (result) {
                sets << QStringLiteral("brintuser = ?, brintusdate = current_timestamp");
                v << s.UserName;
            }
            v << cv.tranid;
            // Only the fields planned: an editor's write.
            const db::EditorWrite planned;
            c.exec(QStringLiteral("update cvreg set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), v);
            // The audit row is written in the same save and for a new result alone; other
            // corrections leave none here.
            if (result) audit::write(c, s, stageText(QStringLiteral("Branch interview"), cv.tranid, cv.name, cv.result));
        });
    } catch (const db::Error& err) {
        if (err.code() != kDuplicate) throw;
        out = {Outcome::Registered, {}};
    }
    return out;
}

ListQuery branchList(const QString& branch) {
    // A CV belongs to this list as long as brintres is empty, whatever its other columns hold.
    return {QStringLiteral("select tranid, cvname, cvid, cvdate, brintday from cvreg where recbranch = ? and (brintres is null or brintres = '') "
                           "order by tranid"),
            {branch}};
}

// Waiting is judged by the operator of the branch interview here, while branchList looks at its
// result.
ListQuery waitingList() { return {kListColumns + QStringLiteral(" where ") + notDone("brintuser") + QStringLiteral(" order by tranid"), {}}; }

ListQuery filtered(const QString& position, const QString& status) {
    QStringList where;
    db::Params p;
    if (!position.isEmpty()) {
        where << QStringLiteral("cvcat = ?");
        p << position;
    }
    // Condition and value are added together, so the placeholders and parameters stay in the same
    // order.
    const auto equals = [&](const char* column, const char* value) {
        where << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        p << QString::fromLatin1(value);
    };
    // Position "Driver" with "Driver test passed", index 5, gives "where cvcat = ? and drivres =
    // ?" with "Driver" and "Passed". An empty or unknown status gives -1 and adds no condition.
    switch (statuses().indexOf(status)) {
    case 0: where << QStringLiteral("(brintres is null or brintres = '')"); break;
    case 1: equals("brintres", "Recommend"); break;
    case 2: equals("brintres", "Not Recommend"); break;
    case 3: where << done("telintuser"); break;
    case 4: where << notDone("telintuser"); break;
    case 5: equals("drivres", "Passed"); break;
    case 6: equals("drivres", "Failed"); break;
    case 7:
        // The interview counts just for CVs recommended by telephone, so one without that
        // recommendation appears neither here nor under "Interview not done".
        equals("telintres", "Recommend");
        where << done("intuser");
        break;
    case 8:
        equals("telintres", "Recommend");
        where << notDone("intuser");
        break;
    case 9: equals("intres", "Hired"); break;
    default: break;   // no status: every CV
    }
    QString sql = kListColumns;
    // The parts are joined with "and", so a part that contains an "or" has to bring its own
    // brackets.
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return {sql + QStringLiteral(" order by tranid"), p};
}

QStringList search(db::Connection& c, const QString& idStart) {
    QStringList out;
    // likeEscape makes a typed "%" or "_" stand for itself, and the one "%" added behind lets the
    // number go on. At most three CVs are offered, as "42 Ann": the tranid comes before the first
    // blank.
    for (const db::Row& r : c.query(QStringLiteral("select tranid, cvname from cvreg where cvid like ? order by cvid limit 3"),
                                    {db::likeEscape(idStart) + QLatin1Char('%')}))
        out << QString::number(r.toInt(u"tranid")) + QLatin1Char(' ') + r.str(u"cvname");
    return out;
}

std::optional<QByteArray> scan(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select cvimag from cvreg where tranid = ? and cvimag is not null"), {tranid});
    // An empty document counts as no scan, in agreement with the scanned flag that load sets.
    if (r.empty() || r.first().bytes(u"cvimag").isEmpty()) return std::nullopt;
    return r.first().bytes(u"cvimag");
}

bool storeScan(db::Connection& c, qlonglong tranid, const QByteArray& pdf) {
    // A count above zero settles it. Zero can mean an identical scan or a missing CV, so the row
    // is looked up afterwards, and false is returned just when it does not exist.
    if (db::inSave(c, [&] {
            const db::NotAnEditor file(db::noteditor::Attached);
            return c.exec(QStringLiteral("update cvreg set cvimag = ? where tranid = ?"), {pdf, tranid});
        }) > 0)
        return true;
    // The same scan again changes no row.
    return !c.query(QStringLiteral("select tranid from cvreg where tranid = ?"), {tranid}).empty();
}

}  // namespace staff::cv
