/*
 * Checks the funeral page's arithmetic from field texts to displayed texts, without opening a
 * window. Amounts are read into whole cents, summed, given VAT and written back as rands. The page
 * tests pass a map of field names to pagePricing and look at the writes it returns, or at the name
 * of the field it could not read. Package deals take a separate path with fixed prices, and the
 * last test covers the lowering device warning and the end time used when saving. The tests share
 * no state, only the sample funeral built by policyFuneral.
 */
#include <gtest/gtest.h>

#include "funerals/ArrangePricing.h"
#include "funerals/ArrangeSave.h"
#include "support/Fixture.h"

using namespace funerals::pricing;

namespace {

// An empty text and an unreadable one both give 0 cents, so a caller has to look at the kind to
// tell them apart. Commas are dropped only as thousands separators before the point, and a third
// decimal digit is refused, not rounded. A point needs a digit on at least one side: ".5" and
// "150." are read, "." is not.
TEST(PricingRead, AmountsReadInCentsWithTheirSign) {
    struct Case {
        const char* text;
        Amount::Kind kind;
        Cents cents;
    };
    const Case cases[] = {
        {"", Amount::Empty, 0},
        {"   ", Amount::Empty, 0},
        {"1500", Amount::Value, 150000},
        {"1500.00", Amount::Value, 150000},
        {"R 1500", Amount::Value, 150000},
        {"1,500.00", Amount::Value, 150000},
        {"150", Amount::Value, 15000},
        {"150.50", Amount::Value, 15050},
        {"150.5", Amount::Value, 15050},     // one decimal digit is tens of cents
        {"150.", Amount::Value, 15000},
        {".5", Amount::Value, 50},
        {"-50.00", Amount::Value, -5000},    // the sign is kept
        {"R -50", Amount::Value, -5000},
        {"3243.12", Amount::Value, 324312},
        {"9999999999999.99", Amount::Value, 999999999999999},
        {".", Amount::NotAmount, 0},
        {"abc", Amount::NotAmount, 0},
        {"1.2.3", Amount::NotAmount, 0},
        {"1.500,00", Amount::NotAmount, 0},
        {"12.345", Amount::NotAmount, 0},
        {"99999999999999", Amount::NotAmount, 0},   // past what a page can hold
    };
    for (const Case& c : cases) {
        const Amount a = read(QString::fromLatin1(c.text));
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.cents, c.cents) << c.text;
    }
}

// The sign of a small negative amount needs care: -5 cents has 0 whole rands, so the minus cannot
// come from the rand part and has to be written separately.
TEST(PricingRead, RandsAndVatAtTheirBoundaries) {
    EXPECT_EQ(rands(0), QStringLiteral("0.00"));
    EXPECT_EQ(rands(5), QStringLiteral("0.05"));
    EXPECT_EQ(rands(150000), QStringLiteral("1500.00"));
    EXPECT_EQ(rands(-28000), QStringLiteral("-280.00"));
    EXPECT_EQ(rands(-5), QStringLiteral("-0.05"));
    struct Case {
        Cents amount, vat;
    };
    // The product is the amount in cents times 14, and a hundredth of it is the VAT in cents.
    // Below a product of 10000, which is one rand of VAT, the fraction is cut: 4998 gives 49, not
    // 50. From there on it is rounded: 15022 gives 150 and 15050 gives 151.
    const Case cases[] = {
        {357, 49},          // product 4998: below one rand, cut
        {714, 99},          // product 9996: cut
        {715, 100},         // product 10010: one rand, rounded
        {1000, 140},
        {1073, 150},        // product 15022
        {1075, 151},        // product 15050: half a cent rounds up
        {714285, 100000},   // the rounding carries into a new digit
        {808597, 113204},
        {-1075, -151},      // a negative amount: the VAT of its size, negative
        {-357, -49},
        {999999999999999, 140000000000000},   // 64-bit cents do not overflow
    };
    for (const Case& c : cases) EXPECT_EQ(vat(c.amount), c.vat) << c.amount;
}

// A sample whose four cost fields add up to 4385.97 + 1850 + 350 + 1500 = 8085.97. FunValue is the
// policy's value and stays out of that sum.
Fields policyFuneral() {
    return {{QStringLiteral("FunValue"), QStringLiteral("12000")}, {QStringLiteral("PolTipe"), QStringLiteral("Economy")},
            {QStringLiteral("Edit169"), QStringLiteral("4385.97")}, {QStringLiteral("CoffinAm"), QStringLiteral("1850")},
            {QStringLiteral("MortAm"), QStringLiteral("350.00")},   {QStringLiteral("VehCost"), QStringLiteral("1500")}};
}

