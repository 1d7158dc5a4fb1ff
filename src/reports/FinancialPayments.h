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
// branch). The forms with `out` write each line as its row arrives; the
// others keep every line.

// Discounted receipts after 06:00 of `from` and before 23:59 of `to`.
QStringList discountLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});
void discountLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);
// Other receipts, then funeral receipts, written on the days from..to (both included).
QStringList otherPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});
void otherPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);
// The join date and the least paid-until date of a commission month.
struct CommissionWindow {
    QDate joined, paidUntil;
};
CommissionWindow commissionWindow(const QDate& month);
QStringList commissionLines(db::Connection& c, const QDate& month, const Lock& lock = {});
void commissionLines(db::Connection& c, const QDate& month, const Lock& lock, LineSink& out);
// Other receipts written on the days from..to (both included): recnr,
// recamount, paidfor, date, user.
QStringList tombPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock = {});
void tombPaymentLines(db::Connection& c, const QDate& from, const QDate& to, const Lock& lock, LineSink& out);

// Funerals recorded after today's day a year ago, with the plan of the
// member's first policy row (a funeral whose member has none is left out).
QStringList upgradeLines(db::Connection& c, const QDate& today, const Lock& lock = {});
void upgradeLines(db::Connection& c, const QDate& today, const Lock& lock, LineSink& out);

void install();

}  // namespace reports::finpay
