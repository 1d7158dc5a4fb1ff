/*
 * Checks the rules for asking for a membership card against database rows, and the receipt slip
 * line by line. history gathers a member's printed cards and waiting requests, and offer turns
 * that and the branch into none, free, paid or waiting. requestFree and requestPaid add a waiting
 * row to cardrequest; the paid one also takes a number from the branch's cardrec counter and
 * writes a cardreceipt row with it. A request made earlier in a test blocks a later one for the
 * same member while it waits. The slip is built from a SlipInfo alone.
 */
#include "support/StoredRights.h"
#include "RecordsFixture.h"
#include "members/CardRequests.h"

using namespace testing_hvx;
using cardrequests::Offer;
using cardrequests::Refusal;

namespace {

class CardRequestsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        givenMember({});   // 00001234, no card printed
    }
    // The counter holds the next number to give out, not the last one given: it reads 1 before a
    // branch's first card receipt and 3 after two.
    QString cardrec(const QString& branch) {
        return value(QStringLiteral("select cardrec from branch where branchname = ?"), {branch});
    }
    int requests() { return count(QStringLiteral("select count(*) from cardrequest")); }
    int receipts() { return count(QStringLiteral("select count(*) from cardreceipt")); }
};

// A waiting request decides before the count and the branch do. Otherwise no count gives None, 0
// gives Free, and a printed card makes the next one Paid, except at Head Office, where it stays
// Free.
TEST_F(CardRequestsTest, TheOfferFollowsCardsPrintedWaitingRequestsAndBranch) {
    struct Case {
        std::optional<int> printed;
        bool waiting;
        const char* branch;
        Offer offer;
    } cases[] = {
        {std::nullopt, false, "Borelo", Offer::None},  {0, false, "Borelo", Offer::Free},
        {1, false, "Borelo", Offer::Paid},             {1, false, "Head Office", Offer::Free},
        {0, true, "Borelo", Offer::Waiting},           {3, true, "Head Office", Offer::Waiting},
    };
    for (const Case& c : cases) {
        cardrequests::History h;
        h.printed = c.printed;
        h.waiting = c.waiting;
        EXPECT_EQ(cardrequests::offer(h, QString::fromLatin1(c.branch)), c.offer) << c.branch << c.printed.value_or(-1);
    }
}

