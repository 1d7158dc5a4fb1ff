/*
 * Follows post items from sending through to hand-over, return and scan, using the post functions
 * on a test database. Sending takes a reference from the holding branch's counter and leaves the
 * item waiting; a hand-over files the signed page and completes the row; marking records the
 * returned form and its scan. The tests also cover the waiting, history and branch lists, lookup
 * by reference, and the prompt to move post to another branch. Items that need particular data are
 * inserted straight into postsend.
 */
#include "support/StoredRights.h"
#include "RecordsFixture.h"
#include "members/Post.h"

using namespace testing_hvx;

namespace {

// Starts each test with one member at Borelo, so that sending, handing over and moving have
// somebody to work on.
class PostTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        givenMember({});   // 00001234 at Borelo
    }
    // Shows the reference that the branch will give out next, not the last one used.
    QString nextPostRef(const QString& branch) {
        return value(QStringLiteral("select nextpostref from branch where branchname = ?"), {branch});
    }
    // Bypasses post::send, so the row gets no branch reference, no counter is moved and no audit
    // row is written. That lets a test choose recby freely, including for items that were already
    // received.
    void givenPost(const QString& lidno, const QString& branch, const QString& what, const QString& recby = QStringLiteral("nobody")) {
        db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby) "
                                 "values (?, ?, current_timestamp, 'Head', ?, ?)"),
                  {lidno, branch, what, recby});
    }
};

