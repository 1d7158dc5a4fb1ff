#pragma once
// Demo arrangements made as an operator makes them: the pages' values, priced
// as page 2's Next prices them and stored by the wizard's own save; an
// authorisation is the later save of the reopened arrangement, which takes
// its goods out of stock.
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "funerals/FuneralRecord.h"

namespace db { class Connection; }
struct Session;
class StockApi;

namespace funerals::demo {

// The operator who makes it: display name and branch, every right, the main tenant.
Session operatorOf(const QString& name, const QString& branch);
// The pages as a new arrangement opens at `now` for the branch.
record::Page opened(const QDateTime& now, const QString& branch);
// Page 1's presets of a cash funeral (its vehicle's price, a package's coffin),
// page 2's pricing, then the first save; the pages then hold the numbers
// taken. Returns the arrangement's key.
qlonglong arrange(db::Connection& c, const Session& s, StockApi& stock, record::Page& page);
// The arrangement reopened and saved with an authorisation number and the
// first free stock number of its coffin; false when no such coffin is in
// stock at its branch (the authorisation is refused, as the save refuses it).
bool authorise(db::Connection& c, const Session& s, StockApi& stock, record::Page& page, qlonglong tranid, const QString& authNo);

}  // namespace funerals::demo
