/*
 * Amount texts are turned into whole cents, compared or added there, and handed back as text, so
 * no floating-point rounding comes in. A text that holds no amount gives none from cents(), which
 * the limit rules take as nothing to compare and sum() takes as 0.
 */
#include "funerals/RulesGoods.h"

#include "funerals/ArrangePricing.h"

namespace funerals::goods {

QString twoDecimals(const QString& t) { return t.contains(QLatin1Char('.')) ? t : t + QStringLiteral(".00"); }

QString mortAmount(const QString& t) {
    QString out = t.isEmpty() ? QStringLiteral("0.00") : t;
    out = twoDecimals(out);
    // A "0.0" already holds a point, so twoDecimals left it as it was.
    if (out == QLatin1String("0.0")) out = QStringLiteral("0.00");
    return out;
}

std::optional<Cents> cents(const QString& t) {
    const pricing::Amount a = pricing::read(t);
    if (a.kind != pricing::Amount::Value) return std::nullopt;
    return a.cents;
}

QString text(Cents c) { return pricing::rands(c); }

QString coffinWithinLimits(const QString& amount, const QString& minsell, const QString& maxsell) {
    const auto a = cents(amount);
    if (!a) return amount;
    const auto lo = cents(minsell), hi = cents(maxsell);
    QString out = amount;
    if (lo && *a < *lo) out = minsell;
    if (hi && *hi < *a) out = maxsell;   // against the amount as typed
    return out;
}

QString atLeast(const QString& amount, const QString& minsell) {
    const auto a = cents(amount), lo = cents(minsell);
    return a && lo && *a < *lo ? minsell : amount;
}

// Whole-number division drops what is below a cent: 12345 gives 1234.
Cents percentCommission(Cents coffin) { return coffin / 10; }

QString sum(const QStringList& amounts) {
    Cents total = 0;
    for (const QString& a : amounts) total += cents(a).value_or(0);
    return text(total);
}

// The text is compared, not its value, so "0.000" does not count as zero.
bool zeroCharge(const QString& t) {
    return t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("0.0") || t == QLatin1String("0.00");
}

}  // namespace funerals::goods
