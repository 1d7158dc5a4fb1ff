#include "shared/Counters.h"

#include "platform/db/Db.h"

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

std::optional<qlonglong> take(db::Connection& c, const QString& counter, const QString& branch) {
    const QString col = db::quoteIdent(counter, names);
    return db::inTransaction(c, [&]() -> std::optional<qlonglong> {
        auto r = c.query(QStringLiteral("select ") + col + QStringLiteral(" as n from branch where branchname = ? "
                                                                          "order by tranid limit 1 for update"),
                         {branch});
        if (r.empty()) return std::nullopt;
        qlonglong n = r.first().toInt(u"n");
        c.exec(QStringLiteral("update branch set ") + col + QStringLiteral(" = ? where branchname = ?"), {n + 1, branch});
        return n;
    });
}

std::optional<qlonglong> takeSystemWide(db::Connection& c, const QString& counter) {
    const QString col = db::quoteIdent(counter, names);
    return db::inTransaction(c, [&]() -> std::optional<qlonglong> {
        auto r = c.query(QStringLiteral("select ") + col + QStringLiteral(" as n from branch order by tranid limit 1 for update"));
        if (r.empty()) return std::nullopt;
        qlonglong n = r.first().toInt(u"n");
        c.exec(QStringLiteral("update branch set ") + col + QStringLiteral(" = ?"), {n + 1});
        return n;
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
    const QString col = db::quoteIdent(counter, names);
    // On a cluster a row lock stays on its own node; a write is certified on
    // every node, so two nodes that lock the row at once cannot both commit.
    if (c.onCluster())
        c.exec(QStringLiteral("update branch set claims = claims + 1 where branchname = ?"), {branch});
    auto r = c.query(QStringLiteral("select ") + col + QStringLiteral(" as n from branch where branchname = ? "
                                                                      "order by tranid limit 1 for update"),
                     {branch});
    if (r.empty()) return std::nullopt;
    return r.first().toInt(u"n");
}

void raiseTo(db::Connection& c, const QString& counter, const QString& branch, qlonglong next) {
    const QString col = db::quoteIdent(counter, names);
    c.exec(QStringLiteral("update branch set ") + col + QStringLiteral(" = greatest(coalesce(") + col +
               QStringLiteral(", 0), ?) where branchname = ?"),
           {next, branch});
}

}  // namespace counters
