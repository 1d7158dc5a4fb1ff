// The layouts of the payment files: which lines each kind takes and how it
// cuts them, without a database.
#include <gtest/gtest.h>

#include "ImportLines.h"
#include "payments/ImportFile.h"
#include "payments/ImportFormats.h"
#include "support/Fixture.h"

using namespace imports;

using testing_hvx::debitLine;

namespace {
// The helper's pensioner line, from plain text.
QString pensionerLineOf(const char* member, const char* amount) {
    // Both tables and calls give plain char text; Latin-1 turns one byte into one character, so a
    // column in the literal stays the same column in the line.
    return testing_hvx::pensionerLine(QString::fromLatin1(member), QString::fromLatin1(amount));
}
}  // namespace

// The text must match to the letter, since a near miss gives no kind rather than a guess: a small
// first letter or one blank at the end is enough to fail.
TEST(ImportFormats, KindsByTheirExactText) {
    // The lists are compared in order, so a kind that is added, renamed or moved fails here until
    // the expected list follows.
    EXPECT_EQ(kindTexts(), (QStringList{"Debit Orders", "Debit Order Rejections", "Stop Orders", "Pensioners", "Brenvale Pensioners",
                                        "Staff Policies", "Nature Conservation", "Sassa"}));
    EXPECT_EQ(kindFromText(QStringLiteral("Sassa")), Kind::Sassa);
    EXPECT_FALSE(kindFromText(QStringLiteral("pensioners")));
    EXPECT_FALSE(kindFromText(QStringLiteral("Debit Orders ")));
}

// A member number comes out eight characters long, filled with zeros on the left; a group code
// keeps its own length. SN12345E loses its letters and 12345 becomes 00012345. In 12345sX the X
// goes but the s stays, as a capital, giving 0012345S. SGS01E loses its first and last letter and
// leaves the group code GS01.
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
    // The name has a field of its own here and keeps its blank at the end. The amount is in cents
    // without a point: 0015000 loses its last two digits and leaves 00150 as text, zeros kept, and
    // 150 as the number.
    auto a = readLine(Kind::DebitOrders, debitLine(QStringLiteral("SN12345E"), QStringLiteral("J DOE "), "0015000", "Successful"), 4);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, QStringLiteral("J DOE "));   // exactly as read
    EXPECT_EQ(a->amountText, QStringLiteral("00150"));
    EXPECT_EQ(a->amount, 150);
    EXPECT_TRUE(a->paid);

    // With the name field empty, the reference is cut at its first blank into number and name. An
    // amount with a point gives the same rands as one without, 150.00 becoming 150, and the bank's
    // status is taken in small letters too.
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
    // The line is a good payment, so its number alone makes it a heading; a file with fewer
    // heading lines would lose payments here without a word.
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(readLine(Kind::DebitOrders, good, n)) << "heading " << n;
    // Passed over and not read are different results: a heading gives no line at all, while a
    // cut-off payment gives a line marked unread, which can be counted and reported.
    EXPECT_TRUE(readLine(Kind::DebitOrders, good.left(75), 4)->unread);   // cut off: counted as not read
    EXPECT_FALSE(readLine(Kind::DebitOrders, QLatin1Char('T') + good, 4));
    // The second character is the letter O, not a zero, so the line does not begin like the
    // reference 12345678 and is passed over.
    EXPECT_FALSE(readLine(Kind::DebitOrders, QStringLiteral("1O") + good, 4));
    // The same text at the same number is taken, which shows that the prefixes above, and not the
    // line itself, caused the refusals.
    EXPECT_TRUE(readLine(Kind::DebitOrders, good, 4));
}

// Lines a kind takes but cannot read are refused with their reason.
TEST(ImportFormats, MalformedLinesAreRefusedWithAReason) {
    // Eighty characters bring the first case to 100, past the length check that calls a debit line
    // of 60 or 75 characters cut off; the missing fields are then what is reported.
    const QString pad(80, QLatin1Char('x'));
    // Each text is long enough for its kind to take it, so that the named reason decides. The
    // Sassa line of As and Bs has 34 characters, over the limit of 30, and fails on its fields;
    // the staff line AA,BB,CC,300 has 12, over the limit of ten. The name with a NUL inside is
    // given its length, 5, because the conversion would otherwise stop at the NUL. Several amounts
    // hold the letter O in place of a zero.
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
        {Kind::Pensioners, pensionerLineOf("12345678", "AB"), "the amount is not a number."},
        {Kind::Pensioners, pensionerLineOf("1234'678", "60"), "the member number is not valid."},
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
        {Kind::StaffPolicies, QStringLiteral("A,B,C,1234567890123,12345678"), "the amount is too large (more than nine digits of rands)."},
        {Kind::NatureConservation, QStringLiteral("NY,1,2,12345,x,1234567890123.00"), "the amount is too large (more than nine digits of rands)."},
    };
    // Number 7 lies past the headings of both debit order kinds, three and four lines, so no case
    // is passed over for its place in the file. Messages show 60 characters at most, as one case
    // is over 10000 long.
    for (const Case& c : cases) {
        const auto l = readLine(c.kind, c.text, 7);
        ASSERT_TRUE(l) << c.text.left(60).toStdString();
        EXPECT_EQ(l->error, QString::fromLatin1(c.why)) << c.text.left(60).toStdString();
        // A refused line keeps its number, so the reason can be tied to its place in the file.
        EXPECT_EQ(l->number, 7);
    }
}

