#include "payments/ReceiptSave.h"

#include "payments/AuthNumbers.h"
#include "payments/ReceiptRules.h"
#include "payments/Rights.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/Session.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace receipts {

namespace {
// Leaves the transaction, rolling back what it wrote.
struct Refused {
    Refusal why;
};

QDate storedDate(const db::Row& r, QStringView col) { return paidUntilOnFile(r.date(col)); }

// The policy row open on the member panel, or the number's first row when no
// row is named; locked.
db::Row lockMember(db::Connection& c, const QString& lidno, const QString& tranid) {
    auto m = tranid.isEmpty()
        ? c.query(QStringLiteral("select tranid, bettot, krediet from lededata where lidno = ? order by tranid limit 1 for update"),
                  {lidno})
        : c.query(QStringLiteral("select tranid, bettot, krediet from lededata where tranid = ? and lidno = ? for update"),
                  {tranid, lidno});
    if (m.empty()) throw Refused{Refusal::NoMember};
    return m.first();
}

// Every policy row of the number, locked in key order; the open row's paid-until date counts.
db::Row lockNumber(db::Connection& c, const QString& lidno, const QString& tranid) {
    auto all = c.query(QStringLiteral("select tranid, bettot, krediet from lededata where lidno = ? order by tranid for update"),
                       {lidno});
    for (const db::Row& r : all)
        if (tranid.isEmpty() || r.str(u"tranid") == tranid) return r;
    throw Refused{Refusal::NoMember};
}

QString takeNumber(db::Connection& c, const Session& s) {
    auto n = counters::take(c, QStringLiteral("nextrec"), s.UserBranch);
    if (!n) throw Refused{Refusal::NoCounter};
    return QString::number(*n);
}

void insertRow(db::Connection& c, const Session& s, const NewReceipt& r, const QString& number, const QString& amount,
               int insurer, const QDate& paidUntil, const QString& ii, bool payer) {
    ReceiptRow row{r.member, number, amount, r.description, r.method, r.premium, r.company, r.plan, insurer, paidUntil, ii};
    if (payer) {
        const bool card = r.cardcount >= 8 && r.cardcount <= 10;
        row.payerName = r.payerName;
        row.payerRel = r.payerRel;
        row.cardused = card ? QStringLiteral("Y") : QStringLiteral("N");
    }
    insertRows(c, s, {row});
}

template <class Out>
Out refusal(Refusal why) {
    Out o;
    o.refused = why;
    return o;
}

// A receipt carries a key of its own, so that a lost answer to its COMMIT
// is looked up instead of being taken for a failure (and saved twice).
template <class Out, class F>
Out refusable(db::Connection& c, F&& fn) {
    try {
        return db::inSave(c, std::forward<F>(fn));
    } catch (const Refused& r) {
        return refusal<Out>(r.why);
    }
}
}  // namespace

void insertRows(db::Connection& c, const Session& s, const std::vector<ReceiptRow>& rows) {
    if (rows.empty()) return;
    QString sql = QStringLiteral(
        "insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, "
        "InsurerContr, Bettot, II, mac, datemod, Payer_Name, Payer_Rel, cardused) values ");
    const QString one = QStringLiteral("(?, ?, current_timestamp, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, current_timestamp, ?, ?, ?)");
    db::Params p;
    p.reserve(int(rows.size()) * 16);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ReceiptRow& r = rows[i];
        if (i) sql += QStringLiteral(", ");
        sql += one;
        p << r.member << r.number << r.amount << r.description << r.method << s.UserName << r.premium << r.company << r.plan
          << r.insurer << (r.paidUntil.isValid() ? db::Value(db::sqlDate(r.paidUntil)) : db::Value()) << r.ii << s.mymac
          << r.payerName << r.payerRel << r.cardused;
    }
    c.exec(sql, p);
}

QString refusalText(Refusal r, const QString& branch) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::NoRight:
        return QStringLiteral("You may not issue receipts: the right \"Issue Receipt\" is not granted. No receipt was issued.");
    case Refusal::NoMember: return QStringLiteral("This member is not on file any more. No receipt was issued.");
    case Refusal::NoCounter:
        return QStringLiteral("Branch %1 has no receipt numbers. No receipt was issued.").arg(branch);
    case Refusal::NoPremium: return QStringLiteral("This policy has no monthly premium. No receipt was issued.");
    case Refusal::NotWhole: return QStringLiteral("The amount is not a whole number of premiums.");
    case Refusal::AlreadyCancelled: return QStringLiteral("This receipt has already been cancelled.");
    case Refusal::NoReceipt: return QStringLiteral("This receipt was not found.");
    }
    return {};
}

