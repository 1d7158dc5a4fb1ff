// The order's arithmetic and dates, as plain rules.
#include <gtest/gtest.h>

#include "support/Fixture.h"
#include "tombstones/Rules.h"

namespace T = tombstones;

namespace {

TEST(TombRules, TotalAddsWholeRandsAndNamesAFieldThatIsNot) {
    const T::Total sum = T::total({{QStringLiteral("Stone Cost"), QStringLiteral("4500")},
                                   {QStringLiteral("Base 1 Size"), QStringLiteral("800")},
                                   {QStringLiteral("Destination Fee"), QStringLiteral("700")},
                                   {QStringLiteral("Ledger"), QString()}});
    ASSERT_TRUE(sum.sum.has_value());
    EXPECT_EQ(*sum.sum, 6000);
    for (const QString& bad : {QStringLiteral("12.50"), QStringLiteral("R100"), QStringLiteral("1 000"), QStringLiteral("99999999999")}) {
        const T::Total t = T::total({{QStringLiteral("Stone Cost"), QStringLiteral("4500")}, {QStringLiteral("Curbings, Top"), bad}});
        EXPECT_FALSE(t.sum.has_value()) << bad.toStdString();
        EXPECT_EQ(t.badField, QStringLiteral("Curbings, Top"));
        EXPECT_TRUE(T::totalRefusal(t).startsWith(QStringLiteral("Curbings, Top must be a whole number of rands")));
    }
}

TEST(TombRules, InscriptionLengthColourAndCharge) {
    struct Case { const char* stone; int name, l1, l2; int L; bool red; qint64 charge; bool tooLong; };
    const Case cases[] = {
        {"ST010", 15, 40, 30, 105, false, 75, false},   // the charge over 80
        {"ST003", 15, 40, 30, 105, true, 135, false},   // the small stone's free length is 60
        {"003", 15, 40, 30, 105, true, 135, false},
        {"ST010", 0, 50, 35, 105, true, 75, true},      // M = 85
        {"ST010", 5, 20, 20, 65, false, -1, false},     // under the free length: no charge
        {"ST003", 0, 40, 31, 91, true, 93, true},       // M = 71 on the small stone
    };
    for (const Case& c : cases) {
        const T::Inscription i = T::inscription(QString::fromLatin1(c.stone), QString(c.l1, 'a'), QString(c.l2, 'b'), QString(c.name, 'n'));
        SCOPED_TRACE(c.stone);
        EXPECT_EQ(i.L, c.L);
        EXPECT_EQ(i.red, c.red);
        EXPECT_EQ(i.wordCharge.value_or(-1), c.charge);
        EXPECT_EQ(T::messageTooLong(QString::fromLatin1(c.stone), QString(c.l1, 'a'), QString(c.l2, 'b')), c.tooLong);
    }
}

TEST(TombRules, StoneCodesAndPrices) {
    EXPECT_EQ(T::stoneCode(QStringLiteral("3"), true), QStringLiteral("ST003"));
    EXPECT_EQ(T::stoneCode(QStringLiteral("12"), true), QStringLiteral("ST012"));
    EXPECT_EQ(T::stoneCode(QStringLiteral("SX4"), true), QStringLiteral("SX4"));
    EXPECT_EQ(T::stoneCode(QStringLiteral("12"), false), QStringLiteral("ST12"));
    EXPECT_EQ(T::stoneCode(QStringLiteral("ST010"), false), QStringLiteral("ST010"));
    // A stone priced in the stock panel (cents) reads as rands; a coffin's price is rands already.
    EXPECT_EQ(T::sellRands(QStringLiteral("ST003"), QStringLiteral("450000")), 4500);
    EXPECT_EQ(T::sellRands(QStringLiteral("CF001"), QStringLiteral("4500")), 4500);
    EXPECT_EQ(T::sellRands(QStringLiteral("ST003"), QStringLiteral("abc")), 0);
    EXPECT_EQ(T::upgradeCost(8000, 4500), 4400);
    EXPECT_EQ(T::upgradeCost(5000, 4999), 1001);   // 4999 * 8 / 10 truncates to 3999
}

TEST(TombRules, DatesAtMonthEnds) {
    const QDate today(2026, 3, 31);
    // A requested erection date too soon moves a month on; a day the month lacks is its last day.
    T::Dates d;
    d.erect = QDate(2026, 3, 31);
    d = T::erectLeft(today, d);
    EXPECT_EQ(d.erect, QDate(2026, 4, 30));
    EXPECT_TRUE(d.erectRed);
    d.erect = QDate(2026, 12, 31);
    d.erectRed = false;
    EXPECT_EQ(T::erectLeft(QDate(2026, 12, 20), d).erect, QDate(2027, 1, 31));   // December rolls into the next year
    d.erect = QDate(2026, 6, 1);
    EXPECT_FALSE(T::erectLeft(today, d).erectRed);                                 // far enough ahead stays
    // Leaving the collection date: copied to the erection date, unveiling a week later.
    T::Dates c;
    c.collect = QDate(2026, 1, 31);
    c = T::collectLeft(QDate(2026, 1, 20), c);
    EXPECT_EQ(c.collect, QDate(2026, 2, 28));
    EXPECT_EQ(c.erect, QDate(2026, 2, 28));
    EXPECT_EQ(c.unveil, QDate(2026, 3, 7));
    // An unveiling within 37 days either way sets all three from today.
    T::Dates u;
    u.unveil = today.addDays(-36);
    u = T::unveilLeft(today, u);
    EXPECT_EQ(u.unveil, QDate(2026, 5, 7));
    EXPECT_EQ(u.erect, QDate(2026, 4, 30));
    EXPECT_EQ(u.collect, QDate(2026, 4, 30));
    const T::Dates l = T::layby(QDate(2026, 11, 30));
    EXPECT_EQ(l.collect, QDate(2027, 2, 28));
    EXPECT_EQ(l.unveil, QDate(2027, 3, 7));
}

}  // namespace
