// Claim notifications: the checklist and its outstanding documents, the
// save with the rights asked again, the two-copy slip, and the list.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>

#include "../members/MembersFixture.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/ClaimNotRules.h"
#include "funerals/Repat.h"
#include "platform/db/Db.h"
#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WelcomePanel.h"
#include "support/KeyedPresses.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

claimnot::Ticks all(bool v) {
    claimnot::Ticks t;
    t.fill(v);
    return t;
}

// A tick with index i stands at position i + 2 of the stored text. Position 1 has no tick of its
// own: it is 1 for a funeral claim and 0 for a cash claim. A document the claim does not require
// is stored as 1 even when its box is empty.
TEST(ClaimNotRules, ChecklistAndOutstandingDocuments) {
    struct Case { const char* name; claimnot::Ticks t; const char* type; const char* cause; const char* list; QStringList out; };
    // The medical report and the BI-1663 are required of a cash claim only. The same ticks
    // therefore give zeros at positions 10 and 17 for Cash, and a full row of ones with nothing
    // outstanding for Funeral.
    claimnot::Ticks noMedBi = all(true);
    noMedBi[8] = noMedBi[15] = false;   // positions 10 and 17
    // The police declaration is required only for an unnatural death. With a natural cause
    // position 11 is 1 even with no box ticked, which is the single 1 in the empty cash case.
    claimnot::Ticks noPolice = all(true);
    noPolice[9] = false;                // position 11
    // The last case clears tick 16, the final position, and a funeral claim then lists two lines
    // that read as one sentence. The empty cash claim has a 0 there too but lists no such line.
    const Case cases[] = {
        {"funeral, every box", all(true), "Funeral", "Natural Causes", "111111111111111111", {}},
        {"cash, no box", all(false), "Cash", "Natural Causes", "000000000010000000",
         {"     Claim Notification. ", "     Death Claim Notification.", "     Deceased Proof Of ID.", "     Claimant Proof Of ID.",
          "     HVX Affidavit. ", "     Medical Report.", "     Death Certificate.", "     BI-1663"}},
        {"cash without medical report and BI-1663", noMedBi, "Cash", "Natural Causes", "011111111011111101",
         {"     Medical Report.", "     BI-1663"}},
        {"funeral without them", noMedBi, "Funeral", "Natural Causes", "111111111111111111", {}},
        {"unnatural without the police", noPolice, "Funeral", "UnNatural Causes", "111111111101111111", {"     Police Declaration."}},
        {"natural without the police", noPolice, "Funeral", "Natural Causes", "111111111111111111", {}},
        {"funeral without its checklist", [] { auto t = all(true); t[16] = false; return t; }(), "Funeral", "Natural Causes",
         "111111111111111110", {"    Funeral Arrangements ", "         have not been done."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString type = QString::fromLatin1(c.type), cause = QString::fromLatin1(c.cause);
        // The stored text and the outstanding list are worked out from the same ticks, type and
        // cause, so a rule changed in one has to be changed in the other.
        EXPECT_EQ(claimnot::checklist(c.t, type, cause), QString::fromLatin1(c.list));
        EXPECT_EQ(claimnot::outstanding(c.t, type, cause), c.out);
    }
    // Read back, a document not required shows ticked.
    EXPECT_TRUE(claimnot::ticksOf(QStringLiteral("111111111111111111"))[8]);
    // A stored text that is too short reads as unticked beyond its end: tick 5 would be position
    // 7, and this text has two.
    EXPECT_FALSE(claimnot::ticksOf(QStringLiteral("11"))[5]);

    claimnot::Slip s;
    s.claimType = QStringLiteral("Funeral");
    s.now = QDateTime(QDate(2024, 6, 15), QTime(9, 5));
    std::map<int, QString> lines;
    // Keyed by line number, so each check names its place on the slip; a number that was not
    // printed gives an empty string and fails the comparison.
    for (const auto& [n, text] : claimnot::slipLines(s)) lines[n] = text;
    EXPECT_EQ(lines[24], QStringLiteral("    There are no outstanding documents."));
    EXPECT_EQ(lines[27], QStringLiteral("Tombstones claims must be done"));
    EXPECT_EQ(lines[30], QStringLiteral("otherwise additional cost will occur."));
    EXPECT_EQ(lines[31], QStringLiteral("End Page !"));
    // Month, hour and minute are printed without leading zeros: five past nine comes out as 9:5.
    EXPECT_EQ(lines[38], QStringLiteral("2024/6/15  9:5"));
}

class ClaimNotTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        // A fixed set of printers, with Office as the default, so the printer named in a job does
        // not depend on the machine running the tests.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
        db().exec(QStringLiteral("update branch set funbr = 'Y'"));
        givenMember({});
        Dependant d;
        givenDependant(d);
        // The second dependant is suspended and must stay out of the list of deceased, which
        // therefore offers two names and not three.
        d.ini = QStringLiteral("Zola"), d.status = QStringLiteral("SUSPENDED");
        givenDependant(d);
    }
    // The printer list and the screen size are held outside the fixture, so they are put back here
    // or the next test would inherit them.
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        sysinfo::setScreenSize({});
        MembersTest::TearDown();
    }
    ClaimNot* openNotification(const Operator& o = {}) {
        loginAs(o);
        // The spacing between slip lines; the tests work out positions from it, a line n lying at
        // n * 40 + 10.
        win->session.PrintSpaceRec = 40;
        open(QStringLiteral("00001234"));
        win->action(QStringLiteral("ClaimNotification1"))->trigger();
        return win->get<ClaimNot>();
    }
    void fill(ClaimNot* n, const QString& type) {
        n->BClaimNr->setText(QStringLiteral("BC-77"));
        n->DecNameList->setCurrentIndex(0);
        // An index is chosen first and the text typed over it, so the saved cause is the one given
        // here whatever the list holds.
        n->Cause->setCurrentIndex(0);
        n->Cause->setEditText(QStringLiteral("Natural Causes"));
        n->ClaimType->setEditText(type);
        // The handler is called directly, so the boxes and the authorisation field follow the type
        // without relying on which signal a typed text sends.
        n->ClaimTypeChange();
        n->Reporting->setText(QStringLiteral("Lerato Mokoena"));
        n->Claimant->setText(QStringLiteral("Sipho Mokoena"));
    }
    QString one(const QString& sql) {
        const db::Result r = db().query(sql);
        return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
    }
};

