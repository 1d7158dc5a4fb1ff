// The task manager panel: its openings, the box group, the person filter,
// the grid's sort and trim, a failing fill, the ticker's list and the screens.
#include <functional>
#include <utility>

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QTableView>

#include "TaskFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ticker.h"
#include "support/Screens.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskSchema.h"

using namespace testing_hvx;

namespace {

int openings(const std::vector<AuditRow>& rows) {
    return int(std::count_if(rows.begin(), rows.end(), [](const AuditRow& a) { return a.description == QLatin1String("Task manager opened."); }));
}

}  // namespace

TEST_F(TaskTest, OpeningShowsTheDefaultListCountsItAndWritesOneAuditRow) {
    const int role = task({{"taskfrom", QStringLiteral("Clerk")}, {"taskto1", QStringLiteral("Manager")}, {"recur", QStringLiteral("0")},
                           {"taskstat", QStringLiteral("In Progress")}, {"startdate", kNow.addDays(-1)}, {"enddate", kNow.addDays(-1)},
                           {"borelostat", QStringLiteral("Open")}, {"description", QStringLiteral("Check the safe")}});
    const int once = ownOnce();
    const int recurring = ownRecurring();
    const int laterToday = ownOnce({{"startdate", kNow.addSecs(3600)}});
    logIn(QStringLiteral("Manager"));
    TaskManPanel& p = panel();
    win->action(QStringLiteral("askManager1"))->trigger();

    EXPECT_FALSE(p.isHidden());
    EXPECT_EQ(p.Label1513->text(), QStringLiteral("Tasks assigned to me : In Progress"));
    EXPECT_EQ(gridIds(), (std::vector<int>{role, once, laterToday, recurring}));
    EXPECT_EQ(p.sg55->rowCount(), 6);   // one empty row below the list
    const QStringList first = gridRows()[0];
    EXPECT_EQ(first.mid(0, 6), (QStringList{QString::number(role), QStringLiteral("Clerk"), QStringLiteral("Check the safe"),
                                           QStringLiteral("11/Jun/2024 10:00:00"), QStringLiteral("11/Jun/2024 10:00:00"),
                                           QStringLiteral("In Progress")}));
    for (int c = 0; c < 6; ++c) EXPECT_EQ(p.sg55->cell(c, 0), (QStringList{"ID", "From", "Description", "Start Date", "End Date", "Status"})[c]);
    EXPECT_TRUE(p.sg55->columnHidden(6));
    EXPECT_TRUE(p.sg55->columnHidden(7));
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("4"));
    EXPECT_EQ(p.ComboBox274->itemText(0), QStringLiteral("All"));
    EXPECT_FALSE(p.Button618->isHidden());
    EXPECT_EQ(openings(audits()), 1);

    // The box lists the same rows under the same title and writes no audit row.
    p.CheckBox320->setChecked(true);
    EXPECT_EQ(gridIds(), (std::vector<int>{role, once, laterToday, recurring}));
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("4"));
    EXPECT_EQ(openings(audits()), 1);

    // Closed and opened again from the welcome screen: the default list, one more row.
    p.Button161->click();
    EXPECT_TRUE(p.isHidden());
    win->findChild<QPushButton*>(QStringLiteral("BitBtn19"))->click();
    EXPECT_FALSE(p.isHidden());
    EXPECT_EQ(gridIds(), (std::vector<int>{role, once, laterToday, recurring}));
    EXPECT_EQ(openings(audits()), 2);
}

