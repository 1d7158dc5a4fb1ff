#pragma once
// Saving a new task: one row of tasks, its link in the parent's first free
// slot and its IR number, in one round trip that commits with its save key.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <array>
#include <optional>

#include "tasks/NewTaskRules.h"

namespace db { class Connection; }
struct Session;

namespace tasks {

struct NewTask {
    QString from;                  // the creator box (the operator's name without the right to type another)
    std::array<QString, 15> to;    // slots 1 to 15; slot 1 the person box, else the role box
    QString description;
    QString details;               // each memo line followed by "~"
    QString priority = QStringLiteral("Normal");
    QString status = QStringLiteral("Not Started");
    bool recur = false;
    std::optional<Option> option;  // the ticked one, at most one
    QDateTime start, end;
    QString day, weekday, months;  // the option fields as they stand
    bool requestIr = false;
    std::optional<qlonglong> parent;   // the task it follows up ("Link")
};

struct SavedTask {
    qlonglong tranid = 0;
    QString irnr;          // empty when none was asked for
    int linkSlot = 0;      // the parent's slot that took it, 0 for none
    bool afterLostAnswer = false;   // the COMMIT's answer was lost; its key found it saved
};

// The right that lets the creator box name another person.
inline constexpr int kTaskForOthers = 80;

// The first occurrence written on the row: the start itself for a one-off
// task, else moved by the option, at the start time.
QDateTime firstOccurrence(const NewTask& t);

// What a save whose answer was lost left on file, found by its key.
SavedTask savedByKey(db::Connection& c, const QString& key, const std::optional<qlonglong>& parent);
// "Task 12 (IR number 0012/16)": how the operator is told a saved task.
QString savedText(const SavedTask& t);

// Saves it. The creator is checked against the right here, as the save runs.
// Throws db::Error; after a lost COMMIT answer whose key is found, returns
// what was saved.
SavedTask saveNewTask(db::Connection& c, const Session& s, NewTask t);

}  // namespace tasks
