/*
 * Checks the two funeral printouts, the confirmation and the quote, by recording what is drawn and
 * comparing it line by line. The fixture sets two printer names, a fixed clock and one install
 * row; openPrintouts then opens the window with a known line pitch, so that a y position can be
 * turned into a line number. The builders conditions, closing and head give the shared parts of
 * the expected confirmation, and the tests add the lines their own input should produce. The last
 * test drops the recorder and reads the printouts back as PDF files from a CUPS queue.
 */
#include <QtGui/QAction>

#include "ArrangeFixture.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/Confirmation.h"
#include "platform/db/Db.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "support/Cups.h"

using namespace testing_hvx;

namespace {

constexpr int kPitch = 30;

// Jobs are collected in rec->jobs for as long as the recorder lives, so a test that wants real
// output has to release it first.
class PrintoutTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(10, 15)));
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>();
        db().exec(QStringLiteral("delete from install"));
        db().exec(QStringLiteral("insert into install (LongName, inst_naam, inst_tel) values ('Funeral Services', 'HVX', '012 555 0100')"));
    }
    // The window goes first, while the recorder and the test printer list still stand, and the
    // base class cleans up last. The chosen printer and the list are set through free functions,
    // not in the window, so they are put back here to keep them from carrying over into the next
    // test.
    void TearDown() override {
        win.reset();
        rec.reset();
        print::forgetChosenPrinter();
        print::setPrinterListForTests(std::nullopt);
        ArrangeTest::TearDown();
    }
    // With the login's printer and the current one different, a test can tell which of them a
    // printout used: the confirmation must come out on Receipt and the quote on Report. The
    // session is changed after open() because it belongs to the window.
    FunPrintouts* openPrintouts() {
        open();
        win->session.PrintSpaceRec = kPitch;
        // The slip printer was the one in use at login; the report printer is current now.
        win->session.iniprint = print::printerIndex(QStringLiteral("Receipt"));
        print::choosePrinter(QStringLiteral("Report"));
        return win->get<FunPrintouts>();
    }
    // The page's texts by line number ("n:text"), in drawing order.
    static QStringList lines(const print::Recording& r, int page = 1) {
        QStringList out;
        for (const print::Call& c : r.of(print::Call::Op::Text))
            if (c.page == page) {
                EXPECT_EQ(c.x, 30);
                EXPECT_EQ(c.y % kPitch, 0) << c.text.toStdString();
                out << QString::number(c.y / kPitch) + QLatin1Char(':') + c.text;
            }
        return out;
    }
    // Needs an open window, as it writes into the controls of v. FunId comes back in the audit
    // text and AuthNo in the Auth line. Tests overwrite single fields afterwards, so a call placed
    // later in a test would undo their values.
    void fillGoods() {
        v->FunName->setText(QStringLiteral("Nomsa Khumalo"));
        v->FunId->setText(QStringLiteral("5501010001088"));
        v->Coffin->setEditText(QStringLiteral("Pine Casket"));
        v->VehTipe->setEditText(QStringLiteral("Hearse"));
        v->AuthNo->setText(QStringLiteral("A55"));
        v->GraveTentAm->setText(QStringLiteral("0.00"));
    }
    std::unique_ptr<print::Recorder> rec;
};

QStringList conditions(const QString& tel) {
    return {QStringLiteral("Important Notice :"), QStringLiteral("1) Any changes in this funeral arrangements"),
            QStringLiteral("will be subject to re-submisson and approval"), QStringLiteral("2) Body preperation : Washing and dressing"),
            QStringLiteral("is performed free of charge - "), QStringLiteral("Clothing to be supplied."),
            QStringLiteral("3) Any outstanding monies to be paid before"), QStringLiteral("engagement of funeral arrangements."),
            QStringLiteral("4) Cansellation of funeral arrangements"), QStringLiteral("within 24 hours prior to funeral is subject"),
            QStringLiteral("to a cancellation fee."), QStringLiteral("5) Complaints : Complainant must receive an"),
            QStringLiteral("electronic printed complaints ref number"), QStringLiteral("and communication within 24 hours from"),
            QStringLiteral("head office. Quiries must be directed to"), QStringLiteral(" hr department : ") + tel + QStringLiteral("."),
            QStringLiteral("6) Arranged times must be adhered to. "), QStringLiteral("Failure might forfeit benefits.")};
}