// The login shows without the manager: it is built at its first opening,
// with what the login read for it (roles, task columns, the person filter),
// and that opening sends the statements of the next one and no more.
TEST_F(TaskTest, TheManagerIsBuiltAtItsFirstOpeningFromWhatTheLoginRead) {
    const int once = ownOnce();
    logIn(QStringLiteral("Manager"));
    EXPECT_EQ(win->built<TaskManPanel>(), nullptr);
    QStringList sent;
    win->db().faults = [&sent](bool after, const QString& sql) {
        if (!after) sent << sql;
        return false;
    };
    win->action(QStringLiteral("askManager1"))->trigger();
    // What the audit reads once per connection of its table is no opening's.
    QStringList first;
    for (const QString& sql : std::exchange(sent, {}))
        if (!sql.contains(QLatin1String("information_schema")) || sql.contains(QLatin1String("'tasks'"))) first << sql;
    TaskManPanel* p = win->built<TaskManPanel>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isHidden());
    EXPECT_EQ(gridIds(), std::vector<int>{once});
    EXPECT_EQ(p->Label1569->text(), QStringLiteral("Manager"));
    EXPECT_TRUE(p->taskColumns.contains(QStringLiteral("borelostat"), Qt::CaseInsensitive));
    EXPECT_GE(p->ComboBox274->findText(kUser), 1);
    p->Button161->click();
    sent.clear();
    win->action(QStringLiteral("askManager1"))->trigger();
    EXPECT_EQ(first, sent);
    win->db().faults = nullptr;
}

TEST_F(TaskTest, ThePrintButtonFollowsThePrintTasksRight) {
    QString rights(145, QLatin1Char('1'));
    rights[127] = QLatin1Char('0');
    logIn({}, {}, QStringLiteral("Borelo"), rights);
    panel().Open1Click();
    EXPECT_TRUE(panel().Button618->isHidden());
    win.reset();
    logIn();
    panel().Open1Click();
    EXPECT_FALSE(panel().Button618->isHidden());
}

TEST_F(TaskTest, TheGridTrimsShorterListsAndGrowsForLongerOnes) {
    std::vector<int> ids;
    for (int i = 0; i < 16; ++i) ids.push_back(ownOnce());
    logIn();
    TaskManPanel& p = panel();
    ASSERT_EQ(p.sg55->rowCount(), 17);
    p.Open1Click();   // as many tasks as the grid has rows below its heading
    EXPECT_EQ(p.sg55->rowCount(), 17);
    EXPECT_EQ(gridIds().size(), 16u);
    for (int i = 0; i < 4; ++i) ids.push_back(ownOnce());
    p.Open1Click();   // longer: grown, no empty row
    EXPECT_EQ(p.sg55->rowCount(), 21);
    EXPECT_FALSE(gridRows().back()[0].isEmpty());
    db().exec(QStringLiteral("update tasks set taskstat1 = 'Completed' where tranid > ?"), {ids[2]});
    p.Open1Click();   // shorter: one empty row below, nothing of the old rows
    EXPECT_EQ(p.sg55->rowCount(), 5);
    EXPECT_EQ(gridRows().back().join(QString()), QString());
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("3"));
}

