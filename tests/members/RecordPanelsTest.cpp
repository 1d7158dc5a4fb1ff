/*
 * Works the panels around a member's record as an operator would: post sent and handed over, card
 * and document requests with their slips, the F9 number change and the offline lists. A test logs
 * in through at(), which also opens the member, then clicks widgets or calls their handlers.
 * Results are checked in the panels, in the database rows and in the print jobs caught by the
 * recorder. The branch of the login matters: head office sends post and ticks off its return,
 * while a branch hands it over.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QRadioButton>

#include "RecordsFixture.h"
#include "members/OfflineLists.h"
#include "members/PostPanels.h"
#include "members/RequestPanels.h"
#include "members/ToolPanels.h"
#include "payments/ReceiptsPanel.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Slips.h"

using namespace testing_hvx;

namespace {

// Adds a made-up printer list and a print recorder to RecordsTest. rec catches the slips and the
// raw data sent to a printer; post is null until at() has run and is set again on each login.
class RecordPanelsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The default is "Report", so a slip that arrives at "Receipt" was sent there on purpose
        // and not by default.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        // A printer chosen in an earlier test must not carry over into this one.
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>(QSize(576, 3000), 203);
    }
    void TearDown() override {
        // The recorder goes first, then the printer choice and the list. Both of these live
        // outside the test object, so they have to be reset for the tests that follow.
        rec.reset();
        print::forgetChosenPrinter();
        print::setPrinterListForTests(std::nullopt);
        RecordsTest::TearDown();
    }
    // Logs in at the branch and opens member 00001234.
    void at(const QString& branch, const Member& x = {}, QString rights = QString(141, QLatin1Char('1'))) {
        // The member is added once. A second login in the same test, or a member the test set up
        // beforehand, keeps its row and its data.
        if (count(QStringLiteral("select count(*) from lededata where lidno = ?"), {x.lidno}) == 0) givenMember(x);
        Operator o;
        o.branch = branch;
        // Head office gets an operator of its own, so the checks can tell "Head Clerk" from the
        // branch's John Smith.
        if (branch == QLatin1String("Head Office")) {
            o.code = QStringLiteral("HCLERK1");
            o.name = QStringLiteral("Head Clerk");
        }
        // A code already in users gets one X, which covers two logins under the same code within a
        // test.
        if (count(QStringLiteral("select count(*) from users where Code = ?"), {o.code}) > 0) o.code += QLatin1Char('X');
        o.rights = rights;
        loginAs(o);
        Session& s = win->session;
        s.PrintSpaceRec = 64;   // a pitch the slip's fonts fit in
        // Short marks that the slip checks look up by their text. The four foot lines share one
        // mark because no check tells them apart.
        s.RecTline1 = QStringLiteral("H1");
        s.RecTLine2 = QStringLiteral("H2");
        s.RecTLine3 = QStringLiteral("H3");
        s.recTLine4 = QStringLiteral("H4");
        s.RecBLine1 = s.RecBLine2 = s.RecBLine3 = s.RecBLine4 = QStringLiteral("F");
        s.BrTel = QStringLiteral("011 555");
        post = win->get<MemberPost>();
        open(x.lidno);
    }
    // from is the number of audit rows counted before the steps under test, so the rows written
    // earlier are skipped.
    QStringList auditsSince(size_t from) {
        QStringList out;
        const auto all = audits();
        for (size_t i = from; i < all.size(); ++i) out << all[i].description;
        return out;
    }
    std::unique_ptr<print::Recorder> rec;
    MemberPost* post = nullptr;
};

TEST_F(RecordPanelsTest, PostSentFromHeadOfficeHandedOverAtTheBranchAndMarkedReturned) {
    givenCodes(36, {QStringLiteral("Letter"), QStringLiteral("Statement")});
    givenMember({});
    // opmaak supplies the cell number here; the branch's panel shows it first among the contact
    // details.
    db().exec(QStringLiteral("update lededata set pobox = 'PO Box 5', street = '12 Main Rd', city = 'Borelo', zip = '0001', "
                             "opmaak = '0821234567' where lidno = '00001234'"));
    at(QStringLiteral("Head Office"));
    ASSERT_FALSE(m->SendPostNw->isHidden());
    const size_t before = audits().size();
    m->SendPostNw->click();
    ASSERT_FALSE(m->Panel47->isHidden());
    // List 36 has two entries, and "Membership Card" is put in front of them. Nothing is chosen
    // beforehand, so sending takes a deliberate choice.
    EXPECT_EQ(m->ComboBox50->count(), 3);
    EXPECT_EQ(m->ComboBox50->itemText(0), QStringLiteral("Membership Card"));
    EXPECT_EQ(m->ComboBox50->currentIndex(), -1);
    EXPECT_EQ(post->sg29->cell(0, 0), QStringLiteral("Send"));
    EXPECT_EQ(post->sg29->cell(9, 0), QStringLiteral("Scan Date"));
    // Nothing chosen: only the audit row.
    post->OkLetSend->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from postsend")), 0);
    m->ComboBox50->setCurrentIndex(0);
    post->OkLetSend->click();
    EXPECT_TRUE(m->Panel47->isHidden());
    // Opening the panel, the empty try and the real send leave one audit row apiece, which is why
    // the second text ends without an item.
    EXPECT_EQ(auditsSince(before), (QStringList{"Post send button.", "Post send : ", "Post send : Membership Card"}));
    // The item labels and the filed image show tranid as the reference. brref is a separate
    // number, and is 1 for this item.
    const QString ref = QString::number(count(QStringLiteral("select max(tranid) from postsend")));
    EXPECT_EQ(count(QStringLiteral("select brref from postsend")), 1);

    // At the branch: the item waits, the first label confirms the contact details.
    at(QStringLiteral("Borelo"));
    ASSERT_FALSE(m->Label1269->isHidden());
    post->Label1269Click();
    ASSERT_FALSE(m->Panel48->isHidden());
    // One item is waiting, so the first label carries it and the second stays hidden.
    EXPECT_EQ(post->itemLabels[0]->text(), ref + QStringLiteral(" Membership Card"));
    EXPECT_TRUE(post->itemLabels[1]->isHidden());
    post->ItemLabelClick(0);
    ASSERT_FALSE(m->Panel12->isHidden());
    EXPECT_EQ(post->Label2019->text(), ref + QStringLiteral(" Membership Card"));
    // In order: cell number, post box, street, city and postal code, all taken from the member's
    // row.
    const QStringList contact = {post->Edit772->text(), post->Edit773->text(), post->Edit774->text(), post->Edit775->text(),
                                 post->Edit776->text()};
    EXPECT_EQ(contact, (QStringList{"0821234567", "PO Box 5", "12 Main Rd", "Borelo", "0001"}));

    // No pad here: the receiver cannot sign, nothing changes.
    post->Edit770->setText(QStringLiteral("Thandi"));
    post->Button369->click();
    // With no signing function set, the click ends in this message. recby stays "nobody", the mark
    // of an item that still waits.
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("No STU devices attached"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from postsend where recby = 'nobody'")), 1);

    // With the signing flow: the signed page is filed and the item handed over.
    PostHandOver signedFor;
    win->get<PostApi>()->setPostSigning([&](const PostHandOver& h) {
        // The hand-over is copied out of the callback because its complete() is called a second
        // time further down.
        signedFor = h;
        // complete() takes the signed PDF, files it and closes the hand-over; its result says
        // whether that worked.
        EXPECT_TRUE(h.complete(QByteArray("%PDF signed")));
    });
    // The number is changed before signing to show that the post item keeps what stands in the
    // panel, not what the member's row held.
    post->Edit772->setText(QStringLiteral("0827654321"));
    post->Button369->click();
    EXPECT_EQ(signedFor.receivedBy, QStringLiteral("Thandi"));
    EXPECT_TRUE(m->Panel12->isHidden());
    EXPECT_TRUE(m->Label1269->isHidden());
    auto row = db().query(QStringLiteral("select * from postsend")).first();
    // recby gets the operator who handed the item over. The receiver, Thandi, is in the signing
    // data as receivedBy.
    EXPECT_EQ(row.str(u"recby"), QStringLiteral("John Smith"));
    EXPECT_EQ(row.str(u"recbranch"), QStringLiteral("Borelo"));
    EXPECT_EQ(row.str(u"cellnr"), QStringLiteral("0827654321"));
    EXPECT_EQ(row.str(u"add2"), QStringLiteral("12 Main Rd"));
    // A signed hand-over counts as returned straight away, with "System Scan" in place of an
    // operator's name.
    EXPECT_EQ(row.str(u"formback"), QStringLiteral("System Scan"));
    EXPECT_EQ(value(QStringLiteral("select Description from imagelibrary34")), QStringLiteral("Post : ") + ref + " Membership Card");
    // A second hand-over of the same item is refused with the reason.
    EXPECT_FALSE(signedFor.complete(QByteArray("%PDF again")));
    EXPECT_TRUE(lastOf(dialogs.messages).contains(QStringLiteral("handed over already")));

    // Head office: the history shows the hand-over; the operator ticks off a letter's return.
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby, formback) "
                             "values ('00001234', 'Borelo', '2024-06-01', 'Head', 'Letter', 'Nobody', 'Mary')"));
    at(QStringLiteral("Head Office"));
    m->SendPostNw->click();
    // Row 0 holds the headings, row 1 the card and row 2 the letter. Column 3 shows who took the
    // item, 6 the return mark with its date in 7, and 8 the scan mark with its date in 9.
    ui::StringGrid& g = *post->sg29;
    EXPECT_EQ(g.cell(3, 1), QStringLiteral("John Smith"));
    EXPECT_EQ(g.cell(6, 1), QStringLiteral("System Scan"));
    // "System Scan" has eleven characters, enough for the date to be shown, unlike "Mary" in the
    // next row.
    EXPECT_FALSE(g.cell(7, 1).isEmpty());
    EXPECT_EQ(g.cell(3, 2), QStringLiteral("Nobody"));   // not exactly "nobody": shown as who took it
    EXPECT_EQ(g.cell(6, 2), QStringLiteral("Mary"));
    EXPECT_TRUE(g.cell(7, 2).isEmpty());                 // a mark of six characters or fewer shows no date
    post->sg29SelectCell(6, 2);                          // already returned: nothing offered
    EXPECT_TRUE(post->Panel85->isHidden());
    // The scan mark is separate from the return mark: the letter is back but not yet scanned, so
    // column 8 does bring up the question.
    post->sg29SelectCell(8, 2);
    ASSERT_FALSE(post->Panel85->isHidden());
    EXPECT_EQ(post->Label1554->text(), QStringLiteral("Scanned this doc : Letter ?"));
    post->Button181->click();
    EXPECT_TRUE(post->Panel85->isHidden());
    EXPECT_EQ(g.cell(8, 2), QStringLiteral("Head Clerk"));
    // A fixed day is expected, so this relies on the clock the fixture sets and not on the day the
    // test runs.
    EXPECT_EQ(g.cell(9, 2), QStringLiteral("15/Jun/2024"));
    EXPECT_EQ(value(QStringLiteral("select scanby from postsend where whatsend = 'Letter'")), QStringLiteral("Head Clerk"));
}

TEST_F(RecordPanelsTest, OnlyFiveWaitingItemsShowAndMarksNeedPostBack) {
    // Seven items for five labels. The number in the text lets the order be checked as well.
    for (int i = 0; i < 7; ++i)
        db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, sendby, whatsend, recby) values ('00001234', 'Borelo', 'Head', ?, 'nobody')"),
                  {QStringLiteral("Item %1").arg(i)});
    QString rights(141, QLatin1Char('1'));
    // The rights are a string with one character per right. Position 77 is the one needed for
    // marking post as returned; the others stay on.
    rights[77] = QLatin1Char('0');
    at(QStringLiteral("Head Office"), {}, rights);
    post->Label1269Click();
    // The labels take the first five items in the order they were entered.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(post->itemLabels[i]->text().endsWith(QStringLiteral("Item %1").arg(i)));
    EXPECT_FALSE(post->itemLabels[4]->isHidden());
    m->SendPostNw->click();
    // The history is not cut at five: one heading row plus seven items.
    EXPECT_EQ(post->sg29->rowCount(), 8);
    // Unlike the letter in the test above, this item has no return mark yet, so it is the missing
    // right that must keep the question away.
    post->sg29SelectCell(6, 1);
    EXPECT_TRUE(post->Panel85->isHidden());
}

TEST_F(RecordPanelsTest, TheReceiptsTabOffersToMovePostWaitingElsewhere) {
    // The item waits at Castry while the login is at Borelo; that difference is what brings up the
    // question.
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, sendby, whatsend, recby) values ('00001234', 'Castry', 'Head', 'Card', 'nobody')"));
    at(QStringLiteral("Borelo"));
    m->Pages->setCurrentWidget(m->Receipts);
    ASSERT_FALSE(m->Panel135->isHidden());
    post->Button432->click();
    EXPECT_TRUE(m->Panel135->isHidden());
    // Yes does two things: the item's branch changes at once, and a postmove row with "Y" records
    // that the item itself has to be moved.
    EXPECT_EQ(value(QStringLiteral("select lidbranch from postsend")), QStringLiteral("Borelo"));
    EXPECT_EQ(value(QStringLiteral("select mustmove from postmove")), QStringLiteral("Y"));
    // Offered once an opening; the post waiting here is a reminder next time.
    m->Pages->setCurrentWidget(m->Home);
    m->Pages->setCurrentWidget(m->Receipts);
    EXPECT_TRUE(m->Panel135->isHidden());
    // Opening the member again lets the check run afresh. The item now belongs to Borelo, so the
    // reminder in Panel134 appears and not the question in Panel135.
    open(QStringLiteral("00001234"));
    m->Pages->setCurrentWidget(m->Receipts);
    EXPECT_TRUE(m->Panel135->isHidden());
    EXPECT_FALSE(m->Panel134->isHidden());
}

// The question stands in front until it is answered: New Rec opens nothing
// behind it, and opens the receipt once either answer is given.
TEST_F(RecordPanelsTest, NewRecWaitsForTheAnswerToThePostQuestion) {
    // Button432 answers Yes and Button431 No; New Rec has to work after either.
    for (const bool send : {true, false}) {
        SCOPED_TRACE(send ? "Yes" : "No");
        // The Yes round leaves its item at Borelo, where no question would come up, so the next
        // round needs a new one at Castry.
        db().exec(QStringLiteral("delete from postsend"));
        db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, sendby, whatsend, recby) values ('00001234', 'Castry', 'Head', 'Card', 'nobody')"));
        at(QStringLiteral("Borelo"));
        auto* receipt = win->get<ReceiptsPanel>();
        m->Pages->setCurrentWidget(m->Receipts);
        ASSERT_FALSE(m->Panel135->isHidden());
        // The click must neither open the receipt nor dismiss the question.
        receipt->NewRec->click();
        EXPECT_TRUE(receipt->isHidden());
        EXPECT_FALSE(m->Panel135->isHidden());
        (send ? post->Button432 : post->Button431)->click();
        EXPECT_TRUE(m->Panel135->isHidden());
        receipt->NewRec->click();
        EXPECT_FALSE(receipt->isHidden());
        // Closes the receipt, so that the next round does not start with one open.
        receipt->CancelRec->click();
    }
}

TEST_F(RecordPanelsTest, BranchListAndLookup) {
    // The first item waits at another branch, the second waits here, and the third was taken by
    // Mary. Borelo's list may hold just the second.
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, whatsend, recby, brref) values "
                             "('00000900', 'Castry', '2024-06-02', 'Card', 'nobody', '7'), "
                             "('00000800', 'Borelo', '2024-06-03', 'Letter', 'nobody', '3'), "
                             "('00000700', 'Borelo', '2024-06-04', 'Card', 'Mary', '2')"));
    at(QStringLiteral("Borelo"));
    auto* book = win->get<PostBookPanel>();
    ASSERT_TRUE(win->action(QStringLiteral("PostatBranch1"))->isVisible());
    win->action(QStringLiteral("PostatBranch1"))->trigger();
    ASSERT_FALSE(book->isHidden());
    // A branch login sees its own post and cannot pick another branch.
    EXPECT_FALSE(book->ComboBox157->isEnabled());
    EXPECT_EQ(book->sg49->rowCount(), 2);
    const QStringList got = {book->sg49->cell(0, 1), book->sg49->cell(1, 1), book->sg49->cell(2, 1), book->sg49->cell(3, 1)};
    // The first column is the branch's own number, brref, not the tranid that the lookup below
    // asks for.
    EXPECT_EQ(got, (QStringList{"3", "00000800", "Letter", "03/Jun/2024"}));

    auto* look = win->get<PostLookPanel>();
    win->action(QStringLiteral("PostLookup1"))->trigger();
    ASSERT_FALSE(look->isHidden());
    // The lookup goes by tranid and is not bound to the branch: Borelo finds the item that waits
    // at Castry.
    const QString ref = value(QStringLiteral("select tranid from postsend where lidno = '00000900'"));
    look->Edit403->setText(ref);
    look->Button206->click();
    EXPECT_EQ(look->Label1630->text(), QStringLiteral("00000900"));
    EXPECT_EQ(look->Label1632->text(), QStringLiteral("Card"));
    EXPECT_EQ(look->Label1634->text(), QStringLiteral("02/Jun/2024"));
    look->Edit403->setText(QStringLiteral("99999"));
    look->Button206->click();
    // A failed lookup clears the previous result; otherwise the old member would seem to belong to
    // the new reference.
    EXPECT_TRUE(look->Label1630->text().isEmpty());
}

TEST_F(RecordPanelsTest, AFreeAndAPaidCardRequestWithTheSlip) {
    at(QStringLiteral("Borelo"));
    auto* card = win->get<CardRequestPanel>();
    m->ReqCard->click();
    ASSERT_FALSE(card->isHidden());
    // No card has been printed for this member, so the request is free and the pay button stays
    // hidden.
    EXPECT_EQ(card->NumberCards->text(), QStringLiteral("0"));
    EXPECT_FALSE(card->NoPay->isHidden());
    EXPECT_TRUE(card->CardPay->isHidden());
    card->NoPay->click();
    EXPECT_FALSE(card->Confirmed->isHidden());
    card->CloseReq->click();
    EXPECT_TRUE(card->isHidden());
    // The second opening finds the request still listed, as "N.P.", and offers neither button, so
    // a member cannot ask twice. A free request prints no slip.
    m->ReqCard->click();
    EXPECT_EQ(card->st4->cell(0, 1), QStringLiteral("N.P."));
    EXPECT_FALSE(card->Label513->isHidden());
    EXPECT_TRUE(card->NoPay->isHidden() && card->CardPay->isHidden());
    EXPECT_TRUE(rec->jobs.empty());

    // A replacement at the branch: the fee first, its receipt and slip.
    Member other;
    other.lidno = QStringLiteral("00005678");
    givenMember(other);
    // One card already printed makes the next one a paid replacement.
    db().exec(QStringLiteral("update lededata set cardsprinted = 1 where lidno = '00005678'"));
    // The clock is moved before the payment because the slip's greeting depends on the date: in
    // November 2024 it names 2025.
    sysinfo::setNow(QDateTime(QDate(2024, 11, 25), QTime(10, 0)));
    open(other.lidno);
    m->ReqCard->click();
    EXPECT_FALSE(card->Label510->isHidden());
    ASSERT_FALSE(card->CardPay->isHidden());
    card->CardPay->click();
    ASSERT_FALSE(card->RecCard->isHidden());
    // The fee is not open to typing; the 50 stored below was set by the panel.
    EXPECT_FALSE(card->CardAmount->isEnabled());
    card->Button26->click();
    EXPECT_TRUE(card->isHidden());
    // The request keeps the number of its receipt, which ties the two rows together.
    EXPECT_EQ(value(QStringLiteral("select receiptNr from cardrequest where lidno = '00005678'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select Amount from cardreceipt")), QStringLiteral("50"));

    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& slip = *rec->jobs[0];
    EXPECT_EQ(slip.printer, QStringLiteral("Receipt"));
    const QStringList texts = slip.texts();
    // The company name twice along the slip, then the lines.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts.mid(2, 4), (QStringList{"H1", "H2", "H3", "H4"}));
    const print::Call* number = slip.findText(QStringLiteral(" Receipt Nr : 1"));
    ASSERT_TRUE(number);
    // Lines stand at multiples of the pitch: ten times 64 is 640. H2 keeps to the same steps, at
    // 64, although its font is nearly twice as large.
    EXPECT_EQ(number->y, 10 * 64);
    EXPECT_EQ(number->font.size, 8);
    EXPECT_EQ(slip.findText(QStringLiteral("H2"))->font.size, 15);
    EXPECT_EQ(slip.findText(QStringLiteral("H2"))->y, 64);
    EXPECT_TRUE(slip.findText(QStringLiteral("    and a prosperous 2025.")));
    EXPECT_TRUE(slip.findText(QStringLiteral(" replacement membership card.")));
    // The drawer signal goes out as raw data beside the drawn slip, once and to the same printer.
    ASSERT_EQ(rec->raw.size(), 1u);
    EXPECT_EQ(rec->raw[0].printer, QStringLiteral("Receipt"));
    EXPECT_EQ(rec->raw[0].data, print::drawerKick());
}

TEST_F(RecordPanelsTest, APaidCardRequestIsRefusedWithTheReasonWhenTheBranchHasNoRow) {
    givenMember({});
    db().exec(QStringLiteral("update lededata set cardsprinted = 2"));
    // This branch has no row to take a receipt number from. The member was added beforehand with
    // two cards printed, so at() leaves it alone and the request has to be paid.
    at(QStringLiteral("Nowhere"));
    auto* card = win->get<CardRequestPanel>();
    m->ReqCard->click();
    card->CardPay->click();
    card->Button26->click();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Branch Nowhere has no card receipt numbers. No card receipt was issued."));
    // Without a number nothing is half done: no request is stored and no slip is printed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from cardrequest")), 0);
    EXPECT_TRUE(rec->jobs.empty());
}

TEST_F(RecordPanelsTest, ADocumentRequestAndItsCompletion) {
    at(QStringLiteral("Borelo"));
    auto* tab = win->get<DocRequestTab>();
    tab->Button199->click();
    ASSERT_FALSE(m->Panel93->isHidden());
    // The amount has to be a whole number. "120.00" is turned down with the panel left open for
    // another try and nothing written.
    tab->Edit402->setText(QStringLiteral("120.00"));
    tab->Button200->click();
    EXPECT_FALSE(m->Panel93->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from docrequest")), 0);
    tab->Edit402->setText(QStringLiteral("120"));
    tab->Button200->click();
    EXPECT_TRUE(m->Panel93->isHidden());
    EXPECT_EQ(value(QStringLiteral("select RecNr from otherkwit")), QStringLiteral("1"));

    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& slip = *rec->jobs[0];
    EXPECT_EQ(slip.printer, QStringLiteral("Receipt"));
    const QStringList texts = slip.texts();
    // This slip starts with the header lines of the session, without the company name that the
    // card slip prints first.
    EXPECT_EQ(texts.mid(0, 7), (QStringList{"H1", "H2", "H3", "H4", " ", "Policy Document Request.", "Branch :  Borelo"}));
    EXPECT_EQ(slip.findText(QStringLiteral("H4"))->y, 3 * (64 + 5));   // the header lines a little wider apart
    // Below the header the plain pitch counts again: 9 x 64 = 576, not 9 x 69.
    EXPECT_EQ(slip.findText(QStringLiteral(" Receipt Nr : 1"))->y, 9 * 64);
    EXPECT_FALSE(slip.findText(m->Label46->text()));
    ASSERT_EQ(rec->raw.size(), 1u);

    // Head office marks it sent.
    auto* list = win->get<DocRequestsPanel>();
    // The login has not changed since the request, so John Smith appears below both as the one who
    // asked and as the one who completed it.
    win->action(QStringLiteral("DocumentRequests1"))->trigger();
    ASSERT_FALSE(list->isHidden());
    EXPECT_TRUE(list->sg9->cell(0, 1).isEmpty());   // neither chosen: the completed ones
    // RadioButton13 lists the waiting requests and RadioButton14 the completed ones; choosing one
    // clears the other.
    list->RadioButton13->click();
    EXPECT_EQ(list->sg9->cell(1, 1), QStringLiteral("00001234"));
    EXPECT_EQ(list->sg9->cell(2, 1), QStringLiteral("John Smith"));
    EXPECT_EQ(list->sg9->cell(4, 1), QStringLiteral("Waiting"));
    // Picking a row brings up the question, and Button203 confirms it. The list is refreshed at
    // once, so the request leaves the waiting ones.
    list->sg9SelectCell(2, 1);
    ASSERT_FALSE(list->Panel95->isHidden());
    list->Button203->click();
    EXPECT_TRUE(list->Panel95->isHidden());
    EXPECT_TRUE(list->sg9->cell(0, 1).isEmpty());
    list->RadioButton14->click();
    EXPECT_FALSE(list->RadioButton13->isChecked());
    EXPECT_EQ(list->sg9->cell(4, 1), QStringLiteral("Done"));
    EXPECT_EQ(list->sg9->cell(5, 1), QStringLiteral("John Smith"));
    EXPECT_FALSE(list->sg9->cell(6, 1).isEmpty());
}

TEST_F(RecordPanelsTest, TheF9ChangeFromItsPanel) {
    Member x;
    // The number is an F followed by eleven digits.
    x.lidno = QStringLiteral("F00000345678");
    givenMember(x);
    // The new number is an F in front of this branch's nextmember, which gives F90000000123 below.
    db().exec(QStringLiteral("insert into branch (branchname, nextmember) values ('Head Office', 90000000123)"));
    at(QStringLiteral("Head Office"), x);
    win->session.databasename = QStringLiteral("pelcora");
    auto* f9 = win->get<F9Panel>();
    win->action(QStringLiteral("GetF9number1"))->trigger();
    ASSERT_FALSE(f9->isHidden());
    // One digit short: refused for its form, with a message other than the one for a well-formed
    // number that no member has.
    f9->Edit562->setText(QStringLiteral("F0000034567"));
    f9->Button372->click();
    EXPECT_EQ(f9->Label2023->text(), QStringLiteral("Member number not valid !"));
    f9->Edit562->setText(x.lidno);
    f9->Button372->click();
    EXPECT_EQ(f9->Label2023->text(), QStringLiteral("F90000000123 OK."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = 'F90000000123'")), 1);
    // The old number is still in the box. No member has it after the change, so a second click
    // cannot change the member again.
    f9->Button372->click();
    EXPECT_EQ(f9->Label2023->text(), QStringLiteral("No Such Member !"));
}

TEST_F(RecordPanelsTest, OfflineListsFromTheMenu) {
    QTemporaryDir reports;
    // Sends the lists to a temporary folder, which is removed when the test ends.
    qputenv("HVX_REPORTS", reports.path().toUtf8());
    at(QStringLiteral("Head Office"));
    win->action(QStringLiteral("PrintOfflineLists1"))->trigger();
    // Unset right after use, because the environment belongs to the whole process and later tests
    // would otherwise be pointed at a removed folder.
    qunsetenv("HVX_REPORTS");
    // The names come from offline::kFiles itself, so a file added there is expected here as well.
    for (const char* f : offline::kFiles) EXPECT_TRUE(QFile::exists(QDir(reports.path()).filePath(QString::fromLatin1(f)))) << f;
    EXPECT_TRUE(lastOf(dialogs.messages).startsWith(QStringLiteral("The offline lists are in ")));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Policies : All active policies addresses."));
}

}  // namespace
