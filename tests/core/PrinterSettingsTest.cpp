/*
 * Checks how the receipt and report printers are chosen, remembered and set up. The printing
 * functions switch the current printer and record its name in the session, while the settings
 * panel edits the two pitches and the queue names. Tests swap in their own printer list, press the
 * panel's handlers, then compare the session, the lines of DataSet.Ini and the dialogs collected
 * by the fixture. The printer list and the chosen printer live outside the window, so they are set
 * before it is built and put back after it is gone.
 */
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/PrinterSettings.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class PrinterSettingsTest : public AppTest {
protected:
    // The list goes in before makeWindow, so whatever the window asks while it is built sees these
    // two queues. The second argument is the printer that counts as current while none has been
    // chosen, which is why "Report" is the answer after forgetChosenPrinter.
    void SetUp() override {
        AppTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        print::forgetChosenPrinter();
        w = makeWindow();
        p = w->get<PrinterSettingsPanel>();
    }
    // Undoes SetUp in reverse: the window goes while the fixture still stands, and nullopt
    // withdraws the test list so that neither it nor the chosen printer reaches the next test.
    void TearDown() override {
        w.reset();
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        AppTest::TearDown();
    }
    // Reads the file again on each call, so a comparison shows what was really written.
    QStringList dataSet() { return files::readLines(folder(), QStringLiteral("DataSet.Ini")); }
    // The current-by-default printer stays "Report" even when the given names do not contain it,
    // as with "receipt" and "Office A4" below.
    void givenPrinters(const QStringList& names) { print::setPrinterListForTests(names, QStringLiteral("Report")); }

    // The window owns the panel; p is only borrowed from it and must be fetched again whenever w
    // is replaced.
    std::unique_ptr<MainWindow> w;
    PrinterSettingsPanel* p = nullptr;
};

