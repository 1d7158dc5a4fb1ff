#include "payments/ReceiptRules.h"

namespace receipts {

QDate monthEnd(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return QDate(year, month, days[month - 1]);
}

QDate paidUntilOnFile(const QDate& stored) { return stored.isValid() ? stored : QDate(1899, 12, 30); }

QString displayForm(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year()); }

PaidUntil movedBy(const QDate& current, int premiums) {
    int m = current.month() + premiums;
    int y = current.year();
    while (m > 12) {
        m -= 12;
        ++y;
    }
    while (m < 1) {
        m += 12;
        --y;
    }
    return {monthEnd(y, m), premiums};
}

PaidUntil paidUntil(const QDate& current, int amount, int premium) {
    int months = premium > 0 ? amount / premium : 0;
    if (current.day() >= 1 && current.day() <= 14) --months;
    return movedBy(current, months);
}

Arrears arrears(const QDate& today, const QDate& paidUntil) {
    const QDate oneMonth = paidUntil.addMonths(1);
    if (today > paidUntil && today < oneMonth) {
        if (today.day() > 15) return {2, 2, true};
        if (today.day() > 7) return {1, 1, true};
        return {};
    }
    if (today > oneMonth) {
        if (today > paidUntil.addMonths(3)) return {4, 2, false};
        if (today > paidUntil.addMonths(2)) return {3, 2, true};
        return {2, 2, true};
    }
    return {};
}

AmountCheck checkAmount(const QString& typed, int premium, bool headOfficeLike) {
    AmountCheck r{typed};
    for (QChar ch : typed)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            r.text.clear();
            break;
        }
    if (r.text.size() >= 2 && premium > 0 && r.text.toLongLong() / premium > 4 && !headOfficeLike) {
        r.text = QString::number(premium);
        r.refocus = true;
    }
    return r;
}

bool isNothing(const QString& amount) {
    for (QChar ch : amount)
        if (ch != QLatin1Char('0')) return false;
    return true;
}

bool amountAcceptable(const QString& typed, int premium) {
    if (typed.isEmpty() || typed.size() > 6) return false;
    for (QChar ch : typed)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    const int amount = typed.toInt();
    return amount > 0 && amount <= kMaxAmount && (premium <= 0 || amount / premium <= 1200);
}

Reversal reverse(const QDate& paidUntil, int amount, int premium, int credit) {
    Reversal r;
    r.months = premium > 0 ? amount / premium : 0;
    const int rest = amount - premium * r.months;
    r.credit = credit - rest;
    int back = r.months;
    if (r.credit < 0) {
        r.credit += premium;
        ++back;
    }
    // However far back it goes, the year follows the month.
    r.date = movedBy(paidUntil, -back).date;
    return r;
}

Authorised authorised(const QDate& paidUntil, int credit, int amount, int premium) {
    const int total = credit + amount;
    if (premium <= 0 || total < premium) return {paidUntil, total, false};
    int months = total / premium;
    if (paidUntil.day() < 15) --months;
    return {movedBy(paidUntil, months).date, total % premium, true};
}

QString methodText(int code) {
    static const char* const texts[] = {"Cash",       "Direct deposit", "Debit Order", "Postal Payment", "External Payments",
                                        "Stop Order", "Debit + Stop Order", "Debit",   "Staff Payment"};
    return code >= 1 && code <= 9 ? QString::fromLatin1(texts[code - 1]) : QString();
}

}  // namespace receipts
