#pragma once
// The three documents of a tombstone order drawn on the printer canvas: the
// printed order the family signs, the payment acknowledgement, and the
// purchase order to the stone supplier (laid out in a 600 dpi page's dots).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>
#include <vector>

class Config;
struct Session;
namespace print { class Canvas; }

namespace tombstones {

// The order's fields as its pages show them.
struct PrintedOrder {
    qlonglong tranid = 0;
    QDate received, erectDate, collectDate, birth, death;
    QString branch, stoneNr, purchaser, telW, telH, telC, destination, graveClean, graveCover;
    QString stoneName, mess1, mess2, deceased, balance, arrangeName, orderNr, trNr;
    bool layby = false;
};

// The firm's texts of the purchase order (hvx.conf): the VAT number, post
// box, postal town and code, head office telephone, the supplier's name and
// the street address lines of the order's branch (none for most branches).
struct Firm {
    QString vat, box, town, tel, supplier;
    QStringList branchLines;
};
Firm firm(const Config& conf, const QString& branch);

// Row -> text of the printed order (rows 1 to 3 the receipt header).
std::vector<std::pair<int, QString>> orderRows(const Session& s, const PrintedOrder& o);
void drawOrder(print::Canvas& c, const Session& s, const PrintedOrder& o);
std::vector<std::pair<int, QString>> acknowledgementRows(const Session& s, const PrintedOrder& o, const QDateTime& now);
void drawAcknowledgement(print::Canvas& c, const Session& s, const PrintedOrder& o, const QDateTime& now);

// A date as year/month/day without leading zeros.
QString ymd(const QDate& d);

// The purchase order, in the dots of a 600 dpi page. `amount` as typed.
struct PurchaseOrder {
    PrintedOrder order;
    QString amount;
    QDate today;
};
void drawPurchaseOrder(print::Canvas& page, const Firm& f, const PurchaseOrder& p);
// Why the purchase order may not be printed, or empty.
QString purchaseRefusal(const QString& pastelNr, const QString& amount);

}  // namespace tombstones
