#pragma once
// The desk's receipt with the member credit that goes with it, in one
// transaction: the referral credit of a funeral receipt (the member who
// referred a package deal, once per arrangement) and the card credit of a
// coffin or flower sale; and the credit slip.
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <optional>

#include "funerals/FunReceipt.h"
#include "payments/Api.h"

namespace funerals::credit {

struct DeskOutcome {
    funrec::DeskIssued receipt;
    std::optional<MemberCredited> credit;   // a credit was due (done, or why not)
};
// The desk's audit rows about the save, written in its transaction in one
// statement: `before` (the steps that led to it), the credit's, `after` (the
// receipt's), `afterCredit` only when a credit was given, then `tail`. A
// refused or failed save writes none of them.
struct DeskAudit {
    QStringList before, after, afterCredit, tail;
};
// `card`: the member number of a scanned card (goods), empty otherwise.
// `attempted` receives what the save writes as soon as its statements gave
// it, so that a save whose outcome stayed unknown can be finished when it is
// found on file.
DeskOutcome issueWithCredit(db::Connection& c, const Session& s, const funrec::DeskReceipt& d, StockApi* stock, PaymentsApi* payments,
                            const QString& card, const QString& shownMember, const DeskAudit& audit = {}, DeskOutcome* attempted = nullptr);

// The credit slip; `referral` chooses the greeting's indent.
QStringList creditSlip(const slips::Who& who, const QString& lidno, const MemberCredited& m, const QString& installName, bool referral);

}  // namespace funerals::credit
