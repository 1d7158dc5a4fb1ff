#pragma once
// The writes of one save gathered and sent together: on MariaDB one compound
// statement whose values are all bound, so a save of several statements
// costs one round trip; on a server without compound statements one by one.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

#include "platform/db/Db.h"

namespace tasks {

class WriteBatch {
public:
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
