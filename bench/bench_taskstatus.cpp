// What opening a task and saving its status cost over a branch's link, on
// 1 000 000 task rows and 300 users: the opening (audit row, seen flags and
// the row), a status save alone, the same save with its list refill, and a
// recurring completion with its occurrence row, and the creator's save of
// the task with its status, with and without an IR number. Each runs through a proxy
// that adds 0, 1 and 20 ms of round trip and prints its median, statements
// and round trips beside the same statements sent bare.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "platform/db/Db.h"
#include "shell/MainWindow.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"

namespace {

// Times the opening and saving of three known tasks that sit in a large table of filler rows.
// generate() writes two of them and main() adds the creator's own; idOf() then finds all three by
// description. Each action's preparation calls reset() to bring the rows back to the same state,
// and the save actions also open the task and choose the status there, so that only the button
// press is timed. The checks in opened(), saved() and creatorChange() abort the bench when a step
// did not take effect. The save variants differ in currentList, the chosen status or the IR box,
// so their medians can be compared.
const QString kDatabase = QStringLiteral("hvxbench_taskstatus");
constexpr int kUsers = 300;
const int kTasks = bench::scaled(1000000);

qlonglong countOf(db::Connection& c, const QString& sql) { return c.query(sql).first().value(0).toLongLong(); }

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    bench::generateStaffUsers(c, kUsers);
    // Compared with >= because the named rows come on top of the kTasks filler rows.
    if (countOf(c, QStringLiteral("select count(*) from tasks")) >= kTasks) return;
    std::printf("Generating %d tasks ...\n", kTasks);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table tasks"));
    // Row seq goes from user 1 + seq % 300 to user 1 + seq * 7 % 300: row 1 is from 'Staff User
    // 002' to 'Staff User 008'. No filler row involves the operator.
    for (int from = 1; from <= kTasks; from += 200000)
        c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskorder) "
                              "select concat('Staff User ', lpad(1 + seq % 300, 3, '0')), concat('Staff User ', lpad(1 + seq * 7 % 300, 3, '0')), "
                              "concat('Task ', seq), now() - interval seq minute, now() + interval (seq % 90) day, "
                              "if(seq % 10 = 0, 'In Progress', 'Completed'), if(seq % 4 = 0, '1', '0'), '1' from seq_%1_to_%2")
                   .arg(from)
                   .arg(std::min(kTasks, from + 199999)));
    // The description is the key main() looks this row up by. The operator sits in slot 1, the
    // slot whose status reset() clears.
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskfull) "
                          "values ('Staff User 001', 'Administrator', 'Bench once', now(), now() + interval 9 day, 'In Progress', '0', 'a~b~')"));
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, recura, recurdate1) "
                          "values ('Staff User 001', 'Administrator', 'Bench recurring', now(), now() + interval 90 day, 'In Progress', '1', '1', now())"));
    c.exec(QStringLiteral("analyze table tasks, users"));
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_taskstatus: %s\n", what);
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    TaskManPanel& taskman = *w.get<TaskManPanel>();
    TaskStatusPanel& st = *w.get<TaskStatusPanel>();
    taskman.Open1Click();
    tasks::loadAssignees(w, taskman);
    // The inserts leave tranid to the server, so the ids are not known beforehand and have to be
    // read back.
    const auto idOf = [&](const char* what) {
        return admin.query(QStringLiteral("select tranid from tasks where description = ?"), {QLatin1String(what)}).first().str(u"tranid");
    };
    // The creator's own task, added to a database generated before it was.
    if (admin.query(QStringLiteral("select tranid from tasks where description = 'Bench mine'")).empty())
        admin.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskfull, irnr) "
                                  "values ('Administrator', 'Staff User 002', 'Bench mine', now(), now() + interval 9 day, 'In Progress', "
                                  "'0', 'a~b~', '')"));
    const QString once = idOf("Bench once"), recurring = idOf("Bench recurring"), mine = idOf("Bench mine");
    // Run before a sample and, for the saves, after it too. The recurrence date becomes 08:00
    // today, so each completion starts from the same occurrence. The first parameter confines the
    // clearing of irnr to the creator's task. The delete keeps the recurring task itself, because
    // the rows written by completions share its description but have a higher tranid.
    const auto reset = [&] {
        admin.exec(QStringLiteral("update tasks set taskstat = 'In Progress', taskstat1 = null, recurdate1 = current_date() + interval 8 hour, "
                                  "irnr = if(tranid = ?, '', irnr) where tranid in (?, ?, ?)"),
                   {mine, once, recurring, mine});
        // The occurrence rows the completions wrote.
        admin.exec(QStringLiteral("delete from tasks where description = 'Bench recurring' and tranid > ?"), {recurring});
    };
    const auto opened = [&](const QString& id) {
        // Checks the id as well as the panel, since a panel left open from another task would pass
        // the first test alone. isHidden() looks at the panel's own flag and does not depend on
        // whether its parents are shown.
        st.open(id, QStringLiteral("From"));
        if (taskman.Panel79->isHidden() || st.openId != id) fail("the task did not open");
    };
    const auto saved = [&] {
        st.Button167Click();
        // The panel closing is taken as the sign of a successful save; one still open stops the
        // bench.
        if (!taskman.Panel79->isHidden()) fail("the status was not saved");
    };
    bench::Action open{"open a task", 20, reset, [&] { opened(once); }};
    bench::Action save{"save a status change", 20,
                       [&] {
                           reset();
                           opened(once);
                           // With no current list the save has nothing to refill, which leaves the
                           // cost of the save alone.
                           taskman.currentList = TaskManPanel::List::None;
                           // Must differ from the 'In Progress' that reset() writes, so that every
                           // run saves a real change.
                           st.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
                       },
                       saved, reset};
    bench::Action refill{"save and refill the list", 20,
                         [&] {
                             reset();
                             opened(once);
                             // The only difference from the plain save, so the gap between the two
                             // medians is the cost of the refill.
                             taskman.currentList = TaskManPanel::List::AssignedToMe;
                             st.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
                         },
                         saved, reset};
    bench::Action completion{"save a recurring completion", 20,
                             [&] {
                                 reset();
                                 opened(recurring);
                                 taskman.currentList = TaskManPanel::List::None;
                                 // On a recurring task this status makes the save write an
                                 // occurrence row; the reset after the run deletes it, so the
                                 // table does not grow from sample to sample.
                                 st.ComboBox69->setCurrentText(QStringLiteral("Completed"));
                             },
                             saved, reset};
    // Does not go through opened(), which opens the task from the assignee's side; here
    // creatorView has to be set as well, or the wrong kind of save would be timed.
    const auto creatorChange = [&](bool ir) {
        reset();
        st.open(mine, QStringLiteral("To"));
        if (taskman.Panel79->isHidden() || !st.creatorView) fail("the creator's view did not open");
        taskman.currentList = TaskManPanel::List::None;
        st.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
        // Set in both cases, so that a tick left by an earlier run does not carry over.
        st.CheckBox585->setChecked(ir);
    };
    bench::Action creator{"save a creator's change", 20, [&] { creatorChange(false); }, saved, reset};
    bench::Action creatorIr{"save a creator's change with IR", 20, [&] { creatorChange(true); }, saved, reset};
    bench::ActionBench{kDatabase, 34}.measureAll({&open, &save, &refill, &completion, &creator, &creatorIr}, stage);
    return 0;
}
