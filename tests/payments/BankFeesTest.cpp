/*
 * Checks bank fees in three parts: recording a fee or its reversal in bankfees, issuing a receipt
 * for a fee against a number from bfauth, and laying out the printed slip. The fixture starts each
 * database test with a known next receipt number, one member with a paid-until date and credit,
 * and one unused number, so the tests can compare exact values before and after. Issuing ties
 * several tables together: the receipt, the branch's counter, the spent number and the audit entry
 * are written, while the member's date and credit stay as they were. The slip test needs no
 * database and draws to a recording canvas.
 */
#include "BankingFixture.h"
#include "payments/BankFees.h"
#include "payments/Slip.h"
#include "platform/print/Recording.h"

using namespace testing_hvx;

namespace {

class BankFeesTest : public BankingTest {
protected:
    // The base SetUp has to run first, as it prepares the database and the session used here.
    // Receipt numbers start at 5001, and the member starts with a credit of 40, so a fee wrongly
    // booked as premium would show in the credit or the date.
    void SetUp() override {
        BankingTest::SetUp();
        givenBranches({QStringLiteral("Borelo")});
        db().exec(QStringLiteral("update branch set nextrec = 5001 where branchname = 'Borelo'"));
        db().exec(QStringLiteral("insert into lededata (lidno, bettot, krediet, status) values ('00001234', '2016/4/30', 40, 3)"));
        insert(QStringLiteral("bfauth"), {"authno", "`user`"}, {QStringLiteral("314159"), QStringLiteral("None")});
    }
    // The 2 and 3 come back as OrgID and GroupID on the receipt row. Unless debitOrder is set, the
    // receipt is for cash.
    bankfees::FeeReceipt fee(const QString& number, bool debitOrder = false) {
        return {QStringLiteral("00001234"), debitOrder, 2, 3, number};
    }
};

TEST_F(BankFeesTest, AFeeAndItsReversalAreRecorded) {
    EXPECT_TRUE(bankfees::record(db(), s, {QStringLiteral("00001234"), QDate(2016, 3, 17), QStringLiteral("25"), false, QStringLiteral("Unpaid debit")}));
    // The amount is typed as a positive 25 here too; the true flag is what makes it a reversal and
    // turns the stored amount into -25.
    EXPECT_TRUE(bankfees::record(db(), s, {QStringLiteral("00001234"), QDate(2016, 3, 17), QStringLiteral("25"), true, QString()}));
    // A fee without an amount is refused and adds no row, which is why two rows are expected
    // below.
    EXPECT_FALSE(bankfees::record(db(), s, {QStringLiteral("00001234"), QDate(2016, 3, 17), QString(), false, QString()}));
    const auto rows = db().query(QStringLiteral("select * from bankfees order by tranid"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].str(u"feesamount"), QStringLiteral("25"));
    EXPECT_EQ(rows[1].str(u"feesamount"), QStringLiteral("-25"));
    EXPECT_EQ(rows[0].date(u"feesmonth"), QDate(2016, 3, 17));
    EXPECT_EQ(rows[0].str(u"description"), QStringLiteral("Unpaid debit"));
    EXPECT_EQ(rows[1].str(u"operator"), QStringLiteral("Anna Cashier"));
    // The fee and its reversal cancel out in a plain sum: 25 - 25 = 0.
    EXPECT_EQ(number(QStringLiteral("select sum(feesamount) from bankfees")), 0);
}

// A bank fee is a receipt of 10 that buys no cover. It carries the member's present paid-until
// date, and neither that date nor the credit may move.
TEST_F(BankFeesTest, TheReceiptTakesTheNumberAndLeavesThePaidUntilDate) {
    const receipts::Issued is = bankfees::issueReceipt(db(), s, fee(QStringLiteral("314159"), true));
    ASSERT_EQ(is.refused, receipts::Refusal::None);
    EXPECT_EQ(is.number, QStringLiteral("5001"));
    EXPECT_EQ(is.paidUntil, QDate(2016, 4, 30));
    const db::Row k = one(QStringLiteral("select * from lidkwit"));
    // Compared as text, whatever the column types. BETMET is 3 because this receipt is by debit
    // order; Premium is 0 because no premium is paid.
    const std::pair<const char*, const char*> columns[] = {
        {"LIDNO", "00001234"}, {"KWITNO", "5001"}, {"BEDRAG", "10"}, {"DESCR", "Bank Fees"}, {"BETMET", "3"},
        {"InitialPayment", "0"}, {"Operator", "Anna Cashier"}, {"Premium", "0"}, {"OrgID", "2"}, {"GroupID", "3"},
        {"InsurerContr", "0"}, {"II", "0"}, {"mac", "AA-BB-CC-DD-EE-01"}, {"Payer_Name", ""}};
    for (const auto& [col, value] : columns) EXPECT_EQ(k.str(QString::fromLatin1(col)), QString::fromLatin1(value)) << col;
    EXPECT_EQ(k.date(u"Bettot"), QDate(2016, 4, 30));
    EXPECT_TRUE(k.dateTime(u"DATUM").isValid());
    const db::Row m = one(QStringLiteral("select bettot, krediet from lededata"));
    EXPECT_EQ(m.date(u"bettot"), QDate(2016, 4, 30));
    EXPECT_EQ(m.toInt(u"krediet"), 40);
    const db::Row a = one(QStringLiteral("select * from bfauth"));
    EXPECT_EQ(a.str(u"user"), QStringLiteral("Anna Cashier"));
    EXPECT_EQ(a.str(u"amount"), QStringLiteral("10"));
    EXPECT_EQ(a.str(u"lidno"), QStringLiteral("00001234"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Bank fees received."));
    // The receipt took 5001 and moved the branch's counter on by one.
    EXPECT_EQ(number(QStringLiteral("select nextrec from branch")), 5002);

    // Cash for a branch cashier.
    insert(QStringLiteral("bfauth"), {"authno", "`user`"}, {QStringLiteral("000000"), QStringLiteral("None")});
    ASSERT_EQ(bankfees::issueReceipt(db(), s, fee(QStringLiteral("000000"))).refused, receipts::Refusal::None);
    // The newest row is the second receipt, and its BETMET is 1 for cash.
    EXPECT_EQ(number(QStringLiteral("select BETMET from lidkwit order by tranid desc limit 1")), 1);
}

TEST_F(BankFeesTest, AUsedWrongOrMistypedNumberWritesNothing) {
    // This spends the number from SetUp, which makes the first code in the list below a used one.
    // It also accounts for the single receipt and the counter of 5002 expected after the refusals.
    ASSERT_EQ(bankfees::issueReceipt(db(), s, fee(QStringLiteral("314159"))).refused, receipts::Refusal::None);
    const qlonglong audits = number(QStringLiteral("select count(*) from accesslog"));
    // A number of the other stock is no bank-fee number either.
    insert(QStringLiteral("premauth"), {"authno", "`user`"}, {QStringLiteral("272727"), QStringLiteral("None")});
    // A used number, an unknown one, one digit short, one digit too many, and one that is only in
    // premauth.
    for (const char* code : {"314159", "271828", "31415", "3141592", "272727"})
        EXPECT_EQ(bankfees::issueReceipt(db(), s, fee(QString::fromLatin1(code))).refused, receipts::Refusal::NoReceipt) << code;
    EXPECT_EQ(number(QStringLiteral("select count(*) from lidkwit")), 1);
    EXPECT_EQ(number(QStringLiteral("select nextrec from branch")), 5002);
    // Refusals at this level leave no audit entry.
    EXPECT_EQ(number(QStringLiteral("select count(*) from accesslog")), audits);
    // Being tried as a bank-fee number did not spend the premauth one.
    EXPECT_EQ(number(QStringLiteral("select count(*) from premauth where `user` = 'None'")), 1);
}

TEST(BankFeeSlip, LinesAndLayout) {
    receipts::SlipInfo i;
    i.header = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4")};
    i.footer = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")};
    i.branch = i.ownBranch = QStringLiteral("Hanlow");
    i.tel = QStringLiteral("011 555 0101");
    i.cashier = QStringLiteral("Anna Cashier");
    i.member = QStringLiteral("00001234");
    i.company = QStringLiteral("Brenvale");
    i.policy = QStringLiteral("Family");
    i.number = QStringLiteral("5001");
    i.amount = QStringLiteral("10");
    i.paidOn = QStringLiteral("15/Mar/2016");
    i.paidUntil = QStringLiteral("30/Apr/2016");
    i.today = QDate(2015, 12, 24);   // no greeting on this slip
    const QStringList lines = receipts::bankFeeSlip(i);
    // Empty lines are a single space rather than an empty string. Each entry is then drawn as a
    // text of its own, and the drawing check below can match texts to lines one by one.
    const QStringList expected = {
        "H1", "H2", "H3", "H4", " ", "Branch :  Hanlow", "Tel :  011 555 0101", "Cashier :  Anna Cashier", " Member Nr : 00001234",
        " Company : Brenvale   Policy : Family", " Receipt Nr : 5001", " Payment Received : R10", " Paid On : 15/Mar/2016", " ",
        " Payment received for bankfees.", " Your Policy is paid until : ", "      30/Apr/2016", " ",
        QStringLiteral("                                \u00a4 "), " ", "F1", "F2", "F3", "F4"};
    EXPECT_EQ(lines, expected);

    print::RecordingCanvas c;
    c.setUnitsPerInch(print::kUnitsPerInch);
    // 64 is the height of a line: line n is drawn at y = n * 64, so the branch line, index 5, lies
    // at 320.
    receipts::draw(c, lines, receipts::Layout::BankFee, 64, QStringLiteral("HVX Funerals"));
    EXPECT_EQ(c.recording().findText(QStringLiteral("HVX Funerals")), nullptr);   // nothing printed sideways
    const auto texts = c.recording().of(print::Call::Op::Text);
    // The loop below indexes the texts by line, so a differing count has to stop the test here.
    ASSERT_EQ(texts.size(), size_t(lines.size()));
    for (int n = 0; n < lines.size(); ++n) {
        EXPECT_EQ(texts[n].x, 10);
        EXPECT_EQ(texts[n].y, n * 64) << n;
        EXPECT_EQ(texts[n].font.size, n <= 3 ? 15 : 8) << n;
        EXPECT_EQ(texts[n].font.escapement, 0);
    }
    EXPECT_TRUE(receipts::opensDrawer(receipts::Layout::BankFee));
}

}  // namespace
