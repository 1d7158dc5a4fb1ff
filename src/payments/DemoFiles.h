#pragma once
// Payment files for the demo database, as the banks and the pension agency
// write them, paying some of its members.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }

namespace imports {

// Writes into `folder` a debit-order result file (one paid, one unpaid), a
// stop-order file and a pensioner file for the demo members on those payment
// methods, with the premiums on file. The paths written.
QStringList writeDemoFiles(db::Connection& c, const QString& folder);

}  // namespace imports
