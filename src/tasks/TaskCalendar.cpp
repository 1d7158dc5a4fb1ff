/*
 * Builds the day list of the task manager as one union query and shows it when a date is clicked.
 * dayStatement writes the SQL and its parameters side by side, so the order in which both are
 * appended must stay the same. buildDay runs the statement, tests the operator's own rows once
 * more and has RowWriter turn each kept row into grid cells. mc11Click resets the panel, gathers
 * the operator, roles and branch into a DayQuery and hands the finished block to the grid. The
 * calendar's own look, its day names and bold dates, is kept up by signals and an event filter.
 */
#include "tasks/TaskCalendar.h"

#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/sysinfo/SysInfo.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskSchema.h"

namespace tasks {

namespace {

// The numbers are the sort key of the union, so they fix the order of the list. The two own
// sections must stay last, because buildDay picks them out with a single >= test.
enum DaySection { DayRoleOnce2 = 1, DayRoleOnce1, DayRoleRecur2, DayRoleRecur1, DayOwnOnce, DayOwnRecur };

// These have to cover every column RowWriter looks up, since its lookup throws on one the row
// lacks.
QString dayColumns() {
    QStringList c{QStringLiteral("tranid"), QStringLiteral("taskfrom"), QStringLiteral("description"), QStringLiteral("startdate"),
                  QStringLiteral("enddate"), QStringLiteral("taskstat"), QStringLiteral("newtf"), QStringLiteral("comadddate")};
    for (int n = 1; n <= 15; ++n)
        c << QStringLiteral("taskto%1").arg(n) << QStringLiteral("taskstat%1").arg(n) << QStringLiteral("newt%1").arg(n)
          << QStringLiteral("comadddate%1").arg(n);
    return c.join(QStringLiteral(", "));
}

// The text holds two placeholders, so each use needs its value bound twice. The binary comparison
// makes case and trailing blanks count.
QString dayExactly(const QString& column) { return QStringLiteral("(%1 = ? and cast(%1 as binary) = cast(? as binary))").arg(column); }

}  // namespace

Statement dayStatement(const DayQuery& q) {
    Statement st;
    QStringList parts;
    // The range is half open: a task at 23:59:59 belongs to the day, one at the next 00:00 does
    // not.
    const QDateTime from(q.day, QTime(0, 0)), to(q.day.addDays(1), QTime(0, 0));
    const QDateTime now = q.now.addMSecs(-q.now.time().msec());
    const QString cols = dayColumns();
    auto select = [&](int n, const char* order) {
        return QStringLiteral("select %1 as sect, %2 as ord, ").arg(n).arg(QLatin1String(order)) + cols + QStringLiteral(" from tasks where ");
    };
    const QString stem = branchStem(q.branch);
    const QString statName = stem + QStringLiteral("stat"), recurName = stem + QStringLiteral("recur");
    // Without a branch, or without both of its columns, the role blocks are left out. The two own
    // parts below are added regardless, so the union is never empty.
    if (!q.branch.isEmpty() && q.columns.contains(statName, Qt::CaseInsensitive) && q.columns.contains(recurName, Qt::CaseInsensitive)) {
        const QString stat = db::quoteIdent(statName, q.columns), recur = db::quoteIdent(recurName, q.columns);
        const struct { int part; const QString& role; bool recurring; } blocks[] = {
            {DayRoleOnce2, q.role2, false}, {DayRoleOnce1, q.role1, false}, {DayRoleRecur2, q.role2, true}, {DayRoleRecur1, q.role1, true}};
        for (const auto& b : blocks) {
            // A role outside the fixed list, an empty one included, adds neither text nor
            // parameters, which keeps the two in step.
            if (!taskRoles().contains(b.role)) continue;
            QString sql = select(b.part, "taskorder") + dayExactly(QStringLiteral("taskto1")) +
                          QStringLiteral(" and recur = ? and startdate >= ? and startdate < ? and ");
            // Bound in the order of the question marks: the role twice, the recur flag, then the
            // day's bounds. A recurring block adds the current time after them.
            st.params << b.role << b.role << (b.recurring ? QStringLiteral("1") : QStringLiteral("0")) << from << to;
            if (b.recurring) {
                sql += recur + QStringLiteral(" <= ?");
                st.params << now;
            } else {
                sql += stat + QStringLiteral(" <> 'Completed'");
            }
            parts << sql;
        }
    }
    // The null test is needed because in SQL a null status compared with <> is not true, and the
    // open slot would be dropped.
    const QString open = QStringLiteral(" and (taskstat%1 <> 'Completed' or taskstat%1 is null)");
    {
        QString sql = select(DayOwnOnce, "null") + QStringLiteral("recur = '0' and taskstat <> 'Completed' and startdate >= ? and startdate < ? and (");
        st.params << from << to;
        QStringList terms;
        // One row may name the operator in several slots. Joining the terms with "or" still
        // returns it once, where a select for each slot would repeat it.
        for (int n = 1; n <= 15; ++n) {
            terms << QLatin1Char('(') + dayExactly(QStringLiteral("taskto%1").arg(n)) + open.arg(n) + QLatin1Char(')');
            st.params << q.user << q.user;
        }
        parts << sql + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    {
        QString sql = select(DayOwnRecur, "null") + QStringLiteral("recur = '1' and taskstat <> 'Completed' and startdate <= ? and (");
        st.params << now;
        QStringList terms;
        for (int n = 1; n <= 15; ++n) {
            // A recurring task is placed by the slot's own occurrence date, which must fall on the
            // day and before the end date. Each slot binds four values, so with the leading time
            // this part takes 1 + 15 * 4 = 61.
            terms << QLatin1Char('(') + dayExactly(QStringLiteral("taskto%1").arg(n)) + open.arg(n) +
                         QStringLiteral(" and recurdate%1 >= ? and recurdate%1 < ? and recurdate%1 < enddate)").arg(n);
            st.params << q.user << q.user << from << to;
        }
        parts << sql + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // "union all" removes nothing, so a task that matches a role part and an own part appears in
    // both. The own parts carry a null order key and therefore run by task number.
    st.sql = QLatin1Char('(') + parts.join(QStringLiteral(") union all (")) + QStringLiteral(") order by sect, ord desc, tranid");
    return st;
}

Listed buildDay(db::Connection& c, const DayQuery& q) {
    const Statement st = dayStatement(q);
    Listed out;
    RowWriter rows(q.user);
    for (const db::Row& r : c.query(st.sql, st.params)) {
        const int sect = int(r.toInt(u"sect"));
        // Only own rows are tested again. A role row is found by the role in taskto1 and need not
        // name the operator in a slot at all.
        if (sect >= DayOwnOnce && !rows.holdsOpenSlot(r)) continue;
        rows.write(out.block, r, true);
        ++out.count;
    }
    return out;
}

}  // namespace tasks

TaskCalendar::TaskCalendar(Shell& mw, TaskManPanel& tm) : QObject(&tm), w(mw), taskman(tm) {
    setObjectName(QStringLiteral("TaskCalendar"));
    mc11 = ui::make<QCalendarWidget>(&taskman, "mc11");
    mc11->setFirstDayOfWeek(Qt::Monday);
    mc11->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Tall enough for six weeks under the month and the day names.
    mc11->setGeometry(612, 252, 180, 168);
    dayNamesFit();
    mc11->installEventFilter(this);
    QObject::connect(mc11, &QCalendarWidget::clicked, this, [this](const QDate&) { mc11Click(); });
    QObject::connect(mc11, &QCalendarWidget::currentPageChanged, this, [this](int y, int m) { mc11GetMonthInfo(y, m); });
    // The signal reports page changes only, so the month shown at the start has to be marked by
    // hand.
    mc11GetMonthInfo(mc11->yearShown(), mc11->monthShown());
}

void TaskCalendar::dayNamesFit() {
    // "Mon" where seven of them fit, "M" where they would be cut to "...".
    const int needed = 7 * (mc11->fontMetrics().horizontalAdvance(QStringLiteral("Wed")) + 4);
    mc11->setHorizontalHeaderFormat(mc11->width() >= needed ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames);
}

bool TaskCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mc11 && event->type() == QEvent::Resize) dayNamesFit();
    // The event is passed on, so the calendar still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void TaskCalendar::mc11GetMonthInfo(int year, int month) {
    w.session.touch();
    if (month != 4) return;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int d : {3, 21, 28}) mc11->setDateTextFormat(QDate(year, 4, d), bold);
}

