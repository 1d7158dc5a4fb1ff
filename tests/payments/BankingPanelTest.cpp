/*
 * Drives the banking panels through their widgets as an operator would, then checks labels,
 * database rows, audit entries and print jobs. Most tests open the main window with cashier(),
 * which by default logs on John Smith at branch Borelo with a member on screen; an Operator or
 * Member argument changes that. Panels are fetched from the window, opened by a menu entry, button
 * or handler, and checked again after each click, so the order of the steps in a test matters.
 * Dialogs and the printer are replaced by recorders, and the time is fixed at 15 June 2024, 10:00,
 * which is where the expected dates come from.
 */
#include <QtCore/QTemporaryDir>
#include <functional>
#include <QtGui/QAction>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "PaymentsFixture.h"
#include "payments/AuthNumbersPanel.h"
#include "payments/BankFeesPanel.h"
#include "payments/CutOffPanel.h"
#include "payments/DepositPanel.h"
#include "platform/pdf/Pdf.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/SharedPanels.h"

using namespace testing_hvx;

namespace {

class BankingPanelTest : public PaymentsTest {
protected:
    // Dated the morning before the fixed test time, like the other takings of the deposit test.
    void receiptRow(const QString& number, int amount) {
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG) values ('00001234', ?, ?, ?)"),
                  {number, QDateTime(QDate(2024, 6, 14), QTime(9, 0)), amount});
    }
    // Goes through the real menu action; QAction::trigger does nothing on a disabled one, so this
    // also needs the entry to be enabled.
    void menu(const char* entry) { win->action(QString::fromLatin1(entry))->trigger(); }
};

