#pragma once
// The reminder ticker's text: the operator's open tasks, from the task table.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }

namespace tasks {

// The roles whose tasks the ticker lists too (compared exactly).
const QStringList& tickerRoles();

struct TickerInput {
    QString user;            // the operator's display name
    QString role1, role2;    // the operator's roles
    QString branch;          // the operator's branch: the stem of the role-task columns
    QDateTime now;
};
// One entry per open task: creator, " : ", description, 13 blanks; personal
// one-time, personal recurring, then the roles' one-time and recurring tasks.
QString tickerText(db::Connection& c, const TickerInput& in);

}  // namespace tasks
