#include "core/Passwords.h"

#include <sodium.h>

#include <QtCore/QStringList>
#include <stdexcept>

namespace passwords {
namespace {
// Interactive limits with a 32 MiB memory cost keep a login well under a
// tenth of a second while still costing an attacker real memory per guess.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMem = 32u * 1024 * 1024;

void init() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString hash(const QString& password) {
    init();
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), kOps, kMem) != 0)
        throw std::runtime_error("out of memory hashing a password");
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool verify(const QString& stored, const QString& typed) {
    if (stored.isEmpty()) return typed.isEmpty();
    if (!isHash(stored)) return stored == typed;
    init();
    QByteArray s = stored.toLatin1(), pw = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), pw.size()) == 0;
}

int samePositions(const QString& a, const QString& b) {
    int n = std::min(a.size(), b.size()), same = 0;
    for (int i = 0; i < n; ++i)
        if (a.at(i) == b.at(i)) ++same;
    return same;
}

Outcome checkPolicy(const Input& in) {
    Outcome o;
    const QString& n = in.newPass;
    bool refused = false;
    bool ruleRefused = false;   // the password itself broke a rule of step 3
    int digits = 0, letters = 0;
    if (n != in.retyped) {
        o.mismatch = true;
        refused = true;
    } else if (n.size() < 5) {
        refused = true;
    } else {
        static const QStringList first3 = {"GOD", "SEX", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG",
                                           "SEP", "OCT", "NOV", "DEC", "OKT", "DES", "HVX", "VEL", "TES"};
        static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun", "jul",
                                           "aug", "sep", "oct", "nov", "dec", "okt", "des"};
        static const QStringList numbers = {"13", "12", "14", "15"};
        if (first3.contains(n.left(3).toUpper()) || n.left(4).toUpper() == QLatin1String("LOVE")) ruleRefused = true;
        o.alarmMissing = in.alarmVisible && in.alarm.size() < 4;
        o.safeMissing = in.safeVisible && (in.safe1.size() < 4 || in.safe2.size() < 4);
        if (n.startsWith(QLatin1String("01"))) ruleRefused = true;
        for (const QString& m : months)
            if (n.contains(m)) ruleRefused = true;
        for (const QString& d : numbers)
            if (n.contains(d)) ruleRefused = true;
        if (!in.loginCode.isEmpty() && n.contains(in.loginCode)) ruleRefused = true;
        if (n.right(2).toUpper() == QLatin1String("01")) ruleRefused = true;
        refused = ruleRefused || o.alarmMissing || o.safeMissing;
        for (QChar ch : n) {
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ++digits;
            else ++letters;
        }
        o.counted = true;
        o.ruleRed = digits < 2 || letters < 2;
        if (o.ruleRed) refused = true;
    }
    o.accepted = !refused;
    if (!o.accepted) {
        bool equal = !o.mismatch;
        o.mustContain = equal && (digits < 2 || letters < 2);
        // A missing code is said as such, not as an almost matching password.
        o.almostMatch = equal && n.size() >= 5 && digits >= 2 && letters >= 2 && ruleRefused;
    }
    return o;
}

bool matchesHistory(const QString& n, const QString& loginPassword, const QString& prev1, const QString& prev2,
                    const QString& prev3) {
    auto matches = [&](const QString& stored) {
        if (stored.isEmpty()) return false;
        if (isHash(stored)) return verify(stored, n);
        return samePositions(n, stored) >= 3;
    };
    return matches(prev1) || matches(prev2) || samePositions(n, loginPassword) >= 3 || matches(prev3);
}

void rejectAsAlmostMatching(Outcome& o) {
    o.accepted = false;
    o.almostMatch = true;
    o.mustContain = false;
}

QString expiryText(const QDate& today) {
    int day = today.day() >= 29 ? 28 : today.day();
    if (today.month() == 12) return QStringLiteral("%1/01/%2").arg(today.year() + 1).arg(day);
    return QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month() + 1).arg(day);
}

}  // namespace passwords
