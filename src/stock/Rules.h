#pragma once
// The stock screens' rules without widgets: prices as digit texts of cents,
// the branch rule of the booking panels, the statistics' cut-off days and the
// inventory file.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>
#include <vector>

#include "shared/StockPrices.h"

struct Session;

namespace stock {

// A text that holds nothing: empty or a single blank.
inline bool blank(const QString& t) { return t.isEmpty() || t == QLatin1String(" "); }

// Rights positions (from 0) of the stock screens.
inline constexpr int kEditStock = 16;      // "Edit Stock Items"
inline constexpr int kTransferStock = 17;  // "Tranfer Stock"
inline constexpr int kViewStock = 18;      // "View Stock"
// A right as it stands in the operator's users row now (one read a press),
// for the check a save makes as it runs: one withdrawn while the operator
// stays logged in counts from the next press. A session outside a window
// has only the rights it was given.
bool grantedNow(const Session& s, int index);
bool refusedNow(const Session& s, int index);

// A price as stored (digits of cents) as the stock screens show it: "." before
// the last two digits (1250: 12.50), "0.0" or "0." before one or two digits
// (5: 0.05). Values of more than seven characters show empty.
QString showPrice(const QString& cents);
// A price as typed turned into digits of cents: a "," (else a ".") followed by
// two characters is dropped, followed by one gets a "0" after the figure, and
// a figure without either gets "00" (12 -> 1200, 12,5 -> 1250, 12.50 -> 1250).
// Anything else stays as typed.
QString enterPrice(const QString& typed);
// Whether a converted price is digits only (what the money rule can show).
bool isCents(const QString& price);
// A stored price of the code as the stock screens show it: read in cents by
// the unit rule, then shown as above (a coffin's selling price of 4500 rands
// shows 4500.00). A stored text that is no price shows as stored.
QString showStored(stockprice::Column column, const QString& code, const QString& stored);

// A quantity booked, as typed: digits only (blanks around them aside), above
// 0 and of at most six digits; none for anything else ("-5", "+5", "0", "1.5").
std::optional<int> quantity(const QString& typed);

// The booking panels' branch rule: "Head Office", "Finance" and "WorkShop" may
// book for any branch, every other user only for the own branch.
bool mayBookFor(const QString& userBranch, const QString& branch);

// The movement counts' cut-off days: six and twelve months before today, the
// day clamped to the last day of that month (31 August: 28 or 29 February).
QDate sixMonthsBefore(const QDate& today);
QDate twelveMonthsBefore(const QDate& today);

// "Please wait ! Loading : <n x 100 / 1620> %".
QString loadingText(int n);

// The inventory file: nine header lines, then records of two lines: the code
// before the first comma and the quantity between the fourth and the fifth,
// then the description between its first and last character.
struct InventoryRecord {
    int line = 0;              // the record's first line in the file, from 1
    QString code;
    int onHand = 0;
    QString description;
};
struct Inventory {
    std::vector<InventoryRecord> records;
    int badLine = 0;           // the first malformed line (0: none)
    QString why;               // what is wrong with it
};
// Windows-1252 text; CR LF or LF line ends. A record line with fewer than five
// commas, no code or a quantity that is not a whole number of 0 or more (of
// at most six digits) is refused with its line; a last record without its
// second line has no description.
Inventory readInventory(const QByteArray& file);

}  // namespace stock
