// The new member's rows: member row (or the re-joined policy), movements,
// debit or stop order, and for a branch sign-up its documents, dependants,
// first receipt and completion. One transaction with a save key; the share
// copies written by a failed attempt are removed again, unless the attempt
// may have committed after all (its answer lost and its key not to be
// looked up).
#include "members/NewMemberSave.h"

#include <utility>
#include <vector>

#include "members/Api.h"
#include "members/MemberRules.h"
#include "members/ImageLibrary.h"
#include "members/NewMemberRules.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Counters.h"
#include "shared/FileSave.h"
#include "shared/Files.h"

namespace newmember {

const QString kAutoAllocate = QStringLiteral("Auto Allocate");

namespace {

using Columns = std::vector<std::pair<QString, db::Value>>;

db::Value dateOrNull(const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); }
bool blank(const QString& t) { return t.isEmpty() || t == QLatin1String(" "); }
const QString kInForce = QStringLiteral("(3, 8, 9)");
const QString kMemberCounter = QStringLiteral("nextmember");

QString names(const Columns& cols, const QString& pattern, const QString& sep = QStringLiteral(", ")) {
    QStringList out;
    for (const auto& c : cols) out << QString(pattern).replace(QLatin1Char('%'), c.first);
    return out.join(sep);
}
db::Params values(const Columns& cols) {
    db::Params p;
    for (const auto& c : cols) p << c.second;
    return p;
}

// A further column of a read, with the values its marks take.
struct Column {
    QString sql;
    db::Params values;
};

// Whether the ID number is on a member row, or else on a dependant in force;
// for a branch sign-up, another sign-up of the ID number taken on already
// whose member is in force; with it, in the same read, the plan's premium
// and `also` (the free member number) when given.
members::Premium checkIdInUse(db::Connection& c, const Capture& in, Outcome& out, const Column* also = nullptr,
                              db::Row* read = nullptr) {
    db::Params values{in.idno, in.idno, in.signup, in.idno, in.signup, in.idno};
    if (also) values += also->values;
    values += db::Params{in.plan, 0, in.company};
    const db::Row r = c.query(QStringLiteral("select exists(select 1 from lededata where idno = ?) as hvx_member, "
                                             "exists(select 1 from afhank where idno = ? and status in ('ACTIVE', 'RE-JOINED')) "
                                             "as hvx_dependant, (select tranid from branchmember where ? <> 0 and IdNo = ? and "
                                             "tranid <> ? and Status = 'Completed' order by tranid desc limit 1) as hvx_taken, "
                                             "(select lidno from lededata where idno = ? and status in ") +
                                  kInForce + QStringLiteral(" order by tranid limit 1) as hvx_in_force, ") +
                                  (also ? also->sql + QStringLiteral(", ") : QString()) +
                                  QStringLiteral("p.* from (select 1 as hvx_one) x left join (") +
                                  members::premiumSelect(true) + QStringLiteral(") p on 1 = 1"),
                              values)
                          .first();
    if (read) *read = r;
    out.idOnMember = r.toInt(u"hvx_member") == 1;
    out.idOnDependant = !out.idOnMember && r.toInt(u"hvx_dependant") == 1;
    if (!r.isNull(u"hvx_taken") && !r.str(u"hvx_in_force").isEmpty()) {
        out.takenOnSignup = r.toInt(u"hvx_taken");
        out.takenOnMember = r.str(u"hvx_in_force");
    }
    return members::premiumFrom(r);
}

// Leaves the transaction with nothing written.
struct Refused {
    Refusal why;
};

class Saver {
public:
    Saver(db::Connection& c, const Capture& in, const Context& ctx, Outcome& out, files::Journal& copies)
        : c(c), in(in), ctx(ctx), out(out), copies(copies) {}

