#pragma once
// The writes of one save gathered and sent together, in one round trip: a
// single statement as it is, several by one call (task_save_writes) that
// takes the statements and their values as two JSON arrays and binds each
// value to a session variable of its own, so no value is ever written into
// a statement.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

#include "platform/db/Db.h"

namespace tasks {

class WriteBatch {
public:
    // `sql` marks its values with "?" (outside quoted text) as any statement.
    void add(const QString& sql, const db::Params& params = {});
    bool empty() const { return sql_.isEmpty(); }
    int size() const { return int(sql_.size()); }
    // Sends the writes, then `answer` (a select without values) whose rows
    // are returned; nothing is sent when there is neither.
    db::Result send(db::Connection& c, const QString& answer = {}) const;

private:
    QStringList sql_;
    std::vector<db::Params> params_;   // each statement's own
};

}  // namespace tasks
