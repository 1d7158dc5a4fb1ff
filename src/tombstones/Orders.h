#pragma once
// Tombstone orders in the database, without widgets: the work queues, the
// stock figures head office watches, the order's stone, and the two saves.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <optional>
#include <vector>

namespace db { class Connection; class Row; }
namespace ui { class GridBlock; }
class StockApi;
struct Session;

namespace tombstones {

enum class Queue {
    Opening,            // the list the panel opens with
    WaitAuth, WaitCut, WaitClaim, ToDo, ToTransport, ToErect, ToCollect, Erected, ReturnToWorkshop, BackAtWorkshop
};
// The statement of a queue's list: its orders' tranid, Deceased, DateDeath,
// StoneNr, ErectDate, Branch and AuthNo in key order. `filter` is "All" or a
// branch name.
struct ListQuery {
    QString sql;
    QVector<QVariant> params;
};
ListQuery queueQuery(Queue q, const QString& filter, const QDate& today);

// What head office is told about the stones: the warning line (empty when
// nothing is short, or not asked) and, with `grid`, the stock grid's rows
// written into it (Stone, In Stock, To be done, Balance, Description), read
// from the stock table in two round trips.
struct StockFigures {
    QString warning;
};
StockFigures stockFigures(db::Connection& c, bool warning, ui::GridBlock* grid);

// A stone by its code: its price in whole rands and how many are free (on
// hand less the authorised orders not yet cut or done).
struct Stone {
    bool found = false;
    qint64 rands = 0;
    int onHand = 0;
    int free = 0;
};
Stone stone(db::Connection& c, StockApi& stock, const QString& code);
// An item's price by its description (0 when no row has it).
qint64 itemRands(db::Connection& c, StockApi& stock, const QString& description);

// The stored order opened on the pages, with the number of authorised uncut
// orders for its stone (column openforstone), and its audit row ("Tombstone
// opened : " and the deceased, naming the order's member), in one round
// trip; none, and no audit row, when the key has no row.
std::optional<db::Row> open(db::Connection& c, const Session& s, qlonglong tranid);

// The audit row for a procedure that names the order's member itself (as
// audit::row() makes it, with "memberroom", the characters Member holds).
QString orderAudit(db::Connection& c, const Session& s, const QString& description);

// The page's values by column name (text, or a QDate for the date columns;
// an invalid date is stored as NULL). Only the columns the save knows are written.
using Values = QHash<QString, QVariant>;

struct NewOrder {
    Values values;
    bool noStock = false;      // the stone is not in stock: an authorisation number is consumed
    QString authNo;            // the number typed
    QString member;            // the order's member, for the audit row (none for a cash sale)
};
struct Inserted {
    bool authRefused = false;  // the number is not issued, already used or withdrawn: nothing stored
    bool authOwnBranch = false;  // issued at the saver's own branch, which may not spend it: nothing stored
    qlonglong tranid = 0;
};
// One save, one round trip (tombstone_new): the authorisation consumed (when
// the stone is not in stock; one issued at the saver's branch only by an
// operator who may authorise), the order, its audit row. After a lost answer
// its key says whether it stands (then the connection's
// savedAfterLostAnswer() is set and tranid is the stored order's).
Inserted insert(db::Connection& c, const Session& s, const NewOrder& o);

struct StoredOrder {
    qlonglong tranid = 0;
    Values values;
    QString member;            // the order's member, for the audit row
    bool branchTown = false;   // a branch town's user may not change an authorised order
};
struct Updated {
    enum Outcome { Saved, Gone, Locked } outcome = Saved;
    QString invNr;             // the invoice number the order now holds
    bool claimed = false;      // the save claimed the order for the user
};
// One save, one round trip (tombstone_update): the order by its key, an
// invoice number when it is authorised and has none, the claim when nobody
// holds it, the audit row. After a lost answer as insert(); claimed is then
// not known and left false.
Updated update(db::Connection& c, const Session& s, const StoredOrder& o);

// The columns the pages save, as the saves write them (tombstone_new and
// tombstone_update in schema.sql name the same).
enum class Kind { Text, Date };
enum class When { Both, InsertOnly, UpdateOnly };
struct Column { const char* name; Kind kind; When when; };
const std::vector<Column>& pageColumns();

}  // namespace tombstones
