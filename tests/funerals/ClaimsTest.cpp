// Claims on a member: capture from the Claims tab, the deceased marked on the
// policy, updates and payment marks by the claim's own key, and the register.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "../members/MembersFixture.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/ClaimPanel.h"
#include "funerals/DemoFunerals.h"
#include "members/DemoMembers.h"
#include "funerals/Claims.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"
#include "shell/WelcomePanel.h"
#include "stock/Posting.h"

using namespace testing_hvx;

namespace {

// Drives the claim screens through their own widgets and handlers, then reads the database
// directly to see what was stored. A test seeds rows through db(), logs an operator in, opens a
// member, fills the claim form with start() and presses ClaimSave; one(), claimRow() and
// descriptions() then fetch the results. The window works through win->db(), a separate handle, so
// faults can be put on its connection while the checks still read through db(). The tests share
// the window and the member panel m, which exist only after a login. Later tests seed claims by
// SQL to cover the tab's list, payment marks, the register and the layout.
class ClaimsTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        // A fixed counter lets the tests state claim numbers outright: the first claim saved
        // becomes 41 and leaves 42 here, while a refused one must leave 41.
        db().exec(QStringLiteral("update branch set nextclaim = 41 where branchname = 'Borelo'"));
    }
    void TearDown() override {
        // The screen size is set through a free function and not held by the window, so it is
        // cleared here; that also covers a test that stopped at a failed ASSERT.
        sysinfo::setScreenSize({});
        MembersTest::TearDown();
    }
    // Logs in, opens the member and enters the Claims tab.
    ClaimDet* onClaimsTab(const QString& lidno, const Operator& o = {}) {
        // The login comes first because the window and its member panel, which the next lines use,
        // come with it.
        loginAs(o);
        open(lidno);
        m->Pages->setCurrentWidget(m->Claims);
        return win->get<ClaimDet>();
    }
    // Starts a claim for the deceased at `item` of the choose list and fills
    // what a save needs.
    void start(ClaimDet* d, int item) {
        d->selClaim();
        // A negative item takes the last entry, "Other". With a member and three dependants the
        // list has 5 entries: 0 is the member, 1 to 3 the dependants, and -1 becomes index 4.
        d->SelectDec->setCurrentIndex(item < 0 ? d->SelectDec->count() - 1 : item);
        // Goselect opens the form for the entry chosen above, so the choice has to be made before
        // it and the form's own fields are filled after it.
        d->Goselect();
        ui::choose(d->PayTipe, QStringLiteral("Cash"));
        // Tombstone "None" together with "Cash" asks for no tombstone reason, so a save made from
        // these values is not held up by that rule.
        ui::choose(d->ComboBox193, QStringLiteral("None"));
        ui::choose(d->ClaimStatus, QStringLiteral("Accepted"));
        // This date returns in the claim's EffectiveDate and, for a main member, in the policy's
        // datadr, the movement's BeweegDatum and the cancelled dependants' statusdate.
        d->EffDate->setDate(QDate(2024, 6, 10));
        d->ClaimName->setText(QStringLiteral("Lerato Mokoena"));
    }
    QString one(const QString& sql, const db::Params& p = {}) {
        const db::Result r = db().query(sql, p);
        return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
    }
    // Joins 18 columns in a fixed order and then the effective date, so one comparison covers the
    // whole claim. The expected text must follow this order, and tranid must belong to a stored
    // claim, because first() is taken without a check.
    QString claimRow(qlonglong tranid) {
        const db::Row r = db().query(QStringLiteral("select * from claims where tranid = ?"), {tranid}).first();
        QStringList out;
        for (const char* c : {"LidNo", "ClaimNr", "DeceasedIni", "DeceasedSur", "DeceasedId", "ClaimRelate", "cashfuneral", "ClaimStatus",
                              "ClaimAmount", "FuneralAmount", "Grocery", "tombnr", "paid", "ClaimSettled", "ClaimApp", "polduration",
                              "claimuser", "ClaimSur"})
            out << r.str(QString::fromLatin1(c));
        // The date is read as a date and written in ISO form, so the comparison does not depend on
        // how the database returns it as text.
        out << r.date(u"EffectiveDate").toString(Qt::ISODate);
        return out.join(QLatin1Char('|'));
    }
    // Callers take audits().size() before an action and pass it as `from`, which leaves out rows
    // written earlier, such as those of opening the member. With nothing added since, the list is
    // empty.
    QStringList descriptions(size_t from) {
        QStringList out;
        const auto all = audits();
        for (size_t i = from; i < all.size(); ++i) out << all[i].description;
        return out;
    }
};