QStringList closing(int A) {
    auto at = [A](int k, const QString& s) { return QString::number(A + k) + QLatin1Char(':') + s; };
    return {at(1, QStringLiteral("      Thank You")),
            at(2, QStringLiteral("The HVX Group thanks you for your support.")),
            at(4, QStringLiteral(" ") + QString(34, QLatin1Char('_'))),
            at(5, QStringLiteral("      Arrangements made by")),
            at(7, QStringLiteral("Date : ________________  Time : ______________ ")),
            at(9, QString(19, QLatin1Char('_')) + QLatin1Char(' ')),
            at(10, QStringLiteral("Customer signature")),
            at(12, QStringLiteral(" _________________________")),
            at(13, QStringLiteral("  Branch Manager / HVX Employee")),
            at(16, QStringLiteral(" *"))};
}

QStringList head() {
    return {QStringLiteral("4: Funeral Services"), QStringLiteral("6:This is not a receipt."), QStringLiteral("7:                  Condolences"),
            QStringLiteral("8:Please receive herewith condolences"), QStringLiteral("9:from the HVX group with regards to"),
            QStringLiteral("10:the late Nomsa Khumalo"), QStringLiteral("12:Confirmation of Funeral Arrangements."),
            QStringLiteral("13:Coffin : Pine Casket"), QStringLiteral("14:Vehicle : Hearse"), QStringLiteral("15:Transport :")};
}

// A cash funeral without legs: two copies on the login's printer, two audit rows, "0.00" no grave tent.
TEST_F(PrintoutTest, TheConfirmationOfACashFuneralWithoutLegs) {
    FunPrintouts* p = openPrintouts();
    fillGoods();
    // Counted after the window is open, so that rows written up to here are not taken for the
    // printout's own.
    const size_t before = audits().size();
    p->Button62Click();
    ASSERT_EQ(rec->jobs.size(), 2u);
    QStringList want = head();
    want << QStringLiteral("16:No transport arrangements") << QStringLiteral("17:Grave tent and chairs : No")
         << QStringLiteral("19:Auth : A55");
    int n = 20;
    for (const QString& c : conditions(QStringLiteral("012 555 0100"))) want << QString::number(n++) + QLatin1Char(':') + c;
    want << closing(n - 1);
    for (const auto& job : rec->jobs) {
        EXPECT_EQ(job->printer, QStringLiteral("Receipt"));
        EXPECT_EQ(lines(*job), want);
        EXPECT_TRUE(job->findText(QStringLiteral(" Funeral Services"))->font.bold);
        // mid(3) cuts off the line number and its colon, since findText is given the bare text.
        EXPECT_EQ(job->findText(QStringLiteral("15:Transport :").mid(3))->font.size, 8);
    }
    const auto rows = auditsSince(before);
    ASSERT_EQ(rows.size(), 2u);
    for (const AuditRow& r : rows) EXPECT_EQ(r.description, QStringLiteral("Funeral Printed : 5501010001088"));
}

