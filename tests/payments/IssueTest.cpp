#include <QtWidgets/QLabel>

#include "PaymentsFixture.h"
#include "payments/ReceiptSave.h"
#include "shell/SharedPanels.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

class IssueTest : public PaymentsTest {};

// The statement that commits: a standard receipt's call of its procedure,
// which commits inside; COMMIT for the other receipts.
bool commits(const QString& sql) { return sql == QLatin1String("COMMIT") || sql.startsWith(QLatin1String("call receipt_issue")); }

TEST_F(IssueTest, SaveTakesTheNumberMovesThePaidUntilDatePrintsTheSlipAndOpensTheDrawer) {
    cashier();
    win->session.cardcount = 9;   // read from a membership card
    const size_t before = audits().size();
    r->NewRec->click();
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->RecNr->text(), QStringLiteral("Auto Allocate"));
    EXPECT_EQ(r->RecPrem->text(), QStringLiteral("100"));
    EXPECT_EQ(r->RecPaidTo->text(), QStringLiteral("31/May/2024"));
    EXPECT_EQ(r->RecMeth->currentText(), QStringLiteral("Cash"));
    r->Payment->setText(QStringLiteral("200"));
    r->RecDesc->setText(QStringLiteral("June and July"));
    r->Edit145->setText(QStringLiteral("Thandi"));
    r->ComboBox20->setCurrentText(QStringLiteral("Wife"));
    r->SaveRec->click();

    auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& k = rows[0];
    const QStringList expected = {"00001234", "1", "200", "June and July", "1", "0", "John Smith", "100", "1", "1", "20", "N"};
    const QStringList got = {k.str(u"LIDNO"),   k.str(u"KWITNO"),  k.str(u"BEDRAG"),       k.str(u"DESCR"),
                             k.str(u"BETMET"),  k.str(u"InitialPayment"), k.str(u"Operator"), k.str(u"Premium"),
                             k.str(u"OrgID"),   k.str(u"GroupID"), k.str(u"InsurerContr"), k.str(u"II").isEmpty() ? "N" : "?"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(k.date(u"Bettot"), QDate(2024, 7, 31));
    EXPECT_EQ(k.str(u"Payer_Name"), QStringLiteral("Thandi"));
    EXPECT_EQ(k.str(u"Payer_Rel"), QStringLiteral("Wife"));
    EXPECT_EQ(k.str(u"cardused"), QStringLiteral("Y"));
    EXPECT_EQ(k.str(u"mac"), win->session.mymac);
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 7, 31));
    EXPECT_EQ(nextRec(), 2);
    EXPECT_EQ(descriptionsSince(before),
              (QStringList{"Issue receipt process started.", "Receipt Inserted. 9", "Receipt Inserted, member updated.",
                           "Current Printer : Receipt", "Receipt issued done.", "Receipt Print Completed."}));
    EXPECT_EQ(lastAudit().member, QStringLiteral("00001234"));

    // The panel closes; the grid and the paid-until date show the receipt.
    EXPECT_TRUE(r->isHidden());
    EXPECT_EQ(r->RecNr->text(), QStringLiteral("1"));
    EXPECT_TRUE(m->EditFind->isEnabled());
    EXPECT_TRUE(r->SaveRec->isEnabled());
    // The paid-until date in one form on the tab: the new row, the label, and the row as read back.
    const QStringList cells = {"1", "15/Jun/2024", "200", "Cash", "June and July", "John Smith", "31/Jul/2024", ""};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(r->Recs->cell(c, 1), cells[c]) << c;
    EXPECT_EQ(m->PaidTo->date(), QDate(2024, 7, 31));
    EXPECT_EQ(r->Label530->text(), QStringLiteral("This Policy Paid Until : 31/Jul/2024"));

    // The slip on the current printer, then the drawer of that printer.
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& slip = *rec->jobs[0];
    EXPECT_EQ(slip.printer, QStringLiteral("Receipt"));
    EXPECT_TRUE(slip.finished);
    for (const char* t : {"H1", " Member Nr : 00001234", " Company : HVX   Policy : Plan A", " Receipt Nr : 1",
                          " Payment Received : R200", " Paid On : 15/Jun/2024", "        2024/7/31", "F4"})
        EXPECT_TRUE(slip.findText(QString::fromLatin1(t))) << t;
    const print::Call* number = slip.findText(QStringLiteral(" Receipt Nr : 1"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->y, 10 * 64);
    EXPECT_EQ(number->font.size, 8);
    EXPECT_EQ(r->RichEdit1.at(10), QStringLiteral(" Receipt Nr : 1"));
    ASSERT_EQ(rec->raw.size(), 1u);
    EXPECT_EQ(rec->raw[0].printer, QStringLiteral("Receipt"));
    EXPECT_EQ(rec->raw[0].data, print::drawerKick());

    // The next receipt takes the next number.
    receipt(QStringLiteral("100"));
    EXPECT_EQ(receiptRows().back().str(u"KWITNO"), QStringLiteral("2"));
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 8, 31));
    EXPECT_EQ(r->Recs->cell(0, 1), QStringLiteral("2"));
    EXPECT_EQ(r->Recs->cell(0, 2), QStringLiteral("1"));
    const QString added = r->Recs->cell(6, 1);
    // Read back from the table, the rows show their dates as they did when added.
    open(QStringLiteral("00001234"));
    m->Pages->setCurrentWidget(m->Home);
    m->Pages->setCurrentWidget(m->Receipts);
    EXPECT_EQ(r->Recs->cell(0, 1), QStringLiteral("2"));
    EXPECT_EQ(r->Recs->cell(6, 1), added);
    EXPECT_EQ(added, QStringLiteral("31/Aug/2024"));
    EXPECT_EQ(r->Label530->text(), QStringLiteral("This Policy Paid Until : 31/Aug/2024"));
}

