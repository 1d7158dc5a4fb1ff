#include "payments/AuthNumbers.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace authnumbers {

namespace {
QString table(Kind k) { return k == Kind::WrongPayment ? QStringLiteral("premauth") : QStringLiteral("bfauth"); }

// Who typed a code: the operator by login code (display names need not be
// unique), the workstation by its adapter address; none when unknown.
QVariant operatorKey(const Session& s) {
    const QString k = !s.UserCode.isEmpty() ? s.UserCode : s.UserName;
    return k.isEmpty() ? QVariant() : QVariant(k);
}
QVariant workstationKey(const Session& s) { return s.mymac.isEmpty() ? QVariant() : QVariant(s.mymac); }

// Codes are refused while the operator or the workstation has typed the
// limit of wrong codes within the window (the values of triesValues).
const QString kOpen = QStringLiteral(
    "(select count(*) from authtries where operator = ? and tried > now() - interval ? minute) < ? and "
    "(select count(*) from authtries where mac = ? and tried > now() - interval ? minute) < ?");

QString description(Kind k) {
    return k == Kind::WrongPayment ? QStringLiteral("Receipt wrong amount auth") : QStringLiteral("Bank fees auth");
}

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
        // The unique key decides between workstations adding one number at
        // once; the look-up spares the others a refused insert.
        try {
            added += int(db::inSave(c, [&] {
                return c.exec(QStringLiteral("insert into ") + t + QStringLiteral(" (authno, `user`) select ?, 'None' from dual "
                                                                                 "where not exists (select 1 from ") +
                                  t + QStringLiteral(" where authno = ?)"),
                              {n, n});
            }));
        } catch (const db::Error& e) {
            if (e.code() != 1062) throw;
        }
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
    const QVariant op = operatorKey(s), mac = workstationKey(s);
    // Only an unused number is taken, with who used it.
    const db::NotAnEditor used(db::noteditor::Stamp);
    return c.exec(QStringLiteral("update ") + table(kind) +
                      QStringLiteral(" set `user` = ?, lidno = ?, dateused = current_timestamp, amount = ?, branch = ? "
                                     "where authno = ? and `user` = 'None' and ") +
                      kOpen + QStringLiteral(" order by tranid limit 1"),
                  {s.UserName, member, amount, s.UserBranch, number, op, kWrongCodeMinutes, kMaxWrongCodes, mac,
                   kWrongCodeMinutes, kMaxWrongCodes}) == 1;
}

QString triesColumns() {
    // The newest kMaxWrongCodes-th wrong code of each: codes are refused until it leaves the window.
    const QString count = QStringLiteral("(select count(*) from authtries where %1 = ? and tried > now() - interval ? minute)");
    const QString until = QStringLiteral("coalesce((select timestampdiff(second, now(), tried + interval ? minute) from authtries "
                                         "where %1 = ? order by tried desc limit 1 offset ?), 0)");
    return count.arg(QStringLiteral("operator")) + QStringLiteral(" as hvx_byop, ") + count.arg(QStringLiteral("mac")) +
           QStringLiteral(" as hvx_bymac, greatest(") + until.arg(QStringLiteral("operator")) + QStringLiteral(", ") +
           until.arg(QStringLiteral("mac")) + QStringLiteral(", 0) as hvx_locked");
}

QVector<QVariant> triesValues(const Session& s) {
    const QVariant op = operatorKey(s), mac = workstationKey(s);
    return {op, kWrongCodeMinutes, mac, kWrongCodeMinutes, kWrongCodeMinutes, op, kMaxWrongCodes - 1, kWrongCodeMinutes, mac,
            kMaxWrongCodes - 1};
}

Tries triesFrom(const db::Row& r) {
    Tries t;
    t.byOperator = int(r.toInt(u"hvx_byop"));
    t.byWorkstation = int(r.toInt(u"hvx_bymac"));
    t.lockedSeconds = int(r.toInt(u"hvx_locked"));
    return t;
}

Tries tries(db::Connection& c, const Session& s) {
    return triesFrom(c.query(QStringLiteral("select ") + triesColumns(), triesValues(s)).first());
}

Check check(db::Connection& c, const Session& s, const QString& code, bool headOffice) {
    Check out;
    db::Params p = triesValues(s);
    QString sql = QStringLiteral("select ") + triesColumns();
    if (headOffice) {
        sql += QStringLiteral(", (select inst_id from install order by tranid limit 1) as hvx_code");
    } else {
        sql += QStringLiteral(", exists(select 1 from premauth where authno = ? and `user` = 'None') as hvx_unused");
        p << code;
    }
    const db::Row r = c.query(sql, p).first();
    out.tries = triesFrom(r);
    if (out.tries.locked() || code.isEmpty()) return out;
    // The server compares without regard to case: the installation's code is compared here, exactly.
    out.accepted = headOffice ? !r.isNull(u"hvx_code") && r.str(u"hvx_code") == code
                              : wellFormed(code) && r.toInt(u"hvx_unused") == 1;
    return out;
}

Tries wrongCode(db::Connection& c, const Session& s, Kind kind, const QString& member, const Tries& before) {
    // The try and its audit row go together, found again by the key after a lost answer.
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into authtries (operator, mac, tried) values (?, ?, current_timestamp)"),
               {operatorKey(s), workstationKey(s)});
        audit::write(c, s, member, description(kind) + QStringLiteral(" : wrong code"));
    });
    Tries now = before;
    ++now.byOperator;
    ++now.byWorkstation;
    // The one just typed may be the last allowed: the window then starts over from the oldest.
    if (now.byOperator >= kMaxWrongCodes || now.byWorkstation >= kMaxWrongCodes) now = tries(c, s);
    // The lock-out gets its one row here; the codes refused while it lasts write none.
    if (now.locked()) audit::write(c, s, member, lockoutAudit(kind));
    return now;
}

QString lockoutAudit(Kind kind) {
    return description(kind) + QStringLiteral(" : codes refused for %1 minutes after %2 wrong codes").arg(kWrongCodeMinutes).arg(kMaxWrongCodes);
}

QString lockedText(const Tries& t) {
    const int minutes = std::max(1, (t.lockedSeconds + 59) / 60);
    return QStringLiteral("%1 wrong codes were typed within %2 minutes by this operator or at this workstation, so no code is "
                          "taken now. Try again in %3 minute%4.")
        .arg(kMaxWrongCodes)
        .arg(kWrongCodeMinutes)
        .arg(minutes)
        .arg(minutes == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace authnumbers
