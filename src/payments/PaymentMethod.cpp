#include "payments/PaymentMethod.h"

#include <QtCore/QVariant>

#include "platform/db/Db.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace accounts {

namespace {
constexpr int kUpdateAccounts = 3;   // "Update Accounts"
const QDate k1901(1901, 1, 1);
const QDate k1910(1910, 1, 1);

QDate orToday(const QDate& d, const QDate& today) { return d.isValid() ? d : today; }
// A missing paid-until date is the day the member panel shows for it (day 0).
QDate shownPaidTo(const QDate& d) { return d.isValid() ? d : QDate(1899, 12, 30); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(db::sqlDate(d)) : QVariant(); }

db::Params debitValues(const Debit& d) {
    return {d.holder, d.account, d.type, d.bank, d.branchNr, dateOrNull(d.start), d.day};
}
db::Params stopValues(const Stop& s) {
    return {s.employer1, s.employer2, s.salary, s.payer, s.payerId, dateOrNull(s.start)};
}
const QString kDebitCols = QStringLiteral("Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere");
const QString kDebitSet = QStringLiteral("Rek_Naam = ?, Rek_No = ?, Tipe_Rek = ?, BankName = ?, TakKode = ?, Dat1 = ?, Kere = ?");
const QString kStopCols = QStringLiteral("EmpName1, EmpName2, SalNr, PayerName, PayerID, StartStop");
const QString kStopSet = QStringLiteral("EmpName1 = ?, EmpName2 = ?, SalNr = ?, PayerName = ?, PayerID = ?, StartStop = ?");

void writeDetails(db::Connection& c, const Changes& ch, Kind k) {
    const bool debit = hasDebit(k), stop = hasStop(k);
    auto row = c.query(QStringLiteral("select tranid from tbldebitorder where lidno = ? for update"), {ch.lidno});
    if (row.empty()) {
        QString cols = QStringLiteral("lidno");
        db::Params p{ch.lidno};
        if (debit) {
            cols += QStringLiteral(", ") + kDebitCols;
            p += debitValues(ch.debit);
        }
        if (stop) {
            cols += QStringLiteral(", ") + kStopCols;
            p += stopValues(ch.stop);
        }
        c.exec(QStringLiteral("insert into tbldebitorder (") + cols + QStringLiteral(") values (?") +
                   QStringLiteral(", ?").repeated(int(p.size()) - 1) + QStringLiteral(")"),
               p);
        return;
    }
    // The part the method does not use stays as it was.
    if (debit) c.exec(QStringLiteral("update tbldebitorder set ") + kDebitSet + QStringLiteral(" where lidno = ?"), debitValues(ch.debit) << ch.lidno);
    if (stop) c.exec(QStringLiteral("update tbldebitorder set ") + kStopSet + QStringLiteral(" where lidno = ?"), stopValues(ch.stop) << ch.lidno);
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
    auto r = c.query(QStringLiteral("select JoinDat, EisDat, BenefName, BenefId, BenefRelation, benefdate, GroupSc, Paypoint, BetMet, "
                                    "bettot from lededata where tranid = ?"),
                     {tranid});
    if (r.empty()) return a;
    const db::Row& x = r.first();
    a.found = true;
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

Saved save(db::Connection& c, const Session& s, const Changes& ch) {
    if (!s.granted(kUpdateAccounts)) {
        Saved refused;
        refused.allowed = false;
        return refused;
    }
    return db::inSave(c, [&] {
        Saved out;
        auto m = c.query(QStringLiteral("select bettot from lededata where tranid = ? for update"), {ch.tranid});
        if (m.empty()) {
            out.found = false;
            return out;
        }
        const QDate stored = shownPaidTo(m.first().date(u"bettot"));
        out.storedPaidTo = stored;
        c.exec(QStringLiteral("update lededata set joindat = ?, eisdat = ?, betmet = ?, benefname = ?, benefid = ?, benefrelation = ?, "
                              "groupsc = ?, Cancode = ?, branch = ?, Paypoint = ? where tranid = ?"),
               {dateOrNull(ch.join), dateOrNull(ch.claim), ch.betmet, ch.benName, ch.benId, ch.benRel, ch.groupSc,
                ch.canCode, ch.branch, ch.payPoint, ch.tranid});
        // The paid-until date is the receipts' to move: the operator's date
        // goes in only when it was changed here and is still over the date
        // this screen was loaded with.
        if (ch.paidTo.isValid() && ch.paidTo != ch.paidToLoaded && ch.paidTo != stored) {
            if (stored != ch.paidToLoaded) {
                out.paidToKept = true;
            } else {
                c.exec(QStringLiteral("update lededata set bettot = ? where tranid = ?"), {db::sqlDate(ch.paidTo), ch.tranid});
                audit::write(c, s, ch.lidno,
                             QStringLiteral("Paid until date changed from %1 to %2.").arg(db::sqlDate(stored), db::sqlDate(ch.paidTo)));
                out.paidToWritten = true;
                out.storedPaidTo = ch.paidTo;
            }
        }
        const Kind k = kindOf(ch.methodText);
        if (k != Kind::None) writeDetails(c, ch, k);
        audit::write(c, s, ch.lidno, QStringLiteral("Account details updated."));
        return out;
    });
}

QString keptText(const Saved& s) {
    if (!s.paidToKept) return {};
    return QStringLiteral("The paid-until date was not changed: a receipt moved it to %1 after this member was opened. "
                          "The other account details were saved.")
        .arg(s.storedPaidTo.toString(QStringLiteral("dd/MMM/yyyy")));
}

QString notAllowedText() { return QStringLiteral("You may not update account details."); }

QString noMemberText() { return QStringLiteral("This member is not on file any more. Nothing was saved."); }

bool correctName(db::Connection& c, const QString& kind, const QString& tranid, const QString& nameInFile) {
    QString column;
    if (kind == QLatin1String("Debit Orders")) column = QStringLiteral("rek_naam");
    else if (kind == QLatin1String("Stop Orders")) column = QStringLiteral("payername");
    else return false;
    if (tranid.isEmpty()) return false;
    return c.exec(QStringLiteral("update tbldebitorder set ") + column + QStringLiteral(" = ? where tranid = ?"), {nameInFile, tranid}) > 0;
}

}  // namespace accounts
