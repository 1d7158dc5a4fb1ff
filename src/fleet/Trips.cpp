// Trips: field rules, capture, close with postings, lists and reports.
#include "fleet/Trips.h"
#include "platform/db/NotEditors.h"
#include "tombstones/Api.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "fleet/Records.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Config.h"
#include "shared/HeldSave.h"
#include "shared/Session.h"
#include "shell/Allow.h"

namespace fleet::trips {

namespace {

const QString kShortTime = QStringLiteral("HH:mm:ss");
QString n(qlonglong v) { return QString::number(v); }

// This order must match the order in which capture binds the nine names, because the insert pairs
// columns and values by position alone.
const QString kPassCols = QStringLiteral("pass1, pass2, pass3, pass4, pass5, pass6, pass7, pass8, pass9");

}  // namespace

// "Tombstone Erection" is more than a list entry: capture and save compare the trip's reason with
// that text, ignoring case, to decide on the tombstone check and the posting of readings.
// Rewording it here alone would switch both off.
const QStringList& reasons() {
    static const QStringList r = {
        QStringLiteral("Banking"), QStringLiteral("Branch Visit By Workshop"), QStringLiteral("Call Out"), QStringLiteral("Drop Off"),
        QStringLiteral("Head Office"), QStringLiteral("Home Affairs"), QStringLiteral("Marketing"), QStringLiteral("Other"),
        QStringLiteral("Re-Fuel"), QStringLiteral("Shift of Corps"), QStringLiteral("Test Drive"), QStringLiteral("Tombstone Erection"),
        QStringLiteral("Tyre Inflation"), QStringLiteral("Vehicle Service"), QStringLiteral("Workshop"), QStringLiteral("Long Distance")};
    return r;
}

// The comparison is exact, including case. It decides who may cancel a trip, who may change the
// five main fields of a stored trip, and who may correct the readings of a closed one.
bool workshopOrHeadOffice(const Session& s) {
    return s.UserBranch == QLatin1String("Workshop") || s.UserBranch == QLatin1String("Head Office");
}

// A BranchDrivers entry in the configuration replaces the built-in names completely, even if its
// list is empty. Without the entry the result is ten names, two for each branch, from "Castry
// Driver 1" to "Gorvik Driver 2".
QStringList branchDrivers(const Config& conf) {
    if (conf.contains(QStringLiteral("BranchDrivers"))) return conf.list(QStringLiteral("BranchDrivers"));
    QStringList out;
    for (const char* b : {"Castry", "Borelo", "Fenmar", "Davelo", "Gorvik"})
        for (int i = 1; i <= 2; ++i) out << QStringLiteral("%1 Driver %2").arg(QString::fromLatin1(b)).arg(i);
    return out;
}

// Pads with leading zeros to seven characters, then puts the first two letters of the branch in
// front. With branch "Castry", "123" becomes "0000123" and then "Ca0000123". Input of eight or
// more characters is returned as typed, so a completed tag passed in again does not change. Empty
// input becomes seven zeros behind the branch letters.
QString completeTag(const QString& typed, const QString& branch) {
    QString t = typed;
    while (t.size() < 7) t.prepend(QLatin1Char('0'));
    if (t.size() == 7) t.prepend(branch.left(2));
    return t;
}

// Only one or two characters without a point are completed: "5" gives "5.00" and "45" gives
// "45.00". Empty text, "5." and "120" come back as typed. The first step already makes the text
// four characters long, so the second cannot add to it again.
QString completeLitres(const QString& typed) {
    QString t = typed;
    if (t.size() == 1 && !t.contains(QLatin1Char('.'))) t += QStringLiteral(".00");
    if (t.size() == 2 && !t.contains(QLatin1Char('.'))) t += QStringLiteral(".00");
    return t;
}

// The answer of allow::right is a text, and an empty one counts as permission. A trip out of the
// area asks for a different right from an ordinary one, so callers must pass the flag stored on
// the trip, not a guess.
bool mayAuthorise(const Session& s, bool outOfArea) {
    return allow::right(s, outOfArea ? allow::Right{kExMunRight, "Ex Mun Auth"} : allow::Right{kAuthRight, "Auth Trips"}).isEmpty();
}

// Accepts 0 to 99999999 with blanks around it. Empty text, decimals, negative numbers and anything
// larger give nullopt, which callers must tell apart from a real 0 or replace by a fallback of
// their own.
std::optional<qlonglong> wholeNumber(const QString& s) {
    bool ok = false;
    const qlonglong v = s.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 99999999) return std::nullopt;
    return v;
}

