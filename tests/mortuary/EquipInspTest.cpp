// The lowering-machine and gazebo inspections: what is refused, what is
// stored, and the printed forms line by line (and once through a real queue).
#include <QtCore/QDir>
#include <QtGui/QImage>

#include "EquipFixture.h"
#include "mortuary/EquipInsp.h"
#include "mortuary/EquipInspPanel.h"
#include "mortuary/MortTempPanel.h"
#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Cups.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

constexpr int L = 40;   // the receipt line pitch of these tests

// Logs in at Castry with a made-up printer list and a fixed clock, and fills and saves either form
// in one call, so a test states only what differs. open() must come before machine() and gazebo(),
// which need win.
class EquipInspTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // Office is the default, so a job sent without choosing a printer is expected there.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    void TearDown() override {
        // The list is shared by the whole program; left set, it would reach the tests that run
        // after this one.
        print::setPrinterListForTests(std::nullopt);
        EquipTest::TearDown();
    }
    // The line pitch belongs to the session, so it is set after the login. The fixed time is what
    // both forms print, as "10/Mar/2026 14:05:09"; the base TearDown releases the clock.
    void open() {
        logIn(QStringLiteral("Castry"));
        win->session.PrintSpaceRec = L;
        sysinfo::setNow(QDateTime(QDate(2026, 3, 10), QTime(14, 5, 9)));
    }
    // Only the size of the picture matters here; its pixels are never filled in.
    void picture() { QImage(120, 80, QImage::Format_RGB32).save(QDir(folder()).filePath(QStringLiteral("lower.BMP")), "BMP"); }
    // Opens the form afresh, fills it and presses its button. The panel is returned whether the
    // form was accepted or refused, so the caller can check the message or that it closed.
    LowerInspPan* machine(const QString& name, const QString& belts, const QString& spanner) {
        auto* p = win->get<LowerInspPan>();
        p->LoweringMachines1Click();
        p->ComboBox130->setEditText(name);
        p->Edit511->setText(belts);
        p->Edit512->setText(spanner);
        // Even places get No and odd ones Yes, so an answer printed or stored in the wrong place
        // tends to show. Place i prints on row 17 + i: place 2 is "19:4 Green Carpets : No" and
        // place 10 is "27:1 Wooden C/T Box : No".
        for (int i = 2; i < 11; ++i) p->edits[size_t(i)]->setText(i % 2 ? QStringLiteral("Yes") : QStringLiteral("No"));
        p->Button294Click();
        return p;
    }
    // Fills the gazebo form and presses its button. d1 and d2 are the two damage texts, and may
    // hold several lines; ready decides the closing statement of the report.
    GazeboPan* gazebo(const QString& nr, const QString& d1, const QString& d2, bool ready) {
        auto* g = win->get<GazeboPan>();
        g->Gazebo1Click();
        g->ComboBox131->setEditText(nr);
        g->richedit33->setPlainText(d1);
        g->richedit34->setPlainText(d2);
        g->CheckBox430->setChecked(ready);
        g->Button297Click();
        return g;
    }
    // The texts of a job by line: "row:text" for those on the pitch grid.
    static QStringList lines(const print::Recording& r, int offset) {
        QStringList out;
        // The offset is the height at which row 0 starts. With a pitch of 40, y = 680 and offset 0
        // give row 17; with offset 10, y = 130 gives row 3. The division drops any remainder.
        for (const print::Call& c : r.of(print::Call::Op::Text)) out << QStringLiteral("%1:%2").arg((c.y - offset) / L).arg(c.text);
        return out;
    }
};

