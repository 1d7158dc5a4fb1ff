// Head office's three votes: rejections at each vote, three different
// operators, two operators applying the same request at once, older-form
// rows, a change that cannot be applied, and the queue and detail panels.
#include <QtWidgets/QPlainTextEdit>

#include "AmendFixture.h"
#include "support/Race.h"
#include "signup/AmendQueue.h"
#include "signup/AmendRules.h"
#include "support/RightsTable.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Writes change requests straight into branchchanges, casts head office's votes on them and checks
// the rows that result: the request, the member, the comments and the reference counter. The first
// tests call amend::castVote directly, one of them from two connections at once; the last two work
// through the queue and detail panels. A vote that is cast takes the next number from the Head
// Office row in branch, starting at 70 here, so the expected references are a running count of the
// votes in the test. Votes 1 and 2 must both be cast, by different operators, before vote 3 can
// decide.
class VotesTest : public AmendTest {
protected:
    qlonglong given(int code, const QStringList& cv, const QDate& date, const QString& policy, const QString& branch = QStringLiteral("Borelo"),
                    const QString& memberTranId = {}) {
        db::Params p{policy, QString::number(code)};
        // value() fills missing entries with empty strings, so the nine cv placeholders are bound
        // however short the list is.
        for (int i = 0; i < 9; ++i) p << cv.value(i);
        // An empty branch or member id is bound as a bare db::Value and not as an empty string;
        // the older-form test relies on this.
        p << date << (branch.isEmpty() ? db::Value() : db::Value(branch)) << (memberTranId.isEmpty() ? db::Value() : db::Value(memberTranId));
        // The post box and the cell number are fixed here and come back in the detail panel as the
        // details the branch confirmed.
        db().exec(QStringLiteral("insert into branchchanges (lidno, poltranid, changetype, cv1, cv2, cv3, cv4, cv5, cv6, cv7, cv8, cv9, "
                                 "changedate1, branch, MemberTranId, operator, status, pa1, telc) "
                                 "values ('00001234', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'John Smith', 'Waiting', 'PO Box 77', '0837776666')"),
                  p);
        return qlonglong(db().lastInsertId());
    }
    // Voter and vote are separate arguments so that a test can let one operator try two votes. The
    // comment is long enough to pass the length check.
    amend::VoteResult cast(int voterNo, qlonglong id, int vote, bool accept) {
        return amend::castVote(db(), voter(voterNo), id, vote, accept, QStringLiteral("Checked, documents in order"));
    }
    // The number the next vote will get: with 70 here the first vote takes 70 and leaves 71.
    int namend() { return count(QStringLiteral("select namend from branch where branchname = 'Head Office'")); }
    QString status(qlonglong id) { return row(QStringLiteral("select status from branchchanges where tranid = ?"), {id}).str(u"status"); }
    // Oldest first, so last() is the note of the latest decision.
    QStringList notes() {
        QStringList out;
        for (const db::Row& r : rows(QStringLiteral("select TranDescr from tblcomments order by tranid"))) out << r.str(u"TranDescr");
        return out;
    }
};

const QStringList kLuxury = {QStringLiteral("Change plan to luxury")};