// A policy funeral with legs, lowering, programmes and goods: the eight
// policy lines move the closing block down.
TEST_F(PrintoutTest, TheConfirmationOfAPolicyFuneralWithLegs) {
    FunPrintouts* p = openPrintouts();
    fillGoods();
    // With FunLidno filled, the page is expected to take the coffin from ComboBox105 and to carry
    // conditions 7 and 8. Coffin still holds Pine Casket from fillGoods and must not show.
    v->FunLidno->setText(QStringLiteral("00012345"));
    v->ComboBox105->setEditText(QStringLiteral("Royal Mahogany"));
    // Two of these three boxes are above zero, and the expected page has two transport lines, one
    // to the residence and one to the grave.
    v->Edit190->setText(QStringLiteral("12"));
    v->Edit189->setText(QStringLiteral("0"));
    v->Edit188->setText(QStringLiteral("7"));
    v->MortToHome->setDate(QDate(2024, 7, 1));
    v->T2->setTime(QTime(8, 0));
    v->ChurchToGrave->setDate(QDate(2024, 7, 2));
    v->T5->setTime(QTime(11, 30));
    // The lowering line shows LowerDate and T4; the text LD7 itself is not expected anywhere on
    // the page.
    v->LowerDev->setEditText(QStringLiteral("LD7"));
    v->LowerDate->setDate(QDate(2024, 7, 2));
    v->T4->setTime(QTime(12, 0));
    v->GraveTentAm->setText(QStringLiteral("350"));
    v->ProgTipe->setEditText(QStringLiteral("Colour A4"));
    v->ProgQuan->setText(QStringLiteral("100"));
    v->Stone->setText(QStringLiteral("Granite"));
    v->Cross->setText(QStringLiteral("Oak"));   // three characters: not printed
    p->Button62Click();
    ASSERT_EQ(rec->jobs.size(), 2u);
    QStringList want = head();
    want[7] = QStringLiteral("13:Coffin : Royal Mahogany");
    // The times are printed with seconds, so 8:00 reads 08:00:00. The dates go through
    // ui::shortDate, which keeps the expected text in step with the program's date format.
    want << QStringLiteral("16:To residence :") + ui::shortDate(QDate(2024, 7, 1)) + QStringLiteral(" 08:00:00")
         << QStringLiteral("17:To grave :") + ui::shortDate(QDate(2024, 7, 2)) + QStringLiteral(" 11:30:00")
         << QStringLiteral("18:Lowering machine : ") + ui::shortDate(QDate(2024, 7, 2)) + QStringLiteral(" 12:00:00")
         << QStringLiteral("19:Grave tent and chairs : Yes") << QStringLiteral("20:Program type : Colour A4")
         << QStringLiteral("21:    Quantity : 100") << QStringLiteral("22:Tombstone : Granite") << QStringLiteral("24:Auth : A55");
    int n = 25;
    QStringList all = conditions(QStringLiteral("012 555 0100"));
    all << QStringLiteral("7) Tombstones must be claimed within") << QStringLiteral("12 months from date of death. Late")
        << QStringLiteral("application fees will be applicable") << QStringLiteral("afterwords. Collection must be done")
        << QStringLiteral("within 14 days from arranged collection date.") << QStringLiteral("8) Claims received after 10H00 on a thursday")
        << QStringLiteral("might result in tent and grocery money") << QStringLiteral("to be paid the following week.");
    for (const QString& c : all) want << QString::number(n++) + QLatin1Char(':') + c;
    want << closing(n - 1);
    // Comparing the whole list also proves what is absent, such as a line for the three-character
    // Cross.
    EXPECT_EQ(lines(*rec->jobs[0]), want);
    EXPECT_EQ(lines(*rec->jobs[1]), want);
}

// The cash test prints two jobs from the same goods, so the text put into Label2065 is what makes
// the difference. A refused printout must not leave an audit row either, or the log would claim a
// print that never happened.
TEST_F(PrintoutTest, ACancelledAuthorisationPrintsNothing) {
    FunPrintouts* p = openPrintouts();
    fillGoods();
    v->Label2065->setText(QStringLiteral("John Smith 30/Jun/2024 10:15:00"));
    const size_t before = audits().size();
    p->Button62Click();
    EXPECT_TRUE(rec->jobs.empty());
    EXPECT_EQ(auditsSince(before).size(), 0u);
}

