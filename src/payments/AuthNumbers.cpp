#include "payments/AuthNumbers.h"

#include <sodium.h>

#include <stdexcept>

#include "platform/db/Db.h"
#include "shared/Session.h"

namespace authnumbers {

namespace {
QString table(Kind k) { return k == Kind::WrongPayment ? QStringLiteral("premauth") : QStringLiteral("bfauth"); }

void needSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString randomNumber() {
    needSodium();
    QString n;
    for (int i = 0; i < 3; ++i) n += QStringLiteral("%1").arg(randombytes_uniform(99), 2, 10, QLatin1Char('0'));
    return n;
}

bool wellFormed(const QString& number) {
    if (number.size() != 6) return false;
    for (QChar ch : number)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

QStringList unused(db::Connection& c, Kind kind, int limit) {
    QStringList out;
    const auto rows = c.query(QStringLiteral("select authno from ") + table(kind) +
                                  QStringLiteral(" where `user` = 'None' order by tranid limit ?"),
                              {limit});
    for (const auto& r : rows) out << r.str(u"authno");
    return out;
}

int topUp(db::Connection& c, Kind kind, int attempts) {
    int added = 0;
    const QString t = table(kind);
    for (int i = 0; i < attempts; ++i) {
        const QString n = randomNumber();
        added += int(c.exec(QStringLiteral("insert into ") + t + QStringLiteral(" (authno, `user`) select ?, 'None' from dual "
                                                                               "where not exists (select 1 from ") +
                                t + QStringLiteral(" where authno = ?)"),
                            {n, n}));
    }
    return added;
}

QStringList openPanel(db::Connection& c, Kind kind) {
    const QStringList shown = unused(c, kind, 10);
    // The seventh to tenth places, each one that stays empty.
    topUp(c, kind, std::max(0, std::min(4, 10 - int(shown.size()))));
    return shown;
}

bool isUnused(db::Connection& c, Kind kind, const QString& number) {
    if (!wellFormed(number)) return false;
    return !c.query(QStringLiteral("select tranid from ") + table(kind) +
                        QStringLiteral(" where authno = ? and `user` = 'None' limit 1"),
                    {number})
                .empty();
}

bool consume(db::Connection& c, Kind kind, const QString& number, const Session& s, const QString& member,
             const QString& amount) {
    if (!wellFormed(number)) return false;
    return c.exec(QStringLiteral("update ") + table(kind) +
                      QStringLiteral(" set `user` = ?, lidno = ?, dateused = current_timestamp, amount = ?, branch = ? "
                                     "where authno = ? and `user` = 'None' order by tranid limit 1"),
                  {s.UserName, member, amount, s.UserBranch, number}) == 1;
}

}  // namespace authnumbers