    void run() {
        const bool rejoin = !in.rejoinNumber.isEmpty();
        // An empty number box counts as "Auto Allocate", never as number 00000000.
        const bool automatic = !rejoin && (in.memberNumber == kAutoAllocate || in.memberNumber.trimmed().isEmpty());
        // The counter's row lock comes first: it serialises the numbering of
        // the branch, and every read after it sees the saves before it.
        qlonglong from = 0;
        if (automatic) from = lockCounter();
        db::Row signup;
        if (in.signup) {
            auto r = c.query(QStringLiteral("select * from branchmember where tranid = ? for update"), {in.signup});
            if (r.empty() || r.first().str(u"Status") == QLatin1String("Completed")) {
                out.refusal = Refusal::SignupGone;
                return;
            }
            signup = r.first();
        }
        // The free number comes with the ID number's checks: one read after
        // the lock, however long the run of taken numbers.
        qlonglong free = 0;
        if (automatic) {
            const Column search = freeColumn(from);
            db::Row read;
            prem = checkIdInUse(c, in, out, &search, &read);
            free = read.isNull(u"hvx_free") ? nextWidth(from) : read.toInt(u"hvx_free");
        } else {
            prem = checkIdInUse(c, in, out);
        }
        // One take-on an ID number: a second sign-up of the person would make a
        // second member with a second first receipt for the one premium.
        if (in.signup && out.takenOnSignup) {
            out.refusal = Refusal::TakenOn;
            return;
        }
        int premAll = 0;
        QString number;
        if (rejoin) {
            number = in.rejoinNumber;
        } else if (!automatic) {
            number = paddedNumber(in.memberNumber);
            auto r = c.query(QStringLiteral("select idno from lededata where lidno = ? order by tranid limit 1"), {number});
            if (!r.empty()) {
                if (r.first().str(u"idno") != in.idno) {
                    out.refusal = Refusal::NumberInUse;
                    return;
                }
                out.additional = true;
                premAll = int(c.query(QStringLiteral("select coalesce(sum(initialpayment), 0) as s from lededata "
                                                     "where lidno = ? and status in ") + kInForce,
                                      {number}).first().toInt(u"s"));
            }
        } else {
            number = numberText(free, {pelcora(), in.funeral});
        }
        out.number = number;
        out.premium = prem.premium;
        premAll += prem.premium;
        out.premAll = premAll;

        if (rejoin) rejoinPolicy(premAll);
        else insertMember(premAll);
        // The counter moves to the number after the one given, lower than
        // before when a number below it was free.
        if (automatic) setCounter(free + 1);
        debitOrder();
        if (in.signup) takeOnSignup(signup, rejoin);
        out.saved = true;
    }

private:
    db::Connection& c;
    const Capture& in;
    const Context& ctx;
    Outcome& out;
    files::Journal& copies;
    members::Premium prem;

    bool pelcora() const { return ctx.database == QLatin1String("pelcora"); }

    // The first number from `from` on that no member row holds, as a column
    // of one read: `from` itself, else the number after the first row of the
    // run of taken numbers from there whose next number is free, read in the
    // index's order within the width of `from`. NULL when the numbers of that
    // width are taken up to the last. The bounds are values, so the run is
    // read from the index where it starts, never from the index's first row.
    Column freeColumn(qlonglong from) const {
        const Numbering how{pelcora(), in.funeral};
        const QString first = numberText(from, how);
        const int digitsFrom = how.funeral ? 2 : 1;
        const QString value = QStringLiteral("cast(substring(rtrim(l.lidno), %1) as unsigned)").arg(digitsFrom);
        const QString next = QStringLiteral("cast(%1 + 1 as char)").arg(value);
        const QString shapedNext = how.pelcora ? QStringLiteral("concat('%1', if(char_length(%2) >= 11, %2, lpad(%2, 11, '0')))")
                                                     .arg(how.funeral ? QStringLiteral("F") : QString(), next)
                                               : QStringLiteral("if(char_length(%1) >= 8, %1, lpad(%1, 8, '0'))").arg(next);
        return {QStringLiteral("if(not exists(select 1 from lededata where lidno = ?), ?, "
                               "(select %1 + 1 from lededata l where l.lidno >= ? and char_length(rtrim(l.lidno)) = ? "
                               "and rtrim(l.lidno) regexp '%2' and not exists(select 1 from lededata x where x.lidno = %3) "
                               "order by l.lidno limit 1)) as hvx_free")
                    .arg(value, how.funeral ? QStringLiteral("^[Ff][0-9]+$") : QStringLiteral("^[0-9]+$"), shapedNext),
                {first, from, first, int(first.size())}};
    }

