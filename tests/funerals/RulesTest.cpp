/*
 * Checks the arrangement rules that need no window or database: the stored body tag, the coffin
 * size group and the start of the duplicate window.
 */
#include <gtest/gtest.h>

#include "funerals/ArrangeRules.h"
#include "support/Fixture.h"

namespace {

using funerals::storedTag;

// A tag under seven characters is zero-filled, then prefixed: 12345 becomes 0012345, then
// Bo0012345. Seven characters are prefixed as they stand, hence BoBo12345; longer ones are kept. A
// branch name under two letters gives way to Castry.
TEST(ArrangeRulesTest, TheTagIsFilledToSevenAndTakesTheBranchPrefixOnce) {
    struct Case { const char* typed; const char* funBranch; const char* stored; };
    const Case cases[] = {
        {"12345", "Borelo", "Bo0012345"},   {"", "Borelo", "Bo0000000"},        {"1234567", "Borelo", "Bo1234567"},
        {"Bo12345", "Borelo", "BoBo12345"}, {"Bo0012345", "Borelo", "Bo0012345"}, {"12345678", "Borelo", "12345678"},
        {"12345", "", "Ca0012345"},          {"12345", "B", "Ca0012345"},          {"77", "Head Office", "He0000077"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedTag(QString::fromLatin1(c.typed), QString::fromLatin1(c.funBranch), QStringLiteral("Castry")),
                  QString::fromLatin1(c.stored))
            << c.typed << " at " << c.funBranch;
}

// The last ticked flag counts, numbered from 1: second and fifth ticked give 5.
TEST(ArrangeRulesTest, TheHighestTickedSizeIsTheGroup) {
    EXPECT_EQ(funerals::coffinSize({}), 0);
    EXPECT_EQ(funerals::coffinSize({false, true, false, false, true}), 5);
    EXPECT_EQ(funerals::coffinSize({true, false, true, false, false}), 3);
    EXPECT_EQ(funerals::duplicateWindowStart(QDate(2024, 3, 31)), QDate(2024, 1, 1));
}

}  // namespace