TEST(ClaimRules, PolicyDurationDeceasedIdAndTombstoneReason) {
    // Calendar months are counted and the days ignored: November 2010 to February 2016 is 6 * 12 -
    // 9 = 63 months, 5 years and 3 months, although the 15th had not been reached. The next line
    // shows the same with 48 months, from the 28th to the 3rd.
    EXPECT_EQ(claims::policyDuration(QDate(2010, 11, 15), QDate(2016, 2, 3)), QStringLiteral("5 Years 3 Months"));
    EXPECT_EQ(claims::policyDuration(QDate(2012, 2, 28), QDate(2016, 2, 3)), QStringLiteral("4 Years 0 Months"));
    const QDate today(2024, 6, 15);
    // Thirteen characters pass, even with a year far back. Six pass when they begin with this year
    // or last year, here 24 or 23, so 220101 fails. Lengths 7, 12 and 0 fail, whatever year they
    // start with.
    const std::pair<const char*, bool> ids[] = {{"9912319999999", true}, {"240101", true}, {"230705", true},
                                                {"220101", false}, {"2401011", false}, {"240101500908", false}, {"", false}};
    for (auto [id, ok] : ids) EXPECT_EQ(claims::deceasedIdAccepted(QString::fromLatin1(id), today), ok) << id;
    // Early in a year "last year" is the year twelve months back.
    EXPECT_TRUE(claims::deceasedIdAccepted(QStringLiteral("230101"), QDate(2024, 1, 5)));
    // The first call is the case that asks for a reason. The next four each change one argument of
    // it: a tombstone chosen, cash, another plan, or "1" in place of "0". The last two keep "77"
    // and differ in the final number alone, where 3 asks and 2 does not.
    const QString plan = QStringLiteral("AA Plan A Economy");
    EXPECT_TRUE(claims::tombReasonNeeded(QStringLiteral("Funeral"), plan, QStringLiteral("None"), QStringLiteral("0"), 0));
    EXPECT_FALSE(claims::tombReasonNeeded(QStringLiteral("Funeral"), plan, QStringLiteral("ST003"), QStringLiteral("0"), 0));
    EXPECT_FALSE(claims::tombReasonNeeded(QStringLiteral("Cash"), plan, QStringLiteral("None"), QStringLiteral("0"), 0));
    EXPECT_FALSE(claims::tombReasonNeeded(QStringLiteral("Funeral"), QStringLiteral("Plan A"), QStringLiteral("None"), QStringLiteral("0"), 0));
    EXPECT_FALSE(claims::tombReasonNeeded(QStringLiteral("Funeral"), plan, QStringLiteral("None"), QStringLiteral("1"), 0));
    EXPECT_TRUE(claims::tombReasonNeeded(QStringLiteral("Funeral"), plan, QStringLiteral("None"), QStringLiteral("77"), 3));
    EXPECT_FALSE(claims::tombReasonNeeded(QStringLiteral("Funeral"), plan, QStringLiteral("None"), QStringLiteral("77"), 2));
}

// The main member's claim: one transaction marks the open policy row (not the
// number's other row), its movement and the live dependants only.
TEST_F(ClaimsTest, AMainMemberClaimMarksThePolicyRowAndCancelsTheLiveDependants) {
    const QString policy = givenMember({});
    Member other;
    // Another plan under the same member number gives a second policy row, which the claim must
    // leave at status 3.
    other.plan = 2;
    const QString otherPolicy = givenMember(other);
    Dependant d;
    const QString active = givenDependant(d);
    // The same Dependant is reused with a new name and status. "re-joined" in small letters counts
    // as live and is cancelled by the claim; SUSPENDED below does not and keeps its status.
    d.ini = QStringLiteral("Sipho"), d.status = QStringLiteral("re-joined");
    const QString rejoined = givenDependant(d);
    d.ini = QStringLiteral("Ayanda"), d.status = QStringLiteral("SUSPENDED");
    const QString suspended = givenDependant(d);
    // Opened by its key: the first policy row of the number.
    loginAs();
    m->openMember(QStringLiteral("00001234"));
    // The checks below compare this policy with the other one, so they mean something only if this
    // row is the one that is open.
    ASSERT_EQ(m->currentPolicy(), policy);
    m->Pages->setCurrentWidget(m->Claims);
    ClaimDet* det = win->get<ClaimDet>();
    // Counted before start(), because the row "New claim process started." is written while the
    // claim is being started and is checked at the end.
    const size_t before = audits().size();
    start(det, 0);
    EXPECT_EQ(det->DecIni->text(), QStringLiteral("TJ"));
    EXPECT_EQ(det->Claimrelate->currentText(), QStringLiteral("Main Member"));
    // No number is taken while the form is open. It comes from the branch counter on saving, so a
    // claim that is dropped or refused uses none up.
    EXPECT_EQ(det->ClaimNr->text(), QStringLiteral("<Auto Allocate>"));
    EXPECT_EQ(det->PolDur->text(), QStringLiteral("4 Years 5 Months"));
    EXPECT_EQ(det->SelectDec->count(), 5);   // the member, three dependants, "Other"
    det->ClaimSave->click();

    const db::Result saved = db().query(QStringLiteral("select tranid from claims"));
    ASSERT_EQ(saved.size(), 1u);
    // cashfuneral is 0 for "Cash", and the empty piece between two bars is tombnr, which stays
    // blank for the tombstone "None". An opened claim is read back by the same rule, with 1 shown
    // as "Funeral".
    EXPECT_EQ(claimRow(saved.first().toInt(u"tranid")),
              QStringLiteral("00001234|41|TJ|Mokoena|8001015009087|Main Member|0|Accepted|0|0|0||N|0|N|4 Years 5 Months|John Smith|"
                             "Lerato Mokoena|2024-06-10"));
    EXPECT_EQ(one(QStringLiteral("select nextclaim from branch where branchname = 'Borelo'")), QStringLiteral("42"));
    // Status 7 replaces the seeded 3, and datadr takes the claim's effective date and not the day
    // of the save.
    EXPECT_EQ(one(QStringLiteral("select concat(status, ' ', datadr) from lededata where tranid = ?"), {policy}), QStringLiteral("7 2024-06-10"));
    EXPECT_EQ(one(QStringLiteral("select status from lededata where tranid = ?"), {otherPolicy}), QStringLiteral("3"));
    // The movement names the new status before the old one: `Now` is 7 and `Prev` is 3. Reading
    // without a where clause also shows that the number's other policy got no movement, since
    // one() would return whichever row came first.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', LidBeweegKode, Lidno, `Now`, `Prev`, BeweegDatum, `User`, `Blank`, CurrPrem) "
                                 "from lidbeweeg")),
              QStringLiteral("3|00001234|7|3|2024-06-10|John Smith|1|100"));
    EXPECT_EQ(one(QStringLiteral("select concat(status, ' ', statusdate) from afhank where tranid = ?"), {active}),
              QStringLiteral("CANCELLED 2024-06-10"));
    EXPECT_EQ(one(QStringLiteral("select status from afhank where tranid = ?"), {rejoined}), QStringLiteral("CANCELLED"));
    EXPECT_EQ(one(QStringLiteral("select status from afhank where tranid = ?"), {suspended}), QStringLiteral("SUSPENDED"));
    // Cells are addressed as column, row, with the headings in row 0. Column 0 holds the claim
    // number and column 6 the row's own key, which tells claims with equal numbers apart.
    EXPECT_EQ(m->claimGrid()->cell(0, 1), QStringLiteral("41"));
    EXPECT_EQ(m->claimGrid()->cell(6, 1), QString::number(saved.first().toInt(u"tranid")));
    // A save that succeeds hides the form; one that is refused or left in doubt keeps it open. The
    // other tests read success from this too.
    EXPECT_TRUE(det->isHidden());
    EXPECT_EQ(m->currentPolicy(), policy);
    // The list counts from 0, so the stored status 7 is shown at index 6.
    EXPECT_EQ(m->Status->currentIndex(), 6);
    const QStringList said = descriptions(before);
    EXPECT_TRUE(said.contains(QStringLiteral("New claim process started.")));
    EXPECT_TRUE(said.contains(QStringLiteral("Claim add / update complete.")));
}