TEST_F(PostTest, SentHandedOverReturnedAndScanned) {
    s.UserBranch = QStringLiteral("Head Office");
    // The third argument is the branch that holds the item, and its counter supplies the
    // reference, although the user is at Head Office.
    const post::Sent card = post::send(db(), s, QStringLiteral("00001234"), QStringLiteral("Borelo"), QStringLiteral("Membership Card"));
    const post::Sent letter = post::send(db(), s, QStringLiteral("00001234"), QStringLiteral("Borelo"), QStringLiteral("Letter"));
    // The two items take 1 and 2 from Borelo's counter, which leaves 3 for the next.
    EXPECT_EQ(card.brref, QStringLiteral("1"));
    EXPECT_EQ(letter.brref, QStringLiteral("2"));
    EXPECT_EQ(nextPostRef(QStringLiteral("Borelo")), QStringLiteral("3"));
    EXPECT_EQ(descriptions(), (QStringList{"Post send : Membership Card", "Post send : Letter"}));
    EXPECT_EQ(lastAudit().member, QStringLiteral("00001234"));

    auto waiting = post::waitingItems(db(), QStringLiteral("00001234"));
    // Asserted because the next line takes the first element.
    ASSERT_EQ(waiting.size(), 2u);
    // Refers into the waiting vector, which must therefore stay alive and unchanged; it still
    // describes the item as it was before the hand-over.
    const post::Item& first = waiting[0];
    // The label is the tranid, a space and what was sent. handOver gets the item back in this
    // form, so the number has to come first.
    EXPECT_EQ(first.label(), QString::number(card.tranid) + QStringLiteral(" Membership Card"));
    EXPECT_EQ(first.lidbranch, QStringLiteral("Borelo"));
    EXPECT_EQ(first.sendby, QStringLiteral("John Smith"));
    EXPECT_EQ(first.recby, QStringLiteral("nobody"));
    EXPECT_TRUE(first.datesend.isValid());

    // Handed over at the branch: the signed page is filed and the row completed.
    s.UserBranch = QStringLiteral("Borelo");
    const post::Receiver who{QStringLiteral("Thandi"), QStringLiteral("Wife"), QStringLiteral("0821234567"), QStringLiteral("12 Main Rd"),
                             QStringLiteral("PO Box 5"), QStringLiteral("Borelo"), QStringLiteral("0001")};
    // The item is named by its label, and the bytes are the signed page to be filed with the
    // hand-over.
    EXPECT_EQ(post::handOver(db(), s, QStringLiteral("00001234"), first.label(), who, QByteArray("%PDF-1.4 signed")),
              post::HandOverResult::Done);
    const post::Item done = *post::lookup(db(), QString::number(card.tranid));
    // recby records the user who handed the item over, not the person who took it; that person's
    // phone number and address go into cellnr and add1 to add4. Form and scan are marked "System
    // Scan" because the signed page was filed in the same step.
    const QStringList got = {done.recby, done.recbranch, done.formback, done.scanby, done.cellnr, done.add1, done.add2, done.add3, done.add4};
    EXPECT_EQ(got, (QStringList{"John Smith", "Borelo", "System Scan", "System Scan", "0821234567", "12 Main Rd", "PO Box 5", "Borelo", "0001"}));
    EXPECT_TRUE(done.recdate.isValid() && done.formbackdate.isValid() && done.scandate.isValid());
    // 34 matches the last two digits of 00001234. The description carries the item's label, which
    // ties the page to its post item.
    auto images = rows(QStringLiteral("select * from imagelibrary34 where LidNo = '00001234'"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].str(u"Description"), QStringLiteral("Post : ") + first.label());
    EXPECT_EQ(images[0].str(u"ImageType"), QStringLiteral("pdf"));
    EXPECT_EQ(images[0].str(u"user"), QStringLiteral("John Smith"));
    EXPECT_EQ(images[0].bytes(u"ImageBlob"), QByteArray("%PDF-1.4 signed"));
    // Only the letter waits; the same item cannot be handed over twice.
    ASSERT_EQ(post::waitingItems(db(), QStringLiteral("00001234")).size(), 1u);
    // An item no longer waiting is refused, and the image count on the next line shows that
    // nothing was filed for the second attempt.
    EXPECT_EQ(post::handOver(db(), s, QStringLiteral("00001234"), first.label(), who, {}), post::HandOverResult::NotWaiting);
    EXPECT_EQ(images.size(), rows(QStringLiteral("select tranid from imagelibrary34")).size());

    // Head office ticks off the returned form and its scan, once each.
    EXPECT_EQ(post::mayMark(s), QString());
    EXPECT_TRUE(post::mark(db(), s, letter.tranid, post::Mark::Returned));
    // The second call finds the form already ticked off and returns false. The scan has its own
    // mark and is still open, so the call after it succeeds.
    EXPECT_FALSE(post::mark(db(), s, letter.tranid, post::Mark::Returned));
    EXPECT_TRUE(post::mark(db(), s, letter.tranid, post::Mark::Scanned));
    const post::Item back = *post::lookup(db(), QString::number(letter.tranid));
    EXPECT_EQ(back.formback, QStringLiteral("John Smith"));
    EXPECT_EQ(back.scanby, QStringLiteral("John Smith"));
    EXPECT_TRUE(back.formbackdate.isValid() && back.scandate.isValid());
    // Marking the form and the scan leaves recby alone, so the item still counts as waiting for
    // its receiver.
    EXPECT_TRUE(post::waiting(back));
    // A separate copy of the rights with one position switched off. The session's own copy still
    // grants it, so the refusal shows that mayMark goes by the stored rights.
    QString stored = loginCopy(s);
    stored[77] = QLatin1Char('0');
    // Captured by reference, so the string must live for as long as the session may call this.
    s.storedRights = [&] { return stored; };
    EXPECT_EQ(post::mayMark(s), QStringLiteral("the right \"Post Back\" is not granted"));
}

TEST_F(PostTest, AHoldingBranchWithoutACounterRowGetsNoReference) {
    // No branch row is called Nowhere, so there is no counter to draw from. The item is stored all
    // the same, as its tranid is used below.
    const post::Sent sent = post::send(db(), s, QStringLiteral("00001234"), QStringLiteral("Nowhere"), QStringLiteral("Letter"));
    EXPECT_TRUE(sent.brref.isEmpty());
    // An empty and a null QString compare equal, so this accepts either form of a missing
    // reference.
    EXPECT_EQ(value(QStringLiteral("select brref from postsend where tranid = ?"), {sent.tranid}), QString());
    // The member's own branch must not step in with its counter: it still stands at 1.
    EXPECT_EQ(nextPostRef(QStringLiteral("Borelo")), QStringLiteral("1"));
}

