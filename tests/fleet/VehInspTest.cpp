// The inspection checklist, its defect reports and the inspection report.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include "FleetFixture.h"
#include "fleet/VehInsp.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace fi = fleet::insp;

namespace {

// Exercises the inspection panel from opening to saved row, together with the label, report and
// file name functions beside it. The usual path is start(), choose(), then answers and Button127,
// which stores a row in vehinsp once the required items are answered. A No answer may first open
// Panel70, where Button135 files the defect in vehhist and Button134 cancels it. A changed
// registration date also raises an event in vehhist. The remaining tests check the report text and
// the layout.
class VehInspTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // The registration date that dt27 must show after choose(); a save with another date
        // raises the Registration event.
        givenVehicle(QStringLiteral("INS 1 GP"), QStringLiteral("Borelo"), QStringLiteral("regdate = '2015-06-30'"));
        givenVehicle(QStringLiteral("INS 2 GP"));
    }
    void start() {
        open();
        // Without a where clause this makes every user a driver, with driverex far ahead, so that
        // choose() can find John Smith in ComboBox61. It runs before the panel is opened.
        db().exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01'"));
        v = win->get<VehInspPanel>();
        v->InspectVehicle1Click();
        v->Button124Click();
    }
    // Needs start() first. The handlers are called by hand after each pick, and combobox60Change
    // runs for the driver as well as for the vehicle.
    void choose() {
        pick(v->ComboBox60, QStringLiteral("INS 1 GP"));
        v->combobox60Change();
        v->combobox60Exit();
        pick(v->ComboBox61, QStringLiteral("John Smith"));
        v->combobox60Change();
    }
    // With the default limit items 107 and 108 stay unanswered, as they are optional.
    void allYes(int upTo = fi::kRequired) {
        for (int i = 0; i < upTo; ++i) v->yes[size_t(i)]->setChecked(true);
    }
    // Counts events of INS 1 GP only; what must match the stored whatwrong, which for a defect is
    // the item's label.
    qlonglong events(const QString& what) {
        return count(QStringLiteral("select count(*) from vehhist where vehreg = 'INS 1 GP' and whatwrong = ?"), {what});
    }
    // Null until start() sets it; start() fetches it again for each new window.
    VehInspPanel* v = nullptr;
};

TEST_F(VehInspTest, TheItemsCarryTheirLabels) {
    EXPECT_EQ(fi::label(0), QStringLiteral("Engine : Oil"));
    // The double space belongs to the label. The same text is stored as whatwrong and looked up
    // there, so changing it would separate old defects from their item.
    EXPECT_EQ(fi::label(91), QStringLiteral("Back Hatch : Jack /  Spanners"));
    EXPECT_EQ(fi::label(106), QStringLiteral("Canopy : Door / Hinges"));
    EXPECT_EQ(fi::label(107), QStringLiteral("Cab : Chamois"));
    EXPECT_EQ(fi::label(108), QStringLiteral("Exterior : Tint"));
}