TEST(ImportFormats, StopOrderLine) {
    // Reference, blanks, 31 characters not read, the amount, digits, payer.
    const QString line = QStringLiteral("60A1234567B   ") + QString(31, QLatin1Char('.')) + QStringLiteral("0120") +
                         QStringLiteral("991DOE  J   MORE TEXT");
    // The reference ends at the first blank: after the record type 60 the letters A and B go, and
    // 1234567 is filled to 01234567.
    const auto l = readLine(Kind::StopOrders, line, 1);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->error, QString());
    EXPECT_EQ(l->member, QStringLiteral("01234567"));
    EXPECT_EQ(l->amountText, QStringLiteral("0120"));
    // A stop order's amount is in rands already: 0120 is 120, with no cents cut off as a debit
    // order's would be.
    EXPECT_EQ(l->amount, 120);
    // The digits 991 before the payer are skipped, the two blanks inside the name become one, and
    // the text after the wider gap is left out.
    EXPECT_EQ(l->name, QStringLiteral("DOE J"));
    // Just the record type differs from the good line, so another type is passed over without an
    // error.
    EXPECT_FALSE(readLine(Kind::StopOrders, QStringLiteral("61") + line.mid(2), 1));
}

TEST(ImportFormats, PensionerGrantConservationAndStaffLines) {
    // The line comes from the same helper as the Pensioners cases: the two kinds share one layout.
    // The amount 60 is read as it stands, without cents.
    auto p = readLine(Kind::BrenvalePensioners, pensionerLineOf("12345678", "60"), 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->member, QStringLiteral("12345678"));
    EXPECT_EQ(p->amount, 60);
    // This kind does not pass a short word over as a heading; it is counted as not read.
    EXPECT_TRUE(readLine(Kind::Pensioners, QStringLiteral("HEAD"), 1)->unread);

    // The member number follows the thirteen digits after ID without a gap: 8001015009087 is
    // skipped and 12345 becomes 00012345. The amount is the digits after XX, 000120, and the rest
    // of the line is ignored.
    auto g = readLine(Kind::Sassa, QStringLiteral("QR 0001 PAY ID800101500908712345   XX000120 REST OF LINE"), 1);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->error, QString());
    EXPECT_EQ(g->member, QStringLiteral("00012345"));
    EXPECT_EQ(g->amount, 120);
    EXPECT_TRUE(readLine(Kind::Sassa, QStringLiteral("QR 0001 PAY ID8001015009087"), 1)->unread);   // 30 characters or fewer
    // The record type at the start decides: XX in place of QR makes it another record, not a
    // faulty one.
    EXPECT_FALSE(readLine(Kind::Sassa, QStringLiteral("XX 0001 PAY ID800101500908712345   XX000120"), 1));

    // The member number ends at the slash, and what follows it is not read; the amount loses its
    // point and cents.
    auto n = readLine(Kind::NatureConservation, QStringLiteral("NY,A,B,12345/67890,C,150.00"), 1);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->member, QStringLiteral("00012345"));
    EXPECT_EQ(n->amount, 150);
    // The text holds one backslash, which ends the member number as a slash does. R and blanks are
    // allowed in this kind's amount, so R 1 500 is 1500, where a debit order refuses R100.00.
    auto n2 = readLine(Kind::NatureConservation, QStringLiteral("NY,A,B,12345\\1,C,R 1 500"), 1);
    ASSERT_TRUE(n2);
    EXPECT_EQ(n2->amount, 1500);

    // The fifth field is the member who pays, and the fields after it name further members. There
    // a 0, an empty field and 00000000 mean nobody and are left out, so 55 and 77 remain, filled
    // to eight digits. A 0 in the fifth field itself is refused instead.
    auto s = readLine(Kind::StaffPolicies, QStringLiteral("A,B,C,300,1234,0,,55,00000000,77"), 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->member, QStringLiteral("00001234"));
    EXPECT_EQ(s->others, (QStringList{"00000055", "00000077"}));
    EXPECT_TRUE(readLine(Kind::StaffPolicies, QStringLiteral("A,B,C,300,"), 1)->unread);   // ten characters
}

