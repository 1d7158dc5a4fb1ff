// The task manager.
#include <memory>

#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "tasks/Api.h"
#include "tasks/IrList.h"
#include "tasks/MyIdeas.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/NextRecurrence.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskCalendar.h"
#include "tasks/TaskLinks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskPrintout.h"
#include "tasks/TaskReports.h"
#include "tasks/TaskSchema.h"
#include "tasks/TaskSearch.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace tasks {

void installRecords(Shell& w, TaskManPanel* taskman);
void installDetail(Shell& w, TaskManPanel* taskman);

namespace {
class Api final : public TasksApi {
public:
    TickerReader tickerReader() const override { return &tasks::tickerText; }
};

// What the login reads for the manager, kept for it until it is built.
struct LoginLists {
    QStringList taskColumns, users;
};
}  // namespace

void install(Shell& w) {
    static Api api;   // holds no state
    w.provide<TasksApi>(&api);
    // The manager and every screen of it are built when first asked for,
    // not at start-up: they are hundreds of controls the login never shows.
    auto lists = std::make_shared<LoginLists>();
    w.later<TaskManPanel, NewTaskPanel, TaskStatusParts, TaskStatusPanel, NextRecurrenceButton, TaskLinks, TaskAttachmentsPanel,
            IrListPanel, TaskNotesPanel, TaskPeoplePanel, TaskPrintButton, TaskCalendar, TaskSearchPanel, TaskReportsPanel, MyIdeasPanel>(
        [&w, lists] {
            auto* taskman = new TaskManPanel(w);
            taskman->loginLists(lists->taskColumns, lists->users);
            w.provide(taskman);
            installRecords(w, taskman);
            installDetail(w, taskman);
        });
    w.wire(QStringLiteral("askManager1"), [&w] { w.get<TaskManPanel>()->Open1Click(); });
    w.wire(QStringLiteral("BitBtn19"), [&w] { w.get<TaskManPanel>()->Open1Click(); });
    w.tickerClick = [&w] { w.get<TaskManPanel>()->ALScrollingText1Click(); };

    // Read with the login's lists whether the manager is built or not, so
    // that its first opening asks nothing more. The lists name a branch's
    // role-task columns only from what the table holds; the schema step adds
    // them with the branches (hvx --init-db).
    w.targets.reads.push_back({tasks::columnsRead(), [&w, lists](const db::Result& r) {
                                   lists->taskColumns.clear();
                                   for (const db::Row& c : r) lists->taskColumns << c.str(u"c");
                                   // What each column takes, for the checks of the task forms' entries.
                                   w.db().keepRooms(QStringLiteral("tasks"), db::roomsOf(r));
                                   if (auto* tm = w.built<TaskManPanel>()) tm->loginLists(lists->taskColumns, lists->users);
                               }});
    // The enabled users for the person filter.
    w.targets.reads.push_back({QStringLiteral("select name from users where lidno like '1%' order by name"), [&w, lists](const db::Result& r) {
                                   lists->users.clear();
                                   for (const db::Row& u : r) lists->users << u.str(u"name");
                                   if (auto* tm = w.built<TaskManPanel>()) tm->loginLists(lists->taskColumns, lists->users);
                               }});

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
    // The records' screens.
    r.places.push_back(layout::each("Button162", {920}, {620}));
    r.places.push_back(layout::each("Panel77", {layout::K, layout::K, 590, 530}, {layout::K, layout::K, 560, 457}));
    r.places.push_back(layout::each("Panel116", {230, 40}, {205, 5}));
    r.places.push_back(layout::each("Panel190", {layout::K, layout::K, 700, 550}, {layout::K, layout::K, 600, 500}));
}

}  // namespace tasks