TEST_F(ClaimNotTest, ANotificationIsSavedWithItsChecklistAndTwoSlipsOnTheLoginPrinter) {
    // Made before the screen is used, so that the slips land in its list of jobs.
    print::Recorder rec;
    ClaimNot* n = openNotification();
    EXPECT_EQ(n->currnoti, QStringLiteral("0"));
    EXPECT_EQ(n->ComboBox260->count(), 0);
    EXPECT_EQ(n->DecNameList->count(), 2);   // the member and the active dependant
    EXPECT_EQ(n->DecNameList->itemText(0), QStringLiteral("TJ Mokoena MainMember"));
    EXPECT_EQ(n->Branch->currentText(), QStringLiteral("Borelo"));
    EXPECT_TRUE(n->SaveNot->isEnabled());

    // Pressed on an empty form, to show that the missing claim type is refused before anything is
    // filled in.
    n->SaveNot->click();
    EXPECT_EQ(n->ErrorMess->text(), QStringLiteral("Select Claim Type"));
    fill(n, QStringLiteral("Funeral"));
    for (QCheckBox* b : n->boxes) b->setChecked(true);
    // Box 14 is position 16 of the checklist, so the saved text has its single 0 there, and the
    // document must appear on the slip as outstanding.
    n->boxes[14]->setChecked(false);   // no death certificate yet
    n->SaveNot->click();
    EXPECT_EQ(n->ErrorMess->text(), QString());
    // concat_ws leaves out null columns, so a column left null would shorten the text and fail the
    // comparison instead of passing unseen.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', BranchClaim, LidNo, Deceased, CheckList, Accepted, `User`, branch, claimtype, Relation) "
                                 "from claimnotify")),
              QStringLiteral("BC-77|00001234|TJ Mokoena MainMember|111111111111111011|0|John Smith|Borelo|Funeral|0"));
    // One save prints two copies. The count must be asserted, since both are then examined the
    // same way.
    ASSERT_EQ(rec.jobs.size(), 2u);
    const QString ref = one(QStringLiteral("select tranid from claimnotify"));
    for (const auto& job : rec.jobs) {
        EXPECT_EQ(job->printer, QStringLiteral("Office"));
        const print::Call* line = job->findText(QStringLiteral("   Your Reference number : ") + ref);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->y, 12 * 40 + 10);
        const print::Call* doc = job->findText(QStringLiteral("     Death Certificate."));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->y, 24 * 40 + 10);
        EXPECT_TRUE(job->findText(QStringLiteral("End Page !")));
    }
    // The list was open: the opening runs again and shows it in front.
    EXPECT_FALSE(win->get<ClaimNotif>()->isHidden());
    EXPECT_EQ(win->get<ClaimNotif>()->St6->cell(2, 1), QStringLiteral("BC-77"));
}

