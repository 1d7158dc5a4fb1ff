/*
 * Drives the receipts tab through its own buttons and grid, then compares what the grid and panels
 * show with what the lidkwit table, the member row and the audit log hold. A test first puts
 * receipts straight into the table, logs in, presses, and reads the results back. The order
 * matters because the list is read once and then kept: receipts inserted after login stay out of
 * the grid until the CRec flag is cleared. Listing, cancelling, reprinting, the printed history,
 * the cash drawer and the lookup are covered, with cancelling checked on the policy's paid-until
 * date and credit too.
 */
#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>

#include "PaymentsFixture.h"
#include "payments/ReceiptSave.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WelcomePanel.h"

using namespace testing_hvx;

namespace {

// Adds direct seeding of receipts to the payments fixture, so a test can set up dates, methods and
// duplicate numbers without going through the form that issues receipts.
class ReceiptListTest : public PaymentsTest {
protected:
    // The defaults make a cash receipt of member 00001234, paid until 31 May 2024. Each row is
    // stamped 9:00, so two receipts of one day tie when sorted by date, and a test must not count
    // on their order. Numbers may repeat, which is how a reversal is paired with its receipt.
    void given(const QString& number, const QString& amount, const QString& descr = QStringLiteral("Premium"),
               const QDate& date = QDate(2024, 6, 1), const QDate& paidUntil = QDate(2024, 5, 31), int method = 1,
               const QString& reprint = {}, const QString& lidno = QStringLiteral("00001234")) {
        // Nine columns take eight bound values, because the operator is a literal between BETMET
        // and Bettot; a column added here must keep that order. An empty reprint is stored as
        // null, not as an empty text.
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, Operator, Bettot, reprint) "
                                 "values (?, ?, ?, ?, ?, ?, 'Mary Jones', ?, ?)"),
                  {lidno, number, QDateTime(date, QTime(9, 0)), amount, descr, method, db::sqlDate(paidUntil),
                   reprint.isEmpty() ? QVariant() : QVariant(reprint)});
    }
    // RecClick keeps the rows it has while CRec is set, so the flag is cleared first to force a
    // fresh read of the table.
    void showReceipts() {
        r->CRec = false;
        r->RecClick();
    }
    // Writes a real picture under the name the grid looks for. The assertion inside needs a void
    // function, and a failure leaves this helper only, not the test that called it.
    void stampFile() {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(QDir(folder()).filePath(QStringLiteral("canrec.BMP")), "BMP"));
    }
};

