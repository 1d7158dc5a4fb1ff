/*
 * Checks the payment rules as plain functions, with values in and values out and no window or
 * database behind them. Most tests walk a table of cases and name the failing one through a trace.
 * The premium is 100 wherever one is passed, so the hundreds of an amount can be read as months.
 * Moving the paid-until date forward, moving it back and keeping the remainder as credit are
 * tested apart, and each date they reach is a month end unless nothing moved.
 */
#include <gtest/gtest.h>

#include "payments/ReceiptRules.h"
#include "platform/db/Db.h"
#include "support/Fixture.h"

using namespace receipts;

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

// A date up to the 14th counts as paid to the end of the month before, and from the 15th as paid
// to the end of its own month. So 100 takes 10 March to 31 March, and 15 March to 30 April. The
// months field counts calendar months crossed, not premiums: 200 from 14 March gives 1.
TEST(PaidUntilRule, MovesByWholePremiumsToTheMonthEnd) {
    struct Case { QDate from; int amount; QDate until; int months; };
    const Case cases[] = {
        {d(2016, 1, 31), 100, d(2016, 2, 28), 1},    // February ends on the 28th in a leap year too
        {d(2015, 1, 31), 100, d(2015, 2, 28), 1},
        {d(2016, 1, 31), 200, d(2016, 3, 31), 2},
        {d(2015, 11, 30), 300, d(2016, 2, 28), 3},
        {d(2016, 3, 10), 100, d(2016, 3, 31), 0},    // first half of the month: that month itself
        {d(2016, 3, 14), 200, d(2016, 4, 30), 1},
        {d(2016, 3, 15), 100, d(2016, 4, 30), 1},
        {d(2016, 10, 31), 400, d(2017, 2, 28), 4},
        {d(2015, 12, 31), 1300, d(2017, 1, 31), 13},
        {d(2016, 2, 28), 100, d(2016, 3, 31), 1},
        {d(2016, 5, 31), 100, d(2016, 6, 30), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.amount));
        const PaidUntil p = paidUntil(c.from, c.amount, 100);
        EXPECT_EQ(p.date, c.until);
        EXPECT_EQ(p.months, c.months);
    }
    // Both forms write day and month without leading zeros, the first with the year in front and
    // the second with the day in front.
    EXPECT_EQ(db::sqlDate(d(2016, 3, 31)), QStringLiteral("2016/3/31"));
    EXPECT_EQ(displayForm(d(2016, 3, 31)), QStringLiteral("31/3/2016"));
}

