// The layouts of the payment files: which lines each kind takes and how it
// cuts them, without a database.
#include <gtest/gtest.h>

#include "ImportLines.h"
#include "payments/ImportFormats.h"
#include "support/Fixture.h"

using namespace imports;

using testing_hvx::debitLine;

namespace {
// The helper's pensioner line, from plain text.
QString pensionerLine(const char* member, const char* amount) {
    return testing_hvx::pensionerLine(QString::fromLatin1(member), QString::fromLatin1(amount));
}
}  // namespace

TEST(ImportFormats, KindsByTheirExactText) {
    EXPECT_EQ(kindTexts(), (QStringList{"Debit Orders", "Debit Order Rejections", "Stop Orders", "Pensioners", "Brenvale Pensioners",
                                        "Staff Policies", "Nature Conservation", "Sassa"}));
    EXPECT_EQ(kindFromText(QStringLiteral("Sassa")), Kind::Sassa);
    EXPECT_FALSE(kindFromText(QStringLiteral("pensioners")));
    EXPECT_FALSE(kindFromText(QStringLiteral("Debit Orders ")));
}

TEST(ImportFormats, DebitOrderReferencesBecomeMemberNumbersOrGroupCodes) {
    struct Case {
        const char* f1;
        const char* member;
        bool group;
    } cases[] = {
        {"SN12345E", "00012345", false}, {"12345678", "12345678", false}, {"NS1234G", "00001234", false},
        {"X1234567", "01234567", false}, {"1234567Z", "01234567", false}, {"12345sX", "0012345S", false},
        {"SGS01E", "GS01", true},        {"GS0012", "GS0012", true},
    };
    for (const Case& c : cases) {
        const auto l = readLine(Kind::DebitOrders, debitLine(QString::fromLatin1(c.f1), QStringLiteral("J DOE"), "10000", "Successful"), 4);
        ASSERT_TRUE(l) << c.f1;
        EXPECT_TRUE(l->error.isEmpty()) << c.f1 << " " << l->error.toStdString();
        EXPECT_EQ(l->member, QString::fromLatin1(c.member)) << c.f1;
        EXPECT_EQ(l->group, c.group) << c.f1;
    }
}

TEST(ImportFormats, DebitOrderFieldsWithAndWithoutTheNameInTheReference) {
    auto a = readLine(Kind::DebitOrders, debitLine(QStringLiteral("SN12345E"), QStringLiteral("J DOE "), "0015000", "Successful"), 4);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, QStringLiteral("J DOE "));   // exactly as read
    EXPECT_EQ(a->amountText, QStringLiteral("00150"));
    EXPECT_EQ(a->amount, 150);
    EXPECT_TRUE(a->paid);

    auto b = readLine(Kind::DebitOrders, debitLine(QStringLiteral("12345678 J DOE"), QString(), "150.00", "unpaid", " Insufficient funds"), 9);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->number, 9);
    EXPECT_EQ(b->member, QStringLiteral("12345678"));
    EXPECT_EQ(b->name, QStringLiteral("J DOE"));
    EXPECT_EQ(b->amountText, QStringLiteral("150"));
    EXPECT_FALSE(b->paid);
    EXPECT_EQ(b->reason, QStringLiteral("Insufficient funds"));
}

TEST(ImportFormats, DebitOrderLinesPassedOver) {
    const QString good = debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "Successful");
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(readLine(Kind::DebitOrders, good, n)) << "heading " << n;
    EXPECT_FALSE(readLine(Kind::DebitOrders, good.left(75), 4));
    EXPECT_FALSE(readLine(Kind::DebitOrders, QLatin1Char('T') + good, 4));
    EXPECT_FALSE(readLine(Kind::DebitOrders, QStringLiteral("1O") + good, 4));
    EXPECT_TRUE(readLine(Kind::DebitOrders, good, 4));
}

