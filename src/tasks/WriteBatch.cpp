#include "tasks/WriteBatch.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

namespace tasks {

namespace {

// A value as the server reads it from text: truth as 1 or 0, times as the
// server writes them (QVariant would give "true" and a "T" between date and time).
QString asText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default: return v.toString();
    }
}

}  // namespace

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
    QJsonArray statements, values;
    for (size_t i = 0; i < params_.size(); ++i) {
        // Each "?" outside quoted text becomes the variable of its value.
        const QString& sql = sql_[qsizetype(i)];
        QString named;
        QChar quote;
        int k = 0;
        for (const QChar ch : sql) {
            if (!quote.isNull()) {
                if (ch == quote) quote = QChar();
            } else if (ch == u'\'' || ch == u'"' || ch == u'`') {
                quote = ch;
            } else if (ch == u'?') {
                if (k >= params_[i].size()) throw db::Error(0, QStringLiteral("A statement of the save has more marks than values"));
                named += QStringLiteral("@hvx_w%1").arg(values.size());
                const QVariant& v = params_[i][k++];
                values.append(v.isNull() ? QJsonValue() : QJsonValue(asText(v)));
                continue;
            }
            named += ch;
        }
        if (k != params_[i].size()) throw db::Error(0, QStringLiteral("A statement of the save has more values than marks"));
        statements.append(named);
    }
    if (!answer.isEmpty()) statements.append(answer);
    const auto json = [](const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); };
    return c.query(QStringLiteral("call task_save_writes(?, ?)"), {json(statements), json(values)});
}

}  // namespace tasks
