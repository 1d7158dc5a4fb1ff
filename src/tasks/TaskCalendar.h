#pragma once
// The calendar day view of the task manager: a click on the month calendar
// (mc11) lists the operator's role tasks, own tasks and own occurrences of
// the picked day, in one statement.
#include <QtCore/QDate>
#include <QtCore/QObject>

#include "tasks/TaskList.h"

class Shell;
class TaskManPanel;
class QCalendarWidget;

namespace tasks {

struct DayQuery {
    QDate day;
    QString user, role1, role2, branch;
    QStringList columns;   // the tasks table's columns as read at login
    QDateTime now;
};
// The six parts in list order (second role's one-off tasks, first role's,
// second role's recurring, first role's, own one-off, own occurrences), each
// over the whole day [00:00, next 00:00).
Statement dayStatement(const DayQuery& q);
Listed buildDay(db::Connection& c, const DayQuery& q);

}  // namespace tasks

class TaskCalendar : public QObject {
public:
    TaskCalendar(Shell& w, TaskManPanel& taskman);
    QCalendarWidget* mc11;
    void mc11Click();
    // Days 3, 21 and 28 of April are shown bold.
    void mc11GetMonthInfo(int year, int month);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dayNamesFit();
    Shell& w;
    TaskManPanel& taskman;
};