TEST_F(IssueTest, AReceiptPaysEveryPolicyOfTheNumberAnAuthorisedOneOnlyTheOpenPolicy) {
    cashier();
    Member second;
    second.initialpayment = second.premie = 100;
    const QString other = openSecondPolicy(second);
    db().exec(QStringLiteral("update lededata set krediet = 30 where tranid = ?"), {other});
    db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None')"));

    receipt(QStringLiteral("200"));   // two premiums of the two policies
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 6, 30));
    EXPECT_EQ(memberRow(other).date(u"bettot"), QDate(2024, 6, 30));

    receipt(QStringLiteral("250"));
    ASSERT_FALSE(r->AuthRec->isHidden());
    r->RecAuthCode->setText(QStringLiteral("123456"));
    r->OkAuth->click();
    // 30 of credit and 250: one more month of the open policy, 80 left over.
    EXPECT_EQ(memberRow(other).toInt(u"krediet"), 80);
    EXPECT_EQ(memberRow(other).date(u"bettot"), QDate(2024, 7, 31));
    EXPECT_EQ(memberRow(tranid).toInt(u"krediet"), 0);
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 6, 30));
    // The panel opens the same policy again, not the number in the search field.
    EXPECT_EQ(m->cmemb, other);
    EXPECT_EQ(m->CurrentMem->text(), QStringLiteral("00001234"));
    EXPECT_EQ(r->AccCredit->text(), QStringLiteral("80"));
}