TEST_F(TaskTest, TheHeadingSortComparesTypedValuesAndMovesWholeRows) {
    for (int id : {10, 100, 9}) {
        ownOnce({{"tranid", id}, {"startdate", QDateTime(QDate(2024, 6, id == 10 ? 2 : id == 9 ? 11 : 1), QTime(8, 0))},
                 {"newt1", id == 100 ? QStringLiteral("Y") : QString()}});
    }
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();
    auto column = [&](int c) {
        QStringList out;
        for (const QStringList& r : gridRows()) out << r[c];
        return out;
    };
    p.sg55FixedCellClick(0, 0);   // descending first
    EXPECT_EQ(column(0), (QStringList{"100", "10", "9", ""}));
    EXPECT_EQ(column(7), (QStringList{"Y", "", "", ""}));   // the seen flag moved with its task
    EXPECT_EQ(p.sg55->cell(0, 0), QStringLiteral("ID>"));
    p.sg55FixedCellClick(0, 0);   // then ascending, the empty row on top
    EXPECT_EQ(column(0), (QStringList{"", "9", "10", "100"}));
    EXPECT_EQ(p.sg55->cell(0, 0), QStringLiteral("ID<"));
    // Dates by their moment, not by their day number.
    p.sg55FixedCellClick(3, 0);
    EXPECT_EQ(column(0).mid(0, 3), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(p.sg55->cell(3, 0), QStringLiteral("Start Date>"));
    EXPECT_EQ(p.sg55->cell(0, 0), QStringLiteral("ID"));
    // A click on a data row sorts nothing.
    p.sg55FixedCellClick(0, 2);
    EXPECT_EQ(p.sg55->cell(3, 0), QStringLiteral("Start Date>"));
}

TEST_F(TaskTest, TheListBoxesActAsOneGroup) {
    ownOnce();
    ownOnce({{"taskfrom", QStringLiteral("Peter Brown")}});
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("2"));

    // Ticking another box unticks the rest; "Assigned To Me" unticks it again and rebuilds.
    p.CheckBox548->setChecked(true);
    p.CheckBox332->setChecked(true);
    EXPECT_FALSE(p.CheckBox548->isChecked());
    p.CheckBox320->setChecked(true);
    EXPECT_FALSE(p.CheckBox332->isChecked());
    EXPECT_EQ(p.currentList, TaskManPanel::List::AssignedToMe);
    EXPECT_EQ(gridIds().size(), 2u);

    // The person filter: a pick rebuilds for that creator; a typed name that is no entry lists all.
    p.ComboBox274->setCurrentIndex(p.ComboBox274->findText(kUser));
    db().exec(QStringLiteral("update tasks set taskfrom = ? where taskfrom = 'Peter Brown'"), {kUser});
    p.ComboBox274Change();
    EXPECT_EQ(gridIds().size(), 1u);
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("1"));
    p.ComboBox274->setEditText(QStringLiteral("Nobody"));
    p.CheckBox320Click();
    EXPECT_EQ(gridIds().size(), 2u);

    // Unticking by hand changes no rows, it only shows the count.
    p.Label2672->clear();
    p.CheckBox320->setChecked(false);
    EXPECT_EQ(gridIds().size(), 2u);
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("2"));

    // The opening leaves "New Tasks" ticked and unticks "Tasks In The Future".
    p.CheckBox548->setChecked(true);
    p.Open1Click();
    EXPECT_TRUE(p.CheckBox548->isChecked());
    p.CheckBox332->setChecked(true);
    EXPECT_FALSE(p.CheckBox548->isChecked());
    p.Open1Click();
    EXPECT_FALSE(p.CheckBox332->isChecked());
    EXPECT_EQ(openings(audits()), 3);
}

// Opened again, by either of its openers, the manager shows the default list
// of every person and its person filter says so; the list it showed before
// under a person does not leave that person in the filter.
TEST_F(TaskTest, ReopenedThePersonFilterAgreesWithTheList) {
    const int mine = ownOnce({{"taskfrom", kUser}});
    const int peters = ownOnce({{"taskfrom", QStringLiteral("Peter Brown")}});
    logIn();
    TaskManPanel& p = panel();
    const std::function<void()> openers[] = {
        [&] { win->action(QStringLiteral("askManager1"))->trigger(); },
        [&] { p.ALScrollingText1Click(); },
    };
    for (const auto& reopen : openers) {
        win->action(QStringLiteral("askManager1"))->trigger();
        p.CheckBox320->setChecked(false);
        p.CheckBox320->click();
        const int i = p.ComboBox274->findText(kUser);
        ASSERT_GE(i, 0);
        p.ComboBox274->setCurrentIndex(i);
        Q_EMIT p.ComboBox274->activated(i);
        EXPECT_EQ(gridIds(), std::vector<int>{mine});
        p.Button161->click();
        reopen();
        EXPECT_EQ(p.ComboBox274->currentText(), QStringLiteral("All"));
        EXPECT_EQ(gridIds(), (std::vector<int>{mine, peters}));
        // The box ticked again rebuilds the same list the filter shows.
        p.CheckBox320->setChecked(false);
        p.CheckBox320->click();
        EXPECT_EQ(gridIds(), (std::vector<int>{mine, peters}));
    }
}

