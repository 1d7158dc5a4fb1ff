#include "shared/Counters.h"

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"

namespace counters {
namespace {
const QStringList names = {
    QStringLiteral("nextmember"), QStringLiteral("nextrec"),   QStringLiteral("nextclaim"),
    QStringLiteral("funrec"),     QStringLiteral("funinv"),    QStringLiteral("mortno"),
    QStringLiteral("cardrec"),    QStringLiteral("otherrec"),  QStringLiteral("nextpostref"),
    QStringLiteral("tombinv"),    QStringLiteral("namend"),    QStringLiteral("nextord"),
    QStringLiteral("nextir"),     QStringLiteral("specialord"),
};
}  // namespace

// The number held comes back with the statement's answer (last_insert_id),
// so taking it costs one round trip and locks the row for as short as can be.
std::optional<qlonglong> take(db::Connection& c, const QString& counter, const QString& branch) {
    const db::NotAnEditor counting(db::noteditor::Counter);
    const QString col = db::quoteIdent(counter, names);
    if (c.exec(QStringLiteral("update branch set ") + col + QStringLiteral(" = last_insert_id(") + col +
                   QStringLiteral(") + 1 where branchname = ?"),
               {branch}) == 0)
        return std::nullopt;
    return qlonglong(c.lastInsertId());
}

std::optional<qlonglong> takeWith(db::Connection& c, const QString& counter, const QString& branch, const QString& table,
                                  const QString& set, const QString& where, const QVector<QVariant>& values) {
    const db::NotAnEditor counting(db::noteditor::Counter);
    const QString col = QStringLiteral("b.") + db::quoteIdent(counter, names);
    db::Params p{branch};
    p += values;
    if (c.exec(QStringLiteral("update ") + table + QStringLiteral(" join branch b on b.branchname = ? set ") + set +
                   QStringLiteral(", ") + col + QStringLiteral(" = last_insert_id(") + col + QStringLiteral(") + 1 where ") + where,
               p) == 0)
        return std::nullopt;
    return qlonglong(c.lastInsertId());
}

std::optional<qlonglong> takeSystemWide(db::Connection& c, const QString& counter) {
    const db::NotAnEditor counting(db::noteditor::Counter);
    const QString col = db::quoteIdent(counter, names);
    // The first row is written before anything is read from it (a locked read
    // alone holds on one cluster node only); then every row takes its value,
    // in the same round trip. Text counters count empty as 0.
    return db::inTransaction(c, [&]() -> std::optional<qlonglong> {
        const std::vector<db::Result> r = c.queryBatch(
            {QStringLiteral("update branch set ") + col + QStringLiteral(" = last_insert_id(coalesce(nullif(concat(") + col +
                 QStringLiteral("), ''), 0)) + 1 order by tranid limit 1"),
             QStringLiteral("update branch set ") + col + QStringLiteral(" = last_insert_id() + 1"),
             QStringLiteral("select last_insert_id() as n, (select count(*) from branch) as branches")});
        if (r.empty() || r.back().empty() || r.back().first().toInt(u"branches") == 0) return std::nullopt;
        return r.back().first().toInt(u"n");
    });
}

std::optional<qlonglong> peek(db::Connection& c, const QString& counter, const QString& branch) {
    const QString col = db::quoteIdent(counter, names);
    auto r = c.query(QStringLiteral("select ") + col + QStringLiteral(" as n from branch where branchname = ? order by tranid limit 1"),
                     {branch});
    if (r.empty()) return std::nullopt;
    return r.first().toInt(u"n");
}

std::optional<qlonglong> lock(db::Connection& c, const QString& counter, const QString& branch) {
    auto r = lockReading(c, counter, branch, {});
    if (!r) return std::nullopt;
    return r->toInt(u"n");
}

std::optional<db::Row> lockReading(db::Connection& c, const QString& counter, const QString& branch, const QString& also) {
    const db::NotAnEditor counting(db::noteditor::Counter);
    const QString col = db::quoteIdent(counter, names);
    // On a cluster a row lock stays on its own node; a write is certified on
    // every node, so two nodes that lock the row at once cannot both commit.
    if (c.onCluster())
        c.exec(QStringLiteral("update branch set claims = claims + 1 where branchname = ?"), {branch});
    auto r = c.query(QStringLiteral("select ") + col + QStringLiteral(" as n") + (also.isEmpty() ? QString() : QStringLiteral(", ") + also) +
                         QStringLiteral(" from branch where branchname = ? order by tranid limit 1 for update"),
                     {branch});
    if (r.empty()) return std::nullopt;
    return r.first();
}

void raiseTo(db::Connection& c, const QString& counter, const QString& branch, qlonglong next) {
    const db::NotAnEditor counting(db::noteditor::Counter);
    const QString col = db::quoteIdent(counter, names);
    c.exec(QStringLiteral("update branch set ") + col + QStringLiteral(" = greatest(coalesce(") + col +
               QStringLiteral(", 0), ?) where branchname = ?"),
           {next, branch});
}

void set(db::Connection& c, const QString& counter, const QString& branch, qlonglong next) {
    const db::NotAnEditor counting(db::noteditor::Counter);
    const QString col = db::quoteIdent(counter, names);
    c.exec(QStringLiteral("update branch set ") + col + QStringLiteral(" = ? where branchname = ?"), {next, branch});
}

}  // namespace counters
