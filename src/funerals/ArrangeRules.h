#pragma once
// Rules of the arrangement wizard's first page that need no widgets: the body
// tag's stored form, the window in which an arrangement for the same tag
// blocks a new one, and each tenant's presets (package coffins, the cash
// funeral's vehicle price and the policy benefit defaults) held as data.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "shared/Session.h"

namespace funerals {

// The tag as stored: filled up on the left with "0" to seven characters and
// then preceded by the first two characters of the arrangement's branch (the
// operator's when the arrangement names fewer than two); a text of eight or
// more characters stays as it is.
QString storedTag(const QString& typed, const QString& funBranch, const QString& userBranch);

// An arrangement for the same tag received after midnight of this day, and
// not cancelled, blocks a new one: 90 days before today.
QDate duplicateWindowStart(const QDate& today);

// The coffin size group: 1 "OverSize" to 5 "0-5 Years", the highest ticked
// box winning; 0 when none is ticked.
int coffinSize(const std::array<bool, 5>& ticked);

namespace presets {

// What a preset does to a field: nullptr keeps its text, "" empties it,
// anything else is written as it stands.
using Cell = const char*;

// The fields the benefit defaults write, in the order of a row's cells.
inline constexpr std::array<const char*, 20> kFields = {
    "Coffin", "CoffinAm", "TentAm",  "MortAm",   "LowerAm", "GraveTentAm", "ProgAm", "ProgQuan", "Stone",   "StoneAm",
    "BodyBag", "BodyBagAm", "AdminAm", "HandAm", "ServAm",  "GrocMonAm",   "Shroud", "ShroudAm", "VehCost", "Edit169"};

// A benefit row. `member` names one member type, or "Adult" for both
// "Main Member" and "Spouse"; `payMethod` is "10" (pensioners), "other" or
// "any". The first row that matches a plan, member type and method holds.
struct BenefitRow {
    const char* plan;
    const char* member;
    const char* payMethod;
    std::array<Cell, 20> cells;
};

struct CoffinRow {
    const char* key;      // a policy type or a package
    const char* coffin;
};

// One tenant's tables. A tenant without a table has empty spans.
struct Tables {
    // The funeral type, upper-cased, that shows the member upgrade of page 3.
    const char* upgradeFuneral = "";
    std::span<const CoffinRow> policyCoffins;    // by policy type, every Next of a new arrangement
    std::span<const CoffinRow> packageCoffins;   // by the package deal chosen
    // The cash funeral's vehicle price: funeral type, vehicle type, price.
    const char* cashFuneral = "";
    const char* cashVehicleType = "";
    const char* cashVehicleCost = "";
    // The funeral type (exactly) whose benefit defaults apply.
    const char* policyFuneral = "";
    std::span<const BenefitRow> benefits;
};

const Tables& tablesFor(Tenant t);

using Writes = std::vector<std::pair<QString, QString>>;   // field name, new text

// The coffin a row of `rows` presets for `key`, as a write of "Coffin"; none when no row names it.
Writes coffinFor(std::span<const CoffinRow> rows, const QString& key);
// The benefit defaults for a plan, member type and payment method ("0" for a
// member number without a member row).
Writes benefits(const Tables& t, const QString& plan, const QString& memberType, const QString& payMethod);
// The cash funeral's vehicle price, when it applies.
Writes cashVehicle(const Tables& t, const QString& funeralType, const QString& vehicleType);

}  // namespace presets

}  // namespace funerals
