#pragma once
// Lines of the payment files as the banks and agencies write them.
#include <QtCore/QString>

namespace testing_hvx {

// A debit-order result line: reference, account holder (null: the name is in
// the reference field), amount in cents, the bank's status and reason.
inline QString debitLine(const QString& f1, const QString& name, const QString& cents, const QString& status,
                         const QString& reason = {}) {
    QString l = f1 + QLatin1Char(',');
    if (!name.isNull()) l += name + QLatin1Char(',');
    return l + QStringLiteral("01,250655,") + cents + QStringLiteral(",20240601,AB,1234567890,SAVINGS ACCOUNT OF THE MEMBER,") + status +
           QStringLiteral(",00,") + reason;
}

// A stop-order line: reference, 31 characters not read, four-character
// amount, digits, then the payer's name.
inline QString stopLine(const QString& reference, const QString& amount, const QString& payer) {
    return QStringLiteral("60") + reference + QStringLiteral("   ") + QString(31, QLatin1Char('.')) + amount + QStringLiteral("12") + payer +
           QStringLiteral(" EMPLOYER 44");
}

// A pensioner line: the member number in characters 2 to 9, the amount in 25 and 26.
inline QString pensionerLine(const QString& member, const QString& amount) {
    return QLatin1Char('X') + member + QString(15, QLatin1Char(' ')) + amount + QStringLiteral(" PENSION");
}

}  // namespace testing_hvx
