/*
 * Checks the stock rules that work on plain values: how prices are shown, read, stored and typed,
 * the cut-off dates, who may book for which branch, and how an inventory file is parsed. Most
 * tests walk a table of inputs and expected results and name the failing input in the message. The
 * inventory test builds its files with a small helper, so that line numbers can be worked out from
 * the records given. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "stock/Rules.h"
#include "support/Fixture.h"

namespace {

// The last two digits are the cents and short values are padded, so 5 shows as 0.05. Seven digits
// are still shown; eight, or an empty value, give an empty text.
TEST(StockRulesTest, PricesShowWithTwoImpliedDecimals) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "0.05"}, {"45", "0.45"}, {"7", "0.07"}, {"1250", "12.50"}, {"123456", "1234.56"}, {"1234567", "12345.67"},
        {"12345678", ""}, {"", ""},
    };
    for (auto [stored, shown] : cases) EXPECT_EQ(stock::showPrice(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

// One unit for every reader and writer: cents, except a coffin's selling
// price, which is whole rands; what holds no price reads as none.
TEST(StockRulesTest, StockPricesReadAndStoreByTheCode) {
    using stockprice::Column;
    // CF counts only at the start of the code and in either case: cf002 is a coffin, SHCF1 and the
    // lone C are not. Nine digits are the limit, and 999999999 rands make 99999999900 cents, which
    // needs 64 bits.
    const std::tuple<Column, const char*, const char*, std::optional<qint64>> read[] = {
        {Column::Sell, "CF001", "4500", 450000}, {Column::Sell, "cf002", "4500", 450000}, {Column::Sell, "CFSP7", "5600", 560000},
        {Column::Buy, "CF001", "180000", 180000},  {Column::Sell, "SH001", "15000", 15000}, {Column::Sell, "SHCF1", "15000", 15000},
        {Column::Sell, "C", "15", 15},             {Column::Sell, "SH001", " 250 ", 250},   {Column::Sell, "SH001", "12.50", std::nullopt},
        {Column::Sell, "SH001", "-5", std::nullopt}, {Column::Sell, "SH001", "", std::nullopt},
        {Column::Sell, "SH001", "1234567890", std::nullopt}, {Column::Sell, "CF001", "999999999", 99999999900},
        // Older values stored with decimals, read in the same unit.
        {Column::Sell, "CF001", "2000.00", 200000}, {Column::Sell, "CF001", "1999.5", 199950},  {Column::Sell, "SH001", "1850.00", 1850},
        {Column::Buy, "CF001", "1850.0", 1850},     {Column::Sell, "CF001", "20.001", std::nullopt}, {Column::Sell, "CF001", "20.", std::nullopt},
        {Column::Sell, "CF001", ".50", std::nullopt}, {Column::Sell, "CF001", "2.000.00", std::nullopt}, {Column::Sell, "CF001", "-20.00", std::nullopt},
    };
    for (auto [col, code, stored, cents] : read)
        EXPECT_EQ(stockprice::cents(col, QString::fromLatin1(code), QString::fromLatin1(stored)), cents) << code << " " << stored;
    // The way back refuses what the column cannot hold: 450050 cents is 4500.50 rands, not whole,
    // so a coffin's selling price has no stored form for it, while its buying price does. Negative
    // amounts and ten digits are refused too; 0 is a valid price.
    const std::tuple<Column, const char*, qint64, std::optional<QString>> write[] = {
        {Column::Sell, "CF001", 450000, QStringLiteral("4500")}, {Column::Sell, "CF001", 450050, std::nullopt},
        {Column::Buy, "CF001", 450050, QStringLiteral("450050")}, {Column::Sell, "SH001", 15000, QStringLiteral("15000")},
        {Column::Sell, "SH001", -1, std::nullopt},                {Column::Sell, "SH001", 1000000000, std::nullopt},
        {Column::Sell, "SH001", 0, QStringLiteral("0")},
    };
    for (auto [col, code, cents, stored] : write)
        EXPECT_EQ(stockprice::stored(col, QString::fromLatin1(code), cents), stored) << code << " " << cents;
    // The stock screens show both by the money rule, in cents.
    EXPECT_EQ(stock::showStored(Column::Sell, QStringLiteral("CF001"), QStringLiteral("4500")), QStringLiteral("4500.00"));
    EXPECT_EQ(stock::showStored(Column::Sell, QStringLiteral("SH001"), QStringLiteral("4500")), QStringLiteral("45.00"));
    // Cents cannot have decimals, so this value reads as no price and is shown just as it is
    // stored.
    EXPECT_EQ(stock::showStored(Column::Sell, QStringLiteral("SH001"), QStringLiteral("12.50")), QStringLiteral("12.50"));
}

// The entry rule turns what is typed into digits of cents; what it cannot
// read stays as typed and is then refused as an amount.
TEST(StockRulesTest, TypedPricesBecomeCents) {
    // The flag tells whether isCents accepts the result. One decimal is padded, so 12,5 gives
    // 1250, and a text without a separator gets 00 added, which is why abc becomes abc00 and an
    // empty field 00.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"12,50", "1250", true}, {"12,5", "1250", true}, {"12", "1200", true},    {"12.50", "1250", true},
        {"12.5", "1250", true},  {"99", "9900", true},   {"99,9", "9990", true},  {"", "00", true},
        {"12.345", "12.345", false}, {"12,50.5", "12,50.5", false}, {"abc", "abc00", false}, {"0.05", "005", true},
    };
    for (auto [typed, stored, amount] : cases) {
        EXPECT_EQ(stock::enterPrice(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
        EXPECT_EQ(stock::isCents(stock::enterPrice(QString::fromLatin1(typed))), amount) << typed;
        // What the screens show comes back unchanged.
        if (amount && std::strlen(stored) >= 3) {
            // Shorter values are left out because showing them adds a leading zero: 45 shows as
            // 0.45, which is entered as 045.
            EXPECT_EQ(stock::enterPrice(stock::showPrice(QString::fromLatin1(stored))), QString::fromLatin1(stored)) << typed;
        }
    }
}

// Cut-off days keep today's day number unless the month is shorter.
TEST(StockRulesTest, CutOffsAreClampedToTheTargetMonth) {
    // Each row holds today, six months before and twelve months before. 29 February goes back to
    // 29 August, not to the month's end, and to 28 February in a year without a leap day.
    const std::tuple<QDate, QDate, QDate> cases[] = {
        {QDate(2023, 8, 31), QDate(2023, 2, 28), QDate(2022, 8, 31)},
        {QDate(2024, 8, 31), QDate(2024, 2, 29), QDate(2023, 8, 31)},
        {QDate(2024, 3, 31), QDate(2023, 9, 30), QDate(2023, 3, 31)},
        {QDate(2024, 2, 29), QDate(2023, 8, 29), QDate(2023, 2, 28)},
        {QDate(2024, 12, 31), QDate(2024, 6, 30), QDate(2023, 12, 31)},
        {QDate(2024, 7, 15), QDate(2024, 1, 15), QDate(2023, 7, 15)},
    };
    for (auto [today, six, twelve] : cases) {
        EXPECT_EQ(stock::sixMonthsBefore(today), six) << today.toString().toStdString();
        EXPECT_EQ(stock::twelveMonthsBefore(today), twelve) << today.toString().toStdString();
    }
}

TEST(StockRulesTest, HeadOfficeFinanceAndWorkShopBookForAnyBranch) {
    EXPECT_TRUE(stock::mayBookFor(QStringLiteral("Borelo"), QStringLiteral("Borelo")));
    EXPECT_FALSE(stock::mayBookFor(QStringLiteral("Borelo"), QStringLiteral("Castry")));
    // An empty target branch is refused for ordinary staff.
    EXPECT_FALSE(stock::mayBookFor(QStringLiteral("Borelo"), QString()));
    for (const char* ho : {"Head Office", "Finance", "WorkShop"})
        EXPECT_TRUE(stock::mayBookFor(QString::fromLatin1(ho), QStringLiteral("Castry"))) << ho;
    // The booking panels compare the workshop as they spell it.
    EXPECT_FALSE(stock::mayBookFor(QStringLiteral("Workshop"), QStringLiteral("Castry")));
}

QByteArray inventory(const QList<QByteArray>& records) {
    QByteArray f;
    for (int i = 1; i <= 9; ++i) f += "Header line " + QByteArray::number(i) + "\r\n";
    for (const QByteArray& r : records) f += r + "\r\n";
    return f;
}

TEST(StockRulesTest, TheInventoryFileIsReadInTwoLineRecords) {
    EXPECT_TRUE(stock::readInventory(inventory({})).records.empty());
    // A badLine of 0 means that no line was refused.
    EXPECT_EQ(stock::readInventory(inventory({})).badLine, 0);

    // Windows-1252 text; the quantity between the fourth and fifth comma.
    const auto inv = stock::readInventory(
        inventory({"CF001,a,b,c,3,rest,more", "\"Pine Casket\"", "SH001,,,, 12 ,", "\"Shroud \xe9t\xe9\"", "WR001,x,y,z,0,"}));
    ASSERT_EQ(inv.badLine, 0) << inv.why.toStdString();
    // Fatal on a mismatch, because the checks below index the records.
    ASSERT_EQ(inv.records.size(), 3u);
    EXPECT_EQ(inv.records[0].code, QStringLiteral("CF001"));
    EXPECT_EQ(inv.records[0].onHand, 3);
    EXPECT_EQ(inv.records[0].description, QStringLiteral("Pine Casket"));
    EXPECT_EQ(inv.records[0].line, 10);
    EXPECT_EQ(inv.records[1].onHand, 12);
    // Byte e9 is é in Windows-1252; read as UTF-8 it would be lost.
    EXPECT_EQ(inv.records[1].description, QStringLiteral("Shroud \u00e9t\u00e9"));
    EXPECT_EQ(inv.records[2].code, QStringLiteral("WR001"));
    EXPECT_EQ(inv.records[2].description, QString());   // the last record lacks its second line

    // The number is the first line of the faulty record: 10 for the first, 12 for the second.
    // Signs are refused even in +4, and an empty line inside the file counts as a record without
    // commas.
    const std::tuple<QByteArray, int, const char*> bad[] = {
        {inventory({"CF001,a,b,c,3,", "\"A\"", "CF002,a,b,3", "\"B\""}), 12, "it holds fewer than five commas"},
        {inventory({"CF001,a,b,c,three,", "\"A\""}), 10, "its quantity \"three\" is not a whole number of 0 or more"},
        {inventory({"CF001,a,b,c,-40,", "\"A\""}), 10, "its quantity \"-40\" is not a whole number of 0 or more"},
        {inventory({"CF001,a,b,c,+4,", "\"A\""}), 10, "its quantity \"+4\" is not a whole number of 0 or more"},
        {inventory({",a,b,c,3,", "\"A\""}), 10, "it has no stock code"},
        {inventory({"CF001,a,b,c,3,", "\"A\"", "", "\"B\""}), 12, "it holds fewer than five commas"},
    };
    for (const auto& [file, line, why] : bad) {
        const auto r = stock::readInventory(file);
        EXPECT_EQ(r.badLine, line);
        EXPECT_EQ(r.why, QString::fromLatin1(why));
        // One bad record drops the whole file, even the sound CF001 in front of it in the first
        // case.
        EXPECT_TRUE(r.records.empty());
    }
    // A quantity that a NUL cuts short is not the number in front of it.
    const auto cut = stock::readInventory(inventory({QByteArray("CF001,a,b,c,12") + '\0' + "5,", "\"A\""}));
    // The field is 12, NUL, 5. A parser that stops at the NUL would take it for 12, so the whole
    // field is checked and quoted in the reason.
    EXPECT_EQ(cut.badLine, 10);
    EXPECT_EQ(cut.why, QStringLiteral("its quantity \"12") + QChar(0) + QStringLiteral("5\" is not a whole number of 0 or more"));
    EXPECT_TRUE(cut.records.empty());
}

}  // namespace