    // When every number of the width of `from` from there on is taken: the
    // first free number of the next widths, by one read each.
    qlonglong nextWidth(qlonglong from) {
        for (;;) {
            const int width = std::max<int>(pelcora() ? 11 : 8, int(QString::number(from).size()));
            if (width >= 18) throw Refused{Refusal::NoMemberCounter};   // no number left to give
            from = 1;
            for (int i = 0; i < width; ++i) from *= 10;
            const Column search = freeColumn(from);
            const db::Row r = c.query(QStringLiteral("select ") + search.sql, search.values).first();
            if (!r.isNull(u"hvx_free")) return r.toInt(u"hvx_free");
        }
    }

    // The counter's row locked (written first on a cluster); the number to
    // search from, seven below it. The search itself is no part of the
    // locking statement: bound from the branch row, its bounds would leave
    // the index unused.
    qlonglong lockCounter() {
        // In the Pelcora database every branch row holds the one counter:
        // all of them are locked, in one statement and one order.
        if (pelcora()) c.query(QStringLiteral("select tranid from branch order by tranid for update"));
        const auto n = counters::lock(c, kMemberCounter, ctx.userBranch);
        if (!n) throw Refused{Refusal::NoMemberCounter};
        return firstCandidate(*n);
    }

    void setCounter(qlonglong next) {
        // Pelcora's one counter is in every branch row, set by one statement.
        if (pelcora()) c.exec(QStringLiteral("update branch set nextmember = ?"), {next});
        else counters::set(c, kMemberCounter, ctx.userBranch, next);
    }

    // The member columns that a new member's row and a re-joined policy share.
    Columns memberColumns(int premAll, bool rejoin) const {
        const QDate join = in.joinDate;
        return {
            {QStringLiteral("sur"), in.surname}, {QStringLiteral("ini"), in.initials}, {QStringLiteral("shortname"), in.title},
            {QStringLiteral("orgid"), in.company}, {QStringLiteral("lidtipe"), in.plan},
            {QStringLiteral("gebdat"), dateOrNull(in.birth)}, {QStringLiteral("aanstdat"), dateOrNull(join)},
            {QStringLiteral("troustat"), rejoin ? maritalFromText(in.maritalText) : in.marital},
            {QStringLiteral("pobox"), in.postal1}, {QStringLiteral("street"), in.postal2}, {QStringLiteral("city"), in.town},
            {QStringLiteral("zip"), in.postalCode}, {QStringLiteral("physline1"), in.phys1}, {QStringLiteral("physline2"), in.phys2},
            {QStringLiteral("physline3"), in.phys3}, {QStringLiteral("physcode"), in.physCode}, {QStringLiteral("idno"), in.idno},
            {QStringLiteral("sex"), in.sex}, {QStringLiteral("taal"), rejoin ? languageFromText(in.languageText) : in.language},
            {QStringLiteral("telh"), in.telHome}, {QStringLiteral("telw"), in.telWork}, {QStringLiteral("eisdat"), dateOrNull(join)},
            {QStringLiteral("krediet"), 0}, {QStringLiteral("bettot"), dateOrNull(join)}, {QStringLiteral("joindat"), dateOrNull(join)},
            {QStringLiteral("status"), rejoin ? 8 : 3}, {QStringLiteral("betmet"), in.payCode},
            {QStringLiteral("premie"), prem.premium}, {QStringLiteral("aantafh"), 0}, {QStringLiteral("kwitno"), 0},
            {QStringLiteral("mndagter"), 0}, {QStringLiteral("datadr"), dateOrNull(join)}, {QStringLiteral("opmaak"), in.cell},
            {QStringLiteral("bedank"), 0}, {QStringLiteral("memo_l"), 0}, {QStringLiteral("pensioen"), 0},
            {QStringLiteral("initialpayment"), prem.premium}, {QStringLiteral("email"), in.email},
            {QStringLiteral("burialnoTALLOWED"), 0}, {QStringLiteral("recruiter"), in.recruiter},
            {QStringLiteral("benefname"), in.benName}, {QStringLiteral("benefid"), in.benId},
            {QStringLiteral("benefrelation"), in.benRel}, {QStringLiteral("joinage"), 0},
            {QStringLiteral("coveramount"), prem.cover}, {QStringLiteral("insurercontr"), prem.insurer},
            {QStringLiteral("addprem"), premAll}, {QStringLiteral("branch"), in.branch},
        };
    }

