/*
 * Stores amendment requests with their signed documents, carries them through three votes and
 * applies the accepted change to the member's rows. fileAmendment() inserts a Waiting request into
 * branchchanges; castVote() locks it, records the vote and, on the third Accept, re-reads the row
 * and hands it to Apply, which picks the updates by change type. contactStep() then works on
 * requests accepted that way. Requests, votes and documents are written inside db::inSave, and the
 * exceptions NotApplied and Overtaken leave it so that a vote does not stand without its change.
 */
#include "signup/AmendStore.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "signature/Api.h"
#include "signup/AmendRules.h"

namespace amend {

namespace {

// The owner under which both counters are taken: "namend" for vote references and "nextmember" for
// new policy numbers.
const QString kHeadOffice = QStringLiteral("Head Office");

// Empty text and invalid dates are stored as null, so a later "is null" test or date fallback can
// recognise them.
db::Value orNull(const QString& v) { return v.isEmpty() ? db::Value() : db::Value(v); }
db::Value orNull(const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); }

std::vector<signature::ScheduleRow> rowsOf(const db::Result& res) {
    // The query passed in must select these six columns. The result keeps the query's order, which
    // the callers fix by tranid.
    std::vector<signature::ScheduleRow> out;
    for (const db::Row& r : res)
        out.push_back({r.toInt(u"tranid"), r.str(u"ini"), r.str(u"sur"), r.str(u"idno"), int(r.toInt(u"verwskap")), r.str(u"status")});
    return out;
}

// The dependants on cover, with the one re-joining when there is one.
std::vector<signature::ScheduleRow> onCover(db::Connection& c, const QString& lidno, qlonglong rejoining = 0) {
    // A re-joining dependant is not on cover yet, since the status changes only with the third
    // Accept; the second condition brings that one row in by its key. The parentheses keep the
    // member number binding on both conditions.
    return rowsOf(c.query(QStringLiteral("select tranid, ini, sur, idno, verwskap, status from afhank where lidno = ? "
                                         "and (status in ('ACTIVE', 'RE-JOINED') or tranid = ?) order by tranid"),
                          {lidno, rejoining}));
}

void file(db::Connection& c, const Session& s, const Filing& where, const QString& lidno, const signature::SignedDocument& d) {
    // The same PDF bytes go to the reports folder and into the member's image table. Callers run
    // this inside their save, so the stored document belongs to the same transaction as the
    // request.
    signature::writeCopy(where.reportsFolder, d.fileName, d.pdf);
    signature::fileDocument(c, where.imageTable(c, lidno), {lidno, d.description, QStringLiteral("pdf"), s.UserName, d.pdf});
}

void note(db::Connection& c, const QString& lidno, const QString& descr, const QString& comment, const QString& user) {
    // Uses the caller's connection, so a note written during a vote disappears with it if the vote
    // is undone.
    c.exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID, datemod) "
                          "values (?, current_timestamp, ?, ?, ?, current_timestamp)"),
           {lidno, descr, comment, user});
}

// --- applying an accepted request ---

