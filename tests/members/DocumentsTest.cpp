/*
 * Drives the images, voice and printing parts of the member screen and follows each document to
 * where it ends up: a file on the scans share, a row in imagelibrary78, a line in the grid and an
 * audit row. The fixture swaps the printers, the sound player and the recording device for ones
 * that answer at once, and the tests read the results from rec and played. These swaps outlive a
 * single test, so TearDown() has to undo them. A test that uses images or voice must call
 * openMember() first, as it fills those pointers.
 */
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabWidget>

#include "MembersFixture.h"
#include "members/ImagesPanel.h"
#include "members/PrintPanels.h"
#include "members/VoicePanel.h"
#include "platform/print/Printers.h"
#include "platform/sound/Sound.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/SharedPanels.h"

using namespace testing_hvx;

namespace {

// An input that delivers a short tone at once.
class ToneInput : public sound::Input {
public:
    // Hands over all its sound inside start(), so a recording is complete without waiting, and
    // stop() has nothing left to end. A short write to the sink counts as a failed start. The 1600
    // bytes are what the recording test expects back from the saved file.
    bool start(QIODevice* sink, sound::Format& f) override {
        f = {8000, 1, 2, false};
        return sink->write(QByteArray(1600, '\x10')) == 1600;
    }
    void stop() override {}
};

class DocumentsTest : public MembersTest {
protected:
    // The base set-up runs first, before tmp is used for the report folder. "Receipt" is the
    // default printer and "Report" the other one, so a test can tell a printout that picked its
    // printer from one that took the default.
    void SetUp() override {
        MembersTest::SetUp();
        qputenv("HVX_REPORTS", tmp->filePath(QStringLiteral("reports")).toUtf8());
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Receipt"));
        // Drops a printer chosen by an earlier test in the same process, which would otherwise
        // decide where this one prints.
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>();
        played.clear();
        sound::setPlayerForTests([this](const QString& p) { played << p; });
        sound::setInputForTests([] { return std::make_unique<ToneInput>(); });
    }
    // Undoes the swaps before the base fixture is taken down. The player function holds the
    // address of this fixture, so leaving it in place would let a later test write into an object
    // that is gone.
    void TearDown() override {
        rec.reset();
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        sound::setPlayerForTests({});
        sound::setInputForTests(std::nullopt);
        qunsetenv("HVX_REPORTS");
        MembersTest::TearDown();
    }
    // Logs in, points the scans share at a folder of the test and opens member 00001278.
    void openMember(const Operator& o = {}) {
        loginAs(o);
        share = tmp->filePath(QStringLiteral("scans"));
        win->session.config.set(QStringLiteral("ScansShare"), share);
        Member x;
        x.lidno = QStringLiteral("00001278");
        givenMember(x);
        open(x.lidno);
        images = win->get<ImagesPanel>();
        voice = win->get<VoicePanel>();
    }
    // Path of a stored document: share, database name, then a folder that matches the last two
    // digits of the member number, 78 for 00001278. The table imagelibrary78 goes by the same two
    // digits.
    QString shareFile(const QString& name) const { return share + QLatin1Char('/') + databaseName() + QStringLiteral("/78/") + name; }
    QString picture(const QString& name, const char* format = "JPG") {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QString p = tmp->filePath(name);
        img.save(p, format);
        return p;
    }
    // The bytes need not be a real document. The file is closed when f goes out of scope, so it is
    // complete by the time the caller uses the path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString p = tmp->filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    void uploadImage(const QString& path, const QString& description) {
        images->Upload->click();
        // Queued before the click, because GetUploadFile opens the file dialog at once and takes
        // its answer from this list.
        dialogs.files.push_back(path);
        images->GetUploadFile->click();
        images->Edit58->setText(description);
        images->OkUpload->click();
    }

    std::unique_ptr<print::Recorder> rec;
    QStringList played;
    QString share;
    ImagesPanel* images = nullptr;
    VoicePanel* voice = nullptr;
};