    void insertMember(int premAll) {
        Columns cols{{QStringLiteral("lidno"), out.number}};
        for (auto& col : memberColumns(premAll, false)) cols.push_back(std::move(col));
        cols.push_back({QStringLiteral("cardsprinted"), 0});
        c.exec(QStringLiteral("insert into lededata (") + names(cols, QStringLiteral("%")) +
                   QStringLiteral(", recruitdate) values (") + names(cols, QStringLiteral("?")) + QStringLiteral(", current_timestamp)"),
               values(cols));
        out.tranid = qlonglong(c.lastInsertId());
    }

    // Only the policy being re-joined is brought back, never the member's other policies.
    void rejoinPolicy(int premAll) {
        auto r = in.rejoinTranid
            ? c.query(QStringLiteral("select tranid, status, lidtipe from lededata where tranid = ? and lidno = ?"),
                      {in.rejoinTranid, out.number})
            : c.query(QStringLiteral("select tranid, status, lidtipe from lededata where lidno = ? order by tranid limit 1"),
                      {out.number});
        if (r.empty()) throw Refused{Refusal::RejoinGone};
        const db::Row old = r.first();
        out.tranid = old.toInt(u"tranid");
        Columns cols = memberColumns(premAll, true);
        db::Params p = values(cols);
        p << out.tranid;
        c.exec(QStringLiteral("update lededata set ") + names(cols, QStringLiteral("% = ?")) + QStringLiteral(" where tranid = ?"), p);
        movement(QStringLiteral("3"), QStringLiteral("8"), old.str(u"status"));
        if (old.str(u"lidtipe") != QString::number(in.plan))
            movement(QStringLiteral("2"), QString::number(in.plan), old.str(u"lidtipe"));
    }

