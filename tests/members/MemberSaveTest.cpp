/*
 * Checks what the member panel's saves leave in the tables and tell the operator. A test logs in,
 * puts rows on file, opens member 00001234, changes entries on the panel and saves, then compares
 * the stored rows, the movement rows in lidbeweeg and the texts caught in dialogs. Where a list is
 * set from code, its change handler is called by hand before the save. The later tests set faults
 * on win->db() around a press and count rows after it and after a further press, so that a save is
 * neither lost unnoticed nor made twice. They clear dialogs before the press, since its lists keep
 * growing otherwise.
 */
#include <QtGui/QAction>
#include <functional>

#include "MembersFixture.h"
#include "members/AlertsPanel.h"
#include "members/NotesTab.h"
#include "members/PolicySettingsPanel.h"
#include "shared/HeldSave.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

class MemberSaveTest : public MembersTest {
protected:
    // Ordering by tranid gives the index a fixed meaning, so mv[0] is the row with the lowest
    // number. The rows are copied into the vector and can be kept after the query result is gone.
    std::vector<db::Row> movements() {
        auto r = db().query(QStringLiteral("select * from lidbeweeg order by tranid"));
        return {r.begin(), r.end()};
    }
    // A member with its seventh alert shown, and the premiums of its plans and dependants.
    void givenAlertedMember() {
        givenPremium(1, 1, 0, 80, 8);
        givenPremium(1, 2, 0, 120, 12);
        givenPremium(1, 1, 2, 30, 3);
        Member x;
        x.flags = QStringLiteral("YNNNNNYNN");
        givenMember(x);
    }
};

// Moves a member from plan 1 to plan 2 with one dependant in force and one cancelled. The
// cancelled one must count neither in the amount to pay nor in the movement's CurrDep.
TEST_F(MemberSaveTest, SavingWritesTheRecordAndRepricesThePolicy) {
    loginAs();
    givenPremium(1, 1, 0, 80, 8);
    givenPremium(1, 2, 0, 120, 12, QStringLiteral("15000"));
    givenPremium(1, 2, 2, 35, 4);
    const QString tranid = givenMember({});
    givenDependant({});
    Dependant gone;
    gone.status = QStringLiteral("CANCELLED");
    givenDependant(gone);
    open(QStringLiteral("00001234"));

    m->Sur->setText(QStringLiteral("Mokoena-Dube"));
    // List positions start at 0 and stored plan codes at 1, so index 1 is saved as lidtipe 2.
    m->PolType->setCurrentIndex(1);
    m->PolTypeChange();
    EXPECT_FALSE(m->changesaved);
    EXPECT_FALSE(m->MemPrint->isEnabled());
    // Before the save the total is plan 2's premium alone. After it the member has been opened
    // again and the total reads 155, with the child's 35 added.
    EXPECT_EQ(m->TotPrem->text(), QStringLiteral("120"));
    m->SaveMemClick();

    const db::Row r = memberRow(tranid);
    EXPECT_EQ(r.str(u"sur"), QStringLiteral("Mokoena-Dube"));
    EXPECT_EQ(r.toInt(u"lidtipe"), 2);
    EXPECT_EQ(r.toInt(u"premie"), 120);
    EXPECT_EQ(r.toInt(u"initialpayment"), 155);   // 120 + the active child's 35
    // The cover is the text given with plan 2's premium row above, so it follows the plan chosen
    // and was not typed on the panel.
    EXPECT_EQ(r.str(u"coveramount"), QStringLiteral("15000"));
    auto mv = movements();
    ASSERT_EQ(mv.size(), 1u);
    EXPECT_EQ(mv[0].str(u"LidBeweegKode"), QStringLiteral("2"));
    EXPECT_EQ(mv[0].str(u"Now"), QStringLiteral("2"));
    EXPECT_EQ(mv[0].str(u"Prev"), QStringLiteral("1"));
    EXPECT_EQ(mv[0].str(u"CurrDep"), QStringLiteral("1"));
    EXPECT_EQ(mv[0].str(u"User"), QStringLiteral("John Smith"));
    EXPECT_TRUE(m->changesaved);
    EXPECT_EQ(m->TotPrem->text(), QStringLiteral("155"));
    EXPECT_EQ(m->CurrMemTipe, 2);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Member info opened."));   // reopened after the save

    // Saving without a change writes no movement.
    m->SaveMemClick();
    EXPECT_EQ(movements().size(), 1u);
}

