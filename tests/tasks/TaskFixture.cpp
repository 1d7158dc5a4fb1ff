/*
 * Sets up each task test at one fixed moment and reads results back by two routes. Rows go in
 * through task(), which the two ready-made kinds reach after laying a test's own columns over
 * their defaults. A test can then hand query() to listed() and see the list builder's rows without
 * a window, or call logIn() and read the grid through panel(). The second route shares win, so
 * logIn() has to come before panel(), gridRows() or gridIds().
 */
#include "TaskFixture.h"

#include "platform/sysinfo/SysInfo.h"
#include "tasks/TaskManPanel.h"

namespace testing_hvx {

void TaskTest::SetUp() {
    AppTest::SetUp();
    sysinfo::setNow(kNow);
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Borelo"), QStringLiteral("Castry")});
}

void TaskTest::TearDown() {
    // The window goes first, while the pinned clock and the base fixture it was made under still
    // stand.
    win.reset();
    sysinfo::setNow({});
    AppTest::TearDown();
}

int TaskTest::task(const Cols& cols) {
    QStringList names, marks;
    db::Params values;
    for (const auto& [n, v] : cols) {
        // Column names go into the statement text, so they are quoted with backticks; the values
        // are bound, in the same order.
        names << QLatin1Char('`') + QString::fromLatin1(n) + QLatin1Char('`');
        marks << QStringLiteral("?");
        values << v;
    }
    db().exec(QStringLiteral("insert into tasks (%1) values (%2)").arg(names.join(u','), marks.join(u',')), values);
    return int(db().lastInsertId());
}

namespace {
// Keys are compared as text, not as pointers. A matching column is replaced in place and a new one
// appended, so overriding a default never names a column twice in the insert.
TaskTest::Cols merged(TaskTest::Cols base, const TaskTest::Cols& extra) {
    for (const auto& e : extra) {
        bool found = false;
        for (auto& b : base)
            if (qstrcmp(b.first, e.first) == 0) {
                b.second = e.second;
                found = true;
            }
        if (!found) base.push_back(e);
    }
    return base;
}
}  // namespace

int TaskTest::ownOnce(const Cols& extra) {
    return task(merged({{"taskfrom", QStringLiteral("Mary Jones")},
                        {"taskto1", kUser},
                        {"description", QStringLiteral("Call the family")},
                        {"recur", QStringLiteral("0")},
                        {"taskstat", QStringLiteral("In Progress")},
                        {"startdate", kNow.addDays(-1)},
                        {"enddate", kNow.addDays(5)}},
                       extra));
}

// With kNow at 10:00 on 12 June, recurdate1 falls at 09:00 that day, an hour past.
int TaskTest::ownRecurring(const Cols& extra) {
    return task(merged({{"taskfrom", QStringLiteral("Mary Jones")},
                        {"taskto1", kUser},
                        {"description", QStringLiteral("Count the coffins")},
                        {"recur", QStringLiteral("1")},
                        {"taskstat", QStringLiteral("In Progress")},
                        {"startdate", kNow.addDays(-10)},
                        {"enddate", kNow.addDays(100)},
                        {"recurdate1", kNow.addSecs(-3600)}},
                       extra));
}

tasks::ListQuery TaskTest::query(tasks::Builder b, const QString& role1, const QString& role2, const QString& branch) {
    tasks::ListQuery q;
    q.builder = b;
    q.user = kUser;
    q.role1 = role1;
    q.role2 = role2;
    q.branch = branch;
    q.columns = db::columnNames(db(), QStringLiteral("tasks"));
    q.now = kNow;
    return q;
}

std::vector<int> TaskTest::listed(const tasks::ListQuery& q) {
    const tasks::Listed l = tasks::buildList(db(), q, true);
    std::vector<int> out;
    for (int r = 0; r < l.block.rows(); ++r) out.push_back(l.block.text(0, r).toInt());
    // The count the list reports must match its rows; a mismatch fails the test but still returns
    // the ids.
    EXPECT_EQ(int(out.size()), l.count);
    return out;
}

MainWindow& TaskTest::logIn(const QString& role1, const QString& role2, const QString& branch, const QString& rights) {
    // Static, so each login in the run gets a fresh code: TASKS1, then TASKS2.
    static int operators = 0;
    Operator o;
    o.code = QStringLiteral("TASKS%1").arg(++operators);
    o.name = kUser;
    o.branch = branch;
    o.role1 = role1;
    o.role2 = role2;
    o.rights = rights;
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    return *win;
}

TaskManPanel& TaskTest::panel() { return *win->get<TaskManPanel>(); }

std::vector<QStringList> TaskTest::gridRows() {
    const ui::StringGrid& g = *panel().sg55;
    std::vector<QStringList> out;
    // Row 0 holds the headings.
    for (int r = 1; r < g.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.colCount(); ++c) cells << g.cell(c, r);
        out.push_back(cells);
    }
    return out;
}

std::vector<int> TaskTest::gridIds() {
    std::vector<int> out;
    for (const QStringList& r : gridRows())
        if (!r[0].isEmpty()) out.push_back(r[0].toInt());
    return out;
}

}  // namespace testing_hvx