// The amount is judged as a number, not as text: 0.01 is enough for a yes, while 0.00, -5 and abc
// all give no. A leading space, as in " 12.50", must not spoil the reading.
TEST_F(PrintoutTest, TheGraveTentIsYesOnlyAboveZero) {
    using funerals::printouts::graveTent;
    for (const char* no : {"", "0", "0.00", "-5", "abc", "  "}) EXPECT_FALSE(graveTent(QString::fromLatin1(no))) << no;
    for (const char* yes : {"350", "0.01", " 12.50"}) EXPECT_TRUE(graveTent(QString::fromLatin1(yes))) << yes;
}

// The quote, line by line on both pages, with the arrangement's own receipt
// numbers (another arrangement with the same mortuary number is not read).
TEST_F(PrintoutTest, TheQuoteOnTwoPagesWithTheArrangementsReceipts) {
    // Both rows carry M100, so a lookup by mortuary number alone could bring back X1 and X3. The
    // Borelo row is inserted last, which makes lastInsertId its id.
    db().exec(QStringLiteral("insert into funeral (MortNo, DecName, Branch, Rec1Nr, Rec3Nr) values ('M100', 'Other', 'Castry', 'X1', 'X3')"));
    db().exec(QStringLiteral("insert into funeral (MortNo, DecName, Branch, Rec1Nr, Rec2Nr, Rec3Nr) values ('M100', 'Nomsa', 'Borelo', 'R1', '', 'R3')"));
    const qlonglong id = qlonglong(db().lastInsertId());
    FunPrintouts* p = openPrintouts();
    ASSERT_TRUE(v->FunGridSelectCell(id));
    fillGoods();
    v->CheckBox2->setChecked(false);
    v->CheckBox4->setChecked(true);
    v->Label207->setText(QStringLiteral("Total : 120"));
    v->KmIn1->setText(QStringLiteral("100"));
    v->KmIn2->setText(QStringLiteral("220"));
    v->KmInTot->setText(QStringLiteral("450.00"));
    v->FunCom->setPlainText(QStringLiteral("first\nsecond \"quoted\"\nthird"));
    v->InvNo->setText(QStringLiteral("00042"));
    v->FunBal->setText(QStringLiteral("1500.00"));
    // The audit row is expected to carry this name from the claim panel, not the name of the
    // selected arrangement.
    win->get<ClaimNot>()->DecName->setText(QStringLiteral("Claim Name"));
    const size_t before = audits().size();
    p->QuoteClick();
    ASSERT_EQ(rec->jobs.size(), 2u);
    for (const auto& job : rec->jobs) EXPECT_EQ(job->printer, QStringLiteral("Report"));   // the current printer
    // Each page of the quote is a job of its own, so page two is found in jobs[1] and is page 1
    // for lines().
    const QStringList one = lines(*rec->jobs[0]);
    EXPECT_EQ(one.value(0), QStringLiteral("4: HVX Group  -  QUOTE  -  BRANCH : ") + v->FunBranch->currentText());
    EXPECT_TRUE(one.contains(QStringLiteral("10:Coffin Size : 6-13 Years")));
    EXPECT_TRUE(one.contains(QStringLiteral("19:Incoming km : 100    To : 220     Total : 120    R : 450.00")));
    EXPECT_TRUE(one.contains(QStringLiteral("23:Maximum of 1 family member to go with executive hearse.")));
    // Only some lines are compared by text; the count catches one that is added or lost among the
    // others.
    EXPECT_EQ(one.size(), 30);
    EXPECT_EQ(rec->jobs[0]->findText(one.value(0).mid(2))->font.size, 12);
    const QStringList two = lines(*rec->jobs[1]);
    // The empty Rec2Nr keeps its spacing, which leaves six spaces between R1 and R3.
    EXPECT_EQ(two.mid(two.size() - 7),
              (QStringList{QStringLiteral("22:Remarks : "), QStringLiteral("23:first"), QStringLiteral("24:second \"quoted\""),
                           QStringLiteral("25:third"), QStringLiteral("26:Receipt Nr : R1      R3"), QStringLiteral("27:Invoice Nr : 00042"),
                           QStringLiteral("28:Balance : R 1500.00")}));
    EXPECT_TRUE(rec->jobs[1]->findText(QStringLiteral("Special note : Client is given 12 months to claim the tombstone."))->font.italic);
    const auto rows = auditsSince(before);
    // One row stands for both pages, whereas the confirmation writes one for each copy.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, QStringLiteral("funeral quote printed Claim Name"));
}