TEST_F(TaskTest, AFailingFillLeavesAnEmptyListAndSaysWhy) {
    ownOnce();
    ownOnce();
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();
    ASSERT_EQ(gridIds().size(), 2u);
    win->db().faults = [](bool after, const QString& sql) -> bool {
        if (!after && sql.contains(QLatin1String("union all"))) throw db::Error(1054, QStringLiteral("Unknown column 'x' in 'where clause'"));
        return false;
    };
    p.CheckBox320->setChecked(true);
    win->db().faults = nullptr;
    EXPECT_TRUE(gridIds().empty());
    EXPECT_EQ(p.sg55->rowCount(), 2);
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("0"));
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_EQ(p.Label1513->text(), QStringLiteral("Tasks assigned to me : In Progress"));
    // The opening that fails writes no audit row.
    const int before = openings(audits());
    win->db().faults = [](bool after, const QString& sql) -> bool {
        if (!after && sql.contains(QLatin1String("union all"))) throw db::Error(1054, QStringLiteral("Unknown column"));
        return false;
    };
    p.Open1Click();
    win->db().faults = nullptr;
    EXPECT_EQ(openings(audits()), before);
}

TEST_F(TaskTest, TheTickersClickListsTheOwnTasksWithoutRoleTasks) {
    const int role = task({{"taskto1", QStringLiteral("HOD")}, {"recur", QStringLiteral("0")}, {"startdate", kNow.addDays(-1)},
                           {"borelostat", QStringLiteral("Open")}});
    const int done = ownOnce({{"taskstat", QStringLiteral("Completed")}});
    const int once = ownOnce();
    const int recurring = ownRecurring({{"taskstat", QVariant()}});
    (void)role;
    logIn(QStringLiteral("HOD"));
    TaskManPanel& p = panel();
    const int auditsBefore = int(audits().size());
    win->setTicker(QStringLiteral("Mary Jones : Call the family"), true);
    win->ALScrollingText1->click();
    EXPECT_FALSE(p.isHidden());
    EXPECT_EQ(gridIds(), (std::vector<int>{done, once, recurring}));
    EXPECT_EQ(p.currentList, TaskManPanel::List::Ticker);
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("3"));
    EXPECT_EQ(int(audits().size()), auditsBefore);
    // A hidden ticker takes no clicks.
    p.Button161Click();
    win->setTicker(QString(), false);
    win->ALScrollingText1->click();
    EXPECT_TRUE(p.isHidden());
}

TEST_F(TaskTest, TheManagerIsWholeOnEveryScreen) {
    for (int i = 0; i < 30; ++i)
        ownOnce({{"description", QStringLiteral("Phone the supplier about the order of week %1").arg(i)}, {"enddate", kNow.addDays(i - 5)}});
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        logIn(QStringLiteral("HOD"));
        panel().Open1Click();
        EXPECT_EQ(gridIds().size(), 30u);
        EXPECT_WHOLE(&panel());
        screenshot(&panel(), QStringLiteral("taskman-%1").arg(screen.width()));
        win.reset();
    }
    sysinfo::setScreenSize({});
}