TEST_F(DocumentsTest, ImagesAreUploadedListedAndViewed) {
    openMember();
    m->Pages->setCurrentWidget(m->Images);
    EXPECT_EQ(m->ImageGrid->cell(3, 0), QStringLiteral("Description"));
    uploadImage(picture(QStringLiteral("id.jpg")), QStringLiteral("Passport"));
    EXPECT_TRUE(images->isHidden());
    // The stored name is built from the member number, the description and the extension of the
    // source; the source's own name "id" is not kept.
    EXPECT_TRUE(QFile::exists(shareFile(QStringLiteral("00001278 Passport.jpg"))));
    const QString id = m->ImageGrid->cell(0, 1);
    EXPECT_FALSE(id.isEmpty());   // the new row can be opened at once
    EXPECT_EQ(m->ImageGrid->cell(1, 1), QStringLiteral("John Smith"));
    EXPECT_EQ(m->ImageGrid->cell(2, 1), QStringLiteral("15/Jun/2024"));
    // The grid shows the type in capitals, while the file on the share keeps the extension as it
    // was.
    EXPECT_EQ(m->ImageGrid->cell(4, 1), QStringLiteral("JPG"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Image Uploaded : Passport"));

    // A file of the right type with a short description, then one of another type.
    images->Upload->click();
    // The path is typed straight into the field, so the checks on OkUpload apply without the file
    // dialog too.
    images->Edit59->setText(picture(QStringLiteral("id2.jpg")));
    images->Edit58->setText(QStringLiteral("ID"));
    images->OkUpload->click();
    EXPECT_FALSE(images->isHidden());
    EXPECT_FALSE(images->Label668->isHidden());
    images->Edit59->setText(file(QStringLiteral("scan.tiff"), "II*"));
    images->Edit58->setText(QStringLiteral("Scanned form"));
    images->OkUpload->click();
    EXPECT_FALSE(images->Label670->isHidden());
    // Each try clears the reason of the one before, so only the fault that still stands is shown.
    EXPECT_TRUE(images->Label668->isHidden());
    images->CancelUpload->click();

    // The picture in the image viewer, a PDF in the PDF viewer.
    images->ImageGridSelectCell(3, 1);
    auto* viewer = win->get<ViewImagePanel>();
    EXPECT_FALSE(viewer->isHidden());
    EXPECT_FALSE(viewer->Image2->pixmap().isNull());
    EXPECT_EQ(viewer->Label688->text(), QStringLiteral("Passport"));
    EXPECT_EQ(viewer->Label903->text(), id);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Image viewed : Passport"));
    viewer->CloseImage->click();

    QByteArray schedule;
    {
        // The inner block matters: at its end the painter goes first, then the writer, then the
        // buffer, which finishes the PDF. Without it, schedule would be written to disk
        // incomplete.
        QBuffer buf(&schedule);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buf);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("Policy schedule"));
    }
    // The extension in capitals is accepted, and the name on the share keeps it that way.
    uploadImage(file(QStringLiteral("policy.PDF"), schedule), QStringLiteral("Policy schedule"));
    EXPECT_EQ(m->ImageGrid->cell(4, 2), QStringLiteral("PDF"));
    images->ImageGridSelectCell(3, 2);
    EXPECT_FALSE(win->get<PdfPanel>()->isHidden());
    EXPECT_EQ(win->get<PdfPanel>()->src, shareFile(QStringLiteral("00001278 Policy schedule.PDF")));

    // The list comes from the database when the member is opened again.
    open(QStringLiteral("00001278"));
    m->Pages->setCurrentWidget(m->Images);
    EXPECT_EQ(m->ImageGrid->cell(3, 1), QStringLiteral("Passport"));
    EXPECT_EQ(m->ImageGrid->cell(3, 2), QStringLiteral("Policy schedule"));
}

