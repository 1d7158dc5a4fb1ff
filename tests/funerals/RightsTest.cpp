// Every writing press of claims, notifications and funeral receipts asks its
// right of the users row as it stands at the press, not of the login's copy.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../members/MembersFixture.h"
#include "funerals/ArrangePanel.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/ClaimPanel.h"
#include "funerals/FunReceiptPanel.h"
#include "platform/db/Db.h"
#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "support/RightsTable.h"

using namespace testing_hvx;

namespace {

// Fixture that keeps a print recorder alive for the whole test, so a receipt that does get saved
// prints into it. TearDown drops the recorder first, then the printer list, the reverse of SetUp.
class FuneralRightsTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        rec = std::make_unique<print::Recorder>();
        // There is no where clause, so whichever branch a case works for has the same counters and
        // funbr set.
        db().exec(QStringLiteral("update branch set funbr = 'Y', funrec = 120, nextrec = 500, nextclaim = 41"));
    }
    void TearDown() override {
        rec.reset();
        print::setPrinterListForTests(std::nullopt);
        MembersTest::TearDown();
    }
    // Reads the first column of the first row, so it is meant for queries such as count(*) that
    // return a row even when nothing matches.
    qlonglong count(const QString& sql) { return db().query(sql).first().value(0).toLongLong(); }
    std::unique_ptr<print::Recorder> rec;
};

// Each case holds a name, the index of the right in question, the refusal expected, a step that
// fills the form, the press itself and a count of the rows that press writes. Where the refusal is
// shown in a caption, a last function reads it. Filling and pressing are separate, so the right
// can be changed in the database between them while the form stays as typed.
TEST_F(FuneralRightsTest, EachWritingPressAsksTheUsersRowAtThePress) {
    givenMember({});
    db().exec(QStringLiteral("insert into funeral (DecName, Branch, LidNo, AuthNo, Balance) values ('Thabo Nkosi', 'Borelo', '00001234', 'A1', "
                             "'1500.00')"));
    // The id has to be read straight after the insert, before another insert on this connection
    // replaces it.
    const qlonglong funeral = qlonglong(db().lastInsertId());
    loginAs();
    open(QStringLiteral("00001234"));
    auto* claim = win->get<ClaimDet>();
    auto* v = win->get<ViewArrange>();
    auto* receipt = win->get<FunReceipts>();
    // Stays null until the fill step of a notification case sets it. The lambdas capture it by
    // reference, so the press and the caption reader see the pointer set there; they must not run
    // before the fill step.
    ClaimNot* note = nullptr;
    const std::vector<RightCase> cases = {
        {"claim save", {6}, QStringLiteral("You may not capture or change a claim: the right \"Update Claims\" is not granted."),
         [&] {
             // The order matters: the claim is started from the Claims tab and the deceased chosen
             // with Goselect before the remaining fields are filled, so that the form is complete
             // and the right is what decides the save.
             m->Pages->setCurrentWidget(m->Claims);
             claim->selClaim();
             claim->SelectDec->setCurrentIndex(0);
             claim->Goselect();
             ui::choose(claim->PayTipe, QStringLiteral("Cash"));
             ui::choose(claim->ComboBox193, QStringLiteral("None"));
             ui::choose(claim->ClaimStatus, QStringLiteral("Accepted"));
             claim->EffDate->setDate(QDate(2024, 6, 10));
             claim->ClaimName->setText(QStringLiteral("Lerato Mokoena"));
         },
         [&] { claim->ClaimSave->click(); }, [&] { return count(QStringLiteral("select count(*) from claims")); },
         [&] { return claim->ClaimSaid->text(); }},
        {"claim notification", {13}, QStringLiteral("You may not save a claim notification: the right \"Submit Claim Note\" is not granted."),
         [&] {
             win->action(QStringLiteral("ClaimNotification1"))->trigger();
             note = win->get<ClaimNot>();
             note->BClaimNr->setText(QStringLiteral("BC-77"));
             note->DecNameList->setCurrentIndex(0);
             note->Cause->setEditText(QStringLiteral("Natural Causes"));
             note->ClaimType->setEditText(QStringLiteral("Funeral"));
             // ClaimTypeChange is called by hand because setEditText does not emit the activated
             // signal that a user's choice would.
             note->ClaimTypeChange();
             note->Reporting->setText(QStringLiteral("Lerato Mokoena"));
             note->Claimant->setText(QStringLiteral("Sipho Mokoena"));
         },
         [&] { note->SaveNot->click(); }, [&] { return count(QStringLiteral("select count(*) from claimnotify")); },
         [&] { return note->ErrorMess->text(); }},
        {"claim notification accepted", {14}, QStringLiteral("You may not accept or unaccept a claim notification: the right \"Accept Claim Note\" is not granted."),
         [&] {
             win->action(QStringLiteral("ClaimNotification1"))->trigger();
             note = win->get<ClaimNot>();
             // A number other than the BC-77 of the case before, so the two notifications stay
             // distinct.
             note->BClaimNr->setText(QStringLiteral("BC-78"));
             note->DecNameList->setCurrentIndex(0);
             note->Cause->setEditText(QStringLiteral("Natural Causes"));
             note->ClaimType->setEditText(QStringLiteral("Funeral"));
             note->ClaimTypeChange();
             note->Reporting->setText(QStringLiteral("Lerato Mokoena"));
             note->Claimant->setText(QStringLiteral("Sipho Mokoena"));
             note->Accepted->setEnabled(true);   // as shown at login, before the right was withdrawn
             // With the tick set, this save also accepts the notification and so falls under right
             // 14 as well as being a save. The count looks only at rows with Accepted = '1', so a
             // plain notification does not pass for an accepted one.
             note->Accepted->setChecked(true);
         },
         [&] { note->SaveNot->click(); }, [&] { return count(QStringLiteral("select count(*) from claimnotify where Accepted = '1'")); },
         [&] { return note->ErrorMess->text(); }},
        {"funeral receipt", {26}, QStringLiteral("You may not issue a funeral receipt: the right \"Funeral Receipt\" is not granted."),
         [&] {
             // The arrangement is put on the form by hand rather than through the register: the
             // state names the row inserted above, and the captions repeat its name, member number
             // and balance. The 500 paid stays below the 1500.00 owed. This case gives no caption
             // reader.
             v->state.NewFun = false;
             v->state.FunSel = funeral;
             v->FunBal->setText(QStringLiteral("1500.00"));
             v->FunName->setText(QStringLiteral("Thabo Nkosi"));
             v->FunLidno->setText(QStringLiteral("00001234"));
             receipt->IssueFunRecClick();
             receipt->FunRecAm->setText(QStringLiteral("500"));
             receipt->FunRecPayer->setText(QStringLiteral("Lindiwe Nkosi"));
         },
         [&] { receipt->FunRecSave->click(); }, [&] { return count(QStringLiteral("select count(*) from funrec")); }},
    };
    // The lambda changes rights through the user's id alone and is not handed the session, so the
    // copy taken at login is left as it was. That difference between row and copy is what the test
    // relies on.
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); }, cases);
}

}  // namespace
