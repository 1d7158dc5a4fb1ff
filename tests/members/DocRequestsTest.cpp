/*
 * Checks how a paid request for policy documents is taken, refused, listed, marked done and
 * printed on a slip. take() draws the receipt number from the branch's otherrec counter and writes
 * two rows, the request in docrequest and its fee in otherkwit. A request starts as Waiting, and
 * markDone() moves it from the waiting list to the done list. The two rule tests at the end use no
 * fixture, as amountAccepted() and slipLines() work from their arguments alone.
 */
#include "support/StoredRights.h"
#include "RecordsFixture.h"
#include "members/DocRequests.h"

using namespace testing_hvx;

namespace {

class DocRequestsTest : public RecordsTest {
protected:
    // otherrec holds the number the next receipt will get: two requests that took 1 and 2 leave it
    // at 3.
    QString otherrec(const QString& branch) {
        return value(QStringLiteral("select otherrec from branch where branchname = ?"), {branch});
    }
};

TEST_F(DocRequestsTest, ARequestWritesTheRequestAndItsNumberedFeeReceipt) {
    const auto first = docrequests::take(db(), s, QStringLiteral("00001234"));
    const auto second = docrequests::take(db(), s, QStringLiteral("00005678"));
    ASSERT_EQ(first.refused, docrequests::Refusal::None);
    EXPECT_EQ(first.number, QStringLiteral("1"));
    EXPECT_EQ(second.number, QStringLiteral("2"));
    EXPECT_EQ(otherrec(QStringLiteral("Borelo")), QStringLiteral("3"));

    auto req = rows(QStringLiteral("select * from docrequest order by tranid"));
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(req[0].str(u"lidno"), QStringLiteral("00001234"));
    EXPECT_EQ(req[0].str(u"requser"), QStringLiteral("John Smith"));
    EXPECT_EQ(req[0].str(u"status"), QStringLiteral("Waiting"));
    EXPECT_TRUE(req[0].dateTime(u"reqdate").isValid());
    // Empty until markDone() fills in who dealt with the request.
    EXPECT_TRUE(req[0].isNull(u"statususer"));

    auto fee = rows(QStringLiteral("select * from otherkwit order by tranid"));
    ASSERT_EQ(fee.size(), 2u);
    const QStringList got = {fee[0].str(u"RecNr"),    fee[0].str(u"RecAmount"), fee[0].str(u"PaidFor"),
                             fee[0].str(u"Comments"), fee[0].str(u"User"),      fee[0].str(u"Branch")};
    EXPECT_EQ(got, (QStringList{"1", "120", "Docs : Policy", "Docs : Policy", "John Smith", "Borelo"}));
    EXPECT_TRUE(fee[0].dateTime(u"RecDate").isValid() && fee[0].dateTime(u"DateMod").isValid());
    EXPECT_EQ(fee[1].str(u"RecNr"), QStringLiteral("2"));
    // Taking a request writes no audit row; the two table rows are its record.
    EXPECT_TRUE(audits().empty());
}

TEST_F(DocRequestsTest, RefusedWithoutTheReceiptRightOrABranchRow) {
    Session noRight = s;
    // Right 7 is the one take() asks for. It is removed from a copy of the session, so the other
    // copy gets past that check and is refused for its branch instead.
    setInLoginCopy(noRight, 7, false);
    storedAs(noRight, loginCopy(noRight));
    Session nowhere = s;
    nowhere.UserBranch = QStringLiteral("Nowhere");
    EXPECT_EQ(docrequests::take(db(), noRight, QStringLiteral("00001234")).refused, docrequests::Refusal::NoRight);
    EXPECT_EQ(docrequests::take(db(), nowhere, QStringLiteral("00001234")).refused, docrequests::Refusal::NoCounter);
    // Checked after both refusals: neither leaves a request without a fee or a fee without a
    // request.
    EXPECT_EQ(count(QStringLiteral("select count(*) from docrequest")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from otherkwit")), 0);
    EXPECT_EQ(docrequests::refusalText(docrequests::Refusal::NoCounter, QStringLiteral("Nowhere")),
              QStringLiteral("Branch Nowhere has no receipt numbers for other receipts. The document request was not taken."));
}

TEST_F(DocRequestsTest, HeadOfficeMarksRequestsDone) {
    docrequests::take(db(), s, QStringLiteral("00001234"));
    docrequests::take(db(), s, QStringLiteral("00005678"));
    auto waiting = docrequests::list(db(), false);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_TRUE(docrequests::list(db(), true).empty());

    Session ho = s;
    ho.UserName = QStringLiteral("Head Clerk");
    docrequests::markDone(db(), ho, waiting[0].tranid);
    // The earlier result is a list of rows as they were, so it has to be fetched again to see the
    // change.
    waiting = docrequests::list(db(), false);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].lidno, QStringLiteral("00005678"));
    auto done = docrequests::list(db(), true);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].lidno, QStringLiteral("00001234"));
    // Marking leaves the user who took the request in place; the one who finished it goes into
    // statususer.
    EXPECT_EQ(done[0].requser, QStringLiteral("John Smith"));
    EXPECT_EQ(done[0].status, QStringLiteral("Done"));
    EXPECT_EQ(done[0].statususer, QStringLiteral("Head Clerk"));
    EXPECT_TRUE(done[0].statusdate.isValid());

    // Marking a done request again records who did it last.
    docrequests::markDone(db(), s, done[0].tranid);
    EXPECT_EQ(docrequests::list(db(), true)[0].statususer, QStringLiteral("John Smith"));
}

TEST(DocRequestRules, OnlyExactly120TakesTheFee) {
    EXPECT_TRUE(docrequests::amountAccepted(QStringLiteral("120")));
    // The text itself is compared, not its value: "120.00" is the same amount and is still
    // refused.
    for (const char* t : {"120.00", " 120", "120 ", "12", "", "R120"})
        EXPECT_FALSE(docrequests::amountAccepted(QString::fromLatin1(t))) << t;
}

TEST(DocRequestRules, SlipLines) {
    docrequests::SlipInfo i;
    i.header = {"H1", "H2", "H3", "H4"};
    i.footer = {"F1", "F2", "F3", "F4"};
    i.branch = QStringLiteral("Borelo");
    i.tel = QStringLiteral("011 555 0101");
    i.cashier = QStringLiteral("John Smith");
    i.number = QStringLiteral("12");
    i.today = QDate(2024, 6, 15);
    // Spacer lines hold one space instead of being empty. The whole list is compared, so a moved
    // line or a changed space fails the test. No amount is set in SlipInfo; the slip prints 120.00
    // by itself.
    const QStringList expected = {"H1", "H2", "H3", "H4", " ", "Policy Document Request.", "Branch :  Borelo",
                                  "Tel :  011 555 0101", "Cashier :  John Smith", " Receipt Nr : 12",
                                  " Payment Received : R 120.00", " Paid On : 15/Jun/2024", " ", " ",
                                  "Your policy document request ", "have been received. ",
                                  "                                \u00a4 ", "Thank you for your support.  ", " ",
                                  "F1", "F2", "F3", "F4"};
    EXPECT_EQ(docrequests::slipLines(i), expected);
}

}  // namespace