// The stored row has the text "< Auto Allocate >" as its mortuary number. An arrangement that is
// not yet saved must not pick up that row's X1.
TEST_F(PrintoutTest, AnUnsavedQuotePrintsNoReceiptsAndNotSelectedSize) {
    db().exec(QStringLiteral("insert into funeral (MortNo, Rec1Nr) values ('< Auto Allocate >', 'X1')"));
    FunPrintouts* p = openPrintouts();
    fillGoods();
    for (QCheckBox* b : {v->CheckBox1, v->CheckBox2, v->CheckBox3, v->CheckBox4, v->CheckBox5}) b->setChecked(false);
    p->QuoteClick();
    ASSERT_EQ(rec->jobs.size(), 2u);
    EXPECT_TRUE(lines(*rec->jobs[0]).contains(QStringLiteral("10:Coffin Size : Not Selected")));
    // Without remarks the receipt line moves up to 23, straight below their heading. Only the
    // spacing of the three numbers is left.
    EXPECT_TRUE(lines(*rec->jobs[1]).contains(QStringLiteral("23:Receipt Nr :       ")));
}

// Once each through a real queue, read back from the PDF.
TEST_F(PrintoutTest, BothPrintoutsReadBackFromARealQueue) {
    HVX_NEEDS_CUPS();
    FunPrintouts* p = openPrintouts();
    fillGoods();
    // With the recorder still in place the jobs would end up there and no file would come out of
    // the queue.
    rec.reset();
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    // iniprint is a position in the printer list, so it is looked up again now that the list has
    // changed; the value from openPrintouts counted in the test list.
    win->session.iniprint = print::printerIndex(QStringLiteral("Receipt"));
    print::choosePrinter(QStringLiteral("Report"));
    p->Button62Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    for (int copy = 0; copy < 2; ++copy) {
        const QString file = CupsPdf::get().waitForPdf();
        ASSERT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
        EXPECT_EQ(CupsPdf::queueOf(file), QStringLiteral("Receipt"));
        const PdfRead pdf = readPdf(file);
        ASSERT_TRUE(pdf.loaded);
        EXPECT_EQ(pdf.pages, 1);
        ASSERT_NE(pdf.find(QStringLiteral("Confirmation of Funeral Arrangements.")), nullptr);
        ASSERT_NE(pdf.find(QStringLiteral("No transport arrangements")), nullptr);
        // A smaller top lies higher on the page, so the condolences must stand above the
        // signature.
        EXPECT_LT(pdf.find(QStringLiteral("Condolences"))->box.top(), pdf.find(QStringLiteral("Customer signature"))->box.top());
    }
    print::choosePrinter(QStringLiteral("Report"));
    p->QuoteClick();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    // The texts of both files are joined before the search, so the test does not depend on which
    // page arrives first.
    QStringList texts;
    for (int page = 0; page < 2; ++page) {
        const QString file = CupsPdf::get().waitForPdf();
        ASSERT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
        EXPECT_EQ(CupsPdf::queueOf(file), QStringLiteral("Report"));
        const PdfRead pdf = readPdf(file);
        ASSERT_TRUE(pdf.loaded);
        texts << pdf.texts();
    }
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("QUOTE")));
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Balance : R")));
}

}  // namespace