// Thrown to undo a vote whose change cannot be applied; its text is for the operator.
struct NotApplied : std::runtime_error {
    // The base class keeps a standard string, while message holds the Qt text that castVote()
    // passes on to the operator.
    explicit NotApplied(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// Thrown to undo a vote that another operator's vote overtook.
struct Overtaken {};

// Carries out one accepted request inside castVote()'s transaction. A change that cannot be made
// at all throws NotApplied and takes the vote back; a lesser problem is added to notes and the
// vote stands.
class Apply {
public:
    // The day of application is read from vote3date, so the row must have been fetched after the
    // third vote was written. The row, session and connection are held by reference and must
    // outlive this object.
    Apply(db::Connection& c, const Session& s, const db::Row& r)
        : c(c), s(s), r(r), lidno(r.str(u"lidno")), date(r.date(u"changedate1")), today(r.dateTime(u"vote3date").date()) {}

    // Messages for the operator, read by castVote() after run().
    QStringList notes;

    void run() {
        // changetype is stored as text and read as a number. The figures passed to payment() are
        // betmet values: 1 cash, 3 debit order, 6 stop order, 10 pensioners.
        switch (int(r.toInt(u"changetype"))) {
        case 2:
        case 3: addDependant(); break;
        case 4: dependantStatus(QStringLiteral("CANCELLED"), date); break;
        case 5: plan(); break;
        case 6: payment(1); break;
        case 7:
        case 10: payment(3); break;
        case 8: payment(6); break;
        case 9: payment(10); break;
        case 11: mainMember(); break;
        case 12: updateDependant(); break;
        // The arguments are the movement code, the new policy status and whether just one policy
        // ends.
        case 13: statusChange(QStringLiteral("3"), 7, false); break;
        case 14: dependantUpdate(QStringLiteral("verwskap"), 6); break;
        case 15: statusChange(QStringLiteral("6"), 6, true); break;
        // Without a date on the request the re-joining starts by the 15th rule: a third vote on 10
        // May gives 1 May, one on 20 May gives 1 June.
        case 18: dependantStatus(QStringLiteral("RE-JOINED"), date.isValid() ? date : startMonth(today)); break;
        case 23: express(); break;
        default: break;   // 17: the proof is noted by the acceptance alone
        }
    }

private:
    db::Connection& c;
    const Session& s;
    const db::Row& r;
    QString lidno;
    QDate date, today;

    QString cv(int n) const { return r.str(QStringLiteral("cv%1").arg(n)); }
    // The dependant is found by the number at the end of cv1, not by name; an entry without one
    // gives 0.
    qlonglong dependantKey() const { return entryKey(cv(1)); }

    // The policy row the request was captured on, else the number's first.
    qlonglong policy() {
        // fileAmendment() stores null when it was given no policy row, and such requests use the
        // fallback below.
        if (const qlonglong t = r.toInt(u"poltranid")) return t;
        auto rows = c.query(QStringLiteral("select tranid from lededata where lidno = ? order by tranid limit 1"), {lidno});
        // Thrown rather than noted, because the callers go on to read or update the row with this
        // key.
        if (rows.empty()) throw NotApplied(QStringLiteral("Member %1 is not on file: nothing was applied.").arg(lidno));
        return rows.first().toInt(u"tranid");
    }
    int inForce() {
        // Counts the whole member number, so dependants are not told apart by policy row.
        return int(c.query(QStringLiteral("select count(*) as n from afhank where lidno = ? and status in ('ACTIVE', 'RE-JOINED')"), {lidno})
                       .first()
                       .toInt(u"n"));
    }
    void missingDependant() {
        // Both values go into one arg() call, so a percent sign in the captured name cannot be
        // taken for a placeholder.
        notes << QStringLiteral("The dependant named on this request (%1) is not on policy %2: no dependant was changed.").arg(cv(1), lidno);
    }
    void dependantUpdate(const QString& column, const db::Value& v) {
        // column: one of this class's own names
        const QString sql = QStringLiteral("update afhank set ") + column + QStringLiteral(" = ? where tranid = ? and lidno = ?");
        // A count of 0 can also mean that the row already held this value, so exists() decides
        // whether the dependant is really absent. The lidno condition keeps a key from reaching
        // another member's dependant.
        if (c.exec(sql, {v, dependantKey(), lidno}) == 0 && !exists()) missingDependant();
    }
    bool exists() {
        return !c.query(QStringLiteral("select tranid from afhank where tranid = ? and lidno = ?"), {dependantKey(), lidno}).empty();
    }
    void dependantStatus(const QString& status, const QDate& when) {
        // Status and its date change together; the zero count is treated as in dependantUpdate().
        if (c.exec(QStringLiteral("update afhank set status = ?, statusdate = ? where tranid = ? and lidno = ?"),
                   {status, orNull(when), dependantKey(), lidno}) == 0 &&
            !exists())
            missingDependant();
    }

    void addDependant() {
        // The premium "10" set by relationPremium() outranks the relation text, so an eighth child
        // captured as CHILD is stored under the code for CHILD - EXTRA, which plan() later counts.
        const QString relation = cv(5) == QLatin1String("10") ? QStringLiteral("CHILD - EXTRA") : cv(4);
        // cv1 is the first name and cv2 the surname, so they are bound in reverse for sur and ini.
        // An ID number that gives no valid birth date stores null, and any gender text other than
        // "Male" stores 2.
        c.exec(QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, idno, premie, joindate, statusdate, status, sex) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'ACTIVE', ?)"),
               {lidno, cv(2), cv(1), orNull(birthDate(cv(3), today)), relationCodeOf(relation), cv(3), cv(5).toInt(), orNull(date),
                orNull(date), cv(7) == QLatin1String("Male") ? 1 : 2});
    }

    void updateDependant() {
        // The detail's name picks both the column and the field holding the new value: cv3 for the
        // first three, cv4 for relation and gender.
        const QString what = cv(2);
        if (what == QLatin1String("Name")) dependantUpdate(QStringLiteral("ini"), cv(3));
        else if (what == QLatin1String("Surname")) dependantUpdate(QStringLiteral("sur"), cv(3));
        else if (what == QLatin1String("ID No")) dependantUpdate(QStringLiteral("idno"), cv(3));
        else if (what == QLatin1String("Relation")) {
            static const std::pair<const char*, int> codes[] = {{"WIFE", 3}, {"CHILD", 2}, {"PARENT", 5}, {"HUSBAND", 4}, {"SPOUSE", 1}};
            db::Value v;
            // Compared in upper case, so "Wife" gives code 3.
            for (const auto& [name, code] : codes)
                if (cv(4).toUpper() == QLatin1String(name)) v = code;
            dependantUpdate(QStringLiteral("verwskap"), v);
        } else if (what == QLatin1String("Gender")) {
            const QString g = cv(4).toUpper();
            dependantUpdate(QStringLiteral("sex"), g == QLatin1String("MALE") ? db::Value(1) : g == QLatin1String("FEMALE") ? db::Value(2) : db::Value());
        }
    }

