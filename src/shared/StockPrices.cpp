#include "shared/StockPrices.h"

namespace stockprice {

namespace {
constexpr int kMaxDigits = 9;
}

bool inRands(Column column, const QString& code) {
    return column == Column::Sell && code.left(2).compare(QLatin1String("CF"), Qt::CaseInsensitive) == 0;
}

std::optional<qint64> cents(Column column, const QString& code, const QString& stored) {
    const QString t = stored.trimmed();
    if (t.isEmpty() || t.size() > kMaxDigits) return std::nullopt;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    const qint64 n = t.toLongLong();
    return inRands(column, code) ? n * 100 : n;
}

std::optional<QString> stored(Column column, const QString& code, qint64 cents) {
    if (cents < 0) return std::nullopt;
    const bool rands = inRands(column, code);
    if (rands && cents % 100 != 0) return std::nullopt;
    const QString t = QString::number(rands ? cents / 100 : cents);
    if (t.size() > kMaxDigits) return std::nullopt;
    return t;
}

}  // namespace stockprice