TEST_F(VotesTest, ARejectionAtEachVote) {
    const QString pol = givenMember(paidUp());

    // Rejected at vote 1: still waiting, and votes 2 and 3 may still accept it.
    const qlonglong first = given(5, kLuxury, QDate(2024, 8, 1), pol);
    amend::VoteResult r = cast(1, first, 1, false);
    EXPECT_EQ(r.refusal, amend::Refusal::None);
    // The counter's value before the vote; the vote then moves it on to 71.
    EXPECT_EQ(r.reference, 70);
    EXPECT_EQ(status(first), QStringLiteral("Waiting"));
    EXPECT_EQ(row(QStringLiteral("select vote1res from branchchanges where tranid = ?"), {first}).str(u"vote1res"), QStringLiteral("Reject"));
    // A rejection at vote 1 does not decide the request, so no note is written yet.
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_EQ(cast(2, first, 2, true).refusal, amend::Refusal::None);
    r = cast(3, first, 3, true);
    EXPECT_EQ(r.refusal, amend::Refusal::None);
    EXPECT_TRUE(r.applied);
    // Two acceptances after the first rejection are enough: the plan is now 21.
    EXPECT_EQ(memberRow(pol).toInt(u"lidtipe"), 21);
    // The note quotes the reference of the deciding vote, the third of 70, 71 and 72.
    EXPECT_EQ(notes(), QStringList{QStringLiteral("Amend accepted %1 Auth 72 Branch Borelo").arg(first)});
    const db::Row accepted = row(QStringLiteral("select * from branchchanges where tranid = ?"), {first});
    EXPECT_EQ((QStringList{accepted.str(u"vote1ref"), accepted.str(u"vote2ref"), accepted.str(u"vote3ref")}), (QStringList{"70", "71", "72"}));
    EXPECT_EQ(accepted.str(u"vote3"), QStringLiteral("Head Voter 3"));

    // Rejected at vote 2: decided, noted, and vote 3 is closed.
    const qlonglong second = given(5, kLuxury, QDate(2024, 8, 1), pol);
    EXPECT_EQ(cast(1, second, 1, true).refusal, amend::Refusal::None);
    r = cast(2, second, 2, false);
    EXPECT_EQ(r.refusal, amend::Refusal::None);
    EXPECT_EQ(status(second), QStringLiteral("Rejected"));
    // This request's votes took 73 and 74, and the rejection at vote 2 is the one that decides.
    EXPECT_EQ(notes().last(), QStringLiteral("Amend rejected %1 Auth 74 Branch Borelo").arg(second));
    EXPECT_EQ(row(QStringLiteral("select TranComment from tblcomments order by tranid desc limit 1")).str(u"TranComment"),
              QStringLiteral("Change policy plan Change plan to luxury     01/Aug/2024 Checked, documents in order"));
    EXPECT_EQ(cast(3, second, 3, true).refusal, amend::Refusal::NotOpen);
    // Five votes were cast, three on the first request and two on the second: 70 + 5 = 75. The
    // refused third vote took no number.
    EXPECT_EQ(namend(), 75);

    // Rejected at vote 3: decided, noted, nothing applied.
    const qlonglong third = given(5, {QStringLiteral("Change plan to economy")}, QDate(2024, 8, 1), pol);
    cast(1, third, 1, true);
    cast(2, third, 2, true);
    r = cast(3, third, 3, false);
    EXPECT_EQ(r.refusal, amend::Refusal::None);
    // The vote itself succeeds, with no refusal, yet nothing is applied; callers need both fields
    // to tell a rejection from an applied change.
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(status(third), QStringLiteral("Rejected"));
    // Still the plan set by the first request, not the economy plan of this one.
    EXPECT_EQ(memberRow(pol).toInt(u"lidtipe"), 21);
    // The one row belongs to the first request; neither rejected request added another.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidbeweeg")), 1);
    // One note for each decided request: an acceptance and two rejections.
    EXPECT_EQ(notes().size(), 3);
}

TEST_F(VotesTest, ThreeDifferentOperatorsAndAComment) {
    const QString pol = givenMember(paidUp());
    const qlonglong id = given(5, kLuxury, QDate(2024, 8, 1), pol);
    // Two letters are too few for a comment, and the refusal leaves vote 1 open for the same
    // operator on the next line.
    EXPECT_EQ(amend::castVote(db(), voter(1), id, 1, true, QStringLiteral("ok")).refusal, amend::Refusal::ShortComment);
    EXPECT_EQ(cast(1, id, 1, true).refusal, amend::Refusal::None);
    EXPECT_EQ(cast(1, id, 2, true).refusal, amend::Refusal::SameVoter);
    EXPECT_EQ(cast(2, id, 3, true).refusal, amend::Refusal::NotOpen);   // vote 2 first
    EXPECT_EQ(cast(2, id, 2, true).refusal, amend::Refusal::None);
    // The third voter must differ from both earlier ones, so voter 1 and voter 2 are each refused.
    EXPECT_EQ(cast(1, id, 3, true).refusal, amend::Refusal::SameVoter);
    EXPECT_EQ(cast(2, id, 3, true).refusal, amend::Refusal::SameVoter);
    // Five attempts were refused and two votes were cast: 70 + 2 = 72.
    EXPECT_EQ(namend(), 72);   // refusals take no reference
    EXPECT_EQ(status(id), QStringLiteral("Waiting"));
}