TEST_F(PrinterSettingsTest, SwitchesChooseTheNamedPrinterOrChangeNothing) {
    Session& s = w->session;
    // In a row, current is the printer expected after the call, and a null message means that no
    // dialog may appear.
    struct Case { QStringList printers; int which; const char* arg; bool result; const char* current; const char* message; };
    // which: 1 SetPrinter, 2 SetPrinter2 (its argument is not consulted)
    const Case cases[] = {
        {{"Receipt", "Report"}, 1, "Receipt", true, "Receipt", nullptr},
        {{"Receipt", "Report"}, 1, "Report", true, "Report", nullptr},
        {{"Receipt", "Report"}, 2, "Receipt", true, "Report", nullptr},
        {{"receipt", "Report"}, 1, "Receipt", true, "receipt", nullptr},
        {{"Report"}, 1, "Receipt", false, "Report", "Printer Receipt not found"},
        {{"Receipt"}, 2, "Report", false, "Receipt", "Printer Report not found"},
        {{"Receipt", "Report"}, 1, "   ", false, "Receipt", "Printer  not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // The list has to be in place before a printer is chosen from it. Starting on the first
        // queue gives failing rows a known printer to stay on: in the last row that is "Receipt",
        // not the default "Report".
        givenPrinters(c.printers);
        print::forgetChosenPrinter();
        print::choosePrinter(c.printers.first());   // the printer current before the switch
        dialogs.messages.clear();
        // A value other than 0 makes the reset visible; it is expected whether the switch works or
        // fails.
        s.Nowlogged = 7;
        const QString arg = QString::fromLatin1(c.arg);
        const bool r = c.which == 1 ? printing::SetPrinter(s, arg) : printing::SetPrinter2(s, arg);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(print::currentPrinter(), QString::fromLatin1(c.current));
        EXPECT_EQ(s.Nowlogged, 0);
        EXPECT_EQ(dialogs.messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        EXPECT_TRUE(s.PrinterSetTo.isEmpty());      // only the print paths record it
    }
}

TEST_F(PrinterSettingsTest, PrintPathsSwitchOnlyWhenTheRecordedPrinterDiffers) {
    Session& s = w->session;
    givenPrinters({QStringLiteral("Report")});
    printing::useReceiptPrinter(s);          // no "Receipt": the switch fails, the name is still recorded
    EXPECT_EQ(s.PrinterSetTo, QStringLiteral("Receipt"));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Report"));
    EXPECT_TRUE(dialogs.messages.isEmpty());  // the job that follows says what did not print

    // The session still holds "Receipt" from the failed switch, so adding the queue alone changes
    // nothing. Going to Report and back makes the recorded name differ, and that is what brings
    // about the real switch.
    givenPrinters({QStringLiteral("Receipt"), QStringLiteral("Report")});
    printing::useReceiptPrinter(s);          // already recorded: no switch
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Report"));
    printing::useReportPrinter(s);
    EXPECT_EQ(s.PrinterSetTo, QStringLiteral("Report"));
    printing::useReceiptPrinter(s);
    EXPECT_EQ(s.PrinterSetTo, QStringLiteral("Receipt"));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Receipt"));

    // The recorder must exist before the job starts in order to catch it. This startJob gets no
    // printer name, so the job goes to whichever printer is current.
    print::Recorder rec;
    auto slip = print::startJob(QStringLiteral("slip"));
    ASSERT_TRUE(slip);
    EXPECT_EQ(rec.jobs.at(0)->printer, QStringLiteral("Receipt"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PrinterSettingsTest, PrintersMenuShowsThePitches) {
    // Two different pitches, so that fields filled the wrong way round would show. The 110 in
    // Edit343 comes from neither of them.
    w->session.PrintSpaceRec = 17;
    w->session.PrintSpaceRep = 23;
    w->session.Nowlogged = 5;
    p->Printer1Click();
    EXPECT_EQ(w->frontPanel(), p);
    EXPECT_FALSE(p->PrinterSetup->isHidden());
    EXPECT_EQ(p->RecSpace->text(), QStringLiteral("17"));
    EXPECT_EQ(p->Repspace->text(), QStringLiteral("23"));
    EXPECT_EQ(p->Edit343->text(), QStringLiteral("110"));
    EXPECT_EQ(w->session.Nowlogged, 0);

    p->ClosePrintSetupClick();
    EXPECT_TRUE(p->isHidden());
    EXPECT_TRUE(p->PrinterSetup->isHidden());
}

TEST_F(PrinterSettingsTest, SaveWritesPitchesInRangeKeepingTheFirstTwoLines) {
    const QStringList before = dataSet();
    // An assertion, because the first two lines are indexed further down to build the expected
    // file.
    ASSERT_EQ(before.size(), 4);
    struct Case { const char* rec; const char* rep; bool saved; };
    // Both pitches accept 1 to 299. One value out of range refuses the pair: with 20 and 300 the
    // session keeps 15 and 15, and the file keeps its old lines.
    const Case cases[] = {
        {"20", "35", true}, {"1", "299", true},  {"300", "35", false}, {"20", "300", false},
        {"0", "35", false}, {"20", "0", false},  {"-5", "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rec) + " " + c.rep);
        // Puts back what an earlier accepted row changed. The 15 occurs nowhere in the table, so a
        // pitch that was kept cannot be mistaken for one that was taken.
        files::writeLines(folder(), QStringLiteral("DataSet.Ini"), before);
        w->session.PrintSpaceRec = 15;
        w->session.PrintSpaceRep = 15;
        // Opening the panel fills both fields from the session, so the texts of the row have to be
        // entered after it.
        p->Printer1Click();
        p->RecSpace->setText(QString::fromLatin1(c.rec));
        p->Repspace->setText(QString::fromLatin1(c.rep));
        p->SavePrintSetupClick();
        const int rec = c.saved ? QString::fromLatin1(c.rec).toInt() : 15;
        const int rep = c.saved ? QString::fromLatin1(c.rep).toInt() : 15;
        EXPECT_EQ(w->session.PrintSpaceRec, rec);
        EXPECT_EQ(w->session.PrintSpaceRep, rep);
        const QStringList after{before[0], before[1], QString::fromLatin1(c.rec), QString::fromLatin1(c.rep)};
        EXPECT_EQ(dataSet(), c.saved ? after : before);
        EXPECT_FALSE(p->isHidden());
    }
    // A number out of range is refused without an error dialog, unlike text that is not a number.
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PrinterSettingsTest, SpacingThatIsNotAWholeNumberIsReportedAndChangesNothing) {
    const QStringList before = dataSet();
    w->session.PrintSpaceRec = 15;
    w->session.PrintSpaceRep = 15;
    p->Printer1Click();
    // The 20 is valid but must not be taken either: both texts have to convert before a pitch is
    // stored.
    p->RecSpace->setText(QStringLiteral("20"));
    p->Repspace->setText(QStringLiteral("3x"));
    p->SavePrintSetupClick();
    p->Edit343->setText(QStringLiteral("abc"));
    p->Button607Click();
    EXPECT_EQ(dialogs.errors, (QStringList{QStringLiteral("'3x' is not a valid integer value"),
                                           QStringLiteral("'abc' is not a valid integer value")}));
    EXPECT_EQ(w->session.PrintSpaceRec, 15);
    EXPECT_EQ(w->session.PrintSpaceRep, 15);
    EXPECT_EQ(dataSet(), before);
    // A refused update leaves the group open, whereas a successful one hides it.
    EXPECT_FALSE(p->PrinterSetup->isHidden());
}

TEST_F(PrinterSettingsTest, SaveWithoutDataSetIniReportsTheFileError) {
    // The session takes the pitches before the file is opened, so they hold although the save
    // fails. The failed save must not create the file either.
    QFile::remove(files::find(folder(), QStringLiteral("DataSet.Ini")));
    p->Printer1Click();
    p->RecSpace->setText(QStringLiteral("20"));
    p->Repspace->setText(QStringLiteral("35"));
    p->SavePrintSetupClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot open file")));
    EXPECT_EQ(w->session.PrintSpaceRec, 20);     // already taken for this run
    EXPECT_FALSE(QFile::exists(files::find(folder(), QStringLiteral("DataSet.Ini"))));
}

TEST_F(PrinterSettingsTest, UpdateSetsBothPitchesForThisRunOnly) {
    const QStringList before = dataSet();
    p->Printer1Click();
    // Edit343 is left at the 110 it was opened with, and this one number becomes both pitches.
    p->Button607Click();
    EXPECT_EQ(w->session.PrintSpaceRec, 110);
    EXPECT_EQ(w->session.PrintSpaceRep, 110);
    EXPECT_EQ(dataSet(), before);
    EXPECT_TRUE(p->PrinterSetup->isHidden());
    EXPECT_FALSE(p->isHidden());
    // The panel still shows the printers and a way out.
    EXPECT_FALSE(p->PrinterQueues->isHidden());
    EXPECT_FALSE(p->CloseSett->isHidden());
    // Clicks the real button rather than calling a handler, so its connection is tested too.
    p->CloseSett->click();
    EXPECT_TRUE(p->isHidden());
}

TEST_F(PrinterSettingsTest, ThePanelNamesTheQueueOfEachPrinterOrSaysItIsMissing) {
    // Receipt and Report need a queue of that whole name, in upper or lower case; for Card it is
    // enough that the name contains the word, as "ZebraCard1" does.
    givenPrinters({QStringLiteral("receipt"), QStringLiteral("Office A4")});
    p->Printer1Click();
    EXPECT_EQ(p->QueueReceipt->text(), QStringLiteral("Receipt : printer queue \"receipt\""));
    EXPECT_EQ(p->QueueReport->text(),
              QStringLiteral("Report : missing - no printer queue is named \"Report\": reports and documents cannot print."));
    EXPECT_EQ(p->QueueCard->text(),
              QStringLiteral("Card : missing - no printer queue has \"Card\" in its name: membership cards cannot print."));
    givenPrinters({QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("ZebraCard1")});
    // The queue texts are worked out when the panel is opened, so a changed list shows only after
    // this second call.
    p->Printer1Click();
    EXPECT_EQ(p->QueueReport->text(), QStringLiteral("Report : printer queue \"Report\""));
    EXPECT_EQ(p->QueueCard->text(), QStringLiteral("Card : printer queue \"ZebraCard1\""));
}

// A workstation whose queues have other names sets the Receipt and Report
// printers here; slips, the drawer and reports go there, this run and the next.
TEST_F(PrinterSettingsTest, TheReceiptAndReportPrintersAreSetHere) {
    givenPrinters({QStringLiteral("Epson TM-T20"), QStringLiteral("Office A4")});
    QString why;
    // A job that cannot start comes back empty with the reason in why; no dialog is raised, as the
    // check of the messages after the loop confirms.
    EXPECT_FALSE(printing::startJob(w->session, printing::Receipt, QStringLiteral("slip"), &why));
    EXPECT_EQ(why, QStringLiteral("this workstation has no \"Receipt\" printer. The Receipt printer can be set in Settings > Printers."));

    p->Printer1Click();
    EXPECT_EQ(p->ReceiptQueue->count(), 2);
    // Neither queue matches "Receipt", so nothing is preselected and the user has to choose.
    EXPECT_EQ(p->ReceiptQueue->currentIndex(), -1);
    p->ReceiptQueue->setCurrentText(QStringLiteral("Epson TM-T20"));
    p->ReportQueue->setCurrentText(QStringLiteral("Office A4"));
    p->SaveQueues->click();
    EXPECT_EQ(p->QueueReceipt->text(), QStringLiteral("Receipt : printer queue \"Epson TM-T20\""));
    EXPECT_EQ(p->QueueReport->text(), QStringLiteral("Report : printer queue \"Office A4\""));
    EXPECT_EQ(Config::load(folder()).value(QStringLiteral("ReceiptPrinter")), QStringLiteral("Epson TM-T20"));

    // Declared outside the loop so that it outlives the windows built there; each pass clears it
    // to count its own jobs.
    print::Recorder rec;
    for (int run = 0; run < 2; ++run) {   // this run, then the next start of the program
        SCOPED_TRACE(run);
        rec.jobs.clear();
        rec.raw.clear();
        {
            // The slip is finished and released within this block, before the report starts, so it
            // is jobs[0] and the report jobs[1].
            auto slip = printing::startJob(w->session, printing::Receipt, QStringLiteral("slip"));
            ASSERT_TRUE(slip);
            slip->finish();
        }
        // The drawer call names no printer; the raw record shows that it follows the queue set for
        // Receipt.
        EXPECT_TRUE(print::openCashDrawer());
        auto report = printing::startJob(w->session, printing::Report, QStringLiteral("report"));
        ASSERT_TRUE(report);
        ASSERT_EQ(rec.jobs.size(), 2u);
        EXPECT_EQ(rec.jobs[0]->printer, QStringLiteral("Epson TM-T20"));
        EXPECT_EQ(rec.jobs[1]->printer, QStringLiteral("Office A4"));
        ASSERT_EQ(rec.raw.size(), 1u);
        EXPECT_EQ(rec.raw[0].printer, QStringLiteral("Epson TM-T20"));
        // The job is let go before the window whose session started it is replaced. The new window
        // knows the queues only from what was saved, which is what the second pass proves.
        report.reset();
        w = makeWindow();
        p = w->get<PrinterSettingsPanel>();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();

    // The queue of the printer's own name needs no setting: it is taken out again.
    givenPrinters({QStringLiteral("Receipt"), QStringLiteral("Report")});
    p->Printer1Click();
    p->ReceiptQueue->setCurrentText(QStringLiteral("Receipt"));
    p->ReportQueue->setCurrentText(QStringLiteral("Report"));
    p->SaveQueues->click();
    // Choosing the queue of the printer's own name empties the setting, and findPrinter then
    // resolves "Receipt" by name again.
    EXPECT_EQ(Config::load(folder()).value(QStringLiteral("ReceiptPrinter")), QString());
    EXPECT_EQ(print::findPrinter(printing::Receipt), QStringLiteral("Receipt"));
}

TEST_F(PrinterSettingsTest, PrintReceiptsOnTogglesAndTheCheckMarkFollows) {
    QAction& printers = *w->action(QStringLiteral("Printer1"));
    QAction& printOn = *w->action(QStringLiteral("Print1"));
    EXPECT_TRUE(printOn.isEnabled());
    EXPECT_TRUE(printOn.isChecked());
    // The session keeps the state as the texts "Y" and "N"; each trigger flips it, and the check
    // mark must agree.
    printOn.trigger();
    EXPECT_EQ(w->session.PrinterOn, QStringLiteral("N"));
    EXPECT_FALSE(printOn.isChecked());
    printOn.trigger();
    EXPECT_EQ(w->session.PrinterOn, QStringLiteral("Y"));
    EXPECT_TRUE(printOn.isChecked());
    printers.trigger();
    EXPECT_EQ(w->frontPanel(), p);
}

TEST_F(PrinterSettingsTest, LoginTurnsReceiptsOnAgain) {
    givenBranches({QStringLiteral("Borelo")});
    givenOperator({});
    // The panel is given these two actions in place of the window's own, so the check mark can be
    // read directly here.
    QAction printers, printOn;
    p->attachMenu(&printers, &printOn);
    p->Print1Click();
    ASSERT_FALSE(printOn.isChecked());
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    EXPECT_EQ(w->session.PrinterOn, QStringLiteral("Y"));
    EXPECT_TRUE(printOn.isChecked());
    // With no printer recorded, the first print after a login makes its switch.
    EXPECT_TRUE(w->session.PrinterSetTo.isEmpty());
}

}  // namespace