// Starts a new trip. The vehicle is locked and checked, the trip is inserted and the odometer
// moved, all within one db::inSave. Each refusal returns before the insert, so it leaves no trip
// behind and o.tranid is not set from an insert.
NewOutcome capture(db::Connection& c, const Session& s, const Form& f, TombstonesApi* stones) {
    // A start reading that is not a whole number is taken as 0 here; no result value reports it to
    // the caller.
    const qlonglong start = wholeNumber(f.startkm).value_or(0);
    return db::inSave(c, [&] {
        NewOutcome o;
        // The vehicle row is locked first, so two workstations starting the
        // same vehicle take turns and the second sees the first one's trip.
        const db::Result r = c.query(
            QStringLiteral("select v.tranid, "
                           "exists(select 1 from trip t where t.vehreg = v.regnr and t.endkm = 0 and t.tripcanwho is null) as unfinished, "
                           "exists(select 1 from vehhist h where h.vehreg = v.regnr and h.mustrep = 'Y' "
                           "and (h.netcheck is null or h.netcheck = 'N')) as netstar, "
                           "1 as known from vehicle v where v.regnr = ? order by v.tranid limit 1 for update"),
            {f.vehreg});
        // No row means that the registration is not on file, so there was also nothing to lock.
        if (r.empty()) {
            o.result = NewResult::NoVehicle;
            return o;
        }
        const db::Row& v = r.first();
        // The checks run in a fixed order and only the first failure is reported: tombstone,
        // unfinished trip, then netstar. An erection trip without a tombstone service (stones is
        // null) is refused in the same way as one with an unknown number.
        const bool erection = f.reason.compare(QLatin1String("Tombstone Erection"), Qt::CaseInsensitive) == 0;
        if (erection && !(stones && stones->hasTrNumber(c, f.trnr))) o.result = NewResult::NoTombstone;
        else if (v.toInt(u"unfinished") != 0) o.result = NewResult::Unfinished;
        else if (v.toInt(u"netstar") != 0) o.result = NewResult::Netstar;
        if (o.result != NewResult::Saved) return o;
        // The values from here to the last push must stay in the order of the column list below.
        // There are 45: 14 here, nine names, nine check marks, four legs and nine closing fields.
        // kOpen goes into timeend, and listOpenTrips finds open trips by exactly that value.
        db::Params p = {s.UserName, s.UserBranch, f.vehreg, f.driver, start, f.start, kOpen, f.reason, f.route, f.deceased, f.mortno, f.member, kOpen,
                        QString(f.outOfArea ? QStringLiteral("1") : QStringLiteral("0"))};
        for (const QString& x : f.pass) p << x;
        // A name under four characters is marked as checked at once, while a longer one gets null
        // and waits in listPassengers. "Ann" is stored with Y, "Anna" with null.
        for (const QString& x : f.pass) p << (x.size() < 4 ? QVariant(QStringLiteral("Y")) : QVariant());
        auto b = [](bool x) { return x ? QStringLiteral("1") : QStringLiteral("0"); };
        // The legs are bound in the column order htom, mtoh, htoc, ctog. Swapping two of them
        // would raise no error but would store the wrong leg.
        p << b(f.legs.bodyCollection) << b(f.legs.toHome) << b(f.legs.toChurch) << b(f.legs.toGrave) << f.tplace << f.trnr << f.fueldriver << f.fuell
          << f.otherp << f.fuelauth << f.tcnr << f.fuel2 << f.lit2;
        // Every value bound but the server's own times and the open trip's end reading.
        const QString cols = QStringLiteral("`user`, branch, vehreg, driver, startkm, timestart, timeend, reason, route, deceased, mortno, member, tup, "
                                            "canauth, ") +
                             kPassCols +
                             QStringLiteral(", pass1ch, pass2ch, pass3ch, pass4ch, pass5ch, pass6ch, pass7ch, pass8ch, pass9ch, htom, mtoh, htoc, ctog, "
                                            "tplace, trnr, fueldriver, fuell, otherp, fuelauth, tcnr, `2fuel`, `2lit`");
        // The number of placeholders follows p.size(), so a new column needs its name in cols and
        // its value in p at the same position. The literal 0 for endkm is what the unfinished
        // check above looks for when the same vehicle is started again.
        c.exec(QStringLiteral("insert into trip (") + cols + QStringLiteral(", timeauth, nowtime1, endkm) values (") +
                   QStringLiteral("?, ").repeated(int(p.size())) + QStringLiteral("current_timestamp, current_timestamp, 0)"),
               p);
        // The new id is read directly after the insert, before takeOdometer uses the same
        // connection for its own work.
        o.tranid = qlonglong(c.lastInsertId());
        // The start reading moves the odometer on by the vehicle record's rule, never back.
        fleet::takeOdometer(c, f.vehreg, start);
        return o;
    });
}

// The columns a save may change, with the captions shown for them. Every key here needs an entry
// under the same name in values(). The end reading is left out on purpose of the rules in save,
// which handles endkm by itself.
const std::vector<edits::Field>& editFields(bool central) {
    static const std::vector<edits::Field> all = [] {
        std::vector<edits::Field> f = {{QStringLiteral("deceased"), QStringLiteral("Deceased")},
                                       {QStringLiteral("mortno"), QStringLiteral("Mortuary Nr")},
                                       {QStringLiteral("member"), QStringLiteral("Member Nr")}};
        // Produces pass1 to pass9. The number at the end of the key is used again in save to find
        // the matching check column.
        for (int i = 1; i <= 9; ++i) f.push_back({QStringLiteral("pass%1").arg(i), QStringLiteral("Passenger %1").arg(i)});
        const std::pair<const char*, const char*> more[] = {
            {"htom", "Body Collection"}, {"mtoh", "Mortuary To Home"},     {"htoc", "Home To Church"}, {"ctog", "Church To Grave"},
            {"tplace", "Place"},         {"fueldriver", "New Driver"},     {"fuell", "Liters"},        {"fuelauth", "Re-Fuel Auth"},
            {"route", "Specify Route"},  {"tcnr", "TC Nr"},                {"2fuel", "2nd Re-Fuel Auth"}, {"2lit", "2nd Liters"},
            // Workshop and Head Office correct the main fields as well.
            {"vehreg", "Vehicle Registration Nr"}, {"driver", "Driver"}, {"startkm", "Start Km"}, {"timestart", "Start Time"},
            {"reason", "Reason For Trip"}};
        for (const auto& [col, caption] : more) f.push_back({QString::fromLatin1(col), QString::fromLatin1(caption)});
        return f;
    }();
    // The branch list is the full list without its last five entries, 24 of 29. A field open to
    // every branch must therefore be added before vehreg. One more central field at the end means
    // raising the 5, or vehreg slips into the branch list.
    static const std::vector<edits::Field> branch(all.begin(), all.end() - 5);
    return central ? all : branch;
}

