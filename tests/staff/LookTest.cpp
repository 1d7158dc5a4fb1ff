// The staff panels look whole on every screen, with data loaded and their
// dialogs shown.
#include <QtWidgets/QTextEdit>

#include "StaffFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "staff/ContactPanel.h"
#include "staff/DocPanel.h"
#include "staff/KeysPanel.h"
#include "staff/Rtf.h"
#include "staff/TrainPanel.h"
#include "staff/TrainingPanel.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Fills the database with long names and many rows, then walks the staff panels through their
// views, taking a picture and a wholeness check at each stop. The tests share one pattern: rows go
// in once before the loop, and each pass over checkedScreens() sets the size, logs in, drives the
// panels and drops the window. Panels are driven by calling their handlers directly, and whole()
// does both the picture and the check. The status lines are filled by hand with long texts, so the
// check meets a crowded label without the refusal having to be provoked.
class LookTest : public StaffTest {
protected:
    // The screen size is set through a free function and not through the fixture, so it is put
    // back to the empty size here; otherwise the last size of the loop could reach the next test
    // in the same process.
    void TearDown() override {
        sysinfo::setScreenSize({});
        StaffTest::TearDown();
    }
    // The picture is taken before the check, so a panel that fails has one too. The check does not
    // end the test, and the name in its message tells which view and screen width failed.
    void whole(QWidget* shown, const QString& name) {
        screenshot(shown, name);
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
    }
    void givenKeysAndDocs() {
        givenUser(QStringLiteral("Annemarie van der Westhuizen"), QStringLiteral("Borelo"));
        givenUser(QStringLiteral("Ben Mokoena"), QStringLiteral("Castry"));
        // A key goes in twice, as an entry of generics group 40 and as an issue in pkeys. The odd
        // numbers go to Annemarie van der Westhuizen and the even ones to Ben Mokoena, seven each,
        // so HO-1 is hers, as the holder text in the key test says.
        for (int i = 1; i <= 14; ++i) {
            db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc) "
                                     "values (40, 0, ?, ?, 'Head Office')"),
                      {QStringLiteral("HO-%1").arg(i), QStringLiteral("Strongroom door number %1, back passage").arg(i)});
            db().exec(QStringLiteral("insert into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch) values (?, now(), 'X', ?, ?, 'Head Office')"),
                      {i % 2 ? QStringLiteral("Annemarie van der Westhuizen") : QStringLiteral("Ben Mokoena"), QStringLiteral("HO-%1").arg(i),
                       QStringLiteral("Strongroom door number %1, back passage").arg(i)});
        }
        // The index entries carry the numbers 6 and 10, one digit and two. The documents added
        // below are named 6.1 to 6.25, so they belong to the first entry and the second has none.
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values "
                                 "(39, 1, '6 Cooling Facilities (Dials) and the mortuary fridges'), (39, 1, '10 Branch Level Quotations')"));
        // A table name cannot be bound to a placeholder, so it is put into the statement text
        // while the values are bound. The two tables get 25 documents each.
        for (const char* t : {"ops", "instruct"})
            for (int i = 1; i <= 25; ++i)
                db().exec(QStringLiteral("insert into %1 (opname, opdesc, branch, optext) values (?, ?, 'All', ?)").arg(QLatin1String(t)),
                          {QStringLiteral("6.%1 Checking the dials of the cold rooms").arg(i), QStringLiteral("What to check every morning and evening"),
                           staff::rtf::fromLines({QStringLiteral("/.b Heading"), QStringLiteral("A long line of text that explains the procedure")})});
        // One signed reading, in opsread only, whose description repeats a document's name in
        // full: the log refers to a document by its text and not by a number.
        db().exec(QStringLiteral("insert into opsread (name, `date`, description, hsign, signdate) values "
                                 "('Ben Mokoena', now(), '6.1 Checking the dials of the cold rooms', 'Y', curdate())"));
    }
};