// Lines a kind takes but cannot read are refused with their reason.
TEST(ImportFormats, MalformedLinesAreRefusedWithAReason) {
    const QString pad(80, QLatin1Char('x'));
    struct Case {
        Kind kind;
        QString text;
        const char* why;
    } cases[] = {
        {Kind::DebitOrders, QStringLiteral("12345678,J DOE,01,2,") + pad, "the line has too few fields."},
        {Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "1O0", "Successful"), "the amount is not a number."},
        {Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "Paid"),
         "the bank's status is neither Successful nor UNPAID."},
        {Kind::DebitOrders, debitLine(QStringLiteral("12\"45678"), QStringLiteral("J DOE"), "10000", "Successful"), "the member number is not valid."},
        {Kind::DebitOrders, debitLine(QStringLiteral("SNE"), QStringLiteral("J DOE"), "10000", "Successful"), "the member number is not valid."},
        {Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QString::fromLatin1("J\0DOE", 5), "10000", "Successful"),
         "the line holds characters that are not text."},
        {Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QString(10000, QLatin1Char('J')), "10000", "Successful"), "the line is too long."},
        {Kind::Pensioners, QStringLiteral(" 12345678 PENSION"), "the line is too short."},
        {Kind::Pensioners, pensionerLine("12345678", "AB"), "the amount is not a number."},
        {Kind::Pensioners, pensionerLine("1234'678", "60"), "the member number is not valid."},
        {Kind::StopOrders, QStringLiteral("6012345 SHORT"), "the line is too short."},
        {Kind::StopOrders, QStringLiteral("60ABC   ") + QString(31, QLatin1Char('x')) + QStringLiteral("0120 DOE J"), "the member number is not valid."},
        {Kind::StopOrders, QStringLiteral("6012345 ") + QString(31, QLatin1Char('x')) + QStringLiteral("01x0 DOE J"), "the amount is not a number."},
        {Kind::Sassa, QStringLiteral("QR ") + QString(20, QLatin1Char('A')) + QStringLiteral(" BBBBBBBBBB"), "the line has too few fields."},
        {Kind::Sassa, QStringLiteral("QR 1 2 ID8001015009087 XX00012A   "), "the amount is not a number."},
        {Kind::NatureConservation, QStringLiteral("NY,1,2,12345"), "the line has too few fields."},
        {Kind::NatureConservation, QStringLiteral("NY,1,2,12345,x,R ."), "the amount is not a number."},
        {Kind::StaffPolicies, QStringLiteral("AA,BB,CC,300"), "the line has too few fields."},
        {Kind::StaffPolicies, QStringLiteral("A,B,C,300,0"), "the member number is not valid."},
        {Kind::StaffPolicies, QStringLiteral("A,B,C,3OO,12345678"), "the amount is not a number."},
    };
    for (const Case& c : cases) {
        const auto l = readLine(c.kind, c.text, 7);
        ASSERT_TRUE(l) << c.text.left(60).toStdString();
        EXPECT_EQ(l->error, QString::fromLatin1(c.why)) << c.text.left(60).toStdString();
        EXPECT_EQ(l->number, 7);
    }
}

TEST(ImportFormats, StopOrderLine) {
    // Reference, blanks, 31 characters not read, the amount, digits, payer.
    const QString line = QStringLiteral("60A1234567B   ") + QString(31, QLatin1Char('.')) + QStringLiteral("0120") +
                         QStringLiteral("991DOE  J   MORE TEXT");
    const auto l = readLine(Kind::StopOrders, line, 1);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->error, QString());
    EXPECT_EQ(l->member, QStringLiteral("01234567"));
    EXPECT_EQ(l->amountText, QStringLiteral("0120"));
    EXPECT_EQ(l->amount, 120);
    EXPECT_EQ(l->name, QStringLiteral("DOE J"));
    EXPECT_FALSE(readLine(Kind::StopOrders, QStringLiteral("61") + line.mid(2), 1));
}

TEST(ImportFormats, PensionerGrantConservationAndStaffLines) {
    auto p = readLine(Kind::BrenvalePensioners, pensionerLine("12345678", "60"), 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->member, QStringLiteral("12345678"));
    EXPECT_EQ(p->amount, 60);
    EXPECT_FALSE(readLine(Kind::Pensioners, QStringLiteral("HEAD"), 1));

    auto g = readLine(Kind::Sassa, QStringLiteral("QR 0001 PAY ID800101500908712345   XX000120 REST OF LINE"), 1);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->error, QString());
    EXPECT_EQ(g->member, QStringLiteral("00012345"));
    EXPECT_EQ(g->amount, 120);
    EXPECT_FALSE(readLine(Kind::Sassa, QStringLiteral("QR 0001 PAY ID8001015009087"), 1));   // 30 characters or fewer
    EXPECT_FALSE(readLine(Kind::Sassa, QStringLiteral("XX 0001 PAY ID800101500908712345   XX000120"), 1));

    auto n = readLine(Kind::NatureConservation, QStringLiteral("NY,A,B,12345/67890,C,150.00"), 1);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->member, QStringLiteral("00012345"));
    EXPECT_EQ(n->amount, 150);
    auto n2 = readLine(Kind::NatureConservation, QStringLiteral("NY,A,B,12345\\1,C,R 1 500"), 1);
    ASSERT_TRUE(n2);
    EXPECT_EQ(n2->amount, 1500);

    auto s = readLine(Kind::StaffPolicies, QStringLiteral("A,B,C,300,1234,0,,55,00000000,77"), 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->member, QStringLiteral("00001234"));
    EXPECT_EQ(s->others, (QStringList{"00000055", "00000077"}));
    EXPECT_FALSE(readLine(Kind::StaffPolicies, QStringLiteral("A,B,C,300,"), 1));   // ten characters
}

TEST(ImportFormats, RejectionReferences) {
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("DX12345678E")), QStringLiteral("12345678"));
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("12345S")), QStringLiteral("0012345S"));
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("ABCD1234XY")), QStringLiteral("000D1234"));
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("ABC")), QString());
    const QString line = QStringLiteral(" DX12345678E ") + QString(91, QLatin1Char(' ')) + QStringLiteral("ACCOUNT CLOSED   ");
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(readLine(Kind::DebitOrderRejections, line, n));
    auto r = readLine(Kind::DebitOrderRejections, line, 5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->member, QStringLiteral("12345678"));
    EXPECT_EQ(r->reason, QStringLiteral("ACCOUNT CLOSED"));
    EXPECT_FALSE(readLine(Kind::DebitOrderRejections, QStringLiteral("  X123"), 5));
    EXPECT_FALSE(readLine(Kind::DebitOrderRejections, QStringLiteral(" X 123"), 5));
    auto empty = readLine(Kind::DebitOrderRejections, QStringLiteral(" ABC REST"), 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->error, QStringLiteral("the member number is not valid."));
}
