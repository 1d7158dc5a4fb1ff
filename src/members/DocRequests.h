#pragma once
// Document requests: a member pays R 120 for a copy of the policy documents;
// the fee is an other receipt, the request waits until head office sends them.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

#include "shared/Slips.h"

namespace db { class Connection; }
struct Session;

namespace docrequests {

// The fee is taken only when typed exactly as "120".
bool amountAccepted(const QString& typed);

enum class Refusal { None, NoRight, NoCounter };
QString refusalText(Refusal r, const QString& branch = {});

struct Taken {
    Refusal refused = Refusal::None;
    QString number;   // the other-receipt number
};
// The request and its fee receipt, numbered from the branch's otherrec, in
// one transaction. Needs the receipt right.
Taken take(db::Connection& c, const Session& s, const QString& lidno);

struct Request {
    qlonglong tranid = 0;
    QString lidno, requser, status, statususer;
    QDateTime reqdate, statusdate;
};
// The waiting requests, or the completed ones, in table order.
std::vector<Request> list(db::Connection& c, bool completed);
// Marks a request sent (again, for one already done).
void markDone(db::Connection& c, const Session& s, qlonglong tranid);

struct SlipInfo : slips::Who {
    QString number;
};
QStringList slipLines(const SlipInfo& s);

}  // namespace docrequests