// The answer to a claim's COMMIT is lost and the server is out of reach while
// the save looks for its key: the clerk reads which claim may stand, and the
// next press looks it up before saving, so the claim is on file once whether
// or not it had committed.
TEST_F(ClaimsTest, AClaimWhoseOutcomeIsUnknownIsLookedUpByTheNextPress) {
    givenMember({});
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"));
    const QString what = QStringLiteral("The claim for TJ Mokoena");
    // Both faults look the same to the clerk. With Unknown the COMMIT took effect, with
    // UnknownNotSent it did not, and the second press must end with one claim in either case.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        // Both rounds share one database and one window, so the first round's claim and movement
        // are removed and the policy is set back to 3. The claim counter is not reset, which is
        // why this test counts rows and does not name claim numbers.
        for (const char* table : {"claims", "lidbeweeg"}) db().exec(QStringLiteral("delete from ") + QString::fromLatin1(table));
        db().exec(QStringLiteral("update lededata set status = 3"));
        open(QStringLiteral("00001234"));
        m->Pages->setCurrentWidget(m->Claims);
        // Cleared for each round, so that the single error expected below belongs to this round's
        // save.
        dialogs.errors.clear();
        dialogs.messages.clear();
        start(det, 0);
        // Put in place after start(), so that the fault meets the save and not the work of opening
        // the form.
        injectCommitFault(win->db(), fault);
        det->ClaimSave->click();
        // The fault is lifted before the second press, which must reach the server to look the
        // claim up.
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.errors[0].startsWith(what + QStringLiteral(" may have been saved: "))) << dialogs.errors[0].toStdString();
        EXPECT_EQ(one(QStringLiteral("select count(*) from claims")), committed ? QStringLiteral("1") : QStringLiteral("0"));
        // The form stays open with its contents, which is what lets the clerk press again for the
        // same claim.
        EXPECT_FALSE(det->isHidden());

        det->ClaimSave->click();   // the same claim again
        EXPECT_EQ(one(QStringLiteral("select count(*) from claims")), QStringLiteral("1"));
        // The movement is counted as well as the claim, because a second save would write both
        // again. One error in the list means that the second press added none.
        EXPECT_EQ(one(QStringLiteral("select count(*) from lidbeweeg")), QStringLiteral("1"));
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(det->isHidden());
        if (committed) {
            // Asserted first because last() may not be called on an empty list. In the round
            // without a commit the claim is simply saved now, so no such message is expected
            // there.
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.last(), what + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
        }
        EXPECT_EQ(m->Status->currentIndex(), 6);   // the member read again, deceased
    }
}

