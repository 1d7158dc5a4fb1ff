#pragma once
// The rules behind premium receipts, without widgets: the paid-until date,
// the arrears notice, the amount checks, the reversal of a cancelled receipt
// and the authorised receipt's credit.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

#include "shared/Slips.h"

namespace receipts {

// The last day of the month; February always ends on the 28th here, in leap
// years too, as every paid-until date on file does.
QDate monthEnd(int year, int month);
// A paid-until date as held on file: a missing one reads as the day the member
// panel shows for it.
QDate paidUntilOnFile(const QDate& stored);
// "31/3/2016" (shown); the stored form is db::sqlDate.
QString displayForm(const QDate& d);

struct PaidUntil {
    QDate date;
    int months = 0;   // whole months paid, after the first-half rule
};
// The paid-until date after a payment of `amount` (a whole number of
// premiums) on a policy paid until `current`: a date in the first half of a
// month leaves that month itself unpaid.
PaidUntil paidUntil(const QDate& current, int amount, int premium);
// The same month arithmetic with a number of premiums already counted.
PaidUntil movedBy(const QDate& current, int premiums);

// The arrears notice for the administrator: how many premiums must be paid
// (0: no notice), the marker "1" or "2", and whether the declaration may be signed.
struct Arrears {
    int premiums = 0;
    int marker = 0;
    bool canSign = true;
};
Arrears arrears(const QDate& today, const QDate& paidUntil);

// Leaving the amount field: anything but digits empties it; a branch cashier
// may take at most four premiums at once (more becomes one premium).
struct AmountCheck {
    QString text;
    bool refocus = false;
};
AmountCheck checkAmount(const QString& typed, int premium, bool headOfficeLike);
// "", "0", "00" ... : nothing to receipt.
bool isNothing(const QString& amount);
// An amount a receipt may carry: plain digits 0-9 only (no sign, blank,
// exponent or other script), above 0, at most kMaxAmount, and at most a
// hundred years of premiums, so the paid-until date stays a date.
inline constexpr int kMaxAmount = 999999;
bool amountAcceptable(const QString& typed, int premium);

// Cancelling a receipt of `amount`: the paid-until date moves back by the
// whole premiums in it and the credit gives back the rest.
struct Reversal {
    QDate date;
    int credit = 0;
    int months = 0;
};
Reversal reverse(const QDate& paidUntil, int amount, int premium, int credit);

// An authorised receipt of any amount: whole premiums (with the credit) move
// the date, the rest stays as credit.
struct Authorised {
    QDate date;
    int credit = 0;
    bool moved = false;   // false: below one premium, the date stays
};
Authorised authorised(const QDate& paidUntil, int credit, int amount, int premium);

// Payment-method texts by code (1 "Cash" ... 9 "Staff Payment"); empty otherwise.
QString methodText(int code);

// The greeting's season and year, shared with every slip writer.
using slips::festiveSeason;
using slips::comingYear;

}  // namespace receipts