TEST_F(LookTest, TheKeyRegisterLooksWholeOnEveryScreen) {
    givenKeysAndDocs();
    for (const QSize& screen : checkedScreens()) {
        // The size has to be in force before logIn(), because the panels are fetched from the
        // window of that login and are meant to be laid out for this screen.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        // Only the width goes into the picture names, for example Keys-1366 for a screen 1366
        // wide. The names stay distinct as long as the checked screens differ in width.
        const QString size = QString::number(screen.width());
        logIn();
        auto* k = win->get<KeysPanel>();
        k->Keys1Click();
        whole(k, QStringLiteral("Keys-") + size);
        // Cells are given as column, then row, and row 0 is the heading, so this is the first
        // column of the first person listed.
        k->sg64SelectCell(0, 1);
        k->HolderStatus->setText(QStringLiteral("Annemarie van der Westhuizen already holds key HO-1: nothing was recorded."));
        whole(k, QStringLiteral("KeysHolder-") + size);
        k->Button518Click();
        k->Button427Click();
        k->KeyStatus->setText(QStringLiteral("Type the key number and a description of four characters or more, and pick the branch."));
        whole(k, QStringLiteral("KeysAdmin-") + size);
        k->Button484Click();
        k->Button519Click();
        pick(k->ComboBox231, QStringLiteral("Annemarie van der Westhuizen"));
        // Qt sends a combo box's activated signal only for a user's choice, not for one made from
        // code, so the handler is called by hand after the pick.
        k->ComboBox231Change();
        k->sg61SelectCell(0, 1);
        pick(k->ComboBox232, QStringLiteral("key requires attention and not working"));
        k->ComboBox232Change();
        k->Button521Click();
        whole(k, QStringLiteral("KeysInventory-") + size);
        k->Button520Click();
        k->Button524Click();
        k->ReportWritten->setText(QStringLiteral("Written: /home/someone/reports/key_people-10-11-12.csv, /home/someone/reports/key_keys-10-11-12.csv"));
        whole(k, QStringLiteral("KeysReports-") + size);
        // Dropping the window ends the pass. The next logIn() then starts afresh under the next
        // size, and no dialog left open here is carried over.
        win.reset();
    }
}

TEST_F(LookTest, TheProcedureAndInstructionPanelsLookWholeOnEveryScreen) {
    givenKeysAndDocs();
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        logIn(QStringLiteral("Head Office"), QStringLiteral("Orin Halvest"));
        // Both panels are handled through their common base, so one loop body covers them. The
        // pointers belong to this pass and must not be used after win.reset().
        std::vector<staff::DocPanel*> panels{win->get<staff::OpPanel>(), win->get<staff::InstructPanel>()};
        win->get<staff::OpPanel>()->ReadOP1Click();
        win->get<staff::InstructPanel>()->ReadInstruction1Click();
        for (staff::DocPanel* p : panels) {
            // The object name keeps the two panels' pictures apart, since they go through the same
            // views at the same width.
            const QString name = p->objectName() + QLatin1Char('-') + size;
            p->menuClick();
            // The index view is pictured after this first click. The second click, one column to
            // the right, opens a document, and the edit view then works on that document.
            p->gridClick(0, 1);
            whole(p, name + QStringLiteral("-index"));
            p->gridClick(1, 1);
            p->editClick();
            whole(p, name + QStringLiteral("-edit"));
            p->searchOpen();
            p->search.text->setText(QStringLiteral("dials"));
            p->searchRun();
            whole(p, name + QStringLiteral("-search"));
            // Each dialog is closed before the next one is opened, so a picture shows the view it
            // is named after and not a leftover on top of it.
            p->searchClose();
            p->newClick();
            p->create.status->setText(QStringLiteral("The name must begin with the number of its index entry (a digit), as 6.1 Cooling."));
            whole(p, name + QStringLiteral("-create"));
            p->createCancel();
            p->deleteClick();
            whole(p, name + QStringLiteral("-delete"));
            p->deleteNo();
            p->log->open();
            p->log->employeeClick(0, 1);
            whole(p, name + QStringLiteral("-log"));
            p->log->addClick();
            whole(p, name + QStringLiteral("-logadd"));
            p->log->addCancelClick();
            p->log->viewOpen();
            p->log->viewClick();
            whole(p, name + QStringLiteral("-logview"));
            p->log->closeClick();
            // A panel without forms has a null pointer here. The forms and index-edit views, with
            // their status label, are visited only when it is set.
            if (p->forms) {
                p->formsOpen();
                p->formsStatus->setText(QStringLiteral("The file \"/home/someone/forms/cooling.doc\" is not a PDF document: only PDF documents are taken."));
                whole(p, name + QStringLiteral("-forms"));
                p->formsCloseClick();
                p->indexEditOpen();
                whole(p, name + QStringLiteral("-indexedit"));
                p->indexEditClose();
            }
        }
        win.reset();
    }
}