    void movement(const QString& code, const QString& now, const QString& prev, const QDate& when, const QString& premium) {
        // Now, Prev and User are quoted because SQL uses these words itself. Callers pass the old
        // premium, read before their update, and the number of dependants is counted at the moment
        // of the insert.
        c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, BeweegDatum, `User`, datestamp, CurrPrem, CurrDep) "
                              "values (?, ?, ?, ?, ?, ?, current_timestamp, ?, ?)"),
               {code, lidno, now, prev, orNull(when), s.UserName, premium, QString::number(inForce())});
    }

    // Deceased: every policy of the person that has not ended; cancelled: the policy the request names.
    void statusChange(const QString& movementCode, int status, bool onePolicy) {
        // The request's own date; an older row without one takes the first of the month after its capture.
        const QDate captured = r.date(u"datemod");
        // A request captured on 20 March without a date takes effect on 1 April.
        const QDate when = date.isValid() ? date : QDate(captured.year(), captured.month(), 1).addMonths(1);
        // A cancellation ends one policy row. A death ends each row of the number not already at 6
        // or 7; coalesce makes a null status count as 0, since "null not in (6, 7)" would drop the
        // row.
        const auto rows = onePolicy ? c.query(QStringLiteral("select tranid, status, initialpayment from lededata where tranid = ?"), {policy()})
                                    : c.query(QStringLiteral("select tranid, status, initialpayment from lededata where lidno = ? "
                                                             "and coalesce(status, 0) not in (6, 7) order by tranid"),
                                              {lidno});
        for (const db::Row& p : rows) {
            // The movement comes from the values read above, so it records the status and premium
            // the policy had before the update.
            movement(movementCode, QString::number(status), p.str(u"status"), when, p.str(u"initialpayment"));
            c.exec(QStringLiteral("update lededata set status = ?, datadr = ? where tranid = ?"), {status, when, p.toInt(u"tranid")});
        }
    }

    void plan() {
        // Only the exact luxury text selects 21; other text selects 17. The same number serves as
        // the code in list 33, as the tariff group and as the new lidtipe.
        const int next = cv(1) == QLatin1String("Change plan to luxury") ? 21 : 17;
        // The base premium is kept in the description column of the code list and converted to a
        // number below.
        auto base = c.query(QStringLiteral("select GenericDescriptionAFR from generics where GenGroupID = 33 and GenericID = ? "
                                           "order by tranid limit 1"),
                            {next});
        // Checked before anything is written: without a price the premium would become 0.
        if (base.empty())
            throw NotApplied(QStringLiteral("The price of plan %1 is not in code list 33: the plan change was not applied.").arg(next));
        const int basePremium = int(base.first().toInt(u"GenericDescriptionAFR"));
        const qlonglong row = policy();
        const db::Row old = c.query(QStringLiteral("select lidtipe, initialpayment from lededata where tranid = ?"), {row}).first();
        // Only extra children on cover, relation code 7, add to the premium; ordinary dependants
        // do not.
        const int extra = int(c.query(QStringLiteral("select count(*) as n from afhank where lidno = ? and verwskap = 7 "
                                                     "and status in ('ACTIVE', 'RE-JOINED')"),
                                      {lidno})
                                  .first()
                                  .toInt(u"n"));
        auto tariff = c.query(QStringLiteral("select PremPremium from tblpremium where GroupID = ? and MemberTypeID = 7 order by tranid limit 1"),
                              {next});
        // A missing tariff counts as 0, which the next step treats as no surcharge instead of
        // failing the request.
        const int perChild = tariff.empty() ? 0 : int(tariff.first().toInt(u"PremPremium"));
        // With a base of 100, two extra children and a tariff of 10 this gives 2 * 10 + 100 = 120;
        // without extra children it stays 100.
        const int premium = extra == 0 || perChild < 1 ? basePremium : extra * perChild + basePremium;
        // Written before the update and from the old row, so Prev and the premium show the plan
        // being left.
        movement(QStringLiteral("2"), QString::number(next), old.str(u"lidtipe"), date, old.str(u"initialpayment"));
        c.exec(QStringLiteral("update lededata set aanstdat = ?, lidtipe = ?, initialpayment = ? where tranid = ?"), {orNull(date), next, premium, row});
    }

    // The member's policies and the additional policies paid with them (slots 1 to 6) pay alike.
    QStringList payingNumbers() {
        // The member's own number comes first and is present even when there is no extrapol row.
        QStringList numbers{lidno};
        auto extra = c.query(QStringLiteral("select secpol1, secpol2, secpol3, secpol4, secpol5, secpol6 from extrapol where mainpol = ? "
                                            "order by tranid limit 1"),
                             {lidno});
        // A slot counts only when it holds exactly 8 characters, the length of a policy number;
        // empty and partly filled slots are skipped.
        if (!extra.empty())
            for (int i = 1; i <= 6; ++i)
                if (const QString n = extra.first().str(QStringLiteral("secpol%1").arg(i)); n.size() == 8) numbers << n;
        return numbers;
    }

    void payment(int betmet) {
        const int code = int(r.toInt(u"changetype"));
        for (const QString& n : payingNumbers()) {
            // Updates each policy row of the number, not just the row the request was captured on.
            c.exec(QStringLiteral("update lededata set betmet = ? where lidno = ?"), {betmet, n});
            if (code == 7 || code == 10) debitOrder(n);
            if (code == 8) stopOrder(n);
        }
        // Outside the loop: the note belongs to the requesting member, not to the additional
        // policies paid with it.
        if (code == 9) pensioner();
    }

    // The number's one debit-order row takes these columns, or a row is made for it.
    void orderDetails(const QString& n, const QStringList& columns, const db::Params& v) {
        // Looking for a row first keeps a repeated change from adding a second one; if there are
        // several, the lowest tranid is the one updated.
        auto rows = c.query(QStringLiteral("select tranid from tbldebitorder where lidno = ? order by tranid limit 1"), {n});
        if (!rows.empty()) {
            // The join puts " = ?, " between names and the tail closes the last one: A and B
            // become "A = ?, B = ?, datemod = current_timestamp". The values must stand in the
            // order of the columns, with the row key last.
            c.exec(QStringLiteral("update tbldebitorder set ") + columns.join(QStringLiteral(" = ?, ")) +
                       QStringLiteral(" = ?, datemod = current_timestamp where tranid = ?"),
                   v + db::Params{rows.first().toInt(u"tranid")});
            return;
        }
        // One question mark is made for each column, so columns and values must be equally long;
        // the member number is appended last to both.
        c.exec(QStringLiteral("insert into tbldebitorder (") + columns.join(QStringLiteral(", ")) + QStringLiteral(", datemod, lidno) values (") +
                   QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(", current_timestamp, ?)"),
               v + db::Params{n});
    }
    void debitOrder(const QString& n) {
        // The columns do not follow the order of the captured fields: Rek_No takes cv5, TakKode
        // cv4, Kere the deduction day in cv6 and BankName cv2. A new column needs its value at the
        // same position.
        orderDetails(n, {QStringLiteral("Rek_Naam"), QStringLiteral("Rek_No"), QStringLiteral("Tipe_Rek"), QStringLiteral("TakKode"),
                         QStringLiteral("Dat1"), QStringLiteral("Kere"), QStringLiteral("BankName")},
                     {cv(1), cv(5), cv(7), cv(4), orNull(date), cv(6), cv(2)});
    }
    void stopOrder(const QString& n) {
        // The request's date goes into both Dat1 and StartStop. SalNr takes cv5, ahead of the
        // payer's name and ID from cv3 and cv4.
        orderDetails(n, {QStringLiteral("Dat1"), QStringLiteral("EmpName1"), QStringLiteral("EmpName2"), QStringLiteral("SalNr"),
                         QStringLiteral("PayerName"), QStringLiteral("PayerID"), QStringLiteral("StartStop")},
                     {orNull(date), cv(1), cv(2), cv(5), cv(3), cv(4), orNull(date)});
    }
    void pensioner() {
        bool ok = false;
        // Non-digits are removed before the comparison, so "00123456" is judged as 123456. A
        // number without digits fails the conversion and gets no note.
        const qlonglong number = QString(lidno).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toLongLong(&ok);
        if (!ok || number >= 5000000) return;
        // An earlier note starting with PENS or AUTH suppresses this one, so repeated requests do
        // not pile up the same comment.
        auto noted = c.query(QStringLiteral("select tranid from tblcomments where lidno = ? and (TranDescr like 'PENS%' or TranDescr like 'AUTH%') limit 1"),
                             {lidno});
        if (noted.empty())
            note(c, lidno, QStringLiteral("Pensioner Deduction"), QStringLiteral("Pensioner deduction signed at branch"), s.UserName);
    }

    // The alert flag at a position (from 1) cleared, the others kept.
    static QString clearFlag(QString flags, int k) {
        while (flags.size() < 5) flags += QLatin1Char('N');
        // Positions count from 1, and the padding above makes sure that one exists: "YNY" with
        // position 3 becomes "YNYNN" and then "YNNNN".
        flags[k - 1] = QLatin1Char('N');
        return flags;
    }

    // The person's details, on every policy row of the number; the old values are kept on the request.
    void mainMember() {
        const QString kind = cv(1);
        // The previous values come from this one policy row, although the new ones go to each row
        // of the number.
        const db::Row old = c.query(QStringLiteral("select * from lededata where tranid = ?"), {policy()}).first();
        QStringList prev;
        QString set;
        db::Params v;
        // Position of the alert that the change settles; 0 leaves the flags alone.
        int flag = 0;
        // The new value is not in the same field for each kind: name and ID number use cv3,
        // surname cv4, gender, title and marital status cv2. The columns in set and the values in
        // v must keep the same order.
        auto is = [&](const char* t) { return kind == QLatin1String(t); };
        if (is("Change main member name")) {
            prev = {old.str(u"ini")};
            set = QStringLiteral("ini = ?");
            v = {cv(3)};
        } else if (is("Change main member surname")) {
            prev = {old.str(u"sur")};
            set = QStringLiteral("sur = ?");
            v = {cv(4)};
        } else if (is("Change main member id nr")) {
            prev = {old.str(u"idno")};
            set = QStringLiteral("idno = ?");
            v = {cv(3)};
        } else if (is("Change main member gender")) {
            prev = {old.str(u"sex")};
            set = QStringLiteral("sex = ?");
            v = {cv(2) == QLatin1String("Male") ? QStringLiteral("1") : QStringLiteral("2")};
        } else if (is("Change main member title")) {
            prev = {old.str(u"shortname")};
            set = QStringLiteral("shortname = ?");
            v = {cv(2)};
        } else if (is("Change main member marital status")) {
            // indexOf() starts at 0 and returns -1 for an unknown text, so adding 1 gives MARRIED
            // 1 to DIVORCED 4, and 0 for no match.
            const int code = QStringList{QStringLiteral("MARRIED"), QStringLiteral("SINGLE"), QStringLiteral("WIDOWED"), QStringLiteral("DIVORCED")}
                                 .indexOf(cv(2)) + 1;
            if (code == 0) {
                notes << QStringLiteral("\"%1\" is no marital status: the member's marital status was not changed.").arg(cv(2));
                // Leaves before the request or the member is touched; the vote still stands and
                // the operator sees the note.
                return;
            }
            prev = {old.str(u"troustat")};
            set = QStringLiteral("troustat = ?");
            v = {QString::number(code)};
        } else if (is("Change main member cell nr")) {
            // One request renews all three telephone numbers: opmaak holds the cell number, telh
            // and telw the others.
            prev = {old.str(u"opmaak"), old.str(u"telh"), old.str(u"telw")};
            set = QStringLiteral("opmaak = ?, telh = ?, telw = ?");
            v = {cv(3), cv(4), cv(5)};
            flag = 3;   // "CellPhone Number Incorrect"
        } else if (is("Change main member postal address")) {
            prev = {old.str(u"pobox"), old.str(u"street"), old.str(u"city"), old.str(u"zip")};
            set = QStringLiteral("pobox = ?, street = ?, city = ?, zip = ?, postdate = ?");
            v = {cv(3), cv(4), cv(5), cv(6), orNull(date)};
            flag = 1;   // "Postal Address Incorrect"
        } else if (is("Change main member beneficiary")) {
            prev = {old.str(u"benefname"), old.str(u"benefid"), old.str(u"benefrelation")};
            set = QStringLiteral("benefname = ?, benefid = ?, benefrelation = ?, benefdate = ?");
            v = {cv(3), cv(4), cv(5), orNull(date)};
        } else {
            return;
        }
        while (prev.size() < 4) prev << QString();
        // The list is padded to four above, so each index exists; unused places are stored as
        // null.
        c.exec(QStringLiteral("update branchchanges set prev1 = ?, prev2 = ?, prev3 = ?, prev4 = ? where tranid = ?"),
               {orNull(prev[0]), orNull(prev[1]), orNull(prev[2]), orNull(prev[3]), r.toInt(u"tranid")});
        // Keyed by member number, since the details belong to the person and must agree on each of
        // their policies.
        c.exec(QStringLiteral("update lededata set ") + set + QStringLiteral(" where lidno = ?"), v + db::Params{lidno});
        // The flags are read and rewritten row by row because each policy has its own, and the
        // other positions must survive.
        if (flag)
            for (const db::Row& p : c.query(QStringLiteral("select tranid, newprelidno from lededata where lidno = ?"), {lidno}))
                c.exec(QStringLiteral("update lededata set newprelidno = ? where tranid = ?"),
                       {clearFlag(p.str(u"newprelidno"), flag), p.toInt(u"tranid")});
    }

    // The child becomes a member of its own on the Express plan, paid for its first month.
    void express() {
        // The lock makes a second request for the same child wait, and the member number in the
        // condition proves that the child still belongs to this policy.
        auto child = c.query(QStringLiteral("select * from afhank where tranid = ? and lidno = ? for update"), {dependantKey(), lidno});
        if (child.empty())
            throw NotApplied(QStringLiteral("The child on this request (%1) is not a dependant of policy %2 any more: nothing was applied.")
                                 .arg(cv(1), lidno));
        const db::Row& k = child.first();
        QString number;
        for (;;) {
            // Numbers already used by a policy are passed over by taking the next one, so the loop
            // ends with a free number or with an exhausted lookup of the counter, which undoes the
            // vote.
            const auto n = counters::take(c, QStringLiteral("nextmember"), kHeadOffice);
            if (!n) throw NotApplied(QStringLiteral("Head office has no member counter: the new policy was not made."));
            // Padded with zeros to 8 digits: 12345 becomes 00012345, the length payingNumbers()
            // expects.
            number = QStringLiteral("%1").arg(*n, 8, 10, QLatin1Char('0'));
            if (c.query(QStringLiteral("select tranid from lededata where lidno = ? limit 1"), {number}).empty()) break;
        }
        // Cover runs over the whole calendar month of the request's date: 17 April gives 1 April
        // here and 30 April below.
        const QDate first(date.year(), date.month(), 1);
        const QDate until(date.year(), date.month(), date.daysInMonth());
        const QDateTime requested = r.dateTime(u"datemod");
        // The new policy takes the child's own data, but its address and telephone numbers from
        // the request. The address columns run backwards, so pa4 (zip) is bound first and pa1
        // (pobox) last.
        c.exec(QStringLiteral("insert into lededata (lidno, sur, ini, orgid, lidtipe, gebdat, idno, sex, krediet, bettot, joindat, status, betmet, "
                              "initialpayment, branch, cardsprinted, troustat, taal, aanstdat, opmaak, telw, telh, zip, city, street, pobox, "
                              "datadr, shortname, recruiter, recruitdate) "
                              "values (?, ?, ?, 1, 68, ?, ?, ?, 0, ?, ?, 3, 1, 15, ?, 0, '1', 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {number, k.str(u"sur"), k.str(u"ini"), k.value(u"gebdat"), k.str(u"idno"), k.str(u"sex"), until, first, r.str(u"branch"), first,
                r.str(u"telc"), r.str(u"telw"), r.str(u"telh"), r.str(u"pa4"), r.str(u"pa3"), r.str(u"pa2"), r.str(u"pa1"), first, cv(2),
                r.str(u"operator"), requested});
        // The receipt's amount and premium of 15 match the initialpayment above, and it is paid up
        // to the same month end as the policy.
        c.exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, BETMET, Operator, Premium, OrgID, GroupID, Bettot, datemod, mac) "
                              "values (?, ?, ?, 15, 1, ?, 15, 1, 68, ?, ?, ?)"),
               {number, k.str(u"idno"), requested, r.str(u"operator"), until, requested, s.mymac});
        const QString name = k.str(u"ini") + QLatin1Char(' ') + k.str(u"sur");
        const QString descr = QStringLiteral("Dependant join express plan");
        // Both policies get a note naming the other, so the move can be followed from either side.
        note(c, lidno, descr, QStringLiteral("Dependant : %1 joined express plan policy nr %2").arg(name, number), QStringLiteral("System Comment"));
        note(c, number, descr, QStringLiteral("Dependant : %1 joined express plan from policy nr %2").arg(name, lidno), QStringLiteral("System Comment"));
        const QString status = k.str(u"status").toUpper();
        // A child who was no longer on cover keeps the old status and date. Otherwise cover here
        // ends on the day the new policy begins.
        if (status == QLatin1String("ACTIVE") || status == QLatin1String("RE-JOINED"))
            c.exec(QStringLiteral("update afhank set status = 'CANCELLED', statusdate = ? where tranid = ?"), {first, k.toInt(u"tranid")});
        notes << QStringLiteral("The child's new policy number is %1.").arg(number);
    }
};

}  // namespace