// Follows one deposit from entry to confirmation. The branch types the last receipt of the range,
// "Next" (Button629) adds up the takings, and Button628 saves. The same panel then opens the
// stored deposit, where Button630 adds a note and Button628 confirms it.
TEST_F(BankingPanelTest, ABranchRecordsADepositAndHeadOfficeConfirmsIt) {
    cashier();
    // banklid is the first receipt not yet banked and bankleft is what remains of the bank book.
    // The range must start at 100100, so both receipts below fall into it.
    db().exec(QStringLiteral("update branch set banklid = 100100, bankleft = 12 where branchname = 'Borelo'"));
    receiptRow(QStringLiteral("100100"), 200);
    receiptRow(QStringLiteral("100101"), 300);
    db().exec(QStringLiteral("insert into funrec (branch, recnr, amount, datemod) values ('Borelo', 'F1', '99.50', '2024/6/14 8:00')"));
    db().exec(QStringLiteral("insert into cardreceipt (branch, receiptnr, Amount, `Date`) values ('Borelo', 'C1', '50', '2024/6/14 8:00')"));

    menu("Banking1");
    auto* b = win->get<DepositPanel>();
    ASSERT_FALSE(b->isHidden());
    EXPECT_TRUE(b->Button635->isHidden());   // bank books are head office's
    // Cells are addressed by column, then row, and the first deposit is in row 1. An empty cell
    // there means that nothing is listed yet.
    EXPECT_EQ(b->StringGrid16->cell(0, 1), QString());

    b->Button626->click();
    ASSERT_FALSE(b->Panel181->isHidden());
    EXPECT_EQ(b->Edit777->text(), QStringLiteral("100100"));
    // The start of the range comes from the branch row and cannot be edited, so no receipt can be
    // left out between two deposits.
    EXPECT_TRUE(b->Edit777->isReadOnly());
    EXPECT_EQ(b->Edit779->text(), QStringLiteral(" F1"));
    EXPECT_EQ(b->Label2723->text(), QStringLiteral("99.50"));
    EXPECT_EQ(b->Edit781->text(), QStringLiteral(" C1"));
    EXPECT_EQ(b->Label2725->text(), QStringLiteral("50"));
    EXPECT_EQ(b->Label2744->text(), QStringLiteral("12"));
    // Saving is possible only after "Next" has accepted the range.
    EXPECT_FALSE(b->Button628->isEnabled());
    EXPECT_TRUE(b->ComboBox309->isHidden());

    // Five digits are turned down as incomplete. 100109 has the full length but no receipt row,
    // which gives the other message.
    b->Edit778->setText(QStringLiteral("10010"));
    b->Button629->click();
    EXPECT_EQ(b->Label2728->text(), QStringLiteral("Enter receipt nr !"));
    b->Edit778->setText(QStringLiteral("100109"));
    b->Button629->click();
    EXPECT_EQ(b->Label2728->text(), QStringLiteral("No such receipt !"));
    EXPECT_FALSE(b->Button628->isEnabled());
    b->Edit778->setText(QStringLiteral("100101"));
    b->Button629->click();
    EXPECT_EQ(b->Label2728->text(), QString());
    // The receipts in the range: 200 + 300 = 500.
    EXPECT_EQ(b->Label2722->text(), QStringLiteral("500"));
    // The three kinds of takings together: 500 + 99.50 + 50 = 649.50.
    EXPECT_EQ(b->Label2726->text(), QStringLiteral("649.50"));
    ASSERT_TRUE(b->Button628->isEnabled());
    // The totals on screen belong to the old range, so changing its end must lock saving until
    // they are worked out afresh.
    b->Edit778->setText(QStringLiteral("100100"));   // a change wants "Next" again
    EXPECT_FALSE(b->Button628->isEnabled());
    b->Edit778->setText(QStringLiteral("100101"));
    b->Button629->click();

    // Without a bank the panel stays open with a message, and no deposit row is written.
    b->Button628->click();   // no bank chosen
    EXPECT_FALSE(b->Panel181->isHidden());
    EXPECT_FALSE(b->Label2728->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from banki")), 0);
    b->ComboBox311->setCurrentIndex(1);   // First National Bank
    b->Button628->click();
    EXPECT_TRUE(b->Panel181->isHidden());
    const db::Row d = db().query(QStringLiteral("select * from banki")).first();
    EXPECT_EQ(d.str(u"banktot"), QStringLiteral("649.50"));
    EXPECT_EQ(d.str(u"user"), QStringLiteral("John Smith"));
    // One deposit takes one off the bank book: 12 - 1 = 11.
    EXPECT_EQ(count(QStringLiteral("select bankleft from branch where branchname = 'Borelo'")), 11);
    // The next range starts right after the last banked receipt: 100101 + 1 = 100102.
    EXPECT_EQ(count(QStringLiteral("select banklid from branch where branchname = 'Borelo'")), 100102);

    // Listed, opened, noted and confirmed.
    menu("Banking1");
    EXPECT_EQ(b->StringGrid16->cell(0, 1), d.str(u"tranid"));
    EXPECT_EQ(b->StringGrid16->cell(4, 1), QStringLiteral("649.50"));
    b->StringGrid16SelectCell(0, 1);
    EXPECT_EQ(b->Label2734->text(), d.str(u"tranid"));
    EXPECT_EQ(b->Label2735->text(), QStringLiteral("Waiting confirmation"));
    EXPECT_EQ(b->ComboBox311->currentText(), QStringLiteral("First National Bank"));
    // A stored deposit has its totals already, so "Next" is off; Button628 now confirms instead of
    // saving a new one.
    EXPECT_FALSE(b->Button629->isEnabled());
    EXPECT_TRUE(b->Button628->isEnabled());
    // One button with two roles: the first click opens the note box and turns the caption into
    // "Save", the second stores the note.
    b->Button630->click();
    EXPECT_EQ(b->Button630->text(), QStringLiteral("Save"));
    b->Memo34->setPlainText(QStringLiteral("Counted twice"));
    b->Button630->click();
    EXPECT_TRUE(b->Memo34->isHidden());
    // The operator and the time are added below the typed text, so a note shows who wrote it.
    EXPECT_TRUE(b->Memo33->toPlainText().startsWith(QStringLiteral("Counted twice\nJohn Smith 15/Jun/2024 10:00:00")));
    b->ComboBox309->setCurrentText(QStringLiteral("Done"));
    b->Button628->click();
    // Confirming records who did it in donewho.
    EXPECT_EQ(db().query(QStringLiteral("select donewho from banki")).first().str(u"donewho"), QStringLiteral("John Smith"));
    // RadioButton21 lists the confirmed deposits and RadioButton20 the waiting ones. The deposit
    // has moved from one list to the other, so the waiting list ends up empty.
    b->RadioButton21->click();
    EXPECT_EQ(b->StringGrid16->cell(0, 1), d.str(u"tranid"));
    b->StringGrid16SelectCell(2, 1);
    EXPECT_TRUE(b->Label2735->text().startsWith(QStringLiteral("Confirmed by : John Smith  ")));
    b->RadioButton20->click();
    EXPECT_EQ(b->StringGrid16->cell(0, 1), QString());
}

// The answer to the deposit's COMMIT is lost: the deposit is looked up by its
// key and the operator told it is saved, not that the connection was lost.
TEST_F(BankingPanelTest, ADepositWhoseCommitAnswerIsLostIsSaidToBeSaved) {
    cashier();
    db().exec(QStringLiteral("update branch set banklid = 100100, bankleft = 12 where branchname = 'Borelo'"));
    receiptRow(QStringLiteral("100100"), 200);
    menu("Banking1");
    auto* b = win->get<DepositPanel>();
    b->Button626->click();
    // A range may consist of a single receipt, here both first and last. With no other takings the
    // total is 200.00.
    b->Edit778->setText(QStringLiteral("100100"));
    b->Button629->click();
    b->ComboBox311->setCurrentIndex(0);
    // Set only now, so that the steps before it run undisturbed and the fault meets the COMMIT of
    // the deposit.
    injectCommitFault(win->db(), CommitFault::Lost);
    b->Button628->click();
    // Taken away again before anything else uses the window's connection.
    win->db().faults = nullptr;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(b->Panel181->isHidden());
    const QString ref = db().query(QStringLiteral("select tranid from banki")).first().str(u"tranid");
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Deposit %1 (banking total 200.00) was saved. The connection to the database "
                                                           "was lost as it was confirmed; it was looked up and found on file.")
                                                .arg(ref)});
    // The deposit must not have been written a second time in answer to the lost reply.
    EXPECT_EQ(count(QStringLiteral("select count(*) from banki")), 1);
}