TEST_F(DocumentsTest, UploadAndViewNeedTheirRights) {
    // The rights are changed before the login, since openMember() passes this operator on to
    // loginAs().
    Operator o;
    o.rights[54] = QLatin1Char('0');   // Upload Images
    o.rights[55] = QLatin1Char('0');   // View Images
    openMember(o);
    m->Pages->setCurrentWidget(m->Images);
    images->Upload->click();
    EXPECT_TRUE(images->isHidden());
    // The row goes straight into the table, because this operator cannot upload one.
    db().exec(QStringLiteral("insert into imagelibrary78 (LidNo, Description, ImageType, `user`) values ('00001278', 'Passport', 'jpg', 'x')"));
    // The tab was entered above, so its list already counts as loaded. Without clearing the flag,
    // ImagesEnter() would not read the new row and the click below would hit an empty line.
    m->ImagesLoaded = false;
    images->ImagesEnter();
    images->ImageGridSelectCell(3, 1);
    EXPECT_TRUE(win->get<ViewImagePanel>()->isHidden());
}

TEST_F(DocumentsTest, AFailedShareCopyIsReportedAndNothingIsListed) {
    openMember();
    // Has to come after openMember(), which sets the share itself.
    win->session.config.set(QStringLiteral("ScansShare"), QString());
    m->Pages->setCurrentWidget(m->Images);
    uploadImage(picture(QStringLiteral("id.jpg")), QStringLiteral("Passport"));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("The scans share is not set (ScansShare in hvx.conf).")});
    // The panel stays open with what was typed, and no row is left in the table that would point
    // to a file that was never copied.
    EXPECT_FALSE(images->isHidden());
    EXPECT_TRUE(m->ImageGrid->cell(0, 1).isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary78")), 0);
    EXPECT_NE(lastAudit().description, QStringLiteral("Image Uploaded : Passport"));
}

TEST_F(DocumentsTest, DeletingFromTheTabAndFromTheViewer) {
    openMember();
    m->Pages->setCurrentWidget(m->Images);
    uploadImage(picture(QStringLiteral("a.jpg")), QStringLiteral("Passport"));
    uploadImage(picture(QStringLiteral("b.jpg")), QStringLiteral("Birth certificate"));
    // Taken before the delete, because afterwards row 1 is the other picture.
    const QString first = m->ImageGrid->cell(0, 1);

    // The Date Uploaded cell asks first.
    images->ImageGridSelectCell(2, 1);
    EXPECT_FALSE(images->Panel71->isHidden());
    // The question shows the description and the type as in the grid, not the name on the share.
    EXPECT_EQ(images->Label2281->text(), QStringLiteral("Passport.JPG"));
    // Button140 answers no and Button139 yes. The click has to be repeated after the no, since the
    // question is closed by then.
    images->Button140->click();
    EXPECT_TRUE(images->Panel71->isHidden());
    images->ImageGridSelectCell(2, 1);
    images->Button139->click();
    EXPECT_FALSE(QFile::exists(shareFile(QStringLiteral("00001278 Passport.jpg"))));
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary78 where tranid = ?"), {first}), 0);
    // Looked up by its text and key, because the member is opened again as part of the delete and
    // this row need not be the last.
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where Description = ?"),
                    {QStringLiteral("Image deleted : 00001278 Transaction : ") + first}),
              1);
    EXPECT_EQ(m->Pages->currentWidget(), m->Home);   // the member was opened again

    // The viewer's Delete, for the listed users: the row, its share copy and an audit row.
    m->Pages->setCurrentWidget(m->Images);
    EXPECT_EQ(m->ImageGrid->cell(3, 1), QStringLiteral("Birth certificate"));
    images->ImageGridSelectCell(3, 1);
    // A click on a disabled button does nothing in Qt, so it is enabled by hand. This part checks
    // what the delete does, not who may use it.
    win->get<ViewImagePanel>()->DelImage->setEnabled(true);
    win->get<ViewImagePanel>()->DelImage->click();
    EXPECT_TRUE(win->get<ViewImagePanel>()->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary78")), 0);
    EXPECT_FALSE(QFile::exists(shareFile(QStringLiteral("00001278 Birth certificate.jpg"))));
    EXPECT_TRUE(m->ImageGrid->cell(0, 1).isEmpty());
    EXPECT_TRUE(lastAudit().description.startsWith(QLatin1String("Image deleted : 00001278")));
}