// The result is eight characters or empty. The E after the digits is dropped but the S is kept, so
// 12345S becomes 0012345S; a reference without a digit, such as ABC, gives the empty text.
TEST(ImportFormats, RejectionReferences) {
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("DX12345678E")), QStringLiteral("12345678"));
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("12345S")), QStringLiteral("0012345S"));
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("ABCD1234XY")), QStringLiteral("000D1234"));
    EXPECT_EQ(rejectionMemberNumber(QStringLiteral("ABC")), QString());
    // The reason stands at a fixed column: 13 characters of reference with its blanks and 91 more
    // put its first letter after 104 characters. Changing either length moves it off its column.
    const QString line = QStringLiteral(" DX12345678E ") + QString(91, QLatin1Char(' ')) + QStringLiteral("ACCOUNT CLOSED   ");
    // This kind has four heading lines, one more than debit orders, so the number 5 used below is
    // its first payment line.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(readLine(Kind::DebitOrderRejections, line, n));
    auto r = readLine(Kind::DebitOrderRejections, line, 5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->member, QStringLiteral("12345678"));
    EXPECT_EQ(r->reason, QStringLiteral("ACCOUNT CLOSED"));
    // A rejection begins with one blank and then its reference. A second blank at the start, or
    // one after a single letter, marks another record, which is passed over.
    EXPECT_FALSE(readLine(Kind::DebitOrderRejections, QStringLiteral("  X123"), 5));
    EXPECT_FALSE(readLine(Kind::DebitOrderRejections, QStringLiteral(" X 123"), 5));
    // This line has the shape of a rejection and is therefore taken, though its reference ABC
    // holds no digits; the empty member number then becomes a refusal instead of a line lost
    // without notice.
    auto empty = readLine(Kind::DebitOrderRejections, QStringLiteral(" ABC REST"), 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->error, QStringLiteral("the member number is not valid."));
}

// A debit's amount field holds cents; anything but digits, blanks and a point
// before the last two digits would leave another amount behind.
TEST(ImportFormats, DebitOrderAmountsThatAreNotPlainAmountsAreRefused) {
    // The limit is nine digits of rands once the cents are gone: 99999999999 leaves 999999999 and
    // is read, while 1234567890123 leaves eleven digits and is refused. 99 is refused because it
    // holds cents and no rands. A minus at either end or brackets mean negative, but a plus is
    // simply not a number. Blanks are dropped wherever they stand, so " 1 500.00 " gives 1500.
    struct Case {
        const char* field;
        const char* why;      // empty: read
        const char* amount;   // as the rows carry it
    } cases[] = {
        {"-10000", "the amount is negative.", ""},
        {"(10000)", "the amount is negative.", ""},
        {"10000-", "the amount is negative.", ""},
        {"1O000", "the amount is not a number.", ""},
        {"R100.00", "the amount is not a number.", ""},
        {"100.0", "the amount is not a number.", ""},
        {"1.000.00", "the amount is not a number.", ""},
        {"+10000", "the amount is not a number.", ""},
        {"99", "the amount is not a number.", ""},
        {"1234567890123", "the amount is too large (more than nine digits of rands).", ""},
        {"12345678901.23", "the amount is too large (more than nine digits of rands).", ""},
        {"99999999999", "", "999999999"},
        {"150.00", "", "150"},
        {"0015000", "", "00150"},
        {" 1 500.00 ", "", "1500"},
    };
    for (const Case& c : cases) {
        const auto l = readLine(Kind::DebitOrders,
                                debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), QString::fromLatin1(c.field), "Successful"), 4);
        ASSERT_TRUE(l) << c.field;
        EXPECT_EQ(l->error, QString::fromLatin1(c.why)) << c.field;
        // The amount is compared just for the cases that are read; the refused ones have no
        // expected amount.
        if (!*c.why) {
            EXPECT_EQ(l->amountText, QString::fromLatin1(c.amount)) << c.field;
        }
    }
    // The conservation employer's amount allows other characters, but no sign.
    const auto n = readLine(Kind::NatureConservation, QStringLiteral("NY,A,B,12345,C,-150.00"), 1);
    ASSERT_TRUE(n);
    // This kind drops characters that are not digits, as in R 1 500, so the sign needs its own
    // check: dropped like the rest, it would turn -150.00 into a payment of 150.
    EXPECT_EQ(n->error, QStringLiteral("the amount is negative."));
}