// The connection dies as the first statement after a claim's COMMIT is sent:
// the claim stands, and the clerk reads its number and what was not done.
TEST_F(ClaimsTest, WorkAfterTheCommitThatFailsSaysTheClaimIsSaved) {
    givenMember({});
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"));
    start(det, 0);
    // Taken after start(), so the completion row found below can only come from the save.
    const size_t before = audits().size();
    // The drop is armed just before the press. The save itself commits, and the reading of the
    // member that follows it is what fails.
    dropAfterCommit(win->db());
    det->ClaimSave->click();
    win->db().faults = nullptr;
    EXPECT_EQ(one(QStringLiteral("select count(*) from claims")), QStringLiteral("1"));
    ASSERT_FALSE(dialogs.errors.isEmpty());
    // Only the start is compared: the claim number, the name, the step that was not done and the
    // cause. What follows the line break is left open.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Claim 41 for TJ Mokoena is saved, but the member was not read again: "
                                                            "the connection to the database was lost.\n")))
        << dialogs.errors[0].toStdString();
    // No dialog may say "not saved", since a clerk who read that would capture the same claim a
    // second time.
    for (const QString& e : dialogs.errors) EXPECT_FALSE(e.contains(QLatin1String("not saved"))) << e.toStdString();
    EXPECT_TRUE(descriptions(before).contains(QStringLiteral("Claim add / update complete.")));
    // The grid shows the new claim even though the member could not be read again.
    EXPECT_EQ(m->claimGrid()->cell(0, 1), QStringLiteral("41"));

    // Its update: the audit rows go with it, and the clerk reads plainly
    // that it is saved and what was not done.
    ASSERT_TRUE(win->connectionReady());
    m->Pages->setCurrentWidget(m->Claims);
    // Clearing the flag makes ClaimsEnter fetch the list from the database; while it is set, an
    // entry only writes its audit row.
    m->setClaimsLoaded(false);
    det->ClaimsEnter();
    det->ClaimGridSelectCell(0, 1);
    // Shows that the stored claim is open in the form, so the save below is an update and not a
    // new claim.
    ASSERT_EQ(det->cclaimnr, QStringLiteral("41"));
    det->CauseDeath->setText(QStringLiteral("Natural causes"));
    dialogs.errors.clear();
    const size_t updating = audits().size();
    dropAfterCommit(win->db());
    det->ClaimSave->click();
    win->db().faults = nullptr;
    EXPECT_EQ(one(QStringLiteral("select CauseDeath from claims")), QStringLiteral("Natural causes"));
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Claim 41 is saved, but the member was not read again: "
                                                            "the connection to the database was lost.\n")))
        << dialogs.errors[0].toStdString();
    // An update leaves two audit rows with this wording. The filter looks for part of the text,
    // without the full stop, so a longer description counts as well.
    EXPECT_EQ(descriptions(updating).filter(QStringLiteral("Claim add / update complete")).size(), 2);
}