TEST_F(LookTest, TheTrainingManualsFlagsAndContactsLookWholeOnEveryScreen) {
    givenUser(QStringLiteral("Annemarie van der Westhuizen"), QStringLiteral("Borelo"));
    for (int i = 1; i <= 30; ++i) givenUser(QStringLiteral("Staff member number %1 of the branch").arg(i), QStringLiteral("Head Office"));
    // There is no where clause, so the flags go to the whole table, and the users must be in
    // before it runs. A character's position is its flag's position: the first four of the eleven
    // are set.
    db().exec(QStringLiteral("update users set traini = '11110000000'"));
    for (int i = 1; i <= 25; ++i)
        db().exec(QStringLiteral("insert into contacts (comp, pers, telland, telcell, add1, add2, add3, username, branch, canview) "
                                 "values (?, 'Mrs Thandeka Mokoena-Dlamini', '011 555 0101', '082 555 0199', '14 Long Street', 'Borelo Central', "
                                 "'Borelo 2001', 'John Smith', 'Head Office', 'Y')"),
                  {QStringLiteral("Castle Catering and Events number %1").arg(i)});
    for (int i = 1; i <= 18; ++i)
        db().exec(QStringLiteral("insert into trainme (opname, opdesc, branch) values (?, ?, 'All')"),
                  {QStringLiteral("Manual %1: greeting and seating the families").arg(i), QStringLiteral("What to say and where to stand, step by step")});
    // The description is the full name of manual 1 from the loop above; a change to that wording
    // has to be made in both places.
    db().exec(QStringLiteral("insert into trainread (name, `date`, description, hsign, signdate) values "
                             "('Annemarie van der Westhuizen', now(), 'Manual 1: greeting and seating the families', 'Y', curdate())"));
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        logIn();
        auto* t = win->get<staff::TrainPanel>();
        t->raningManual1Click();
        whole(t, QStringLiteral("traman-list-") + size);
        t->Button449Click();
        t->search.text->setText(QStringLiteral("Manual"));
        t->Button457Click();
        whole(t, QStringLiteral("traman-search-") + size);
        t->Button458Click();
        t->Button445Click();
        t->create.status->setText(QStringLiteral("The description needs six characters or more."));
        whole(t, QStringLiteral("traman-create-") + size);
        t->Button438Click();
        t->Button444Click();
        t->UploadStatus->setText(QStringLiteral("The file \"/home/someone/manuals/greeting.doc\" is not a PDF document: only PDF documents are taken."));
        whole(t, QStringLiteral("traman-upload-") + size);
        t->Button463Click();
        t->Button461Click();
        whole(t, QStringLiteral("traman-index-") + size);
        t->Button459Click();
        t->Button447Click();
        t->StringGrid12SelectCell(0, 1);
        whole(t, QStringLiteral("traman-log-") + size);
        t->Button452Click();
        t->Button453Click();
        whole(t, QStringLiteral("traman-logview-") + size);
        // The training flags and the contacts are visited in the same window and login as the
        // manuals, so they are also laid out with another panel already used.
        auto* flags = win->get<staff::TrainingPanel>();
        flags->raining1Click();
        flags->sg103SelectCell(0, 1);
        flags->Status->setText(QStringLiteral("The branch needs five characters or more: nothing was stored."));
        whole(flags, QStringLiteral("Training-") + size);
        auto* book = win->get<staff::ContactPanel>();
        book->MyContacts1Click();
        whole(book, QStringLiteral("contact-") + size);
        book->sg99SelectCell(0, 1);
        book->EditStatus->setText(QStringLiteral("This contact is no longer on file or no longer shared with you: nothing was stored."));
        whole(book, QStringLiteral("contact-edit-") + size);
        win.reset();
    }
}

}  // namespace
