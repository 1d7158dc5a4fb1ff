/*
 * Turns field texts into cents, adds them up and returns the texts to write, leaving the given
 * fields untouched. The three pricing runs each lay a Page over the fields and a fresh Result, so
 * a value set early in a run is what later reads see. The page run totals the fields, works out
 * the member upgrade, takes VAT and the policy value into account, then hands its own writes to
 * the upgrade run, whose figures win. A text that holds no amount ends a run with just that
 * field's name. Package deals take a separate path with fixed prices and no VAT.
 */
#include "funerals/ArrangePricing.h"

#include "shared/StockPrices.h"

namespace funerals::pricing {

namespace {

// 64-bit cents hold far more than any arrangement; the limit keeps the VAT's
// product within them too.
constexpr int kMaxDigits = 15;

// Tells an unfilled coffin upgrade from a filled one before the allowance comes off: a zero taken
// as an amount would end at -780.00.
bool isEmptyUpgrade(const QString& t) {
    return t.isEmpty() || t == QLatin1String(".00") || t == QLatin1String("0.00") || t == QLatin1String("0");
}

// Reads the fields with this run's writes laid over them.
class Page {
public:
    // Keeps references, so the fields and the Result must outlive the page. Assigning a new Result
    // to the same variable, as pagePricing does on a bad policy value, keeps the link intact.
    Page(const Fields& in, Result& r) : in_(in), r_(r) {}
    QString get(const QString& name) const {
        auto it = r_.writes.constFind(name);
        return it != r_.writes.constEnd() ? *it : in_.value(name);
    }
    void set(const QString& name, const QString& text) { r_.writes.insert(name, text); }
    // The field's amount; false (the field named) when it holds none.
    bool amount(const QString& name, Amount* a) {
        *a = read(get(name));
        // An empty field passes too, with 0 cents. On failure the writes and steps gathered so far
        // are dropped, so a caller must return at once and not add more.
        if (a->ok()) return true;
        r_.writes.clear();
        r_.trace.clear();
        r_.notAmount = name;
        return false;
    }
    void trace(Cents running, const char* marker, const QString& digits) {
        r_.trace << QString::number(running) + QLatin1Char(' ') + QLatin1String(marker) + QLatin1Char(' ') + digits;
    }
    // A text without a point gets ".00", as the page normalises it.
    void wholeRands(const QString& name, int longerThan) {
        // With a limit of 1 a lone "5" stays as it is; with 0 a single character is enough. The
        // amount is the same either way: "1500" and "1500.00" both read as 150000 cents.
        const QString t = get(name);
        if (t.size() > longerThan && !t.contains(QLatin1Char('.'))) set(name, t + QStringLiteral(".00"));
    }

private:
    const Fields& in_;
    Result& r_;
};

QString digitsOf(Cents c) { return QString::number(c < 0 ? -c : c); }

bool allUpgradesEmpty(const Page& p) {
    // Stricter than isEmptyUpgrade: a field holding "0.00" counts as filled here.
    for (const char* f : kUpgradeFields)
        if (!p.get(QLatin1String(f)).isEmpty()) return false;
    return true;
}

}  // namespace

// Characters that are no digit, point or leading minus are skipped. "R 1,500.5" leaves "1500" and
// "5", the decimals are padded to "50", and the result is 150050 cents.
Amount read(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    bool negative = false, seenDigit = false;
    QString whole, decimals;
    int points = 0;
    for (QChar ch : t) {
        if (ch.isDigit() && ch.unicode() < 128) {
            seenDigit = true;
            (points == 0 ? whole : decimals) += ch;
        } else if (ch == QLatin1Char('.')) {
            ++points;
        } else if (ch == QLatin1Char('-') && !seenDigit) {
            // A minus after the first digit is ignored, so "100-" reads as 100.00.
            negative = true;
        }
    }
    Amount a{Amount::NotAmount, 0};
    if (!seenDigit || points > 1 || decimals.size() > 2) return a;
    while (decimals.size() < 2) decimals += QLatin1Char('0');
    const QString digits = whole + decimals;
    // Decimals and leading zeros count towards the limit. Even 36 fields of this length add up to
    // less than 3.6e16 cents, and 14 times that still fits in 64 bits.
    if (digits.size() > kMaxDigits) return a;
    a.kind = Amount::Value;
    a.cents = digits.toLongLong();
    if (negative) a.cents = -a.cents;
    return a;
}

QString rands(Cents c) {
    // The sign is set apart because -5 / 100 is 0 and would lose it; -5 cents gives "-0.05".
    const Cents a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString stockSellPrice(const QString& code, const QString& stored) {
    const auto c = stockprice::cents(stockprice::Column::Sell, code, stored);
    return c ? rands(*c) : QString();
}

QString noPriceText(const QString& code, const QString& description, const QString& stored) {
    if (!stockSellPrice(code, stored).isEmpty()) return {};
    const QString row = QStringLiteral("%1 (stock code %2)").arg(description, code);
    if (stored.trimmed().isEmpty()) return QStringLiteral("%1 has no selling price on file: its amount is left empty.").arg(row);
    // Both texts go into one arg call, so a "%2" inside the stored text is not taken for a
    // placeholder.
    return QStringLiteral("The selling price \"%1\" of %2 is not a price: its amount is left empty.").arg(stored, row);
}

Cents vat(Cents c) {
    const Cents a = c < 0 ? -c : c;
    const Cents p = a * 14;
    // p is the VAT in hundredths of a cent, so 10000 is one rand. 7.18 gives 10052 and rounds to
    // 1.01; 7.14 gives 9996 and is cut to 0.99.
    const Cents v = p >= 10000 ? (p + 50) / 100 : p / 100;
    return c < 0 ? -v : v;
}

Result pagePricing(const Fields& in, const Options& o) {
    Result r;
    Page p(in, r);
    if (o.qrt) p.wholeRands(QStringLiteral("Edit194"), 1);

    Cents total = 0;
    for (size_t i = 0; i < kPageFields.size(); ++i) {
        const QString name = QLatin1String(kPageFields[i]);
        if (name == QLatin1String("Edit169")) {
            // Must come before the field is read, so that the amount set here is counted in this
            // same run.
            if (p.get(QStringLiteral("FunValue")) == QLatin1String("17000")) p.set(name, kRepatriation);
            const QString t = p.get(name);
            // A field holding its own name is skipped, since read would find the digits 169 in it
            // and add 169.00.
            if (t.isEmpty() || t == QLatin1String("Edit169")) continue;
        }
        Amount a;
        if (!p.amount(name, &a)) return r;
        if (a.kind == Amount::Empty) continue;
        total += a.cents;
        p.trace(total, QByteArray::number(qulonglong(i + 1)).constData(), digitsOf(a.cents));
    }

    Cents upgrade = 0;
    if (o.upgradeShown) {
        Amount a;
        const QString coffin = p.get(QStringLiteral("Edit406"));
        if (!isEmptyUpgrade(coffin)) {
            if (!p.amount(QStringLiteral("Edit406"), &a)) return r;
            upgrade += a.cents;
            p.trace(upgrade, "37", digitsOf(a.cents));
            // The upgrade is what the chosen coffin costs beyond the allowance. Edit406 "3000.00"
            // with CoffinAm "2500" gives 3000.00 - 1800.00 = 1200.00; a CoffinAm of exactly
            // 2000.00 keeps the 780.00.
            Cents allowance = 78000;
            if (p.get(QStringLiteral("PolTipe")).toUpper() != QLatin1String("EXECUTIVE")) {
                Amount cof;
                if (!p.amount(QStringLiteral("CoffinAm"), &cof)) return r;
                if (cof.cents > 200000) allowance = 180000;
            }
            upgrade -= allowance;
            p.trace(upgrade, "37a", digitsOf(allowance));
        }
        const char* markers[] = {"38", "39", "40", "41"};
        // Starts at 1 because entry 0, Edit406, was handled above with its allowance.
        for (int i = 1; i < 5; ++i) {
            if (!p.amount(QLatin1String(kUpgradeFields[size_t(i)]), &a)) return r;
            upgrade += a.cents;
            if (a.kind == Amount::Value) p.trace(upgrade, markers[i - 1], digitsOf(a.cents));
        }
        p.wholeRands(QStringLiteral("TentAm"), 0);
        p.trace(upgrade, "50", QString());
        // Takes off a fixed 800.00, whatever TentAm holds, while the groceries below come off at
        // their field's amount.
        if (o.noTent) upgrade -= 80000;
        p.wholeRands(QStringLiteral("GrocMonAm"), 0);
        if (o.noGroceries) {
            if (!p.amount(QStringLiteral("GrocMonAm"), &a)) return r;
            upgrade -= a.cents;
            p.trace(upgrade, "42", digitsOf(a.cents));
        }
    }

    const QString value = p.get(QStringLiteral("FunValue")).trimmed();
    bool whole = true;
    // The policy value is in whole rands: empty counts as 0, and "17000.00" is refused. The bound
    // keeps the later multiplication by 100 far from overflow.
    const qlonglong policy = value.isEmpty() ? 0 : value.toLongLong(&whole);
    if (!whole || policy > 10000000000LL || policy < -10000000000LL) {
        r = Result{};
        r.notAmount = QStringLiteral("FunValue");
        return r;
    }

    p.set(QStringLiteral("Label883"), rands(total));
    // With the five upgrade fields empty the label is "0.00", even when the tent or grocery
    // deductions made the sum negative.
    p.set(QStringLiteral("Label1927"), allUpgradesEmpty(p) ? QStringLiteral("0.00") : rands(upgrade));
    const Cents v = vat(total);
    p.trace(total, "54", digitsOf(v));
    p.set(QStringLiteral("Label886"), rands(v));
    p.set(QStringLiteral("Total"), kTotalCaption + rands(total + v));
    p.trace(total + v, "57", QString());
    // A total of 1500.00 has 210.00 VAT; against a policy of 2000 the balance is -290.00.
    const Cents balance = total + v - policy * 100;
    p.set(QStringLiteral("FunBal"), rands(balance));
    p.trace(balance, "58", QString());

    // upgradeVat reads Label1927, so it needs this run's figure and not the one the page came
    // with.
    Fields merged = in;
    for (auto it = r.writes.cbegin(); it != r.writes.cend(); ++it) merged.insert(it.key(), it.value());
    const Result u = upgradeVat(merged);
    if (!u.ok()) return u;
    // Goes in last: once an upgrade field is filled, its FunBal replaces the balance set above.
    for (auto it = u.writes.cbegin(); it != u.writes.cend(); ++it) r.writes.insert(it.key(), it.value());
    r.trace += u.trace;
    return r;
}

Result upgradeVat(const Fields& in) {
    Result r;
    Page p(in, r);
    if (allUpgradesEmpty(p)) {
        p.set(QStringLiteral("Label1929"), QStringLiteral("0.00"));
        return r;
    }
    Amount u;
    if (!p.amount(QStringLiteral("Label1927"), &u)) return r;
    // An upgrade of 1200.00 has 168.00 VAT and gives a balance of 1368.00.
    const Cents v = vat(u.cents);
    p.set(QStringLiteral("Label1929"), rands(v));
    p.set(QStringLiteral("FunBal"), rands(u.cents + v));
    p.trace(u.cents + v, "64", digitsOf(v));
    return r;
}

// Names are matched exactly, capitals and decimal commas included. The size stands in the header
// as well; removing a row without changing both leaves an entry with a null name and price 0.
const std::array<Package, 21> kPackages = {{
    {"Adult Plain Deal Coffin", 150000},    {"Adult Painted Flat Lid Coffin", 230000}, {"Adult Foil Flat Lid Coffin", 250000},
    {"Adult Raised Open face", 320000},     {"Adult Foil 3 Tier", 380000},             {"Adult Foil Crucifix", 380000},
    {"Adult Foil Coffin Oversize", 380000}, {"Adult Casket Painted", 480000},          {"Adult 3 Tier Casket", 650000},
    {"Adult Dome Casket", 950000},          {"Adult Super Dome", 1400000},             {"Child Plain Deal 1,6ft", 110000},
    {"Child Plain Deal 2,6ft", 120000},     {"Child Plain Deal 3,6ft", 130000},        {"Child Plain Deal 5ft", 140000},
    {"Child Painted Coffin 1,6ft", 140000}, {"Child Painted Coffin 2,6ft", 160000},    {"Child Painted Coffin 3,6ft", 180000},
    {"Child Painted Coffin 5ft", 210000},   {"Dome Casket Tranquility", 1800000},      {"Pine Quatro Coffin", 590000},
}};

std::optional<Cents> packagePrice(const QString& name) {
    for (const Package& p : kPackages)
        if (name == QLatin1String(p.name)) return p.price;
    return std::nullopt;
}

Cents optionAmount(bool lowering, bool executiveVehicle) {
    // Both options together cost 8000.00, less than twice the single 5000.00, so the amounts can't
    // simply be added.
    if (lowering && executiveVehicle) return 800000;
    if (lowering || executiveVehicle) return 500000;
    return 0;
}

bool isPackageDeal(bool listShown, bool chosen, bool newArrangement, const QString& text) {
    if (!listShown) return false;
    if (chosen) return true;
    // A new arrangement needs a chosen entry; its text alone doesn't make it a package deal.
    return !newArrangement && text.size() > 5 && text != QLatin1String("Not a package deal");
}

Result packagePricing(const Fields& in, const QString& package, bool lowering, bool executiveVehicle) {
    Result r;
    Page p(in, r);
    p.wholeRands(QStringLiteral("Edit194"), 1);
    Cents base = 0;
    // An empty field or a lone digit stays too short and leaves base at 0, while "50" has become
    // "50.00" by now and counts.
    if (p.get(QStringLiteral("Edit194")).size() > 3) {
        Amount a;
        if (!p.amount(QStringLiteral("Edit194"), &a)) return r;
        base = a.cents;
    }
    // "Adult 3 Tier Casket" with lowering and a transfer of 500.00 gives 500 + 6500 + 5000 =
    // 12000.00.
    if (const auto price = packagePrice(package))
        p.set(QStringLiteral("Total"), kTotalCaption + rands(base + *price + optionAmount(lowering, executiveVehicle)));
    return r;
}

}  // namespace funerals::pricing
