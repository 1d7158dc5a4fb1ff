#include "members/CardRequests.h"

#include "members/Rights.h"
#include "platform/db/Db.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "shared/Slips.h"

namespace cardrequests {

namespace {
const QString kWaiting = QStringLiteral("Waiting");
const QString kDate = QStringLiteral("dd/MMM/yyyy");

QString shown(const QDateTime& t) { return t.isValid() ? t.toString(kDate + QStringLiteral(" hh:mm")) : QString(); }

bool anyWaiting(db::Connection& c, const QString& lidno) {
    return !c.query(QStringLiteral("select tranid from cardrequest where lidno = ? and status = ? limit 1"), {lidno, kWaiting})
                .empty();
}

// Leaves the transaction, rolling back what it wrote.
struct Refused {
    Refusal why;
};
}  // namespace

History history(db::Connection& c, const QString& lidno) {
    History h;
    // One round trip: printed cards, then waiting requests, then the member's count.
    const auto rows = c.query(
        QStringLiteral("select 0 as part, tranid, cardNr as a, Printdate as t, operator as b, requester as d from cards "
                       "where lidno = ? "
                       "union all select 1, tranid, 'N.P.', Reqdate, operator, '' from cardrequest where lidno = ? and status = ? "
                       "union all select 2, tranid, cast(coalesce(cardsprinted, 0) as char), null, '', '' from lededata "
                       "where lidno = ? "
                       "order by part, tranid"),
        {lidno, lidno, kWaiting, lidno});
    for (const db::Row& r : rows) {
        const int part = static_cast<int>(r.toInt(u"part"));
        if (part == 2) {
            if (!h.printed) h.printed = static_cast<int>(r.toInt(u"a"));
            continue;
        }
        h.rows.push_back({r.str(u"a"), shown(r.dateTime(u"t")), r.str(u"b"), r.str(u"d")});
        if (part == 1) h.waiting = true;
    }
    return h;
}

Offer offer(const History& h, const QString& userBranch) {
    if (h.waiting) return Offer::Waiting;
    if (!h.printed) return Offer::None;
    if (*h.printed == 0 || userBranch == QLatin1String("Head Office")) return Offer::Free;
    return Offer::Paid;
}

QString refusalText(Refusal r, const QString& branch) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::NoRight: return QStringLiteral("You may not issue receipts: the right \"Issue Receipt\" is not granted. No card receipt was issued.");
    case Refusal::Waiting: return QStringLiteral("A Card has allready been requested for this member.");
    case Refusal::NoCounter:
        return QStringLiteral("Branch %1 has no card receipt numbers. No card receipt was issued.").arg(branch);
    }
    return {};
}

Refusal requestFree(db::Connection& c, const Session& s, const QString& lidno) {
    try {
        return db::inSave(c, [&] {
            // The member's row serialises two workstations asking at once.
            c.query(QStringLiteral("select tranid from lededata where lidno = ? order by tranid limit 1 for update"), {lidno});
            if (anyWaiting(c, lidno)) throw Refused{Refusal::Waiting};
            c.exec(QStringLiteral("insert into cardrequest (lidno, Reqdate, operator, status) values (?, current_timestamp, ?, ?)"),
                   {lidno, s.UserName, kWaiting});
            return Refusal::None;
        });
    } catch (const Refused& r) {
        return r.why;
    }
}

Paid requestPaid(db::Connection& c, const Session& s, const QString& lidno, const QString& amount) {
    Paid out;
    if (!allow::right(s, members::rights::IssueReceipt).isEmpty()) {
        out.refused = Refusal::NoRight;
        return out;
    }
    try {
        out.number = db::inSave(c, [&] {
            c.query(QStringLiteral("select tranid from lededata where lidno = ? order by tranid limit 1 for update"), {lidno});
            if (anyWaiting(c, lidno)) throw Refused{Refusal::Waiting};
            const auto n = counters::take(c, QStringLiteral("cardrec"), s.UserBranch);
            if (!n) throw Refused{Refusal::NoCounter};
            const QString number = QString::number(*n);
            c.exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator, Mac, branch) "
                                  "values (?, ?, ?, current_timestamp, ?, ?, ?)"),
                   {lidno, number, amount, s.UserName, s.mymac, s.UserBranch});
            c.exec(QStringLiteral("insert into cardrequest (lidno, Reqdate, operator, status, receiptNr) "
                                  "values (?, current_timestamp, ?, ?, ?)"),
                   {lidno, s.UserName, kWaiting, number});
            return number;
        });
    } catch (const Refused& r) {
        out.refused = r.why;
    }
    return out;
}

QStringList slipLines(const SlipInfo& s) {
    const bool hanlow = s.branch == QLatin1String("Hanlow");
    QStringList l = s.header;
    l << QStringLiteral(" ") << QStringLiteral("Branch :  ") + s.branch << QStringLiteral("Tel :  ") + s.tel
      << QStringLiteral("Cashier :  ") + s.cashier << QStringLiteral(" Member Nr : ") + s.member
      << (hanlow ? QStringLiteral(" Company : Quillmo   Policy : ") + s.policy
                 : QStringLiteral(" Company : ") + s.company + QStringLiteral("   Policy : ") + s.policy)
      << QStringLiteral(" Receipt Nr : ") + s.number << QStringLiteral(" Payment Received : R") + s.amount
      << QStringLiteral(" Paid On : ") + s.today.toString(kDate) << QStringLiteral(" ")
      << QStringLiteral("    Payment received for : ") << QStringLiteral(" replacement membership card.")
      << QStringLiteral(" Member Nr :") + s.member << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ")
      << QStringLiteral("Thank you for your support.  ") << QStringLiteral(" ") << s.footer;
    if (!hanlow && slips::festiveSeason(s.today))
        l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral("     ") + s.shortName + QStringLiteral(" wishes you a  ")
          << QStringLiteral("   wonderful festive season")
          << QStringLiteral("    and a prosperous %1.").arg(slips::comingYear(s.today)) << QStringLiteral(" ");
    return l;
}

}  // namespace cardrequests