// --- the branch ---

std::vector<signature::ScheduleRow> dependants(db::Connection& c, const QString& lidno) {
    // No status condition, unlike onCover(): former dependants are listed as well.
    return rowsOf(c.query(QStringLiteral("select tranid, ini, sur, idno, verwskap, status from afhank where lidno = ? order by tranid"), {lidno}));
}

Filed fileAmendment(db::Connection& c, const Session& s, signature::AmendFiling f, qlonglong poltranid, const Filing& where) {
    // The request row and its document are saved together, so neither can exist without the other.
    return db::inSave(c, [&] {
        const signature::Amendment& a = f.a;
        const QString lidno = f.member.lidno;
        // The values follow the column list of the insert below, where a.cv must supply nine and
        // a.address four. A policy row of 0 becomes null, which Apply::policy() answers with the
        // number's first row.
        db::Params p{lidno, poltranid ? db::Value(poltranid) : db::Value(), QString::number(a.code)};
        for (const QString& v : a.cv) p << v;
        p << orNull(a.date) << orNull(a.premium) << orNull(a.amountPaid);
        // Without confirmed contact details the columns stay null, which keeps "not asked" apart
        // from a detail confirmed as blank.
        for (const QString& v : a.address) p << (a.withContacts ? db::Value(v) : db::Value());
        for (const QString* v : {&a.telH, &a.telW, &a.telC}) p << (a.withContacts ? db::Value(*v) : db::Value());
        p << s.UserName << s.UserBranch;
        c.exec(QStringLiteral("insert into branchchanges (lidno, poltranid, changetype, cv1, cv2, cv3, cv4, cv5, cv6, cv7, cv8, cv9, changedate1, "
                              "premium, amountpaid, pa1, pa2, pa3, pa4, telh, telw, telc, operator, datemod, status, branch) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, current_timestamp, 'Waiting', ?)"),
               p);
        // The number exists only after the insert, and it must be set before the document is made
        // from f.
        f.number = qlonglong(c.lastInsertId());
        // For a re-joining, code 18, the key at the end of cv1 adds that dependant to the schedule
        // although not yet on cover.
        f.schedule = onCover(c, lidno, a.code == 18 ? entryKey(a.cv[0]) : 0);
        // Drops whatever the caller passed in. The query runs after the insert, so it sees this
        // request along with the member's earlier waiting ones.
        f.pendingCancels.clear();
        if (a.code == 4)
            for (const db::Row& r : c.query(QStringLiteral("select cv2 from branchchanges where lidno = ? and changetype = '4' and status = 'Waiting'"),
                                            {lidno}))
                f.pendingCancels.insert(r.toInt(u"cv2"));
        Filed out;
        out.document = signature::amendmentDocument(f);
        file(c, s, where, lidno, out.document);
        out.number = f.number;
        out.filing = f;
        return out;
    });
}