namespace {
// The receipt as statements of the caller's transaction (or one of its own):
// inside an enclosing save, and where the open row's date cannot be matched
// as read.
Issued issueByStatements(db::Connection& c, const Session& s, const NewReceipt& r) {
    return refusable<Issued>(c, [&] {
        Issued o;
        audit::write(c, s, r.member,
                     QStringList{QStringLiteral("Receipt Inserted. ") + QString::number(r.cardcount),
                                 QStringLiteral("Receipt Inserted, member updated.")} +
                         r.audit);
        // Every row of the number takes the new paid-until date in the statement
        // that takes the receipt number.
        auto take = [&](const QString& table, const QString& where, const QVector<QVariant>& values, const PaidUntil& pu) {
            return counters::takeWith(c, QStringLiteral("nextrec"), s.UserBranch, table, QStringLiteral("l.bettot = ?"), where,
                                      QVector<QVariant>{db::sqlDate(pu.date)} + values);
        };
        // While the open row still holds the date the caller saw, nothing is
        // read first; otherwise (or no counter) the rows are locked and read.
        PaidUntil pu;
        std::optional<qlonglong> n;
        if (r.known && !r.tranid.isEmpty()) {
            pu = paidUntil(paidUntilOnFile(r.knownPaidUntil), r.amount, r.premium);
            const QVariant seen = r.knownPaidUntil.isValid() ? QVariant(db::sqlDate(r.knownPaidUntil)) : QVariant();
            n = take(QStringLiteral("lededata l join lededata o on o.lidno = l.lidno"),
                     QStringLiteral("l.lidno = ? and o.tranid = ? and o.bettot <=> ?"), {r.member, r.tranid, seen}, pu);
        }
        if (!n) {
            const db::Row m = lockNumber(c, r.member, r.tranid);
            pu = paidUntil(storedDate(m, u"bettot"), r.amount, r.premium);
            n = take(QStringLiteral("lededata l"), QStringLiteral("l.lidno = ?"), {r.member}, pu);
        }
        if (!n) throw Refused{Refusal::NoCounter};
        o.number = QString::number(*n);
        o.paidUntil = pu.date;
        o.months = pu.months;
        insertRow(c, s, r, o.number, QString::number(r.amount), r.insurerPerMonth * pu.months, pu.date, QString(), true);
        return o;
    });
}


QString auditJson(const QStringList& rows) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(rows)).toJson(QJsonDocument::Compact));
}
}  // namespace

// One round trip when the caller saw the open row's paid-until date (two
// otherwise: it is read first, without a lock): receipt_issue in schema.sql
// checks the date is unchanged, writes everything, takes the number and
// commits; the branch's counter is never held while a round trip waits.
namespace {
bool mayIssue(const Session& s) { return allow::right(s, payments::rights::IssueReceipt).isEmpty(); }
}  // namespace