TEST_F(IssueTest, SlipsGoToTheSlipPrinterAndCopiesToThePrinterInUseAtLogin) {
    // The workstation's printer at login is the page printer.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
    cashier();
    EXPECT_EQ(win->session.iniprint, 1);
    receipt(QStringLiteral("100"));
    r->PrintRecClick();   // the payment history switches to "Report"
    receipt(QStringLiteral("100"));
    ASSERT_EQ(rec->jobs.size(), 3u);
    EXPECT_EQ(rec->jobs[0]->printer, QStringLiteral("Receipt"));
    EXPECT_EQ(rec->jobs[1]->printer, QStringLiteral("Report"));
    EXPECT_EQ(rec->jobs[2]->printer, QStringLiteral("Receipt"));
    ASSERT_EQ(rec->raw.size(), 2u);
    for (const auto& kick : rec->raw) EXPECT_EQ(kick.printer, QStringLiteral("Receipt"));
    EXPECT_TRUE(descriptionsSince(0).contains(QStringLiteral("Current Printer : Receipt")));

    // A reprinted copy goes to the printer of the login.
    r->RecsSelectCell(0, 1);
    ASSERT_FALSE(r->RePrint->isHidden());
    r->Button32Click();
    ASSERT_EQ(rec->jobs.size(), 4u);
    EXPECT_EQ(rec->jobs[3]->printer, QStringLiteral("Report"));
    EXPECT_TRUE(rec->jobs[3]->findText(QStringLiteral(" *****    Receipt Copy    *****")));
    EXPECT_EQ(rec->raw.size(), 2u);
}

TEST_F(IssueTest, AmountsThatIssueNoReceipt) {
    cashier();
    struct Case { const char* amount; bool authorise; bool notCorrect; const char* told = ""; };
    // Anything but a positive whole number within range says "Amount not correct !";
    // no amount, or 0, is told what to enter.
    const char* zero = "A receipt cannot be for 0. Enter the amount received.";
    const Case cases[] = {{"", false, false, "Enter the amount received."},
                          {"0", false, false, zero},   {"00", false, false, zero},
                          {"000", false, false, zero}, {"150", true, false},    {"1x0", false, true},
                          {"-100", false, true},    {"1e30", false, true},   {"12abc", false, true},
                          {" 100", false, true},    {"\uff11\uff10\uff10", false, true},
                          {"12345678901234567890", false, true},             {"1000000", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        dialogs.messages.clear();
        receipt(QString::fromUtf8(c.amount));
        EXPECT_EQ(dialogs.messages, *c.told ? QStringList{QString::fromLatin1(c.told)} : QStringList{});
        EXPECT_TRUE(receiptRows().empty());
        EXPECT_EQ(nextRec(), 1);
        EXPECT_FALSE(r->isHidden());
        EXPECT_EQ(r->Label495->isHidden(), !c.notCorrect);
        EXPECT_EQ(r->AuthRec->isHidden(), !c.authorise);
        EXPECT_EQ(r->SaveRec->isEnabled(), !c.authorise);
        EXPECT_TRUE(m->EditFind->isEnabled());
        if (c.authorise) r->CanAuthClick();
        EXPECT_TRUE(r->AuthRec->isHidden());
        EXPECT_TRUE(r->SaveRec->isEnabled());
    }
    EXPECT_EQ(r->RecDesc->maxLength(), 65535 / 4);   // what its TEXT column holds in any characters
    // Leaving the field: six premiums at a branch become one.
    r->Payment->setText(QStringLiteral("600"));
    r->PaymentExit();
    EXPECT_EQ(r->Payment->text(), QStringLiteral("100"));
    EXPECT_TRUE(r->Label495->isHidden());
    r->Payment->setText(QStringLiteral("1x0"));
    r->PaymentExit();
    EXPECT_TRUE(r->Payment->text().isEmpty());
    EXPECT_FALSE(r->Label495->isHidden());
    r->CancelRec->click();
    EXPECT_TRUE(r->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Issue receipt process cancelled."));
}

TEST_F(IssueTest, WrongAmountNeedsAOneTimeNumberAtABranch) {
    cashier();
    db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None'), ('111111', 'None')"));
    db().exec(QStringLiteral("insert into install (inst_id, canrecauth) values ('HO-77', 'CR-1')"));
    receipt(QStringLiteral("250"));
    ASSERT_FALSE(r->AuthRec->isHidden());
    for (const char* wrong : {"654321", "HO-77", "12345"}) {
        r->RecAuthCode->setText(QString::fromLatin1(wrong));
        r->OkAuth->click();
        EXPECT_FALSE(r->Label527->isHidden());
        EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt wrong amount auth : wrong code"));
    }
    EXPECT_TRUE(receiptRows().empty());
    r->RecAuthCode->setText(QStringLiteral("123456"));
    r->OkAuth->click();

    auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"BEDRAG"), QStringLiteral("250"));
    EXPECT_EQ(rows[0].str(u"II"), QStringLiteral("N"));
    EXPECT_EQ(rows[0].str(u"InsurerContr"), QStringLiteral("0"));
    EXPECT_EQ(rows[0].date(u"Bettot"), QDate(2024, 7, 31));
    const db::Row mem = memberRow(tranid);
    EXPECT_EQ(mem.date(u"bettot"), QDate(2024, 7, 31));
    EXPECT_EQ(mem.toInt(u"krediet"), 50);
    auto used = db().query(QStringLiteral("select * from premauth where authno = '123456'")).first();
    EXPECT_EQ(used.str(u"user"), QStringLiteral("John Smith"));
    EXPECT_EQ(used.str(u"lidno"), QStringLiteral("00001234"));
    EXPECT_EQ(used.str(u"amount"), QStringLiteral("250"));
    EXPECT_EQ(used.str(u"branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from premauth where `user` = 'None'")), 1);
    EXPECT_TRUE(r->isHidden());
    EXPECT_TRUE(r->AuthRec->isHidden());
    EXPECT_EQ(r->AccCredit->text(), QStringLiteral("50"));   // the member reloaded
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral(" Payment Received : R250")));
    EXPECT_EQ(rec->raw.size(), 1u);
    const QStringList trail = descriptionsSince(0);
    EXPECT_TRUE(trail.contains(QStringLiteral("Receipt wrong amount auth #*#")));
    EXPECT_FALSE(trail.join(QLatin1Char(' ')).contains(QStringLiteral("123456")));
    EXPECT_TRUE(trail.contains(QStringLiteral("Receipt Print Completed.")));

    // A used number is refused; below one premium only the credit grows.
    receipt(QStringLiteral("30"));
    r->RecAuthCode->setText(QStringLiteral("123456"));
    r->OkAuth->click();
    EXPECT_FALSE(r->Label527->isHidden());
    r->RecAuthCode->setText(QStringLiteral("111111"));
    r->OkAuth->click();
    EXPECT_EQ(memberRow(tranid).toInt(u"krediet"), 80);
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 7, 31));
    EXPECT_EQ(receiptRows().back().date(u"Bettot"), QDate(2024, 7, 31));
    EXPECT_TRUE(descriptionsSince(0).contains(QStringLiteral("Receipt wrong amount issued.")));
}

