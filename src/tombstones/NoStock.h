#pragma once
// Stones outside the normal stock flow, without widgets: the authorisation
// numbers that let a branch sell a stone not in stock, and the decision on a
// stone returned to the workshop (back into stock, or dumped).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

#include "tombstones/Orders.h"

namespace db { class Connection; }
class StockApi;
struct Session;

namespace tombstones {

// Six digits: three draws of 0 to 98 from the system's random source, each
// written with two digits.
QString drawAuthNo();
// Issues a number no other authorisation holds (a clash is drawn again): one
// call with a save key (tombauth_issue) writes the row, unused ("N") until an
// order takes it, with who issued it at which branch, and `audit` (an
// audit::row()). After a lost answer the key says whether it stands, and the
// number it stored is returned: a press never issues a second one unseen.
struct Issued {
    QString number;
    bool lost = false;   // the answer was lost and the key found
};
Issued issueAuth(db::Connection& c, const Session& s, const QString& comment, const QString& audit);


// The statement of the stones returned to the workshop and not yet decided
// (tranid, Deceased, StoneNr, Branch), which writes the audit row of the
// list's opening in the same round trip.
ListQuery returnedQuery(db::Connection& c, const Session& s);

struct Decided {
    enum Outcome { Done, AlreadyDecided, NoStockRow } outcome = Done;
    QStringList notes;    // a base without a stock row
    QString where, by;    // AlreadyDecided: "Stock" or "Dump", and who decided it
};
// One save with its key: the order stamped "Stock" or "Dump" while undecided;
// a stone back to stock is posted as the cut took it out ("ST" code and, for
// the two models that have one, the base) at the user's branch. A stone
// without a stock row there is refused, and nothing is stamped. Its audit
// row (`member`, `deceased`: the order open on the pages) is written with it,
// so that a decision that did not stand leaves none.
Decided decideReturn(db::Connection& c, const Session& s, StockApi* stock, qlonglong tranid, bool toStock, const QDate& today,
                     const QString& member = QString(), const QString& deceased = QString());

}  // namespace tombstones