Issued issue(db::Connection& c, const Session& s, const NewReceipt& r) {
    if (!mayIssue(s)) return refusal<Issued>(Refusal::NoRight);
    if (r.premium <= 0) return refusal<Issued>(Refusal::NoPremium);
    if (r.amount <= 0 || r.amount % r.premium != 0) return refusal<Issued>(Refusal::NotWhole);
    if (c.transactionDepth() > 0) return issueByStatements(c, s, r);   // part of an enclosing save
    const QString audit = auditJson(QStringList{QStringLiteral("Receipt Inserted. ") + QString::number(r.cardcount),
                                                QStringLiteral("Receipt Inserted, member updated.")} +
                                    r.audit);
    const bool card = r.cardcount >= 8 && r.cardcount <= 10;
    QString tranid = r.tranid;
    QDate seen = r.knownPaidUntil;
    bool known = r.known && !tranid.isEmpty();
    int moved = 0;
    db::SaveKey key(c);
    QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        if (!known) {
            const auto rows = tranid.isEmpty()
                ? c.query(QStringLiteral("select tranid, bettot from lededata where lidno = ? order by tranid limit 1"), {r.member})
                : c.query(QStringLiteral("select tranid, bettot from lededata where tranid = ? and lidno = ?"), {tranid, r.member});
            if (rows.empty()) return refusal<Issued>(Refusal::NoMember);
            tranid = rows.first().str(u"tranid");
            seen = rows.first().date(u"bettot");
            known = true;
        }
        const PaidUntil pu = paidUntil(paidUntilOnFile(seen), r.amount, r.premium);
        Issued o;
        o.paidUntil = pu.date;
        o.months = pu.months;
        try {
            const auto a = c.query(QStringLiteral("call receipt_issue(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   {made, s.UserBranch, s.UserName, s.mymac, r.member, tranid.toLongLong(),
                                    seen.isValid() ? QVariant(db::sqlDate(seen)) : QVariant(), db::sqlDate(pu.date), audit,
                                    QString::number(r.amount), r.description, r.method, r.premium, r.company, r.plan,
                                    r.insurerPerMonth * pu.months, r.payerName, r.payerRel,
                                    card ? QStringLiteral("Y") : QStringLiteral("N")});
            if (a.empty()) {
                // The call commits itself: without its answer, the key says whether it stands.
                const auto k = c.query(QStringLiteral("select made from savekeys where savekey = ?"), {made});
                if (k.empty()) throw db::Error(0, QStringLiteral("The database gave no answer to the receipt and holds no trace of it."));
                o.number = k.first().str(u"made");
                return o;
            }
            const QString outcome = a.first().str(u"outcome");
            if (outcome == QLatin1String("issued")) {
                o.number = a.first().str(u"n");
                key.settled();
                return o;
            }
            if (outcome == QLatin1String("nocounter")) return refusal<Issued>(Refusal::NoCounter);
            if (outcome == QLatin1String("gone")) return refusal<Issued>(Refusal::NoMember);
            // Another receipt moved the date since it was read: once more from
            // the date now on file; a date that cannot be matched as read (or
            // one that keeps moving) goes by the row locks instead.
            const QDate now = a.first().date(u"bettot");
            if (++moved > 2 || now == seen) return issueByStatements(c, s, r);
            seen = now;
        } catch (const db::Error& e) {
            const auto byKey = [&] {
                const auto k = c.query(QStringLiteral("select made from savekeys where savekey = ?"), {made});
                o.number = k.empty() ? QString() : k.first().str(u"made");
                return o;
            };
            // A node cut off from the others refuses a statement of the call
            // (1047) at its start, the COMMIT too, and a write it cannot hand
            // to the others ("Not connected to Primary Component"): nothing
            // of the call stands when it was refused before its COMMIT, or
            // when the COMMIT itself was refused (its transaction still open:
            // the handler's ROLLBACK is refused too, and the session goes
            // with it). That is said at once. A COMMIT that was taken and
            // failed on its way to the others may stand there: its key says.
            if (e.isNodeCutOff()) {
                bool reached = true, open = false;
                try {
                    // A cut-off node refuses every read but one it is let do
                    // on its own word: the session's own variables are its.
                    const QString look = QStringLiteral("select @hvx_committing as k, @@in_transaction as t");
                    const db::Result k = c.onCluster() ? c.queryBatch({QStringLiteral("set session wsrep_dirty_reads = 1"), look,
                                                                       QStringLiteral("set session wsrep_dirty_reads = 0")})
                                                             .at(1)
                                                       : c.query(look);
                    reached = !k.empty() && k.first().str(u"k") == made;
                    open = !k.empty() && k.first().toInt(u"t") != 0;
                } catch (const db::Error& f) {
                    if (!f.isConnectionLost() && !f.isNodeCutOff()) throw;
                }
                if (open) c.close();
                if (!reached || open) throw;
            }
            if (e.isConnectionLost() || e.isNodeCutOff()) {
                // Sent or not, committed or not: the key says, and a key not
                // on file is written in its stead, so that a call the line or
                // node still holds cannot commit later. Not on file after its
                // node was given up as silent, it runs again through the next
                // node of the list, under a new key.
                const QString silent = c.node();
                if (key.committed(e, true)) return byKey();
                made = key.renew();
                if (!key.moveOn(e, attempt, silent)) throw;
                continue;
            }
            // The key written already (by an earlier run whose answer went
            // with its node): the receipt stands.
            if (e.code() == 1062 && !byKey().number.isEmpty()) return o;
            const db::SaveKey::Next next = key.after(e, attempt, true);
            if (next == db::SaveKey::Stands) return byKey();
            if (next == db::SaveKey::Fails) throw;
        }
    }
}