Filed fileMandate(db::Connection& c, signature::MandateKind kind, signature::AmendFiling f, const Filing& where, const Session& s) {
    return db::inSave(c, [&] {
        // The schedule is read afresh, so a caller's older copy does not reach the mandate.
        f.schedule = onCover(c, f.member.lidno);
        auto inst = c.query(QStringLiteral("select inst_naam, inst_naam2 from install order by tranid limit 1"));
        if (!inst.empty()) {
            const QString naam = inst.first().str(u"inst_naam"), naam2 = inst.first().str(u"inst_naam2");
            // A second name of one character or less counts as absent; otherwise the two are
            // joined as "A / B".
            f.company.insurerNames = naam2.size() > 1 ? naam + QStringLiteral(" / ") + naam2 : naam;
        }
        Filed out;
        out.document = signature::amendmentMandate(kind, f);
        file(c, s, where, f.member.lidno, out.document);
        out.number = f.number;
        out.filing = f;
        return out;
    });
}

// --- head office ---

std::vector<db::Row> queue(db::Connection& c, const QString& status, const QString& list) {
    std::vector<db::Row> out;
    // Each call appends its rows, so a list built from two queries keeps the first group on top.
    // The condition text comes from constants here and the values are bound.
    auto add = [&](const QString& where, const db::Params& p) {
        for (const db::Row& r : c.query(QStringLiteral("select * from branchchanges bc where ") + where, p)) out.push_back(r);
    };
    const QString waiting = QStringLiteral("bc.status = 'Waiting' and ");
    // Matches members who now pay by the given betmet. Using exists keeps a member with several
    // policies from listing the request more than once.
    const QString paying = QStringLiteral(" and exists (select 1 from lededata l where l.lidno = bc.lidno and l.betmet = ?)");
    // The three vote lists fix the status to Waiting themselves and ignore the status argument.
    if (list == QLatin1String("First Vote Not Done")) add(waiting + QStringLiteral("bc.vote1 is null"), {});
    else if (list == QLatin1String("Second Vote Not Done")) add(waiting + QStringLiteral("bc.vote1 is not null and bc.vote2 is null"), {});
    else if (list == QLatin1String("Third Vote Not Done"))
        add(waiting + QStringLiteral("bc.vote1 is not null and bc.vote2 is not null and bc.vote3 is null"), {});
    else if (list == QLatin1String("Debit Order Waiting List")) {
        // First the requests about debit orders, then other payment changes of members who now pay
        // that way (betmet 3). The two sets of change types do not overlap, so no request appears
        // twice.
        add(QStringLiteral("bc.status = ? and bc.changetype in ('7', '10')"), {status});
        add(QStringLiteral("bc.status = ? and bc.changetype in ('8', '9', '6')") + paying, {status, 3});
    } else if (list == QLatin1String("Stop Order Waiting Lists")) {
        // The same pattern for stop orders, with betmet 6 for the members who now pay by one.
        add(QStringLiteral("bc.status = ? and bc.changetype = '8'"), {status});
        add(QStringLiteral("bc.status = ? and bc.changetype in ('7', '9', '6')") + paying, {status, 6});
    } else {
        // Any other list name, an empty one included, shows all requests of the status.
        add(QStringLiteral("bc.status = ?"), {status});
    }
    return out;
}