TEST_F(DocumentsTest, RecordingsAreUploadedAndPlayed) {
    openMember();
    m->Pages->setCurrentWidget(m->TabSheet12);
    EXPECT_EQ(voice->VoiceGrid->cell(2, 0), QStringLiteral("Date Uploaded"));
    voice->Button163->click();
    EXPECT_FALSE(voice->isHidden());
    // Refused for its type. The description stays in the panel, so the second try changes only the
    // path.
    voice->Edit355->setText(file(QStringLiteral("call.WMA"), "x"));
    voice->Edit356->setText(QStringLiteral("Call about the claim"));
    voice->Button185->click();
    EXPECT_FALSE(voice->Label1577->isHidden());
    // A wave header without any sound behind it is enough for the upload to accept the file.
    voice->Edit355->setText(file(QStringLiteral("call.wav"), sound::waveHeader({}, 0)));
    voice->Button185->click();
    EXPECT_TRUE(voice->isHidden());
    EXPECT_TRUE(QFile::exists(shareFile(QStringLiteral("00001278 Call about the claim.wav"))));
    EXPECT_EQ(voice->VoiceGrid->cell(3, 1), QStringLiteral("Call about the claim"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Voice uploaded : Call about the claim"));

    voice->VoiceGridSelectCell(3, 1);
    // The copy on the share is played, not the file the operator picked.
    EXPECT_EQ(played, QStringList{shareFile(QStringLiteral("00001278 Call about the claim.wav"))});
    EXPECT_EQ(voice->gfil, played.first());
    EXPECT_FALSE(voice->BitBtn22->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Image viewed : Call about the claim"));

    // The date of a recording plays it for others; the listed users are asked whether to delete it.
    voice->VoiceGridSelectCell(2, 1);
    EXPECT_EQ(played.size(), 2);
    // The list of users is read at the click: the same cell played the recording a moment ago and
    // now asks, without a new login.
    win->session.config.set(QStringLiteral("ImageDeleters"), QStringLiteral("jsmith1"));
    voice->VoiceGridSelectCell(2, 1);
    EXPECT_EQ(lastOf(dialogs.questions), QStringLiteral("Do you want to delete the recording \"Call about the claim\" ?"));
    EXPECT_FALSE(QFile::exists(shareFile(QStringLiteral("00001278 Call about the claim.wav"))));
    // Recordings are kept in the same table as the pictures, so this count covers both.
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary78")), 0);
    EXPECT_TRUE(voice->VoiceGrid->cell(0, 1).isEmpty());
}

TEST_F(DocumentsTest, ARecordingIsMadeSavedAndListed) {
    openMember();
    // Month, day, hour, minute and second all have one digit here, which shows that the file name
    // is built without leading zeros: 2016_3_7_9_5_3.
    sysinfo::setNow(QDateTime(QDate(2016, 3, 7), QTime(9, 5, 3)));
    win->action(QStringLiteral("RecordAudio1"))->trigger();
    EXPECT_FALSE(m->Panel92->isHidden());
    voice->Button195->click();
    EXPECT_EQ(m->Label1610->text(), QStringLiteral("Recording"));
    const QString wav = tmp->filePath(QStringLiteral("reports/2016_3_7_9_5_3.wav"));
    EXPECT_EQ(voice->Label1611->text(), wav);

    // Hidden, it keeps recording; the timer shows it again.
    voice->Button192->click();
    EXPECT_TRUE(m->Panel92->isHidden());
    win->Timer1Timer();
    EXPECT_FALSE(m->Panel92->isHidden());

    voice->Edit400->setText(QStringLiteral("Member called"));
    // Saving also stops the recorder and closes its panel. On the share the recording is named
    // after the description, no longer after the time.
    voice->Button194->click();
    EXPECT_EQ(m->Label1610->text(), QStringLiteral("Not Recording"));
    EXPECT_TRUE(m->Panel92->isHidden());
    const auto w = sound::readWave([&] {
        QFile f(shareFile(QStringLiteral("00001278 Member called.wav")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    ASSERT_TRUE(w);
    // The whole tone has gone from the input through the local file to the share without loss.
    EXPECT_EQ(w->samples.size(), 1600);
    // The sound itself is only on the share; the row describes it and leaves ImageBlob null.
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary78 where ImageType = 'wav' and ImageBlob is null")), 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Voice uploaded : Member called"));
}

TEST_F(DocumentsTest, WithoutASoundDeviceTheRecorderSaysSoAndSavesNothing) {
    openMember();
    // Takes the place of the tone input from SetUp(). An empty pointer stands for a workstation
    // without a recording device.
    sound::setInputForTests([] { return std::unique_ptr<sound::Input>(); });
    win->action(QStringLiteral("RecordAudio1"))->trigger();
    voice->Button195->click();
    EXPECT_EQ(m->Label1610->text(), QStringLiteral("Not Recording"));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("No sound recording device was found on this workstation.")});
    voice->Edit400->setText(QStringLiteral("Member called"));
    voice->Button194->click();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Nothing was recorded, so there is no recording to save."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary78")), 0);
    // entryList() is also empty when the folder does not exist, so this holds whether or not the
    // recorder created it.
    EXPECT_TRUE(QDir(tmp->filePath(QStringLiteral("reports"))).entryList({QStringLiteral("*.wav")}).isEmpty());
}

