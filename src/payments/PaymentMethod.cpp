#include "payments/PaymentMethod.h"

#include <QtCore/QVariant>

#include "payments/Rights.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace accounts {

namespace {
const QDate k1901(1901, 1, 1);
const QDate k1910(1910, 1, 1);

QDate orToday(const QDate& d, const QDate& today) { return d.isValid() ? d : today; }
// A missing paid-until date is the day the member panel shows for it (day 0).
QDate shownPaidTo(const QDate& d) { return d.isValid() ? d : QDate(1899, 12, 30); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(db::sqlDate(d)) : QVariant(); }

QString isoDate(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QVariant dateBind(const QString& v) { return v.isEmpty() ? QVariant() : QVariant(db::sqlDate(QDate::fromString(v, Qt::ISODate))); }

const std::vector<edits::Field>& memberFields() {
    static const std::vector<edits::Field> f{
        {QStringLiteral("joindat"), QStringLiteral("Join Date"), dateBind},
        {QStringLiteral("eisdat"), QStringLiteral("Claim Date"), dateBind},
        {QStringLiteral("betmet"), QStringLiteral("Payment Method"), [](const QString& v) { return QVariant(v.toInt()); }},
        {QStringLiteral("benefname"), QStringLiteral("Beneficiary Name")},
        {QStringLiteral("benefid"), QStringLiteral("Beneficiary Id Nr")},
        {QStringLiteral("benefrelation"), QStringLiteral("Beneficiary Relationship")},
        {QStringLiteral("groupsc"), QStringLiteral("GroupScheme")},
        {QStringLiteral("Cancode"), QStringLiteral("Cancell Code")},
        {QStringLiteral("branch"), QStringLiteral("Branch")},
        {QStringLiteral("Paypoint"), QStringLiteral("PayPoint")},
    };
    return f;
}
const std::vector<edits::Field>& debitFields() {
    static const std::vector<edits::Field> f{
        {QStringLiteral("Rek_Naam"), QStringLiteral("Acc Holder")},
        {QStringLiteral("Rek_No"), QStringLiteral("Account Number")},
        {QStringLiteral("Tipe_Rek"), QStringLiteral("Account Type")},
        {QStringLiteral("BankName"), QStringLiteral("Bank Name")},
        {QStringLiteral("TakKode"), QStringLiteral("Branch Nr")},
        {QStringLiteral("Dat1"), QStringLiteral("Debit Order Start Date"), dateBind},
        {QStringLiteral("Kere"), QStringLiteral("Day To Deduct")},
    };
    return f;
}
const std::vector<edits::Field>& stopFields() {
    static const std::vector<edits::Field> f{
        {QStringLiteral("EmpName1"), QStringLiteral("Employer 1")},
        {QStringLiteral("EmpName2"), QStringLiteral("Employer 2")},
        {QStringLiteral("SalNr"), QStringLiteral("Salary Nr")},
        {QStringLiteral("PayerName"), QStringLiteral("Payer Name")},
        {QStringLiteral("PayerID"), QStringLiteral("Payer ID")},
        {QStringLiteral("StartStop"), QStringLiteral("Stop Order Start Date"), dateBind},
    };
    return f;
}
// A row's columns as texts, dates the way the tab's values hold them.
edits::Values onFile(const db::Row& r, const std::vector<edits::Field>& fields) {
    edits::Values v;
    for (const edits::Field& f : fields) v.insert(f.key, f.bind ? isoDate(r.date(f.key)) : r.str(f.key));
    return v;
}
QString columns(const std::vector<edits::Field>& fields) {
    QStringList c;
    for (const edits::Field& f : fields) c << f.key;
    return c.join(QStringLiteral(", "));
}
// The planned fields of one row, by its key.
void writePlanned(db::Connection& c, const QString& table, const std::vector<edits::Field>& fields, const QStringList& writes,
                  const edits::Values& entered, const QVariant& tranid) {
    if (writes.isEmpty()) return;
    QStringList sets;
    db::Params v;
    for (const edits::Field& f : fields) {
        if (!writes.contains(f.key)) continue;
        sets << f.key + QStringLiteral(" = ?");
        v << (f.bind ? f.bind(entered.value(f.key)) : QVariant(entered.value(f.key)));
    }
    v << tranid;
    // Only what edits::plan chose, under the row's lock.
    const db::EditorWrite planned;
    c.exec(QStringLiteral("update %1 set %2 where tranid = ?").arg(table, sets.join(QStringLiteral(", "))), v);
}
// The fields `keys` of one row as it reads them back after they went in,
// in the tab's form: what its memory keeps.
edits::Values readBack(db::Connection& c, const QString& table, const std::vector<edits::Field>& fields, const QStringList& keys,
                       const QVariant& tranid) {
    std::vector<edits::Field> read;
    for (const edits::Field& f : fields)
        if (keys.contains(f.key)) read.push_back(f);
    if (read.empty()) return {};
    const db::Result r = c.query(QStringLiteral("select %1 from %2 where tranid = ?").arg(columns(read), table), {tranid});
    return r.empty() ? edits::Values{} : onFile(r.first(), read);
}

db::Params debitParams(const Debit& d) {
    return {d.holder, d.account, d.type, d.bank, d.branchNr, dateOrNull(d.start), d.day};
}
db::Params stopParams(const Stop& s) {
    return {s.employer1, s.employer2, s.salary, s.payer, s.payerId, dateOrNull(s.start)};
}
const QString kDebitCols = QStringLiteral("Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere");
const QString kStopCols = QStringLiteral("EmpName1, EmpName2, SalNr, PayerName, PayerID, StartStop");

// The details of the method's parts: a new row with them when there is none,
// else the plan of their fields on the row there is.
struct DetailsPlan {
    bool insert = false;
    QVariant tranid;
    std::vector<edits::Field> fields;
    edits::Values entered;
    edits::Values onFile;   // the row's fields as read under its lock
    edits::Plan plan;
};
DetailsPlan planDetails(db::Connection& c, const Changes& ch, Kind k) {
    DetailsPlan d;
    if (hasDebit(k)) d.fields.insert(d.fields.end(), debitFields().begin(), debitFields().end());
    if (hasStop(k)) d.fields.insert(d.fields.end(), stopFields().begin(), stopFields().end());
    if (hasDebit(k)) d.entered.insert(debitValues(ch.debit));
    if (hasStop(k)) d.entered.insert(stopValues(ch.stop));
    auto row = c.query(QStringLiteral("select tranid, %1 from tbldebitorder where lidno = ? order by tranid limit 1 for update")
                           .arg(columns(d.fields)),
                       {ch.lidno});
    if (row.empty()) {
        d.insert = true;
        return d;
    }
    d.tranid = row.first().value(u"tranid");
    d.onFile = onFile(row.first(), d.fields);
    d.plan = edits::plan(d.fields, ch.details.loaded, d.entered, ch.details.opened, d.onFile);
    return d;
}

void insertDetails(db::Connection& c, const Changes& ch, Kind k) {
    QString cols = QStringLiteral("lidno");
    db::Params p{ch.lidno};
    if (hasDebit(k)) {
        cols += QStringLiteral(", ") + kDebitCols;
        p += debitParams(ch.debit);
    }
    if (hasStop(k)) {
        cols += QStringLiteral(", ") + kStopCols;
        p += stopParams(ch.stop);
    }
    c.exec(QStringLiteral("insert into tbldebitorder (") + cols + QStringLiteral(") values (?") +
               QStringLiteral(", ?").repeated(int(p.size()) - 1) + QStringLiteral(")"),
           p);
}
}  // namespace

Kind kindOf(const QString& methodText) {
    if (methodText == QLatin1String("Debit Order")) return Kind::Debit;
    if (methodText == QLatin1String("Stop Order")) return Kind::Stop;
    if (methodText == QLatin1String("Debit + Stop Order")) return Kind::Both;
    return Kind::None;
}

Display display(const QString& methodText) {
    const Kind k = kindOf(methodText);
    Display d;
    d.debit = k == Kind::Debit || k == Kind::Both;
    d.stop = k == Kind::Stop;
    d.switches = k == Kind::Both;
    return d;
}

Display swapped(const Display& now) {
    Display d = now;
    d.debit = !now.debit;
    d.stop = now.debit;
    return d;
}

Details loadDetails(db::Connection& c, const QString& lidno, bool dateGuard, const QDate& today) {
    Details out;
    out.debit.start = today;
    out.stop.start = today;
    // The shared-account check rides along with the row: one round trip.
    auto r = c.query(QStringLiteral("select d.*, (select o.lidno from tbldebitorder o where d.Rek_No <> '' and o.Rek_No = d.Rek_No "
                                    "and o.lidno <> d.lidno order by o.tranid desc limit 1) as sharedwith "
                                    "from tbldebitorder d where d.lidno = ? order by d.tranid limit 1"),
                     {lidno});
    if (r.empty()) return out;
    const db::Row& x = r.first();
    out.found = true;
    out.onFile = onFile(x, debitFields());
    out.onFile.insert(onFile(x, stopFields()));
    out.debit = {x.str(u"Rek_Naam"), x.str(u"Rek_No"), x.str(u"Tipe_Rek"), x.str(u"BankName"), x.str(u"TakKode"), x.str(u"Kere"), {}};
    out.stop = {x.str(u"EmpName1"), x.str(u"EmpName2"), x.str(u"SalNr"), x.str(u"PayerName"), x.str(u"PayerID"), {}};
    const QDate dat1 = x.date(u"Dat1"), startStop = x.date(u"StartStop");
    if (dateGuard) {
        out.debit.start = dat1.isValid() && dat1.year() > 1900 ? dat1 : k1910;
        out.stop.start = startStop.isValid() ? startStop : k1901;
    } else {
        out.debit.start = orToday(dat1, today);
        out.stop.start = orToday(startStop, today);
    }
    if (!out.debit.account.isEmpty()) out.sharedWith = x.str(u"sharedwith");
    return out;
}

QString sharedText(const QString& otherMember) {
    return QStringLiteral("Member ") + otherMember + QStringLiteral(" has the same bank acc nr !");
}

Account loadAccount(db::Connection& c, const QString& tranid) {
    Account a;
    auto r = c.query(QStringLiteral("select benefdate, bettot, %1 from lededata where tranid = ?").arg(columns(memberFields())), {tranid});
    if (r.empty()) return a;
    const db::Row& x = r.first();
    a.found = true;
    a.onFile = onFile(x, memberFields());
    const QDate join = x.date(u"JoinDat"), claim = x.date(u"EisDat");
    a.join = join.isValid() ? join : k1901;
    a.claim = claim.isValid() && claim.year() > 1900 ? claim : k1910;
    a.benName = x.str(u"BenefName");
    a.benId = x.str(u"BenefId");
    a.benRel = x.str(u"BenefRelation");
    a.benDate = x.date(u"benefdate");
    a.groupSc = x.str(u"GroupSc");
    a.payPoint = x.str(u"Paypoint");
    a.betmet = int(x.toInt(u"BetMet"));
    a.paidTo = shownPaidTo(x.date(u"bettot"));
    return a;
}

edits::Values memberValues(const Changes& ch) {
    return {{QStringLiteral("joindat"), isoDate(ch.join)},
            {QStringLiteral("eisdat"), isoDate(ch.claim)},
            {QStringLiteral("betmet"), QString::number(ch.betmet)},
            {QStringLiteral("benefname"), ch.benName},
            {QStringLiteral("benefid"), ch.benId},
            {QStringLiteral("benefrelation"), ch.benRel},
            {QStringLiteral("groupsc"), ch.groupSc},
            {QStringLiteral("Cancode"), ch.canCode},
            {QStringLiteral("branch"), ch.branch},
            {QStringLiteral("Paypoint"), ch.payPoint}};
}

edits::Values debitValues(const Debit& d) {
    return {{QStringLiteral("Rek_Naam"), d.holder},   {QStringLiteral("Rek_No"), d.account},
            {QStringLiteral("Tipe_Rek"), d.type},     {QStringLiteral("BankName"), d.bank},
            {QStringLiteral("TakKode"), d.branchNr},  {QStringLiteral("Dat1"), isoDate(d.start)},
            {QStringLiteral("Kere"), d.day}};
}

edits::Values stopValues(const Stop& s) {
    return {{QStringLiteral("EmpName1"), s.employer1}, {QStringLiteral("EmpName2"), s.employer2},
            {QStringLiteral("SalNr"), s.salary},       {QStringLiteral("PayerName"), s.payer},
            {QStringLiteral("PayerID"), s.payerId},    {QStringLiteral("StartStop"), isoDate(s.start)}};
}

Saved save(db::Connection& c, const Session& s, const Changes& ch) {
    if (!allow::right(s, payments::rights::UpdateAccounts).isEmpty()) {
        Saved refused;
        refused.allowed = false;
        return refused;
    }
    return db::inSave(c, [&] {
        Saved out;
        auto m = c.query(QStringLiteral("select bettot, %1 from lededata where tranid = ? for update").arg(columns(memberFields())),
                         {ch.tranid});
        if (m.empty()) {
            out.found = false;
            return out;
        }
        const QDate stored = shownPaidTo(m.first().date(u"bettot"));
        out.storedPaidTo = stored;
        const edits::Values member = memberValues(ch);
        const edits::Plan mp = edits::plan(memberFields(), ch.member.loaded, member, ch.member.opened, onFile(m.first(), memberFields()));
        const Kind k = kindOf(ch.methodText);
        DetailsPlan dp;
        if (k != Kind::None) dp = planDetails(c, ch, k);
        // A clash anywhere writes nothing at all.
        edits::Conflict clash = mp.conflict;
        clash.said += dp.plan.conflict.said;
        clash.now.insert(dp.plan.conflict.now);
        if (clash.any()) {
            out.edit = {edits::Saved::Changed, clash, {}};
            return out;
        }
        QStringList written = mp.writes;
        writePlanned(c, QStringLiteral("lededata"), memberFields(), mp.writes, member, ch.tranid);
        // The paid-until date is the receipts' to move: the operator's date
        // goes in only when it was changed here and is still over the date
        // this screen was loaded with.
        if (ch.paidTo.isValid() && ch.paidTo != ch.paidToLoaded && ch.paidTo != stored) {
            if (stored != ch.paidToLoaded) {
                out.paidToKept = true;
            } else {
                // Only while the row holds the date this screen was loaded with (read under its lock).
                const db::NotAnEditor unmoved(db::noteditor::Conditional);
                c.exec(QStringLiteral("update lededata set bettot = ? where tranid = ?"), {db::sqlDate(ch.paidTo), ch.tranid});
                audit::write(c, s, ch.lidno,
                             QStringLiteral("Paid until date changed from %1 to %2.").arg(db::sqlDate(stored), db::sqlDate(ch.paidTo)));
                out.paidToWritten = true;
                out.storedPaidTo = ch.paidTo;
                written << QStringLiteral("bettot");
            }
        }
        out.edit.now = edits::after(mp, onFile(m.first(), memberFields()), readBack(c, QStringLiteral("lededata"), memberFields(), mp.writes, ch.tranid));
        if (dp.insert) {
            insertDetails(c, ch, k);
            QStringList keys;
            for (const edits::Field& f : dp.fields) keys << f.key;
            written += keys;
            out.edit.now.insert(readBack(c, QStringLiteral("tbldebitorder"), dp.fields, keys, qlonglong(c.lastInsertId())));
        } else {
            writePlanned(c, QStringLiteral("tbldebitorder"), dp.fields, dp.plan.writes, dp.entered, dp.tranid);
            written += dp.plan.writes;
            out.edit.now.insert(edits::after(dp.plan, dp.onFile, readBack(c, QStringLiteral("tbldebitorder"), dp.fields, dp.plan.writes, dp.tranid)));
        }
        out.edit.written = written;
        out.edit.kind = written.isEmpty() ? edits::Saved::Unchanged : edits::Saved::Written;
        if (!written.isEmpty()) audit::write(c, s, ch.lidno, QStringLiteral("Account details updated."));
        return out;
    });
}

QStringList entriesOf(const Changes& ch) {
    QStringList out{ch.tranid, ch.lidno, ch.paidTo.toString(Qt::ISODate), ch.methodText};
    for (const edits::Values& v : {memberValues(ch), debitValues(ch.debit), stopValues(ch.stop)}) {
        QStringList keys = v.keys();
        keys.sort();
        for (const QString& k : keys) out << k << v.value(k);
    }
    return out;
}

QString keptText(const Saved& s) {
    if (!s.paidToKept) return {};
    return QStringLiteral("The paid-until date was not changed: a receipt moved it to %1 after this member was opened. "
                          "The other account details were saved.")
        .arg(s.storedPaidTo.toString(QStringLiteral("dd/MMM/yyyy")));
}

QString notAllowedText() {
    return QStringLiteral("You may not update account details: the right \"Update Accounts\" is not granted. Nothing was saved.");
}

QString noMemberText() { return QStringLiteral("This member is not on file any more. Nothing was saved."); }

bool correctName(db::Connection& c, const QString& kind, const QString& tranid, const QString& nameInFile) {
    QString column;
    if (kind == QLatin1String("Debit Orders")) column = QStringLiteral("rek_naam");
    else if (kind == QLatin1String("Stop Orders")) column = QStringLiteral("payername");
    else return false;
    if (tranid.isEmpty()) return false;
    return db::inSave(c, [&] {
               // The account name as the bank's file carries it.
               const db::NotAnEditor copy(db::noteditor::Derived);
               return c.exec(QStringLiteral("update tbldebitorder set ") + column + QStringLiteral(" = ? where tranid = ?"), {nameInFile, tranid});
           }) > 0;
}

}  // namespace accounts