// Turns the form into text values keyed by column, the shape that edits::plan compares with what
// was loaded. The five main fields are included only for a central user. The endkm entry is not in
// editFields; it is there for save's own test of whether an end was typed.
edits::Values values(const Form& f, bool central) {
    auto b = [](bool x) { return x ? QStringLiteral("1") : QStringLiteral("0"); };
    // Readings are brought to one spelling, so "00120" becomes "120" and does not count as a
    // change. Text that is no valid number is kept, trimmed, and so still differs from the stored
    // number.
    auto number = [](const QString& t) {
        const auto v = wholeNumber(t);
        return v ? QString::number(*v) : t.trimmed();
    };
    edits::Values v = {{QStringLiteral("deceased"), f.deceased},          {QStringLiteral("mortno"), f.mortno},
                       {QStringLiteral("member"), f.member},              {QStringLiteral("htom"), b(f.legs.bodyCollection)},
                       {QStringLiteral("mtoh"), b(f.legs.toHome)},        {QStringLiteral("htoc"), b(f.legs.toChurch)},
                       {QStringLiteral("ctog"), b(f.legs.toGrave)},       {QStringLiteral("tplace"), f.tplace},
                       {QStringLiteral("fueldriver"), f.fueldriver},      {QStringLiteral("fuell"), f.fuell},
                       {QStringLiteral("fuelauth"), f.fuelauth},          {QStringLiteral("route"), f.route},
                       {QStringLiteral("tcnr"), f.tcnr},                  {QStringLiteral("2fuel"), f.fuel2},
                       {QStringLiteral("2lit"), f.lit2},                  {QStringLiteral("endkm"), number(f.endkm)}};
    // The form counts passengers from 0 and the columns from 1: f.pass[0] belongs to pass1.
    for (int i = 0; i < 9; ++i) v.insert(QStringLiteral("pass%1").arg(i + 1), f.pass[size_t(i)]);
    if (central) {
        v.insert(QStringLiteral("vehreg"), f.vehreg);
        v.insert(QStringLiteral("driver"), f.driver);
        v.insert(QStringLiteral("startkm"), number(f.startkm));
        // An invalid start gives an empty string. In this format hh counts to 23, as there is no
        // AM/PM marker.
        v.insert(QStringLiteral("timestart"), f.start.isValid() ? f.start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString());
        v.insert(QStringLiteral("reason"), f.reason);
    }
    return v;
}

