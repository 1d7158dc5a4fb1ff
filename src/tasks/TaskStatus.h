#pragma once
// Opening a task and saving its status: the row read and the seen flags set
// as a task opens, the two views, and the one save of the Task Status panel
// with the completion rule, role tasks per branch and the next occurrence.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <stdexcept>

#include "platform/db/Db.h"
#include "tasks/NewTaskRules.h"

class Config;
struct Session;

namespace tasks {

// A save refused before it wrote anything; what() is the operator's text.
struct StatusRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromUtf8(what()); }
};

inline const QString kTaskNotFound = QStringLiteral("Task not found");
inline const QString kSupervisors = QStringLiteral("TaskSupervisors");

bool isTaskRole(const QString& text);
// A slot is taken when it holds any name or role.
inline bool occupied(const QString& slot) { return !slot.trimmed().isEmpty(); }
bool isSupervisor(const Config& conf, const QString& user);
// The creator's view: a list not headed "From" (sort marker ignored) and the
// operator the task's creator.
bool creatorView(const QString& heading, const QString& taskfrom, const QString& user);
// The occurrence after `from`: `completed` chooses the completion step.
// `day` 1–31 (beyond the month's end: its last day), `months` from 1,
// `weekday` 1–7.
QDate nextOccurrence(const QDate& from, Option o, bool completed, int day, int months, int weekday);
// The highest slot (1–15) holding the user, 0 for none.
int userSlot(const db::Row& r, const QString& user);

// Reads the task and, when found, writes the audit row and the operator's
// seen flags (every slot and the creator's that name the operator) in one
// round trip. Nothing when the id has no row.
std::optional<db::Row> openTaskRow(db::Connection& c, const Session& s, const QString& tranid);

// The fields of the Task Status panel that a Save may write.
struct StatusFields {
    QString status;           // the status box
    QString description, details, priority;
    QDateTime start, end;     // the date pickers
    bool recur = false;
    std::optional<Option> option;
    QString day, weekday, months;
    std::array<QString, 15> to;
    bool operator==(const StatusFields&) const = default;
};
// The fields as a held save compares them.
inline QStringList entriesOf(const StatusFields& f) {
    QStringList out{f.status, f.description, f.details, f.priority, f.start.toString(Qt::ISODate), f.end.toString(Qt::ISODate),
                    QString::number(f.recur), f.option ? QString::number(int(*f.option)) : QString(), f.day, f.weekday, f.months};
    for (const QString& t : f.to) out << t;
    return out;
}

// The task's columns a Save may write for the fields changed from `was` to
// `now` (the creator's fields; a status change also its slots' statuses).
QStringList changedColumns(const StatusFields& was, const StatusFields& now);

struct StatusSave {
    QString tranid;
    bool creatorView = false;
    StatusFields loaded;      // as the opener filled the panel
    StatusFields now;         // as the operator leaves it
    // The row's values the panel was filled from, by column in lower case.
    // A column the operator changed is written only while the row still
    // holds this value (or already the new one); a column not kept here is
    // not compared.
    QHash<QString, QString> stored;
    QDateTime occurrence;     // the occurrence worked on (dt106, dt107)
    bool requestIr = false;
};

// The row's values as StatusSave::stored keeps them.
QHash<QString, QString> storedValues(const db::Row& r);

// Somebody else changed what the operator changed, since the panel was
// filled: nothing was written. `now` holds those columns as they stand.
struct StatusConflict : std::runtime_error {
    StatusConflict(const QString& text, QHash<QString, QString> columns)
        : std::runtime_error(text.toStdString()), now(std::move(columns)) {}
    QString text() const { return QString::fromUtf8(what()); }
    QHash<QString, QString> now;
    QDateTime occurrence;   // the occurrence now due, when the one worked on was recorded meanwhile
};

struct StatusSaved {
    bool afterLostAnswer = false;
    QString irnr;   // taken by this save, else empty
};

// The Save of the Task Status panel, one save on the row read under a lock:
// it writes only what the operator changed, and each of those columns only
// while nobody else changed it since the panel was filled. Throws
// StatusRefused (the operator may not, or a field cannot be used) or
// StatusConflict before any write, db::Error as any save.
StatusSaved saveStatus(db::Connection& c, const Session& s, const StatusSave& in, const QStringList& taskColumns);

}  // namespace tasks