TEST_F(DocumentsTest, ThePrintoutOfTheOpenMember) {
    openMember();
    Dependant d;
    d.lidno = QStringLiteral("00001278");
    givenDependant(d);
    open(d.lidno);
    win->session.PrintSpaceRec = 40;
    win->session.PrintSpaceRep = 60;
    // Counted after the last open(), so only the printout itself could raise it.
    const int viewed = count(QStringLiteral("select count(*) from accesslog where Description = 'Dependants Viewed.'"));
    m->MemPrint->click();
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& job = *rec->jobs[0];
    // The default printer is "Receipt", so the printout has picked this one itself, and the
    // session remembers the choice.
    EXPECT_EQ(job.printer, QStringLiteral("Report"));
    EXPECT_EQ(win->session.PrinterSetTo, QStringLiteral("Report"));
    const QStringList t = job.texts();
    // Date and time are printed without leading zeros: ten o'clock appears as 10:0.
    EXPECT_EQ(t[1], QStringLiteral("                           Membership Details      2024/6/15    10:0    Operator : John Smith"));
    EXPECT_TRUE(t[3].startsWith(QLatin1String("   Member : 00001278      ")));
    EXPECT_TRUE(t[15].startsWith(QLatin1String("  Thabo Mokoena")));
    // Laid out in 600 dpi dots, drawn in the print layer's units.
    EXPECT_EQ(job.findText(t[4])->y, 240 * print::kUnitsPerInch / 600);
    EXPECT_EQ(job.findText(t[3])->y, 120 * print::kUnitsPerInch / 600);
    // The printout reads the dependants without an audit row of its own.
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where Description = 'Dependants Viewed.'")), viewed);

    // An unsaved policy change holds the printout back.
    m->changesaved = false;
    // With the button enabled the click does reach its handler, so it is the handler that holds
    // the printout back.
    m->MemPrint->setEnabled(true);
    m->MemPrint->click();
    EXPECT_EQ(rec->jobs.size(), 1u);
}