// Saves a stored trip and, where the readings allow it, closes or corrects it. The row is locked,
// then the right, conflicts with other desks and corrections are checked; each of these refusals
// returns before the update. After the update the odometer, tombstone and funeral records are
// posted, but only for a closing or a correction. Either service may be null, and its posting is
// then left out.
SaveOutcome save(db::Connection& c, const Session& s, qlonglong tranid, const Form& f, FuneralsApi* funerals, const std::optional<Readings>& confirmed,
                 TombstonesApi* stones, const edits::Memory* filled) {
    const qlonglong typedEnd = wholeNumber(f.endkm).value_or(0);
    const bool rewrite = workshopOrHeadOffice(s);
    const std::vector<edits::Field>& fields = editFields(rewrite);
    const edits::Values entered = values(f, rewrite);
    return db::inSave(c, [&] {
        SaveOutcome out;
        QStringList cols;
        // All 29 columns are read even for a branch user, who may write only 24, because the
        // postings further down need the vehicle and the reason as well.
        for (const edits::Field& x : editFields(true)) cols << QLatin1Char('`') + x.key + QLatin1Char('`');
        const db::Result r = c.query(
            QStringLiteral("select endkm, authby, tripcanwho, canauth, trnr, %1 from trip where tranid = ? for update").arg(cols.join(QStringLiteral(", "))),
            {tranid});
        if (r.empty()) {
            out.result = SaveResult::Gone;
            return out;
        }
        const db::Row& t = r.first();
        const bool cancelled = !t.isNull(u"tripcanwho");
        // An authby of three characters or more counts as authorised. The update in authorise and
        // the Y/N column of listOpenTrips use the same limit, so all three must change together.
        const bool authorised = t.str(u"authby").size() >= 3;
        const bool closed = t.toInt(u"endkm") > 0;
        // onFile is filled for closed trips only. Later steps compare against it and so must look
        // at closed first.
        if (closed) out.onFile = {t.toInt(u"startkm"), t.toInt(u"endkm")};
        // The right is asked again of the trip as it is now.
        if (!authorised && !mayAuthorise(s, t.str(u"canauth") == QLatin1String("1"))) {
            // Only a trip that still waits for authorisation comes here. Once it is authorised, a
            // user without the right may save it too.
            out.result = SaveResult::NoRight;
            return out;
        }
        const edits::Values now = edits::valuesOf(t, fields);
        // Without a memory from the form, the row just locked stands in for what was loaded, so
        // the entered values are compared with the current ones. The end reading is added by hand
        // because it is not among the fields; an open trip has "0".
        edits::Memory asNow;
        asNow.fill(now, now);
        asNow.loaded.insert(QStringLiteral("endkm"), closed ? QString::number(out.onFile.end) : QStringLiteral("0"));
        const edits::Memory& m = filled ? *filled : asNow;
        const edits::Plan plan = edits::plan(fields, m.loaded, entered, m.opened, now);
        if (plan.conflict.any()) {
            out.result = SaveResult::Changed;
            out.conflict = plan.conflict;
            return out;
        }
        QStringList writes = plan.writes;
        // The readings: a start corrected by Workshop or Head Office, else the one on file;
        // an end typed on the form, else the one on file.
        const qlonglong storedStart = t.toInt(u"startkm");
        // A corrected start that is not a valid number falls back to the stored one. A branch
        // user's list has no startkm, so that user always gets the stored start.
        qlonglong start = writes.contains(QStringLiteral("startkm")) ? wholeNumber(f.startkm).value_or(storedStart) : storedStart;
        // This compares text, so an emptied box counts as typed but yields 0. That 0 cannot close
        // an open trip, and on a closed one it is replaced by the end on file, so clearing the box
        // does not erase a reading.
        const bool endTyped = entered.value(QStringLiteral("endkm")) != m.loaded.value(QStringLiteral("endkm"));
        const qlonglong end = endTyped ? typedEnd : closed ? out.onFile.end : 0;
        // An open trip closes only if it is authorised, not cancelled and between 1 and 999 km
        // long. With a start of 12000, an end of 12999 closes it, while 12000 and 13000 do not.
        const bool closing = !cancelled && authorised && !closed && end > start && end - start < 1000;
        // A closed trip's readings change only as a correction that was asked and meant.
        const Readings wanted{start, end > 0 ? end : out.onFile.end};
        // A correction needs a closed trip that is not cancelled, a Workshop or Head Office user,
        // and a start or end that differs from the one on file.
        const bool correcting = closed && rewrite && !cancelled && !(wanted == out.onFile);
        if (closed && !correcting) {
            // The start goes back to the stored one, while the other planned fields are still
            // written. wanted keeps the typed readings, so the result further down can still
            // report that they were not taken.
            start = storedStart;
            writes.removeAll(QStringLiteral("startkm"));
        }
        if (correcting) {
            // A correction takes two calls. The first returns CorrectionToConfirm with the old and
            // the wanted readings; the second must pass the old ones in confirmed. If another desk
            // changed the readings in between, they no longer match onFile and the question is
            // asked again. The 1 to 999 km limit is tested first, so an impossible correction is
            // never offered for confirmation.
            out.corrected = wanted;
            if (!(wanted.end > wanted.start && wanted.end - wanted.start < 1000)) {
                out.result = SaveResult::CorrectionOutOfBounds;
                return out;
            }
            if (!confirmed || !(*confirmed == out.onFile)) {
                out.result = SaveResult::CorrectionToConfirm;
                return out;
            }
        }
        // The trip as it stands after this save: what went in, the rest as on file.
        edits::Values after = edits::valuesOf(t, editFields(true));
        for (const QString& k : writes) after.insert(k, entered.value(k));
        // With nothing to write, the update is skipped and the trip's time stamps stay as they
        // are.
        if (!writes.isEmpty() || closing || correcting) {
            QStringList sets = {QStringLiteral("tup = current_timestamp"), QStringLiteral("nowtime2 = current_timestamp")};
            db::Params p;
            // Each entry added to sets must push its values to p in the same step, since the
            // placeholders are matched by position.
            for (const QString& k : writes) {
                sets << QLatin1Char('`') + k + QStringLiteral("` = ?");
                // The start reading and start time are bound with their own types; the other
                // fields go in as the text that was compared.
                if (k == QLatin1String("startkm")) p << start;
                else if (k == QLatin1String("timestart")) p << f.start;
                else p << entered.value(k);
                // A passenger line written needs its check again, unless it holds no name.
                if (k.startsWith(QLatin1String("pass"))) {
                    // "pass3" gives 3 and so pass3ch. The name is bound a second time here,
                    // because the length test has a placeholder of its own.
                    sets << checkColumn(k.mid(4).toInt()) + QStringLiteral(" = case when char_length(?) < 4 then 'Y' else null end");
                    p << entered.value(k);
                }
            }
            if (correcting) {
                sets << QStringLiteral("endkm = ?") << QStringLiteral("timeend = ?");
                p << wanted.end << f.end;
            }
            if (closing) {
                sets << QStringLiteral("endkm = ?") << QStringLiteral("timeend = ?");
                // The end time of a closing is cut to the full minute: 17:42:31 is stored as
                // 17:42:00.
                QDateTime e = f.end;
                e.setTime(QTime(e.time().hour(), e.time().minute()));
                p << end << e;
            }
            // The trip id must be pushed last, as its placeholder stands in the where clause
            // behind all the set entries.
            p << tranid;
            // Only the fields planned, with the trip's stamps and readings.
            const db::EditorWrite planned;
            c.exec(QStringLiteral("update trip set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), p);
        }
        // What the form's memory keeps: each field changed as the row reads it back.
        edits::Plan done = plan;
        // The plan is copied with the writes that really went in, because startkm may have been
        // dropped. endkm is added for a closing or correction, as the plan itself never contains
        // it. The form can then take the reread values as its new starting point.
        done.writes = writes;
        if ((closing || correcting) && !done.writes.contains(QStringLiteral("endkm"))) done.writes << QStringLiteral("endkm");
        out.now = edits::after(done, now, edits::reread(c, edits::Row{QStringLiteral("trip"), QStringLiteral("tranid"), fields}, tranid, done.writes));
        if (!closing && !correcting) {
            // Readings typed on a trip that may not take them are kept out, and said so.
            if (closed) {
                // The other fields have been saved by now; the result only tells the user that the
                // typed readings were not. On a closed trip it names the cancellation if there is
                // one, otherwise the closing.
                if (!(wanted == out.onFile)) out.result = cancelled ? SaveResult::CancelledEndKept : SaveResult::ClosedEndKept;
            } else if (end > 0) {
                if (cancelled) out.result = SaveResult::CancelledEndKept;
                else if (!authorised) out.result = SaveResult::NotAuthorisedEndKept;
            }
            // Unchanged needs both an empty write list and a plan without changes, and does not
            // replace one of the kept-out results above.
            if (out.result == SaveResult::Saved && writes.isEmpty() && plan.changed == false) out.result = SaveResult::Unchanged;
            return out;
        }
        out.result = correcting ? SaveResult::Corrected : SaveResult::Closed;
        // Vehicle and reason come from the trip as just saved, not from the form: a branch user's
        // form values for them are never written, and posting by them could reach the wrong
        // vehicle.
        const QString vehreg = after.value(QStringLiteral("vehreg"));
        const QString reason = after.value(QStringLiteral("reason"));
        const QString stone = t.str(u"trnr");
        const bool erection = reason.compare(QLatin1String("Tombstone Erection"), Qt::CaseInsensitive) == 0 && stone.size() >= 3;
        // The vehicle's odometer by the vehicle record's rule; a correction
        // also takes back the reading it had posted, while it is still on file.
        if (correcting) fleet::correctPostedOdometer(c, vehreg, out.onFile.end, wanted.end);
        else fleet::takeOdometer(c, vehreg, wanted.end);
        // Only an erection trip with a tombstone number of at least three characters reaches this.
        // That number is read from the row, as it is not an editable field.
        if (erection && stones) stones->postErectionReadings(c, stone, wanted.start, wanted.end);
        const QString mortno = after.value(QStringLiteral("mortno"));
        TripLegs legs;
        legs.bodyCollection = after.value(QStringLiteral("htom")) == QLatin1String("1");
        legs.toHome = after.value(QStringLiteral("mtoh")) == QLatin1String("1");
        legs.toChurch = after.value(QStringLiteral("htoc")) == QLatin1String("1");
        legs.toGrave = after.value(QStringLiteral("ctog")) == QLatin1String("1");
        legs.branchTransfer = f.legs.branchTransfer;   // not kept on the trip: the form's tick
        // Legs are posted only with a mortuary number of at least six characters and at least one
        // leg ticked. They carry the same start and end readings as the trip.
        if (funerals && mortno.size() >= 6 && legs.any()) {
            legs.start = wanted.start;
            legs.end = wanted.end;
            funerals->postTripLegs(c, mortno, legs);
        }
        return out;
    });
}

// The first read only chooses between NotOpen and Refused. The update repeats the open conditions
// in its where clause, so if another desk authorises or cancels the trip in between, no row is
// changed and the answer is NotOpen.
AuthResult authorise(db::Connection& c, const Session& s, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select canauth, authby, tripcanwho from trip where tranid = ?"), {tranid});
    if (r.empty() || !r.first().isNull(u"tripcanwho") || r.first().str(u"authby").size() >= 3) return AuthResult::NotOpen;
    if (!mayAuthorise(s, r.first().str(u"canauth") == QLatin1String("1"))) return AuthResult::Refused;
    // Refused or found taken meanwhile, the save writes nothing and keeps no key.
    const quint64 n = held::inSaveIfWritten(
        c,
        [&] {
            const db::NotAnEditor step(db::noteditor::StatusStep);
            // coalesce is needed because the length of null is null, and a trip never authorised
            // would then fail the test.
            return c.exec(QStringLiteral("update trip set authby = ?, authdate = current_timestamp where tranid = ? and tripcanwho is null "
                                         "and char_length(coalesce(authby, '')) < 3"),
                          {s.UserName, tranid});
        },
        [](quint64 rows) { return rows > 0; });
    return n ? AuthResult::Authorised : AuthResult::NotOpen;
}

// True means that this call cancelled the trip. A missing right, an unknown id and a trip already
// cancelled all give false, and the first name in tripcanwho is not overwritten.
bool cancel(db::Connection& c, const Session& s, qlonglong tranid) {
    if (!workshopOrHeadOffice(s)) return false;
    return held::inSaveIfWritten(
               c,
               [&] {
                   const db::NotAnEditor step(db::noteditor::StatusStep);
                   return c.exec(QStringLiteral("update trip set tripcanwho = ?, tripcan = 'Y', tripcanwhen = current_timestamp where tranid = ? "
                                                "and tripcanwho is null"),
                                 {s.UserName, tranid});
               },
               [](quint64 rows) { return rows > 0; }) > 0;
}

// found must point to a bool, as it is written without a test. It is the way to tell a missing
// trip from a real row, because the row returned for a missing one is just empty.
db::Row tripRow(db::Connection& c, qlonglong tranid, bool* found) {
    const db::Result r = c.query(QStringLiteral("select * from trip where tranid = ?"), {tranid});
    *found = !r.empty();
    return r.empty() ? db::Row() : r.first();
}

// A trip is open while timeend still holds kOpen and nobody has cancelled it. Users who are not
// headOfficeLike see their own branch only; the extra condition and its parameter depend on the
// same flag and must stay paired.
void listOpenTrips(db::Connection& c, const Session& s, ui::StringGrid& g, int minRows) {
    const bool all = s.headOfficeLike();
    g.fill(c,
           QStringLiteral("select tranid, branch, timeauth, authby, driver, vehreg, reason from trip where timeend = ? and tripcanwho is null") +
               (all ? QString() : QStringLiteral(" and branch = ?")) + QStringLiteral(" order by tranid"),
           all ? db::Params{kOpen} : db::Params{kOpen, s.UserBranch},
           {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("branch")), ui::date(QStringLiteral("timeauth")),
            ui::text(QStringLiteral("authby")), ui::text(QStringLiteral("driver")), ui::text(QStringLiteral("vehreg")),
            ui::computed([](const db::Row& t) { return t.str(u"authby").size() >= 3 ? QStringLiteral("Y") : QStringLiteral("N"); }),
            ui::text(QStringLiteral("reason"))},
           minRows);
}

// Lists trips with an end reading that have no vigil answer yet. The time bound keeps out rows
// whose timeend is not later than the start of 2007.
void listVigilTrips(db::Connection& c, ui::StringGrid& g, int minRows) {
    g.fill(c,
           QStringLiteral("select tranid, branch, timeauth, `user`, driver, timestart, reason, timeend from trip "
                          "where vigil is null and timeend > ? and endkm > 0 order by tranid"),
           {QDateTime(QDate(2007, 1, 1), QTime(1, 1))},
           {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("branch")), ui::dateTime(QStringLiteral("timeauth")),
            ui::text(QStringLiteral("user")), ui::text(QStringLiteral("driver")), ui::dateTime(QStringLiteral("timestart")),
            ui::text(QStringLiteral("reason")), ui::dateTime(QStringLiteral("timeend"))},
           minRows);
}

