// What the task manager's lists cost over a branch's link, on 1 000 000 task
// rows, 300 users and 20 000 role tasks, for an operator with 400 open tasks
// and two task roles: opening the manager (the list and its audit row), the
// "Assigned To Me" rebuild, the ticker's list and the ticker's text. Each
// runs through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare;
// the plans of the lists' statements are printed first. Then the other
// lists of the list boxes: each box ticked, a person chosen and a horizon
// changed, on the same rows (2 000 tasks the operator created, 200 of the
// operator's tasks still to come, role tasks ahead at head office).
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"
#include "tasks/FilterLists.h"
#include "tasks/TaskList.h"
#include "tasks/TaskManPanel.h"
#include "tasks/Ticker.h"

namespace {

// Fills a tasks table with groups of rows of known size, then times the task lists against it
// through the panel's own handlers. The group sizes tie the two halves together: generate() writes
// kOpen, kByMe, kAhead and the rest, and the timed actions call fail() when a list misses a count
// taken from them, so a broken list cannot pass for a quick one. main() prints the plans over the
// admin connection first, then collects the actions. These share the panel's check boxes and combo
// boxes, so the list actions set the ones they depend on before their timed part.
const QString kDatabase = QStringLiteral("hvxbench_tasks");
constexpr int kUsers = 300, kRoleTasks = 20000, kOwn = 3000, kOpen = 400;
// The total over all the groups, not the size of one: generate() takes the fixed groups out of it
// and fills the rest with general tasks, 974 800 of them when the total is 1 000 000.
const int kTasks = bench::scaled(1000000);
constexpr int kByMe = 2000, kByMeOpen = 300, kAhead = 200;
// The SQL in generate() spells this name out as a literal, so the two must change together or the
// lists come up empty.
const QString kAdmin = QStringLiteral("Administrator");

qlonglong rowsOf(db::Connection& c, const QString& sql) { return c.query(sql).first().value(0).toLongLong(); }

// Leaves the table alone when a former run already filled it; the user updates before that check
// are repeated on every call. The groups go in one after another on an emptied table. The
// seq_1_to_N tables are MariaDB's sequence engine, so the rows are made on the server and nothing
// is sent row by row.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    // The same two roles are given to the plan queries and to the ticker's text in main(); change
    // them in all three places.
    c.exec(QStringLiteral("update users set role1 = 'HOD', role2 = 'Manager' where Code = 'ADMIN'"));
    bench::generateStaffUsers(c, kUsers);
    // Both counts must hold. The second one rebuilds a table that is large enough but lacks the
    // tasks the operator gave out.
    if (rowsOf(c, QStringLiteral("select count(*) from tasks")) >= kTasks &&
        rowsOf(c, QStringLiteral("select count(*) from tasks where taskfrom = 'Administrator'")) >= kByMe)
        return;
    std::printf("Generating %d tasks ...\n", kTasks);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table tasks"));
    // The 300 must equal kUsers, or some names belong to no generated user. With seq * 7 put in,
    // seq 1 gives 1 + 7 % 300 = 8, so 'Staff User 008'. The space after the percent sign keeps
    // QString::arg from reading the modulo as a place marker.
    const QString user = QStringLiteral("concat('Staff User ', lpad(1 + (%1) % 300, 3, '0'))");
    // Everybody's tasks: one to four assignees, nine in ten completed, a quarter recurring.
    const int general = kTasks - kRoleTasks - kOwn - kByMe - kAhead;
    // Steps of 200 000 rows keep one insert from carrying the whole table; std::min cuts the last
    // step, here 800 001 to 974 800.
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
    // Row seq lands in the slot n for which seq % 15 = n - 1: seq 1 fills taskto2, seq 15 fills
    // taskto1. The other fourteen slots stay null, so a list that overlooks one slot comes up
    // short. The names in cols and the expressions in values must be added in the same order.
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
    // Role tasks over the seven roles; one in ten open at head office; one
    // in fifty starts later.
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskorder, HeadOfficestat, "
                          "HeadOfficerecur, borelostat, recurdate1) "
                          "select %1, elt(1 + seq % 7, 'HOD', 'Cashier', 'Manager', 'Workshop_Admin', 'Workshop_Officials', "
                          "'Workshop_Official_on_call', 'Workshop_Official_not_on_call'), concat('Role task ', seq), "
                          "if(seq % 50 = 0, now() + interval (1 + seq % 30) day, now() - interval seq hour), "
                          "now() + interval 60 day, 'In Progress', if(seq % 4 = 0, '1', '0'), lpad(seq % 10, 1, '0'), "
                          "if(seq % 10 = 0, 'Open', 'Completed'), if(seq % 40 = 0, now() - interval 1 day, now() + interval 1 day), 'Open', "
                          "now() + interval 1 day from seq_1_to_%2")
               .arg(user.arg(QStringLiteral("seq")))
               .arg(kRoleTasks));
    // The operator's own: tasks the operator gave three staff users, some
    // completed, and tasks still to come (one-off later, recurring ahead).
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, taskto2, taskto3, taskstat1, taskstat2, taskstat3, description, startdate, "
                          "enddate, taskstat, recur) "
                          "select 'Administrator', %1, %2, %3, if(seq <= %4, 'In Progress', 'Completed'), 'Completed', "
                          "if(seq % 2 = 0, 'Completed', null), concat('Given task ', seq), now() - interval seq hour, now() + interval 20 day, "
                          "if(seq <= %4 or seq % 3 = 0, 'In Progress', 'Completed'), if(seq % 4 = 0, '1', '0') from seq_1_to_%5")
               .arg(user.arg(QStringLiteral("seq")), user.arg(QStringLiteral("seq * 3")), user.arg(QStringLiteral("seq * 5")))
               .arg(kByMeOpen)
               .arg(kByMe));
    // Odd rows are one-off and start seq days ahead. Even rows recur: they began five days ago and
    // only recurdate4, the date of the operator's slot 4, lies ahead. Row 3 starts in three days,
    // row 4 recurs in four. The end date, 400 days off, stays behind the furthest start of 199
    // days.
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, taskto4, description, startdate, enddate, taskstat, recur, recurdate4) "
                          "select %1, %2, 'Administrator', concat('Coming task ', seq), "
                          "if(seq % 2 = 0, now() - interval 5 day, now() + interval seq day), now() + interval 400 day, 'Not Started', "
                          "if(seq % 2 = 0, '1', '0'), if(seq % 2 = 0, now() + interval seq day, null) from seq_1_to_%3")
               .arg(user.arg(QStringLiteral("seq")), user.arg(QStringLiteral("seq * 11")))
               .arg(kAhead));
    // Refreshes the index statistics after the bulk inserts; without it the optimizer could
    // choose, and the bench print, plans based on outdated row counts.
    c.exec(QStringLiteral("analyze table tasks, users"));
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_tasks: %s\n", what);
    std::abort();
}

