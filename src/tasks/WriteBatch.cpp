#include "tasks/WriteBatch.h"

namespace tasks {

void WriteBatch::add(const QString& sql, const db::Params& params) {
    sql_ << sql;
    params_.push_back(params);
}

db::Result WriteBatch::send(db::Connection& c, const QString& answer) const {
    if (sql_.isEmpty() && answer.isEmpty()) return {};
    if (sql_.size() == 1 && answer.isEmpty()) {
        c.exec(sql_.first(), params_.front());
        return {};
    }
    if (c.serverInfo().contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)) {
        QStringList all = sql_;
        if (!answer.isEmpty()) all << answer;
        db::Params values;
        for (const db::Params& p : params_) values += p;
        return c.query(QStringLiteral("BEGIN NOT ATOMIC ") + all.join(QStringLiteral("; ")) + QStringLiteral("; END"), values);
    }
    for (size_t i = 0; i < params_.size(); ++i) c.exec(sql_[qsizetype(i)], params_[i]);
    return answer.isEmpty() ? db::Result{} : c.query(answer);
}

}  // namespace tasks