TEST_F(TaskTest, TheGridDrawsEndDatesAndUnseenNotesInTheirColours) {
    // overdue, due tomorrow, due next month; a note by the creator the user has not seen
    ownOnce({{"tranid", 1000}, {"enddate", kNow.addDays(-1)}, {"comadddate", kNow.addSecs(-60)}});
    ownOnce({{"tranid", 1001}, {"enddate", kNow.addDays(1)}, {"newt1", QStringLiteral("Y")}});
    ownOnce({{"tranid", 1002}, {"enddate", kNow.addDays(30)}, {"newt1", QStringLiteral("Y")}});
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();
    QTableView* view = p.sg55->widget();
    view->resize(900, 300);
    const QImage shot = view->grab().toImage();
    auto has = [&](int col, int row, const QColor& colour) {
        const QModelIndex i = view->model()->index(row - 1, col);
        const QRect r = view->visualRect(i).translated(view->viewport()->pos());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (const QColor c(shot.pixel(x, y));   // thin strokes blend into the background: the hue tells
                    c.saturation() > 100 && std::abs(c.hue() - colour.hue()) < 12)
                    return true;
        return false;
    };
    const QColor violet(148, 0, 211), olive(153, 153, 0), teal(0, 128, 128);
    EXPECT_TRUE(has(4, 1, violet));
    EXPECT_TRUE(has(4, 2, olive));
    EXPECT_TRUE(has(4, 3, teal));
    EXPECT_TRUE(has(0, 1, teal));    // a note not seen
    EXPECT_FALSE(has(0, 2, teal));   // seen
    EXPECT_FALSE(has(2, 1, violet)); // other columns keep the grid's colour
}

namespace {
// A branch's role-task columns come with the schema step, not with a login.
TEST_F(TaskTest, RoleColumnsComeWithTheSchemaStepNotWithALogin) {
    givenBranches({QStringLiteral("Hanlow")});
    const int before = int(db::columnNames(db(), QStringLiteral("tasks")).size());
    logIn(QStringLiteral("HOD"), {}, QStringLiteral("Hanlow"));
    panel().Open1Click();
    EXPECT_EQ(int(db::columnNames(db(), QStringLiteral("tasks")).size()), before);
    EXPECT_EQ(tasks::ensureBranchColumns(db()),
              (QStringList{QStringLiteral("Hanlowstat"), QStringLiteral("Hanlowrecur"), QStringLiteral("Hanlowwhen"), QStringLiteral("Hanlowwho")}));
    EXPECT_EQ(tasks::ensureBranchColumns(db()), QStringList());
    // The table as the other tests know it (their statements are prepared on it).
    db().exec(QStringLiteral("alter table tasks drop column Hanlowstat, drop column Hanlowrecur, drop column Hanlowwhen, drop column Hanlowwho"));
}
}  // namespace

namespace {
// The calendar shows every week of its month and its day names whole, and
// the moment of the previous login stands under it, at every screen size.
TEST_F(TaskTest, TheCalendarShowsItsWholeMonthOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        logIn();
        panel().Open1Click();
        QCalendarWidget* cal = panel().findChild<QCalendarWidget*>(QStringLiteral("mc11"));
        ASSERT_TRUE(cal);
        // A month of six weeks: May 2026 runs from Friday the 1st to Sunday the 31st.
        cal->setCurrentPage(2026, 5);
        cal->layout()->activate();
        QCoreApplication::processEvents();
        auto* view = cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_TRUE(view);
        // The rows as the view needs them, and the room it has (the window is not shown here).
        const int rows = view->model()->rowCount(), columns = view->model()->columnCount();
        EXPECT_LE(view->rowViewportPosition(rows - 1) + view->rowHeight(rows - 1), view->height() - 2 * view->frameWidth());
        for (int c = 0; c < columns; ++c) {
            const QString name = view->model()->data(view->model()->index(0, c)).toString();
            EXPECT_LE(view->fontMetrics().horizontalAdvance(name), (view->width() - 2 * view->frameWidth()) / columns - 2) << name.toStdString();
        }
        EXPECT_EQ(panel().Label303->text(), QStringLiteral("No previous login"));
        EXPECT_FALSE(panel().dt303->isVisibleTo(&panel()));
        const QRect under = panel().Label303->geometry();
        EXPECT_GE(under.top(), cal->geometry().bottom());
        EXPECT_WHOLE(&panel());
        win.reset();
    }
}
}  // namespace
