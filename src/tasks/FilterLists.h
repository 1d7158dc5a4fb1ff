#pragma once
// The task manager's other lists: tasks assigned by the operator (open and
// completed), tasks assigned to the operator and completed, the tasks in the
// future with their horizon, the new and the updated tasks. One statement per
// list (the future list's six sections in one union), every name, person and
// moment bound and compared exactly, every row through the one row writer.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "tasks/TaskList.h"

namespace tasks {

enum class Filter { ByMeOpen, ByMeDone, ToMeDone, Future, New, Updated };

struct FilterQuery {
    Filter list = Filter::ByMeOpen;
    QString user;             // UserName
    QString person;           // the person filter's choice; empty: all
    QString role1, role2;     // the operator's roles (the future list)
    QString branch;           // UserBranch (the future list's role recurrences)
    QString horizon;          // the future list's horizon text
    QStringList columns;      // the tasks table's columns as read at login
    QDateTime now;            // one moment for every bound of the list
};

// The list's title, or empty where the list keeps the title it finds.
QString filterTitle(Filter f);
// The headings of columns 1 to 5.
QStringList filterHeadings(Filter f);
// Column 1 shows the creator ("From"), else the first assignee ("To").
bool filterShowsCreator(Filter f);

// Midnight at the start of the horizon's last day: today plus 30, 60 or 90
// days for "30 Days", "60 Days", "90 Days"; any other text: no bound (invalid).
QDateTime horizonBound(const QString& text, const QDate& today);

// The future list's sections, in the order they fill the grid.
enum FutureSection { FutureRoleOnce1 = 1, FutureRoleOnce2, FutureOwnOnce, FutureOwnRecurring, FutureRoleRecur2, FutureRoleRecur1 };

Statement filterStatement(const FilterQuery& q);
Listed buildFilterList(db::Connection& c, const FilterQuery& q);

// The day the operator's recurring task shows under "Next Date": the earliest
// next occurrence among the slots that name the operator exactly, are still
// open, lie after `now`, before the task's end and before `bound` (when valid).
QDate nextOccurrence(const db::Row& r, const QString& user, const QDateTime& now, const QDateTime& bound);

}  // namespace tasks
