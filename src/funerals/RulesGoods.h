#pragma once
// The goods and services page's amount rules that need no widgets: the
// two-decimal form, the coffin's price limits, the shroud and flower
// minimums (compared in cents), the commissions, and the lowering charge.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace funerals::goods {

using Cents = qint64;

// ".00" added to a text that holds no "." ("1500" -> "1500.00").
QString twoDecimals(const QString& text);
// The mortuary amount on leaving it: empty -> "0.00", "350" -> "350.00", "0.0" -> "0.00".
QString mortAmount(const QString& text);

// An amount text in cents; empty, or a text that holds no amount, is none.
std::optional<Cents> cents(const QString& text);
QString text(Cents c);   // "1650.00"

// The coffin amount within the coffin's stock limits (as stored), for a
// user who may not override them; an empty limit is no limit.
QString coffinWithinLimits(const QString& amount, const QString& minsell, const QString& maxsell);
// The minimum as stored when the amount is below it, else the amount.
QString atLeast(const QString& amount, const QString& minsell);

// The percentage commission: 10 % of the coffin amount, cut to the cent.
Cents percentCommission(Cents coffin);
// Amount texts summed in cents (an empty or unreadable text counts 0).
QString sum(const QStringList& amounts);

// A lowering charge that removes the device: empty, "0", "0.0" or "0.00".
bool zeroCharge(const QString& text);

}  // namespace funerals::goods
