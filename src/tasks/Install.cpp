// The task manager.
#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "tasks/Api.h"
#include "tasks/TaskManPanel.h"

namespace tasks {

namespace {
class Api final : public TasksApi {
public:
    QString tickerText(db::Connection& c, const TickerInput& in) override { return tasks::tickerText(c, in); }
};
}  // namespace

void install(Shell& w) {
    auto* taskman = new TaskManPanel(w);
    w.provide(taskman);
    static Api api;   // holds no state
    w.provide<TasksApi>(&api);

    w.gateRows.push_back({gates::Step::B, {QStringLiteral("Button147")}, gates::granted(75), gates::Effect::EnabledIff});

    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("taskman"), false});
    r.places.push_back(layout::each("sg55", {layout::K, layout::K, 670, 470}, {layout::K, layout::K, 570, 400}));
    r.columns.push_back({QStringLiteral("sg55"), 3, 160, 110});
    r.columns.push_back({QStringLiteral("sg55"), 4, 160, 110});
    r.columns.push_back({QStringLiteral("sg55"), 6, -1, -1});
    r.largerFont << QStringLiteral("taskman");
}

}  // namespace tasks
