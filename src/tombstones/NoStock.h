#pragma once
// Stones outside the normal stock flow, without widgets: the authorisation
// numbers that let a branch sell a stone not in stock, and the decision on a
// stone returned to the workshop (back into stock, or dumped).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace db { class Connection; }
class StockApi;
struct Session;

namespace tombstones {

// Six digits: three draws of 0 to 98 from the system's random source, each
// written with two digits.
QString drawAuthNo();
// Issues a number no other authorisation holds (a clash is drawn again) and
// returns it; the row is unused ("N") until an order takes it.
QString issueAuth(db::Connection& c, const Session& s, const QString& comment);

// The stones returned to the workshop and not yet decided: tranid, deceased,
// stone number, branch; with the audit row of the list's opening, in one
// round trip.
std::vector<QStringList> returnedStones(db::Connection& c, const Session& s);

struct Decided {
    enum Outcome { Done, AlreadyDecided, NoStockRow } outcome = Done;
    QStringList notes;    // a base without a stock row
};
// One transaction: the order stamped "Stock" or "Dump" while undecided; a
// stone back to stock is posted as the cut took it out ("ST" code and, for
// the two models that have one, the base) at the user's branch. A stone
// without a stock row there is refused, and nothing is stamped.
Decided decideReturn(db::Connection& c, const Session& s, StockApi* stock, qlonglong tranid, bool toStock, const QDate& today);

}  // namespace tombstones