// Gives the first day of the month two months back. addMonths shortens a day that does not exist,
// so 30 April goes to the end of February and then to 1 February.
QDate recentBound(const QDate& today) {
    const QDate two = today.addMonths(-2);
    return QDate(two.year(), two.month(), 1);
}

// An empty vehicle means all vehicles. The newest trips come first, and the return value is passed
// on from the grid's fill.
quint64 listRecentTrips(db::Connection& c, ui::StringGrid& g, const QDate& today, const QString& vehicle) {
    db::Params p = {QDateTime(recentBound(today), QTime(0, 0))};
    if (!vehicle.isEmpty()) p << vehicle;
    return g.fill(c,
                  QStringLiteral("select tranid, branch, timeauth, authby, driver, vehreg, timestart, reason from trip where timestart > ?") +
                      (vehicle.isEmpty() ? QString() : QStringLiteral(" and vehreg = ?")) + QStringLiteral(" order by tranid desc"),
                  p,
                  {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("branch")), ui::date(QStringLiteral("timeauth")),
                   ui::text(QStringLiteral("authby")), ui::text(QStringLiteral("driver")), ui::text(QStringLiteral("vehreg")),
                   ui::dateTime(QStringLiteral("timestart")), ui::text(QStringLiteral("reason"))});
}