TEST_F(VehInspTest, ACompleteInspectionLeavesTheOptionalItemsOpenAndRaisesOneRegistrationEvent) {
    start();
    // Incomplete: the warnings, nothing stored; a tab change hides them.
    v->Button127Click();
    EXPECT_FALSE(v->Label1439->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehinsp")), 0);
    v->PageControl3->setCurrentIndex(0);
    EXPECT_TRUE(v->Label1439->isHidden());
    choose();
    EXPECT_EQ(v->Label1430->text(), QStringLiteral("Now complete the vehicle inspection !"));
    EXPECT_EQ(v->dt27->date(), QDate(2015, 6, 30));
    // A km typed in an earlier defect report is not the registration event's.
    v->Edit322->setText(QStringLiteral("99999"));
    allYes();
    v->dt27->setDate(QDate(2016, 6, 30));
    v->Edit320->setText(QStringLiteral("Pass"));
    v->Button127Click();
    const db::Result r = db().query(QStringLiteral("select * from vehinsp"));
    ASSERT_EQ(r.size(), 1u);
    // One character for each of the 109 items: 107 ones for the ticked items, then 00 for the two
    // optional ones that were never answered.
    EXPECT_EQ(r.first().str(u"insp"), QString(107, QLatin1Char('1')) + QStringLiteral("00"));
    EXPECT_EQ(r.first().str(u"reso"), QStringLiteral("Pass"));
    // The inspection takes the operator's branch, although INS 1 GP was given with Borelo.
    EXPECT_EQ(r.first().str(u"branch"), QStringLiteral("Head Office"));
    EXPECT_TRUE(v->Panel68->isHidden());
    const db::Row e = db().query(QStringLiteral("select * from vehhist where whatwrong = 'Registration'")).first();
    EXPECT_EQ(e.str(u"kmread"), QString());
    EXPECT_EQ(e.str(u"detail"), QStringLiteral("30/Jun/2016"));
    EXPECT_EQ(e.str(u"fixed"), QStringLiteral("N"));
    // A second changed date while that event is open raises none.
    v->Button124Click();
    choose();
    allYes();
    // Differs from both earlier dates, so the only thing holding back a second event is the first
    // one, still marked fixed = 'N'.
    v->dt27->setDate(QDate(2016, 7, 31));
    v->Button127Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehinsp")), 2);
    EXPECT_EQ(events(QStringLiteral("Registration")), 1);
}

// The answer to the inspection's COMMIT is lost and the server cannot be
// asked: the form stays, and the next Save looks it up before it saves.
TEST_F(VehInspTest, AnInspectionWhoseOutcomeIsUnknownIsLookedUpByTheNextSave) {
    start();
    // Runs on through both passes. Each pass must add exactly one row, either by the first Save or
    // by the second, so the table holds 1 and then 2.
    int saved = 0;
    // In the first case the row did reach the table, in the second it did not. The user sees the
    // same error both times, and only the lookup tells them apart.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        // Emptied for each pass, since the checks below count the errors and read the first
        // message.
        dialogs.errors.clear();
        dialogs.messages.clear();
        v->Button124Click();
        choose();
        allYes();
        // Set just before the click so that it hits the commit of this save, and removed right
        // after it so that the next Save can reach the server.
        injectCommitFault(win->db(), fault);
        v->Button127->click();
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The inspection of INS 1 GP may have been saved: "))) << dialogs.errors[0].toStdString();
        EXPECT_FALSE(v->Panel68->isHidden());

        // click() goes through the widget, and Qt ignores it on a disabled button, so this also
        // needs Save to be still enabled after the error.
        v->Button127->click();
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        if (committed) {
            // value(0) gives an empty string on an empty list, so a missing message fails the
            // check instead of stopping the program.
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The inspection of INS 1 GP was saved: it was looked up and found on file. Nothing was "
                                                                "saved again."));
        }
        EXPECT_TRUE(v->Panel68->isHidden());
        EXPECT_EQ(count(QStringLiteral("select count(*) from vehinsp")), ++saved);
    }
}