TEST_F(DocumentsTest, ThePrintoutShowsTheDebitOrderAsTheAccountsTabDoes) {
    loginAs();
    Member x;
    x.lidno = QStringLiteral("00001278");
    x.betmet = 3;
    givenMember(x);
    // Dat1 is text without leading zeros: 2020/2/1 comes out as 01/Feb/2020. Kere is printed as
    // the day of deduction.
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere) "
                             "values ('00001278', 'T Mokoena', '62000000001', 'Cheque', 'First Bank', '250655', '2020/2/1', '25')"));
    open(x.lidno);
    // Printed without the Accounts tab being entered, so the bank details cannot depend on the
    // operator having looked at them.
    m->MemPrint->click();
    ASSERT_EQ(rec->jobs.size(), 1u);
    const QStringList t = rec->jobs[0]->texts();
    const qsizetype at = t.indexOf(QStringLiteral("  Debit Order Bank Details"));
    // indexOf() gives -1 for a missing heading, so the test has to stop here before it reads the
    // two lines after it.
    ASSERT_GT(at, 0);
    EXPECT_EQ(t[at + 1], QStringLiteral("  Account Name : T Mokoena   Bank Name : First Bank   Branch Nr : 250655"));
    EXPECT_EQ(t[at + 2], QStringLiteral("  Account Nr : 62000000001   Account Tipe : Cheque  Start Date : 01/Feb/2020 Day Deduct : 25"));
}