bool saveVigil(db::Connection& c, qlonglong tranid, bool ok, const QString& remarks) {
    // A trip is confirmed once: one confirmed meanwhile at another desk is
    // left as that desk saved it, and the save writes nothing and keeps no key.
    return held::inSaveIfWritten(
               c,
               [&] {
                   // Both answers take the trip off the vigil list, since that list asks for vigil
                   // to be null. The remarks are stored with a Y as well as with an N.
                   const db::NotAnEditor step(db::noteditor::StatusStep);
                   return c.exec(QStringLiteral("update trip set vigil = ?, violat = ? where tranid = ? and vigil is null"),
                                 {ok ? QStringLiteral("Y") : QStringLiteral("N"), remarks, tranid});
               },
               [](quint64 rows) { return rows > 0; }) > 0;
}

// The three periods reach back 30, 60 and 90 days from midnight today and overlap: a trip of 40
// days ago counts in d60, d90 and dall but not in d30. The test for cancelled trips stands in the
// join rather than in the where clause, so a driver without trips still appears, with zeros.
void listDriverKm(db::Connection& c, ui::StringGrid& g, const QDateTime& now, int minRows) {
    const QDateTime day(now.date(), QTime(0, 0));
    // An open trip has endkm 0 and would count as minus its start reading; greatest turns that
    // into 0.
    const QString d = QStringLiteral("greatest(t.endkm - t.startkm, 0)");
    g.fill(c,
           QStringLiteral("select u.name, u.branch, coalesce(sum(case when t.timestart > ? then %1 end), 0) as d30, "
                          "coalesce(sum(case when t.timestart > ? then %1 end), 0) as d60, "
                          "coalesce(sum(case when t.timestart > ? then %1 end), 0) as d90, coalesce(sum(%1), 0) as dall "
                          "from users u left join trip t on t.driver = u.name and t.tripcanwho is null "
                          "where u.driver = 'Y' and u.LidNo like '1%' group by u.tranid, u.name, u.branch order by u.branch, u.name")
               .arg(d),
           {day.addSecs(-720 * 3600), day.addSecs(-1440 * 3600), day.addSecs(-2160 * 3600)},
           {ui::text(QStringLiteral("name")), ui::text(QStringLiteral("branch")), ui::text(QStringLiteral("d30")), ui::text(QStringLiteral("d60")),
            ui::text(QStringLiteral("d90")), ui::text(QStringLiteral("dall"))},
           minRows);
}

QString checkColumn(int line) { return line >= 1 && line <= 9 ? QStringLiteral("pass%1ch").arg(line) : QString(); }

void listPassengers(db::Connection& c, ui::StringGrid& g, int minRows) {
    // Each passenger line becomes a query of its own, so a trip with three unchecked names gives
    // three rows. The last grid column holds the check column's name, such as pass3ch, which shows
    // which line a row came from.
    QStringList parts;
    for (int i = 1; i <= 9; ++i)
        parts << QStringLiteral("select tranid, branch, timestart, %1 as line, pass%1 as name from trip where pass%1ch is null "
                                "and char_length(pass%1) >= 4")
                     .arg(i);
    g.fill(c, QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") p order by line, tranid"), {},
           {ui::text(QStringLiteral("name")), ui::text(QStringLiteral("branch")), ui::date(QStringLiteral("timestart")), ui::text(QStringLiteral("tranid")),
            ui::computed([](const db::Row& x) { return checkColumn(int(x.toInt(u"line"))); })},
           minRows);
}

void checkPassenger(db::Connection& c, qlonglong tranid, int line) {
    const QString col = checkColumn(line);
    // A line outside 1 to 9 is ignored without a message, and no save is started.
    if (col.isEmpty()) return;
    db::inSave(c, [&] { c.exec(QStringLiteral("update trip set ") + col + QStringLiteral(" = 'Y' where tranid = ?"), {tranid}); });
}