// The record's, the contacts' and the dependant's edits hold no more than
// their columns, so a long entry is cut at typing, not refused at Save.
TEST_F(MemberSaveTest, EditsTakeNoMoreThanTheirColumnsHold) {
    loginAs();
    const QString tranid = givenMember({});
    open(QStringLiteral("00001234"));
    m->Pages->setCurrentWidget(m->Contacts);
    // Each row pairs an edit with the length its column takes; the column name serves only to
    // label a failure.
    struct Case { QLineEdit* edit; int length; const char* column; };
    const Case cases[] = {
        {m->Sur, 60, "sur"},        {m->Ini, 40, "ini"},          {m->Id, 20, "idno"},
        {m->MCode, 10, "zip"},      {m->PCode, 10, "physcode"},   {m->Cell, 30, "opmaak"},
        {m->TelH, 30, "telh"},      {m->TelW, 30, "telw"},        {m->ComboBox76->lineEdit(), 10, "grocery"},
        {m->BenId, 20, "benefid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(c.edit->maxLength(), c.length);
        // QLineEdit cuts text set from code at maxLength just as it cuts typing. Sur is given 65
        // sevens and must keep 60.
        c.edit->setText(QString(c.length + 5, QLatin1Char('7')));
        EXPECT_EQ(c.edit->text().size(), c.length);
    }
    // Id would otherwise go into the save as twenty sevens and the grocery entry as ten. Both are
    // replaced here, which is why idno and grocery are not among the columns read back below.
    m->Id->setText(QStringLiteral("8001015009087"));
    m->ComboBox76->setEditText(QString());
    // The contacts go first because the member save ends by opening the member again, and the
    // contact entries should be on file before that happens.
    m->SaveContClick();
    m->SaveMemClick();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const db::Row r = memberRow(tranid);
    EXPECT_EQ(r.str(u"sur"), QString(60, QLatin1Char('7')));
    EXPECT_EQ(r.str(u"zip"), QString(10, QLatin1Char('7')));
    EXPECT_EQ(r.str(u"opmaak"), QString(30, QLatin1Char('7')));

    m->AddDepenClick();
    // The std::pair of the first entry fixes the list's element type; the other two are converted
    // to it. Dropping it would leave the loop without a type to deduce.
    for (auto [edit, length] : {std::pair{m->NewDIni, 60}, {m->NewDSur, 60}, {m->NewDId, 20}}) {
        EXPECT_EQ(edit->maxLength(), length) << edit->objectName().toStdString();
        edit->setText(QString(length + 1, QLatin1Char('8')));
        EXPECT_EQ(edit->text().size(), length);
    }
}

// Three dependants are on file: one as given by default, one re-joined and one deceased.
// Cancelling the member must cancel the first two with the member's status date and leave the
// deceased one as it stands.
TEST_F(MemberSaveTest, CancellingCancelsTheDependantsInForce) {
    loginAs();
    const QString tranid = givenMember({});
    givenDependant({});
    Dependant rejoined;
    rejoined.status = QStringLiteral("re-joined");
    givenDependant(rejoined);
    Dependant dead;
    dead.status = QStringLiteral("DECEASED");
    givenDependant(dead);
    open(QStringLiteral("00001234"));
    // Index 5 is stored as status 6. The movement's Prev of 3 is the status the member had on file
    // before.
    m->Status->setCurrentIndex(5);
    m->StatusChange();
    m->StatusDay->setDate(QDate(2024, 6, 15));
    m->SaveMemClick();

    EXPECT_EQ(count(QStringLiteral("select count(*) from afhank where status = 'CANCELLED' and statusdate = '2024-06-15'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from afhank where status = 'DECEASED'")), 1);
    EXPECT_EQ(memberRow(tranid).toInt(u"status"), 6);
    auto mv = movements();
    ASSERT_EQ(mv.size(), 1u);
    EXPECT_EQ(mv[0].str(u"LidBeweegKode"), QStringLiteral("3"));
    EXPECT_EQ(mv[0].str(u"Now"), QStringLiteral("6"));
    EXPECT_EQ(mv[0].str(u"Prev"), QStringLiteral("3"));
    // CurrDep counts the dependants in force as the save found them, 2 here, though the same save
    // cancels both.
    EXPECT_EQ(mv[0].str(u"CurrDep"), QStringLiteral("2"));
    // Cancelled today: still editable; "Add Claim" is not.
    EXPECT_TRUE(m->SaveMem->isEnabled());
    EXPECT_FALSE(m->NewClaim->isEnabled());
}

TEST_F(MemberSaveTest, PensionerPlanAndGroceryMoney) {
    // Adds plan codes 3 to 21 with the names P3 to P21, so that the plan list has an entry for the
    // member's plan 21.
    for (int i = 3; i <= 21; ++i)
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, ?, ?)"),
                  {i, QStringLiteral("P%1").arg(i)});
    loginAs();
    // The premium row says 300, yet the member's premium must come out at 90: for this member the
    // amount is worked out without the table's figure.
    givenPremium(1, 21, 0, 300, 5);
    Member x;
    x.plan = 21;
    x.betmet = 10;
    x.grocery = QStringLiteral("500");
    x.bettot = QStringLiteral("2024/12/31");
    const QString tranid = givenMember(x);
    open(x.lidno);
    // These confirm that plan 21 and payment method 10 were loaded as the case needs; with another
    // choice shown, the amounts below would prove nothing.
    ASSERT_EQ(m->PolType->currentText(), QStringLiteral("P21"));
    ASSERT_EQ(m->PayMeth->currentText(), QStringLiteral("Pensioners"));
    m->ComboBox76->setEditText(QStringLiteral("2000"));
    m->SaveMemClick();
    EXPECT_EQ(memberRow(tranid).toInt(u"premie"), 90);   // 70 for the pensioner plan, 20 for the groceries
    EXPECT_EQ(memberRow(tranid).str(u"grocery"), QStringLiteral("2000"));
    auto mv = movements();
    ASSERT_EQ(mv.size(), 1u);
    // The grocery change is recorded in premium terms, one for each hundred: 500 gives Prev 5 and
    // 2000 gives Now 20. The plan is unchanged, so this is the only movement row.
    EXPECT_EQ(mv[0].str(u"LidBeweegKode"), QStringLiteral("4"));
    EXPECT_EQ(mv[0].str(u"Now"), QStringLiteral("20"));
    EXPECT_EQ(mv[0].str(u"Prev"), QStringLiteral("5"));
    // The movement takes effect the day after the paid-up date set above, 2024/12/31.
    EXPECT_EQ(mv[0].date(u"BeweegDatum"), QDate(2025, 1, 1));
}

