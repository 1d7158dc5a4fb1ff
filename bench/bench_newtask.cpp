// What New Task costs over a branch's link, on 1 000 000 task rows and 300
// users: the save (with an IR number and a link to a parent, and without),
// the assignee lists read when the panel first opens, and the Task Status
// panel's extra-assignee Close. Each runs through a proxy that adds 0, 1 and
// 20 ms of round trip and prints its median, statements and round trips
// beside the same statements sent bare.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <atomic>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <thread>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "DelayProxy.h"
#include "platform/db/Db.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "shell/MainWindow.h"
#include "tasks/Assignees.h"
#include "tasks/NewTask.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_newtask");
constexpr int kUsers = 300;
const int kTasks = bench::scaled(1000000);

qlonglong countOf(db::Connection& c, const QString& sql) { return c.query(sql).first().value(0).toLongLong(); }

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    bench::generateStaffUsers(c, kUsers);
    if (countOf(c, QStringLiteral("select count(*) from tasks")) >= kTasks) return;
    std::printf("Generating %d tasks ...\n", kTasks);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table tasks"));
    for (int from = 1; from <= kTasks; from += 200000)
        c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskorder, irnr) "
                              "select concat('Staff User ', lpad(1 + seq % 300, 3, '0')), concat('Staff User ', lpad(1 + seq * 7 % 300, 3, '0')), "
                              "concat('Task ', seq), now() - interval seq minute, now() + interval (seq % 90) day, "
                              "if(seq % 10 = 0, 'In Progress', 'Completed'), if(seq % 4 = 0, '1', '0'), '1', "
                              "if(seq % 50 = 0, concat(lpad(seq div 50, 5, '0'), '/', 20), '') from seq_%1_to_%2")
                   .arg(from)
                   .arg(std::min(kTasks, from + 199999)));
    c.exec(QStringLiteral("update branch set nextir = ?"), {kTasks / 50 + 1});
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur) "
                          "values ('Administrator', 'Administrator', 'Bench parent', now(), now(), 'In Progress', '0')"));
    c.exec(QStringLiteral("analyze table tasks, users"));
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_newtask: %s\n", what.c_str());
    std::abort();
}