TEST_F(IssueTest, HeadOfficeTypesTheInstallationCodeWhichNeverReachesTheTrail) {
    givenBranches({QStringLiteral("Head Office")});
    Operator o;
    o.branch = QStringLiteral("Head Office");
    cashier(o);
    db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None')"));
    db().exec(QStringLiteral("insert into install (inst_id, canrecauth) values ('HO-77', 'CR-1')"));
    receipt(QStringLiteral("150"));
    for (const char* code : {"123456", "ho-77", "HO-77"}) {
        r->RecAuthCode->setText(QString::fromLatin1(code));
        r->OkAuth->click();
    }
    auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"KWITNO"), QStringLiteral("1"));
    EXPECT_EQ(nextRec(QStringLiteral("Head Office")), 2);
    EXPECT_EQ(memberRow(tranid).toInt(u"krediet"), 50);
    EXPECT_EQ(count(QStringLiteral("select count(*) from premauth where `user` = 'None'")), 1);
    for (const AuditRow& a : audits()) EXPECT_FALSE(a.description.contains(QStringLiteral("HO-77"), Qt::CaseInsensitive));
    // Head office may take more than four premiums at once.
    r->Payment->setText(QStringLiteral("600"));
    r->PaymentExit();
    EXPECT_EQ(r->Payment->text(), QStringLiteral("600"));
}