// Voters are told apart by login code: two operators may share a display
// name, and one operator keeps his vote when his name is written otherwise.
// Votes cast before the code was kept go by the display name.
TEST_F(VotesTest, AnEarlierVoterIsKnownByLoginCode) {
    const QString pol = givenMember(paidUp());
    struct Case {
        const char* firstCode;   // nullptr: a vote cast before codes were kept
        const char* firstName;
        const char* code;
        const char* name;
        bool sameVoter;
    };
    // With a code on the earlier vote, the codes decide and their case does not matter; the names
    // are ignored. Without one, an equal display name counts as the same voter, even when the new
    // voter has a code.
    const Case cases[] = {
        {"MHEAD1", "Mary Head", "MHEAD2", "Mary Head", false},   // two Marys
        {"MHEAD1", "Mary Head", "mhead1", "Mary H. Head", true},  // one Mary, renamed; codes as the login matches them
        {nullptr, "Mary Head", "MHEAD2", "Mary Head", true},
        {nullptr, "Mary Head", "PHEAD1", "Peter Head", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.name);
        const qlonglong id = given(5, kLuxury, QDate(2024, 8, 1), pol);
        // Vote 1 is written directly into the row, because castVote could not leave it without a
        // code.
        db().exec(QStringLiteral("update branchchanges set vote1 = ?, vote1code = ?, vote1res = 'Accept', vote1date = now() where tranid = ?"),
                  {QString::fromLatin1(c.firstName), c.firstCode ? db::Value(QString::fromLatin1(c.firstCode)) : db::Value(), id});
        // Takes a complete voter's session and changes only code and name, the two values that the
        // comparison reads.
        Session s = voter(2);
        s.UserCode = QString::fromLatin1(c.code);
        s.UserName = QString::fromLatin1(c.name);
        const amend::VoteResult r = amend::castVote(db(), s, id, 2, true, QStringLiteral("Checked, documents in order"));
        EXPECT_EQ(r.refusal, c.sameVoter ? amend::Refusal::SameVoter : amend::Refusal::None);
        if (!c.sameVoter) {
            // A vote cast now stores the code as the session has it, so later votes can be
            // compared by code.
            EXPECT_EQ(row(QStringLiteral("select vote2code from branchchanges where tranid = ?"), {id}).str(u"vote2code"),
                      QString::fromLatin1(c.code));
        }
        // castBy must give the same answer as the refusal when asked about vote 1 of the stored
        // row. It also holds after vote 2 was cast, since that vote does not alter the first.
        EXPECT_EQ(amend::castBy(row(QStringLiteral("select * from branchchanges where tranid = ?"), {id}), 1, s.UserCode, s.UserName),
                  c.sameVoter);
    }
}