TEST_F(ClaimNotTest, ACashClaimWithoutAnAuthorisationNumberPrintsNoSlipAndIsAcceptedFromTheList) {
    print::Recorder rec;
    ClaimNot* n = openNotification();
    fill(n, QStringLiteral("Cash"));
    // A cash claim shows the authorisation number field and locks the first box.
    EXPECT_FALSE(n->Edit636->isHidden());
    EXPECT_FALSE(n->boxes[0]->isEnabled());
    n->SaveNot->click();
    // Only position 11 is 1: the death was natural, so the police declaration is not needed. The
    // rest stays 0 because no box was ticked.
    EXPECT_EQ(one(QStringLiteral("select CheckList from claimnotify")), QStringLiteral("000000000010000000"));
    // The notification is saved all the same; it is only the slip that waits for the authorisation
    // number.
    EXPECT_TRUE(rec.jobs.empty());

    // The list (right 15) opens with the opening; a pick loads the row.
    win->action(QStringLiteral("ClaimNotification1"))->trigger();
    ClaimNotif* list = win->get<ClaimNotif>();
    EXPECT_FALSE(list->isHidden());
    // One heading row and one notification.
    EXPECT_EQ(list->St6->rowCount(), 2);
    EXPECT_EQ(list->St6->cell(1, 1), QStringLiteral("00001234"));
    // Another member on the member window: the slip keeps the notification's own.
    Member other;
    other.lidno = QStringLiteral("00005555");
    other.sur = QStringLiteral("Dube");
    givenMember(other);
    // The member window now shows another policy, so a save or slip that took the number from
    // there would carry 00005555.
    open(QStringLiteral("00005555"));
    list->St6SelectCell(0, 1);
    EXPECT_EQ(n->BClaimNr->text(), QStringLiteral("BC-77"));
    n->Accepted->setChecked(true);
    n->Edit636->setText(QStringLiteral("AU-1"));
    n->SaveNot->click();
    // authby is filled with the name of the operator who saved the number, and LidNo stays with
    // the member the notification was made for.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', Accepted, authnr, authby, LidNo) from claimnotify")),
              QStringLiteral("1|AU-1|John Smith|00001234"));
    // With the number given, this save prints the two copies held back before.
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_TRUE(rec.jobs[0]->findText(QStringLiteral("  Policy Nr : 00001234")));
    // Accepted, it leaves the refilled list; "Show All" brings it back.
    EXPECT_EQ(list->St6->cell(0, 1), QString());
    list->CheckBox521->click();
    EXPECT_EQ(list->St6->rowCount(), 12);
    EXPECT_EQ(list->St6->cell(2, 1), QStringLiteral("BC-77"));
}