// Expects the newest date first: the reversal of 41 on 3 April, then 41 itself, then 40, then the
// two 000000 rows.
TEST_F(ReceiptListTest, TheTabListsTheMembersReceiptsNewestFirstWithTheStamps) {
    given("40", "100", "Premium", QDate(2024, 3, 2));
    given("41", "100", "Premium", QDate(2024, 4, 2), QDate(2024, 6, 30), 3);
    given("41", "-100", "Cancelled Receipt", QDate(2024, 4, 3));
    given("000000", "100", "Import", QDate(2024, 2, 2));
    given("000000", "100", "Import", QDate(2024, 1, 2));
    // This is the newest receipt of the lot but belongs to another member, so it would take row 1
    // if the list were not limited to the open member.
    given("99", "100", "Premium", QDate(2024, 5, 2), QDate(2024, 5, 31), 1, {}, QStringLiteral("00009999"));
    stampFile();
    cashier();
    ASSERT_TRUE(r->CRec);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipts Viewed."));
    // Row 0 holds the headings, so receipts start at row 1. The sixth text is empty because five
    // receipts leave the last of the seven grid rows unused.
    const QStringList numbers = {"41", "41", "40", "000000", "000000", ""};
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(r->Recs->cell(0, row), numbers[row - 1]) << row;
    EXPECT_EQ(r->Recs->rowCount(), 7);
    const QStringList first = {"41", "03/Apr/2024", "-100", "Cash", "Cancelled Receipt", "Mary Jones", "31/May/2024", ""};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(r->Recs->cell(c, 1), first[c]) << c;
    EXPECT_EQ(r->Recs->cell(3, 2), QStringLiteral("Debit Order"));

    const QString stamp = QDir(folder()).filePath(QStringLiteral("canrec.BMP"));
    struct Case { int col, row; bool stamped; };
    // A stamp goes in column 4 of both rows numbered 41, the receipt and its reversal. Number
    // 000000 occurs twice as well, but without a negative amount, so repetition alone does not
    // mark a receipt as cancelled. The unused row and another column give an empty path.
    const Case cases[] = {{4, 1, true}, {4, 2, true}, {4, 3, false}, {4, 4, false}, {4, 6, false}, {3, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(r->RecsStamp(c.col, c.row), c.stamped ? stamp : QString()) << c.row;

    // Entering the tab again reads nothing new but is audited.
    given("42", "100", "Premium", QDate(2024, 6, 2));
    const size_t before = audits().size();
    r->RecClick();
    EXPECT_EQ(r->Recs->cell(0, 1), QStringLiteral("41"));
    EXPECT_EQ(audits().size(), before + 1);

    // The old system's receipts follow.
    db().exec(QStringLiteral("insert into oldkwit (LidNo, KwitNo, Datum, Bedrag, BetMet, Descr, Operator, BetTot) values "
                             "('00001234', 'A7', '2009/1/5', '80', 6, 'Old', 'Clerk', '2009/1/31'), "
                             "('00001234', 'A8', '2009/2/5', '80', 6, 'Old', 'Clerk', '2009/2/28')"));
    r->VieOld->click();
    // With the button disabled, a second click cannot append the same old receipts again.
    EXPECT_FALSE(r->VieOld->isEnabled());
    // The old rows begin at row 6, taking the row that was unused before: one heading, five
    // receipts and two old ones make the eight rows expected below. They are sorted newest first
    // among themselves, so February's A8 precedes January's A7.
    EXPECT_EQ(r->Recs->cell(0, 6), QStringLiteral("A8"));
    EXPECT_EQ(r->Recs->cell(3, 6), QStringLiteral("Stop Order"));
    EXPECT_EQ(r->Recs->cell(0, 7), QStringLiteral("A7"));
    EXPECT_EQ(r->Recs->rowCount(), 8);
}

TEST_F(ReceiptListTest, CancellingMovesTheDateBackAndCorrectsTheCredit) {
    struct Case { QDate paid; int credit; int amount; QDate until; int newCredit; };
    // At a premium of 100, a receipt of 200 goes back two months, from 31 May to 31 March. For 150
    // with a credit of 20, one month covers 100 and the credit covers 20 of the other 50; the
    // missing 30 costs a second month, which leaves 100 - 30 = 70 as credit. In the last case the
    // two months cross into the previous year.
    const Case cases[] = {
        {QDate(2016, 5, 31), 0, 200, QDate(2016, 3, 31), 0},
        {QDate(2016, 5, 31), 20, 150, QDate(2016, 3, 31), 70},
        {QDate(2016, 1, 31), 0, 200, QDate(2015, 11, 30), 0},
    };
    cashier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Each case reuses number 55, so the reversal of the case before must go, or this receipt
        // would count as cancelled already.
        db().exec(QStringLiteral("delete from lidkwit"));
        db().exec(QStringLiteral("update lededata set bettot = ?, krediet = ? where tranid = ?"), {db::sqlDate(c.paid), c.credit, tranid});
        given("55", QString::number(c.amount));
        // The member is opened after the table was changed directly, so that it is read with this
        // case's date and credit.
        open(QStringLiteral("00001234"));
        showReceipts();
        r->CancRecClick();
        ASSERT_FALSE(r->CanRect->isHidden());
        ASSERT_EQ(r->SelRec->count(), 1);
        EXPECT_EQ(r->SelRec->itemText(0), QStringLiteral("55 01/Jun/2024 ") + QString::number(c.amount));
        r->SelRec->setCurrentIndex(0);
        r->CanSure->setChecked(false);
        r->OkCan->click();   // not sure: nothing
        EXPECT_EQ(receiptRows().size(), 1u);
        r->CanSure->setChecked(true);
        r->OkCan->click();

        auto rows = receiptRows();
        ASSERT_EQ(rows.size(), 2u);
        // Cancelling keeps the original row and adds a second with the same number and the negated
        // amount. Its Bettot is the date after going back, the same date the member row and the
        // panel must then show.
        EXPECT_EQ(rows[1].str(u"KWITNO"), QStringLiteral("55"));
        EXPECT_EQ(rows[1].str(u"BEDRAG"), QStringLiteral("-") + QString::number(c.amount));
        EXPECT_EQ(rows[1].str(u"DESCR"), QStringLiteral("Cancelled Receipt"));
        EXPECT_EQ(rows[1].str(u"Premium"), QStringLiteral("100"));
        EXPECT_EQ(rows[1].date(u"Bettot"), c.until);
        const db::Row mem = memberRow(tranid);
        EXPECT_EQ(mem.date(u"bettot"), c.until);
        EXPECT_EQ(mem.toInt(u"krediet"), c.newCredit);
        EXPECT_TRUE(descriptionsSince(0).contains(QStringLiteral("Receipt cancelled : 55 + R %1 Branch : Borelo").arg(c.amount)));
        EXPECT_TRUE(r->CanRect->isHidden());
        EXPECT_EQ(m->PaidTo->date(), c.until);

        // A cancelled receipt is not offered again, and cannot be cancelled twice.
        showReceipts();
        r->CancRecClick();
        EXPECT_EQ(r->SelRec->count(), 0);
        // Calls the cancelling function directly, past the list that no longer offers the receipt.
        // This shows that the refusal comes from the function itself and that it adds no third
        // row.
        receipts::Cancellation k;
        k.member = QStringLiteral("00001234");
        k.number = QStringLiteral("55");
        k.amount = c.amount;
        k.premium = 100;
        EXPECT_EQ(receipts::cancel(db(), win->session, k).refused, receipts::Refusal::AlreadyCancelled);
        EXPECT_EQ(receiptRows().size(), 2u);
        r->Button1->click();
    }
}

TEST_F(ReceiptListTest, CancellingChangesTheOpenPolicyAndReopensIt) {
    cashier();
    Member second;
    second.bettot = QStringLiteral("2024/7/31");
    // The second policy is paid two months further than the first, which makes a wrong divisor
    // visible: counting one premium of 100 would take 200 back two months, to 31 May, instead of
    // one month to 30 June.
    const QString other = openSecondPolicy(second);
    given("56", "200");
    showReceipts();
    r->CancRecClick();
    r->SelRec->setCurrentIndex(0);
    r->CanSure->setChecked(true);
    r->OkCanClick();
    // 200 is one month of both policies of the number.
    EXPECT_EQ(memberRow(other).date(u"bettot"), QDate(2024, 6, 30));
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 5, 31));   // as it was
    EXPECT_EQ(m->cmemb, other);
    EXPECT_EQ(m->PaidTo->date(), QDate(2024, 6, 30));
}

