/*
 * Writes a charged fee as a bankfees row, and fills in the receipt row of a bank-fee payment for
 * receipts::issueBankFee to issue against its one-time number.
 */
#include "payments/BankFees.h"

#include "platform/db/Db.h"
#include "shared/Session.h"

namespace bankfees {

QString storedAmount(const QString& amount, bool cancel) {
    return cancel ? QStringLiteral("-") + amount : amount;
}

bool record(db::Connection& c, const Session& s, const Fee& f) {
    const QString amount = f.amount.trimmed();
    // A sign, a point or an inner blank refuses the amount, so the only minus stored is the one
    // storedAmount adds.
    bool digits = !amount.isEmpty();
    for (QChar ch : amount) digits = digits && ch.isDigit();
    if (!digits) return false;
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into bankfees (lidno, feesmonth, feesamount, description, operator) values (?, ?, ?, ?, ?)"),
               {f.member, db::sqlDate(f.month), storedAmount(amount, f.cancel), f.description, s.UserName});
    });
    return true;
}

receipts::Issued issueReceipt(db::Connection& c, const Session& s, const FeeReceipt& r) {
    receipts::NewReceipt row;
    row.member = r.member;
    // Fixed here: FeeReceipt carries no amount.
    row.amount = 10;
    row.description = QStringLiteral("Bank Fees");
    row.method = r.debitOrder ? 3 : 1;   // Debit Order or Cash
    row.premium = 0;
    row.company = r.company;
    row.plan = r.plan;
    return receipts::issueBankFee(c, s, row, r.authNumber);
}

}  // namespace bankfees
