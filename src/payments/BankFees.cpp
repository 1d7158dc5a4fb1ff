#include "payments/BankFees.h"

#include "payments/AuthNumbers.h"
#include "payments/ReceiptRow.h"
#include "platform/db/Db.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace bankfees {

QString storedAmount(const QString& amount, bool cancel) {
    return cancel ? QStringLiteral("-") + amount : amount;
}

bool record(db::Connection& c, const Session& s, const Fee& f) {
    const QString amount = f.amount.trimmed();
    bool digits = !amount.isEmpty();
    for (QChar ch : amount) digits = digits && ch.isDigit();
    if (!digits) return false;
    c.exec(QStringLiteral("insert into bankfees (lidno, feesmonth, feesamount, description, operator) values (?, ?, ?, ?, ?)"),
           {f.member, db::sqlDate(f.month), storedAmount(amount, f.cancel), f.description, s.UserName});
    return true;
}

receipts::Issued issueReceipt(db::Connection& c, const Session& s, const FeeReceipt& r) {
    using namespace receipts::row;
    return refusable<receipts::Issued>(c, [&] {
        receipts::Issued o;
        const db::Row m = lockMember(c, r.member);
        if (!authnumbers::consume(c, authnumbers::Kind::BankFee, r.authNumber, s, r.member, QStringLiteral("10")))
            throw Refused{receipts::Refusal::NoReceipt};
        o.number = takeNumber(c, s);
        o.paidUntil = storedDate(m, u"bettot");
        o.credit = int(m.toInt(u"krediet"));
        o.moved = false;
        receipts::NewReceipt row;
        row.member = r.member;
        row.amount = 10;
        row.description = QStringLiteral("Bank Fees");
        row.method = r.debitOrder ? 3 : 1;
        row.premium = 0;
        row.company = r.company;
        row.plan = r.plan;
        insert(c, s, row, o.number, QStringLiteral("10"), 0, o.paidUntil, QStringLiteral("0"), false);
        audit::write(c, s, r.member, QStringLiteral("Bank fees received."));
        return o;
    });
}

}  // namespace bankfees