// The claim rights are asked when a handler runs, not only by the buttons
// the login enabled: starting or saving a claim needs "Update Claims", a
// payment mark a claim finance user.
TEST_F(ClaimsTest, StartingSavingAndMarkingAClaimAskForTheirRightsAtTheClick) {
    givenMember({});
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"));
    // The form is opened while the right still stands, so the save is the first step to meet its
    // withdrawal.
    start(det, 0);
    ASSERT_FALSE(det->isHidden());
    storeRights(win->session.userId, {6}, false);   // "Update Claims", withdrawn meanwhile
    // The button is still enabled from the login, so the refusal has to come from the handler
    // asking for the stored right again.
    det->ClaimSave->click();
    EXPECT_EQ(one(QStringLiteral("select count(*) from claims")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select status from lededata")), QStringLiteral("3"));
    EXPECT_EQ(det->ClaimSaid->text(), QStringLiteral("You may not capture or change a claim: the right \"Update Claims\" is not granted."));
    // The form is closed first, so that finding it hidden after Goselect shows that the start was
    // refused.
    det->ClaimCancelClick();
    det->selClaim();
    EXPECT_TRUE(det->SelectClaim->isHidden());
    det->Goselect();
    EXPECT_TRUE(det->isHidden());

    // A saved claim opened by one who is not a claim finance user: the box
    // ticked from code records nothing.
    storeRights(win->session.userId, {6}, true);
    db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimStatus, paid) values ('00001234', '5', 'Waiting', 'N')"));
    m->setClaimsLoaded(false);
    det->ClaimsEnter();
    det->ClaimGridSelectCell(0, 1);
    ASSERT_EQ(det->cclaimnr, QStringLiteral("5"));
    // click() ticks the box before its handler runs, so a refusal has to take the tick away again
    // as well as leave the row at 'N'.
    det->claimpaid->click();
    EXPECT_FALSE(det->claimpaid->isChecked());
    EXPECT_EQ(one(QStringLiteral("select paid from claims")), QStringLiteral("N"));
    EXPECT_TRUE(lastOf(dialogs.errors).contains(QStringLiteral("claim finance users"))) << lastOf(dialogs.errors).toStdString();
}

TEST_F(ClaimsTest, ADependantIsMarkedAloneAndAStillBornChildChangesNoRow) {
    givenMember({});
    Dependant d;
    // The child is stored before the spouse, so the choose list reads member 0, child 1, spouse 2.
    d.rel = 2;
    const QString child = givenDependant(d);
    d.ini = QStringLiteral("Naledi"), d.rel = 1;
    const QString spouse = givenDependant(d);
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"));
    start(det, 2);   // the spouse
    EXPECT_EQ(det->DecIni->text(), QStringLiteral("Naledi"));
    EXPECT_EQ(det->Claimrelate->currentText(), QStringLiteral("Dependant"));
    det->DecID->setText(QStringLiteral("240301"));
    det->ClaimSave->click();
    EXPECT_EQ(one(QStringLiteral("select status from afhank where tranid = ?"), {spouse}), QStringLiteral("DECEASED"));
    EXPECT_EQ(one(QStringLiteral("select status from afhank where tranid = ?"), {child}), QStringLiteral("ACTIVE"));
    EXPECT_EQ(one(QStringLiteral("select status from lededata")), QStringLiteral("3"));
    // A movement records a change of the member's own policy status, and a dependant's claim
    // changes none.
    EXPECT_EQ(one(QStringLiteral("select count(*) from lidbeweeg")), QStringLiteral("0"));

    m->Pages->setCurrentWidget(m->Claims);
    start(det, -1);   // "Other": a still-born child
    EXPECT_EQ(det->Claimrelate->currentText(), QStringLiteral("Still Born"));
    // No stored person stands behind "Other", so the name and the ID are typed in.
    det->DecIni->setText(QStringLiteral("B"));
    det->DecSur->setText(QStringLiteral("Mokoena"));
    det->DecID->setText(QStringLiteral("240610"));
    det->ClaimSave->click();
    // group_concat sets nothing between the two columns and a comma between rows, hence
    // 41Dependant,42Still Born. The numbers also show that the counter moved on once for each
    // claim.
    EXPECT_EQ(one(QStringLiteral("select group_concat(ClaimNr, ClaimRelate order by tranid) from claims")),
              QStringLiteral("41Dependant,42Still Born"));
    // The same statuses as after the first claim: the second one touched neither dependant.
    EXPECT_EQ(one(QStringLiteral("select group_concat(status order by tranid) from afhank")), QStringLiteral("ACTIVE,DECEASED"));
}

// A refused claim says which field failed, stores nothing, and is not
// audited as complete.
TEST_F(ClaimsTest, ARefusedClaimSaysWhyAndStoresNothing) {
    givenMember({});
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"));
    // `status` false leaves the claim status unchosen; `said` is the start of the message
    // expected.
    struct Case { const char* id; bool status; const char* said; };
    // The lengths are 7, 12 and 6, the last with a year too far back. The fourth ID is valid, so
    // the missing status is the one thing left to refuse.
    const Case cases[] = {
        {"8001015", true, "The deceased's ID Nr must have 13 characters"},
        {"800101500908", true, "The deceased's ID Nr must have 13 characters"},
        {"220101", true, "The deceased's ID Nr must have 13 characters"},
        {"8001015009087", false, "Choose the Claim Status."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starting afresh refills the form, so a bad ID or an emptied status from one case does
        // not carry over into the next.
        start(det, 0);
        det->DecID->setText(QString::fromLatin1(c.id));
        if (!c.status) det->ClaimStatus->setCurrentIndex(-1);
        // Taken after start(), so the list examined holds what the press itself wrote.
        const size_t before = audits().size();
        det->ClaimSave->click();
        EXPECT_TRUE(det->ClaimSaid->text().startsWith(QString::fromLatin1(c.said))) << det->ClaimSaid->text().toStdString();
        EXPECT_FALSE(det->isHidden());
        EXPECT_FALSE(descriptions(before).contains(QStringLiteral("Claim add / update complete.")));
    }
    // The tombstone reason, while asked, must be given.
    m->PolType->addItem(QStringLiteral("AA Plan A Economy"));
    // This plan asks for a reason when a funeral is claimed without a tombstone, so changing the
    // payment type below is enough to bring up Edit759.
    m->PolType->setCurrentIndex(m->PolType->count() - 1);
    start(det, 0);
    ui::choose(det->PayTipe, QStringLiteral("Funeral"));
    det->PayTipeChange();
    EXPECT_FALSE(det->Edit759->isHidden());
    det->ClaimSave->click();
    EXPECT_EQ(det->ClaimSaid->text(), QStringLiteral("Give the reason for no tombstone (TombStone ir)."));
    // With a tombstone chosen no reason is needed, so the field goes away again.
    ui::choose(det->ComboBox193, QStringLiteral("ST003"));
    det->ComboBox193Change();
    EXPECT_TRUE(det->Edit759->isHidden());
    // These three checks cover the five refused presses together: no claim, no number used up and
    // the policy still at 3.
    EXPECT_EQ(one(QStringLiteral("select count(*) from claims")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select nextclaim from branch where branchname = 'Borelo'")), QStringLiteral("41"));
    EXPECT_EQ(one(QStringLiteral("select status from lededata")), QStringLiteral("3"));
}

// The tab lists the number's claims, then its repatriation claims, and each
// entry leaves its audit row; a first entry costs one round trip.
TEST_F(ClaimsTest, TheClaimsTabListsClaimsAndRepatriationsAndAuditsEachEntry) {
    givenMember({});
    // The second row belongs to another member number and must not turn up in the list.
    db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimDate, DateOfDeath, DeceasedIni, DeceasedSur, ClaimStatus) "
                             "values ('00001234', '7', '2024-05-02', '2024-04-30', 'AB', 'Davad', 'Waiting'), "
                             "('00009999', '8', '2024-05-02', '2024-04-30', 'CD', 'Other', 'Waiting')"));
    db().exec(QStringLiteral("insert into claimsrepat (LidNo, DateReceived, DecName, DateDeath, ClaimStatus) "
                             "values ('00001234', '2024-05-03 10:00', 'Thabo Mokoena', '2024-05-01', 'Open')"));
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"));
    // onClaimsTab has already entered the tab once, so the flag is cleared to make the next entry
    // count as a first one.
    m->setClaimsLoaded(false);
    const size_t before = audits().size();
    const quint64 trips = win->db().stats().roundTrips;
    det->ClaimsEnter();
    // One round trip has to carry the claims, the repatriation claims and the audit row together.
    EXPECT_EQ(win->db().stats().roundTrips - trips, 1u);
    ui::StringGrid* g = m->claimGrid();
    const QString repat = one(QStringLiteral("select tranid from claimsrepat"));
    // A repatriation row carries its own key in column 0, the full name in column 2 and an R in
    // column 6; its time of day is dropped. The first row is compared over six columns, leaving
    // out its key. The blank third row shows that the list ends there.
    const QStringList want[] = {{"7", "02/May/2024", "AB", "Davad", "30/Apr/2024", "Waiting"},
                                {repat, "03/May/2024", "Thabo Mokoena", "", "01/May/2024", "Open", "R"},
                                {"", "", "", "", "", "", ""}};
    for (int row = 1; row <= 3; ++row)
        for (int col = 0; col < want[row - 1].size(); ++col) EXPECT_EQ(g->cell(col, row), want[row - 1][col]) << col << "," << row;
    det->ClaimsEnter();   // loaded: the audit row alone
    EXPECT_EQ(descriptions(before), QStringList({QStringLiteral("Claims Viewed."), QStringLiteral("Claims Viewed.")}));
    const AuditRow a = lastAudit();
    EXPECT_EQ(a.user, win->session.UserName);
    EXPECT_EQ(a.member, QStringLiteral("00001234"));
    EXPECT_EQ(a.mac, win->session.mymac);
    // One distinct value means that entries which load the list and entries which do not write the
    // same user, member and machine.
    EXPECT_EQ(one(QStringLiteral("select count(distinct concat_ws('|', `User`, Member, mac)) from accesslog where Description = 'Claims Viewed.'")),
              QStringLiteral("1"));
}

// The demo's claim roads: a member with a paid and an open claim and a
// repatriation claim, the register's lists, notifications waiting.
TEST_F(ClaimsTest, TheDemoClaimsCanBeWalked) {
    members::seedDemoMembers(db());
    funerals::seedDemoFunerals(db(), stock::api());
    // The number is looked up by surname, so the test does not depend on which one the demo data
    // hands out.
    ClaimDet* det = onClaimsTab(one(QStringLiteral("select lidno from lededata where sur = 'Dlamini'")));
    ui::StringGrid* g = m->claimGrid();
    // Cells are column, row: two claims by status, then the repatriation row by its R, and an
    // empty fourth row to show that nothing follows.
    EXPECT_EQ(QStringList({g->cell(5, 1), g->cell(5, 2), g->cell(6, 3), g->cell(0, 4)}),
              QStringList({QStringLiteral("Completed"), QStringLiteral("Waiting"), QStringLiteral("R"), QString()}));
    det->ClaimGridSelectCell(0, 1);
    EXPECT_TRUE(det->claimpaid->isChecked());
    det->ClaimGridSelectCell(0, 2);
    EXPECT_FALSE(det->claimpaid->isChecked());
    EXPECT_TRUE(det->ClaimSave->isEnabled());
    win->action(QStringLiteral("Claims1"))->trigger();
    ClaimPan* pan = win->get<ClaimPan>();
    // Each of the four lists must hold at least one claim; the button's name in the message tells
    // which list was empty.
    for (QRadioButton* b : {pan->ClaimWait, pan->ClaimAcc, pan->ClaimComp, pan->ClaimSett}) {
        b->click();
        EXPECT_FALSE(pan->ClaimsGrid->cell(0, 1).isEmpty()) << b->objectName().toStdString();
    }
    ClaimNotif* notes = win->get<ClaimNotif>();
    notes->open();
    // Row 2 filled and row 3 empty: the waiting notifications end at row 2.
    EXPECT_FALSE(notes->St6->cell(0, 2).isEmpty());
    EXPECT_EQ(notes->St6->cell(0, 3), QString());
}

// Two branches' claims with one number: the opened claim alone is updated
// and marked paid.
TEST_F(ClaimsTest, TwoBranchesSameNumberUpdatesAndMarksOnlyTheOpenClaim) {
    givenMember({});
    // Inside this loop m is the member number and hides the panel of the same name. Both claims
    // get number 5, so the number alone cannot tell them apart.
    for (const char* m : {"00001234", "00009999"})
        db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, DeceasedIni, DeceasedSur, ClaimStatus, ClaimSettled, paid, "
                                 "cashfuneral, tombnr, Grocery) values (?, '5', 'AB', 'Davad', 'Waiting', '0', 'N', '1', '', '0')"),
                  {QString::fromLatin1(m)});
    Operator finance;
    // The payment marks below need a claim finance user; the default operator is refused them.
    finance.branch = QStringLiteral("Finance");
    ClaimDet* det = onClaimsTab(QStringLiteral("00001234"), finance);
    ASSERT_EQ(m->claimGrid()->cell(0, 1), QStringLiteral("5"));
    ASSERT_EQ(m->claimGrid()->cell(0, 2), QString());
    det->ClaimGridSelectCell(0, 1);
    EXPECT_FALSE(det->isHidden());
    // The stored values are turned back into choices: a blank tombnr shows "None" and cashfuneral
    // 1 shows "Funeral".
    EXPECT_EQ(det->ComboBox193->currentText(), QStringLiteral("None"));
    EXPECT_EQ(det->PayTipe->currentText(), QStringLiteral("Funeral"));
    EXPECT_FALSE(det->ComboBox104->isHidden());
    EXPECT_EQ(det->Label2013->text(), QStringLiteral("Not Paid"));
    ui::choose(det->ClaimStatus, QStringLiteral("Completed"));
    det->ClaimSave->click();
    // Listed in the order of the keys, so the first value is the opened claim and the second is
    // the other member's claim with the same number.
    EXPECT_EQ(one(QStringLiteral("select group_concat(ClaimStatus order by tranid) from claims")), QStringLiteral("Completed,Waiting"));
    EXPECT_EQ(m->claimGrid()->cell(5, 1), QStringLiteral("Completed"));

    // Qt does nothing when the page set is already the current one, so going to Home first makes
    // the next line a real entry of the tab.
    m->Pages->setCurrentWidget(m->Home);
    m->Pages->setCurrentWidget(m->Claims);
    det->ClaimGridSelectCell(0, 1);
    det->Button363->click();
    EXPECT_FALSE(det->Panel13->isHidden());
    det->claimpaid->click();
    // coalesce is needed because group_concat leaves out a row whose joined value is null. Without
    // it the unpaid claim would vanish from the result instead of showing as N-.
    EXPECT_EQ(one(QStringLiteral("select group_concat(paid, coalesce(paidwho, '-') order by tranid) from claims")),
              QStringLiteral("YJohn Smith,N-"));
    // A mark can be set once: the box is disabled as soon as it is stored, and stays so when the
    // claim is opened again.
    EXPECT_FALSE(det->claimpaid->isEnabled());
    EXPECT_TRUE(det->Label2013->text().startsWith(QStringLiteral("John Smith "))) << det->Label2013->text().toStdString();
    det->CheckBox467->click();
    EXPECT_EQ(one(QStringLiteral("select group_concat(coalesce(grocpaid, '-') order by tranid) from claims")), QStringLiteral("Y,-"));
    // Opened again: both boxes ticked and disabled.
    det->ClaimGridSelectCell(0, 1);
    EXPECT_TRUE(det->claimpaid->isChecked());
    EXPECT_FALSE(det->claimpaid->isEnabled());
    EXPECT_FALSE(det->CheckBox467->isEnabled());
}