// The IR counter writes every branch row: a branch's receipt counter waits
// while a New Task holds them. A cashier's counter take timed alone, then
// while another workstation saves New Tasks with IR numbers one after
// another, then while it takes the IR number a round trip before its COMMIT.
void contention(bench::Stage& stage) {
    db::Connection& admin = *stage.admin;
    const QString branch = admin.query(QStringLiteral("select branchname from branch order by tranid limit 1")).first().str(u"branchname");
    const qlonglong ir = countOf(admin, QStringLiteral("select nextir from branch order by tranid limit 1"));
    const qlonglong rec = countOf(admin, QStringLiteral("select nextrec from branch order by tranid limit 1"));
    Session who;
    who.UserName = QStringLiteral("Administrator");
    who.UserBranch = QStringLiteral("Head Office");
    who.SecureString = QString(145, QLatin1Char('1'));
    std::printf("\nA branch's receipt counter beside New Task's IR number (median ms of one counter take):\n");
    for (double rtt : bench::roundTrips()) {
        stage.proxy->setRoundTrip(rtt);
        auto cashier = db::Connection::open(stage.viaProxy());
        auto creator = db::Connection::open(stage.viaProxy());
        const auto take = [&] {
            db::inTransaction(*cashier, [&] { counters::take(*cashier, QStringLiteral("nextrec"), branch); });
        };
        const bench::Figures alone = bench::measure(30, [] {}, take);
        const auto beside = [&](const std::function<void()>& save) {
            std::atomic<bool> stop{false};
            std::atomic<int> saved{0}, failed{0};
            std::thread t([&] {
                while (!stop) {
                    try {
                        save();
                        ++saved;
                    } catch (...) {
                        ++failed;
                    }
                }
            });
            const bench::Figures f = bench::measure(30, [] {}, take);
            stop = true;
            t.join();
            if (failed) std::printf("  (%d saves failed)\n", failed.load());
            return f;
        };
        tasks::NewTask t;
        t.from = who.UserName;
        t.to[0] = who.UserName;
        t.description = QStringLiteral("Bench contention");
        t.start = t.end = QDateTime::currentDateTime();
        t.requestIr = true;
        const bench::Figures committing = beside([&] { tasks::saveNewTask(*creator, who, t); });
        // For comparison: the counter taken first, the row inserted, then COMMIT.
        const bench::Figures before = beside([&] {
            db::inTransaction(*creator, [&] {
                const auto n = counters::takeSystemWide(*creator, QStringLiteral("nextir"));
                creator->exec(QStringLiteral("insert into tasks (taskfrom, description, irnr) values (?, ?, ?)"),
                              {who.UserName, t.description, QStringLiteral("B%1").arg(n.value_or(0))});
            });
        });
        std::printf("  %5.0f ms rtt: alone %7.2f   beside New Task saves %7.2f   beside the IR taken before the insert %7.2f\n", rtt,
                    alone.median, committing.median, before.median);
        std::fflush(stdout);
        admin.exec(QStringLiteral("delete from tasks where description = 'Bench contention'"));
        admin.exec(QStringLiteral("update branch set nextir = ?"), {ir});
        admin.exec(QStringLiteral("update branch set nextrec = ? where branchname = ?"), {rec, branch});
    }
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
    NewTaskPanel& p = *w.get<NewTaskPanel>();
    TaskStatusParts& s = *w.get<TaskStatusParts>();
    taskman.Open1Click();
    const QString parent = admin.query(QStringLiteral("select tranid from tasks where description = 'Bench parent'")).first().str(u"tranid");
    // Every run takes the same IR number: the rows of the runs before go first.
    const qlonglong counter = countOf(admin, QStringLiteral("select nextir from branch order by tranid limit 1"));
    // Those of an earlier bench that stopped go once; later the runs' rows
    // are found by the key, not by a scan of every task.
    admin.exec(QStringLiteral("delete from tasks where description = 'Bench new task'"));
    const qlonglong lastTask = countOf(admin, QStringLiteral("select coalesce(max(tranid), 0) from tasks"));
    const auto putBack = [&] {
        admin.exec(QStringLiteral("delete from tasks where tranid > ? and description = 'Bench new task'"), {lastTask});
        admin.exec(QStringLiteral("update branch set nextir = ?"), {counter});
        admin.exec(QStringLiteral("update tasks set linkup1 = null where tranid = ?"), {parent});
    };
    const auto fill = [&](bool linked) {
        putBack();
        if (linked) p.linkFrom(parent);
        else p.Button162Click();
        const int i = p.ComboBox65->findText(QStringLiteral("Staff User 007"));
        p.ComboBox65->setCurrentIndex(i);
        p.combobox65Change();
        p.Edit339->setText(QStringLiteral("Bench new task"));
        p.CheckBox584->setChecked(linked);
    };
    const auto saved = [&] {
        p.Button165Click();
        if (!p.isHidden()) fail("the new task was not saved");
    };
    // The call commits: its row goes, the counter and the link slot are put back.
    bench::Action linkedSave{"save with IR number and link", 20, [&] { fill(true); }, saved, putBack};
    bench::Action plainSave{"save", 20, [&] { fill(false); }, saved, putBack};
    bench::Action lists{"assignee lists (first New Task)", 20, [&] { p.ComboBox65->clear(); }, [&] {
                            p.Button162Click();
                            if (p.ComboBox65->count() < kUsers) fail("the assignee list is short");
                        }};
    // A task of the operator's own (only its creator and the supervisors may
    // change its assignees), opened as the status panel opens it, its slots
    // put back after each run so that every run and its bare replay change them.
    admin.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, taskto2, description, startdate, enddate, taskstat, recur) "
                              "select 'Administrator', 'Staff User 001', 'Staff User 002', 'Bench assignees', now(), now() + interval 30 day, "
                              "'In Progress', '0' from dual where not exists (select 1 from tasks where description = 'Bench assignees')"));
    const QString open = admin.query(QStringLiteral("select tranid from tasks where description = 'Bench assignees'")).first().str(u"tranid");
    QStringList slotColumns;
    for (int n = 1; n <= 15; ++n) slotColumns << QStringLiteral("taskto%1").arg(n) << QStringLiteral("taskstat%1").arg(n);
    const db::Row slotsWere = admin.query(QStringLiteral("select %1 from tasks where tranid = ?").arg(slotColumns.join(QLatin1Char(','))), {open}).first();
    const auto slotsBack = [&] {
        QStringList sets;
        db::Params values;
        for (const QString& c : slotColumns) {
            sets << c + QStringLiteral(" = ?");
            values << slotsWere.value(c);
        }
        values << open;
        admin.exec(QStringLiteral("update tasks set %1 where tranid = ?").arg(sets.join(QLatin1Char(','))), values);
    };
    bench::Action close{"extra assignees: Close", 20,
                        [&] {
                            slotsBack();
                            taskman.Panel79->show();
                            tasks::loadAssignees(w, taskman);
                            s.status->open(open, QStringLiteral("Bench"));
                            s.ComboBox96->setCurrentIndex(s.ComboBox96->findText(QStringLiteral("HOD")));
                            s.Panel126->slot[1]->setCurrentIndex(s.Panel126->slot[1]->findText(QStringLiteral("Staff User 010")));
                            s.Button310Click();
                        },
                        [&] {
                            s.Button309Click();
                            if (!s.Panel126->isHidden()) fail("the extra assignees were not written: " + s.Panel126->refusal->text().toStdString());
                        },
                        slotsBack};
    bench::ActionBench{kDatabase, 34}.measureAll({&linkedSave, &plainSave, &lists, &close}, stage);
    contention(stage);
    return 0;
}
