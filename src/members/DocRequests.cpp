#include "members/DocRequests.h"

#include "members/Rights.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Counters.h"
#include "shared/Session.h"

namespace docrequests {

namespace {
const QString kFee = QStringLiteral("120");
const QString kPaidFor = QStringLiteral("Docs : Policy");
struct NoCounter {};
}  // namespace

bool amountAccepted(const QString& typed) { return typed == kFee; }

QString refusalText(Refusal r, const QString& branch) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::NoRight: return QStringLiteral("You may not issue receipts: the right \"Issue Receipt\" is not granted. The document request was not taken.");
    case Refusal::NoCounter:
        return QStringLiteral("Branch %1 has no receipt numbers for other receipts. The document request was not taken.")
            .arg(branch);
    }
    return {};
}

Taken take(db::Connection& c, const Session& s, const QString& lidno) {
    Taken out;
    if (!allow::right(s, members::rights::IssueReceipt).isEmpty()) {
        out.refused = Refusal::NoRight;
        return out;
    }
    try {
        out.number = db::inSave(c, [&] {
            const auto n = counters::take(c, QStringLiteral("otherrec"), s.UserBranch);
            if (!n) throw NoCounter{};
            const QString number = QString::number(*n);
            c.exec(QStringLiteral("insert into docrequest (lidno, reqdate, requser, status) values (?, current_timestamp, ?, 'Waiting')"),
                   {lidno, s.UserName});
            c.exec(QStringLiteral("insert into otherkwit (RecNr, RecDate, RecAmount, PaidFor, Comments, `User`, DateMod, Branch) "
                                  "values (?, current_timestamp, ?, ?, ?, ?, current_timestamp, ?)"),
                   {number, kFee, kPaidFor, kPaidFor, s.UserName, s.UserBranch});
            return number;
        });
    } catch (const NoCounter&) {
        out.refused = Refusal::NoCounter;
    }
    return out;
}

std::vector<Request> list(db::Connection& c, bool completed) {
    std::vector<Request> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, lidno, reqdate, requser, status, statususer, statusdate "
                                                   "from docrequest where status = ? order by tranid"),
                                    {completed ? QStringLiteral("Done") : QStringLiteral("Waiting")}))
        out.push_back({r.toInt(u"tranid"), r.str(u"lidno"), r.str(u"requser"), r.str(u"status"), r.str(u"statususer"),
                       r.dateTime(u"reqdate"), r.dateTime(u"statusdate")});
    return out;
}

void markDone(db::Connection& c, const Session& s, qlonglong tranid) {
    db::inSave(c, [&] {
        const db::NotAnEditor step(db::noteditor::StatusStep);
        c.exec(QStringLiteral("update docrequest set status = 'Done', statususer = ?, statusdate = current_timestamp where tranid = ?"),
               {s.UserName, tranid});
    });
}

QStringList slipLines(const SlipInfo& s) {
    QStringList l = s.header;
    l << QStringLiteral(" ") << QStringLiteral("Policy Document Request.") << QStringLiteral("Branch :  ") + s.branch
      << QStringLiteral("Tel :  ") + s.tel << QStringLiteral("Cashier :  ") + s.cashier
      << QStringLiteral(" Receipt Nr : ") + s.number << QStringLiteral(" Payment Received : R 120.00")
      << QStringLiteral(" Paid On : ") + s.today.toString(QStringLiteral("dd/MMM/yyyy")) << QStringLiteral(" ")
      << QStringLiteral(" ") << QStringLiteral("Your policy document request ") << QStringLiteral("have been received. ")
      << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ") << QStringLiteral("Thank you for your support.  ")
      << QStringLiteral(" ") << s.footer;
    return l;
}

}  // namespace docrequests
