#pragma once
// Cash sales at a branch, apart from their widgets: amounts as the sales panel
// shows them, finding an item of the operator's branch by code or barcode,
// the sale's save (receipt number, stock postings and receipt row in one
// transaction) and its slip.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace db { class Connection; }
namespace slips { struct Who; }
struct Session;

namespace stock::sales {

// Rights position (from 0) "Misc : Cash Sales".
inline constexpr int kCashSales = 47;

namespace text {
inline const QString kNoRight = QStringLiteral("You may not make cash sales.");
inline const QString kChooseItem = QStringLiteral("Choose a stock item first.");
inline const QString kNoQuantity = QStringLiteral("Enter the amount to sell.");
inline const QString kNotWhole = QStringLiteral("The amount to sell must be a whole number of items, at most 999999.");
inline const QString kNoLines = QStringLiteral("Add the items sold first.");
inline const QString kReceivedDiffers = QStringLiteral("The amount received must equal the sales total.");
QString noCounter(const QString& branch);
QString lineGone(const QString& code, const QString& branch);
QString noPrice(const QString& code);
QString saved(qlonglong number);
QString savedNotPrinted(qlonglong number);
}  // namespace text

// Cents as the sales panel, the slip and the receipt row show them: "." before
// the last two digits, "0." before two digits and "0.0" before one (5: 0.05,
// 12345: 123.45), at every length.
QString showAmount(qlonglong cents);
// A line's amount: the unit price in cents (a coffin's whole rands read as
// cents by the unit rule of stock prices) times the quantity.
qlonglong lineCents(qlonglong unitCents, qlonglong quantity);
// A quantity as typed: digits only (at most six), else none.
std::optional<qlonglong> quantity(const QString& typed);
// An amount received as typed, in cents: a decimal number whose digits past
// the second decimal are zeros ("123.5" is 12350); none for anything else.
std::optional<qlonglong> receivedCents(const QString& typed);

// An item of the operator's branch as the sale reads it.
struct Item {
    QString code, description;
    std::optional<qlonglong> price;   // SellPrice in cents; none when it holds no price
};
// The first row of the branch with that code, or with that barcode; one round trip.
std::optional<Item> byCode(db::Connection& c, const QString& branch, const QString& code);
std::optional<Item> byBarcode(db::Connection& c, const QString& branch, const QString& barcode);

struct SaleLine {
    QString code, description;
    qlonglong price = 0;      // of one item, in cents
    qlonglong quantity = 0;
    qlonglong cents() const { return lineCents(price, quantity); }
};
qlonglong total(const std::vector<SaleLine>& lines);

struct Sold {
    QString refusal;          // why nothing was saved
    qlonglong number = 0;     // the receipt number
};
// The sale in one transaction with a save key: the receipt number from the
// branch's otherrec counter, every line out of the branch's stock with its
// journal row, and the otherkwit row. A line whose stock row has gone from the
// branch refuses the whole sale, naming it; nothing is then written.
Sold sell(db::Connection& c, const Session& s, const std::vector<SaleLine>& lines);

// The slip's lines, in the order they print.
QStringList slipLines(const slips::Who& who, const std::vector<SaleLine>& lines, qlonglong number);
// Prints the slip on the printer that was in use at login (chosen again when
// another was chosen since) and opens the cash drawer. False, after telling
// the operator that the sale is saved, when no slip came out.
bool printSlip(Session& s, const QStringList& lines, qlonglong number);

}  // namespace stock::sales