TEST_F(ClaimsTest, TheRegisterListsByStatusForViewersAndOpensForUpdaters) {
    givenMember({});
    // Seeds a claim whose grocery mark is already set while its payment mark is not, so that
    // opening it later shows the two apart.
    auto claim = [&](const char* status, const char* settled) {
        db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, DeceasedIni, DeceasedSur, ClaimStatus, ClaimSettled, paid, grocpaid, "
                                 "grocwho, Grocery, polduration) values ('00001234', '7', 'AB', 'Davad', ?, ?, 'N', 'Y', 'Silas Varnell', "
                                 "'300', '2 Years 1 Months')"),
                  {QString::fromLatin1(status), QString::fromLatin1(settled)});
    };
    claim("Waiting", "0");
    claim("InValid", "0");
    claim("Accepted", "1");
    // Eight completed claims are one more than the seven rows that the grid keeps below its
    // heading, so this list has to grow.
    for (int i = 0; i < 8; ++i) claim("Completed", "0");
    Operator o;
    o.branch = QStringLiteral("Finance");
    loginAs(o);
    win->action(QStringLiteral("Claims1"))->trigger();
    ClaimPan* pan = win->get<ClaimPan>();
    // Reads the status column of the rows in use; the blank rows that fill up a short list are
    // skipped.
    auto listed = [&] {
        QStringList out;
        for (int r = 1; r < pan->ClaimsGrid->rowCount(); ++r)
            if (!pan->ClaimsGrid->cell(0, r).isEmpty()) out << pan->ClaimsGrid->cell(4, r);
        return out.join(QLatin1Char(','));
    };
    EXPECT_TRUE(pan->ClaimWait->isChecked());
    EXPECT_EQ(listed(), QStringLiteral("Waiting"));
    EXPECT_EQ(pan->ClaimsGrid->cell(2, 1), QStringLiteral("ABDavad"));
    // One claim still gives 8 rows, the heading and seven below it. Eight completed claims give 9,
    // and all eleven give 12.
    EXPECT_EQ(pan->ClaimsGrid->rowCount(), 8);
    pan->ClaimSett->click();
    EXPECT_EQ(listed(), QStringLiteral("Accepted"));
    EXPECT_FALSE(pan->ClaimWait->isChecked());
    pan->ClaimComp->click();
    EXPECT_EQ(pan->ClaimsGrid->rowCount(), 9);
    pan->ClaimAll->click();
    EXPECT_EQ(pan->ClaimsGrid->rowCount(), 12);
    EXPECT_TRUE(listed().contains(QStringLiteral("InValid")));
    pan->ClaimAcc->click();
    EXPECT_EQ(pan->ClaimsGrid->rowCount(), 8);
    // Opened from the register: every field, the grocery mark included.
    pan->ClaimsGridSelectCell(0, 1);
    // The Accepted claim is settled too, so it stands both in the settled list and in the accepted
    // list it was opened from.
    ClaimDet* det = win->get<ClaimDet>();
    EXPECT_FALSE(det->isHidden());
    EXPECT_EQ(det->ClaimFrom, QStringLiteral("S"));
    EXPECT_EQ(det->Groc->text(), QStringLiteral("300"));
    EXPECT_EQ(det->PolDur->text(), QStringLiteral("2 Years 1 Months"));
    EXPECT_TRUE(det->CheckBox467->isChecked());
    EXPECT_FALSE(det->CheckBox467->isEnabled());
    EXPECT_TRUE(det->Button363->isEnabled());
    ui::choose(det->ClaimStatus, QStringLiteral("Completed"));
    det->ClaimSave->click();
    // Saving from the register must reach the stored claim, although no member was opened in this
    // test.
    EXPECT_EQ(one(QStringLiteral("select count(*) from claims where ClaimStatus = 'Accepted'")), QStringLiteral("0"));
}

