/*
 * Works out the cash in a cashier's register from the receipts in lidkwit. cashierFigure and
 * monitorCash both read the cash-up number from the users row first, give none without such a row,
 * and pass the number to registerCash for the sum. cashierFigure goes by name alone and takes off
 * the money removed; monitorCash passes the branch too, which brings in the ownRows condition, and
 * takes nothing off.
 */
#include "shared/CashRegister.h"

#include <QtCore/QRegularExpression>

#include "platform/db/Db.h"

namespace cashregister {

QString ownRows(const QString& name, const QString& branch, const QString& operatorColumn, const QString& branchOf,
                QVector<QVariant>& params) {
    // Four values for the four placeholders below, in their order. The caller must append the
    // returned text after everything whose values are already in `params`. Column and branch
    // expressions go into the SQL as text, so they must come from code, never from input.
    params << name << name << branch << branch;
    return QStringLiteral(" and %1 = ? and (not exists (select 1 from users cu where cu.name = ? and coalesce(cu.branch, '') <> ?) or %2 = ?)")
        .arg(operatorColumn, branchOf);
}

// A member without a policy row gives null, which equals no branch; such a receipt counts only
// while no other branch has a user of that name.
QString memberBranchOf(const QString& lidnoColumn) {
    return QStringLiteral("(select cm.branch from lededata cm where cm.lidno = %1 order by cm.tranid limit 1)").arg(lidnoColumn);
}

qlonglong registerCash(db::Connection& c, const QString& cashier, const QString& cashup, const QDate& today, const std::optional<QString>& branch) {
    // Receipt numbers are digits: "999" lies below "1000".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The case expression keeps the cast to receipt numbers made of digits; others are compared as
    // text even when the cash-up number is numeric. An empty cash-up number is not numeric and
    // takes the text comparison.
    const bool numeric = digits.match(cashup).hasMatch();
    const QString after = numeric ? QStringLiteral("(case when kwitno regexp '^[0-9]+$' "
                                                   "then cast(kwitno as decimal(40,0)) > cast(? as decimal(40,0)) else kwitno > ? end)")
                                  : QStringLiteral("kwitno > ?");
    db::Params p{cashup};
    // The case expression holds two placeholders, so the number is bound twice; leaving this out
    // would shift every later value.
    if (numeric) p << cashup;
    p << QDateTime(today, QTime(0, 0));
    QString whose;
    if (!branch) {
        whose = QStringLiteral(" and operator = ?");
        p << cashier;
    } else {
        whose = ownRows(cashier, *branch, QStringLiteral("operator"), memberBranchOf(QStringLiteral("lidkwit.lidno")), p);
    }
    // Each amount becomes a whole number before it is added, so cents do not build up across
    // receipts. The coalesce turns the null sum of no receipts into 0.
    auto r = c.query(QStringLiteral("select coalesce(sum(cast(bedrag as signed)), 0) as cash from lidkwit where ") + after +
                         QStringLiteral(" and datemod > ?") + whose,
                     p);
    return r.empty() ? 0 : r.first().toInt(u"cash");
}

std::optional<qlonglong> cashierFigure(db::Connection& c, const QString& user, const QDate& today) {
    auto u = c.query(QStringLiteral("select cashup from users where name = ? order by tranid limit 1"), {user});
    if (u.empty()) return std::nullopt;
    qlonglong cash = registerCash(c, user, u.first().str(u"cashup"), today);
    // Only a removal dated after today's midnight counts, so an older one left in the row is
    // ignored. Receipts of 2500 with 700 removed give 1800.
    auto removed = c.query(QStringLiteral("select regremove from users where name = ? and regremdate > ? order by tranid limit 1"),
                           {user, QDateTime(today, QTime(0, 0))});
    if (!removed.empty()) cash -= removed.first().toInt(u"regremove");
    return cash;
}

std::optional<qlonglong> monitorCash(db::Connection& c, const QString& cashier, const QString& branch, const QDate& today) {
    // A users row with a null branch is found by an empty `branch`.
    auto u = c.query(QStringLiteral("select cashup from users where name = ? and coalesce(branch, '') = ? order by tranid limit 1"),
                     {cashier, branch});
    if (u.empty()) return std::nullopt;
    return registerCash(c, cashier, u.first().str(u"cashup"), today, branch);
}

}  // namespace cashregister