// The connection goes as the first statement after the save is sent: the
// save stood and the operator is told so; a second press writes no second
// row (a movement, a dependant).
TEST_F(MemberSaveTest, ASaveThatStoodIsToldSavedWhenTheConnectionGoesAfterIt) {
    struct Case {
        const char* name;
        std::function<void()> enter;
        QPushButton* MembersPanel::*button;
        const char* rows;
        const char* told;
    };
    const Case cases[] = {
        {"member",
         [&] {
             m->PolType->setCurrentIndex(1);
             m->PolTypeChange();
         },
         &MembersPanel::SaveMem, "select count(*) from lidbeweeg", "The member's details are saved, but the member was not read again"},
        {"dependant",
         [&] { typeDependant(QStringLiteral("Thabo")); }, &MembersPanel::SaveDepen, "select count(*) from afhank", "The dependant is saved, but the list was not read again"},
    };
    loginAs();
    givenPremium(1, 1, 0, 80, 8);
    givenPremium(1, 2, 0, 120, 12);
    givenPremium(1, 1, 2, 30, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the expected count of 1 can only come from this case's
        // own save.
        for (const char* t : {"lededata", "afhank", "lidbeweeg"}) db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        givenMember({});
        open(QStringLiteral("00001234"));
        c.enter();
        dialogs.errors.clear();
        dialogs.messages.clear();
        dropAfterSave(win->db());
        (m->*c.button)->click();
        EXPECT_EQ(db().query(QString::fromLatin1(c.rows)).first().value(0).toLongLong(), 1);
        // The text may arrive as an error or as a message, so both lists are counted together. It
        // must be an ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(dialogs.errors.size() + dialogs.messages.size(), 1) << (dialogs.errors + dialogs.messages).join(QLatin1Char('|')).toStdString();
        const QString told = (dialogs.errors + dialogs.messages).first();
        EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.told))) << told.toStdString();
        (m->*c.button)->click();
        EXPECT_EQ(db().query(QString::fromLatin1(c.rows)).first().value(0).toLongLong(), 1) << "saved twice";
    }
}

