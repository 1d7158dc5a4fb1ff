#pragma once
// Start Next Recurrence: the series' current occurrence becomes a one-off
// task of its own and the series moves on by the advance rules of the status
// save, or ends when the next occurrence lies past its end date.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "tasks/NewTaskRules.h"
#include "tasks/TaskHolds.h"
#include "tasks/TaskStatus.h"

namespace db { class Connection; }
class Shell;
class TaskStatusPanel;
class TaskStatusParts;
struct Session;

namespace tasks {

inline const QString kStartNext = QStringLiteral("start the next occurrence of this task");

struct NextRecurrence {
    QString tranid;
    std::optional<Option> option;   // the ticked box, none: the date stays
    QString day, weekday, months;   // the option fields as they stand
    QDate endDate;                  // the end date picker
    QStringList columns;            // the tasks table's columns as read at login
    // The series' occurrence (recurdate1) as the panel read it: the press
    // starts that one only, and finds a series moved on meanwhile.
    std::optional<QString> loaded;
};

// The series was moved on since the panel read it: nothing was written.
struct SeriesMoved : StatusRefused {
    using StatusRefused::StatusRefused;
};

struct Spawned {
    qlonglong spawned = 0;          // the new task, 0 when a lost answer hid it
    QDateTime next;                 // the series' next occurrence
    bool closed = false;            // the series ended
    QHash<QString, QDateTime> moved;   // a role task's branch columns (lower case) as moved
    bool afterLostAnswer = false;
};

// The field checks come first (StatusRefused, nothing written), then one
// transaction: the series read under its lock (the operator's part in it
// checked there), the new task, the moved dates (a role task's every branch
// with them) and the closing. Throws db::Error as any save.
Spawned startNextRecurrence(db::Connection& c, const Session& s, const NextRecurrence& in);

}  // namespace tasks

// "Start Next Recurrence" on the Task Status panel.
class NextRecurrenceButton : public QObject {
public:
    NextRecurrenceButton(Shell& w, TaskStatusPanel& status, TaskStatusParts& parts);
    void Button609Click();

private:
    void afterSave(const tasks::NextRecurrence& in);
    tasks::TaskHolds holds_;   // a press whose outcome stayed unknown, per series
    Shell& w;
    TaskStatusPanel& status;
    TaskStatusParts& parts;
};