// Two printed cards and one waiting request make three rows; the request marked Done is left out.
// A waiting row has no card number, so it shows N.P. and the date of the request in place of a
// print date.
TEST_F(CardRequestsTest, HistoryListsPrintedCardsThenWaitingRequests) {
    db().exec(QStringLiteral("update lededata set cardsprinted = 2 where lidno = '00001234'"));
    db().exec(QStringLiteral("insert into cards (lidno, Printdate, operator, cardNr, requester) values "
                             "('00001234', '2024-01-05 09:30:00', 'Printer', '1', 'Mary'), "
                             "('00001234', '2024-03-07 11:00:00', 'Printer', '2', 'Unknown')"));
    db().exec(QStringLiteral("insert into cardrequest (lidno, Reqdate, operator, status) values "
                             "('00001234', '2024-02-01 08:00:00', 'Mary', 'Done'), ('00001234', '2024-06-01 08:15:00', 'Jo', 'Waiting')"));
    const auto h = cardrequests::history(db(), QStringLiteral("00001234"));
    EXPECT_EQ(h.printed, 2);
    EXPECT_TRUE(h.waiting);
    ASSERT_EQ(h.rows.size(), 3u);
    EXPECT_EQ(h.rows[0].card, QStringLiteral("1"));
    EXPECT_EQ(h.rows[0].printDate, QStringLiteral("05/Jan/2024 09:30"));
    EXPECT_EQ(h.rows[0].operatorName, QStringLiteral("Printer"));
    EXPECT_EQ(h.rows[0].requester, QStringLiteral("Mary"));
    EXPECT_EQ(h.rows[2].card, QStringLiteral("N.P."));
    EXPECT_EQ(h.rows[2].printDate, QStringLiteral("01/Jun/2024 08:15"));
    EXPECT_EQ(h.rows[2].operatorName, QStringLiteral("Jo"));
    EXPECT_EQ(cardrequests::offer(h, QStringLiteral("Head Office")), Offer::Waiting);

    // A member without a row has no count at all rather than 0, a difference that matters to
    // offer: 0 would give a free card.
    const auto none = cardrequests::history(db(), QStringLiteral("00009999"));
    EXPECT_FALSE(none.printed);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(CardRequestsTest, AFreeRequestWaitsAndRefusesASecond) {
    EXPECT_EQ(cardrequests::requestFree(db(), s, QStringLiteral("00001234")), Refusal::None);
    auto r = rows(QStringLiteral("select * from cardrequest"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].str(u"lidno"), QStringLiteral("00001234"));
    EXPECT_EQ(r[0].str(u"operator"), QStringLiteral("John Smith"));
    EXPECT_EQ(r[0].str(u"status"), QStringLiteral("Waiting"));
    EXPECT_TRUE(r[0].isNull(u"receiptNr"));
    EXPECT_TRUE(r[0].dateTime(u"Reqdate").isValid());

    // The waiting request blocks a paid one as well as a free one, and does so before a number is
    // taken: cardrec still reads 1 and no receipt is written.
    EXPECT_EQ(cardrequests::requestFree(db(), s, QStringLiteral("00001234")), Refusal::Waiting);
    EXPECT_EQ(cardrequests::requestPaid(db(), s, QStringLiteral("00001234"), QStringLiteral("50")).refused, Refusal::Waiting);
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(cardrec(QStringLiteral("Borelo")), QStringLiteral("1"));
    EXPECT_TRUE(audits().empty());
}

// Three members are needed because a member whose request is waiting cannot make another. The
// receipt number is also kept in the request's receiptNr, which ties the two rows together.
TEST_F(CardRequestsTest, APaidRequestTakesTheBranchsNextCardReceipt) {
    Member other;
    other.lidno = QStringLiteral("00005678");
    givenMember(other);
    Member third;
    third.lidno = QStringLiteral("00009012");
    givenMember(third);

    const auto paid = cardrequests::requestPaid(db(), s, QStringLiteral("00001234"), QStringLiteral("50"));
    ASSERT_EQ(paid.refused, Refusal::None);
    EXPECT_EQ(paid.number, QStringLiteral("1"));
    auto k = rows(QStringLiteral("select * from cardreceipt"));
    ASSERT_EQ(k.size(), 1u);
    const QStringList got = {k[0].str(u"Lidno"), k[0].str(u"receiptnr"), k[0].str(u"Amount"), k[0].str(u"operator"),
                             k[0].str(u"Mac"), k[0].str(u"branch")};
    EXPECT_EQ(got, (QStringList{"00001234", "1", "50", "John Smith", "AA-BB-CC-DD-EE-01", "Borelo"}));
    EXPECT_TRUE(k[0].dateTime(u"Date").isValid());
    auto q = rows(QStringLiteral("select * from cardrequest"));
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].str(u"status"), QStringLiteral("Waiting"));
    EXPECT_EQ(q[0].str(u"receiptNr"), QStringLiteral("1"));

    // Each branch numbers its own card receipts.
    Session castry = s;
    castry.UserBranch = QStringLiteral("Castry");
    EXPECT_EQ(cardrequests::requestPaid(db(), castry, QStringLiteral("00005678"), QStringLiteral("50")).number, QStringLiteral("1"));
    EXPECT_EQ(cardrequests::requestPaid(db(), s, QStringLiteral("00009012"), QStringLiteral("50")).number, QStringLiteral("2"));
    // Borelo gave out 1 and 2, Castry its own 1, so the counters stand at 3 and 2.
    EXPECT_EQ(cardrec(QStringLiteral("Borelo")), QStringLiteral("3"));
    EXPECT_EQ(cardrec(QStringLiteral("Castry")), QStringLiteral("2"));
    EXPECT_TRUE(audits().empty());
}

