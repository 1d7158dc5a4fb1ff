// The member credit of the funeral receipt desk: a month's premium given as a
// discount, written as the premium receipts are.
#include "payments/Api.h"

#include "payments/ReceiptRules.h"
#include "platform/db/Db.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/Session.h"

MemberRow PaymentsApi::memberRow(const db::Row& r) {
    MemberRow m;
    m.tranid = r.str(u"tranid");
    m.paidUntil = r.date(u"bettot");
    m.premium = int(r.toInt(u"initialpayment"));
    m.orgid = r.value(u"orgid");
    m.lidtipe = r.value(u"lidtipe");
    m.mndagter = r.toInt(u"mndagter");
    return m;
}

QDate PaymentsApi::creditedUntil(const QDate& paidUntil, int* months) {
    const QDate d = receipts::paidUntilOnFile(paidUntil);
    const int m = d.day() < 15 ? 0 : 1;
    if (months) *months = m;
    int month = d.month() + m, year = d.year();
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return receipts::monthEnd(year, month);
}

MemberCredited PaymentsApi::creditMember(db::Connection& c, const Session& s, const QString& lidno, const QString& shownMember,
                                         const QString& referralTranid, QStringList* auditRows, const MemberRow* locked) {
    return db::inSave(c, [&] {
        MemberCredited o;
        o.lidno = lidno;
        MemberRow m;
        if (locked) {
            m = *locked;
        } else {
            const auto rows = c.query(QStringLiteral("select tranid, bettot, initialpayment, orgid, lidtipe, mndagter from lededata "
                                                     "where lidno = ? order by tranid limit 1 for update"),
                                      {lidno});
            if (!rows.empty()) m = memberRow(rows.first());
        }
        if (m.tranid.isEmpty()) {
            o.why = QStringLiteral("Member %1 is not on file: no member discount was given.").arg(lidno);
            return o;
        }
        o.tranid = m.tranid;
        o.premium = m.premium;
        o.paidUntil = creditedUntil(m.paidUntil, &o.months);
        const bool referral = !referralTranid.isEmpty();
        const auto n = referral ? counters::takeWith(c, QStringLiteral("nextrec"), s.UserBranch, QStringLiteral("lededata l join funeral f"),
                                                     QStringLiteral("l.bettot = ?, f.membacc = 'y'"),
                                                     QStringLiteral("l.tranid = ? and f.tranid = ? and f.membacc is null"),
                                                     {db::sqlDate(o.paidUntil), o.tranid, referralTranid})
                                : counters::takeWith(c, QStringLiteral("nextrec"), s.UserBranch, QStringLiteral("lededata l"),
                                                     QStringLiteral("l.bettot = ?"), QStringLiteral("l.tranid = ?"),
                                                     {db::sqlDate(o.paidUntil), o.tranid});
        if (!n) {
            o.why = QStringLiteral("Branch %1 has no receipt numbers: no member discount was given.").arg(s.UserBranch);
            return o;
        }
        o.number = QString::number(*n);
        const QString amount = QString::number(o.premium);
        c.exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, "
                              "OrgID, GroupID, InsurerContr, Bettot, mac, datemod, Payer_Name, Payer_Rel, cardused, discount) "
                              "values (?, ?, current_timestamp, ?, 'Member discount', 1, 0, ?, ?, ?, ?, ?, ?, ?, current_timestamp, "
                              "'Main Member', 'Main Member', 'Y', ?)"),
               {lidno, o.number, amount, s.UserName, o.premium, m.orgid, m.lidtipe, m.mndagter * o.months, db::sqlDate(o.paidUntil), s.mymac, amount});
        const QStringList inserted{QStringLiteral("Receipt Inserted."), QStringLiteral("Receipt Inserted, member updated.")};
        if (auditRows) *auditRows << inserted;
        else audit::write(c, s, shownMember, inserted);
        o.done = true;
        return o;
    });
}