TEST_F(VehInspTest, ADefectIsReportedOnceAndACancelledReportLeavesTheItemOpen) {
    start();
    // Before vehicle and driver: the N answer is taken back.
    v->no[0]->setChecked(true);
    EXPECT_FALSE(v->no[0]->isChecked());
    // The panel also turns to the tab with index 3.
    EXPECT_EQ(v->PageControl3->currentIndex(), 3);
    choose();
    v->yes[91]->setChecked(true);
    // Yes and No of one item exclude each other: answering No must clear the Yes ticked just
    // before.
    v->no[91]->setChecked(true);
    EXPECT_FALSE(v->yes[91]->isChecked());
    ASSERT_FALSE(v->Panel70->isHidden());
    // While a defect report is open the other items are locked; filing it unlocks them again.
    EXPECT_FALSE(v->no[3]->isEnabled());
    // The km reading is already good, so the refusal is due to the description being too short.
    v->RichEdit15->setPlainText(QStringLiteral("short"));
    v->Edit322->setText(QStringLiteral("123456"));
    v->Button135Click();
    EXPECT_FALSE(v->Panel70->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Describe the defect and type the Km Reading."));
    v->RichEdit15->setPlainText(QStringLiteral("Jack missing"));
    v->Button135Click();
    EXPECT_TRUE(v->Panel70->isHidden());
    EXPECT_TRUE(v->no[3]->isEnabled());
    const db::Row d = db().query(QStringLiteral("select * from vehhist where whatwrong = 'Back Hatch : Jack /  Spanners'")).first();
    EXPECT_EQ(d.str(u"kmread"), QStringLiteral("123456"));
    EXPECT_EQ(d.str(u"driver"), QStringLiteral("John Smith"));
    // The same defect, still open, asks no report in the next inspection.
    v->Button124Click();
    choose();
    v->no[91]->setChecked(true);
    EXPECT_TRUE(v->Panel70->isHidden());
    EXPECT_TRUE(v->no[91]->isChecked());
    // A cancelled report: the item is open again and the inspection incomplete.
    v->no[0]->setChecked(true);
    ASSERT_FALSE(v->Panel70->isHidden());
    v->Button134Click();
    EXPECT_FALSE(v->no[0]->isChecked());
    EXPECT_TRUE(v->Panel70->isHidden());
    // Item 91 is already answered No, and item 0 is left open by the cancelled report. Item 0 is
    // thus the only required answer missing when Save is pressed.
    for (int i = 1; i < fi::kRequired; ++i)
        if (i != 91) v->yes[size_t(i)]->setChecked(true);
    v->Button127Click();
    EXPECT_FALSE(v->Label1439->isHidden());
    v->yes[0]->setChecked(true);
    v->Button127Click();
    // One row only: the first inspection was dropped by pressing Button124 before it was saved.
    // The stored one passes with item 91 answered No, as a failed item does not make it
    // incomplete.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehinsp")), 1);
    // The cancelled report left no event behind.
    EXPECT_EQ(events(QStringLiteral("Engine : Oil")), 0);
}

TEST_F(VehInspTest, TheReportListsFailedItemsWithinWholeDays) {
    const QString all107 = QString(107, QLatin1Char('1'));
    // A 0 marks a failed item, so this row must name items 0 and 91 in the report.
    QString failed = all107 + QStringLiteral("11");
    failed[0] = QLatin1Char('0');
    failed[91] = QLatin1Char('0');
    struct Row { const char* reg; const char* when; QString insp; const char* report; };
    // The first two rows lie just inside the days 1 to 2 March. The third is at midnight on 3
    // March and must stay out, so the end day counts up to but not including the next midnight.
    // The fourth tests the choice of vehicle.
    const Row rows[] = {
        {"INS 1 GP", "2015-03-01 00:30:00", failed, "Dented, left side"},
        {"INS 1 GP", "2015-03-02 23:59:30", all107 + QStringLiteral("11"), ""},
        {"INS 1 GP", "2015-03-03 00:00:00", all107 + QStringLiteral("00"), "outside"},
        {"INS 2 GP", "2015-03-02 10:00:00", all107 + QStringLiteral("11"), "other"},
    };
    for (const Row& r : rows)
        db().exec(QStringLiteral("insert into vehinsp (`user`, vehreg, driver, branch, insp, report, reso, resu, licexp, insdate) "
                                 "values ('Ann', ?, 'Ben', 'Borelo', ?, ?, 'OK', 'None', '2015-06-30', ?)"),
                  {QString::fromLatin1(r.reg), r.insp, QString::fromLatin1(r.report), QString::fromLatin1(r.when)});
    const QStringList one = fi::reportLines(db(), QStringLiteral("INS 1 GP"), QDate(2015, 3, 1), QDate(2015, 3, 2));
    // The heading and the two rows of INS 1 GP within the range.
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(one[0], QStringLiteral("Operator , Driver , Branch , Results , Remarks , Lic Exp , Ins Date , Report , 1 , 2 , 3 , 4 ,5 ,6 ,7 ,8 ,9, 10"));
    // The report text holds a comma and is therefore quoted, so it stays one field. The failed
    // items follow, each with its own trailing separator.
    EXPECT_EQ(one[1], QStringLiteral("Ann , Ben  , Borelo , OK , None , 30/Jun/2015 , 01/Mar/2015 00:30:00 , \"Dented, left side\" ,"
                                     "Engine : Oil , Back Hatch : Jack /  Spanners , "));
    EXPECT_EQ(one[2], QStringLiteral("Ann , Ben  , Borelo , OK , None , 30/Jun/2015 , 02/Mar/2015 23:59:30 ,  ,"));
    // The heading and three rows, since All adds the one of INS 2 GP.
    EXPECT_EQ(fi::reportLines(db(), QStringLiteral("All"), QDate(2015, 3, 1), QDate(2015, 3, 2)).size(), 4);
    // The slash becomes an underscore, as it would otherwise split the path, while the space
    // stays. Date and time parts are not padded: 09:05:03 gives 9_5_3.
    EXPECT_EQ(fi::reportName(QStringLiteral("AB/1 GP"), QDateTime(QDate(2015, 3, 7), QTime(9, 5, 3))), QStringLiteral("vehinsp_AB_1 GP_2015_3_7-9_5_3"));
    EXPECT_EQ(fi::csvField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));

    // Run writes the file under the reports folder.
    start();
    v->Button125Click();
    EXPECT_EQ(v->ComboBox59->itemText(0), QStringLiteral("All"));
    // No vehicle is chosen yet, so no file is written and lastReport stays empty.
    v->Button129Click();
    EXPECT_TRUE(v->lastReport.isEmpty());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Choose the vehicle (or All) for the report."));
    pick(v->ComboBox59, QStringLiteral("INS 2 GP"));
    // The same day at both ends covers that whole day, which finds the 10:00 row of INS 2 GP.
    v->DT92->setDate(QDate(2015, 3, 2));
    v->dt93->setDate(QDate(2015, 3, 2));
    v->Button129Click();
    QFile f(v->lastReport);
    // Opened without the Text flag, so Qt does not translate line ends and the two CRLF pairs,
    // heading and one row, can be counted.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), 2);
    // Two runs in one second: the first report keeps its file.
    sysinfo::setNow(QDateTime(QDate(2015, 3, 7), QTime(9, 5, 3)));
    v->Button129Click();
    const QString before = v->lastReport;
    v->Button129Click();
    EXPECT_NE(v->lastReport, before);
    EXPECT_TRUE(QFile::exists(before));
    EXPECT_TRUE(QFile::exists(v->lastReport));
}