TEST_F(DocumentsTest, ARangeOfMembersIsPrintedOneAfterTheOther) {
    openMember();
    for (const char* n : {"00000005", "00000006", "00000007"}) {
        Member x;
        x.lidno = QString::fromLatin1(n);
        givenMember(x);
    }
    auto* range = win->get<PrintRangePanel>();
    win->action(QStringLiteral("Printmultiple1"))->trigger();
    EXPECT_FALSE(range->isHidden());
    // Typed without zeros, 5 to 7 still finds 00000005 to 00000007. The open member 00001278 lies
    // outside the range, which leaves three jobs.
    range->printFrom->setText(QStringLiteral("5"));
    range->PrintTo->setText(QStringLiteral("7"));
    range->Button16->click();
    ASSERT_EQ(rec->jobs.size(), 3u);
    EXPECT_TRUE(rec->jobs[2]->texts()[3].startsWith(QLatin1String("   Member : 00000007")));
    EXPECT_FALSE(range->Label380->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Range Print : 5 7"));
    // The row is filed under the last member printed, not the one that was open at the start.
    EXPECT_EQ(lastAudit().member, QStringLiteral("00000007"));

    range->Button15->click();
    win->action(QStringLiteral("Printmultiple1"))->trigger();
    // The label from the finished run is cleared when the panel is opened again.
    EXPECT_TRUE(range->Label380->isHidden());
    range->printFrom->setText(QStringLiteral("7"));
    range->PrintTo->setText(QStringLiteral("5"));
    range->Button16->click();
    EXPECT_EQ(rec->jobs.size(), 3u);
    EXPECT_TRUE(range->Label380->isHidden());
    // A range that runs backwards prints nobody and shows no finished label, yet the attempt is
    // still audited.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Range Print : 7 5"));
}

TEST_F(DocumentsTest, TheWelcomeLetterIsPrintedFiledAndPosted) {
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // Stored before printing, as a letter whose logo is missing can be held back; see the
    // amendment letters below.
    logo.save(QDir(folder()).filePath(QStringLiteral("test15.BMP")), "BMP");
    openMember();
    auto* letters = win->get<LettersTab>();
    m->Pages->setCurrentWidget(m->TabSheet7);
    letters->CheckBox296->setChecked(true);
    letters->CheckBox445->setChecked(true);
    m->PrintMemb->setEnabled(true);
    m->PrintMemb->click();
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0]->printer, QStringLiteral("Report"));
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral("POLICY NUMBER : 00001278")));
    // The letter is kept twice as a PDF: on the share under the member number and description, and
    // in the report folder under a name of its own.
    EXPECT_TRUE(QFile::exists(shareFile(QStringLiteral("00001278 Welcome Letter.pdf"))));
    EXPECT_EQ(QDir(tmp->filePath(QStringLiteral("reports"))).entryList({QStringLiteral("welc*.pdf")}), QStringList{QStringLiteral("welc1000.pdf")});
    const auto row = db().query(QStringLiteral("select * from imagelibrary78")).first();
    EXPECT_EQ(row.str(u"Description"), QStringLiteral("Welcome Letter"));
    EXPECT_EQ(row.str(u"ImageType"), QStringLiteral("pdf"));
    // As with recordings, the row has no copy of the document; it is read from the share.
    EXPECT_TRUE(row.isNull(u"ImageBlob"));
    const auto post = db().query(QStringLiteral("select * from postsend")).first();
    // Two boxes were ticked, but there is one print job and one post row that names both items.
    EXPECT_EQ(post.str(u"whatsend"), QStringLiteral("welcome letter and membership card"));
    EXPECT_EQ(post.str(u"recby"), QStringLiteral("Nobody"));
    EXPECT_EQ(post.str(u"lidbranch"), QStringLiteral("Borelo"));
    EXPECT_EQ(post.str(u"brref"), QStringLiteral("1"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Post send "));
}

TEST_F(DocumentsTest, AmendmentLettersAndAMissingLogo) {
    openMember();
    m->CheckBox59->setChecked(true);
    m->Edit237->setText(QStringLiteral("Change of address"));
    m->CheckBox212->setChecked(true);
    m->Edit327->setText(QStringLiteral("New bank"));
    m->PrintMemb->setEnabled(true);
    m->PrintMemb->click();
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("The logo velto1.bmp is missing from the program folder: the amendment letter was not printed.")});
    // Two letters are ticked and only one message appears: the missing logo of the first stops the
    // second as well.
    EXPECT_TRUE(rec->jobs.empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from postsend")), 0);

    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    logo.save(QDir(folder()).filePath(QStringLiteral("test15.BMP")), "BMP");
    logo.save(QDir(folder()).filePath(QStringLiteral("velto1.bmp")), "BMP");
    m->CheckBox557->setChecked(true);
    // The letter of CheckBox212 is printed before that of CheckBox59, although the test ticked
    // them the other way round.
    m->PrintMemb->click();
    ASSERT_EQ(rec->jobs.size(), 2u);
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral("VELTO")));
    EXPECT_TRUE(rec->jobs[0]->findText(QStringLiteral(" REF: Policy No: 00001278 - AMENDMENT: New bank")));
    EXPECT_TRUE(rec->jobs[1]->findText(QStringLiteral(" REF: Policy No: 00001278 - AMENDMENT: Change of address")));
    const auto post = db().query(QStringLiteral("select * from postsend")).first();
    EXPECT_EQ(post.str(u"whatsend"), QStringLiteral("amend letter"));
    EXPECT_EQ(post.str(u"recby"), QStringLiteral("Post send"));
    // Two letters printed together make one post row and one comment, not one for each letter.
    EXPECT_EQ(count(QStringLiteral("select count(*) from postsend")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments where trancomment like 'Post % send to member.'")), 1);

    // Nothing ticked: nothing printed, nothing recorded, and the operator is told.
    m->CheckBox59->setChecked(false);
    m->CheckBox212->setChecked(false);
    m->PrintMemb->click();
    EXPECT_EQ(rec->jobs.size(), 2u);
    EXPECT_EQ(count(QStringLiteral("select count(*) from postsend")), 1);
    EXPECT_TRUE(lastOf(dialogs.messages).startsWith(QLatin1String("Nothing to print")));
}

}  // namespace
