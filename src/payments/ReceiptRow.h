#pragma once
// The steps every receipt writer of this folder shares inside its own
// transaction: the member's row under lock, the branch's next receipt number
// and the premium receipt row. A step that cannot go on throws Refused, which
// rolls the transaction back.
#include <utility>

#include "payments/ReceiptSave.h"
#include "platform/db/Db.h"

namespace receipts::row {

struct Refused {
    Refusal why;
};

// A missing paid-until date reads as the day the member panel shows for it.
QDate storedDate(const db::Row& r, QStringView col);
// The member's first policy row (tranid, bettot, krediet), locked.
db::Row lockMember(db::Connection& c, const QString& lidno);
QString takeNumber(db::Connection& c, const Session& s);
// `payer`: the row carries Payer_Name, Payer_Rel and cardused.
void insert(db::Connection& c, const Session& s, const NewReceipt& r, const QString& number, const QString& amount,
            int insurer, const QDate& paidUntil, const QString& ii, bool payer);

template <class Out>
Out refusal(Refusal why) {
    Out o;
    o.refused = why;
    return o;
}

// Runs fn in a transaction; a Refused leaves nothing written and comes back as Out.
template <class Out, class F>
Out refusable(db::Connection& c, F&& fn) {
    try {
        return db::inTransaction(c, std::forward<F>(fn));
    } catch (const Refused& r) {
        return refusal<Out>(r.why);
    }
}

}  // namespace receipts::row
