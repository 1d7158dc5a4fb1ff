#include "CardsFixture.h"
#include "signup/Telesales.h"

using namespace testing_hvx;

namespace {

class TelesalesRules : public MembersTest {};

TEST_F(TelesalesRules, TheNumberPhonedIsLookedUpAtTenCharacters) {
    db().exec(QStringLiteral("insert into telesales (telhome, telcell, telwork, datemod) values "
                             "('0115550001', '0825550001', null, '2024-03-09 14:05:07'), (null, null, '0125550009', null)"));
    struct Case {
        const char* number;
        const char* text;
        bool ok;
    } cases[] = {
        {"0825550001", "09/Mar/2024", false}, {"0115550001", "09/Mar/2024", false}, {"0125550009", "Called before", false},
        {"0835550001", "OK", true},           {"082555000", "", false},            {"08255500011", "", false},
    };
    for (const Case& c : cases) {
        const auto r = telesales::numberPhoned(db(), QString::fromLatin1(c.number));
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.number;
        EXPECT_EQ(r.ok, c.ok) << c.number;
    }
}

TEST_F(TelesalesRules, TheIdentityNumberNamesTheMemberItBelongsTo) {
    givenMember({});                                                       // 8001015009087
    givenMember(memberWith(3, QStringLiteral("Borelo"), QStringLiteral("00000077"), QStringLiteral("7001015009083")));
    givenDependant(dependantWith(QStringLiteral("Thabo"), 2, QStringLiteral("ACTIVE"), QStringLiteral("00000077"), QStringLiteral("8001015009087")));   // also a member
    givenDependant(dependantWith(QStringLiteral("Zola"), 2, QStringLiteral("ACTIVE"), QStringLiteral("00000077"), QStringLiteral("1005055800088")));
    struct Case {
        const char* id;
        const char* text;
        bool ok;
    } cases[] = {
        {"800101500908", "1", false},      {"", "13", false},
        {"800101500908712", "+2", false},  {"8001015009087", "00001234", false},
        {"1005055800088", "00000077", false}, {"9001015009086", "OK", true},
    };
    for (const Case& c : cases) {
        const auto r = telesales::identityNumber(db(), QString::fromLatin1(c.id));
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.id;
        EXPECT_EQ(r.ok, c.ok) << c.id;
    }
}

TEST(Telesales, TheVoiceFileIsNamedAfterTheMomentWithoutPadding) {
    EXPECT_EQ(telesales::voiceFileName(QDateTime(QDate(2015, 3, 9), QTime(14, 5, 7))), QStringLiteral("2015_3_9_14_5_7.wav"));
    EXPECT_EQ(telesales::voiceFileName(QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0))), QStringLiteral("2024_12_31_0_0_0.wav"));
}

}  // namespace
