/*
 * Checks the member rules as plain functions: each test runs a table of inputs through a function
 * and compares the returned date, text or flags. The current day is passed in as an argument,
 * fixed at 15 June 2024 for most calls, so results do not move with the clock. SCOPED_TRACE names
 * the table row when a comparison fails.
 */
#include <gtest/gtest.h>

#include "members/MemberRules.h"
#include "support/Fixture.h"

using namespace members;

namespace {

const QDate kToday(2024, 6, 15);

// Validity and birth date are judged separately. A wrong check digit, a length of 12 or 14, or a
// letter after the sixth character makes the number invalid but still yields a date.
TEST(IdNumber, CheckDigitAndBirthDates) {
    struct Case {
        const char* id;
        bool valid;
        QDate birth;       // invalid: none
    };
    // The century depends on the current day: 1927 is 97 years before 2024 and stands, while 1905
    // would be 119 years back, so 05 is read as 2005.
    const Case cases[] = {
        {"8001015009087", true, QDate(1980, 1, 1)},
        {"8001015009088", false, QDate(1980, 1, 1)},     // wrong check digit
        {"0502155009082", true, QDate(2005, 2, 15)},     // born in the 2000s
        {"0002295009084", true, QDate(2000, 2, 29)},     // 1900 had no 29 February
        {"2712315009088", false, QDate(1927, 12, 31)},   // 19YY less than a hundred years back
        {"851231123408", false, QDate(1985, 12, 31)},    // 12 digits
        {"85123112340881", false, QDate(1985, 12, 31)},  // 14 digits
        {"85123A1234088", false, QDate()},               // a letter among the date digits
        {"8512311234O88", false, QDate(1985, 12, 31)},   // a letter later on
        {"8513011234088", false, QDate()},               // month 13
        {"", false, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(idValid(id), c.valid);
        // A missing result becomes a null QDate, so one comparison covers both outcomes.
        EXPECT_EQ(birthDateFromId(id, kToday).value_or(QDate()), c.birth);
    }
    // The first twelve digits of the valid number 8001015009087 give its last one, 7. Eleven
    // digits give -1.
    EXPECT_EQ(idCheckDigit(QStringLiteral("800101500908")), 7);
    EXPECT_EQ(idCheckDigit(QStringLiteral("80010150090")), -1);
    // Before 2005 an "05" is read as 1905.
    EXPECT_EQ(birthDateFromId(QStringLiteral("0502155009082"), QDate(2004, 12, 31)), QDate(1905, 2, 15));
}

TEST(AgeText, FourSignificantDigitsTruncated) {
    struct Case { int days; const char* text; int years; };
    // 7304 days over 365.25 is 19.997, cut to 19.99 and so 19 whole years; rounding would print
    // 20.00 and add a year. Texts below 100 begin with a space, which wholeYears has to accept.
    const Case cases[] = {
        {13, " 0.0355", 0}, {120, " 0.328", 0}, {2009, " 5.500", 5},  {7304, " 19.99", 19},
        {7671, " 21.00", 21}, {12624, " 34.56", 34}, {37366, "102.3", 102}, {2, " 0.0054", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const QString t = ageText(kToday.addDays(-c.days), kToday);
        EXPECT_EQ(t, QString::fromLatin1(c.text));
        EXPECT_EQ(wholeYears(t), c.years);
    }
    // A birth date in the future counts as an age; a missing one from day 0.
    EXPECT_EQ(ageText(kToday.addDays(2009), kToday), QStringLiteral(" 5.500"));
    // 124 whole years before June 2024 places day 0 between June 1899 and June 1900.
    EXPECT_EQ(wholeYears(ageText(QDate(), kToday)), 124);
    EXPECT_EQ(wholeYears(QString()), 0);
}

// Two decimals are kept even past 100, where ageText has room for one: 37382 days give 102.34, not
// 102.3. There is no leading space.
TEST(AgeText, MemberAgeKeepsTwoDecimals) {
    EXPECT_EQ(memberAgeText(kToday.addDays(-16696), kToday), QStringLiteral("45.71"));   // 45.711...
    EXPECT_EQ(memberAgeText(kToday.addDays(-37382), kToday), QStringLiteral("102.34"));  // 102.346...
    EXPECT_EQ(memberAgeText(kToday, kToday), QStringLiteral("0.00"));
}

TEST(StatusRules, ByStatusDateAndBranch) {
    struct Case {
        const char* status;
        QDate date;
        const char* branch;
        bool editing;
        // Has three outcomes: a DECEASED status dated yesterday gives no value, which the
        // comparison keeps apart from false.
        std::optional<bool> claims;
        bool newRec;
        bool card;
    };
    const QDate yesterday = kToday.addDays(-1);
    // The date matters for CANCELLED and DECEASED: cancelled today still allows editing, cancelled
    // yesterday does not. The branch matters too: cancelled yesterday allows a new receipt at Head
    // Office but not at Borelo.
    const Case cases[] = {
        {"Active", yesterday, "Borelo", true, true, true, true},
        {"RE-JOINED", yesterday, "Borelo", true, true, true, true},
        {"SUSPENDED", yesterday, "Head Office", true, true, false, true},
        {"CANCELLED", kToday, "Borelo", true, false, false, false},
        {"CANCELLED", yesterday, "Borelo", false, false, false, false},
        {"CANCELLED", yesterday, "Head Office", false, false, true, false},
        {"DECEASED", yesterday, "Borelo", false, std::nullopt, false, false},
        {"DECEASED", kToday.addDays(1), "Borelo", true, true, false, false},
        {"FULLY PAID UP", yesterday, "Borelo", true, true, false, false},
        {"", QDate(), "Borelo", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.branch + " " + c.date.toString().toStdString());
        const StatusRules r = statusRules(QString::fromLatin1(c.status), c.date, kToday, QString::fromLatin1(c.branch));
        EXPECT_EQ(r.editing, c.editing);
        EXPECT_EQ(r.claims, c.claims);
        EXPECT_EQ(r.newReceipt, c.newRec);
        EXPECT_EQ(r.cardRequest, c.card);
    }
}

TEST(DependantWarnings, ChildrenByAgeAndIdNumber) {
    auto child = [](const char* ini, const char* age, const char* id, const char* status = "ACTIVE", const char* rel = "CHILD") {
        return DependantLine{QString::fromLatin1(ini), QStringLiteral("Dube"), QString::fromLatin1(rel), QString::fromLatin1(age),
                             QString::fromLatin1(status), QString::fromLatin1(id)};
    };
    // A at 20.70 is almost 21, B at 20.55 not yet. C is over 21 and is found despite small letters
    // and the words after "child". D is cancelled and E a spouse, so neither is listed for age.
    const DependantWarnings w = dependantWarnings({
        child("A", " 20.70", "0401015000085"),
        child("B", " 20.55", "0401015000085"),
        child("C", " 21.02", "0401015000085", "re-joined", "child - extra"),
        child("D", " 25.00", "0401015000085", "CANCELLED"),
        child("E", " 30.00", "0401015000085", "ACTIVE", "SPOUSE"),
        child("F", " 5.500", "0401010000085"),
        child("G", " 5.500", ""),
    });
    EXPECT_TRUE(w.showOver21);
    EXPECT_EQ(w.over21, QStringLiteral("Check dependent over 21 :  > C Dube"));
    EXPECT_TRUE(w.showAlmost21);
    EXPECT_EQ(w.almost21, QStringLiteral("Check dependent almost 21 :  > A Dube"));
    EXPECT_TRUE(w.showIdWrong);
    EXPECT_EQ(w.idWrong, QStringLiteral("Dependent id wrong :  > F Dube > G Dube"));

    // An empty number is listed without showing the label.
    const DependantWarnings quiet = dependantWarnings({child("G", " 5.500", "")});
    EXPECT_FALSE(quiet.showIdWrong);
    EXPECT_EQ(quiet.idWrong, QStringLiteral("Dependent id wrong :  > G Dube"));
}

}  // namespace