TEST_F(ClaimsTest, WithoutTheRightsTheRegisterNeitherListsNorOpens) {
    givenMember({});
    db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimStatus) values ('00001234', '7', 'Waiting')"));
    Operator o;
    o.rights[6] = QLatin1Char('0');   // "Update Claims"
    loginAs(o);
    // The handler is called directly and not through the menu, so the test meets the handler's own
    // checks. Listing needs "View Claims" alone, while opening needs "Update Claims".
    win->get<ClaimPan>()->Claims1Click();
    ClaimPan* pan = win->get<ClaimPan>();
    EXPECT_EQ(pan->ClaimsGrid->cell(0, 1), QStringLiteral("7"));
    pan->ClaimsGridSelectCell(0, 1);
    EXPECT_TRUE(win->get<ClaimDet>()->isHidden());
    // Destroys the first window and its panels, so `pan` may not be used from here on; the lines
    // below fetch the panel again from the new window.
    win.reset();
    Operator v;
    v.code = QStringLiteral("VIEWLESS");
    v.rights[5] = QLatin1Char('0');   // "View Claims"
    loginAs(v);
    win->get<ClaimPan>()->Claims1Click();
    EXPECT_EQ(win->get<ClaimPan>()->ClaimsGrid->cell(0, 1), QString());
    // An empty grid has to come with some text, so that the clerk does not take it for a register
    // without claims.
    EXPECT_FALSE(win->get<ClaimPan>()->ClaimsMore->text().isEmpty());
}

