#include "shared/CashRegister.h"

#include <QtCore/QRegularExpression>

#include "platform/db/Db.h"

namespace cashregister {

qlonglong registerCash(db::Connection& c, const QString& cashier, const QString& cashup, const QDate& today) {
    // Receipt numbers are digits: "999" lies below "1000".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const bool numeric = digits.match(cashup).hasMatch();
    const QString after = numeric ? QStringLiteral("(case when kwitno regexp '^[0-9]+$' "
                                                   "then cast(kwitno as decimal(40,0)) > cast(? as decimal(40,0)) else kwitno > ? end)")
                                  : QStringLiteral("kwitno > ?");
    db::Params p{cashup};
    if (numeric) p << cashup;
    p << QDateTime(today, QTime(0, 0)) << cashier;
    auto r = c.query(QStringLiteral("select coalesce(sum(cast(bedrag as signed)), 0) as cash from lidkwit where ") + after +
                         QStringLiteral(" and datemod > ? and operator = ?"),
                     p);
    return r.empty() ? 0 : r.first().toInt(u"cash");
}

std::optional<qlonglong> cashierFigure(db::Connection& c, const QString& user, const QDate& today) {
    auto u = c.query(QStringLiteral("select cashup from users where name = ? order by tranid limit 1"), {user});
    if (u.empty()) return std::nullopt;
    qlonglong cash = registerCash(c, user, u.first().str(u"cashup"), today);
    auto removed = c.query(QStringLiteral("select regremove from users where name = ? and regremdate > ? order by tranid limit 1"),
                           {user, QDateTime(today, QTime(0, 0))});
    if (!removed.empty()) cash -= removed.first().toInt(u"regremove");
    return cash;
}

}  // namespace cashregister
