#pragma once
// The one unit rule of the stock prices, for every reader and writer of them
// (the stock screens, the import, the cash sale, the arrangement wizard,
// special orders): BuyPrice and SellPrice are the digits of a whole number of
// cents, except SellPrice of a coffin (codes beginning "CF", in any case),
// which is whole rands.
#include <QtCore/QString>
#include <optional>

namespace stockprice {

enum class Column { Buy, Sell };

// The column holds whole rands for this code (a coffin's selling price).
bool inRands(Column column, const QString& code);
// A stored price in cents; none when it is not digits only (at most nine, so
// no total of a sale can overflow). Older values stored with decimals
// ("2000.00") are read in the same unit: a coffin's rands may carry cents,
// a price in cents only zeros after its point.
std::optional<qint64> cents(Column column, const QString& code, const QString& stored);
// Cents as the column stores them for the code; none when they are negative,
// too many, or a coffin's selling price with cents left over.
std::optional<QString> stored(Column column, const QString& code, qint64 cents);

}  // namespace stockprice