TEST_F(IssueTest, AMissingPrinterKeepsTheReceiptForAReprint) {
    cashier();
    // No printer at all, or only the report printer: the slip goes nowhere else, and one message says so.
    struct Case { QStringList printers; QString defaultPrinter; };
    const Case cases[] = {{{}, {}}, {{QStringLiteral("Report")}, QStringLiteral("Report")}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printers.join(QLatin1Char(',')).toStdString());
        print::setPrinterListForTests(c.printers, c.defaultPrinter);
        print::forgetChosenPrinter();
        win->session.PrinterSetTo.clear();
        dialogs.messages.clear();
        const size_t audited = audits().size();
        receipt(QStringLiteral("100"));
        ++number;
        EXPECT_EQ(receiptRows().size(), size_t(number));
        EXPECT_TRUE(rec->jobs.empty());
        EXPECT_TRUE(rec->raw.empty());
        EXPECT_EQ(dialogs.messages,
                  QStringList{QStringLiteral("Receipt %1 is saved but was not printed: this workstation has no \"Receipt\" printer. "
                                             "The Receipt printer can be set in Settings > Printers. Reprint it from the Receipts tab "
                                             "when the printer is ready.").arg(number)});
        EXPECT_FALSE(descriptionsSince(audited).contains(QStringLiteral("Receipt Print Completed.")));
        EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt issued done."));
        EXPECT_TRUE(r->isHidden());
    }
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 7, 31));

    // The printer is back: the copy prints, without opening the drawer.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt")}, QStringLiteral("Receipt"));
    r->RecsSelectCell(0, 1);
    ASSERT_FALSE(r->RePrint->isHidden());
    r->Button32->click();
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral(" *****    Receipt Copy    *****")));
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral(" Receipt Nr : 2")));
    EXPECT_TRUE(rec->raw.empty());
    EXPECT_TRUE(r->RePrint->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt Re-Printed : 2"));

    // Slips switched off: the receipt as usual, nothing printed.
    win->session.PrinterOn = QStringLiteral("N");
    receipt(QStringLiteral("100"));
    EXPECT_EQ(receiptRows().size(), 3u);
    EXPECT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->raw.empty());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Receipt issued done."));
}

TEST_F(IssueTest, ABranchWithoutACounterIssuesNothing) {
    Operator o;
    o.branch = QStringLiteral("Fenmar");
    cashier(o);
    receipt(QStringLiteral("100"));
    EXPECT_TRUE(receiptRows().empty());
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 5, 31));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Branch Fenmar has no receipt numbers. No receipt was issued.")});
    EXPECT_TRUE(r->Recs->cell(0, 1).isEmpty());
    EXPECT_FALSE(descriptionsSince(0).contains(QStringLiteral("Receipt Inserted. 0")));
}

// The save trusts the paid-until date it last saw only while the file still
// holds it: a change made elsewhere since the opening is read and built on.
TEST_F(IssueTest, APaidUntilDateChangedElsewhereIsReadAgainBeforeTheReceipt) {
    cashier();
    receipt(QStringLiteral("100"));   // the connection's once-only reads out of the way
    db().exec(QStringLiteral("update lededata set bettot = '2024/8/31' where tranid = ?"), {tranid});
    const auto sent = [this] { return win->db().stats().statements; };
    const quint64 first = sent();
    receipt(QStringLiteral("100"));
    const quint64 stale = sent() - first;
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 9, 30));
    EXPECT_EQ(m->PaidTo->date(), QDate(2024, 9, 30));

    // Now the panel knows what is on file: the same save without the call
    // that found the date moved.
    const quint64 second = sent();
    receipt(QStringLiteral("100"));
    EXPECT_EQ(sent() - second, stale - 1);
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 10, 31));
    auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].date(u"Bettot"), QDate(2024, 9, 30));
    EXPECT_EQ(rows[2].date(u"Bettot"), QDate(2024, 10, 31));
    EXPECT_EQ(nextRec(), 4);
}

