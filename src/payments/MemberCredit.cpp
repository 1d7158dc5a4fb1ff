// The member credit of the funeral receipt desk: a month's premium given as a
// discount, written as the premium receipts are.
#include "payments/Api.h"

#include "payments/ReceiptRules.h"
#include "platform/db/Db.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/Session.h"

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

MemberCredited PaymentsApi::creditMember(db::Connection& c, const Session& s, const QString& lidno, const QString& shownMember) {
    return db::inSave(c, [&] {
        MemberCredited o;
        o.lidno = lidno;
        const auto rows = c.query(QStringLiteral("select tranid, bettot, initialpayment, orgid, lidtipe, mndagter from lededata "
                                                 "where lidno = ? order by tranid limit 1 for update"),
                                  {lidno});
        if (rows.empty()) {
            o.why = QStringLiteral("Member %1 is not on file: no member discount was given.").arg(lidno);
            return o;
        }
        const db::Row& m = rows.first();
        o.tranid = m.str(u"tranid");
        o.premium = int(m.toInt(u"initialpayment"));
        o.paidUntil = creditedUntil(m.date(u"bettot"), &o.months);
        const auto n = counters::takeWith(c, QStringLiteral("nextrec"), s.UserBranch, QStringLiteral("lededata l"),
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
               {lidno, o.number, amount, s.UserName, o.premium, m.value(u"orgid"), m.value(u"lidtipe"),
                qlonglong(m.toInt(u"mndagter")) * o.months, db::sqlDate(o.paidUntil), s.mymac, amount});
        audit::write(c, s, shownMember, QStringList{QStringLiteral("Receipt Inserted."), QStringLiteral("Receipt Inserted, member updated.")});
        o.done = true;
        return o;
    });
}