TEST_F(BankingPanelTest, ScannedSlipsAreUploadedAndShown) {
    cashier();
    // The first row in a fresh table gets tranid 1, the value looked for in bankimag below.
    db().exec(QStringLiteral("insert into banki (branch, `user`, banktot) values ('Borelo', 'Ann', '10.00')"));
    menu("Banking1");
    auto* b = win->get<DepositPanel>();
    b->StringGrid16SelectCell(0, 1);
    b->Button631->click();
    ASSERT_FALSE(b->Panel182->isHidden());
    // Empty because no scan has been stored for this deposit.
    EXPECT_EQ(b->Label2740->text(), QString());

    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("slip.txt"));
    // This file is never created: the refusal depends on the name alone. The message takes the
    // place of the path in the edit box.
    b->Edit783->setText(txt);
    b->Button633->click();
    EXPECT_EQ(b->Edit783->text(), QStringLiteral("Only pdf files"));

    // A real PDF is built because the panel has to show it at the end of the test.
    pdf::Document doc(QStringLiteral("Slip"));
    doc.text(100, 100, QStringLiteral("Deposit slip"));
    ASSERT_TRUE(doc.finish());
    const QString file = dir.filePath(QStringLiteral("slip.pdf"));
    ASSERT_TRUE(doc.save(file));
    // Queued as the answer to the file dialog that the next click opens; it has to be there before
    // the click.
    dialogs.files.push_back(file);
    b->Button632->click();
    EXPECT_EQ(b->Edit783->text(), file);
    b->Button633->click();
    EXPECT_TRUE(b->Panel182->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from bankimag where banktran = 1 and `user` = 'John Smith'")), 1);

    b->Button631->click();
    // Once a scan is stored, the label names who uploaded it, and clicking the label opens the
    // document.
    EXPECT_TRUE(b->Label2740->text().startsWith(QStringLiteral("John Smith ")));
    b->Label2740Click();
    EXPECT_FALSE(win->get<PdfPanel>()->isHidden());
}