// A zero paid-until date (old data) reads back as no date, so it can never
// be matched as read: the receipt still goes through, once, from the date
// the rule gives a row without one.
TEST_F(IssueTest, AZeroPaidUntilDateStillTakesItsReceiptOnce) {
    cashier();
    db().exec(QStringLiteral("update lededata set bettot = '0000-00-00' where tranid = ?"), {tranid});
    receipts::NewReceipt k;
    k.member = QStringLiteral("00001234");
    k.tranid = tranid;
    k.amount = k.premium = 100;
    k.known = true;   // as the panel read it: no date
    const receipts::Issued is = receipts::issue(db(), win->session, k);
    EXPECT_EQ(is.refused, receipts::Refusal::None);
    EXPECT_EQ(is.number, QStringLiteral("1"));
    EXPECT_EQ(is.paidUntil, QDate(1900, 1, 31));
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(1900, 1, 31));
    EXPECT_EQ(receiptRows().size(), 1u);
    EXPECT_EQ(nextRec(), 2);
}

TEST_F(IssueTest, PoliciesThatMayNotBeReceiptedHere) {
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, 3, 'HVX Single Economy 21')"));
    db().exec(QStringLiteral("insert into install (inst_id, canrecauth) values ('HO-77', 'CR-1')"));
    Member x;
    x.status = 6;   // CANCELLED
    cashier({}, x);
    r->NewRecClick();
    EXPECT_FALSE(r->Panel63->isHidden());
    EXPECT_TRUE(r->isHidden());
    // A wrong code, or none, says why and keeps the question open.
    const struct { const char* code; const char* why; } refused[] = {
        {"cr-1", "The code is not correct: the receipt was not opened."},
        {"", "Type the code that authorises a receipt on this policy."},
    };
    for (const auto& c : refused) {
        dialogs.messages.clear();
        r->Edit296->setText(QString::fromLatin1(c.code));
        r->Button116->click();
        EXPECT_FALSE(r->Panel63->isHidden());
        EXPECT_EQ(dialogs.messages, QStringList{QString::fromLatin1(c.why)});
    }
    r->Edit296->setText(QStringLiteral("CR-1"));
    r->Button116->click();
    EXPECT_TRUE(r->Panel63->isHidden());
    EXPECT_FALSE(r->isHidden());
    EXPECT_FALSE(r->NewRec->isEnabled());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Issue receipt process started."));
    for (const AuditRow& a : audits()) EXPECT_FALSE(a.description.contains(QStringLiteral("CR-1")));

    // A single policy of the "21" plans needs its linked policy in force.
    Member single;
    single.lidno = QStringLiteral("00002222");
    single.plan = 3;
    givenMember(single);
    open(single.lidno);
    r->NewRecClick();
    EXPECT_TRUE(r->isHidden());
    EXPECT_FALSE(win->panel98->isHidden());
    win->panel98->Button212->click();
    EXPECT_TRUE(win->panel98->isHidden());

    // Without the right nothing opens.
    storeRights(win->session.userId, {7}, false);
    open(QStringLiteral("00001234"));
    r->NewRecClick();
    EXPECT_TRUE(r->Panel63->isHidden());
    EXPECT_TRUE(r->isHidden());
}

TEST_F(IssueTest, TheAdministratorTakesArrearsOnlyAfterTheDeclaration) {
    cashier();
    win->session.config.set(QStringLiteral("AdminName"), QStringLiteral("John Smith"));
    struct Case { QDate today; const char* amount; const char* marker; bool sign; };
    const Case cases[] = {{QDate(2024, 6, 10), "100", "1", true}, {QDate(2024, 6, 20), "200", "2", true},
                          {QDate(2024, 9, 1), "400", "2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        sysinfo::setNow(QDateTime(c.today, QTime(10, 0)));
        r->NewRecClick();
        ASSERT_FALSE(r->Panel191->isHidden());
        EXPECT_TRUE(r->isHidden());
        EXPECT_EQ(r->Label2866->text(), QString::fromLatin1(c.amount));
        EXPECT_EQ(r->Label2873->text(), QString::fromLatin1(c.marker));
        EXPECT_EQ(r->Button36->isEnabled(), c.sign);
        r->Button56->click();
        EXPECT_TRUE(r->Panel191->isHidden());
    }
    sysinfo::setNow(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
    r->NewRecClick();
    r->Edit139->setText(QStringLiteral("Thab"));
    r->Button36->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    r->Edit139->setText(QStringLiteral("Thabo"));
    r->ComboBox337->setCurrentIndex(1);
    r->Button36->click();
    EXPECT_EQ(r->Label2565->text(), QStringLiteral("start"));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("No STU devices attached")});
    r->declarationSigned();
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->Payment->text(), QStringLiteral("200"));
    EXPECT_TRUE(r->Payment->isReadOnly());

    // Paid up: no notice.
    sysinfo::setNow(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
    r->NewRecClick();
    EXPECT_TRUE(r->Panel191->isHidden());
    EXPECT_FALSE(r->isHidden());
    EXPECT_FALSE(r->Payment->isReadOnly());
}