void TaskCalendar::mc11Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        taskman.Label2672->clear();
        taskman.putAway({"Panel178", "Panel189", "Panel190", "Panel184", "taskimag", "Panel180", "taskrep", "Panel77", "Panel79", "Panel80"});
        taskman.show();
        taskman.raise();
        shows::visible(taskman.Button618, w.session, tasks::kPrintTasks);
        auto& g = *taskman.sg55;
        g.setColWidth(0, 60);
        // RowWriter writes eight cells for a row. Column 6 is the note time and column 7, hidden
        // further down, the seen flag; the six headings cover the rest.
        g.hideColumn(6);
        const QDate day = mc11->selectedDate();
        taskman.Label1513->setText(QStringLiteral("Tasks assigned to me : ") + ui::shortDate(day));
        for (QCheckBox* b : {taskman.CheckBox319, taskman.CheckBox332, taskman.CheckBox318, taskman.CheckBox321}) b->setChecked(false);
        g.setHeadings({QStringLiteral("ID"), QStringLiteral("From"), QStringLiteral("Description"), QStringLiteral("Start Date"),
                       QStringLiteral("End Date"), QStringLiteral("Status")});
        tasks::DayQuery q;
        q.day = day;
        q.user = w.session.UserName;
        q.role1 = taskman.Label1569->text();
        q.role2 = taskman.Label1570->text();
        q.branch = w.session.UserBranch;
        q.columns = taskman.taskColumns;
        q.now = sysinfo::now();
        // Taken before the fill, because rowsAfterList compares the new length with the rows the
        // grid had until now.
        const int before = g.rowCount();
        try {
            tasks::Listed l = tasks::buildDay(w.db(), q);
            taskman.listed = l.count;
            g.fill(std::move(l.block), tasks::rowsAfterList(l.count, before));
        } catch (...) {
            // The title already names the new day, so the old rows must not stay under it. The
            // error then goes on to the surrounding guard.
            taskman.listed = 0;
            g.clearRows();
            taskman.showCount();
            throw;
        }
        taskman.currentList = TaskManPanel::List::None;
        taskman.Panel78->show();
        g.hideColumn(7);
        taskman.showCount();
    });
}