// Each part of a list's statement as the server plans it.
void explainStatement(db::Connection& c, const tasks::Statement& st, const char* name) {
    std::printf("Plan of %s:\n", name);
    bool scan = false;
    for (const db::Row& r : c.query(QStringLiteral("explain ") + st.sql, st.params)) {
        std::printf("  %-4s %-14s %-12s %-40.40s rows %s\n", qPrintable(r.str(u"id")), qPrintable(r.str(u"select_type")),
                    qPrintable(r.str(u"type")), qPrintable(r.str(u"key")), qPrintable(r.str(u"rows")));
        // EXPLAIN shows a table under its alias, so only a part that reads tasks under its own
        // name is recognised. A hit prints a warning and the bench goes on.
        scan = scan || (r.str(u"table") == QLatin1String("tasks") && r.str(u"type") == QLatin1String("ALL"));
    }
    if (scan) std::printf("  a full scan of tasks!\n");
    std::fflush(stdout);
}

void explain(db::Connection& c, const tasks::ListQuery& q, const char* name) { explainStatement(c, tasks::listStatement(q), name); }

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which loads the platform plugin in its constructor. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    TaskManPanel& p = *w.get<TaskManPanel>();

    // One query serves the three builders: the loop below changes only the builder, so their plans
    // differ by the statement and not by user, roles or time.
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
    for (auto [f, name] : {std::pair{tasks::Filter::ByMeOpen, "by me, in progress"}, std::pair{tasks::Filter::ByMeDone, "by me, completed"},
                           std::pair{tasks::Filter::ToMeDone, "to me, completed"}, std::pair{tasks::Filter::Future, "in the future"},
                           std::pair{tasks::Filter::New, "new tasks"}, std::pair{tasks::Filter::Updated, "updated tasks"}}) {
        tasks::FilterQuery fq;
        fq.list = f;
        fq.user = kAdmin;
        fq.role1 = q.role1;
        fq.role2 = q.role2;
        fq.branch = q.branch;
        fq.columns = q.columns;
        fq.horizon = QStringLiteral("All");
        fq.now = sysinfo::now();
        explainStatement(admin, tasks::filterStatement(fq), name);
    }
    const QDateTime now = sysinfo::now();
    {
        // The ticker's text statements, each as the server plans it.
        db::Params p{now};
        // Written out here and not taken from tasks::tickerText, so a change there does not reach
        // this plan. The date's place marker comes before the fifteen names, which is why p starts
        // with now.
        QString sql = QStringLiteral("explain select taskfrom, description from tasks where recur = '0' and taskstat <> 'Completed' and startdate <= ? and (");
        QStringList terms;
        for (int n = 1; n <= 15; ++n) {
            // In SQL a null status compared with <> yields null, not true, so without the "is
            // null" half a slot nobody has touched would drop out.
            terms << QStringLiteral("(taskto%1 = ? and (taskstat%1 <> 'Completed' or taskstat%1 is null))").arg(n);
            p << kAdmin;
        }
        std::printf("Plan of the ticker's text (personal one-off):\n");
        for (const db::Row& r : admin.query(sql + terms.join(QStringLiteral(" or ")) + QLatin1Char(')'), p))
            std::printf("  %-12s %-60.60s rows %s\n", qPrintable(r.str(u"type")), qPrintable(r.str(u"key")), qPrintable(r.str(u"rows")));
    }

    std::vector<bench::Action> actions;
    // The floor of 400 is kOpen; the list may hold more, so only a shorter one stops the bench.
    actions.push_back({"open the manager", 15, [&] { p.Button161Click(); }, [&] {
                           p.Open1Click();
                           if (p.listed < 400) {
                               std::fprintf(stderr, "listed %d\n", p.listed);
                               fail("the default list is short");
                           }
                       }});
    // Every list starts from no person and no horizon, whatever the person and horizon actions left.
    auto allPeople = [&p] {
        p.ComboBox274->setCurrentIndex(0);
        p.ComboBox292->setCurrentIndex(0);
    };
    // The box is unticked in the preparation because Qt signals a check box only when its state
    // changes: ticking a ticked box would rebuild nothing and leave the old count in listed.
    actions.push_back({"Assigned To Me", 15, [&] { allPeople(); p.CheckBox320->setChecked(false); }, [&] {
                           p.CheckBox320->setChecked(true);
                           if (p.listed < 400) fail("the rebuilt list is short");
                       }});
    w.setTicker(QStringLiteral("Bench : a task"), true);
    actions.push_back({"ticker's list", 15, [] {}, [&] {
                           p.ALScrollingText1Click();
                           // An exact count, unlike the other lists. Of the generated rows it
                           // admits the operator's 300 one-off and 100 recurring open tasks; the 2
                           // 600 completed ones, those still to come and the role tasks must stay
                           // out.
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
    // The other lists: each box ticked from unticked; at least `least` tasks.
    const struct {
        const char* name;
        QCheckBox* box;
        // A lower bound, not the expected count. For "By Me, completed" generate() marks rows 301
        // to 2000 completed unless seq divides by 3, which is 1700 - 566 = 1134 tasks, so the
        // floor of kByMe / 2 = 1000 holds. "To Me, completed" has 3000 - 400 = 2600.
        int least;
    } boxes[] = {{"By Me, in progress", p.CheckBox321, kByMeOpen}, {"By Me, completed", p.CheckBox318, kByMe / 2},
                 {"To Me, completed", p.CheckBox319, kOwn - kOpen}, {"In The Future", p.CheckBox332, kAhead},
                 {"New Tasks", p.CheckBox548, kOpen}, {"Updated Tasks", p.CheckBox549, kOpen}};
    // The lambdas run after this loop has ended, so they keep copies of the box, the floor and the
    // name instead of a reference to b.
    for (const auto& b : boxes)
        actions.push_back({b.name, 15, [allPeople, box = b.box] { allPeople(); box->setChecked(false); }, [&p, box = b.box, least = b.least, name = b.name] {
                               box->setChecked(true);
                               if (p.listed < least) {
                                   std::fprintf(stderr, "%s: listed %d\n", name, p.listed);
                                   fail("a list is short");
                               }
                           }});
    // A person chosen while "By Me, in progress" is ticked, then "All" again.
    int flip = 0;
    actions.push_back({"person chosen", 15, [&] { p.CheckBox321->setChecked(true); }, [&] {
                           // Even turns choose the person, odd turns go back to "All", so the
                           // selection keeps changing. Among the given tasks only seq 1 is both in
                           // progress and assigned to Staff User 002 (seq 301, 601 and so on are
                           // completed), so a list of one is right here.
                           const int i = (flip++ % 2) ? 0 : p.ComboBox274->findText(QStringLiteral("Staff User 002"));
                           if (i < 0) fail("the person filter has no staff users");
                           p.ComboBox274->setCurrentIndex(i);
                           // Called by hand, so that the list is filled even when the index was
                           // already i.
                           p.ComboBox274Change();
                           if (p.listed < 1) fail("the person's list is empty");
                       }});
    // The horizon changed while the future list is ticked: 30 days and all in turn.
    actions.push_back({"horizon changed", 15, [&] { p.ComboBox274->setCurrentIndex(0); p.CheckBox332->setChecked(true); }, [&] {
                           // The counter goes on from the person action, so which horizon comes
                           // first depends on how many runs that one had; the two still take
                           // turns.
                           const int i = (flip++ % 2) ? 0 : 1;
                           p.ComboBox292->setCurrentIndex(i);
                           // setCurrentIndex does not emit activated, which Qt keeps for a choice
                           // made by the user, so the bench sends it itself.
                           Q_EMIT p.ComboBox292->activated(i);
                           if (p.listed < 1) fail("the future list is empty");
                       }});
    // Holds pointers into actions, so it is built once the last action is in: a later push_back
    // could move the elements and leave the pointers dangling.
    std::vector<const bench::Action*> each;
    for (const bench::Action& a : actions) each.push_back(&a);
    bench::ActionBench{kDatabase, 30}.measureAll(each, stage);
    return 0;
}
