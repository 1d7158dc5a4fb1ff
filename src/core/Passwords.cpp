/*
 * Hashes and checks passwords through libsodium, and judges new ones by fixed rules and by
 * likeness to earlier ones. Stored values may be hashes or clear text, and isHash decides which
 * way verify and matchesHistory compare them. checkPolicy and rejectAsAlmostMatching report
 * through an Outcome of flags, while hash throws when libsodium cannot be started or memory runs
 * out.
 */
#include "core/Passwords.h"

#include <sodium.h>

#include <QtCore/QStringList>
#include <algorithm>
#include <stdexcept>

namespace passwords {
namespace {
// Interactive limits with a 32 MiB memory cost keep a login well under a
// tenth of a second while still costing an attacker real memory per guess.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMem = 32u * 1024 * 1024;

void init() {
    // A static local is initialised once even when threads meet here, which matters because the
    // login verifies on a thread of its own. sodium_init gives 1 when it was already done, hence
    // the test for 0 or more.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString hash(const QString& password) {
    init();
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The resulting text carries its salt and cost settings, so verify needs nothing besides it.
    // The salt is random, so hashing the same password twice gives different texts, and hashes
    // cannot be compared as strings.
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

// Counts equal characters at equal places, up to the shorter length and minding case: "abcde" and
// "abxde1" give 4.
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
        // Every rule is looked at; the first one broken, in this order, is the one named.
        auto broke = [&](bool broken, const char* why) {
            if (broken && o.rule.isEmpty()) o.rule = QString::fromLatin1(why);
        };
        broke(first3.contains(n.left(3).toUpper()) || n.left(4).toUpper() == QLatin1String("LOVE"),
              "The password may not begin with a month's first three letters, GOD, SEX, HVX, VEL, TES or LOVE.");
        o.alarmMissing = in.alarmVisible && in.alarm.size() < 4;
        o.safeMissing = in.safeVisible && (in.safe1.size() < 4 || in.safe2.size() < 4);
        broke(n.startsWith(QLatin1String("01")), "The password may not begin with 01.");
        // Looks for lower case only, anywhere in the password: "x9mar7" breaks this rule, "x9Mar7"
        // does not. The opening letters are tested above in any case.
        broke(std::any_of(months.begin(), months.end(), [&](const QString& m) { return n.contains(m); }),
              "The password may not hold a month's first three letters in lower case (jan, feb ...).");
        broke(std::any_of(numbers.begin(), numbers.end(), [&](const QString& d) { return n.contains(d); }),
              "The password may not hold 12, 13, 14 or 15.");
        broke(!in.loginCode.isEmpty() && n.contains(in.loginCode), "The password may not hold your login code.");
        broke(n.right(2).toUpper() == QLatin1String("01"), "The password may not end with 01.");
        refused = !o.rule.isEmpty() || o.alarmMissing || o.safeMissing;
        // Whatever is not 0 to 9 counts as a letter, signs and spaces included: "90#-x" has two
        // digits and three letters.
        for (QChar ch : n) {
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ++digits;
            else ++letters;
        }
        o.counted = true;
        o.ruleRed = digits < 2 || letters < 2;
        if (o.ruleRed) refused = true;
    }
    o.accepted = !refused;
    // "Must contain 2 numbers and 2 letters." also for a password shorter than 5.
    if (!o.accepted) o.mustContain = !o.mismatch && (digits < 2 || letters < 2);
    return o;
}

// A hash can only reveal an identical password, so likeness is judged just for clear values and
// the login password: three equal places are enough, as with "abc99" and "abd98".
bool matchesHistory(const QString& n, const QString& loginPassword, const QString& prev1, const QString& prev2,
                    const QString& prev3) {
    auto matches = [&](const QString& stored) {
        if (stored.isEmpty()) return false;
        if (isHash(stored)) return verify(stored, n);
        return samePositions(n, stored) >= 3;
    };
    return matches(prev1) || matches(prev2) || samePositions(n, loginPassword) >= 3 || matches(prev3);
}

// Replaces an earlier verdict, clearing the other messages so that the likeness is the reason
// given.
void rejectAsAlmostMatching(Outcome& o) {
    o.accepted = false;
    o.almostMatch = true;
    o.mustContain = false;
    o.rule.clear();
}

QString expiryText(const QDate& today) {
    // Day 28 exists in each month, so moving on one month always gives a real date: 31 January
    // 2023 becomes "2023/2/28". December needs the next year: 5 December 2023 gives "2024/01/5".
    int day = today.day() >= 29 ? 28 : today.day();
    if (today.month() == 12) return QStringLiteral("%1/01/%2").arg(today.year() + 1).arg(day);
    return QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month() + 1).arg(day);
}

}  // namespace passwords