TEST_F(PostTest, AFailedHandOverLeavesTheItemWaiting) {
    givenPost(QStringLiteral("00001234"), QStringLiteral("Borelo"), QStringLiteral("Letter"));
    const post::Item item = post::waitingItems(db(), QStringLiteral("00001234")).front();
    // With the table for 00001234 out of the way, filing the signed page fails and the hand-over
    // can't be completed.
    db().exec(QStringLiteral("rename table imagelibrary34 to imagelibrary34x"));
    EXPECT_THROW(post::handOver(db(), s, QStringLiteral("00001234"), item.label(), {}, QByteArray("pdf")), db::Error);
    // Renamed back before the last check, so that later tests find the table again.
    db().exec(QStringLiteral("rename table imagelibrary34x to imagelibrary34"));
    // Had the row been completed without its page, the item would have left the waiting list and
    // the hand-over could not be repeated.
    EXPECT_EQ(post::waitingItems(db(), QStringLiteral("00001234")).size(), 1u);
}

TEST_F(PostTest, WaitingIgnoresLetterCaseAndListsFollowTheirOrder) {
    // "Nobody" with a capital must count as waiting just like the "nobody" used by default.
    givenPost(QStringLiteral("00001234"), QStringLiteral("Borelo"), QStringLiteral("Card"), QStringLiteral("Nobody"));
    givenPost(QStringLiteral("00000999"), QStringLiteral("Borelo"), QStringLiteral("Letter"));
    givenPost(QStringLiteral("00000500"), QStringLiteral("Castry"), QStringLiteral("Letter"));
    givenPost(QStringLiteral("00001234"), QStringLiteral("Borelo"), QStringLiteral("Old card"), QStringLiteral("Mary"));
    for (int i = 0; i < 7; ++i) givenPost(QStringLiteral("00007777"), QStringLiteral("Borelo"), QStringLiteral("Item %1").arg(i));

    EXPECT_EQ(post::waitingItems(db(), QStringLiteral("00001234")).size(), 1u);
    // History also includes the item that was received long ago, which the waiting list leaves
    // out.
    EXPECT_EQ(post::history(db(), QStringLiteral("00001234")).size(), 2u);
    const auto seven = post::waitingItems(db(), QStringLiteral("00007777"));
    ASSERT_EQ(seven.size(), 7u);
    // Items come back in the order in which they were inserted.
    EXPECT_EQ(seven[0].whatsend, QStringLiteral("Item 0"));

    QStringList borelo;
    for (const auto& i : post::atBranch(db(), QStringLiteral("Borelo"))) borelo << i.lidno;
    // Sorted by member number: 00000999 comes first although it was inserted after 00001234.
    EXPECT_EQ(borelo.mid(0, 3), (QStringList{"00000999", "00001234", "00007777"}));
    // One item for 00000999, one for 00001234 and seven for 00007777 make 9; the received card is
    // left out.
    EXPECT_EQ(borelo.size(), 9);
    // "All" drops the branch filter and adds the Castry item. Head Office, in contrast, is taken
    // as an ordinary branch name and holds nothing.
    EXPECT_EQ(post::atBranch(db(), QStringLiteral("All")).size(), 10u);
    EXPECT_TRUE(post::atBranch(db(), QStringLiteral("Head Office")).empty());
}

TEST_F(PostTest, LookupByReference) {
    givenPost(QStringLiteral("00001234"), QStringLiteral("Borelo"), QStringLiteral("Card"));
    // The reference is the row's tranid, and the highest one belongs to the item just inserted.
    const QString ref = value(QStringLiteral("select max(tranid) from postsend"));
    auto found = post::lookup(db(), ref);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lidno, QStringLiteral("00001234"));
    EXPECT_EQ(found->whatsend, QStringLiteral("Card"));
    // An empty text, letters, an unknown number and text that merely starts with a number must
    // each give an empty result, not an exception.
    for (const char* none : {"", "abc", "999999", "1 or 1=1"}) EXPECT_FALSE(post::lookup(db(), QString::fromLatin1(none))) << none;
}