// Right 7 is switched off in the session's copy, and that copy is handed to storedAs before the
// request is made. Both refusals come without a request or a receipt row being left behind.
TEST_F(CardRequestsTest, APaidRequestIsRefusedWithoutTheReceiptRightOrABranchRow) {
    Session noRight = s;
    setInLoginCopy(noRight, 7, false);
    storedAs(noRight, loginCopy(noRight));
    Session nowhere = s;
    nowhere.UserBranch = QStringLiteral("Nowhere");
    EXPECT_EQ(cardrequests::requestPaid(db(), noRight, QStringLiteral("00001234"), QStringLiteral("50")).refused, Refusal::NoRight);
    EXPECT_EQ(cardrequests::requestPaid(db(), nowhere, QStringLiteral("00001234"), QStringLiteral("50")).refused, Refusal::NoCounter);
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(cardrequests::refusalText(Refusal::NoCounter, QStringLiteral("Nowhere")),
              QStringLiteral("Branch Nowhere has no card receipt numbers. No card receipt was issued."));
    EXPECT_FALSE(cardrequests::refusalText(Refusal::NoRight).isEmpty());
}

// The day and the branch are parameters because they decide the greeting and the company line; the
// other fields are fixed so that the expected lines can be written out.
cardrequests::SlipInfo slip(const QDate& day, const char* branch = "Borelo") {
    cardrequests::SlipInfo i;
    i.header = {"H1", "H2", "H3", "H4"};
    i.footer = {"F1", "F2", "F3", "F4"};
    i.branch = QString::fromLatin1(branch);
    i.tel = QStringLiteral("011 555 0101");
    i.cashier = QStringLiteral("John Smith");
    i.member = QStringLiteral("00001234");
    i.company = QStringLiteral("HVX");
    i.policy = QStringLiteral("Plan A");
    i.number = QStringLiteral("7");
    i.amount = QStringLiteral("50");
    i.today = day;
    i.shortName = QStringLiteral("Korvel");
    return i;
}

// The slip without a greeting has 24 lines, and a greeting comes after the last footer line. So
// mid(plain.size()) gives the greeting alone, or nothing.
TEST(CardSlip, LinesGreetingAndCompanyLine) {
    const QStringList plain = {"H1", "H2", "H3", "H4", " ", "Branch :  Borelo", "Tel :  011 555 0101", "Cashier :  John Smith",
                               " Member Nr : 00001234", " Company : HVX   Policy : Plan A", " Receipt Nr : 7",
                               " Payment Received : R50", " Paid On : 24/Nov/2024", " ", "    Payment received for : ",
                               " replacement membership card.", " Member Nr :00001234",
                               "                                \u00a4 ", "Thank you for your support.  ", " ",
                               "F1", "F2", "F3", "F4"};
    EXPECT_EQ(cardrequests::slipLines(slip(QDate(2024, 11, 24))), plain);

    // From 25 November to 8 January the greeting wishes for the coming year.
    const QStringList greeting = {" ", " ", "     Korvel wishes you a  ", "   wonderful festive season", "    and a prosperous 2025.", " "};
    // The dates are the two ends of the season and the days just outside it. The coming year is
    // 2025 for both ends: the next year in November, but the current one in January.
    EXPECT_EQ(cardrequests::slipLines(slip(QDate(2024, 11, 25))).mid(plain.size()), greeting);
    EXPECT_EQ(cardrequests::slipLines(slip(QDate(2025, 1, 8))).mid(plain.size()), greeting);
    EXPECT_EQ(cardrequests::slipLines(slip(QDate(2025, 1, 9))).size(), plain.size());

    // Hanlow: the second company's name, never a greeting.
    const QStringList hanlow = cardrequests::slipLines(slip(QDate(2024, 12, 1), "Hanlow"));
    // 1 December lies within the season, so an unchanged line count shows that this branch gets no
    // greeting. The company line, at index 9, does not use the HVX set in slip.
    EXPECT_EQ(hanlow.size(), plain.size());
    EXPECT_EQ(hanlow[9], QStringLiteral(" Company : Quillmo   Policy : Plan A"));
}

}  // namespace
