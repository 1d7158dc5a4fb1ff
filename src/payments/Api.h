#pragma once
// What other subsystems may ask of the premium receipts: whether receipt
// numbers are taken, and the slip of a payment taken elsewhere (a branch
// application's first premium) on the receipt printer.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }

class PaymentsApi {
public:
    virtual ~PaymentsApi() = default;
    // The first of the numbers that no receipt carries, in the order given;
    // empty when every one is taken.
    virtual QString freeReceiptNumber(db::Connection& c, const QStringList& candidates) = 0;
    // Prints the slip of a payment (the four header lines large, the rest
    // small, one line a pitch) on the receipt printer and opens its cash
    // drawer. False, after telling the operator that `what` is saved but not
    // printed, when no slip came out.
    virtual bool printPaymentSlip(const QStringList& lines, const QString& what) = 0;
};