TEST_F(PostTest, TheMovePromptRecordsTheAnswerAndMovesOnlyOnYes) {
    givenPost(QStringLiteral("00001234"), QStringLiteral("Castry"), QStringLiteral("Card"));
    givenPost(QStringLiteral("00001234"), QStringLiteral("Castry"), QStringLiteral("Letter"));
    // The items lie at Castry while the branch asked about is Borelo, so a move is offered.
    EXPECT_EQ(post::moveOffer(post::waitingItems(db(), QStringLiteral("00001234")), QStringLiteral("Borelo")), post::MoveOffer::Move);

    // The answer No still returns true, since it is recorded; the item stays where it is.
    EXPECT_TRUE(post::answerMove(db(), s, QStringLiteral("00001234"), false));
    EXPECT_TRUE(post::answerMove(db(), s, QStringLiteral("00001234"), true));
    // Ordered by tranid so that row 0 is the No and row 1 the Yes. Both name Castry as the origin,
    // which also shows that the No moved nothing.
    const auto moves = rows(QStringLiteral("select * from postmove order by tranid"));
    ASSERT_EQ(moves.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(moves[i].str(u"lidno"), QStringLiteral("00001234"));
        EXPECT_EQ(moves[i].str(u"user"), QStringLiteral("John Smith"));
        EXPECT_EQ(moves[i].str(u"origbranch"), QStringLiteral("Castry"));
        EXPECT_EQ(moves[i].str(u"destbranch"), QStringLiteral("Borelo"));
    }
    EXPECT_EQ(moves[0].str(u"mustmove"), QStringLiteral("N"));
    EXPECT_EQ(moves[1].str(u"mustmove"), QStringLiteral("Y"));
    const auto items = post::waitingItems(db(), QStringLiteral("00001234"));
    // One Yes moves the first waiting item and not the second.
    EXPECT_EQ(items[0].lidbranch, QStringLiteral("Borelo"));
    EXPECT_EQ(items[1].lidbranch, QStringLiteral("Castry"));
    // This member has no waiting post, so there is nothing to answer and the result is false.
    EXPECT_FALSE(post::answerMove(db(), s, QStringLiteral("00000001"), true));
}

TEST(PostRules, HoldingBranchChoiceReferenceAndOffer) {
    // The first branch is used when it is a usable name; otherwise the second takes its place, as
    // it does for "Bore " and for an empty text.
    EXPECT_EQ(post::holdingBranch(QStringLiteral("Borelo"), QStringLiteral("Castry")), QStringLiteral("Borelo"));
    EXPECT_EQ(post::holdingBranch(QStringLiteral("Bore "), QStringLiteral("Castry")), QStringLiteral("Castry"));
    EXPECT_EQ(post::holdingBranch(QString(), QStringLiteral("Castry")), QStringLiteral("Castry"));

    // Needs both a selected index and a text that isn't blank: -1 fails despite a good text, and
    // index 2 fails with a single space.
    EXPECT_TRUE(post::typeChosen(0, QStringLiteral("Membership Card")));
    EXPECT_FALSE(post::typeChosen(-1, QStringLiteral("Membership Card")));
    EXPECT_FALSE(post::typeChosen(2, QStringLiteral(" ")));
    EXPECT_FALSE(post::typeChosen(2, QString()));

    // Takes the number at the front of a label; 0 means that there is none.
    EXPECT_EQ(post::refOf(QStringLiteral("1234 Membership Card")), 1234);
    EXPECT_EQ(post::refOf(QStringLiteral("Card")), 0);

    post::Item here, there;
    here.lidbranch = QStringLiteral("Borelo");
    there.lidbranch = QStringLiteral("Castry");
    EXPECT_EQ(post::moveOffer({}, QStringLiteral("Borelo")), post::MoveOffer::None);
    // The first item decides. With the same two items, the one at Borelo in front asks to check
    // the post, while the one at Castry in front offers the move.
    EXPECT_EQ(post::moveOffer({here, there}, QStringLiteral("Borelo")), post::MoveOffer::CheckPost);
    EXPECT_EQ(post::moveOffer({there, here}, QStringLiteral("Borelo")), post::MoveOffer::Move);

    here.recby = QStringLiteral("Nobody");
    EXPECT_TRUE(post::waiting(here));
    // Any other text in recby, even one that is not a person's name, means that the item is no
    // longer waiting.
    here.recby = QStringLiteral("Post send");
    EXPECT_FALSE(post::waiting(here));
}

}  // namespace