TEST_F(BankingPanelTest, HeadOfficeKeepsTheBankBooks) {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    // The branch has to exist before the operator logs on to it.
    givenBranches({QStringLiteral("Head Office")});
    cashier(o);
    db().exec(QStringLiteral("update branch set bankleft = 3 where branchname = 'Castry'"));
    menu("Banking1");
    auto* b = win->get<DepositPanel>();
    ASSERT_FALSE(b->Button635->isHidden());
    b->Button635->click();
    ASSERT_FALSE(b->Panel183->isHidden());
    // The first click has no branch selected and must only bring up a message.
    b->Button637->click();
    EXPECT_FALSE(dialogs.messages.isEmpty());   // no branch chosen
    b->ComboBox310->setCurrentText(QStringLiteral("Castry"));
    b->Button637->click();
    // A new book adds 150 to what is left: 3 + 150 = 153.
    EXPECT_EQ(count(QStringLiteral("select bankleft from branch where branchname = 'Castry'")), 153);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Bank book to branch Castry"));
    // The audit entry carries the member on screen, although the change concerns a branch.
    EXPECT_EQ(lastAudit().member, QStringLiteral("00001234"));
    // The selection is cleared after each booking, so a second click by mistake cannot add another
    // book. It has to be chosen again for the next step.
    EXPECT_EQ(b->ComboBox310->currentIndex(), -1);
    b->ComboBox310->setCurrentText(QStringLiteral("Castry"));
    b->Edit784->setText(QStringLiteral("20"));
    b->Button638->click();
    // Unlike a new book, the typed figure replaces the old one: 20, not 153 + 20.
    EXPECT_EQ(count(QStringLiteral("select bankleft from branch where branchname = 'Castry'")), 20);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Bank book update Castry 20"));
    EXPECT_TRUE(b->Edit784->text().isEmpty());
}

// An opening shows the numbers that were already there and only then adds new ones. Numbers drawn
// now are therefore first seen at the next opening.
TEST_F(BankingPanelTest, HeadOfficeDrawsNumbersThatShowAtTheNextOpening) {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenBranches({QStringLiteral("Head Office")});
    cashier(o);
    auto* p = win->get<PayWrongPanel>();
    menu("WrongPayment1");
    ASSERT_FALSE(p->isHidden());
    // Nothing was in stock, so all labels stay hidden, though four numbers have been added behind
    // them.
    for (QLabel* l : p->numbers) EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from premauth where `user` = 'None'")), 4);
    menu("WrongPayment1");
    // The four from the first opening fill labels 0 to 3; the remaining places stay hidden.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p->numbers[size_t(i)]->isHidden(), i >= 4) << i;
    EXPECT_EQ(p->numbers[0]->objectName(), QStringLiteral("Label2185"));
    EXPECT_EQ(p->numbers[0]->text().size(), 6);
    p->Button420->click();
    EXPECT_TRUE(p->isHidden());

    auto* f = win->get<BankFeesAuthPanel>();
    // Any value that the panel would not set by itself will do; it shows whether opening resets
    // the counter.
    win->session.Nowlogged = 5;
    f->BankfeesAuth1Click();
    EXPECT_EQ(win->session.Nowlogged, 5);   // opening the numbers is no sign of activity
    EXPECT_EQ(f->numbers[9]->objectName(), QStringLiteral("Label1877"));
    // This stock is separate from premauth, so its first opening adds four as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from bfauth")), 4);
}

TEST_F(BankingPanelTest, ABranchCashierTakesABankFeeAgainstANumber) {
    cashier();
    db().exec(QStringLiteral("insert into bfauth (authno, `user`) values ('424242', 'None')"));
    auto* f = win->get<BankFeesPanel>();
    f->Button300->click();
    ASSERT_FALSE(f->Panel124->isHidden());
    EXPECT_EQ(f->ComboBox146->currentText(), QStringLiteral("Cash"));
    // At a branch the method is fixed to cash; only head office may choose.
    EXPECT_FALSE(f->ComboBox146->isEnabled());
    EXPECT_EQ(f->Edit523->text(), QStringLiteral("10"));

    f->Edit12->setText(QStringLiteral("42424"));
    f->Button301->click();
    EXPECT_TRUE(f->Label1880->isHidden());   // not six characters: nothing happens
    // Six digits this time, but not in stock: the message appears and no receipt is written.
    f->Edit12->setText(QStringLiteral("424243"));
    f->Button301->click();
    EXPECT_FALSE(f->Label1880->isHidden());
    EXPECT_TRUE(receiptRows().empty());

    f->Edit12->setText(QStringLiteral("424242"));
    f->Button301->click();
    EXPECT_TRUE(f->Panel124->isHidden());
    const auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"DESCR"), QStringLiteral("Bank Fees"));
    EXPECT_EQ(rows[0].str(u"BETMET"), QStringLiteral("1"));
    // The receipt repeats the member's paid-until date, and the member row keeps it: a fee pays
    // for no further month.
    EXPECT_EQ(rows[0].date(u"Bettot"), QDate(2024, 5, 31));
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 5, 31));
    // One slip was printed, in the bank-fee layout, with the unchanged paid-until date.
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral(" Payment received for bankfees.")));
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral("      31/May/2024")));
    EXPECT_EQ(rec->raw.size(), 1u);   // the cash drawer
    EXPECT_EQ(lastAudit().description, QStringLiteral("Bank fees received."));
}