TEST_F(VehInspTest, TheItemsStandInTheirGroupsBoxesUnderYAndNHeadings) {
    start();
    // Every item in its group's box, its N box under the box's "N" and its Y box under "Y".
    for (int i = 0; i < fi::kItems; ++i) {
        SCOPED_TRACE(fi::label(i).toStdString());
        auto* box = qobject_cast<QGroupBox*>(v->yes[size_t(i)]->parentWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title(), QString::fromLatin1(fi::items()[size_t(i)].group));
        EXPECT_EQ(v->no[size_t(i)]->parentWidget(), box);
        QLabel *y = nullptr, *n = nullptr;
        // Direct children only, so labels inside nested widgets are not taken for this box's
        // headings.
        for (QLabel* l : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (l->text() == QLatin1String("Y")) y = l;
            if (l->text() == QLatin1String("N")) n = l;
        }
        ASSERT_TRUE(y && n);
        // The geometries can be compared because headings and check boxes share one parent. For Y
        // only the height is checked; for N the left edges must also lie less than 6 pixels apart.
        EXPECT_LT(y->geometry().bottom(), v->yes[size_t(i)]->geometry().top());
        EXPECT_LT(std::abs(n->geometry().left() - v->no[size_t(i)]->geometry().left()), 6);
        EXPECT_LT(n->geometry().bottom(), v->no[size_t(i)]->geometry().top());
    }
    // The optional items join their groups' boxes.
    EXPECT_EQ(v->yes[107]->parentWidget(), v->yes[101]->parentWidget());
    EXPECT_EQ(v->yes[108]->parentWidget(), v->yes[93]->parentWidget());
    // The groups of one kind stand in a box of that kind.
    const std::pair<QString, QStringList> kinds[] = {
        {QStringLiteral("Lights"), {QStringLiteral("Front Lights"), QStringLiteral("Back Lights")}},
        {QStringLiteral("Bumpers"), {QStringLiteral("Front Bumper"), QStringLiteral("Back Bumper")}},
        {QStringLiteral("Panels"),
         {QStringLiteral("Right Front Panel"), QStringLiteral("Left Front Panel"), QStringLiteral("Right Back Panel"), QStringLiteral("Left Back Panel")}},
        {QStringLiteral("Front Doors"), {QStringLiteral("Left Front Door"), QStringLiteral("Right Front Door")}},
        {QStringLiteral("Back Doors"), {QStringLiteral("Right Back Door"), QStringLiteral("Left Back Door")}},
    };
    for (const auto& [kind, groups] : kinds) {
        SCOPED_TRACE(kind.toStdString());
        QGroupBox* outer = nullptr;
        for (QGroupBox* b : v->PageControl3->findChildren<QGroupBox*>())
            if (b->title() == kind) outer = b;
        ASSERT_TRUE(outer);
        QStringList inner;
        for (QGroupBox* b : outer->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) inner << b->title();
        // Compares the order too, so the groups must be listed above in the order in which the box
        // returns its children.
        EXPECT_EQ(inner, groups);
    }
}

TEST_F(VehInspTest, ThePanelsLookWholeOnEveryScreen) {
    for (const QSize& screen : checkedScreens()) {
        // Set before start(), so that the window is built for this size.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        start();
        choose();
        // Opens the defect report, so the four tabs are checked while it is showing.
        v->no[5]->setChecked(true);
        for (int t = 0; t < 4; ++t) {
            v->PageControl3->setCurrentIndex(t);
            EXPECT_WHOLE(v);
        }
        v->Button134Click();
        // Pressed with answers missing, so the layout is also checked with the warnings visible.
        v->Button127Click();
        EXPECT_WHOLE(v);
        v->no[5]->setChecked(true);
        EXPECT_WHOLE(v->Panel70);
        v->Button134Click();
        v->CancelClick();
        v->Button125Click();
        EXPECT_WHOLE(v->Panel69);
        // Drops the window so that the next size gets a new one; v must not be used until start()
        // sets it again.
        win.reset();
    }
    // Done after the loop so that the last size checked does not stay in force for later tests.
    sysinfo::setScreenSize({});
}

}  // namespace