// The server goes while the Save reads the member's account first: the
// outage is told once, and nothing is saved.
TEST_F(MemberSaveTest, AnOutageDuringTheAccountReadIsToldOnce) {
    loginAs();
    givenPremium(1, 1, 0, 80, 8);
    givenPremium(1, 2, 0, 120, 12);
    givenMember({});
    open(QStringLiteral("00001234"));
    m->PolType->setCurrentIndex(1);
    m->PolTypeChange();
    // The save reads the account only because it is not loaded yet. If opening the member had
    // loaded it, the fault below would never be set off.
    ASSERT_FALSE(m->accountloaded);
    dialogs.errors.clear();
    dialogs.messages.clear();
    bool gone = false;
    // Once the account read is about to be sent, gone stays true and the hook reports a fault for
    // each later call too, as with a server that does not come back. The hook refers to a local
    // variable, so it has to be taken off before the test ends.
    win->db().faults = [&gone](bool after, const QString& sql) {
        // The Accounts tab's read of the member's account columns.
        if (!after && sql.startsWith(QLatin1String("select benefdate, bettot"))) gone = true;
        return gone;
    };
    m->SaveMem->click();
    win->db().faults = nullptr;
    // Shows that the save did reach the account read; without it, a save that failed earlier could
    // pass the checks below.
    ASSERT_TRUE(gone);
    EXPECT_EQ(dialogs.errors.size() + dialogs.messages.size(), 1) << (dialogs.errors + dialogs.messages).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from lidbeweeg")).first().value(0).toLongLong(), 0);
}

// Every member save a button makes, under each fault at its COMMIT (or at
// its write where it had no key): told truly, and the next press writes
// nothing twice.
TEST_F(MemberSaveTest, EachSaveIsMadeOnceUnderEachFault) {
    loginAs();
    givenCodes(14, {QStringLiteral("SPOUSE")});
    givenAlertedMember();
    auto* n = win->get<NotesTab>();
    auto* a = win->get<AlertsPanel>();
    auto* p = win->get<PolicySettingsPanel>();
    int made = 0;
    const auto member = [&] {
        open(QStringLiteral("00001234"));
        m->Pages->setCurrentWidget(m->Home);
    };
    // Each entry gives a name, the steps that make the form ready, the button to press and the
    // query that counts the rows saved.
    pressUnderEachFault(
        win->db(), dialogs,
        {{"member",
          [&] {
              member();
              // Switches between the first two plans from whichever one is on file. A save without
              // a change writes no movement, so choosing a fixed plan would leave nothing to count
              // in a later round.
              m->PolType->setCurrentIndex(m->PolType->currentIndex() == 1 ? 0 : 1);
              m->PolTypeChange();
          },
          [&] { return m->SaveMem; }, QStringLiteral("select count(*) from lidbeweeg")},
         {"new dependant",
          [&] {
              member();
              // The number makes each round's dependant different from those saved in earlier
              // rounds.
              typeDependant(QStringLiteral("Thabo %1").arg(++made));
          },
          [&] { return m->SaveDepen; }, QStringLiteral("select count(*) from afhank")},
         {"note",
          [&] {
              member();
              m->Pages->setCurrentWidget(m->Notes);
              m->NewNote->click();
              n->NewDes->setText(QStringLiteral("Pens deduction"));
          },
          [&] { return n->BitBtn3; }, QStringLiteral("select count(*) from tblcomments")},
         {"alert comment",
          [&] {
              member();
              openAlertComments();
              a->Edit260->setText(QStringLiteral("Read them"));
          },
          [&] { return a->AddCommAler; }, QStringLiteral("select count(*) from alert")},
         {"premium row",
          [&] {
              win->action(QStringLiteral("PolicyInformation1"))->trigger();
              p->NewPolSett->click();
              typePremiumRow();
          },
          [&] { return p->OkNewPol; }, QStringLiteral("select count(*) from tblpremium")}});
}