// The authorisation panel freezes the amount it was opened for: what the
// field holds at OK is not what is issued.
TEST_F(IssueTest, TheAuthorisedAmountIsTheOneTheAuthorisationWasAskedFor) {
    cashier();
    db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None'), ('222222', 'None')"));
    receipt(QStringLiteral("150"));
    ASSERT_FALSE(r->AuthRec->isHidden());
    EXPECT_TRUE(r->Payment->isReadOnly());
    r->CanAuthClick();
    EXPECT_FALSE(r->Payment->isReadOnly());

    r->SaveRecClick();
    ASSERT_FALSE(r->AuthRec->isHidden());
    r->Payment->setText(QStringLiteral("-500"));
    r->RecAuthCode->setText(QStringLiteral("123456"));
    r->OkAuth->click();
    auto rows = receiptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"BEDRAG"), QStringLiteral("150"));
    EXPECT_EQ(memberRow(tranid).toInt(u"krediet"), 50);
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral(" Payment Received : R150")));
    EXPECT_FALSE(r->Payment->isReadOnly());
}

// The receipt is committed and the audit row written after it fails: the
// cashier is told the receipt is saved, the panel closes, nothing is doubled.
TEST_F(IssueTest, AnAuditRowAfterTheCommitThatFailsNeverSaysNotSaved) {
    cashier();
    db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None')"));
    db::Connection& c = win->db();
    struct Case { const char* amount; const char* auth; const char* number; };
    for (const Case& k : {Case{"100", nullptr, "1"}, Case{"250", "123456", "2"}}) {
        SCOPED_TRACE(k.amount);
        dialogs.errors.clear();
        const size_t before = receiptRows().size();
        bool committed = false;
        c.faults = [&committed](bool after, const QString& sql) {
            if (after && commits(sql)) committed = true;
            return committed && !after && sql.startsWith(QLatin1String("insert into accesslog"));
        };
        receipt(QString::fromLatin1(k.amount));
        if (k.auth) {
            ASSERT_FALSE(r->AuthRec->isHidden());
            r->RecAuthCode->setText(QString::fromLatin1(k.auth));
            r->OkAuth->click();
        }
        c.faults = nullptr;
        EXPECT_EQ(receiptRows().size(), before + 1);
        ASSERT_FALSE(dialogs.errors.isEmpty());
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Receipt %1 is saved, but its audit entry was not written: the connection "
                                                                "to the database was lost.").arg(QString::fromLatin1(k.number))))
            << dialogs.errors[0].toStdString();
        for (const QString& e : dialogs.errors) EXPECT_FALSE(e.contains(QLatin1String("not saved"))) << e.toStdString();
        EXPECT_TRUE(r->isHidden());
        EXPECT_TRUE(r->AuthRec->isHidden());
    }
}

