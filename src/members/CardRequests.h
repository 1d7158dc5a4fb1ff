#pragma once
// Membership-card requests: free for the first card and at head office, a
// numbered card receipt first for a replacement asked for at a branch.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

#include "shared/Slips.h"

namespace db { class Connection; }
struct Session;

namespace cardrequests {

// A row of the request panel's history: a printed card, or a waiting request
// ("N.P.", not printed).
struct HistoryRow {
    QString card, printDate, operatorName, requester;
};
struct History {
    std::vector<HistoryRow> rows;   // printed cards first, then the waiting requests
    bool waiting = false;           // a request of the member is waiting
    std::optional<int> printed;     // lededata.cardsprinted; none without a member row
};
History history(db::Connection& c, const QString& lidno);

enum class Offer {
    None,       // no member row: neither button
    Waiting,    // a request waits already: no second one
    Free,       // the first card, or any card asked for at head office
    Paid,       // a replacement at a branch: the fee first
};
Offer offer(const History& h, const QString& userBranch);

enum class Refusal { None, NoRight, Waiting, NoCounter };
// The operator's message for a refusal (empty for None).
QString refusalText(Refusal r, const QString& branch = {});

// A free request. Refused while one of the member's requests waits.
Refusal requestFree(db::Connection& c, const Session& s, const QString& lidno);

struct Paid {
    Refusal refused = Refusal::None;
    QString number;   // the card receipt number
};
// The fee: the branch's next card receipt number, the card receipt and the
// paid request, in one transaction. Needs the receipt right.
Paid requestPaid(db::Connection& c, const Session& s, const QString& lidno, const QString& amount);

// What the card slip prints.
struct SlipInfo : slips::Who {
    QString member, company, policy, number, amount;
    QString shortName;            // the installation's short name (the greeting)
};
QStringList slipLines(const SlipInfo& s);

}  // namespace cardrequests