TEST(ImportFormats, TheUnpaidReasonBeginsAtTheFieldsSecondCharacter) {
    // The first character is dropped whatever it is, a letter, a blank or a quotation mark, and so
    // are blanks at the end. This is why reasons elsewhere in these tests begin with a blank:
    // without it they would lose their first letter.
    for (const char* field : {"XInsufficient funds", " Insufficient funds", "\"Insufficient funds  "}) {
        const auto l = readLine(Kind::DebitOrders,
                                debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "UNPAID", QString::fromLatin1(field)), 4);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->reason, QStringLiteral("Insufficient funds")) << field;
    }
}

// Where a kind expects payments, a blank or cut-off line is counted as not
// read; headings and other record types are passed over as before.
TEST(ImportFormats, BlankAndCutOffLinesAreNotReadAndSaySo) {
    const QString debit = debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "Successful");
    // The order of the checks shows in the reasons. An empty line is called blank, not too short,
    // and blanks alone are called blank even in a rejection, whose first characters would
    // otherwise mark another record. Headings come before both: the same empty debit line is not
    // read at number 5 but passed over at number 2.
    struct Case {
        Kind kind;
        QString text;
        int number;
        const char* why;   // null: passed over
    } cases[] = {
        {Kind::DebitOrders, QString(), 5, "the line is blank."},
        {Kind::DebitOrders, QStringLiteral("   \t"), 5, "the line is blank."},
        {Kind::DebitOrders, debit.left(60), 5, "the line is too short."},
        {Kind::DebitOrders, QString(), 2, nullptr},
        {Kind::DebitOrders, QStringLiteral("T,TOTALS"), 9, nullptr},
        {Kind::DebitOrderRejections, QStringLiteral(" X"), 5, "the line is too short."},
        {Kind::DebitOrderRejections, QString(120, QLatin1Char(' ')), 5, "the line is blank."},
        {Kind::DebitOrderRejections, QStringLiteral(" X 123"), 5, nullptr},
        {Kind::StopOrders, QString(), 1, "the line is blank."},
        {Kind::StopOrders, QStringLiteral("70 TRAILER"), 1, nullptr},
        {Kind::Pensioners, QStringLiteral("X123"), 1, "the line is too short."},
        {Kind::BrenvalePensioners, QString(30, QLatin1Char(' ')), 1, "the line is blank."},
        {Kind::Sassa, QStringLiteral("QR 0001 PAY ID800101"), 1, "the line is too short."},
        {Kind::Sassa, QStringLiteral("XX HEADER"), 1, nullptr},
        {Kind::NatureConservation, QStringLiteral(" "), 1, "the line is blank."},
        {Kind::StaffPolicies, QStringLiteral("A,B,C,300"), 1, "the line is too short."},
    };
    for (const Case& c : cases) {
        const auto l = readLine(c.kind, c.text, c.number);
        if (!c.why) {
            EXPECT_FALSE(l) << kindText(c.kind).toStdString() << ": " << c.text.toStdString();
            // A line passed over has no fields, so the checks below must not run for it.
            continue;
        }
        ASSERT_TRUE(l) << kindText(c.kind).toStdString() << ": " << c.text.toStdString();
        EXPECT_TRUE(l->unread) << c.text.toStdString();
        EXPECT_EQ(l->error, QString::fromLatin1(c.why)) << c.text.toStdString();
        // The key stays empty, so a line that was not read cannot pass for a payment already
        // imported.
        EXPECT_TRUE(l->key.isEmpty());
    }
    // A line read whole is not "not read"; a refused one is refused.
    EXPECT_FALSE(readLine(Kind::DebitOrders, debit, 4)->unread);
    // This line and the cut-off X123 above give the same reason, too short; the flag alone tells a
    // refused line from one not read.
    EXPECT_FALSE(readLine(Kind::Pensioners, QStringLiteral(" 12345678 PENSION"), 1)->unread);
}