TEST_F(ClaimsTest, TheClaimPanelsLookWholeOnEveryScreen) {
    givenMember({});
    givenDependant({});
    // Nine claims with a long surname give the grid more rows than its usual minimum and wide
    // cells to fit.
    for (int i = 0; i < 9; ++i)
        db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, DeceasedIni, DeceasedSur, ClaimStatus, ClaimSettled) "
                                 "values ('00001234', ?, 'AB', 'Davad-Mokoena', 'Waiting', '0')"),
                  {QString::number(100 + i)});
    Operator o;
    // The operator is stored once, ahead of the loop, and each pass only logs in to a new window.
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        // Set before the window is made, so that it is built for this screen.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        // The last pass destroyed its window, so m has to point into the new one before open() and
        // the tab are used.
        m = win->get<MembersPanel>();
        win->welcome->BitBtn1->click();
        open(QStringLiteral("00001234"));
        m->Pages->setCurrentWidget(m->Claims);
        ClaimDet* det = win->get<ClaimDet>();
        EXPECT_GT(m->claimGrid()->rowCount(), 9);
        det->selClaim();
        // Checked before Goselect, which moves on from the choose list to the claim form.
        EXPECT_WHOLE(det->SelectClaim);
        det->SelectDec->setCurrentIndex(0);
        det->Goselect();
        ui::choose(det->ClaimStatus, QStringLiteral("Waiting"));
        det->ClaimStatusChange();
        // The longest refusal text is put in by hand, so the layout is checked with the label at
        // its fullest.
        det->ClaimSaid->setText(QStringLiteral("The deceased's ID Nr must have 13 characters, or 6 for a child born this year or last year."));
        // Opens the payment panel, Panel13, so that it is part of the form being checked.
        det->Button363Click();
        EXPECT_WHOLE(det);
        win->get<ClaimPan>()->Claims1Click();
        win->get<ClaimPan>()->ClaimAllClick();
        EXPECT_WHOLE(win->get<ClaimPan>());
        // The window goes before the next size is set; the panel pointers of this pass end with
        // it.
        win.reset();
    }
}

}  // namespace