std::vector<db::Row> request(db::Connection& c, qlonglong tranid) {
    // An unknown number gives an empty list, not an error.
    return c.query(QStringLiteral("select * from branchchanges where tranid = ?"), {tranid}).rows;
}

QString refusalText(Refusal r) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::ShortComment: return QStringLiteral("Write a comment of at least 6 characters before you vote.");
    case Refusal::NotOpen: return QStringLiteral("This vote is not open any more: the request was voted on meanwhile. Refresh the list.");
    case Refusal::SameVoter: return QStringLiteral("You cast an earlier vote on this request: another operator must cast this one.");
    case Refusal::NoCounter: return QStringLiteral("Head office has no amendment counter: no vote was cast.");
    case Refusal::CannotApply: return QStringLiteral("The change cannot be applied, so no vote was cast.");
    }
    return {};
}

VoteResult castVote(db::Connection& c, const Session& s, qlonglong tranid, int vote, bool accept, const QString& comments) {
    VoteResult out;
    // Checked before the save, so a short comment takes no lock and no reference number.
    if (comments.size() < 6) {
        out.refusal = Refusal::ShortComment;
        return out;
    }
    const QString n = QString::number(vote);
    // Builds column names such as vote2ref. The vote number becomes part of the statement, so
    // callers must pass 1, 2 or 3.
    auto col = [&](const char* suffix) { return QStringLiteral("vote") + n + QLatin1String(suffix); };
    try {
        // The vote (and the change it applies) carries a save key: a lost
        // answer to its COMMIT is looked up instead of refusing it as overtaken.
        return db::inSave(c, [&] {
            VoteResult res;
            // The lock holds a second operator back until this vote is finished; the checks below
            // then see it.
            auto rows = c.query(QStringLiteral("select * from branchchanges where tranid = ? for update"), {tranid});
            const db::Row* r = rows.empty() ? nullptr : &rows.first();
            auto cast = [&](int k) { return r && !r->str(QStringLiteral("vote%1").arg(k)).isEmpty(); };
            // A vote is open while the request waits, the vote itself is empty and the one before
            // it is cast. The third also needs an accepted second vote, whereas a rejected first
            // vote does not block the second.
            const bool open = r && r->str(u"status") == QLatin1String("Waiting") && !cast(vote) && (vote == 1 || cast(vote - 1)) &&
                              (vote != 3 || r->str(u"vote2res") == QLatin1String("Accept"));
            if (!open) {
                res.refusal = Refusal::NotOpen;
                return res;
            }
            // Compares with each earlier vote, so three votes need three different operators.
            for (int k = 1; k < vote; ++k)
                if (castBy(*r, k, s.UserCode, s.UserName)) {
                    res.refusal = Refusal::SameVoter;
                    return res;
                }
            // Taken after the checks, so a refused vote uses up no reference number.
            const auto ref = counters::take(c, QStringLiteral("namend"), kHeadOffice);
            if (!ref) {
                res.refusal = Refusal::NoCounter;
                return res;
            }
            res.reference = *ref;
            // Two cases close the request: any third vote, or a rejected second one. A rejected
            // first vote leaves it Waiting.
            const bool decides = vote == 3 || (vote == 2 && !accept);
            const QString status = !decides ? QStringLiteral("Waiting") : accept ? QStringLiteral("Accepted") : QStringLiteral("Rejected");
            const db::NotAnEditor decision(db::noteditor::StatusStep);
            // The conditions repeat the open test within the statement: a row already voted on or
            // closed is not overwritten, and the count shows it.
            const quint64 changed =
                c.exec(QStringLiteral("update branchchanges set %1 = ?, %2 = ?, %3 = current_timestamp, %4 = ?, notes = ?, status = ?, "
                                      "%5 = ? where tranid = ? and status = 'Waiting' and %2 is null")
                           .arg(col("ref"), QStringLiteral("vote") + n, col("date"), col("res"), col("code")),
                       {QString::number(*ref), s.UserName, accept ? QStringLiteral("Accept") : QStringLiteral("Reject"), comments, status,
                        s.UserCode.isEmpty() ? db::Value() : db::Value(s.UserCode), tranid});
            // Thrown, not returned, so that the reference number taken above is given up with the
            // transaction.
            if (changed != 1) throw Overtaken{};
            if (decides) {
                // Built from the row read before the vote; the captured values shown in the note
                // are not altered by voting.
                const Detail d = detail(*r);
                note(c, r->str(u"lidno"),
                     QStringLiteral("Amend %1 %2 Auth %3 Branch %4")
                         .arg(accept ? QStringLiteral("accepted") : QStringLiteral("rejected"))
                         .arg(tranid)
                         .arg(*ref)
                         .arg(r->str(u"branch")),
                     noteText(d, accept, comments), s.UserName);
            }
            if (vote == 3 && accept) {
                // An older code would select the wrong change in Apply::run(), so these requests
                // leave applied unset and tell the operator instead.
                if (olderForm(*r)) {
                    res.notes << QStringLiteral("This request came from the older request form: it is accepted, but its change "
                                                "must be made on the member by hand.");
                } else {
                    // Apply from the row as it now stands, the vote's date included.
                    const db::Row now = c.query(QStringLiteral("select * from branchchanges where tranid = ?"), {tranid}).first();
                    // The accepted request's values carried to the member's rows.
                    const db::NotAnEditor carried(db::noteditor::Derived);
                    Apply apply(c, s, now);
                    apply.run();
                    res.notes = apply.notes;
                    res.applied = true;
                }
            }
            return res;
        });
    } catch (const NotApplied& e) {
        // By now the save has been left by the exception, so out holds no reference number and the
        // request can still be voted on.
        out.refusal = Refusal::CannotApply;
        out.notes << e.message;
        return out;
    } catch (const Overtaken&) {
        // To the operator this looks the same as a vote found closed at the start.
        out.refusal = Refusal::NotOpen;
        return out;
    }
}