// The answer to a receipt's COMMIT is lost: the receipt is looked up by its
// key, so the cashier is not asked to save it again and no second one appears.
TEST_F(IssueTest, ALostAnswerToTheCommitIsLookedUpNotSavedTwice) {
    cashier();
    db::Connection& c = win->db();
    c.faults = [](bool after, const QString& sql) { return after && commits(sql); };
    receipt(QStringLiteral("100"));
    c.faults = nullptr;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(receiptRows().size(), 1u);
    EXPECT_TRUE(r->isHidden());
    EXPECT_EQ(r->RecNr->text(), QStringLiteral("1"));
    EXPECT_EQ(memberRow(tranid).date(u"bettot"), QDate(2024, 6, 30));
    EXPECT_EQ(rec->jobs.size(), 1u);
    const auto trail = audits();
    ASSERT_GE(trail.size(), 2u);
    EXPECT_EQ(trail[trail.size() - 2].description, QStringLiteral("Receipt issued done."));
    EXPECT_EQ(trail.back().description, QStringLiteral("Receipt Print Completed."));

    // Lost before COMMIT: nothing written, said plainly; Save again writes it once.
    c.faults = [](bool after, const QString& sql) { return !after && commits(sql); };
    receipt(QStringLiteral("100"));
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The receipt was not saved: the connection to the database was lost.\nDetails: ")))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(receiptRows().size(), 1u);
    EXPECT_EQ(nextRec(), 2);
    EXPECT_FALSE(r->isHidden());
    EXPECT_TRUE(r->Recs->cell(0, 1) != QLatin1String("Not Completed"));
    r->SaveRec->click();
    EXPECT_EQ(receiptRows().size(), 2u);
    EXPECT_EQ(nextRec(), 3);

    // The server cannot be asked: the cashier is told so, and the panel
    // stays; its next Save looks the receipt up and writes no second one.
    c.settings().outcomeWaitMs = 200;
    c.faults = [](bool after, const QString& sql) {
        return (after && commits(sql)) || (!after && sql.contains(QLatin1String("savekeys")));
    };
    receipt(QStringLiteral("100"));
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors[1].startsWith(QStringLiteral("The receipt may have been saved: "))) << dialogs.errors[1].toStdString();
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(receiptRows().size(), 3u);
    r->SaveRec->click();
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Receipt 3 was saved: it was looked up and found on file. Nothing was saved again."));
    EXPECT_TRUE(r->isHidden());
    EXPECT_EQ(receiptRows().size(), 3u);
    EXPECT_EQ(nextRec(), 4);
}

// A node cut off from the others refuses a statement of the receipt's call
// (1047), here played by a server that says so where the node would. Before
// the COMMIT nothing was written and that is said at once; after it (the
// handler's ROLLBACK refused, the COMMIT perhaps taken by the others) the key
// is looked up, and the receipt found stands, once.
TEST_F(IssueTest, ACutOffRefusalAfterTheCommitFindsTheReceiptBeforeItIsNoneOnFile) {
    cashier();
    const QString original = db().query(QStringLiteral("show create procedure receipt_issue")).first().value(2).toString();
    const QString refuse = QStringLiteral(
        "SIGNAL SQLSTATE '08S01' SET MYSQL_ERRNO = 1047, MESSAGE_TEXT = 'WSREP has not yet prepared node for application use';");
    const QString issued = QStringLiteral("SELECT 'issued' AS outcome, v_n AS n, p_until AS bettot;");
    auto replace = [&](const QString& text) {
        db().exec(QStringLiteral("drop procedure receipt_issue"));
        db().exec(text);
    };
    struct Case {
        const char* where;
        QString text;
        bool stands;
    };
    const Case cases[] = {
        {"before the COMMIT", QString(original).replace(QStringLiteral("START TRANSACTION;"), QStringLiteral("START TRANSACTION; ") + refuse), false},
        {"after the COMMIT", QString(original).replace(issued, issued + QLatin1Char(' ') + refuse), true},
    };
    int onFile = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        ASSERT_NE(k.text, original);
        replace(k.text);
        dialogs.errors.clear();
        receipt(QStringLiteral("100"));
        if (k.stands) {
            ++onFile;
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(r->isHidden());
            EXPECT_EQ(r->RecNr->text(), QString::number(onFile));
        } else {
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The receipt was not saved: this workstation's database node is cut off")))
                << dialogs.errors[0].toStdString();
            EXPECT_FALSE(r->isHidden());
        }
        EXPECT_EQ(receiptRows().size(), size_t(onFile));
        EXPECT_EQ(nextRec(), onFile + 1);
    }
    replace(original);
}

}  // namespace