TEST_F(VotesTest, TwoOperatorsApplyTheSameRequestAtOnce) {
    const QString pol = givenMember(paidUp());
    // Each thread gets a connection of its own, so the two votes meet in the database and not in a
    // shared object.
    const auto ws = workstations(2);
    // Changed only by next(), which runs before the first round and in the check after each round,
    // not while the two threads vote.
    qlonglong id = 0;
    amend::VoteResult r[2];
    // Prepares a request with votes 1 and 2 already cast, so that only the third vote, which
    // applies the change, is left to race for.
    auto next = [&] {
        id = given(2, {"Palesa", "Mokoena", "1205055009086", "CHILD", "0", "", "Female"}, QDate(2024, 6, 1), pol);
        cast(1, id, 1, true);
        cast(2, id, 2, true);
    };
    next();
    // Two threads, four rounds. They vote as voters 3 and 4, neither of whom has voted on the
    // request, so the loser cannot be refused as the same voter. Each thread writes only its own
    // slot of r.
    raceRounds(2, 4, [&](int t, int) {
        r[t] = amend::castVote(*ws[size_t(t)], voter(3 + t), id, 3, true, QStringLiteral("Checked, documents in order"));
    }, [&](int round) {
        // Exactly one of the two applies the change; the sum would be 2 if both had, and 0 if they
        // had blocked each other.
        EXPECT_EQ(int(r[0].applied) + int(r[1].applied), 1);
        EXPECT_TRUE((r[0].refusal == amend::Refusal::None) != (r[1].refusal == amend::Refusal::None));
        // The loser finds the vote already cast and is told that it is not open, rather than being
        // given a database error.
        EXPECT_TRUE(r[0].refusal == amend::Refusal::NotOpen || r[1].refusal == amend::Refusal::NotOpen);
        // The new dependant is the visible effect: a change applied twice would leave two rows
        // with this ID number.
        EXPECT_EQ(count(QStringLiteral("select count(*) from afhank where idno = '1205055009086'")), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 1);
        // Votes 1 and 2 and the winner's vote take one number each, the loser's none. Round 0
        // gives 70 + 3 = 73 and round 1 gives 76.
        EXPECT_EQ(namend(), 73 + 3 * round);   // each round's request takes three references
        // The name stored on the request must be that of the thread that reported success.
        EXPECT_EQ(row(QStringLiteral("select vote3 from branchchanges where tranid = ?"), {id}).str(u"vote3"),
                  r[0].applied ? QStringLiteral("Head Voter 3") : QStringLiteral("Head Voter 4"));
        // The next round applies the same change anew.
        db().exec(QStringLiteral("delete from afhank where idno = '1205055009086'"));
        db().exec(QStringLiteral("delete from tblcomments"));
        // Comes after the counter check, since preparing the next request casts two votes and
        // moves the counter on.
        next();
    });
}

TEST_F(VotesTest, OlderFormRowsAndChangesThatCannotBeApplied) {
    const QString pol = givenMember(paidUp());
    // An older name-and-ID request: its code means another change here, so it is accepted but not applied.
    const qlonglong older = given(8, {"Mrs", "Thandi", "Mokoena", "8501015009088"}, QDate(2024, 6, 3), pol, QString(), pol);
    // Code 8 is a stop-order change in the present form. This row has no branch and carries the
    // member's id, and the heading shows that it is read as the older form.
    EXPECT_EQ(amend::detail(row(QStringLiteral("select * from branchchanges where tranid = ?"), {older})).heading, QStringLiteral("Older request : name and ID number"));
    amend::VoteResult r = voteThrough(older);
    EXPECT_EQ(r.refusal, amend::Refusal::None);
    // All three votes count and the request closes as accepted, but the member's record is left
    // for someone to change, as the note says.
    EXPECT_FALSE(r.applied);
    // Stops the test here if there is no note, since the next line indexes into the list.
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_TRUE(r.notes[0].contains(QStringLiteral("by hand")));
    EXPECT_EQ(status(older), QStringLiteral("Accepted"));
    EXPECT_EQ(memberRow(pol).toInt(u"betmet"), 1);   // not read as a stop-order change

    // A plan whose price is not on file: the third vote is not cast and takes no reference.
    db().exec(QStringLiteral("delete from generics where GenGroupID = 33 and GenericID = 21"));
    const qlonglong plan = given(5, kLuxury, QDate(2024, 8, 1), pol);
    cast(1, plan, 1, true);
    cast(2, plan, 2, true);
    // Read after votes 1 and 2, so that only the failed third vote is measured.
    const int before = namend();
    r = cast(3, plan, 3, true);
    // The refusal comes from trying to apply the change, and the note names the plan without a
    // price, so the operator can see what is lacking.
    EXPECT_EQ(r.refusal, amend::Refusal::CannotApply);
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_TRUE(r.notes[0].contains(QStringLiteral("plan 21"))) << r.notes[0].toStdString();
    EXPECT_EQ(status(plan), QStringLiteral("Waiting"));
    // Nothing of the failed vote remains: the vote column is null, the counter stands where it was
    // and the request still waits.
    EXPECT_TRUE(row(QStringLiteral("select vote3 from branchchanges where tranid = ?"), {plan}).isNull(u"vote3"));
    EXPECT_EQ(namend(), before);
    EXPECT_EQ(memberRow(pol).toInt(u"lidtipe"), 1);
}