bool contactStep(db::Connection& c, const Session& s, qlonglong tranid, bool update, const std::array<QString, 7>& current) {
    return db::inSave(c, [&] {
        const db::NotAnEditor stamp(db::noteditor::Stamp);
        // The conditions make this a single decision: it needs an accepted third vote and an empty
        // addup, and filling addup closes it.
        const quint64 n = c.exec(QStringLiteral("update branchchanges set addup = ?, addupdate = current_timestamp, addupres = ? "
                                                "where tranid = ? and status = 'Accepted' and vote3res = 'Accept' and coalesce(addup, '') = ''"),
                                 {s.UserName, update ? QStringLiteral("Accept") : QStringLiteral("Reject"), tranid});
        // No row matched: the step was already taken, or the request is not accepted. Nothing has
        // been written to the member at this point.
        if (n != 1) return false;
        if (update) {
            const QString lidno = c.query(QStringLiteral("select lidno from branchchanges where tranid = ?"), {tranid}).first().str(u"lidno");
            // The seven values must arrive as four address lines, home and work telephone, then
            // cell, because they are bound by position to pobox up to opmaak. A refusal skips this
            // block and leaves just its stamp on the request.
            db::Params p;
            for (const QString& v : current) p << v;
            p << lidno;
            // The accepted contact details, on each policy of the number.
            const db::NotAnEditor carried(db::noteditor::Derived);
            c.exec(QStringLiteral("update lededata set pobox = ?, street = ?, city = ?, zip = ?, telh = ?, telw = ?, opmaak = ? where lidno = ?"), p);
        }
        return true;
    });
}

