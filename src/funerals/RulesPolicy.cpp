// The company's price list for page 1 as data: goods and fees (two tables,
// one for pensioners), tent, lowering and allowances (likewise), the
// benefits by relationship, and the page-2 coffin amounts.
#include "funerals/RulesPolicy.h"

namespace funerals::policy {

namespace {

// Differs from E in effect: with D, a value written by an earlier ticked size survives.
constexpr Cell D = nullptr;   // the row does not write the field
constexpr Cell E = "";        // the row empties it
// The sizes are single bits, so a row can serve several: AD | OV is 16 + 32 = 48 and matches
// either size.
constexpr int SB = StillBorn, C5 = Upto5, C13 = Upto13, C21 = Upto21, AD = Adult, OV = OverSize;

// VehCost, Coffin, CoffinAm, AdminAm, HandAm, BodyBagAm, ServAm, Shroud, ShroudAm.
constexpr GoodsRow kGoods[] = {
    {"Economy", SB, {"150.00", "Painted Coffin - 1ft6", "260.00", "365.00", "102.19", D, D, D, D}},
    {"Economy", C5, {"375.00", "Painted Coffin - 3ft", "400.00", "365.00", "145.79", "30.00", D, D, D}},
    {"Economy", C13, {"375.00", "Painted Coffin - 4ft", "750.00", "365.00", "189.00", "30.00", "45.39", D, D}},
    {"Economy", C21, {"375.00", "Painted Coffin - 6ft", "1200.00", "115.00", "189.00", "30.00", "175.37", D, D}},
    {"Economy", AD | OV, {"2382.16", "Painted Coffin - 6ft", "1850.00", "365.00", "189.00", "120.00", "0.00", D, D}},
    {"Luxury", SB, {"180.00", "Painted Coffin - 1ft6", "350.00", "365.00", "189.00", D, "231.79", D, D}},
    {"Luxury", C5, {"450.00", "Painted Coffin - 3ft", "550.00", "365.00", "189.00", "30.00", "345.98", D, D}},
    {"Luxury", C13, {"450.00", "Painted Coffin - 4ft", "850.00", "449.26", "327.53", "30.00", "445.38", "Satin", "255.00"}},
    {"Luxury", C21, {"375.00", "Foil Coffin - Raised Open Faced", "2700.00", "365.00", "331.98", "30.00", "475.37", D, D}},
    {"Luxury", AD | OV, {"3300.00", "Casket - 6ft Painted", "3243.12", "365.00", "189.00", "30.00", "222.35", D, D}},
    {"Pensioner", AD | OV, {"800.00", "Painted Coffin - 6ft", "1500.00", "365.00", "189.00", "30.00", "190.56", D, D}},
    {"Old Age", AD | OV, {"800.00", "Painted Coffin - 6ft", "1265.19", "365.00", "189.00", "30.00", "48.18", D, D}},
    {"Executive", SB, {"150.00", "Painted Coffin - 1ft6", "260.00", "365.00", "102.19", D, D, D, D}},
    {"Executive", C5, {"375.00", "Painted Coffin - 4ft", "400.00", "365.00", "145.79", "30.00", D, D, D}},
    {"Executive", C13, {"375.00", "Painted Coffin - 4ft", "750.00", "365.00", "189.00", "30.00", "45.39", D, D}},
    {"Executive", C21, {"375.00", "Plain Deal Coffin - 6ft", "950.00", "365.00", "189.00", "30.00", "175.37", D, D}},
    {"Executive", AD | OV, {"2382.16", "Foil Coffin - Raised Open Faced", "2727.19", "365.00", "189.00", "120.00", "331.96", D, D}},
    {"Golden", SB, {"180.00", "Painted Coffin - 6ft", "350.00", "365.00", "189.00", D, "231.79", D, D}},
    {"Golden", C5, {"450.00", "Painted Coffin - 3ft", "550.00", "365.00", "189.00", "30.00", "345.98", D, D}},
    {"Golden", C13, {"450.00", "Painted Coffin - 4ft", "850.00", "449.26", "327.53", "30.00", "445.39", "Satin", "255.00"}},
    {"Golden", C21, {"375.00", "Foil Coffin - Raised Open Faced", "2700.00", "365.00", "331.98", "30.00", "475.37", D, D}},
    {"Golden", AD, {"3300.00", "Painted Coffin - 6ft", "4313.23", "587.04", "189.00", "120.00", "331.96", D, D}},
    {"Golden", OV, {"3300.00", "Casket - 6ft Painted", "4313.23", "587.04", "189.00", "120.00", "331.96", D, D}},
};

// Same layout and lookup as kGoods, used when the caller asks for the pensioner tables. An adult
// on Economy has a vehicle cost of "375.00" here against "2382.16" there. Executive has separate
// Adult and OverSize rows because their amounts differ. Pensioner and Old Age have no rows for the
// smaller sizes, so ticking one of those writes nothing.
constexpr GoodsRow kGoodsPensioner[] = {
    {"Economy", SB, {"150.00", "Painted Coffin - 1ft6", "260.00", "365.00", "102.19", D, D, D, D}},
    {"Economy", C5, {"375.00", "Painted Coffin - 3ft", "400.00", "365.00", "145.79", "30.00", D, D, D}},
    {"Economy", C13, {"375.00", "Painted Coffin - 4ft", "750.00", "365.00", "189.00", "30.00", "45.39", D, D}},
    {"Economy", C21, {"375.00", "Painted Coffin - 6ft", "1200.00", "115.00", "189.00", "30.00", "175.37", D, D}},
    {"Economy", AD | OV, {"375.00", "Painted Coffin - 6ft", "1200.00", "365.00", "189.00", "30.00", "222.35", D, D}},
    {"Luxury", SB, {"180.00", "Painted Coffin - 1ft6", "350.00", "365.00", "189.00", D, "231.79", D, D}},
    {"Luxury", C5, {"450.00", "Painted Coffin - 3ft", "550.00", "365.00", "189.00", "30.00", "345.98", D, D}},
    {"Luxury", C13, {"450.00", "Painted Coffin - 4ft", "850.00", "449.26", "327.53", "30.00", "445.38", "Satin", "255.00"}},
    {"Luxury", C21, {"375.00", "Foil Coffin - Raised Open Faced", "2700.00", "365.00", "331.98", "30.00", "475.37", D, D}},
    {"Luxury", AD | OV, {"450.00", "Casket - 6ft Painted", "3000.00", "365.00", "189.00", "30.00", "279.31", D, D}},
    {"Pensioner", AD | OV, {"375.00", "Painted Coffin - 6ft", "1200.00", "365.00", "189.00", "30.00", "425.37", D, D}},
    {"Old Age", AD | OV, {"375.00", "Painted Coffin - 6ft", "1200.00", "365.00", "189.00", "30.00", "48.18", D, D}},
    {"Executive", SB, {"150.00", "Painted Coffin - 1ft6", "260.00", "365.00", "102.19", D, D, D, D}},
    {"Executive", C5, {"375.00", "Painted Coffin - 3ft", "400.00", "365.00", "145.79", "30.00", D, D, D}},
    {"Executive", C13, {"375.00", "Painted Coffin - 4ft", "750.00", "365.00", "189.00", "30.00", "45.39", D, D}},
    {"Executive", C21, {"375.00", "Plain Deal Coffin - 6ft", "950.00", "365.00", "189.00", "30.00", "175.37", D, D}},
    {"Executive", AD, {"375", "Painted Coffin - 6ft", "1200", "365.00", "189.00", "30.00", "331.96", D, D}},
    {"Executive", OV, {"2382.16", "Painted Coffin - 6ft", "2727.19", "365.00", "189.00", "120.00", "331.96", D, D}},
    {"Golden", SB, {"180.00", "Painted Coffin - 1ft6", "350.00", "365.00", "189.00", D, "231.79", D, D}},
    {"Golden", C5, {"450.00", "Painted Coffin - 3ft", "550.00", "365.00", "189.00", "30.00", "345.98", D, D}},
    {"Golden", C13, {"450.00", "Painted Coffin - 4ft", "850.00", "449.26", "327.53", "30.00", "445.39", "Satin", "255.00"}},
    {"Golden", C21, {"375.00", "Foil Coffin - Raised Open Faced", "2700.00", "365.00", "331.98", "30.00", "475.37", D, D}},
    {"Golden", AD | OV, {"3300.00", "Casket - 6ft Painted", "4313.23", "587.04", "189.00", "120.00", "331.96", D, D}},
};

// TentAm, LowerAm, ProgQuan, ProgAm, MortAm, StoneAm, GraveTentAm, GrocMonAm, Edit169.
constexpr std::array<Cell, 9> kNone = {D, D, D, D, D, D, D, D, "0"};
// Cells are matched to kAllowanceFields by position, so here just ProgAm and Edit169 are written.
// Moving a cell would put its amount in another field without any error.
constexpr std::array<Cell, 9> kProgrammes = {D, D, D, "263.00", D, D, D, D, "0"};
// Used by the Upto21 rows; the mortuary, stone, grave-tent and grocery fields are left alone.
constexpr std::array<Cell, 9> kYouth = {"1000.00", "600.00", "100", "263.00", D, D, D, D, "0"};

// The last value of a row is false for adult and oversize under Economy, Luxury, Executive and
// Golden, and true elsewhere. MortAm is not in kEmptied, so the E in the Pensioner and Old Age
// rows is what clears an amount left by an earlier policy choice; D would leave it standing.
constexpr AllowanceRow kAllowances[] = {
    {"Economy", SB | C5 | C13, kNone, true},
    {"Economy", C21, kYouth, true},
    {"Economy", AD | OV, {"800.00", "1200.00", "100", "450.00", "450", "1475.00", "400", "1500.00", "0"}, false},
    {"Luxury", SB, kNone, true},
    {"Luxury", C5 | C13, kProgrammes, true},
    {"Luxury", C21, kYouth, true},
    {"Luxury", AD | OV, {"800.00", "1200.00", "100", "450.00", "450.00", "2850.00", "400", "2200.00", "0"}, false},
    {"Pensioner", AD | OV, {D, "800.00", "100", "300.00", E, D, "150", "500.00", "0"}, true},
    {"Old Age", AD | OV, {D, "800.00", "100", "300.00", E, D, "150", D, "0"}, true},
    {"Executive", SB | C5 | C13, kNone, true},
    {"Executive", C21, kYouth, true},
    {"Executive", AD | OV, {"800.00", "1200.00", "100", "450.00", "450.00", "1475.00", "400", "5000.00", "0"}, false},
    {"Golden", SB, kNone, true},
    {"Golden", C5 | C13, kProgrammes, true},
    {"Golden", C21, kYouth, true},
    {"Golden", AD | OV, {"800.00", "1200.00", "100", "450.00", "450.00", "2850.00", "400.00", "6500.00", "0"}, false},
};

// Adult and oversize rows of Economy, Luxury, Executive and Golden write "4385.97" to Edit169,
// where kAllowances writes "0". Pensioner and Old Age also empty GraveTentAm, which is likewise
// outside kEmptied. "0.00" and E are not the same: the first shows a zero amount, the second a
// blank field.
constexpr AllowanceRow kAllowancesPensioner[] = {
    {"Economy", SB, {D, D, D, D, D, D, D, D, E}, true},
    {"Economy", C5 | C13, kNone, true},
    {"Economy", C21, {"1000.00", "600.00", "100", "263.00", D, D, D, D, E}, true},
    {"Economy", AD | OV, {"1000.00", "600.00", "100", "263.00", "0.00", "1096.00", "0.00", "800.00", "4385.97"}, false},
    {"Luxury", SB, kNone, true},
    {"Luxury", C5 | C13, kProgrammes, true},
    {"Luxury", C21, kYouth, true},
    {"Luxury", AD | OV, {"1000.00", "600.00", "100", "263.00", "0.00", "2850.00", "0.00", "1500.00", "4385.97"}, false},
    {"Pensioner", AD | OV, {D, "600.00", "100", "263.00", E, D, E, "500.00", "0"}, true},
    {"Old Age", AD | OV, {D, "600.00", "100", "263.00", E, D, E, D, "0"}, true},
    {"Executive", SB | C5 | C13, kNone, true},
    {"Executive", C21, kYouth, true},
    {"Executive", AD | OV, {"800.00", "1200.00", "100", "450.00", "450.00", "1475.00", "400", "5000.00", "4385.97"}, false},
    {"Golden", SB, kNone, true},
    {"Golden", C5 | C13, kProgrammes, true},
    {"Golden", C21, kYouth, true},
    {"Golden", AD | OV, {"800.00", "1200.00", "100", "450.00", "450.00", "2850.00", "400.00", "6500.00", "4385.97"}, false},
};

// Main member or spouse (other payers), the same for pensioners, child
// 14-21, 6-13, 0-5, still born.
constexpr BenefitRow kBenefits[] = {
    {"ECONOMY", {"13000", "12000", "4500", "2000", "1500", "1000"}},
    {"LUXURY", {"18000", "17000", "7000", "3500", "2500", "1500"}},
    {"PENSIONER", {"5500", "4500", "0", "0", "0", "0"}},
    {"OLD AGE", {"4500", "3500", "0", "0", "0", "0"}},
    {"EXECUTIVE", {"18000", "18000", "4500", "2000", "1500", "1000"}},
    {"GOLDEN", {"24500", "24500", "7000", "3500", "2500", "1500"}},
};

// Policy and coffin must both match letter for letter, so a coffin name changed in the page-2 list
// has to be changed here too. Pairs that are not listed, such as Luxury with "Painted Coffin -
// 6ft", have no price. These amounts are kept apart from the goods tables and are not derived from
// them.
constexpr CoffinPrice kCoffins[] = {
    {"Economy", "Painted Coffin - 6ft", "1850"},   {"Economy", "Painted Coffin - 5ft", "750"},
    {"Economy", "Painted Coffin - 4ft", "750"},    {"Economy", "Painted Coffin - 3ft", "400"},
    {"Economy", "Painted Coffin - 2ft", "260"},    {"Economy", "Foil Raised Open Faced 6ft (rof)", "2700"},
    {"Luxury", "Painted Coffin - 5ft", "850"},     {"Luxury", "Painted Coffin - 4ft", "850"},
    {"Luxury", "Painted Coffin - 3ft", "550"},     {"Luxury", "Painted Coffin - 2ft", "350"},
    {"Luxury", "Casket - 6ft Painted", "3243.12"}, {"Pensioner", "Painted Coffin - 6ft", "1500"},
    {"Old Age", "Painted Coffin - 6ft", "1265.19"}, {"Executive", "Painted Coffin - 6ft", "2727.19"},
    {"Executive", "Painted Coffin - 5ft", "750"},  {"Executive", "Painted Coffin - 4ft", "750"},
    {"Executive", "Painted Coffin - 3ft", "400"},  {"Executive", "Painted Coffin - 2ft", "260"},
    {"Golden", "Painted Coffin - 5ft", "850"},     {"Golden", "Painted Coffin - 4ft", "850"},
    {"Golden", "Painted Coffin - 3ft", "550"},     {"Golden", "Painted Coffin - 2ft", "350"},
    {"Golden", "Foil Raised Open Faced 6ft (rof)", "4313.23"}, {"Golden", "Casket - 6ft Painted", "3000"},
};

// The spans point into the constant arrays above, so nothing is copied and they stay valid for the
// life of the program.
Tables company(bool pageTwoCoffins) {
    Tables t;
    t.goods = kGoods;
    t.goodsPensioner = kGoodsPensioner;
    t.allowances = kAllowances;
    t.allowancesPensioner = kAllowancesPensioner;
    t.benefits = kBenefits;
    // Otherwise the span stays empty, and coffinPrice finds nothing without needing to know the
    // tenant.
    if (pageTwoCoffins) t.coffins = kCoffins;
    return t;
}

// Appends the writes of the first row that fits the policy and the size, then stops. Cell i
// belongs to fields[i], which is why both arrays have nine entries. Nothing is appended when no
// row fits.
template <class Row>
void apply(std::span<const Row> rows, const std::array<const char*, 9>& fields, const QString& policy, int size, Writes& out,
           bool* hides) {
    for (const Row& r : rows) {
        // The policy is compared with its case, so "Economy" matches and "ECONOMY" does not. The
        // size is tested as a bit: Adult (16) against a row mask of 48 fits, Upto21 (8) does not.
        if (policy != QLatin1String(r.policy) || !(r.sizes & size)) continue;
        // A null cell is skipped, whereas an empty string is passed on as a write that blanks the
        // field.
        for (size_t i = 0; i < fields.size(); ++i)
            if (r.cells[i]) out.emplace_back(QString::fromLatin1(fields[i]), QString::fromLatin1(r.cells[i]));
        // GoodsRow has no such member, so this branch is compiled for allowance rows alone. The
        // flag is set but not reset, so one ticked size that hides is enough.
        if constexpr (requires { r.hidesRepatriation; }) {
            if (r.hidesRepatriation) *hides = true;
        }
        // Without this, a second row for the same policy and size would write over the first.
        return;
    }
}

}  // namespace

const Tables& tablesFor(Tenant t) {
    // Built once on first use, so the returned reference stays valid. The two sets differ in the
    // coffin prices alone.
    static const Tables main = company(true), others = company(false);
    return t == Tenant::Korvel6 ? main : others;
}

// An exact text comparison: "010" or "10 " is not a pensioner.
bool pensioner(const QString& betmet) { return betmet == QLatin1String("10"); }

// "123" becomes "00000123" and "12345678" is unchanged. An empty text or a single character is
// also returned as typed, so clearing the field does not produce a number of zeros.
QString memberNumber(const QString& typed) {
    QString n = typed;
    if (n.size() >= 2)
        while (n.size() < 8) n.prepend(QLatin1Char('0'));
    return n;
}

// For Economy with Upto13 and Adult ticked (4 + 16 = 20), the ordinary tables write CoffinAm
// "750.00" and then "1850.00", so the adult amount stands once the writes are carried out in
// order. For Luxury with the same sizes, Shroud keeps "Satin" from Upto13, because the adult row
// leaves that field alone. No ticked size or an unknown policy gives no writes.
Priced prices(const Tables& t, const QString& policy, int ticked, bool pensionerTables) {
    Priced p;
    // The order decides which size wins, as both writes to a field stay in the list; a caller has
    // to apply them from first to last.
    for (int size : kSizeOrder) {
        if (!(ticked & size)) continue;
        apply(pensionerTables ? t.goodsPensioner : t.goods, kGoodsFields, policy, size, p.writes, &p.hidesRepatriation);
        // With Upto13 and Adult ticked under Economy, the Upto13 row sets the flag and the adult
        // row does not take it back.
        apply(pensionerTables ? t.allowancesPensioner : t.allowances, kAllowanceFields, policy, size, p.writes, &p.hidesRepatriation);
    }
    return p;
}

// ECONOMY with SPOUSE gives "13000", or "12000" with pensionerColumn set; the flag makes no
// difference to the child columns. A benefit of "0", as for PENSIONER with CHILD 6-13, is a value
// and not the same as none.
std::optional<QString> benefit(const Tables& t, const QString& policyUpper, const QString& relationUpper, bool pensionerColumn) {
    int column = -1;
    if (relationUpper == QLatin1String("MAIN MEMBER") || relationUpper == QLatin1String("SPOUSE")) column = pensionerColumn ? 1 : 0;
    else if (relationUpper == QLatin1String("CHILD 14-21")) column = 2;
    else if (relationUpper == QLatin1String("CHILD 6-13")) column = 3;
    else if (relationUpper == QLatin1String("CHILD 0-5")) column = 4;
    else if (relationUpper == QLatin1String("STILL BORN")) column = 5;
    // Must come before the lookup, where -1 converted to size_t would index far outside the row.
    // An unknown relationship ends here, an unknown policy after the loop.
    if (column < 0) return std::nullopt;
    for (const BenefitRow& r : t.benefits)
        if (policyUpper == QLatin1String(r.policy)) return QString::fromLatin1(r.values[size_t(column)]);
    return std::nullopt;
}

// Takes the policy as written in the tables ("Luxury"), unlike benefit, which needs it
// upper-cased. Luxury with "Casket - 6ft Painted" gives "3243.12".
std::optional<QString> coffinPrice(const Tables& t, const QString& policy, const QString& coffin) {
    for (const CoffinPrice& c : t.coffins)
        if (policy == QLatin1String(c.policy) && coffin == QLatin1String(c.coffin)) return QString::fromLatin1(c.amount);
    // None tells the caller that there is no listed price, which differs from a price of zero.
    return std::nullopt;
}

}  // namespace funerals::policy