Issued issueAuthorised(db::Connection& c, const Session& s, const NewReceipt& r, const QString& authNumber) {
    if (!mayIssue(s)) return refusal<Issued>(Refusal::NoRight);
    if (r.premium <= 0) return refusal<Issued>(Refusal::NoPremium);
    return refusable<Issued>(c, [&] {
        Issued o;
        // The caller's rows (the attempt) stand or fall with the receipt.
        if (!r.audit.isEmpty()) audit::write(c, s, r.member, r.audit);
        const db::Row m = lockMember(c, r.member, r.tranid);
        // Checked and consumed in one statement: two cashiers cannot share a number.
        if (!authNumber.isEmpty() && !authnumbers::consume(c, authnumbers::Kind::WrongPayment, authNumber, s, r.member,
                                                           QString::number(r.amount)))
            throw Refused{Refusal::NoReceipt};
        const QDate d = storedDate(m, u"bettot");
        const Authorised a = authorised(d, int(m.toInt(u"krediet")), r.amount, r.premium);
        o.paidUntil = a.date;
        o.credit = a.credit;
        o.moved = a.moved;
        // Moved on from the member's row as it stands under its lock.
        const db::NotAnEditor moves(db::noteditor::Counter);
        if (a.moved) {
            c.exec(QStringLiteral("update lededata set krediet = ?, bettot = ? where tranid = ?"),
                   {a.credit, db::sqlDate(a.date), m.str(u"tranid")});
        } else {
            c.exec(QStringLiteral("update lededata set krediet = ? where tranid = ?"), {a.credit, m.str(u"tranid")});
            audit::write(c, s, r.member, QStringLiteral("Receipt wrong amount issued."));
        }
        // The number last, so the branch's counter is held for as short as can be.
        o.number = takeNumber(c, s);
        insertRow(c, s, r, o.number, QString::number(r.amount), 0, a.date, QStringLiteral("N"), false);
        return o;
    });
}

Cancelled cancel(db::Connection& c, const Session& s, const Cancellation& k) {
    if (!k.bankFee && k.premium <= 0) return refusal<Cancelled>(Refusal::NoPremium);
    return refusable<Cancelled>(c, [&] {
        Cancelled o;
        const db::Row m = lockMember(c, k.member, k.tranid);
        const QString description = k.bankFee ? QStringLiteral("Cancelled Bank Fees") : QStringLiteral("Cancelled Receipt");
        // The receipt itself, and no reversal of it yet.
        auto rec = c.query(QStringLiteral("select Bettot from lidkwit where KWITNO = ? and LIDNO = ? and BEDRAG = ? "
                                          "order by tranid limit 1"),
                           {k.number, k.member, k.amount});
        if (rec.empty()) throw Refused{Refusal::NoReceipt};
        auto done = c.query(QStringLiteral("select tranid from lidkwit where KWITNO = ? and LIDNO = ? and BEDRAG = ? "
                                           "and DESCR like 'Cancelled%' limit 1"),
                            {k.number, k.member, -k.amount});
        if (!done.empty()) throw Refused{Refusal::AlreadyCancelled};

        NewReceipt row;
        row.member = k.member;
        row.description = description;
        row.company = k.company;
        row.plan = k.plan;
        const QString amount = QStringLiteral("-") + QString::number(k.amount);
        if (k.bankFee) {
            const QDate d = storedDate(rec.first(), u"Bettot");
            row.method = k.debitOrder ? 3 : 1;
            row.premium = k.premium;
            insertRow(c, s, row, k.number, amount, 0, monthEnd(d.year(), d.month()), QString(), false);
            o.paidUntil = storedDate(m, u"bettot");
            o.credit = int(m.toInt(u"krediet"));
            return o;
        }
        const Reversal r = reverse(storedDate(m, u"bettot"), k.amount, k.premium, int(m.toInt(u"krediet")));
        row.method = k.method;
        row.premium = k.premium;
        insertRow(c, s, row, k.number, amount, 0, r.date, QString(), false);
        const db::NotAnEditor moves(db::noteditor::Counter);
        c.exec(QStringLiteral("update lededata set bettot = ?, krediet = ? where tranid = ?"), {db::sqlDate(r.date), r.credit, m.str(u"tranid")});
        audit::write(c, s, k.member,
                     QStringLiteral("Receipt cancelled : %1 + R %2 Branch : %3").arg(k.number).arg(k.amount).arg(k.memberBranch));
        o.paidUntil = r.date;
        o.credit = r.credit;
        return o;
    });
}

Issued issueBankFee(db::Connection& c, const Session& s, const NewReceipt& r, const QString& authNumber) {
    if (!mayIssue(s)) return refusal<Issued>(Refusal::NoRight);
    return refusable<Issued>(c, [&] {
        Issued o;
        const db::Row m = lockMember(c, r.member, r.tranid);
        if (!authnumbers::consume(c, authnumbers::Kind::BankFee, authNumber, s, r.member, QString::number(r.amount)))
            throw Refused{Refusal::NoReceipt};
        o.paidUntil = storedDate(m, u"bettot");
        o.credit = int(m.toInt(u"krediet"));
        o.moved = false;
        audit::write(c, s, r.member, QStringLiteral("Bank fees received."));
        o.number = takeNumber(c, s);
        insertRow(c, s, r, o.number, QString::number(r.amount), 0, o.paidUntil, QStringLiteral("0"), false);
        return o;
    });
}

}  // namespace receipts
