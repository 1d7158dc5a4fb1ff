// What the task manager's lists cost over a branch's link, on 1 000 000 task
// rows, 300 users and 20 000 role tasks, for an operator with 400 open tasks
// and two task roles: opening the manager (the list and its audit row), the
// "Assigned To Me" rebuild, the ticker's list and the ticker's text. Each
// runs through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare;
// the plans of the lists' statements are printed first.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"
#include "tasks/TaskList.h"
#include "tasks/TaskManPanel.h"
#include "tasks/Ticker.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_tasks");
constexpr int kUsers = 300, kTasks = 1000000, kRoleTasks = 20000, kOwn = 3000, kOpen = 400;
const QString kAdmin = QStringLiteral("Administrator");

qlonglong rowsOf(db::Connection& c, const QString& sql) { return c.query(sql).first().value(0).toLongLong(); }

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    c.exec(QStringLiteral("update users set role1 = 'HOD', role2 = 'Manager' where Code = 'ADMIN'"));
    bench::generateStaffUsers(c, kUsers);
    if (rowsOf(c, QStringLiteral("select count(*) from tasks")) >= kTasks) return;
    std::printf("Generating %d tasks ...\n", kTasks);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table tasks"));
    const QString user = QStringLiteral("concat('Staff User ', lpad(1 + (%1) % 300, 3, '0'))");
    // Everybody's tasks: one to four assignees, nine in ten completed, a quarter recurring.
    const int general = kTasks - kRoleTasks - kOwn;
    for (int from = 1; from <= general; from += 200000) {
        const int to = std::min(general, from + 199999);
        c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, taskto2, taskto3, taskto4, taskstat1, taskstat2, taskstat3, taskstat4, "
                              "description, startdate, enddate, taskstat, recur, taskorder, recurdate1, recurdate2) "
                              "select %1, %2, if(seq % 3 = 0, %3, null), if(seq % 7 = 0, %4, null), if(seq % 11 = 0, %5, null), "
                              "if(seq % 10 = 0, 'In Progress', 'Completed'), if(seq % 9 = 0, null, 'Completed'), 'Completed', 'Completed', "
                              "concat('Task ', seq, ' of the branch'), now() - interval seq minute, now() + interval (seq % 90) day, "
                              "if(seq % 10 = 0, 'In Progress', 'Completed'), if(seq % 4 = 0, '1', '0'), lpad(seq % 10, 1, '0'), "
                              "now() - interval (seq % 5) day, now() + interval (seq % 5) day from seq_%6_to_%7")
                   .arg(user.arg(QStringLiteral("seq * 7")), user.arg(QStringLiteral("seq")), user.arg(QStringLiteral("seq * 13")),
                        user.arg(QStringLiteral("seq * 17")), user.arg(QStringLiteral("seq * 19")))
                   .arg(from)
                   .arg(to));
    }
    // The operator's tasks: one slot each, spread over the fifteen; 400 open
    // (300 one-off, 100 recurring and due), the rest completed.
    QStringList cols, values;
    for (int n = 1; n <= 15; ++n) {
        cols << QStringLiteral("taskto%1").arg(n) << QStringLiteral("taskstat%1").arg(n) << QStringLiteral("recurdate%1").arg(n);
        values << QStringLiteral("if(seq % 15 = %1, 'Administrator', null)").arg(n - 1)
               << QStringLiteral("if(seq % 15 = %1, if(seq <= %2, 'Busy', 'Completed'), null)").arg(n - 1).arg(kOpen)
               << QStringLiteral("if(seq % 15 = %1, now() - interval 1 hour, null)").arg(n - 1);
    }
    c.exec(QStringLiteral("insert into tasks (taskfrom, description, startdate, enddate, taskstat, recur, %1) "
                          "select %2, concat('Own task ', seq), now() - interval seq hour, now() + interval 30 day, "
                          "if(seq <= %3, 'In Progress', 'Completed'), if(seq % 4 = 0, '1', '0'), %4 from seq_1_to_%5")
               .arg(cols.join(QStringLiteral(", ")), user.arg(QStringLiteral("seq")))
               .arg(kOpen)
               .arg(values.join(QStringLiteral(", ")))
               .arg(kOwn));
    // Role tasks over the seven roles; one in ten open at head office.
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskorder, HeadOfficestat, "
                          "HeadOfficerecur, borelostat) "
                          "select %1, elt(1 + seq % 7, 'HOD', 'Cashier', 'Manager', 'Workshop_Admin', 'Workshop_Officials', "
                          "'Workshop_Official_on_call', 'Workshop_Official_not_on_call'), concat('Role task ', seq), now() - interval seq hour, "
                          "now() + interval 60 day, 'In Progress', if(seq % 4 = 0, '1', '0'), lpad(seq % 10, 1, '0'), "
                          "if(seq % 10 = 0, 'Open', 'Completed'), if(seq % 40 = 0, now() - interval 1 day, now() + interval 1 day), 'Open' "
                          "from seq_1_to_%2")
               .arg(user.arg(QStringLiteral("seq")))
               .arg(kRoleTasks));
    c.exec(QStringLiteral("analyze table tasks, users"));
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_tasks: %s\n", what);
    std::abort();
}

