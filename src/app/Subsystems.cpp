#include "app/Subsystems.h"

#include "shell/MainWindow.h"
#include "stock/Stocktakes.h"
#include "tasks/TaskSchema.h"

// Every subsystem, in building order. Adding one is a folder with its
// CMakeLists.txt, Install.cpp (install(Shell&)) and schema.sql, and its name here.
#define HVX_SUBSYSTEMS(X) X(core) X(members) X(payments) X(signup) X(signature) X(stock) X(funerals) X(mortuary) X(fleet) X(tombstones) X(staff) X(tasks) X(reports) X(admin)

#define HVX_DECLARE(ns) \
    namespace ns { \
    void install(Shell&); \
    extern const schema::Part schemaPart; \
    }
HVX_SUBSYSTEMS(HVX_DECLARE)

namespace app {

void wireAdminReach(Shell& w);

const std::vector<schema::Part>& schemaParts() {
#define HVX_PART(ns) ns::schemaPart,
    static const std::vector<schema::Part> parts = {HVX_SUBSYSTEMS(HVX_PART)};
    return parts;
}

void initDatabase(db::Connection& c) {
    schema::apply(c, schemaParts());
    // The stocktake markers are columns of stock named after the branches present,
    // and so are the role tasks' progress columns of tasks.
    stock::stocktake::addCountMarkers(c);
    tasks::ensureBranchColumns(c);
}

void installAll(Shell& w) {
#define HVX_INSTALL(ns) ns::install(w);
    HVX_SUBSYSTEMS(HVX_INSTALL)
    // The administrator's tools and what they read of the member screen and the mortuary.
    wireAdminReach(w);
}

std::unique_ptr<MainWindow> makeMainWindow(const QString& programFolder) {
    auto w = std::make_unique<MainWindow>(programFolder);
    installAll(*w);
    w->start();
    return w;
}

}  // namespace app