// Guessing one-time numbers: the receipt of a wrong amount and the bank fee
// alike refuse every code, the right one too, after five wrong ones within
// ten minutes, by operator and by workstation, held in the database.
TEST_F(BankingPanelTest, FiveWrongCodesRefuseEveryCodeForTenMinutes) {
    cashier();
    auto* f = win->get<BankFeesPanel>();
    // What the two panels differ in, so that one loop can put both through the same steps.
    // wrongAudit is the text of the audit entry for a wrong code.
    struct CodePanel {
        const char* table;
        const char* wrongAudit;
        std::function<void()> open;
        std::function<bool(const QString&)> tryCode;   // true: "Code Not Correct !" shown
    };
    // The lambdas use the test's variables by reference and run only inside this test. An ASSERT
    // is allowed in open because it returns void; a failure there leaves the lambda, not the test.
    // tryCode returns a value, so it cannot hold one.
    const CodePanel panels[] = {
        {"premauth", "Receipt wrong amount auth : wrong code",
         [&] {
             receipt(QStringLiteral("250"));
             ASSERT_FALSE(r->AuthRec->isHidden());
         },
         [&](const QString& code) {
             // Hidden first, so that a visible message afterwards can only come from this attempt
             // and not from the one before.
             r->Label527->hide();
             r->RecAuthCode->setText(code);
             r->OkAuth->click();
             return !r->Label527->isHidden();
         }},
        {"bfauth", "Bank fees auth : wrong code",
         [&] {
             f->Button300->click();
             ASSERT_FALSE(f->Panel124->isHidden());
         },
         [&](const QString& code) {
             f->Label1880->hide();
             f->Edit12->setText(code);
             f->Button301->click();
             return !f->Label1880->isHidden();
         }},
    };
    // A reference to the window's live session: the panels see the changed operator and
    // workstation at once. The originals are copied to be put back later.
    Session& s = win->session;
    const QString code = s.UserCode, mac = s.mymac;
    for (const CodePanel& p : panels) {
        SCOPED_TRACE(p.table);
        // Starts the panel without earlier tries, so those made at the first panel cannot count
        // against the second.
        db().exec(QStringLiteral("delete from authtries"));
        db().exec(QStringLiteral("insert into %1 (authno, `user`) values ('424242', 'None')").arg(QLatin1String(p.table)));
        // Receipts and audit entries from the first panel are still there in the second pass, so
        // the checks compare with these starting counts.
        const size_t receipts = receiptRows().size();
        const size_t trail = audits().size();
        p.open();
        dialogs.messages.clear();
        // Tries 100000 to 100004. All five, the last one included, still get the ordinary message
        // that the code is wrong.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.tryCode(QStringLiteral("10000%1").arg(i))) << i;
        ASSERT_EQ(dialogs.messages.size(), 1);   // the fifth says that codes are refused now
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Try again in 10 minutes."))) << dialogs.messages[0].toStdString();

        // The right number is refused too: at this workstation, at another by
        // the same operator, and here by another operator.
        const std::pair<QString, QString> who[] = {{code, mac}, {code, QStringLiteral("AA-BB-CC-DD-EE-77")},
                                                   {QStringLiteral("OTHER1"), mac}};
        // False from tryCode means only that the "not correct" message stayed hidden, which would
        // also be so for an accepted code. The dialog here, and the row counts further down, prove
        // the refusal.
        for (const auto& [user, workstation] : who) {
            s.UserCode = user;
            s.mymac = workstation;
            dialogs.messages.clear();
            EXPECT_FALSE(p.tryCode(QStringLiteral("424242"))) << user.toStdString() << workstation.toStdString();
            ASSERT_EQ(dialogs.messages.size(), 1) << user.toStdString() << workstation.toStdString();
            EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("5 wrong codes were typed"))) << dialogs.messages[0].toStdString();
        }
        // Back to the first operator and workstation for the remaining attempts.
        s.UserCode = code;
        s.mymac = mac;
        // A panel retried while codes are refused adds nothing to the trail.
        for (int i = 0; i < 20; ++i) p.tryCode(QStringLiteral("424242"));
        EXPECT_EQ(receiptRows().size(), receipts);
        // The right number was offered 23 times in all and is still unused.
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where `user` = 'None'").arg(QLatin1String(p.table))), 1);
        // The trail says what was tried, never the code: a row per wrong code and one for the lock-out.
        const QStringList said = descriptionsSince(trail);
        EXPECT_EQ(said.count(QString::fromLatin1(p.wrongAudit)), 5) << said.join(QLatin1Char('|')).toStdString();
        // For premauth this gives "Receipt wrong amount auth : codes refused for 10 minutes after
        // 5 wrong codes".
        const QString lockout = QString::fromLatin1(p.wrongAudit).replace(QStringLiteral("wrong code"), QStringLiteral("codes refused for 10 minutes after 5 wrong codes"));
        EXPECT_EQ(said.count(lockout), 1) << said.join(QLatin1Char('|')).toStdString();
        // Counts the entries by the part before " : ", whatever follows it: 5 wrong codes + 1
        // lock-out = 6. The 23 refused attempts would show up here if they left entries.
        EXPECT_EQ(said.filter(QString::fromLatin1(p.wrongAudit).section(QStringLiteral(" : "), 0, 0)).size(), 6)
            << said.join(QLatin1Char('|')).toStdString();
        // "10000" is the beginning shared by the five wrong codes, so one search covers them all.
        for (const QString& d : said) EXPECT_FALSE(d.contains(QStringLiteral("10000")) || d.contains(QStringLiteral("424242"))) << d.toStdString();

        // Ten minutes on, the right number is taken.
        db().exec(QStringLiteral("update authtries set tried = tried - interval 10 minute"));
        dialogs.messages.clear();
        EXPECT_FALSE(p.tryCode(QStringLiteral("424242")));
        // A hidden message is not enough to show success, so the new receipt and the spent number
        // are checked too.
        EXPECT_EQ(receiptRows().size(), receipts + 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where `user` = 'None'").arg(QLatin1String(p.table))), 0);
    }
}