// Without "Accept Claim Note" and "Auth Cash Claim" a save leaves the
// acceptance and the authorisation as they are.
TEST_F(ClaimNotTest, TheSaveAsksTheAcceptAndAuthoriseRightsAgain) {
    // The row is already accepted and authorised, so a save that wrote the screen's values would
    // visibly undo both.
    db().exec(QStringLiteral("insert into claimnotify (BranchClaim, LidNo, Deceased, CauseDeath, CheckList, Accepted, claimtype, datedone, "
                             "authnr) values ('BC-1', '00001234', 'TJ Mokoena MainMember', 'Natural Causes', '000000000010000000', '1', "
                             "'Cash', now(), 'OLD')"));
    Operator o;
    // Both rights are taken away before the login, so the operator starts without them.
    o.rights[14] = QLatin1Char('0');
    o.rights[136] = QLatin1Char('0');
    ClaimNot* n = openNotification(o);
    // The member has a notification on file, so the opening loads it and currnoti is its tranid,
    // not the "0" of a new one.
    EXPECT_EQ(n->currnoti, one(QStringLiteral("select tranid from claimnotify")));
    EXPECT_FALSE(n->Accepted->isEnabled());
    // A disabled box can still be changed from code, so the Save receives values this operator may
    // not set and has to drop them itself.
    n->Accepted->setChecked(false);
    n->Edit636->setText(QStringLiteral("NEW"));
    n->SaveNot->click();
    // The stored acceptance and number are unchanged although the screen held an empty box and
    // NEW.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', Accepted, authnr) from claimnotify")), QStringLiteral("1|OLD"));
}

TEST_F(ClaimNotTest, TheNotificationPanelsLookWholeOnEveryScreen) {
    // Fourteen rows with a long name and the longer cause of death fill the list, so a column or
    // row that does not fit has something to cut off.
    for (int i = 0; i < 14; ++i)
        db().exec(QStringLiteral("insert into claimnotify (BranchClaim, LidNo, Deceased, CauseDeath, DateDeath, Accepted, `User`, datedone) "
                                 "values ('BC-1', '00001234', 'Nomvula Thandeka Mokoena MainMember', 'UnNatural Causes', '2024-06-01', "
                                 "'0', 'John Smith', now())"));
    Operator o;
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        // Set before the window is made, so the panels are built for this screen.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        m = win->get<MembersPanel>();
        win->welcome->BitBtn1->click();
        open(QStringLiteral("00001234"));
        win->action(QStringLiteral("ClaimNotification1"))->trigger();
        ClaimNotif* list = win->get<ClaimNotif>();
        EXPECT_GT(list->St6->rowCount(), 10);
        EXPECT_WHOLE(list);
        list->St6SelectCell(0, 1);
        ClaimNot* n = win->get<ClaimNot>();
        n->ClaimType->setEditText(QStringLiteral("Cash"));
        // Cash brings up the authorisation field and the error line is filled below, so these are
        // on the panel when it is checked.
        n->ClaimTypeChange();
        n->ErrorMess->setText(QStringLiteral("Select Cause Of Death"));
        EXPECT_WHOLE(n);
        // Closes the window so the next screen size starts with a new one.
        win.reset();
    }
}

// A new notification and a new repatriation claim, under each fault at their
// write: told truly, and the next press writes nothing twice.
TEST_F(ClaimNotTest, EachNewClaimIsWrittenOnceUnderEachFault) {
    print::Recorder rec;
    ClaimNot* n = openNotification();
    auto* r = win->get<RepatClaimPan>();
    // Each entry gives a name, the steps that prepare a new record, the button to press and a
    // count of the rows written. The button is looked up by a function at the time of the press.
    pressUnderEachFault(win->db(), dialogs,
                        {{"notification",
                          [&] {
                              // The member's notification on file would open in its place.
                              db().exec(QStringLiteral("delete from claimnotify"));
                              win->action(QStringLiteral("ClaimNotification1"))->trigger();
                              fill(n, QStringLiteral("Funeral"));
                          },
                          [&] { return n->SaveNot; }, QStringLiteral("select count(*) from claimnotify")},
                         {"repatriation claim",
                          [&] {
                              m->Pages->setCurrentWidget(m->Claims);
                              // Starts a new claim from the member's Claims page, so the Save that
                              // follows inserts a row.
                              r->NewRepatClick();
                              r->Edit9->setText(QStringLiteral("Thabo Mokoena"));
                              r->ComboBox18->setCurrentIndex(1);
                          },
                          [&] { return r->SaveRepat; }, QStringLiteral("select count(*) from claimsrepat")}});
}

}  // namespace
