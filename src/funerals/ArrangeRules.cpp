/*
 * Works out stored tags, the duplicate window and the coffin group, and looks up what a tenant's
 * presets write into the fields. The presets are constant rows; tablesFor picks a tenant's set,
 * and the lookups walk its rows or compare its texts. They change no field themselves but return
 * pairs of field name and new text for the caller to apply, and an empty list means that the
 * fields stay as they are. Matching is by exact text, and where rows overlap their order decides.
 */
#include "funerals/ArrangeRules.h"

namespace funerals {

// "123" with branch "KZ01" becomes "0000123" and then "KZ0000123". An empty text becomes seven
// zeros with the prefix. Passing a prefixed tag in again changes nothing, since it is longer than
// seven.
QString storedTag(const QString& typed, const QString& funBranch, const QString& userBranch) {
    QString tag = typed;
    while (tag.size() < 7) tag.prepend(QLatin1Char('0'));
    // After the padding a length of seven means a tag without its prefix. If the operator's branch
    // is used and is shorter than two characters, the prefix is just as short.
    if (tag.size() == 7) tag.prepend((funBranch.size() >= 2 ? funBranch : userBranch).left(2));
    return tag;
}

// Counts calendar days, not three months, so the window has the same length all year. An invalid
// date gives an invalid date back.
QDate duplicateWindowStart(const QDate& today) { return today.addDays(-90); }

int coffinSize(const std::array<bool, 5>& ticked) {
    int group = 0;
    // Runs through all five boxes without stopping, so a later tick overrides an earlier one: the
    // second and fourth ticked give 4.
    for (int i = 0; i < 5; ++i)
        if (ticked[size_t(i)]) group = i + 1;
    return group;
}

namespace presets {

namespace {

constexpr Cell K = nullptr;   // keeps its text
// Not a null pointer, so benefits writes it as an empty text. Choosing between the two matters for
// the money: an amount field marked K keeps its earlier amount, which the page total then adds,
// while E takes it out.
constexpr Cell E = "";        // emptied

// The second tenant's package coffins, by policy type.
constexpr CoffinRow kQrtPolicyCoffins[] = {
    {"Package A", "Flat Lid"},       {"Package B", "Quarter view"},  {"Package C", "Raised half view"},
    {"Package D", "Princeton Dome"}, {"Package E", "Standard Dome"},
};

// The main tenant's package deals of a cash funeral and the coffin each sets.
constexpr CoffinRow kKorvelPackageCoffins[] = {
    {"Adult Plain Deal Coffin", "Plain Deal Coffin - 6ft"},
    {"Adult Painted Flat Lid Coffin", "Painted Coffin - 6ft"},
    {"Adult Foil Flat Lid Coffin", "Foil Coffin - Flat Lid"},
    {"Adult Raised Open face", "Foil Coffin - Raised Open Faced"},
    {"Adult Foil 3 Tier", "Foil Coffin - 3Tier"},
    {"Adult Foil Crucifix", "Foil Coffin - Crucifix"},
    {"Adult Foil Coffin Oversize", "Painted Coffin - O/Size"},
    {"Adult Casket Painted", "Casket - 6ft Painted"},
    {"Adult 3 Tier Casket", "Casket - 3Tier Foil"},
    {"Adult Dome Casket", "Casket - Dome"},
    {"Adult Super Dome", "Casket - Super Dome"},
    {"Child Plain Deal 1,6ft", "Plain Deal Coffin - 1ft6"},
    {"Child Plain Deal 2,6ft", "Plain Deal Coffin - 2ft6"},
    {"Child Plain Deal 3,6ft", "Plain Deal Coffin - 3ft6"},
    {"Child Plain Deal 5ft", "Plain Deal Coffin - 5ft"},
    {"Child Painted Coffin 1,6ft", "Painted Coffin - 1ft6"},
    {"Child Painted Coffin 2,6ft", "Painted Coffin - 2ft6"},
    {"Child Painted Coffin 3,6ft", "Painted Coffin - 3ft6"},
    {"Child Painted Coffin 5ft", "Painted Coffin - 5ft"},
    {"Pine Quatro Coffin", "Pine Quatro Coffin"},
};

// The main tenant's policy benefit defaults. Cells in the order of kFields:
// Coffin, CoffinAm, TentAm, MortAm, LowerAm, GraveTentAm, ProgAm, ProgQuan,
// Stone, StoneAm, BodyBag, BodyBagAm, AdminAm, HandAm, ServAm, GrocMonAm,
// Shroud, ShroudAm, VehCost, Edit169.
constexpr BenefitRow kKorvelBenefits[] = {
    // Main members and spouses.
    {"Economy", "Adult", "other", {"PAINTED COFFIN - 6FT", "1850", "800", "450", "1200", "400", "450", "100", "003", "1475", "1", "120", "365", "189", "222.35", "1500", K, K, "2382.16", K}},
    {"Economy", "Adult", "10", {"PAINTED COFFIN - 6FT", "1200", "1000", E, "600", E, "263", "100", "003", "1096", "1", "30", "365", "189", "222.35", "800", K, K, "375.00", "4385.97"}},
    {"Luxury", "Adult", "other", {"CASKET - 6ft Painted", "3243.12", "800", "450", "1200", "400", "450", "100", "046", "2850", "1", "120", "365", "189", "222.35", "2200", K, K, "3300", K}},
    {"Luxury", "Adult", "10", {"CASKET - 6ft Painted", "3000.00", "1000", E, "600", E, "263", "100", "046", "2850", "1", "30", "365", "189", "279.31", "1500", K, K, "450", "4385.97"}},
    {"Pensioner", "Adult", "other", {"PAINTED COFFIN - 6FT", "1500", E, E, "800", "150.00", "300", "100", E, E, "1", "30", "365", "189", "190.56", "500", K, K, "800", K}},
    {"Pensioner", "Adult", "10", {"PAINTED COFFIN - 6FT", "1200", E, E, "600", E, "263", "100", E, E, "1", "30", "365", "189", "425.37", "500", K, K, "375", K}},
    {"Old Age", "Adult", "other", {"PAINTED COFFIN - 6FT", "1265.19", E, E, "800", "150", "300", "100", E, E, "1", "30", "365", "189", "48.18", E, K, K, "800", K}},
    {"Old Age", "Adult", "10", {"PAINTED COFFIN - 6FT", "1200.00", E, E, "600", E, "300", "263", E, E, "1", "30", "365", "189", "48.18", E, K, K, "375", K}},
    {"Executive", "Adult", "other", {"Foil Coffin - Raised Open Faced", "2727.19", "800", "450", "1200", "400", "450", "100", "003", "1475", "1", "120", "365", "189", "331.96", "5000", K, K, "2382.16", K}},
    {"Executive", "Adult", "10", {"PAINTED COFFIN - 6FT", "1200.00", "1000", E, "600", E, "263", "100", "003", "1096", "1", "30", "365", "189", "408.31", "5000", K, K, "375", "4385.97"}},
    {"Golden", "Adult", "other", {"CASKET - 6FT PAINTED", "4313.23", "800", "450", "1200", "400", "450", "100", "046", "2850", "1", "120", "587.04", "189", "331.96", "6500", K, K, "3300", K}},
    {"Golden", "Adult", "10", {"Casket - 6ft Painted", "4313.23", "800", "450", "1200", "400", "450", "100", "046", "2850", "1", "120", "587.04", "189", "331.96", "6500", K, K, "3300", "4385.97"}},
    // Children, the same for both payment methods but one.
    {"Economy", "Child 14-21", "any", {"PAINTED COFFIN - 6FT", "1200", "1000", K, "600", K, "263", "100", E, E, "1", "30", "115", "189", "175.37", E, K, K, "375", K}},
    {"Economy", "Child 6-13", "any", {"PAINTED COFFIN - 5FT", "750", E, K, E, K, E, E, E, E, "1", "30", "365", "189", "45.39", E, K, K, "375", K}},
    {"Economy", "Child 0-5", "any", {"PAINTED COFFIN - 4FT", "400", E, K, E, K, E, E, E, E, "1", "30", "365", "145.79", E, E, K, K, "375", K}},
    {"Economy", "Still Born", "any", {"PAINTED COFFIN - 1FT6", "260", E, K, E, K, E, E, E, E, E, E, "365", "102.19", E, E, K, K, "150", K}},
    {"Luxury", "Child 14-21", "any", {"Foil Coffin - Raised Open Faced", "2700", "1000", K, "600", K, "263", "100", E, E, "1", "30", "365", "331.98", "475.37", E, K, K, "375", K}},
    {"Luxury", "Child 6-13", "any", {"PAINTED COFFIN - 4FT", "850", E, K, E, K, "263", "100", E, E, "1", "30", "449.26", "327.53", "445.39", E, "Satin / Normal", "255", "450", K}},
    {"Luxury", "Child 0-5", "any", {"PAINTED COFFIN - 3FT", "550", E, K, E, K, "263", "100", E, E, "1", "30", "365", "189", "345.98", E, K, K, "450", K}},
    {"Luxury", "Still Born", "any", {"PAINTED COFFIN - 1FT6", "350", E, K, E, K, E, E, E, E, E, E, "365", "189", "231.78", E, K, K, "180", K}},
    // A pensioner's older child on the executive plan keeps the mortuary and grave tent.
    {"Executive", "Child 14-21", "10", {"PAINTED COFFIN - 6FT", "1200", "1000", K, "600", K, "263", "100", E, E, "1", "30", "115", "189", "175.37", E, K, K, "375", K}},
    {"Executive", "Child 14-21", "any", {"PAINTED COFFIN - 6FT", "1200", "1000", E, "600", E, "263", "100", E, E, "1", "30", "115", "189", "175.37", E, K, K, "375", K}},
    {"Executive", "Child 6-13", "any", {"PAINTED COFFIN - 4FT", "750", E, K, E, K, E, E, E, E, "1", "30", "365", "189", "45.39", E, K, K, "375", K}},
    {"Executive", "Child 0-5", "any", {"PAINTED COFFIN - 3FT", "400", E, K, E, K, E, E, E, E, "1", "30", "365", "145.79", E, E, K, K, "375", K}},
    {"Executive", "Still Born", "any", {"PAINTED COFFIN - 1FT6", "260", E, K, E, K, E, E, E, E, E, E, "365", "102.19", E, E, K, K, "150", K}},
    {"Golden", "Child 14-21", "any", {"Foil Coffin - Raised Open Faced", "2700", "1000", K, "600", K, "263", "100", E, E, "1", "30", "365", "331.98", "475.37", E, K, K, "375", K}},
    {"Golden", "Child 6-13", "any", {"PAINTED COFFIN - 4FT", "850", E, K, E, K, "263", "100", E, E, "1", "30", "449.26", "327.53", "445.39", E, "Satin / Normal", "255", "450", K}},
    {"Golden", "Child 0-5", "any", {"PAINTED COFFIN - 3FT", "550", E, K, E, K, E, E, E, E, "1", "30", "365", "189", "345.98", E, K, K, "450", K}},
    {"Golden", "Still Born", "any", {"PAINTED COFFIN - 1FT6", "350", E, K, E, K, E, E, E, E, E, E, "365", "189", "231.78", E, K, K, "180", K}},
};

// The spans point at the constant arrays above, which last as long as the program, so the returned
// copy stays valid.
Tables korvel() {
    Tables t;
    // In capitals because it is meant for comparison with an upper-cased funeral type;
    // policyFuneral below is for an exact match and keeps its mixed case.
    t.upgradeFuneral = "HVX POLICY";
    // The keys must be spelled as the package names in kPackages, or a package would get its price
    // but no coffin.
    t.packageCoffins = kKorvelPackageCoffins;
    t.cashFuneral = "Cash Funeral";
    t.cashVehicleType = "Executive";
    // Goes into VehCost as it stands; the pricing reads it as 150000 cents.
    t.cashVehicleCost = "1500";
    // benefits doesn't test the funeral type itself, so a caller has to compare it with this text
    // first.
    t.policyFuneral = "HVX Policy";
    t.benefits = kKorvelBenefits;
    return t;
}

// The parts not set here keep their empty defaults, so for this tenant benefits and cashVehicle
// return no writes.
Tables qrt() {
    Tables t;
    t.upgradeFuneral = "QRT POLICY";
    t.policyCoffins = kQrtPolicyCoffins;
    return t;
}

bool memberMatches(const char* rowMember, const QString& memberType) {
    // "Adult" is a name for rows alone: a member type that itself reads "Adult" matches no row.
    if (qstrcmp(rowMember, "Adult") == 0)
        return memberType == QLatin1String("Main Member") || memberType == QLatin1String("Spouse");
    return memberType == QLatin1String(rowMember);
}

}  // namespace

const Tables& tablesFor(Tenant t) {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. A tenant with no tables gets the empty set rather than an error.
    static const Tables k = korvel(), q = qrt(), none;
    return t == Tenant::Korvel6 ? k : t == Tenant::Qrt ? q : none;
}

Writes coffinFor(std::span<const CoffinRow> rows, const QString& key) {
    // Keys are compared as Latin-1 but coffins are decoded as UTF-8, so a key with a character
    // outside ASCII would need care. "Package B" in the policy rows gives "Quarter view".
    for (const CoffinRow& r : rows)
        if (key == QLatin1String(r.key)) return {{QStringLiteral("Coffin"), QString::fromUtf8(r.coffin)}};
    return {};
}

Writes benefits(const Tables& t, const QString& plan, const QString& memberType, const QString& payMethod) {
    // Whatever is not exactly "10" counts as "other", an empty text and "0" included.
    const char* variant = payMethod == QLatin1String("10") ? "10" : "other";
    for (const BenefitRow& r : t.benefits) {
        if (plan != QLatin1String(r.plan) || !memberMatches(r.member, memberType)) continue;
        // The search stops at the first fit, so a row for one method must stand above the "any"
        // row of the same plan and member. For "Executive" and "Child 14-21" the "10" row keeps
        // MortAm and the "any" row empties it; in reverse order the "10" row would never be
        // reached.
        if (qstrcmp(r.payMethod, "any") != 0 && qstrcmp(r.payMethod, variant) != 0) continue;
        Writes out;
        // Field names and cells are paired by position alone, so a field added or moved in kFields
        // needs the same change in all the benefit rows. "Economy", "Spouse" and "10" give 18
        // writes: the 20 cells less Shroud and ShroudAm, which are K, with MortAm and GraveTentAm
        // among the writes as empty texts.
        for (size_t i = 0; i < kFields.size(); ++i)
            if (r.cells[i]) out.emplace_back(QString::fromLatin1(kFields[i]), QString::fromUtf8(r.cells[i]));
        return out;
    }
    // With no fitting row, what an earlier preset wrote is not cleared either.
    return {};
}

Writes cashVehicle(const Tables& t, const QString& funeralType, const QString& vehicleType) {
    // The first test looks for a first character, as a tenant without this preset has "" there.
    // Without it, an empty funeral type and vehicle type would match the empty defaults and
    // VehCost would be emptied. The three texts must not be null, which their defaults ensure.
    if (!*t.cashFuneral || funeralType != QLatin1String(t.cashFuneral) || vehicleType != QLatin1String(t.cashVehicleType)) return {};
    return {{QStringLiteral("VehCost"), QString::fromLatin1(t.cashVehicleCost)}};
}

}  // namespace presets

}  // namespace funerals
