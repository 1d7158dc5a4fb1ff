#pragma once
// Payment lists of the Financial tab: receipts that carried a member
// discount, other payments with the funeral receipts of the same days, the
// commission list of new policies, and the tombstone payments.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "reports/Catalogue.h"

namespace db { class Connection; }

namespace reports::finpay {

// Each list keeps to the branch `lock` holds the operator to (none: every
// branch), and writes each line to `out` as its row arrives.

// Discounted receipts after 06:00 of `from` and before 23:59 of `to`.
void discountLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);
// Other receipts, then funeral receipts, written on the days from..to (both included).
void otherPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);
// The join date and the least paid-until date of a commission month.
struct CommissionWindow {
    QDate joined, paidUntil;
};
CommissionWindow commissionWindow(const QDate& month);
void commissionLines(db::Connection& c, const QDate& month, const Lock& lock, LineSink& out);
// Other receipts written on the days from..to (both included): recnr,
// recamount, paidfor, date, user.
void tombPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);

// Funerals recorded after today's day a year ago, with the plan of the
// member's first policy row (a funeral whose member has none is left out).
void upgradeLines(db::Connection& c, const QDate& today, const Lock& lock, LineSink& out);

void install();

}  // namespace reports::finpay
