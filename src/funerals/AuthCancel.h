#pragma once
// Cancelling a saved arrangement's authorisation, without widgets: the row
// is marked cancelled (once: the statement itself refuses a row already
// cancelled or never authorised), every item its authorisation took out of
// stock goes back with a movement row, the serial coffin is in stock again,
// and the arrangement counts as not posted, so a new authorisation posts
// again. One transaction with its save key, its audit row inside.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }
struct Session;
class StockApi;

namespace funerals::authcancel {

enum class Result {
    Done,
    Gone,               // no such arrangement
    NotAuthorised,      // no authorisation number stored
    AlreadyCancelled,   // cancelled before (by `who`, `when`)
};

struct Outcome {
    Result result = Result::Gone;
    QString who;               // who cancelled
    QDateTime when;
    QStringList returned;      // the descriptions put back
    QStringList notFound;      // goods without a stock row at the branch: not put back
};

// The arrangement's tenant policy name ("HVX Policy") tells which coffin the
// save posted.
Outcome cancel(db::Connection& c, const Session& s, StockApi& stock, qlonglong tranid, const QString& reason,
               const QString& policyFuneral);

// What the operator reads.
QString text(const Outcome& o);

}  // namespace funerals::authcancel