TEST_F(VotesTest, QueueAndDetailAtHeadOffice) {
    Operator mary;
    mary.code = QStringLiteral("MHEAD1");
    mary.name = QStringLiteral("Mary Head");
    mary.branch = QStringLiteral("Head Office");
    cashier(mary, paidUp());
    db().exec(QStringLiteral("update lededata set opmaak = '0821112222', pobox = 'PO Box 12' where tranid = ?"), {tranid});
    // Two requests of different kinds, so that the list filter below has one to keep and one to
    // drop.
    const qlonglong name = given(11, {"Change main member name", "", "Sipho", "Mokoena"}, QDate(2024, 6, 1), tranid);
    const qlonglong debit = given(7, {"T Mokoena", "First Bank", "Borelo", "250655", "62001234567", "15", "Cheque"}, QDate(2024, 8, 1), tranid);
    auto* q = win->get<AmendQueuePanel>();
    auto* d = win->get<AmendDetailPanel>();
    win->action(QStringLiteral("PolicyChanges1"))->trigger();
    ASSERT_FALSE(q->isHidden());
    EXPECT_TRUE(q->CheckBox7->isChecked());
    // The grid lies on its side: each request is a column and each of the 13 rows a field, so
    // cell(7, 1) is the id of the first request and cell(7, 2) that of the second.
    EXPECT_EQ(q->Changes->rowCount(), 13);
    EXPECT_EQ((QStringList{q->Changes->cell(0, 1), q->Changes->cell(1, 1), q->Changes->cell(2, 1), q->Changes->cell(3, 1),
                           q->Changes->cell(5, 1), q->Changes->cell(7, 1)}),
              (QStringList{"00001234", "Change main member details", "01/Jun/2024", "Change main member name", "John Smith",
                           QString::number(name)}));
    EXPECT_EQ(q->Changes->cell(1, 2), QStringLiteral("Change payment method to debit order"));
    ui::choose(q->ComboBox263, QStringLiteral("Debit Order Waiting List"));
    q->ComboBox263Change();
    EXPECT_EQ(q->Changes->cell(7, 1), QString::number(debit));
    // Column 2 is cleared when the filter leaves a single request; text from the longer list must
    // not remain.
    EXPECT_TRUE(q->Changes->cell(7, 2).isEmpty());
    ui::choose(q->ComboBox263, QStringLiteral("All"));
    q->ComboBox263Change();

    // The request, the member's details beside what the branch confirmed, and vote 1 open.
    q->ChangesSelectCell(0, 1);
    ASSERT_FALSE(d->isHidden());
    EXPECT_EQ(d->ChangeHeading->text(), QStringLiteral("Change main member details"));
    EXPECT_EQ(d->rowCaption[0]->text(), QStringLiteral("Change main member name"));
    EXPECT_EQ(d->rowCaption[1]->text(), QStringLiteral("Value 2"));
    EXPECT_EQ(d->rowValue[1]->text(), QStringLiteral("Sipho"));
    EXPECT_EQ(d->MemberName->text(), QStringLiteral(" TJ Mokoena"));
    // The "current" fields come from the member's row and the "supplied" ones from the request, so
    // the two post boxes differ.
    EXPECT_EQ(d->current[0]->text(), QStringLiteral("PO Box 12"));
    EXPECT_EQ(d->supplied[0]->text(), QStringLiteral("PO Box 77"));
    EXPECT_EQ(d->supplied[6]->text(), QStringLiteral("0837776666"));
    EXPECT_EQ(d->voteResult[0]->text(), QStringLiteral("Accept / Reject Now ?"));
    EXPECT_TRUE(d->accept[0]->isEnabled());
    // Vote 2 stays shut until vote 1 is cast.
    EXPECT_FALSE(d->accept[1]->isEnabled());

    d->Comments->setPlainText(QStringLiteral("ok"));
    d->accept[0]->click();
    // The panel shows the same text that the rules give for this refusal.
    EXPECT_EQ(d->DetailMessage->text(), amend::refusalText(amend::Refusal::ShortComment));
    d->Comments->setPlainText(QStringLiteral("Checked with the member"));
    d->accept[0]->click();
    EXPECT_EQ(d->voteResult[0]->text(), QStringLiteral("Accept Mary Head"));
    // The refused press took no reference, so this vote still gets the first one.
    EXPECT_EQ(d->voteRef[0]->text(), QStringLiteral("70"));
    EXPECT_FALSE(d->accept[0]->isEnabled());
    // A vote not open for this operator says why; one not open at all says nothing.
    EXPECT_FALSE(d->accept[1]->isEnabled());
    // Vote 2 is open but not to this operator, hence a reason. Vote 3 is not open to anyone yet
    // and shows none.
    EXPECT_EQ(d->voteWhy[1]->text(), QStringLiteral("You voted already"));
    EXPECT_FALSE(d->voteWhy[1]->isHidden());
    EXPECT_TRUE(d->voteWhy[2]->isHidden());
    EXPECT_WHOLE(d);

    // Another operator is imitated by changing name and code in the running session. The user id
    // stays, so the rights stored below go to the same users row.
    win->session.UserName = QStringLiteral("Peter Head");
    win->session.UserCode = QStringLiteral("PHEAD1");
    storeRights(win->session.userId, {117}, false);   // "Pol Change Vote2"
    // The panel works out its buttons when a request is shown, so it is shown again after each
    // change of operator or right.
    d->showRequest(name);
    EXPECT_FALSE(d->accept[1]->isEnabled());
    EXPECT_EQ(d->voteWhy[1]->text(), QStringLiteral("You have no voting right"));
    storeRights(win->session.userId, {117}, true);
    d->showRequest(name);
    // A click on a disabled button does nothing, so the test stops here rather than fail later for
    // a less clear reason.
    ASSERT_TRUE(d->accept[1]->isEnabled());
    EXPECT_TRUE(d->voteWhy[1]->isHidden());
    d->accept[1]->click();
    win->session.UserName = QStringLiteral("Sara Head");
    win->session.UserCode = QStringLiteral("SHEAD1");
    d->showRequest(name);
    ASSERT_TRUE(d->accept[2]->isEnabled());
    d->accept[2]->click();
    EXPECT_EQ(d->voteResult[2]->text(), QStringLiteral("Accept Sara Head"));
    // The third acceptance applies the change at once: the new first name is on the member's row.
    EXPECT_EQ(memberRow(tranid).str(u"ini"), QStringLiteral("Sipho"));
    // The member opened with the amendment letter marked, behind the request.
    EXPECT_EQ(m->Ini->text(), QStringLiteral("Sipho"));
    EXPECT_TRUE(m->CheckBox59->isChecked());
    EXPECT_EQ(m->Edit237->text(), QString::number(name));
    // Opening the member must not cover the request the operator is still working on.
    EXPECT_EQ(win->frontPanel(), static_cast<QWidget*>(d));

    // The contact step: the "Current" column as it stands goes to the member, once.
    ASSERT_TRUE(d->Button536->isEnabled());
    // Typed over the member's present number, to show that the step saves the column as edited and
    // not as it was loaded.
    d->current[6]->setText(QStringLiteral("0830000000"));
    d->Button536->click();
    EXPECT_EQ(memberRow(tranid).str(u"opmaak"), QStringLiteral("0830000000"));
    EXPECT_EQ(d->ContactLine->text(), QStringLiteral("Sara Head Accept"));
    EXPECT_FALSE(d->Button536->isEnabled());
    // A second contact step is refused by the rules as well, not merely by the disabled button.
    EXPECT_FALSE(amend::contactStep(db(), win->session, name, true, {}));

    d->Comments->setPlainText(QStringLiteral("Letter sent"));
    d->Button544->click();
    EXPECT_EQ(row(QStringLiteral("select notes from branchchanges where tranid = ?"), {name}).str(u"notes"), QStringLiteral("Letter sent"));

    // Accepted requests list apart.
    q->CheckBox8->click();
    // The two list boxes exclude each other: ticking one clears the other.
    EXPECT_FALSE(q->CheckBox7->isChecked());
    EXPECT_EQ(q->Changes->cell(7, 1), QString::number(name));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
}