// VAT on 8085.97 is 1132.0358, shown as 1132.04, which makes the total 9218.01. Less the policy of
// 12000 the balance is -2781.99. With no upgrade amount entered, no allowance is taken off and
// both upgrade labels stay at zero.
TEST(PricingPage, TheWorkedArrangementAndItsUpgrade) {
    Options o;
    o.upgradeShown = true;
    Result r = pagePricing(policyFuneral(), o);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("8085.97"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label886")), QStringLiteral("1132.04"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Total")), QStringLiteral("Total      R 9218.01"));
    EXPECT_EQ(r.writes.value(QStringLiteral("FunBal")), QStringLiteral("-2781.99"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1927")), QStringLiteral("0.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1929")), QStringLiteral("0.00"));

    // The Economy allowance of 780 comes off the 2500 upgrade: 1720, plus VAT of 240.80, is
    // 1960.80. That sum replaces the balance, so the unused part of the policy is not set against
    // it, and the total does not move.
    Fields f = policyFuneral();
    f.insert(QStringLiteral("Edit406"), QStringLiteral("2500.00"));
    r = pagePricing(f, o);
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1927")), QStringLiteral("1720.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1929")), QStringLiteral("240.80"));
    EXPECT_EQ(r.writes.value(QStringLiteral("FunBal")), QStringLiteral("1960.80"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Total")), QStringLiteral("Total      R 9218.01"));
}

TEST(PricingPage, EachFieldCountsOnceInItsPlace) {
    // Every amount field alone, with a figure of its own: the sub-total is that figure.
    for (size_t i = 0; i < kPageFields.size(); ++i) {
        // Gives the fields 1.25, 2.25, 3.25 and so on, so a field that is missed or counted twice
        // shows up as a wrong sub-total.
        Fields f{{QString::fromLatin1(kPageFields[i]), QStringLiteral("%1.25").arg(i + 1)}};
        const Result r = pagePricing(f, {});
        ASSERT_TRUE(r.ok()) << kPageFields[i];
        EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("%1.25").arg(i + 1)) << kPageFields[i];
    }
    // All of them at once, cremation fees on a burial too.
    Fields all;
    // Finds exclusions between fields that the single runs cannot show. The result of 3600.00 is
    // 36 fields at 100 each, so adding a page field changes it.
    for (const char* name : kPageFields) all.insert(QString::fromLatin1(name), QStringLiteral("100"));
    EXPECT_EQ(pagePricing(all, {}).writes.value(QStringLiteral("Label883")), QStringLiteral("3600.00"));
}

TEST(PricingPage, EmptyPagesTheExtraAmountAndTheTransferAmount) {
    Result r = pagePricing({{QStringLiteral("FunValue"), QStringLiteral("12000")}}, {});
    EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("0.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label886")), QStringLiteral("0.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Total")), QStringLiteral("Total      R 0.00"));
    // Nothing is owed yet, so the balance is the whole policy value as a negative: 0 - 12000.
    EXPECT_EQ(r.writes.value(QStringLiteral("FunBal")), QStringLiteral("-12000.00"));

    // The placeholder counts nothing; a policy of 17000 brings the extra amount in.
    r = pagePricing({{QStringLiteral("Edit169"), QStringLiteral("Edit169")}}, {});
    EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("0.00"));
    r = pagePricing({{QStringLiteral("Edit169"), QStringLiteral("Edit169")}, {QStringLiteral("FunValue"), QStringLiteral("17000")}}, {});
    // The extra amount is both written into the field and counted in the same pass, so the
    // sub-total agrees with what the page shows.
    EXPECT_EQ(r.writes.value(QStringLiteral("Edit169")), QStringLiteral("4385.97"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("4385.97"));

    // The second tenant writes the transfer amount in rands and cents; the first leaves it.
    Options q;
    q.qrt = true;
    r = pagePricing({{QStringLiteral("Edit194"), QStringLiteral("50")}}, q);
    EXPECT_EQ(r.writes.value(QStringLiteral("Edit194")), QStringLiteral("50.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("50.00"));
    EXPECT_FALSE(pagePricing({{QStringLiteral("Edit194"), QStringLiteral("50")}}, {}).writes.contains(QStringLiteral("Edit194")));
}

// Builds on one map step by step: insert replaces a field's earlier value, and fields not
// mentioned again, such as the 2100 coffin, carry over into the later cases.
TEST(PricingPage, UpgradeAllowancesDeductionsAndSigns) {
    Options o;
    o.upgradeShown = true;
    // A coffin upgrade of R500 on a Luxury plan whose coffin costs more than R2000: negative, and so are its VAT and balance.
    Fields f{{QStringLiteral("PolTipe"), QStringLiteral("Luxury")}, {QStringLiteral("CoffinAm"), QStringLiteral("2100")},
             {QStringLiteral("Edit406"), QStringLiteral("500.00")}};
    // The allowance here is 1800: 500 - 1800 = -1300, with VAT of -182. The balance is their sum,
    // -1482, even though the coffin alone makes a positive total.
    Result r = pagePricing(f, o);
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1927")), QStringLiteral("-1300.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1929")), QStringLiteral("-182.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("FunBal")), QStringLiteral("-1482.00"));
    // An executive plan's allowance is R780 whatever the coffin.
    f.insert(QStringLiteral("PolTipe"), QStringLiteral("executive"));
    // 500 - 780 = -280, with the coffin still at 2100.
    EXPECT_EQ(pagePricing(f, o).writes.value(QStringLiteral("Label1927")), QStringLiteral("-280.00"));
    // "0.00" is no coffin upgrade: no allowance either.
    f.insert(QStringLiteral("Edit406"), QStringLiteral("0.00"));
    f.insert(QStringLiteral("Edit407"), QStringLiteral("300"));
    // Only the 300 is left. Had the allowance still been taken off, this would be -480.
    EXPECT_EQ(pagePricing(f, o).writes.value(QStringLiteral("Label1927")), QStringLiteral("300.00"));
    // No tent and no groceries come off the upgrades; the fields gain their cents.
    f.insert(QStringLiteral("Edit407"), QStringLiteral("1000"));
    f.insert(QStringLiteral("TentAm"), QStringLiteral("800"));
    f.insert(QStringLiteral("GrocMonAm"), QStringLiteral("150"));
    o.noTent = true;
    o.noGroceries = true;
    r = pagePricing(f, o);
    // 1000 - 800 for the tent - 150 for the groceries = 50.
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1927")), QStringLiteral("50.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("TentAm")), QStringLiteral("800.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("GrocMonAm")), QStringLiteral("150.00"));
    // The no-tent box alone with no upgrade amount: the balance stays the total less the policy.
    Fields none{{QStringLiteral("FunValue"), QStringLiteral("100")}, {QStringLiteral("ServAm"), QStringLiteral("100")}};
    Options tent;
    tent.upgradeShown = true;
    tent.noTent = true;
    // 100 plus 14 VAT, less the policy of 100, leaves 14. A ticked box with no amount behind it
    // does not switch the balance over to the upgrades.
    r = pagePricing(none, tent);
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1927")), QStringLiteral("0.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label1929")), QStringLiteral("0.00"));
    EXPECT_EQ(r.writes.value(QStringLiteral("FunBal")), QStringLiteral("14.00"));
}

