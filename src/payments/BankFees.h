#pragma once
// Bank fees charged to a member, and the R10 bank-fee receipt that a member
// pays against a one-time number from head office.
#include <QtCore/QDate>
#include <QtCore/QString>

#include "payments/ReceiptSave.h"

namespace db { class Connection; }
struct Session;

namespace bankfees {

struct Fee {
    QString member;        // lidno
    QDate month;           // the picked date, day included
    QString amount;        // up to four digits as typed
    bool cancel = false;   // a reversal: stored with a leading "-"
    QString description;
};
// The stored amount: "-25" for a cancelled 25.
QString storedAmount(const QString& amount, bool cancel);
// False (nothing written) when the amount holds no digits.
bool record(db::Connection& c, const Session& s, const Fee& f);

struct FeeReceipt {
    QString member;          // lidno
    bool debitOrder = false; // paid by debit order (head office) or cash
    int company = 0, plan = 0;
    QString authNumber;      // an unused bank-fee number
};
// Consumes the number, takes the branch's receipt number, writes the R10
// receipt row (the paid-until date and the credit stay as they are) and the
// audit row, in one transaction. A number that is not unused is refused as
// Refusal::NoReceipt and nothing is written.
receipts::Issued issueReceipt(db::Connection& c, const Session& s, const FeeReceipt& r);

}  // namespace bankfees