// Each vote and the contact step ask the voter's right of the users row as
// it stands: withdrawn there, the panel says why and nothing is cast;
// granted there alone, the vote is cast.
TEST_F(VotesTest, EachVoteAsksTheUsersRowAsItStands) {
    // Starts with a waiting request that no one has voted on. The cases below build on each other,
    // since each vote needs the one before it.
    Operator mary;
    mary.code = QStringLiteral("MHEAD1");
    mary.name = QStringLiteral("Mary Head");
    mary.branch = QStringLiteral("Head Office");
    cashier(mary, paidUp());
    const qlonglong name = given(11, {"Change main member name", "", "Sipho", "Mokoena"}, QDate(2024, 6, 1), tranid);
    // A reference to the window's own session, so a change of name or code takes effect in the
    // panels at once.
    Session& s = win->session;
    auto* q = win->get<AmendQueuePanel>();
    auto* d = win->get<AmendDetailPanel>();
    // Makes the session another operator, opens the queue again and clicks the first request, so
    // that the panel is built for that operator. The comment is filled in because a short one
    // would be refused for a different reason.
    auto votedAs = [&](const char* voter) {
        s.UserName = QString::fromLatin1(voter);
        // The code is the first name in capitals with a 1 behind it, PETER1 for instance, so that
        // the three voters differ in code as well as in name.
        s.UserCode = s.UserName.section(QLatin1Char(' '), 0, 0).toUpper() + QStringLiteral("1");
        win->action(QStringLiteral("PolicyChanges1"))->trigger();
        q->Changes->click(0, 1);
        d->Comments->setPlainText(QStringLiteral("Checked with the member"));
    };
    // Gives 1 once vote n is on the request and 0 before. Inside this test it hides the fixture's
    // cast().
    auto cast = [&](int n) {
        return qlonglong(count(QStringLiteral("select count(*) from branchchanges where tranid = ? and vote%1 is not null").arg(n), {name}));
    };
    const QString noRight = QStringLiteral("is not granted");
    // Each case gives the right it needs, the words expected when that right is withdrawn, how to
    // get ready, what to press, a count that shows whether it worked and the label with the
    // message. The contact step asks for the same right as vote 3. The order matters, as the
    // request must be accepted before the contact step.
    const std::vector<RightCase> cases = {
        {"vote 1", {116}, noRight, [&] { votedAs("Mary Head"); }, [&] { d->accept[0]->click(); }, [&] { return cast(1); }, d->DetailMessage},
        {"vote 2", {117}, noRight, [&] { votedAs("Peter Head"); }, [&] { d->accept[1]->click(); }, [&] { return cast(2); }, d->DetailMessage},
        {"vote 3", {118}, noRight, [&] { votedAs("Sara Head"); }, [&] { d->accept[2]->click(); }, [&] { return cast(3); }, d->DetailMessage},
        {"contact step", {118}, noRight,
         [&] {
             // The request left the waiting list with vote 3, so this first click cannot be relied
             // on; the request is clicked again once the accepted ones are listed.
             votedAs("Sara Head");
             // Accepted, the request lists apart.
             if (!q->CheckBox8->isChecked()) q->CheckBox8->click();
             q->Changes->click(0, 1);
             // A number the member does not have yet, so the count below is 0 until the step has
             // saved it.
             d->current[6]->setText(QStringLiteral("0830000000"));
         },
         [&] { d->Button536->click(); },
         [&] { return qlonglong(count(QStringLiteral("select count(*) from lededata where opmaak = '0830000000'"))); }, d->DetailMessage},
    };
    // Rights are switched in the users row alone while the session stays as it was, so a check
    // against rights remembered from the login would fail here.
    eachPressAsksTheRow(s, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(s.userId, r, on); }, cases);
}

}  // namespace