// 36 fields of 9999999999.99 come to 359999999999.64. The VAT of 50399999999.9496 is rounded once,
// at the end, to .95, so the last cent of the total also shows that no precision was lost in the
// sum.
TEST(PricingPage, VeryLargeSumsStayExact) {
    Fields f;
    for (const char* name : kPageFields) f.insert(QString::fromLatin1(name), QStringLiteral("9999999999.99"));
    const Result r = pagePricing(f, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.writes.value(QStringLiteral("Label883")), QStringLiteral("359999999999.64"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Label886")), QStringLiteral("50399999999.95"));
    EXPECT_EQ(r.writes.value(QStringLiteral("Total")), QStringLiteral("Total      R 410399999999.59"));
}

// One bad field stops the whole calculation: its name is returned and the writes stay empty, so a
// caller never gets a page that is partly updated.
TEST(PricingPage, AFieldWithoutAnAmountIsNamedAndNothingChanges) {
    Fields f = policyFuneral();
    f.insert(QStringLiteral("ServAm"), QStringLiteral("."));
    Result r = pagePricing(f, {});
    EXPECT_EQ(r.notAmount, QStringLiteral("ServAm"));
    EXPECT_TRUE(r.writes.isEmpty());
    f = policyFuneral();
    // The policy value is stricter than the other amounts: 12000.50 would be read as an ordinary
    // amount, but is refused here because of its cents.
    f.insert(QStringLiteral("FunValue"), QStringLiteral("12000.50"));
    r = pagePricing(f, {});
    EXPECT_EQ(r.notAmount, QStringLiteral("FunValue"));
    EXPECT_TRUE(r.writes.isEmpty());
    Options o;
    o.upgradeShown = true;
    f = policyFuneral();
    // The upgrade fields are checked in the same way while the upgrade part is shown.
    f.insert(QStringLiteral("Edit409"), QStringLiteral("two hundred"));
    EXPECT_EQ(pagePricing(f, o).notAmount, QStringLiteral("Edit409"));
}

// A package total is the fixed price plus the transfer amount and the options, with no VAT added
// on top: 14000 + 350 = 14350.
TEST(PricingPackage, PricesOptionsAndTheTest) {
    ASSERT_EQ(kPackages.size(), 21u);
    EXPECT_EQ(packagePrice(QStringLiteral("Pine Quatro Coffin")), Cents(590000));
    EXPECT_EQ(packagePrice(QStringLiteral("adult super dome")), std::nullopt);   // compared with case
    auto total = [](const QString& transfer, const QString& package, bool lower, bool exec) {
        return packagePricing({{QStringLiteral("Edit194"), transfer}}, package, lower, exec).writes.value(QStringLiteral("Total"));
    };
    EXPECT_EQ(total(QStringLiteral("350.00"), QStringLiteral("Adult Super Dome"), false, false), QStringLiteral("Total      R 14350.00"));
    // Either option on its own adds 5000, as the executive one does below (1400 to 6400). With
    // both, the second adds 3000: 14350 + 5000 + 3000 = 22350.
    EXPECT_EQ(total(QStringLiteral("350.00"), QStringLiteral("Adult Super Dome"), true, false), QStringLiteral("Total      R 19350.00"));
    EXPECT_EQ(total(QStringLiteral("350.00"), QStringLiteral("Adult Super Dome"), true, true), QStringLiteral("Total      R 22350.00"));
    EXPECT_EQ(total(QString(), QStringLiteral("Child Plain Deal 5ft"), false, true), QStringLiteral("Total      R 6400.00"));
    // A transfer amount of 5 adds nothing to the 1400, while 50 on the next line is counted in
    // full.
    EXPECT_EQ(total(QStringLiteral("5"), QStringLiteral("Child Plain Deal 5ft"), false, false), QStringLiteral("Total      R 1400.00"));
    EXPECT_EQ(total(QStringLiteral("50"), QStringLiteral("Child Plain Deal 5ft"), false, false), QStringLiteral("Total      R 1450.00"));
    // An unknown package returns no Total at all. The lookup then gives an empty text, which means
    // nothing is to be written, not that the total is zero.
    EXPECT_EQ(total(QString(), QStringLiteral("Not a package deal"), true, true), QString());   // Total left as it is

    // The arguments are whether the list is shown, whether an entry is chosen, whether the
    // arrangement is new, and the package text. A choice or a saved arrangement is needed, and the
    // text must still name a known package.
    EXPECT_TRUE(isPackageDeal(true, true, true, QStringLiteral("Adult Foil 3 Tier")));
    EXPECT_TRUE(isPackageDeal(true, false, false, QStringLiteral("Pine Quatro Coffin")));     // a saved one brings its text
    EXPECT_FALSE(isPackageDeal(true, false, true, QStringLiteral("Pine Quatro Coffin")));     // a new one needs a choice
    EXPECT_FALSE(isPackageDeal(true, false, false, QStringLiteral("Not a package deal")));
    EXPECT_FALSE(isPackageDeal(false, true, false, QStringLiteral("Pine Quatro Coffin")));    // hidden: never
}

TEST(SaveRules, LoweringDeviceWarningAndEndTime) {
    using funerals::saving::deviceProblem;
    const QString golden = QStringLiteral("Golden");
    // For a known device 30 is the first figure that warns; 29 does not.
    EXPECT_TRUE(deviceProblem(true, 30, false, golden, false));
    EXPECT_FALSE(deviceProblem(true, 29, false, golden, false));
    EXPECT_FALSE(deviceProblem(true, 45, true, golden, false));            // a cremation never warns
    // The waiver needs both the plan and the small child: the next two lines change one of them
    // each, and the warning returns.
    EXPECT_FALSE(deviceProblem(false, 0, false, golden, true));            // unknown device, plan and small child waive it
    EXPECT_TRUE(deviceProblem(false, 0, false, golden, false));            // the same with an adult
    EXPECT_TRUE(deviceProblem(false, 0, false, QStringLiteral("Pensioner"), true));

    using funerals::saving::lowerfin;
    const QDate d(2024, 7, 3);
    // The end is the figure used plus an hour: 25 + 60 = 85 minutes after 14:30 is 15:55. The 40
    // that follows is not added.
    EXPECT_EQ(lowerfin(d, QTime(14, 30), {QStringLiteral("25"), QStringLiteral("40"), QString()}), QDateTime(d, QTime(15, 55)));
    // Zero and empty figures are passed over, so the 5 counts: 65 minutes after 14:30.
    EXPECT_EQ(lowerfin(d, QTime(14, 30), {QStringLiteral("0"), QString(), QStringLiteral("5")}), QDateTime(d, QTime(15, 35)));
    // 35 + 60 = 95 minutes after 23:30 is 01:05, with the date left at the funeral's own.
    EXPECT_EQ(lowerfin(d, QTime(23, 30), {QStringLiteral("35")}), QDateTime(d, QTime(1, 5)));   // wraps, same day
    // With no figure above zero there is no end time at all, rather than one an hour after the
    // start.
    EXPECT_EQ(lowerfin(d, QTime(14, 30), {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}), std::nullopt);
}

}  // namespace