TEST_F(ReceiptListTest, OnePanelOverTheReceiptsAtATimeAndNoneAfterAReload) {
    // The reprint panel opened below takes a receipt of the current day, and 15 June is that day
    // in these tests.
    given("80", "100", "Premium", QDate(2024, 6, 15));
    cashier();
    // Visibility is asked relative to m, so the answer does not depend on whether the window
    // itself is on screen. Returning names lets one comparison prove both that the expected panel
    // is up and that the others are down.
    auto shown = [&] {
        QStringList names;
        for (QWidget* p : std::initializer_list<QWidget*>{r, r->Panel191, r->Panel63, r->CanRect, r->RePrint, r->RecLookUp})
            if (p->isVisibleTo(m)) names << p->objectName();
        return names;
    };
    r->RecsSelectCell(0, 1);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("RePrint")});
    r->CancRec->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("CanRect")});
    r->SelRec->setCurrentIndex(0);
    r->CanSure->setChecked(true);
    r->OkCan->click();   // the member is opened again
    EXPECT_EQ(shown(), QStringList());

    m->Pages->setCurrentWidget(m->Receipts);
    r->NewRec->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("PanNewRec")});
    win->action(QStringLiteral("ReceiptLookup1"))->trigger();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("RecLookUp")});
    r->RecsSelectCell(0, 2);   // the receipt, not its reversal
    EXPECT_EQ(shown(), QStringList{QStringLiteral("RePrint")});

    // Closing the member panel closes them; it opens again without any.
    m->Button9->click();
    m->Pages->setCurrentWidget(m->Receipts);
    win->welcome->BitBtn1->click();
    EXPECT_EQ(shown(), QStringList());
}

