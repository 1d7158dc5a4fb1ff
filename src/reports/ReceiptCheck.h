#pragma once
// The bodies-versus-receipts check of the Pensioners tab: each body of the
// last three weeks with the funeral receipt that covers it, or why none does,
// then the receipt numbers more than one body claims.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }
namespace reports { class LineSink; }
class ReportPanel;
class Shell;

namespace reports::reccheck {

// Bodies that arrived after `recent`, receipts and shared numbers after `older`.
// Two round trips.
// The same, each line written to `out` as its body arrives (the shared
// numbers after the bodies).
void checkLines(db::Connection& c, const QDate& recent, const QDate& older, LineSink& out);

// Adds Button137 and the two hidden date holders to the Pensioners tab.
void addReceiptCheck(ReportPanel& r, Shell& w);

}  // namespace reports::reccheck