    void movement(const QString& code, const QString& now, const QString& prev) {
        c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, BeweegDatum, `User`, datestamp, `Blank`, "
                              "CurrPrem, CurrDep) values (?, ?, ?, ?, ?, ?, current_timestamp, ?, ?, '0')"),
               {code, out.number, now, prev, dateOrNull(in.joinDate), ctx.userName, in.plan, prem.premium});
    }

    void debitOrder() {
        const bool both = in.payText == QLatin1String("Debit + Stop Order");
        const bool debit = both || in.payText == QLatin1String("Debit Order");
        const bool stop = both || in.payText == QLatin1String("Stop Order");
        if (!debit && !stop) return;
        Columns cols;
        if (debit)
            cols = {{QStringLiteral("Rek_Naam"), in.debit.holder}, {QStringLiteral("Rek_No"), in.debit.account},
                    {QStringLiteral("Tipe_Rek"), in.debit.accountType}, {QStringLiteral("BankName"), in.debit.bank},
                    {QStringLiteral("TakKode"), in.debit.branchNr}, {QStringLiteral("Dat1"), dateOrNull(in.debit.start)},
                    {QStringLiteral("Kere"), in.debit.dayToDeduct}};
        if (stop)
            for (auto& col : Columns{{QStringLiteral("EmpName1"), in.stop.employer1}, {QStringLiteral("EmpName2"), in.stop.employer2},
                                     {QStringLiteral("SalNr"), in.stop.salaryNr}, {QStringLiteral("PayerName"), in.stop.payerName},
                                     {QStringLiteral("PayerID"), in.stop.payerId}, {QStringLiteral("StartStop"), dateOrNull(in.stop.start)}})
                cols.push_back(std::move(col));
        db::Params p = values(cols);
        p << out.number;
        if (!c.query(QStringLiteral("select tranid from tbldebitorder where lidno = ? limit 1"), {out.number}).empty())
            c.exec(QStringLiteral("update tbldebitorder set ") + names(cols, QStringLiteral("% = ?")) + QStringLiteral(" where lidno = ?"), p);
        else
            c.exec(QStringLiteral("insert into tbldebitorder (") + names(cols, QStringLiteral("%")) + QStringLiteral(", lidno) values (") +
                       names(cols, QStringLiteral("?")) + QStringLiteral(", ?)"),
                   p);
    }

    void takeOnSignup(const db::Row& signup, bool rejoin) {
        {
            const db::NotAnEditor step(db::noteditor::StatusStep);
            c.exec(QStringLiteral("update branchmember set Status = 'Completed' where tranid = ?"), {in.signup});
        }
        fileDocument(signup.bytes(u"memsign"), QStringLiteral("Membership Docs"));
        fileDocument(signup.bytes(u"memsignstop"), QStringLiteral("Payment Method"));
        const QDate join = signup.date(u"JoinDate");
        for (int i = 1; i <= 9; ++i) takeOnDependant(signup, i, join, rejoin);
        firstReceipt(signup);
    }

    // A copy on the share (never over an existing file) and its library row.
    void fileDocument(const QByteArray& pdf, const QString& description) {
        if (pdf.isEmpty()) return;
        const images::Filed f = images::file(c, {ctx.scansShare, ctx.database}, ctx.userName, out.number, pdf, description,
                                             QStringLiteral("pdf"), false);
        if (!f.error.isEmpty()) throw files::FileError(QStringLiteral("The signed documents cannot be filed: ") + f.error, f.path);
        copies.created(f.path);
        out.filed << f.path;
    }

    void takeOnDependant(const db::Row& signup, int i, const QDate& join, bool rejoin) {
        const QString n = QString::number(i);
        const QString sur = signup.str(QStringLiteral("Depen%1Sur").arg(n));
        if (sur.isEmpty()) return;
        const QString name = signup.str(QStringLiteral("Depen%1Name").arg(n));
        const QString id = signup.str(QStringLiteral("Depen%1Id").arg(n));
        const QString relText = signup.str(QStringLiteral("Depen%1Relation").arg(n));
        const db::Value rel = relText.isEmpty() ? db::Value() : db::Value(relText.toInt());
        const db::Value birth = dateOrNull(signupBirthDate(id, sysinfo::today()).value_or(QDate()));
        const int sex = signupSex(signup.str(QStringLiteral("dep%1gend").arg(n)));
        // An empty ID number matches nobody.
        if (rejoin) {
            auto r = id.isEmpty() ? db::Result{}
                                  : c.query(QStringLiteral("select tranid, status from afhank where idno = ? and lidno = ? "
                                                           "order by tranid limit 1"),
                                            {id, out.number});
            if (!r.empty()) {
                if (r.first().str(u"status") != QLatin1String("ACTIVE"))
                    c.exec(QStringLiteral("update afhank set sur = ?, ini = ?, gebdat = ?, verwskap = ?, sex = ?, "
                                          "status = 'RE-JOINED', statusdate = ? where tranid = ?"),
                           {sur, name, birth, rel, sex, dateOrNull(join), r.first().toInt(u"tranid")});
                return;
            }
        } else if (!id.isEmpty() && insured(id)) {
            return;
        }
        c.exec(QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, idno, premie, insurercontr, status, "
                              "joindate, statusdate) values (?, ?, ?, ?, ?, ?, ?, 0, 0, 'ACTIVE', ?, ?)"),
               {out.number, sur, name, birth, rel, sex, id, dateOrNull(join), dateOrNull(join)});
    }

    bool insured(const QString& id) {
        return !c.query(QStringLiteral("select tranid from lededata where idno = ? and status in ") + kInForce + QStringLiteral(" limit 1"),
                        {id}).empty() ||
               !c.query(QStringLiteral("select tranid from afhank where idno = ? and status in ('ACTIVE', 'RE-JOINED') limit 1"),
                        {id}).empty();
    }

    void firstReceipt(const db::Row& signup) {
        const auto receipt = counters::take(c, QStringLiteral("nextrec"), ctx.userBranch);
        if (!receipt) throw Refused{Refusal::NoReceiptCounter};
        const QDate join = signup.date(u"JoinDate");
        const db::Value paidUntil = join.isValid() ? db::Value(monthEnd(join)) : db::Value();
        c.exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, BETMET, InitialPayment, Operator, Premium, OrgID, "
                              "GroupID, InsurerContr, Bettot, mac, datemod) "
                              "values (?, ?, ?, ?, 1, 0, ?, ?, ?, ?, ?, ?, ?, current_timestamp)"),
               {out.number, QString::number(*receipt), signup.value(u"datemod"), signup.str(u"AmountPaid"), signup.str(u"Operator"),
                signup.toInt(u"Premium"), in.company, in.plan, prem.insurer, paidUntil, ctx.mac});
        // The first receipt pays every policy of the number.
        if (join.isValid()) c.exec(QStringLiteral("update lededata set bettot = ? where lidno = ?"), {paidUntil, out.number});
    }
};

}  // namespace

