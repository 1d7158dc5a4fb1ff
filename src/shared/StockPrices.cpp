#include "shared/StockPrices.h"

namespace stockprice {

namespace {
constexpr int kMaxDigits = 9;
}

bool inRands(Column column, const QString& code) {
    return column == Column::Sell && code.left(2).compare(QLatin1String("CF"), Qt::CaseInsensitive) == 0;
}

namespace {
bool digitsOnly(const QString& t) {
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}
}  // namespace

std::optional<qint64> cents(Column column, const QString& code, const QString& stored) {
    const QString t = stored.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point), part = point < 0 ? QString() : t.mid(point + 1);
    if (whole.isEmpty() || whole.size() > kMaxDigits || !digitsOnly(whole)) return std::nullopt;
    if (point >= 0 && (part.isEmpty() || part.size() > 2 || !digitsOnly(part))) return std::nullopt;
    const qint64 n = whole.toLongLong();
    if (inRands(column, code)) return n * 100 + (part.isEmpty() ? 0 : part.leftJustified(2, QLatin1Char('0')).toLongLong());
    // Cents carry no fraction of their own.
    if (!part.isEmpty() && part.toLongLong() != 0) return std::nullopt;
    return n;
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