TEST_F(BankingPanelTest, WithPrintingOffTheReceiptPanelStaysOpen) {
    cashier();
    // Printing is switched off for this session only. The receipt is still written and its number
    // spent; just the slip is missing and the panel does not close.
    win->session.PrinterOn = QStringLiteral("N");
    db().exec(QStringLiteral("insert into bfauth (authno, `user`) values ('424242', 'None')"));
    auto* f = win->get<BankFeesPanel>();
    f->Button300->click();
    f->Edit12->setText(QStringLiteral("424242"));
    f->Button301->click();
    EXPECT_FALSE(f->Panel124->isHidden());
    EXPECT_EQ(receiptRows().size(), 1u);
    EXPECT_TRUE(rec->jobs.empty());
    f->Button301->click();   // the number is used
    // With the panel still open a second click is easily made, and the spent number keeps it from
    // writing another receipt.
    EXPECT_EQ(receiptRows().size(), 1u);
}

// Two conditions are tested one after the other: first a cancelled policy with the right in place,
// then an active policy without the right.
TEST_F(BankingPanelTest, TheBankFeeButtonIsForActivePoliciesAndTheIssueReceiptRight) {
    Member x;
    x.status = 6;   // CANCELLED
    cashier({}, x);
    auto* f = win->get<BankFeesPanel>();
    f->Button300->click();
    EXPECT_TRUE(f->Panel124->isHidden());
    // Takes right 7 away from the operator.
    storeRights(win->session.userId, {7}, false);
    // The policy is active again, so the missing right is the only reason left for a refusal.
    db().exec(QStringLiteral("update lededata set status = 3"));
    // The row was changed behind the window's back; searching again loads the member with the new
    // status.
    m->EditFindChange(m->EditFind);
    f->Button300->click();
    EXPECT_TRUE(f->Panel124->isHidden());
}