TEST(ImportFormats, APaymentsKeyIsItsKindAndItsLineWithoutTheBlanksAtTheEnd) {
    const QString line = debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "Successful");
    const QByteArray key = readLine(Kind::DebitOrders, line, 4)->key;
    // The key is raw bytes; written in hex it has 64 digits, as in the table of fixed keys below.
    EXPECT_EQ(key.size(), 32);
    // The line number changes from 4 to 17 and the key does not, so a payment is known again
    // wherever it stands in a file. It also follows that two lines with the same text and kind
    // share one key.
    EXPECT_EQ(readLine(Kind::DebitOrders, line + QStringLiteral("  \t"), 17)->key, key);
    EXPECT_EQ(paymentKey(Kind::DebitOrders, line), key);
    // The kind is part of the key: the same text under another kind is another payment.
    EXPECT_NE(paymentKey(Kind::StopOrders, line), key);
    // One digit of the amount differs, 10100 for 10000, and that is enough for a new key.
    EXPECT_NE(readLine(Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10100", "Successful"), 4)->key, key);
    // Refused lines are no payment.
    EXPECT_TRUE(readLine(Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "1O000", "Successful"), 4)->key.isEmpty());
}

// Keys and file identities are kept in the database: a file imported before
// must be known again, so their bytes never change.
TEST(ImportFormats, KeysAndFileIdentitiesKeepTheirBytes) {
    // The expected values depend on the exact text the line helpers build, so a change to a helper
    // fails here too, even when the keys are made as before. The cases cover blanks at the end,
    // characters beyond ASCII early in a line and late in it, and a plain line.
    struct Case {
        Kind kind;
        QString line;
        const char* key;
    } cases[] = {
        {Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "Successful") + QStringLiteral("  \t"),
         "6483e09b8be25fbc24ea203c9c2907025d0820d59b95256d5ce944c4851369fd"},
        {Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J O\u2019N\u00c9IL"), "10000", "UNPAID", QStringLiteral(" Insufficient funds")),
         "a7154e6f2b9d1171d2e98a29bba426589a55316221822989c8c42422fa060c15"},
        // Beyond ASCII only after a long run of it.
        {Kind::StopOrders, QStringLiteral("601234   ") + QString(31, QLatin1Char('.')) + QStringLiteral("015012") + QString(300, QLatin1Char('A')) +
                               QStringLiteral("\u00dc EMPLOYER 44"),
         "ad0200465842fe129ad1de8ed6f1f0997e581493e2616cc2fc0dfa303b70dc8c"},
        {Kind::Pensioners, pensionerLineOf("12345678", "65"), "35f0dafcf789822c973b82038014a50cb191ddc331e66ec5f6042a1560fe5680"},
    };
    for (const Case& c : cases) EXPECT_EQ(paymentKey(c.kind, c.line).toHex(), QByteArray(c.key)) << c.line.left(30).toStdString();
    // The key made while reading must equal the one made from the line directly; the text has
    // blanks at its end, so both ways must drop them.
    EXPECT_EQ(readLine(Kind::DebitOrders, cases[0].line, 4)->key.toHex(), QByteArray(cases[0].key));

    const QString first = debitLine(QStringLiteral("12345678"), QStringLiteral("J DOE"), "10000", "Successful");
    const QString second = debitLine(QStringLiteral("SN00012345E"), QStringLiteral("A SMITH"), "15000", "UNPAID", QStringLiteral(" Insufficient funds"));
    // The file is built as bytes with three headings, two payments, a blank last line and CR LF
    // endings. The text is plain ASCII, so the conversion to Latin-1 loses nothing.
    const PaymentFile file(("BANK DEBIT ORDER RESULTS 20240601\r\nRUN DATE\r\nREFERENCE,NAME,...\r\n" + first + "\r\n" + second + "\r\n\r\n").toLatin1());
    EXPECT_EQ(file.bytesHash(), QStringLiteral("9cd021be7d4452ffa732267a51066f5a217f04bee3be742cf3dc41c2e71338df"));
    // This identity depends on the kind the file is read as, while the one above is taken without
    // a kind; both are kept as hex text, unlike a payment's key.
    EXPECT_EQ(file.contentHash(Kind::DebitOrders), QStringLiteral("260b03d07f631ef7861a174e0c7074121b1054dbc3bd3fc6e2ce3b6ef5b77398"));
}

TEST(ImportFormats, BytesWindows1252LeavesUndefinedAreNotText) {
    // Windows-1252 gives the byte 0x81 no character, so its presence shows the line is not proper
    // text and the whole line is refused, not just the name.
    const auto l = readLine(Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J\u0081DOE"), "10000", "Successful"), 4);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->error, QStringLiteral("the line holds characters that are not text."));
    // The curly apostrophe lies beyond Latin-1 but has a place in Windows-1252, so it is text and
    // stays in the name unchanged.
    const auto ok = readLine(Kind::DebitOrders, debitLine(QStringLiteral("12345678"), QStringLiteral("J O\u2019NEIL"), "10000", "Successful"), 4);
    EXPECT_EQ(ok->error, QString());
    EXPECT_EQ(ok->name, QStringLiteral("J O\u2019NEIL"));
}
