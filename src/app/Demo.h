#pragma once
// The demo: a database on which every built road can be walked, and the
// program folder that goes with it.
#include <QtCore/QString>

namespace db { class Connection; }

namespace app {

// The folder, beside the program folder's files, that holds the demo's payment files.
QString demoFilesFolder(const QString& programFolder);
// Seeds the demo rows into the database `name` ("pelcora" numbers its members
// its own way) and, for the demo database, writes its payment files.
void seedDemo(db::Connection& c, const QString& name, const QString& programFolder);

}  // namespace app