// The counterpart of the branch cashier's test: at head office debit order is preselected and the
// method can be changed.
TEST_F(BankingPanelTest, HeadOfficeMayTakeTheBankFeeByDebitOrder) {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenBranches({QStringLiteral("Head Office")});
    cashier(o);
    auto* f = win->get<BankFeesPanel>();
    f->Button300->click();
    ASSERT_FALSE(f->Panel124->isHidden());
    EXPECT_EQ(f->ComboBox146->currentText(), QStringLiteral("Debit Order"));
    EXPECT_TRUE(f->ComboBox146->isEnabled());
}

TEST_F(BankingPanelTest, FeesAreRecordedFromTheLoadBankPanel) {
    cashier();
    auto* f = win->get<BankFeesPanel>();
    f->Button21Click();
    ASSERT_FALSE(f->isHidden());
    // The date starts at the fixed test day and is changed further down.
    EXPECT_EQ(f->FeesDate->date(), QDate(2024, 6, 15));
    // No amount has been typed, so this gives a message and writes no row.
    f->FeesSave->click();
    EXPECT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from bankfees")), 0);
    f->FeesAmount->setText(QStringLiteral("25"));
    // Ticked, the fee is stored as a reversal: 25 becomes -25.
    f->FeesCan->setChecked(true);
    f->FeesDate->setDate(QDate(2016, 3, 17));
    f->FeesDescr->setText(QStringLiteral("Returned"));
    f->FeesSave->click();
    EXPECT_FALSE(f->Label398->isHidden());
    f->FeesSave->click();   // each Save adds a row
    const auto rows = db().query(QStringLiteral("select * from bankfees"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].str(u"feesamount"), QStringLiteral("-25"));
    EXPECT_EQ(rows[0].date(u"feesmonth"), QDate(2016, 3, 17));
    EXPECT_EQ(rows[0].str(u"lidno"), QStringLiteral("00001234"));
    f->FeesCancel->click();
    EXPECT_TRUE(f->isHidden());
}

// The panel holds nine debit-order cut-offs and five stop-order ones, each group with its own save
// button. The test checks the dates offered at first, saves one change in each group and opens the
// panel again to see both kept.
TEST_F(BankingPanelTest, CutOffDatesAreShownAndSaved) {
    cashier();
    auto* c = win->get<CutOffPanel>();
    win->session.Nowlogged = 3;
    menu("Stopdebitorderdates1");
    ASSERT_FALSE(c->isHidden());
    // Opening this panel does not count as activity by the operator either.
    EXPECT_EQ(win->session.Nowlogged, 3);
    EXPECT_EQ(c->debitLabels[0]->text(), QStringLiteral("2024/6/01"));
    EXPECT_EQ(c->debitLabels[5]->objectName(), QStringLiteral("Label2840"));
    EXPECT_EQ(c->debitDates[5]->objectName(), QStringLiteral("dt411"));
    EXPECT_EQ(c->debitLabels[8]->text(), QStringLiteral("2024/8/25"));
    // With nothing stored yet the panel offers a date of its own, here 9 May for the debit run of
    // 1 June.
    EXPECT_EQ(c->debitDates[0]->date(), QDate(2024, 5, 9));
    EXPECT_EQ(c->stopLabels[4]->text(), QStringLiteral("2024/10"));
    EXPECT_EQ(c->stopDates[4]->date(), QDate(2024, 10, 9));
    c->debitDates[3]->setDate(QDate(2024, 6, 20));
    // Saves the whole debit group, not just the changed date, which is why nine rows are counted
    // below.
    c->Button652->click();
    c->stopDates[0]->setDate(QDate(2024, 6, 30));
    c->Button653->click();
    // Nine rows under 'Debit' and five under 'Stop': the groups share a table and are told apart
    // by whatcut.
    EXPECT_EQ(count(QStringLiteral("select count(*) from cutdate where whatcut = 'Debit' and `user` = 'John Smith'")), 9);
    EXPECT_EQ(count(QStringLiteral("select count(*) from cutdate where whatcut = 'Stop'")), 5);
    c->Button654->click();
    EXPECT_TRUE(c->isHidden());
    menu("Stopdebitorderdates1");
    // Read back at the new opening, the saved dates take the place of the ones offered at first.
    EXPECT_EQ(c->debitDates[3]->date(), QDate(2024, 6, 20));
    EXPECT_EQ(c->stopDates[0]->date(), QDate(2024, 6, 30));
}

}  // namespace