// A save whose outcome stayed unknown, found on file at the next press: with
// the entries as held, the panel closes as after its save; changed since,
// what was entered stays, is told, and the press after saves it once. Not
// on file, the press saves what the form holds, told so when it changed
// since. Lost before COMMIT, the save is told as not saved, by its name.
TEST_F(MemberSaveTest, AHeldSaveKeepsWhatWasEnteredSinceFoundOnFileOrNot) {
    loginAs();
    givenAlertedMember();
    auto* n = win->get<NotesTab>();
    auto* a = win->get<AlertsPanel>();
    const struct {
        const char* what;
        std::function<void()> ready;
        QPushButton* button;
        std::function<void()> enter;        // entered after the held press
        std::function<QString()> entered;   // what the form holds
        QWidget* form;
        QString held, later;                // each once on file at the end
        QString name;                       // what the save is called when it was not saved
    } cases[] = {
        {"note",
         [&] {
             m->Pages->setCurrentWidget(m->Notes);
             m->NewNote->click();
             n->NewDes->setText(QStringLiteral("Pens deduction"));
         },
         n->BitBtn3, [&] { n->NewDes->setText(QStringLiteral("Card posted")); }, [&] { return n->NewDes->text(); }, m->NewNoteDes,
         QStringLiteral("select count(*) from tblcomments where TranDescr = 'Pens deduction'"),
         QStringLiteral("select count(*) from tblcomments where TranDescr = 'Card posted'"), QStringLiteral("The note \"Pens deduction\"")},
        {"alert comment",
         [&] {
             openAlertComments();
             a->Edit260->setText(QStringLiteral("Read them"));
         },
         a->AddCommAler, [&] { a->Edit260->setText(QStringLiteral("Read them again")); }, [&] { return a->Edit260->text(); }, m->Panel43,
         QStringLiteral("select count(*) from alert where comments = 'Read them'"),
         QStringLiteral("select count(*) from alert where comments = 'Read them again'"), QStringLiteral("The comment on ")},
        {"new dependant",
         [&] {
             m->Pages->setCurrentWidget(m->Home);
             typeDependant(QStringLiteral("Thabo"));
         },
         m->SaveDepen, [&] { m->NewDIni->setText(QStringLiteral("Lerato")); }, [&] { return m->NewDIni->text(); }, m->NewDepen,
         QStringLiteral("select count(*) from afhank where ini = 'Thabo'"), QStringLiteral("select count(*) from afhank where ini = 'Lerato'"),
         QStringLiteral("The dependant")},
    };
    for (const auto& k : cases)
        for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent, CommitFault::NotSent})
            for (const bool since : {false, true}) {
                // Unknown leaves the row on file, UnknownNotSent does not, and both leave the
                // operator unsure. NotSent is known to have failed, so its message says so
                // outright.
                const bool onFile = fault == CommitFault::Unknown, unknown = fault != CommitFault::NotSent;
                SCOPED_TRACE(std::string(k.what) + (onFile ? ", on file" : unknown ? ", not on file" : ", lost before COMMIT") +
                             (since ? ", entered since" : ", as held"));
                for (const char* t : {"tblcomments", "alert", "afhank"}) db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
                open(QStringLiteral("00001234"));
                k.ready();
                const QString held = k.entered();
                dialogs.errors.clear();
                dialogs.messages.clear();
                injectCommitFault(win->db(), fault);
                k.button->click();
                // Taken off so that the next press reaches the database and can look the held save
                // up or save again.
                win->db().faults = nullptr;
                ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
                if (unknown) {
                    EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String("may have been saved"))) << dialogs.errors[0].toStdString();
                } else {
                    EXPECT_TRUE(dialogs.errors[0].startsWith(k.name) &&
                                dialogs.errors[0].contains(QLatin1String(" was not saved: the connection to the database was lost")))
                        << dialogs.errors[0].toStdString();
                }
                if (since) k.enter();
                k.button->click();
                const QString told = dialogs.messages.join(QLatin1Char('\n'));
                EXPECT_EQ(told.contains(QLatin1String("found on file")), onFile) << told.toStdString();
                EXPECT_EQ(told.contains(held::kLaterKept), onFile && since) << told.toStdString();
                // Not on file and changed since: the earlier entries are told as not saved, the press saves these.
                EXPECT_EQ(told.contains(QLatin1String(" was not saved: it was looked up and is not on file, so this press saves the entries as they are now.")),
                          unknown && !onFile && since)
                    << told.toStdString();
                // The held entries are missing only when they never reached the file and were
                // changed before the second press, which then saved the new ones instead.
                EXPECT_EQ(count(k.held), onFile || !since ? 1 : 0);
                // The list was last cleared before the first press, so 1 means that the second
                // press added no error.
                EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
                // As after its save: closed; entered since and found on file: open with the entries.
                EXPECT_EQ(k.form->isHidden(), !(onFile && since));
                if (!since) continue;
                // Found on file with later entries, the second press saved nothing new, so a third
                // is needed. Not on file, the second press has already saved the later entries.
                if (onFile) {
                    EXPECT_NE(k.entered(), held);
                    k.button->click();
                    EXPECT_EQ(count(k.held), 1);
                }
                EXPECT_EQ(count(k.later), 1);
                EXPECT_TRUE(k.form->isHidden());
                EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            }
}

}  // namespace