// Each day is measured against a policy paid until 31 March. The marker follows the premiums owed
// but stops at 2, while the premiums go on to 3 and 4; at four the notice can no longer be signed.
TEST(PaidUntilRule, ArrearsNoticeForTheAdministrator) {
    struct Case { QDate today; int premiums; int marker; bool canSign; };
    const Case cases[] = {
        {d(2016, 3, 31), 0, 0, true},  {d(2016, 4, 5), 0, 0, true},  {d(2016, 4, 8), 1, 1, true},
        {d(2016, 4, 10), 1, 1, true},  {d(2016, 4, 16), 2, 2, true}, {d(2016, 4, 20), 2, 2, true},
        {d(2016, 4, 30), 0, 0, true},  // exactly one month later
        {d(2016, 5, 1), 2, 2, true},   {d(2016, 6, 1), 3, 2, true},  {d(2016, 7, 1), 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const Arrears a = arrears(c.today, d(2016, 3, 31));
        EXPECT_EQ(a.premiums, c.premiums);
        EXPECT_EQ(a.marker, c.marker);
        EXPECT_EQ(a.canSign, c.canSign);
    }
}

// Anything but digits, a leading space and a minus sign included, empties the field. At a branch
// 499 still counts as four premiums of 100, but 500 is a fifth, so the text falls back to one
// premium and the field takes the focus again. Head office has no such limit.
TEST(AmountChecks, DigitsOnlyAndAtMostFourPremiumsAtABranch) {
    struct Case { const char* typed; bool headOffice; const char* text; bool refocus; };
    const Case cases[] = {
        {"200", false, "200", false}, {"12a", false, "", false},   {"-100", false, "", false}, {" 100", false, "", false},
        {"400", false, "400", false}, {"499", false, "499", false}, {"500", false, "100", true}, {"600", false, "100", true},
        {"600", true, "600", false},  {"5", false, "5", false},     {"", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const AmountCheck r = checkAmount(QString::fromLatin1(c.typed), 100, c.headOffice);
        EXPECT_EQ(r.text, QString::fromLatin1(c.text));
        EXPECT_EQ(r.refocus, c.refocus);
    }
    // Nothing means empty or made up of zeros alone; leading zeros before another digit still make
    // an amount.
    for (const char* t : {"", "0", "00", "000"}) EXPECT_TRUE(isNothing(QString::fromLatin1(t))) << t;
    for (const char* t : {"10", "001"}) EXPECT_FALSE(isNothing(QString::fromLatin1(t))) << t;
}

TEST(CancellationRule, MovesBackAndGivesTheCreditBack) {
    struct Case { QDate paid; int amount; int credit; QDate until; int newCredit; };
    // The second case ends with 70 because the extra month gives back 100 and 30 of it fills the
    // gap. In the fourth, fifty months are four years and two months, from May 2016 to March 2012.
    const Case cases[] = {
        {d(2016, 5, 31), 200, 0, d(2016, 3, 31), 0},
        {d(2016, 5, 31), 150, 20, d(2016, 3, 31), 70},   // one month and 50 over, the credit short by 30
        {d(2016, 1, 31), 200, 0, d(2015, 11, 30), 0},    // the year rolls back
        {d(2016, 5, 31), 5000, 0, d(2012, 3, 31), 0},    // fifty months back: corrected all the way
        {d(2016, 3, 31), 100, 0, d(2016, 2, 28), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount));
        const Reversal r = reverse(c.paid, c.amount, 100, c.credit);
        EXPECT_EQ(r.date, c.until);
        EXPECT_EQ(r.credit, c.newCredit);
    }
}

// Old credit and new amount are added before dividing. So 80 + 20 buys a month and leaves nothing,
// while 30 + 50 stays as a credit of 80 and the date is not touched. From 10 March one premium
// reaches 31 March, which counts as moved although the month is the same.
TEST(AuthorisedRule, WholePremiumsMoveTheDateTheRestStaysAsCredit) {
    struct Case { QDate paid; int credit; int amount; QDate until; int newCredit; bool moved; };
    const Case cases[] = {
        {d(2016, 1, 31), 0, 250, d(2016, 3, 31), 50, true},
        {d(2016, 1, 31), 30, 50, d(2016, 1, 31), 80, false},
        {d(2016, 3, 10), 0, 100, d(2016, 3, 31), 0, true},
        {d(2016, 1, 31), 80, 20, d(2016, 2, 28), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount));
        const Authorised a = authorised(c.paid, c.credit, c.amount, 100);
        EXPECT_EQ(a.date, c.until);
        EXPECT_EQ(a.credit, c.newCredit);
        EXPECT_EQ(a.moved, c.moved);
    }
}

// Methods run from 1 to 9, and a number on either side gives an empty text.
TEST(ReceiptTexts, MethodsAndTheFestiveSeason) {
    EXPECT_EQ(methodText(1), QStringLiteral("Cash"));
    EXPECT_EQ(methodText(7), QStringLiteral("Debit + Stop Order"));
    EXPECT_EQ(methodText(9), QStringLiteral("Staff Payment"));
    EXPECT_TRUE(methodText(0).isEmpty());
    EXPECT_TRUE(methodText(10).isEmpty());
    struct Case { QDate day; bool season; int year; };
    // The season includes both its ends, 25 November and 8 January. The coming year is the next
    // one before New Year and the current one after it, and it is compared for days within the
    // season only.
    const Case cases[] = {{d(2024, 11, 24), false, 2025}, {d(2024, 11, 25), true, 2025}, {d(2024, 12, 31), true, 2025},
                          {d(2025, 1, 8), true, 2025},    {d(2025, 1, 9), false, 2025}};
    for (const Case& c : cases) {
        EXPECT_EQ(festiveSeason(c.day), c.season) << c.day.toString(Qt::ISODate).toStdString();
        if (c.season) {
            EXPECT_EQ(comingYear(c.day), c.year);
        }
    }
}

}  // namespace
