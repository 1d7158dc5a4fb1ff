// The generators' figures, litres and run minutes.
#include <gtest/gtest.h>

#include "mortuary/GenRules.h"
#include "support/Fixture.h"

using namespace mortuary::gen;

// Two decimals, rounded: 301 minutes on 100 litres give 3.01 minutes a litre and 100 * 60 / 301 =
// 19.93 litres an hour. Without run time or fuel both stay empty, so nothing is divided by zero.
TEST(GenRules, FiguresRoundAsShownAndStayEmptyWithoutRunOrFuel) {
    struct Case { qlonglong r, f; const char* perLitre; const char* perHour; };
    const Case cases[] = {
        {301, 100, "3.01", "19.93"}, {90, 2, "45.00", "1.33"}, {60, 1, "60.00", "1.00"},  {45, 90, "0.50", "120.00"},
        {7, 3, "2.33", "25.71"},     {0, 100, "", ""},         {301, 0, "", ""},          {-5, 10, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " min, " << c.f << " l");
        EXPECT_EQ(minutesPerLitre(c.r, c.f), QString::fromLatin1(c.perLitre));
        EXPECT_EQ(litresPerHour(c.r, c.f), QString::fromLatin1(c.perHour));
    }
}

// A refused entry comes back empty and is read as 0 here, which is unambiguous because 0 itself is
// refused. Blanks around the number are accepted, eight nines are too many.
TEST(GenRules, LitresAreWholeNumbersAboveZero) {
    const std::pair<const char*, int> cases[] = {{"10", 10}, {" 7 ", 7}, {"0", 0}, {"-5", 0}, {"2.5", 0}, {"ten", 0}, {"", 0}, {"99999999", 0}};
    for (auto [typed, want] : cases) {
        const auto l = litres(QString::fromLatin1(typed));
        EXPECT_EQ(l.value_or(0), want) << typed;
    }
}

// toMinute() drops the seconds, so 10:15:42 to 12:40:05 is 145. Over midnight, 22:30 to 01:15 is
// 90 + 75 = 165.
TEST(GenRules, RunMinutesCountTheDaysAndRefuseAnEndNotAfterTheStart) {
    const QDate d(2015, 3, 5);
    EXPECT_EQ(runMinutes(toMinute(d, QTime(10, 15, 42)), toMinute(d, QTime(12, 40, 5))).value_or(-1), 145);
    EXPECT_EQ(runMinutes(toMinute(d, QTime(22, 30)), toMinute(d.addDays(1), QTime(1, 15))).value_or(-1), 165);
    EXPECT_FALSE(runMinutes(toMinute(d, QTime(10, 0)), toMinute(d, QTime(10, 0))));
    EXPECT_FALSE(runMinutes(toMinute(d, QTime(10, 0)), toMinute(d, QTime(9, 0))));
}