namespace {

// One trip prepared for the reports. Days, times and distance are already text, so they can be
// blank, while the readings stay numbers because vehicleReport calculates with them.
struct ReportTrip {
    QString user, branch, startDay, startTime, reason, driver, endDay, endTime, distance, deceased, mortno, member, vehreg;
    qlonglong tranid = 0, startkm = 0, endkm = 0;
};

// byColumn goes into the SQL as it is and must be a column name fixed in the code, while value is
// bound. An empty byColumn drops the filter and ignores value. The order by start time matters:
// vehicleReport compares each trip with the next.
std::vector<ReportTrip> reportTrips(db::Connection& c, const QString& byColumn, const QString& value, const QDate& from, const QDate& to) {
    db::Params p = {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))};
    QString where;
    if (!byColumn.isEmpty()) {
        where = QStringLiteral(" and ") + byColumn + QStringLiteral(" = ?");
        p << value;
    }
    const db::Result r = c.query(QStringLiteral("select * from trip where timestart > ? and timestart < ?") + where +
                                     QStringLiteral(" order by timestart, tranid"),
                                 p);
    std::vector<ReportTrip> out;
    for (const db::Row& t : r) {
        ReportTrip x;
        x.user = t.str(u"user");
        x.branch = t.str(u"branch");
        const QDateTime st = t.dateTime(u"timestart"), en = t.dateTime(u"timeend");
        x.startDay = ui::shortDate(st.date());
        x.startTime = st.time().toString(kShortTime);
        x.reason = t.str(u"reason");
        x.driver = t.str(u"driver");
        x.startkm = t.toInt(u"startkm");
        x.endkm = t.toInt(u"endkm");
        // A missing end or one in the year 2006 is shown as not ended: day, time and distance
        // become a single space, so the commas still line up with the headings.
        if (!en.isValid() || en.date().year() == 2006) {
            x.endDay = x.endTime = x.distance = QStringLiteral(" ");
        } else {
            x.endDay = ui::shortDate(en.date());
            x.endTime = en.time().toString(kShortTime);
            x.distance = n(x.endkm - x.startkm);
        }
        x.tranid = t.toInt(u"tranid");
        x.deceased = t.str(u"deceased");
        x.mortno = t.str(u"mortno");
        x.member = t.str(u"member");
        x.vehreg = t.str(u"vehreg");
        out.push_back(x);
    }
    return out;
}

}  // namespace

// Returns two heading lines and then one comma-separated line per trip. "All" removes the branch
// filter. The empty strings in the list are cells too; taking one out would shift the later values
// under the wrong headings.
QStringList branchReport(db::Connection& c, const QString& branch, const QDate& from, const QDate& to) {
    QStringList out = {
        QStringLiteral("Authorized, Branch, Out, , ,Km Before, Reason , Driver, in,,,Km After, Distance, Actual, Auth Nr, Deceased, Mortuary Nr , "
                       "Member Nr, Vehicle"),
        QStringLiteral(" By, , Date, Time, Actual, Trip, , ,Date, time, Actual ,Trip , Travelled")};
    const bool all = branch == QLatin1String("All");
    for (const ReportTrip& t : reportTrips(c, all ? QString() : QStringLiteral("branch"), branch, from, to))
        out << QStringList{t.user, t.branch, t.startDay, t.startTime, QString(), n(t.startkm), t.reason, t.driver, t.endDay, t.endTime, QString(),
                           n(t.endkm), t.distance, QString(), n(t.tranid), t.deceased, t.mortno, t.member}
                       .join(QLatin1Char(',')) +
                   QStringLiteral(" , ") + t.vehreg;
    return out;
}

// Built from the time alone: 14:05:09 gives trip_140509, and the same second on another day gives
// the same name.
QString reportName(const QTime& t) { return QStringLiteral("trip_") + t.toString(QStringLiteral("HHmmss")); }

QStringList vehicleReport(db::Connection& c, const QString& vehicle, const QDate& from, const QDate& to) {
    QStringList out = {
        QStringLiteral("Authorized, Branch, Out, , , Km Before, Reason , Driver, in , , , Km After, Distance, , Auth Nr, Deceased, Mortuary Nr , "
                       "Member Nr"),
        QStringLiteral(" By, , Date, Time, Actual, Trip, , ,Date, time, Actual ,Trip , Travelled, Actual")};
    const auto trips = reportTrips(c, QStringLiteral("vehreg"), vehicle, from, to);
    for (size_t i = 0; i < trips.size(); ++i) {
        const ReportTrip& t = trips[i];
        out << t.user + QLatin1Char(',') + t.branch + QLatin1Char(',') + t.startDay + QLatin1Char(',') + t.startTime + QStringLiteral(", ,") +
                   n(t.startkm) + QLatin1Char(',') + t.reason + QLatin1Char(',') + t.driver + QLatin1Char(',') + t.endDay + QLatin1Char(',') + t.endTime +
                   QStringLiteral(", , ") + n(t.endkm) + QLatin1Char(',') + t.distance + QStringLiteral(", , ") + n(t.tranid) + QLatin1Char(',') +
                   t.deceased + QLatin1Char(',') + t.mortno + QLatin1Char(',') + t.member;
        // Wherever the next trip does not start at the reading where this one ended, a line is put
        // between them. An end of 12500 followed by a start of 12540 gives a line with both
        // readings and 40; a next start of 12480 gives -20. The last trip has no successor and is
        // not compared.
        if (i + 1 < trips.size() && trips[i + 1].startkm != t.endkm)
            out << QStringLiteral("Violation, Violation, , , , ") + n(t.endkm) + QStringLiteral(", Violation, Violation, , , ,") + n(trips[i + 1].startkm) +
                       QStringLiteral(", ") + n(trips[i + 1].startkm - t.endkm) + QStringLiteral(",, None");
    }
    return out;
}

