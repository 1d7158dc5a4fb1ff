// The sign-up's rules without widgets: identity numbers and ages, dates, the
// plan's premium and the plans allowed, the first receipt's months and date,
// and the slips.
#include <gtest/gtest.h>

#include "SignupFixture.h"
#include "shared/Config.h"
#include "signup/SignupRules.h"

using namespace signup;
using testing_hvx::idNr;

namespace {

TEST(SignupRules, IdentityNumbersAndAges) {
    const QString good = idNr(QStringLiteral("800101500908"));
    EXPECT_TRUE(idNumberValid(good));
    QString wrong = good;
    wrong[12] = QChar('0' + (good.at(12).digitValue() + 1) % 10);
    for (const QString& id : {wrong, good.left(10), good + QLatin1Char('1'), QStringLiteral("80010150090A8"), QString()})
        EXPECT_FALSE(idNumberValid(id)) << id.toStdString();

    const QDate today(2016, 6, 15);
    struct B { const char* id; QDate birth; };
    // The century rule for everybody, applicants born in 2000 or later too.
    for (const B& b : {B{"050310", {2005, 3, 10}}, B{"170101", {1917, 1, 1}}, B{"160615", {2016, 6, 15}},
                       B{"170615", {1917, 6, 15}}, B{"010101", {2001, 1, 1}}})
        EXPECT_EQ(birthFromId(QString::fromLatin1(b.id) + QStringLiteral("5009087"), today), b.birth) << b.id;
    for (const char* id : {"801301", "800230", "8001", "AB0101"})
        EXPECT_FALSE(birthFromId(QString::fromLatin1(id), today)) << id;

    EXPECT_EQ(ageText(ageOn(QDate(1981, 12, 15), QDate(2016, 6, 15))), QStringLiteral("34.49"));
    EXPECT_EQ(ageText(34.5), QStringLiteral("34.50"));
    EXPECT_EQ(ageText(9.5), QStringLiteral(" 9.500"));
    EXPECT_DOUBLE_EQ(ageFromId(QStringLiteral("no date"), today), 0.0);
}

TEST(SignupRules, JoinAndDeductionDates) {
    struct D { QDate today; QDate opening, compliance, stop, debit; };
    const D cases[] = {
        {{2016, 3, 8}, {2016, 3, 1}, {2016, 3, 1}, {2016, 3, 1}, {2016, 3, 1}},
        {{2016, 3, 9}, {2016, 3, 1}, {2016, 3, 1}, {2016, 3, 1}, {2016, 4, 1}},
        {{2016, 3, 10}, {2016, 3, 1}, {2016, 3, 1}, {2016, 4, 1}, {2016, 4, 1}},
        {{2016, 3, 14}, {2016, 3, 1}, {2016, 3, 1}, {2016, 4, 1}, {2016, 4, 1}},
        {{2016, 3, 15}, {2016, 4, 1}, {2016, 3, 1}, {2016, 4, 1}, {2016, 4, 1}},
        {{2016, 3, 16}, {2016, 4, 1}, {2016, 4, 1}, {2016, 4, 1}, {2016, 4, 1}},
        {{2016, 12, 20}, {2017, 1, 1}, {2017, 1, 1}, {2017, 1, 1}, {2017, 1, 1}},
    };
    for (const D& d : cases) {
        SCOPED_TRACE(d.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(openingJoinDate(d.today), d.opening);
        EXPECT_EQ(complianceJoinDate(d.today), d.compliance);
        EXPECT_EQ(mandateStart(true, d.today), d.stop);
        EXPECT_EQ(mandateStart(false, d.today), d.debit);
    }
}

TEST(SignupRules, PremiumsAndPlansByAge) {
    EXPECT_EQ(secondCompanyPremium(QStringLiteral("Economy Single")), 30);
    EXPECT_EQ(secondCompanyPremium(QStringLiteral("Vintage")), 70);
    EXPECT_FALSE(secondCompanyPremium(QStringLiteral("Express")));
    EXPECT_EQ(childSurcharge(6), 0);
    EXPECT_EQ(childSurcharge(7), 10);
    EXPECT_EQ(childSurcharge(9), 30);
    for (const char* r : {"Child", "CHILD", "child"}) EXPECT_TRUE(isChild(QString::fromLatin1(r))) << r;
    EXPECT_FALSE(isChild(QStringLiteral("CHILD - EXTRA")));

    struct P { const char* plan; double applicant; std::vector<double> deps; bool named; bool allowed; };
    const P cases[] = {
        {"Express", 29.5, {}, false, false},  {"Express", 25, {30}, true, false}, {"Express", 25, {}, false, true},
        {"Pensioner", 50, {70}, false, true}, {"Luxury", 50, {70}, false, false}, {"Pensioner", 50, {0, 80}, false, false},
        {"Economy", 64.01, {}, false, false}, {"Economy", 64, {}, false, true},   {"Old Age", 90, {}, false, true},
    };
    for (const P& c : cases) {
        Ages a;
        a.applicant = c.applicant;
        a.dependants = c.deps;
        a.firstDependantNamed = c.named;
        EXPECT_EQ(planAllowed(QString::fromLatin1(c.plan), a), c.allowed) << c.plan << " " << c.applicant;
    }
}

TEST(SignupRules, FirstReceiptMonthsAndPaidUntil) {
    struct M { const char* amount; int due; bool fee, second; std::optional<int> months; };
    const M cases[] = {
        {"150", 50, false, false, 3}, {"50", 50, false, false, 1},  {"120", 50, false, false, std::nullopt},
        {"", 50, false, false, std::nullopt}, {"0", 50, false, false, std::nullopt}, {"80", 0, false, false, std::nullopt},
        {"130", 130, true, false, 1}, {"150", 50, false, true, 1},   {"50", 50, false, true, std::nullopt},
        {"150", 150, true, true, 1},
    };
    for (const M& c : cases)
        EXPECT_EQ(monthsPaid({QString::fromLatin1(c.amount), c.due, c.fee, c.second}), c.months) << c.amount << "/" << c.due;

    struct U { QDate join; int months; QDate until; };
    const U dates[] = {
        {{2016, 3, 20}, 3, {2016, 6, 30}}, {{2016, 3, 10}, 3, {2016, 5, 31}}, {{2016, 11, 20}, 2, {2017, 1, 31}},
        {{2016, 2, 1}, 1, {2016, 2, 29}},  {{2015, 2, 1}, 1, {2015, 2, 28}},  {{2016, 6, 1}, 30, {2018, 11, 30}},
        {{2016, 12, 1}, 1, {2016, 12, 31}}, {{2016, 12, 1}, 14, {2018, 1, 31}},
    };
    for (const U& u : dates) EXPECT_EQ(firstPaidUntil(u.join, u.months), u.until) << u.months;
    EXPECT_EQ(receiptNumberCandidates(QStringLiteral("800101")),
              (QStringList{QStringLiteral("800101"), QStringLiteral("8001011"), QStringLiteral("80010112")}));
}

TEST(SignupRules, SlipsAndRoutes) {
    SlipInput s;
    s.header = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4")};
    s.footer = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")};
    s.branch = QStringLiteral("Castry");
    s.tel = QStringLiteral("012");
    s.cashier = QStringLiteral("Ann");
    s.idNo = s.receiptNo = QStringLiteral("8001015009087");
    s.company = QStringLiteral("Brenvale");
    s.plan = QStringLiteral("Economy");
    s.amount = QStringLiteral("160");
    s.today = QDate(2016, 2, 3);
    s.paidUntil = QDate(2016, 2, 29);
    const QStringList receipt = receiptSlip(s);
    ASSERT_EQ(receipt.size(), 23);
    EXPECT_EQ(receipt[5], QStringLiteral("Branch :  Castry"));
    EXPECT_EQ(receipt[9], QStringLiteral(" Company : Brenvale     Policy : Economy"));
    EXPECT_EQ(receipt[11], QStringLiteral(" Payment Received : R160"));
    EXPECT_EQ(receipt[12], QStringLiteral(" Paid On : 03/Feb/2016"));
    EXPECT_EQ(receipt[15], QStringLiteral("        2016/2/29"));
    EXPECT_EQ(receipt[16], QString(32, QLatin1Char(' ')) + QChar(0x00A4) + QLatin1Char(' '));
    EXPECT_EQ(receipt[22], QStringLiteral("F4"));
    s.branch = kSecondCompanyBranch;
    EXPECT_EQ(receiptSlip(s)[9], QStringLiteral(" Company : Quillmoor     Policy : Economy"));
    const QStringList signedSlip = applicationSlip(s);
    ASSERT_EQ(signedSlip.size(), 26);
    EXPECT_EQ(signedSlip[9], QStringLiteral(" Company : HVX Group      Policy : Economy"));
    EXPECT_EQ(signedSlip[11], QStringLiteral(" Payment Received : R 160"));
    EXPECT_EQ(signedSlip[25], QStringLiteral(" ."));

    Config c;
    EXPECT_TRUE(signsOnPad(c, QStringLiteral("Ann"), QStringLiteral("Fenmar")));
    EXPECT_FALSE(signsOnPad(c, QStringLiteral("Ann"), QStringLiteral("Castry ")));
    EXPECT_FALSE(signsOnPad(c, QStringLiteral("Ann"), QStringLiteral("Head Office")));
    c.set(QStringLiteral("AdminName"), QStringLiteral("Ann"));
    EXPECT_TRUE(signsOnPad(c, QStringLiteral("Ann"), QStringLiteral("Head Office")));
    c.set(QStringLiteral("SigningBranches"), QStringLiteral("Hanlow"));
    EXPECT_FALSE(signsOnPad(c, QStringLiteral("Bob"), QStringLiteral("Borelo")));

    EXPECT_FALSE(rejectNoteLongEnough(QStringLiteral("short")));
    EXPECT_TRUE(rejectNoteLongEnough(QStringLiteral("no ID!")));
    EXPECT_EQ(signedRejectNote(QStringLiteral("No copy of ID"), QStringLiteral("Mary"), QDateTime(QDate(2016, 3, 4), QTime(9, 5))),
              QStringLiteral("No copy of ID\nMary 04/Mar/2016 09:05"));
}

}  // namespace