// Each part of a list's statement as the server plans it.
void explain(db::Connection& c, const tasks::ListQuery& q, const char* name) {
    const tasks::Statement st = tasks::listStatement(q);
    std::printf("Plan of %s:\n", name);
    bool scan = false;
    for (const db::Row& r : c.query(QStringLiteral("explain ") + st.sql, st.params)) {
        std::printf("  %-4s %-14s %-12s %-40.40s rows %s\n", qPrintable(r.str(u"id")), qPrintable(r.str(u"select_type")),
                    qPrintable(r.str(u"type")), qPrintable(r.str(u"key")), qPrintable(r.str(u"rows")));
        scan = scan || (r.str(u"table") == QLatin1String("tasks") && r.str(u"type") == QLatin1String("ALL"));
    }
    if (scan) std::printf("  a full scan of tasks!\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    TaskManPanel& p = *w.get<TaskManPanel>();

    tasks::ListQuery q;
    q.user = kAdmin;
    q.role1 = QStringLiteral("HOD");
    q.role2 = QStringLiteral("Manager");
    q.branch = QStringLiteral("Head Office");
    q.columns = db::columnNames(admin, QStringLiteral("tasks"));
    q.now = sysinfo::now();
    for (auto [b, name] : {std::pair{tasks::Builder::Opening, "the opening's list"}, std::pair{tasks::Builder::Rebuild, "the rebuild's list"},
                           std::pair{tasks::Builder::Ticker, "the ticker's list"}}) {
        q.builder = b;
        explain(admin, q, name);
    }
    const QDateTime now = sysinfo::now();
    {
        // The ticker's text statements, each as the server plans it.
        db::Params p{now};
        QString sql = QStringLiteral("explain select taskfrom, description from tasks where recur = '0' and taskstat <> 'Completed' and startdate <= ? and (");
        QStringList terms;
        for (int n = 1; n <= 15; ++n) {
            terms << QStringLiteral("(taskto%1 = ? and (taskstat%1 <> 'Completed' or taskstat%1 is null))").arg(n);
            p << kAdmin;
        }
        std::printf("Plan of the ticker's text (personal one-off):\n");
        for (const db::Row& r : admin.query(sql + terms.join(QStringLiteral(" or ")) + QLatin1Char(')'), p))
            std::printf("  %-12s %-60.60s rows %s\n", qPrintable(r.str(u"type")), qPrintable(r.str(u"key")), qPrintable(r.str(u"rows")));
    }

    std::vector<bench::Action> actions;
    actions.push_back({"open the manager", 15, [&] { p.Button161Click(); }, [&] {
                           p.Open1Click();
                           if (p.listed < 400) {
                               std::fprintf(stderr, "listed %d\n", p.listed);
                               fail("the default list is short");
                           }
                       }});
    actions.push_back({"Assigned To Me", 15, [&] { p.CheckBox320->setChecked(false); }, [&] {
                           p.CheckBox320->setChecked(true);
                           if (p.listed < 400) fail("the rebuilt list is short");
                       }});
    w.setTicker(QStringLiteral("Bench : a task"), true);
    actions.push_back({"ticker's list", 15, [] {}, [&] {
                           p.ALScrollingText1Click();
                           if (p.listed != kOpen) {
                               std::fprintf(stderr, "listed %d\n", p.listed);
                               fail("the ticker's list is not the operator's open tasks");
                           }
                       }});
    actions.push_back({"ticker's text", 15, [] {}, [&] {
                           const QString t = tasks::tickerText(w.db(), {kAdmin, QStringLiteral("HOD"), QStringLiteral("Manager"),
                                                                         QStringLiteral("Head Office"), sysinfo::now()});
                           if (t.size() < 100) fail("the ticker's text is short");
                       }});
    std::vector<const bench::Action*> each;
    for (const bench::Action& a : actions) each.push_back(&a);
    bench::ActionBench{kDatabase, 30}.measureAll(each, stage);
    return 0;
}
