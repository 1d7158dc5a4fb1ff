// The task manager.
#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "tasks/Api.h"
#include "tasks/TaskManPanel.h"

namespace tasks {

void installRecords(Shell& w, TaskManPanel* taskman);
void installDetail(Shell& w, TaskManPanel* taskman);

namespace {
class Api final : public TasksApi {
public:
    TickerReader tickerReader() const override { return &tasks::tickerText; }
};
}  // namespace

void install(Shell& w) {
    auto* taskman = new TaskManPanel(w);
    w.provide(taskman);
    static Api api;   // holds no state
    w.provide<TasksApi>(&api);
    w.wire(QStringLiteral("askManager1"), [taskman] { taskman->Open1Click(); });
    w.wire(QStringLiteral("BitBtn19"), [taskman] { taskman->Open1Click(); });
    w.tickerClick = [taskman] { taskman->ALScrollingText1Click(); };

    w.gateRows.push_back({gates::Step::B, {QStringLiteral("Button147")}, gates::granted(75), gates::Effect::EnabledIff});

    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("taskman"), false});
    // The list panel on the left, the list boxes to its right.
    r.places.push_back(layout::each("Panel78", {layout::K, layout::K, 700, 550}, {layout::K, layout::K, 600, 500}));
    for (const char* b : {"CheckBox318", "CheckBox319", "CheckBox320", "CheckBox321", "CheckBox332", "CheckBox548", "CheckBox549"})
        r.places.push_back(layout::each(b, {920}, {620}));
    for (const char* l : {"Label1511", "Label1512"}) r.places.push_back(layout::each(l, {910}, {610}));
    // The future list's horizon under its box; the list panel's Close at its foot.
    r.places.push_back(layout::each("ComboBox292", {920}, {620}));
    r.places.push_back(layout::each("Button166", {630, 520}, {530, 470}));
    r.columns.push_back({QStringLiteral("sg55"), 3, 160, 110});
    r.columns.push_back({QStringLiteral("sg55"), 4, 160, 110});
    r.columns.push_back({QStringLiteral("sg55"), 6, -1, -1});
    r.largerFont << QStringLiteral("taskman");

    installRecords(w, taskman);
    installDetail(w, taskman);
}

}  // namespace tasks