// The key is the column name used in saveNotes(), so values remembered when the notes were shown
// and values being saved carry the same name.
edits::Values notesValues(const QString& notes) { return {{QStringLiteral("notes"), notes}}; }

edits::Saved saveNotes(db::Connection& c, qlonglong tranid, const QString& notes, const edits::Memory& m) {
    // Describes the one editable field: its table, key column, and the column with its label.
    static const edits::Row row{QStringLiteral("branchchanges"), QStringLiteral("tranid"), {{QStringLiteral("notes"), QStringLiteral("Notes")}}};
    return db::inSave(c, [&] { return edits::write(c, row, tranid, notesValues(notes), m); });
}

// --- uploads ---

QString uniqueDescription(const QStringList& existing, const QString& wanted) {
    QString d = wanted;
    // With "Letter" and "Letter 01" present, the first pass gives "Letter 01"; the second cuts
    // those three characters and gives "Letter 02". The search ends after 20 passes.
    for (int pass = 1; pass <= 20 && existing.contains(d); ++pass) {
        if (pass > 1) d.chop(3);
        d += QStringLiteral(" %1").arg(pass, 2, 10, QLatin1Char('0'));
    }
    d.remove(QLatin1Char('\\'));
    d.remove(QLatin1Char('/'));
    d.remove(QLatin1Char('?'));
    return d;
}

Upload uploadDocument(db::Connection& c, const Session& s, const Filing& where, const QString& lidno, const QString& description,
                      const QString& file) {
    // Logged before the checks and outside the save, so a refused upload leaves an entry too.
    audit::write(c, s, lidno, QStringLiteral("Image Uploaded : ") + file);
    // Judged by the last three characters in any case: "scan.pdf" passes, while "photo.jpeg" gives
    // PEG and is refused.
    const QString type = file.right(3).toUpper();
    // The description needs at least 4 characters.
    if (file.size() <= 3 || description.size() <= 3 || (type != QLatin1String("JPG") && type != QLatin1String("BMP") && type != QLatin1String("PDF")))
        return Upload::Refused;
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory.
    if (!files::uploadRefusal(file, s.config.integer(QStringLiteral("MaxUploadMB"))).isEmpty()) return Upload::TooLarge;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return Upload::Unreadable;
    // Read in full before the save begins, so a slow disk does not keep the transaction open.
    const QByteArray bytes = f.readAll();
    db::inSave(c, [&] {
        // The table depends on the member number, and the existing descriptions must come from the
        // same table the document goes into. Both steps share one save.
        const QString table = where.imageTable(c, lidno);
        QStringList existing;
        for (const db::Row& r : c.query(QStringLiteral("select Description from ") + table + QStringLiteral(" where LidNo = ?"), {lidno}))
            existing << r.str(u"Description");
        signature::fileDocument(c, table, {lidno, uniqueDescription(existing, description), file.right(3), s.UserName, bytes});
    });
    return Upload::Done;
}

}  // namespace amend
