#pragma once
// The composition root: the one place that names every subsystem.
#include <QtCore/QString>
#include <memory>
#include <vector>

#include "shared/Schema.h"

class Shell;
class MainWindow;
namespace db { class Connection; }

namespace app {

// Every subsystem's tables, in building order.
const std::vector<schema::Part>& schemaParts();
// Creates missing tables and adds missing columns and indexes of every subsystem.
void initDatabase(db::Connection& c);
// Installs every subsystem on the window, in building order.
void installAll(Shell& w);
// The main window on a program folder with every subsystem installed and started.
std::unique_ptr<MainWindow> makeMainWindow(const QString& programFolder);

}  // namespace app
