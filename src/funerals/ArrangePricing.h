#pragma once
// Pricing an arrangement, without widgets: amounts are texts in rands on the
// pages, read here in whole cents (64-bit, signed), totalled with 14 % VAT,
// set against the policy value, and the member upgrade of page 3 totalled on
// its own. A package deal has a fixed price with two options instead.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>

namespace funerals::pricing {

using Cents = qint64;

// An amount field as read: empty (not counted), an amount, or a text that
// holds no amount (no digit, two points, more than two decimals, too long).
struct Amount {
    enum Kind { Empty, Value, NotAmount } kind = Empty;
    Cents cents = 0;
    bool ok() const { return kind != NotAmount; }
};

// Rands as typed: "1500" whole rands, "1500.00", "150.5" (R150.50),
// "R 1 500", "1,500.00"; a minus sign before the first digit keeps the sign.
Amount read(const QString& text);
// "1500.00", "0.05", "-280.00".
QString rands(Cents c);
// A stock row's selling price (by the unit rule of stock prices) as an amount
// field holds it, "150.00"; empty when the row holds no price.
QString stockSellPrice(const QString& code, const QString& stored);
// Why a stock row gives an amount field no price (naming the row), for the
// operator; empty when it gives one.
QString noPriceText(const QString& code, const QString& description, const QString& stored);
// 14 %: rounded half up to the cent from one rand of VAT up, cut to the cent
// below; a negative amount has the VAT of its size, negative.
Cents vat(Cents c);

// The amount fields of the page total, in the order they are added (the
// number of each, from 1, marks its trace line).
inline constexpr std::array<const char*, 36> kPageFields = {
    "VehCost", "KmInTot",  "CoffinAm", "TentAm",  "MortAm",   "ShroudAm",   "BlanketAm", "PublicAddAm", "ProgAm",
    "AhInAm",  "BodPrepAm", "GrocMonAm", "AdminAm", "FlowerAm", "LowerAm",   "CrossAm",  "ServAm",      "KmOutTot",
    "NameCofAm", "ToiletAm", "GraveTentAm", "StoneAm", "BodyBagAm", "HandAm", "AhOutAm", "CofStandAm",  "Edit169",
    "Edit194", "Edit197",  "Edit198",  "Edit199", "Edit200",  "Edit201",    "Edit202",   "Edit203",     "Edit204"};
// The member upgrade's amounts of page 3.
inline constexpr std::array<const char*, 5> kUpgradeFields = {"Edit406", "Edit407", "Edit409", "Edit410", "Edit437"};

// The fixed extra amount of some plans.
inline const QString kRepatriation = QStringLiteral("4385.97");
inline const QString kTotalCaption = QStringLiteral("Total      R ");

using Fields = QHash<QString, QString>;   // field name -> text

// What a run writes: figures and the fields it normalises, or the name of
// the field that holds no amount (then nothing is written).
struct Result {
    Fields writes;
    QStringList trace;       // the administrator user's steps
    QString notAmount;       // the field that holds no amount
    bool ok() const { return notAmount.isEmpty(); }
};

struct Options {
    bool qrt = false;              // the second tenant appends ".00" to the transfer amount
    bool upgradeShown = false;     // the member upgrade section is on page 3
    bool noTent = false, noGroceries = false;   // CheckBox441, CheckBox449
};

// The page total, VAT, total and balance (Label883, Label886, Total, FunBal)
// and the member-upgrade total (Label1927), followed by the upgrade VAT and
// balance. Reads the fields named above and PolTipe, FunValue.
Result pagePricing(const Fields& in, const Options& o);
// The upgrade VAT (Label1929) and, once an upgrade amount is filled in, the
// balance of the upgrades with their VAT (FunBal), from Label1927.
Result upgradeVat(const Fields& in);

// Package deals: the 21 packages and their prices, the options' amount.
struct Package {
    const char* name;
    Cents price;
};
extern const std::array<Package, 21> kPackages;
std::optional<Cents> packagePrice(const QString& name);
Cents optionAmount(bool lowering, bool executiveVehicle);
// The package test: the list is shown and either an entry is chosen, or a
// saved arrangement brings its package back as text.
bool isPackageDeal(bool listShown, bool chosen, bool newArrangement, const QString& text);
// The package path's total: the transfer amount (Edit194, ".00" appended as
// the page does) plus the package price and its options; the Total caption
// is written only for a package the table knows.
Result packagePricing(const Fields& in, const QString& package, bool lowering, bool executiveVehicle);

}  // namespace funerals::pricing