TEST_F(EquipInspTest, LoweringMachineFormIsStoredAndPrintedWhenComplete) {
    // Collects the print jobs in memory, so the test can count them and read their texts.
    print::Recorder rec;
    // One machine belongs to another branch, yet the box is expected to hold both: the list is not
    // narrowed to the operator's branch.
    db().exec(QStringLiteral("insert into lowerdev (devid, branch) values ('LD-1', 'Castry'), ('LD-2', 'Borelo')"));
    open();
    // Refused: nothing stored, nothing printed, and the operator told why.
    picture();
    struct Case { const char* what; QString machine, belts, spanner; };
    // The picture is in place for these cases, so each refusal comes from the one bad field. "LD"
    // is too short, while "LD1" is accepted further down.
    const Case refused[] = {{"spanner empty", QStringLiteral("LD-1"), QStringLiteral("Yes"), QString()},
                            {"machine of two characters", QStringLiteral("LD"), QStringLiteral("Yes"), QStringLiteral("Yes")}};
    for (const Case& c : refused) {
        LowerInspPan* p = machine(c.machine, c.belts, c.spanner);
        EXPECT_FALSE(p->LowerInspMsg->text().isEmpty()) << c.what;
        EXPECT_FALSE(p->isHidden()) << c.what;
    }
    // The same answers are refused once the picture is gone, and the message has to name the file.
    // The form is not stored either, as the count below shows.
    QFile::remove(QDir(folder()).filePath(QStringLiteral("lower.BMP")));
    LowerInspPan* p = machine(QStringLiteral("LD-1"), QStringLiteral("Yes"), QStringLiteral("No"));
    EXPECT_TRUE(p->LowerInspMsg->text().contains(QStringLiteral("lower.BMP")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lowercheck")), 0);
    EXPECT_TRUE(rec.jobs.empty());

    // The picture is found whatever the case of its name.
    QImage(120, 80, QImage::Format_RGB32).save(QDir(folder()).filePath(QStringLiteral("LOWER.bmp")), "BMP");
    p = machine(QStringLiteral("LD1"), QStringLiteral("Yes"), QStringLiteral("No"));
    EXPECT_TRUE(p->isHidden());
    // The form has been opened four times by now; a list filled at each opening would hold more
    // than two.
    EXPECT_EQ(p->ComboBox130->count(), 2);   // the machines of the register, read once
    // The columns read here cover the first three answers and the last one, which is enough to
    // notice a shift between the fields and the columns.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', macnr, belt, span, gree, wctb, `user`, branch) from lowercheck")),
              QStringLiteral("LD1|Yes|No|No|No|John Smith|Castry"));
    ASSERT_EQ(rec.jobs.size(), 1u);
    const print::Recording& job = *rec.jobs[0];
    EXPECT_EQ(job.printer, QStringLiteral("Office"));
    // Row 0 of this form starts at the top of the page, so the offset is 0; the gazebo report uses
    // 10.
    const QStringList l = lines(job, 0);
    for (const QString& want :
         {QStringLiteral("2:Lowering Machine Inspection : LD1"), QStringLiteral("3:Castry Branch 10/Mar/2026 14:05:09"),
          QStringLiteral("5:Faults as per drawing."), QStringLiteral("16:Mark equipment   Yes / No"), QStringLiteral("17:2 Belts : Yes"),
          QStringLiteral("18:1 Spanner : No"), QStringLiteral("19:4 Green Carpets : No"), QStringLiteral("25:2 Wooden Planks  : No"),
          QStringLiteral("27:1 Wooden C/T Box : No"), QStringLiteral("29:I, the under signed confirm that"),
          QStringLiteral("33:and marked on the above picture."), QStringLiteral("41:Mortuary Assistant / Driver name"),
          QStringLiteral("45:Workshop Official name"), QStringLiteral("47:Signature"), QStringLiteral("49:Completed by : John Smith")})
        EXPECT_TRUE(l.contains(want)) << want.toStdString();
    // Row 6 starts at 6 * 40 = 240, so a picture of 120 by 80 placed at x = 30 runs from (30, 240)
    // to (150, 320).
    const std::vector<print::Call> img = job.of(print::Call::Op::Image);
    ASSERT_EQ(img.size(), 1u);
    // At its own size, below the heading lines.
    EXPECT_EQ(QRect(QPoint(img[0].x, img[0].y), QPoint(img[0].x2, img[0].y2)), QRect(QPoint(30, 6 * L), QPoint(150, 6 * L + 80)));
    EXPECT_EQ(img[0].imageSize, QSize(120, 80));
    // The equipment list is set in a little, at x = 10, from the running text at x = 5.
    EXPECT_EQ(job.findText(QStringLiteral("2 Belts : Yes"))->x, 10);
    EXPECT_EQ(job.findText(QStringLiteral("2 Belts : Yes"))->font.size, 8);
    EXPECT_EQ(job.findText(QStringLiteral("Faults as per drawing."))->x, 5);
    // A list already holding two machines is not read again.
    db().exec(QStringLiteral("insert into lowerdev (devid, branch) values ('LD-3', 'Castry')"));
    win->get<LowerInspPan>()->LoweringMachines1Click();
    EXPECT_EQ(p->ComboBox130->count(), 2);
}

// The machine's picture covers no line of the form, whatever its size: one
// larger than the room between the heading and the equipment list is
// drawn smaller, keeping its shape.
TEST(EquipInspForm, ThePictureKeepsToTheRoomBetweenTheLines) {
    // The first fits as it is. The second is limited by height: 1200 becomes 381, a factor of
    // 0.3175, and 1600 * 0.3175 = 508. The third is limited by width: 6000 becomes 1369, and 300 *
    // 1369 / 6000 = 68.45 is drawn as 68.
    const std::pair<QSize, QSize> cases[] = {{{120, 80}, {120, 80}}, {{1600, 1200}, {508, 381}}, {{6000, 300}, {1369, 68}}};
    for (const auto& [picture, drawn] : cases) {
        // A new canvas for each size keeps the recorded calls of one picture apart from the next.
        // The form is drawn directly, so no login or database is needed.
        print::RecordingCanvas cv;
        cv.setUnitsPerInch(print::kUnitsPerInch);
        mortuary::insp::drawMachine(cv, L, QStringLiteral("HVX Funeral Services"), {QStringLiteral("LD1"), {}, QStringLiteral("John Smith"), QStringLiteral("Castry")},
                                    QImage(picture, QImage::Format_RGB32), QDateTime(QDate(2026, 3, 10), QTime(14, 5)));
        const std::vector<print::Call> img = cv.recording().of(print::Call::Op::Image);
        ASSERT_EQ(img.size(), 1u);
        // A QRect built from two corners includes both, so from 30 to 150 it is 121 wide. That is
        // why one is taken off each side before comparing with the drawn size.
        const QRect at(QPoint(img[0].x, img[0].y), QPoint(img[0].x2, img[0].y2));
        EXPECT_EQ(at.size() - QSize(1, 1), drawn) << picture.width();
        EXPECT_EQ(at.left(), 30);
        for (const print::Call& t : cv.recording().of(print::Call::Op::Text)) {
            // Each text is taken as a box of its measured width and one full pitch high, so a
            // picture that only reaches into the space of a line counts as covering it.
            const QRect line(t.x, t.y, cv.textWidth(t.text), L);
            EXPECT_FALSE(at.intersects(line)) << t.text.toStdString() << " under a picture of " << picture.width();
        }
        EXPECT_LE(at.right(), cv.pageWidth());
    }
}

TEST_F(EquipInspTest, GazeboReportKeepsTheDamageLines) {
    print::Recorder rec;
    db().exec(QStringLiteral("insert into gazebo (gaznr) values ('GZ-1001'), ('GZ-1002')"));
    open();
    // Everything else is filled in, so the refusal comes from the short number GZ1. The list of
    // gazebos is loaded all the same, as the count of 2 shows.
    GazeboPan* g = gazebo(QStringLiteral("GZ1"), QStringLiteral("Torn side"), QStringLiteral("None seen"), true);
    EXPECT_FALSE(g->GazeboMsg->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from gazinsp")), 0);
    EXPECT_EQ(g->ComboBox131->count(), 2);
    // The first damage text has two lines, which must be stored with the line break and printed on
    // rows 12 and 13. Not ready is stored as N and prints the "not ready" wording.
    g = gazebo(QStringLiteral("GZ-1001"), QStringLiteral("Torn side panel\nOne rope frayed"), QStringLiteral("Two pegs bent"), false);
    // Unlike the lowering machine form, which closes once stored, this one stays open.
    EXPECT_FALSE(g->isHidden());
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', gaznr, damage1, damage2, rutil, `user`, branch) from gazinsp")),
              QStringLiteral("GZ-1001|Torn side panel\nOne rope frayed|Two pegs bent|N|John Smith|Castry"));
    ASSERT_EQ(rec.jobs.size(), 1u);
    const QStringList l = lines(*rec.jobs[0], 10);
    // The texts are compared whole, so the spaces around the title and before "Signature." are
    // part of what is expected.
    for (const QString& want :
         {QStringLiteral("3: Gazebo Inspection Report "), QStringLiteral("5:Branch : Castry"), QStringLiteral("6:Date : 10/Mar/2026 14:05:09"),
          QStringLiteral("7:Gazebo Nr : GZ-1001"), QStringLiteral("11:were noted :"), QStringLiteral("12:Torn side panel"),
          QStringLiteral("13:One rope frayed"), QStringLiteral("15:Furthermore the gazebo poles (18,) "), QStringLiteral("19:Two pegs bent"),
          QStringLiteral("21:I declare that the gazebo poles, canvas,"), QStringLiteral("23:not ready to be utilized by the company."),
          QStringLiteral("25:Inspected by : John Smith"), QStringLiteral("28:    Signature.")})
        EXPECT_TRUE(l.contains(want)) << want.toStdString();
    EXPECT_EQ(rec.jobs[0]->findText(QStringLiteral(" Gazebo Inspection Report "))->font.size, 12);
    EXPECT_EQ(rec.jobs[0]->findText(QStringLiteral("were noted :"))->x, 5);
}

TEST_F(EquipInspTest, GazeboReportReadsBackFromARealQueue) {
    HVX_NEEDS_CUPS();
    // Called for its effect alone: the queue has to be there before the printers are looked up.
    CupsPdf::get();
    // Puts aside the made-up list from SetUp, so that the real queues are seen.
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    print::choosePrinter(QStringLiteral("Report"));
    open();
    // The session names Receipt while Report was chosen above. The PDF has to come from Receipt,
    // so the session's printer goes first.
    win->session.iniprint = print::printerIndex(QStringLiteral("Receipt"));
    gazebo(QStringLiteral("GZ-1002"), QStringLiteral("Canvas faded"), QStringLiteral("Chairs fine"), true);
    // Checked before waiting for the file, so a message shown by the form is reported instead of
    // just a missing PDF.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const QString file = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
    EXPECT_EQ(CupsPdf::queueOf(file), QStringLiteral("Receipt"));
    const PdfRead pdf = readPdf(file);
    ASSERT_TRUE(pdf.loaded);
    EXPECT_EQ(pdf.pages, 1);
    // The texts are looked up with ASSERT because the last check uses the results as pointers.
    ASSERT_NE(pdf.find(QStringLiteral("Gazebo Nr : GZ-1002")), nullptr);
    ASSERT_NE(pdf.find(QStringLiteral("Canvas faded")), nullptr);
    ASSERT_NE(pdf.find(QStringLiteral("ready to be utilized by the company.")), nullptr);
    EXPECT_LT(pdf.find(QStringLiteral("Canvas faded"))->box.top(), pdf.find(QStringLiteral("Chairs fine"))->box.top());
}

// The inspections and the temperature reading, under each fault at their
// write: told truly, and the next press stores nothing twice.
TEST_F(EquipInspTest, EachIsStoredOnceUnderEachFault) {
    print::Recorder rec;
    open();
    // Without the picture the lowering machine form is refused before it writes, and no fault at
    // the write would be reached.
    picture();
    auto* p = win->get<LowerInspPan>();
    auto* g = win->get<GazeboPan>();
    auto* t = win->get<MortTempPan>();
    // Each entry gives a name, a step that opens and fills the form, the button to press and the
    // query that counts its rows. The steps copy the panel pointers, so win must stay the same
    // until the call returns.
    pressUnderEachFault(win->db(), dialogs,
                        {{"lowering machine",
                          [=] {
                              p->LoweringMachines1Click();
                              p->ComboBox130->setEditText(QStringLiteral("LD-1"));
                              // Every answer has to be filled, as an empty one such as the spanner
                              // is refused before the write.
                              for (int i = 0; i < 11; ++i) p->edits[size_t(i)]->setText(QStringLiteral("Yes"));
                          },
                          [=] { return p->Button294; }, QStringLiteral("select count(*) from lowercheck")},
                         {"gazebo",
                          [=] {
                              g->Gazebo1Click();
                              g->ComboBox131->setEditText(QStringLiteral("GZ-01"));
                              g->richedit33->setPlainText(QStringLiteral("None"));
                              g->richedit34->setPlainText(QStringLiteral("None"));
                          },
                          // The form stays: each Save records a further inspection by design.
                          [=] { return g->Button297; }, QStringLiteral("select count(*) from gazinsp"), false},
                         {"temperature",
                          [=] {
                              // Opening the panel comes before the fields are filled, and the
                              // change handler is called by hand after its text is set.
                              t->MortuaryTemp1Click();
                              t->Edit328->setText(QStringLiteral("2"));
                              t->ComboBox156->setEditText(QStringLiteral("Y"));
                              t->ComboBox156Change();
                              t->Edit637->setText(QStringLiteral("5000"));
                          },
                          [=] { return t->Button141; }, QStringLiteral("select count(*) from morttemp")}});
}

}  // namespace