std::vector<Line> authorisationLines(const PrintForm& f) {
    auto blankOr = [](const QString& label, const QString& blank, const QString& v, bool direct) {
        // Values under six characters print the line to fill in by hand instead. With direct set,
        // no blank is put between label and value.
        return v.size() < 6 ? blank : label + (direct ? QString() : QStringLiteral(" ")) + v;
    };
    std::vector<Line> l = {
        {1, 14, QStringLiteral("  ") + f.longName},
        {3, 16, QStringLiteral("    Trip Authorization")},
        {5, 10, QStringLiteral("  Branch :  ") + f.branch},
        {6, 10, QStringLiteral("  ") + ui::shortDate(f.today)},
        {7, 10, QStringLiteral("  Vehicle : ") + f.vehicle},
        {8, 10, QStringLiteral("  Driver  : ") + f.driver},
        {10, 10, QStringLiteral("  Start Km : ") + f.startkm},
        {11, 10, QStringLiteral("  End Km   :  _________________")},
        {13, 10, QStringLiteral("  Start Time : %1:%2").arg(f.start.hour()).arg(f.start.minute())},
        {14, 10, QStringLiteral("  End Time   : ________________")},
        {16, 10, QStringLiteral("  Reason : ") + f.reason},
        {18, 10, blankOr(QStringLiteral("  Deceased    :"), QStringLiteral("  Deceased    : _____________________"), f.deceased, true)},
        {19, 10, blankOr(QStringLiteral("  Mortuary Nr :"), QStringLiteral("  Mortuary Nr : _____________________"), f.mortno, false)},
        {20, 10, blankOr(QStringLiteral("  Member Nr :"), QStringLiteral("  Member Nr : _____________________"), f.member, false)},
        {22, 10, QStringLiteral("  Done By : ") + f.user},
        {25, 10, QStringLiteral(" ______________________________")},
        {26, 10, QStringLiteral("          Signature")},
        {28, 10, QStringLiteral(" Driver specified route : ")},
    };
    // The route lines start at 29 and push the rest of the slip down by their number. With three
    // of them the route takes 29 to 31, the empty line is 32, the driver name 34 and the signature
    // 36.
    const int N = int(f.route.size());
    for (int i = 0; i < N; ++i) l.push_back({29 + i, 10, QStringLiteral("  ") + f.route[i]});
    l.push_back({29 + N, 10, QString()});
    l.push_back({31 + N, 10, QStringLiteral("Driver Name : ____________________")});
    l.push_back({33 + N, 10, QStringLiteral("Signatuer : _________________________")});
    l.push_back({35 + N, 10, QStringLiteral(" ")});
    return l;
}

std::vector<Line> indemnityLines(const PrintForm& f) {
    // Without a first passenger of at least four characters there is no agreement at all, even if
    // later lines are filled. Callers must expect an empty result.
    if (f.pass[0].size() < 4) return {};
    QStringList P = {f.pass[0]};
    for (int i = 1; i < 9; ++i)
        if (f.pass[size_t(i)].size() >= 4) P << f.pass[size_t(i)];
    std::vector<Line> l = {
        {2, 14, QStringLiteral("  ") + f.longName},   {4, 16, QStringLiteral("    Indemnity Agreement")},
        {5, 10, QStringLiteral("      between")},     {6, 10, QStringLiteral("    ( Indemnitor )")},
        {7, 10, QStringLiteral("  ") + f.longName},   {8, 10, QStringLiteral("          and ")},
        {9, 10, QStringLiteral("   ( Indemnitees )")},
    };
    // b is the last position used so far, and the text below is placed relative to it. Three
    // passengers take 10 to 12, so the body runs from 13 to 38.
    int b = 9;
    for (const QString& p : P) l.push_back({++b, 10, p});
    const std::pair<int, QString> body[] = {
        {1, QStringLiteral("Agreement to hold each other harmless ")},
        {2, QStringLiteral("from any Suit, Liability, Claim, Action or")},
        {3, QStringLiteral("Loss arising out of the below described")},
        {4, QStringLiteral("incident, the parties agree as follows;")},
        {6, QStringLiteral("LIABILITY, LOSS OR DAMAGE")},
        {7, QStringLiteral("The indemnitee undertakes to indemnify")},
        {8, QStringLiteral("the indemnitor from all liability, loss,")},
        {9, QStringLiteral("damage, injury or death which may arise")},
        {10, QStringLiteral("from the use of transportation supplied")},
        {11, QStringLiteral("by ") + f.longName},
        {12, QStringLiteral("Duration")},
        {13, QStringLiteral("Indemnity under this agreement shall")},
        {14, QStringLiteral("commence on %1/%2/%3 and shall").arg(f.today.year()).arg(f.today.month()).arg(f.today.day())},
        {15, QStringLiteral("continue in full force until the indemnitee ")},
        {16, QStringLiteral("ceases utilizing or does not require ")},
        {17, QStringLiteral("further transportation. ")},
        {19, QStringLiteral("Indemnitor :")},
        {21, QStringLiteral("__________________________________ ")},
        {22, QStringLiteral("    FULL NAME AND SURNAME")},
        {24, QStringLiteral("_______________________________")},
        {25, QStringLiteral("        SIGNATURE")},
        {26, QStringLiteral("Indemnitee :")},
    };
    // Entry 21 alone, the rule above the full name, sets the fourth value of Line. The flag is
    // tied to that number, so renumbering the body means changing it here too.
    for (const auto& [k, t] : body) l.push_back({b + k, 10, t, k == 21});
    int s = b + 26;
    for (const QString& p : P) {
        l.push_back({s + 2, 10, p});
        l.push_back({s + 4, 10, QStringLiteral("_______________________________")});
        l.push_back({s + 5, 10, QStringLiteral("        SIGNATURE")});
        // Each passenger's block moves the position on by five. With three passengers s starts at
        // 38, the names stand at 40, 45 and 50, and the witness lines begin at 55.
        s += 5;
    }
    l.push_back({s + 2, 10, QStringLiteral("______________________________")});
    l.push_back({s + 3, 10, QStringLiteral("WITNESS : NAME AND SURNAME")});
    l.push_back({s + 5, 10, QStringLiteral("______________________________")});
    l.push_back({s + 6, 10, QStringLiteral("        SIGNATURE")});
    l.push_back({s + 8, 10, QStringLiteral(" ")});
    return l;
}

}  // namespace fleet::trips
