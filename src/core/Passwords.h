#pragma once
// Operator passwords: salted hashes, the change policy and the expiry date.
#include <QtCore/QDate>
#include <QtCore/QString>

namespace passwords {

QString hash(const QString& password);
bool isHash(const QString& stored);
// Verifies a typed password against a stored value; a value that is not yet a
// hash (an old row) is compared exactly.
bool verify(const QString& stored, const QString& typed);

// Counts the positions, up to the shorter length, holding the same character.
int samePositions(const QString& a, const QString& b);

struct Input {
    QString newPass, retyped;
    QString loginCode;       // as typed on the login panel
    bool alarmVisible = false;
    QString alarm;
    bool safeVisible = false;
    QString safe1, safe2;
};

struct Outcome {
    bool accepted = false;
    bool mismatch = false;       // "These passwords must be the same."
    bool mustContain = false;    // "Must contain 2 numbers and 2 letters."
    bool almostMatch = false;    // "This password allmost matches ..." (the history only)
    QString rule;                // the first rule of the fixed policy the password broke, said as such
    bool alarmMissing = false;   // the alarm code is shown but shorter than 4 characters
    bool safeMissing = false;    // a safe code is shown but shorter than 4 characters
    bool counted = false;        // the digit and letter counts were taken
    bool ruleRed = false;        // the two-line rule in red (only when counted)
};

// The fixed policy; the history is checked by the caller with
// `matchesHistory` only when this accepts.
Outcome checkPolicy(const Input& in);
// The history: the login password is compared by position; the previous passwords,
// held as hashes, are checked for exact reuse (a clear old value by position).
bool matchesHistory(const QString& n, const QString& loginPassword, const QString& prev1, const QString& prev2,
                    const QString& prev3);
// Applies the history result to an outcome of checkPolicy.
void rejectAsAlmostMatching(Outcome& o);

// One month ahead; December rolls to "01" of the next year; days 29 to 31 become 28.
QString expiryText(const QDate& today);

}  // namespace passwords