TEST_F(ReceiptListTest, ABankFeeIsReversedWithoutTouchingTheMember) {
    cashier();
    given("60", "10", "Bank Fees", QDate(2024, 6, 1), QDate(2024, 4, 15), 3);
    showReceipts();
    r->CancRecClick();
    r->SelRec->setCurrentIndex(0);
    r->CanSure->setChecked(true);
    // Taken just before the press, so the audit lines searched below are those of the cancellation
    // alone.
    const size_t before = audits().size();
    r->OkCanClick();
    auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].str(u"DESCR"), QStringLiteral("Cancelled Bank Fees"));
    EXPECT_EQ(rows[1].str(u"BEDRAG"), QStringLiteral("-10"));
    EXPECT_EQ(rows[1].str(u"BETMET"), QStringLiteral("3"));
    // The reversal gets a month-end date of its own, while the member's paid-until date stays at
    // 31 May. The method of payment is carried over from the fee.
    EXPECT_EQ(rows[1].date(u"Bettot"), QDate(2024, 4, 30));
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 5, 31));
    for (const QString& d : descriptionsSince(before)) EXPECT_FALSE(d.startsWith(QStringLiteral("Receipt cancelled"))) << d.toStdString();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Member info opened."));
}

TEST_F(ReceiptListTest, TheReprintGate) {
    Operator o;
    // Rights are one character each, found by the number of the right; '0' withdraws it for this
    // login.
    o.rights[67] = QLatin1Char('0');   // no "Re-Print Rec"
    given("70", "100", "Premium", QDate(2024, 6, 15));
    // The reprint mark set here lets this receipt through without the right, while the unmarked 70
    // of the same day is denied and audited.
    given("71", "100", "Premium", QDate(2024, 6, 15), QDate(2024, 5, 31), 1, QStringLiteral("Y"));
    given("72", "100", "Premium", QDate(2024, 6, 14));
    cashier(o);
    ASSERT_EQ(r->Recs->cell(0, 3), QStringLiteral("72"));
    const size_t before = audits().size();
    r->RecsSelectCell(2, 3);   // another day: nothing
    EXPECT_EQ(audits().size(), before);
    // Receipts 70 and 71 have the same date and time, so either may come first. Once the row of 70
    // is known, 3 minus it gives the other: 1 becomes 2 and 2 becomes 1.
    const int row70 = r->Recs->cell(0, 1) == QLatin1String("70") ? 1 : 2;
    r->RecsSelectCell(0, row70);
    EXPECT_TRUE(r->RePrint->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt Re-Print Denied: 70"));
    r->RecsSelectCell(0, 3 - row70);
    EXPECT_FALSE(r->RePrint->isHidden());
    EXPECT_EQ(r->reprintthis, 3 - row70);
    r->CancelRePrint->click();
    EXPECT_TRUE(r->RePrint->isHidden());

    // The administrator may reprint a receipt of another day.
    win->session.config.set(QStringLiteral("AdminName"), QStringLiteral("John Smith"));
    // Being the administrator lifts the limit to the current day, but the print button still asks
    // right 67 of the users row, so it has to be granted there.
    storeRights(win->session.userId, {67}, true);
    r->RecsSelectCell(0, 3);
    ASSERT_FALSE(r->RePrint->isHidden());
    r->Button32Click();
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& copy = *rec->jobs[0];
    EXPECT_TRUE(copy.findText(QStringLiteral("Branch :  Head Office")));   // Mary Jones is no operator here
    EXPECT_TRUE(copy.findText(QStringLiteral("Cashier :  Mary Jones")));
    EXPECT_TRUE(copy.findText(QStringLiteral(" Paid On : 14/Jun/2024")));
    // A copy sends no raw data, so reprinting does not open the cash drawer.
    EXPECT_TRUE(rec->raw.empty());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt Re-Printed : 72"));
}

TEST_F(ReceiptListTest, PaymentHistoryCashDrawerAndLookup) {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenBranches({QStringLiteral("Head Office")});
    // Forty receipts, numbered 100 to 139 and twenty days apart, are enough to need a second page.
    // With the reversal of 139 they fill 41 rows under the heading row.
    for (int i = 0; i < 40; ++i) given(QString::number(100 + i), QStringLiteral("100"), QStringLiteral("Premium"), QDate(2021, 1, 1).addDays(i * 20));
    given("139", "-100", "Cancelled Receipt", QDate(2024, 1, 1));
    cashier(o);
    EXPECT_FALSE(r->PrintRec->isHidden());
    ASSERT_EQ(r->Recs->rowCount(), 42);
    r->PrintRec->click();
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& h = *rec->jobs[0];
    EXPECT_EQ(h.printer, QStringLiteral("Report"));
    EXPECT_EQ(h.pages(), 2);
    const print::Call* head = h.findText(QStringLiteral("Member Payment History : 00001234"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->y, 30);
    EXPECT_EQ(head->font.size, 15);
    const print::Call* footer = h.findText(QStringLiteral("End of page : 1, Continued on page : 2"));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->y, 43 * 30);
    EXPECT_EQ(footer->page, 1);
    const QStringList texts = h.texts();
    // Three texts come before the first receipt. The reversal is the newest row, so it leads the
    // list and carries the cancelled mark at its end.
    EXPECT_TRUE(texts.at(3).startsWith(QStringLiteral("139   01/Jan/2024       -100        Cash        Mary Jones")));
    EXPECT_TRUE(texts.at(3).endsWith(QStringLiteral("     Cancelled !")));
    const print::Call* end = h.findText(QStringLiteral("End ..."));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->page, 2);
    EXPECT_EQ(end->y, (6 + 5) * 30);   // five more rows on page 2
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt History Printed"));
    EXPECT_EQ(win->session.PrinterSetTo, QStringLiteral("Report"));

    m->Pages->setCurrentWidget(m->Receipts);
    r->Button29->click();
    ASSERT_EQ(rec->raw.size(), 1u);
    EXPECT_EQ(rec->raw[0].printer, QStringLiteral("Receipt"));
    // The drawer is opened by raw bytes sent to the receipt printer, not by a print job, and the
    // session's current printer changes from the report printer along with it.
    EXPECT_EQ(rec->raw[0].data, print::drawerKick());
    EXPECT_EQ(win->session.PrinterSetTo, QStringLiteral("Receipt"));

    win->action(QStringLiteral("ReceiptLookup1"))->trigger();
    EXPECT_FALSE(r->RecLookUp->isHidden());
    r->lookRec->setText(QStringLiteral("105"));
    r->lookNow->click();
    EXPECT_EQ(r->lookmem->text(), QStringLiteral("00001234"));
    // Number 105 is the sixth receipt seeded, so its date is 5 * 20 = 100 days after the first.
    EXPECT_EQ(r->lookdate->text(), QDate(2021, 1, 1).addDays(100).toString(QStringLiteral("dd/MMM/yyyy")));
    EXPECT_EQ(r->lookam->text(), QStringLiteral("100"));
    r->lookRec->setText(QStringLiteral("999"));
    r->lookNow->click();
    EXPECT_EQ(r->lookmem->text(), QStringLiteral("00001234"));   // no such receipt: kept
    r->CloseLook->click();
    EXPECT_TRUE(r->RecLookUp->isHidden());
}

}  // namespace