QString imageTable(db::Connection&, const QString& number) { return images::table(number); }

}  // namespace newmember

QString members::imageTable(db::Connection& c, const QString& lidno) { return newmember::imageTable(c, lidno); }

namespace newmember {

QString refusalText(Refusal r, const QString& branch) {
    switch (r) {
    case Refusal::NoMemberCounter:
        return QStringLiteral("There is no member counter for the branch \"%1\". The new member was not saved.").arg(branch);
    case Refusal::NoReceiptCounter:
        return QStringLiteral("There is no receipt counter for the branch \"%1\". The new member was not saved.").arg(branch);
    case Refusal::RejoinGone: return QStringLiteral("The member to re-join is not on file any more. The new member was not saved.");
    default: return {};
    }
}

Outcome save(db::Connection& c, const Capture& in, const Context& ctx, QStringList* left) {
    Outcome out;
    const std::pair<bool, const char*> required[] = {{blank(in.initials), "Initials"}, {blank(in.surname), "Surname"},
                                                     {in.company <= 0, "Company Name"}, {in.plan <= 0, "Policy Type"},
                                                     {in.payCode <= 0, "Payment Method"}};
    for (const auto& [lacking, caption] : required)
        if (lacking) out.missing << QString::fromLatin1(caption);
    if (!out.missing.isEmpty()) {
        // The ID number's warning still shows beside the fields to complete.
        if (!in.idno.isEmpty()) checkIdInUse(c, in, out);
        out.refusal = Refusal::Required;
        return out;
    }
    if (in.idno.isEmpty()) {
        out.refusal = Refusal::IdEmpty;
        return out;
    }
    // A retried attempt starts afresh, its copies removed; the copies stay
    // when the library rows may have been written.
    files::Journal copies;
    try {
        files::inSave(c, copies, [&] {
            out = Outcome{};
            Saver(c, in, ctx, out, copies).run();
        });
    } catch (const Refused& r) {
        out = Outcome{};
        out.refusal = r.why;
    } catch (const db::Error& e) {
        if (left && e.outcomeUnknown()) *left = copies.left();
        throw;
    }
    return out;
}

}  // namespace newmember
