/*
 * Tests the password rules as plain functions first, then the panel where an operator with an
 * expired password has to choose a new one. The panel tests store such an operator, log on to
 * reach the panel, fill in password and codes and press the button. An accepted password is
 * hashed, the old one moves into the history, the branch's codes are kept for the viewer and the
 * interrupted login is completed. A refusal shows its reason and writes nothing. Rights decide
 * whether the code boxes appear, so they must be set before the login.
 */
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "core/ChangePassPanel.h"
#include "core/LoginPanel.h"
#include "core/Passwords.h"
#include "shell/WelcomePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Fixture.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

TEST(PasswordRules, PolicyMessages) {
    // The outcomes exclude one another: the loop compares each flag with the one expected, so a
    // second message shown beside the right one fails the case.
    enum Shown { Accepted, Mismatch, MustContain, Rule };
    struct Case { const char* n; const char* retyped; Shown shown; const char* rule = ""; };
    const char* word = "The password may not begin with a month's first three letters, GOD, SEX, HVX, VEL, TES or LOVE.";
    const char* month = "The password may not hold a month's first three letters in lower case (jan, feb ...).";
    const char* number = "The password may not hold 12, 13, 14 or 15.";
    // The last three break two rules at once. Jan12xy is named for its start, xyjan12 for the
    // month and ab12x01 for the number, so the order is start, month, number, ending. abc12 has
    // five characters with letters and two digits, so it passes the basic demand and fails on the
    // 12 alone.
    const Case cases[] = {
        {"pw47xy", "pw47xy", Accepted},
        {"pw47xy", "pw47xz", Mismatch},
        {"ab4c", "ab4c", MustContain},          // shorter than 5
        {"abcdef9", "abcdef9", MustContain},    // one digit
        {"990077", "990077", MustContain},      // no letters
        {"Jan47xy", "Jan47xy", Rule, word},     // a month at the start, any case
        {"xyjan47", "xyjan47", Rule, month},    // a lower-case month anywhere
        {"xyJAN47", "xyJAN47", Accepted},       // upper-case month inside is allowed
        {"love47x", "love47x", Rule, word},
        {"01abc9x", "01abc9x", Rule, "The password may not begin with 01."},
        {"ab47x01", "ab47x01", Rule, "The password may not end with 01."},
        {"ab14cde", "ab14cde", Rule, number},   // 12 to 15 anywhere
        {"abc12", "abc12", Rule, number},       // not "almost matches a previous password"
        {"xJSMITH17", "xJSMITH17", Rule, "The password may not hold your login code."},
        // Several broken: the first in the order the rules are checked is named.
        {"Jan12xy", "Jan12xy", Rule, word},
        {"xyjan12", "xyjan12", Rule, month},
        {"ab12x01", "ab12x01", Rule, number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        passwords::Input in;
        in.newPass = QString::fromLatin1(c.n);
        in.retyped = QString::fromLatin1(c.retyped);
        // Needed for xJSMITH17, which holds this code with one character before it and one after.
        in.loginCode = QStringLiteral("JSMITH1");
        auto o = passwords::checkPolicy(in);
        EXPECT_EQ(o.accepted, c.shown == Accepted);
        EXPECT_EQ(o.mismatch, c.shown == Mismatch);
        EXPECT_EQ(o.mustContain, c.shown == MustContain);
        // Likeness to earlier passwords is judged by matchesHistory, so these inputs must never
        // raise this flag.
        EXPECT_FALSE(o.almostMatch);
        EXPECT_EQ(o.rule, QString::fromLatin1(c.rule));
    }
}

TEST(PasswordRules, CodesMustHaveFourCharactersWhenAsked) {
    passwords::Input in;
    in.newPass = in.retyped = QStringLiteral("pw47xy");
    // Codes are demanded where their boxes are visible. The password is acceptable throughout, so
    // the result hangs on the codes alone: 123 is too short for the second safe code, then 99 for
    // the alarm code, and 9988 completes the set.
    in.safeVisible = true;
    in.safe1 = QStringLiteral("1234");
    in.safe2 = QStringLiteral("123");
    EXPECT_FALSE(passwords::checkPolicy(in).accepted);
    in.safe2 = QStringLiteral("1234");
    in.alarmVisible = true;
    in.alarm = QStringLiteral("99");
    EXPECT_FALSE(passwords::checkPolicy(in).accepted);
    in.alarm = QStringLiteral("9988");
    EXPECT_TRUE(passwords::checkPolicy(in).accepted);
}

TEST(PasswordRules, HistoryAndExpiry) {
    // The arguments of matchesHistory are the new password, the current one in clear, then three
    // earlier ones, each as a hash, an old clear value or empty.
    const QString prev = passwords::hash(QStringLiteral("xy58zw"));
    EXPECT_TRUE(passwords::matchesHistory(QStringLiteral("ab37ce"), QStringLiteral("ab37cd"), {}, {}, {}));  // differs only at the end
    // A hash can only answer for the exact password, so it refuses xy58zw itself. Likeness, as
    // between ab37ce and ab37cd, is found against clear text only.
    EXPECT_TRUE(passwords::matchesHistory(QStringLiteral("xy58zw"), QStringLiteral("ab37cd"), {}, {}, prev));
    EXPECT_FALSE(passwords::matchesHistory(QStringLiteral("pw47xy"), QStringLiteral("ab37cd"), prev, {}, {}));
    // qq47xy is refused because it begins with the clear value qq4, a likeness that a hash of qq4
    // could not show.
    EXPECT_TRUE(passwords::matchesHistory(QStringLiteral("qq47xy"), QStringLiteral("zz"), {}, {}, QStringLiteral("qq4")));  // old clear value

    struct Case { QDate today; const char* expiry; };
    // The expiry is one month ahead and the day may be cut: 31 January gives 28 February, and 31
    // December gives 28 January although that month has 31 days. The text is compared as it
    // stands, so its form counts too: the month has no leading zero within the year but is written
    // 01 when the year changes.
    const Case cases[] = {
        {QDate(2026, 3, 5), "2026/4/5"},
        {QDate(2026, 1, 31), "2026/2/28"},
        {QDate(2026, 12, 15), "2027/01/15"},
        {QDate(2026, 12, 31), "2027/01/28"},
    };
    for (const Case& c : cases) EXPECT_EQ(passwords::expiryText(c.today), QString::fromLatin1(c.expiry));
}

class PasswordChangeTest : public AppTest {
protected:
    // Stores an operator whose password has run out and logs on with it, which must end at the
    // change panel. The rights given here decide which code boxes are shown there.
    std::unique_ptr<MainWindow> atChangePanel(const QString& rights, const QString& loginPassword = QStringLiteral("ab37cd")) {
        Operator o;
        o.rights = rights;
        o.password = loginPassword;
        o.expire = QStringLiteral("2013/01/01");
        givenOperator(o);
        givenBranches({QStringLiteral("Borelo")});
        auto w = makeWindow();
        login(*w, QStringLiteral("JSMITH1"), loginPassword);
        EXPECT_EQ(w->frontPanel(), w->get<ChangePassPanel>());
        return w;
    }
    // Fills in the two password boxes and presses the button. The code boxes are left as they are,
    // so a test that needs them must fill them in first.
    void type(MainWindow& w, const QString& n, const QString& n1) {
        w.get<ChangePassPanel>()->Newpass->setText(n);
        w.get<ChangePassPanel>()->NewPass1->setText(n1);
        w.get<ChangePassPanel>()->ChangePassNowClick();
    }
};

TEST_F(PasswordChangeTest, AcceptedPasswordCompletesTheLogin) {
    // Fixes the date so that the expiry can be checked: 15 December 2026 gives 15 January 2027
    // below.
    sysinfo::setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    // 141 ones reach past index 83, so the alarm code box is shown, and the safe code boxes with
    // it.
    auto w = atChangePanel(QString(141, QLatin1Char('1')));
    EXPECT_FALSE(w->get<ChangePassPanel>()->Edit436->isHidden());
    EXPECT_FALSE(w->get<ChangePassPanel>()->Edit757->isHidden());
    w->get<ChangePassPanel>()->Edit436->setText(QStringLiteral("73915"));
    w->get<ChangePassPanel>()->Edit756->setText(QStringLiteral("4411"));
    w->get<ChangePassPanel>()->Edit757->setText(QStringLiteral("5522"));
    type(*w, QStringLiteral("pw47xy"), QStringLiteral("pw47xy"));

    EXPECT_TRUE(w->session.loggedIn);
    EXPECT_EQ(w->frontPanel(), w->welcome);
    EXPECT_TRUE(w->mainMenuShown());
    auto u = db().query(QStringLiteral("select * from users")).first();
    EXPECT_TRUE(passwords::verify(u.str(u"PassW"), QStringLiteral("pw47xy")));
    // The replaced password moves into the history as a hash, where it will be refused if chosen
    // again.
    EXPECT_TRUE(passwords::verify(u.str(u"PrevPassw"), QStringLiteral("ab37cd")));
    EXPECT_EQ(u.dateTime(u"Expire").date(), QDate(2027, 1, 15));
    EXPECT_EQ(u.str(u"LoggedOn"), QStringLiteral("Y"));
    // The login that led to the change panel has already set the adapter's address, and that is
    // what is stored here instead of the one from hvx2.ini.
    EXPECT_EQ(u.str(u"LastMac"), QStringLiteral("AA-BB-CC-DD-EE-01"));

    // the codes are kept for the viewers, never in the audit trail
    auto rows = audits();
    // Two rows in all: a login completed by a password change writes the alarm and safe entries,
    // but no logon row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].description, QStringLiteral("Alarm Code Borelo : entered"));
    EXPECT_EQ(rows[1].description, QStringLiteral("Safe Code Borelo : entered"));
    for (const auto& r : rows) EXPECT_FALSE(r.description.contains(QStringLiteral("4411")));
    w->get<AlarmCodePanel>()->AlarmCodes1Click();
    // The viewer shows the alarm code in full although the audit row says no more than that it was
    // entered. With one branch stored, the second label stays empty.
    EXPECT_EQ(w->get<AlarmCodePanel>()->Label2405->text(), QStringLiteral("73915"));
    EXPECT_EQ(w->get<AlarmCodePanel>()->Label2406->text(), QString());
}

TEST_F(PasswordChangeTest, RefusedPasswordsShowWhyAndWriteNothing) {
    // Six characters of rights leave the code boxes hidden, so the refusals below come from the
    // password alone.
    auto w = atChangePanel(QStringLiteral("100000"));
    // same stands for the label shown when the two entries differ, contain for the one on length,
    // letters and digits, almost for the pair of labels on likeness. An empty rule means that the
    // rule label stays hidden.
    struct Case { const char* n; const char* n1; bool same, contain, almost; const char* rule = ""; };
    const Case cases[] = {
        {"pw47xy", "pw47xz", true, false, false},
        {"ab4c", "ab4c", false, true, false},
        {"ab37ce", "ab37ce", false, false, true},   // almost the login password
        {"abc12", "abc12", false, false, false, "The password may not hold 12, 13, 14 or 15."},
    };
    // The panel is not reopened between cases, so each press also has to hide the message of the
    // one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        type(*w, QString::fromLatin1(c.n), QString::fromLatin1(c.n1));
        EXPECT_EQ(!w->get<ChangePassPanel>()->Label2059->isHidden(), c.same);
        EXPECT_EQ(!w->get<ChangePassPanel>()->Label2060->isHidden(), c.contain);
        EXPECT_EQ(!w->get<ChangePassPanel>()->Label1917->isHidden(), c.almost);
        EXPECT_EQ(!w->get<ChangePassPanel>()->Label1918->isHidden(), c.almost);
        EXPECT_EQ(!w->get<ChangePassPanel>()->RuleBroken->isHidden(), *c.rule != 0);
        if (*c.rule) {
            EXPECT_EQ(w->get<ChangePassPanel>()->RuleBroken->text(), QString::fromLatin1(c.rule));
        }
        EXPECT_EQ(w->frontPanel(), w->get<ChangePassPanel>());
    }
    EXPECT_TRUE(audits().empty());
    auto u = db().query(QStringLiteral("select * from users")).first();
    EXPECT_TRUE(passwords::verify(u.str(u"PassW"), QStringLiteral("ab37cd")));
    // Still N, as the login is not completed while the password is refused.
    EXPECT_EQ(u.str(u"LoggedOn"), QStringLiteral("N"));
}

TEST_F(PasswordChangeTest, AMissingCodeIsNamed) {
    auto w = atChangePanel(QString(141, QLatin1Char('1')));
    auto* p = w->get<ChangePassPanel>();
    struct Case { const char *alarm, *safe1, *safe2, *message; };
    // A code that is too short counts as missing: 55 is refused like an empty box, and so is 739
    // with three characters. One short safe code is enough for the message that asks for both, and
    // the last case, with both kinds lacking, gets a single message for them.
    const Case cases[] = {
        {"", "4411", "5522", "Enter the branch alarm code: 4 or more characters."},
        {"73915", "4411", "55", "Enter both safe codes: 4 or more characters each."},
        {"739", "", "5522", "Enter the branch alarm code and both safe codes: 4 or more characters each."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        p->Edit436->setText(QString::fromLatin1(c.alarm));
        p->Edit756->setText(QString::fromLatin1(c.safe1));
        p->Edit757->setText(QString::fromLatin1(c.safe2));
        // The password would be accepted, so what stops the press is the codes.
        type(*w, QStringLiteral("pw47xy"), QStringLiteral("pw47xy"));
        EXPECT_FALSE(p->CodeMissing->isHidden());
        EXPECT_EQ(p->CodeMissing->text(), QString::fromLatin1(c.message));
        EXPECT_TRUE(p->Label1917->isHidden());   // not "almost matches"
        EXPECT_FALSE(w->session.loggedIn);
    }
    // A refused password with the codes in place names no code.
    p->Edit436->setText(QStringLiteral("73915"));
    p->Edit757->setText(QStringLiteral("5522"));
    p->Edit756->setText(QStringLiteral("4411"));
    // Differs from the login password ab37cd in its last character, so the refusal is for
    // likeness.
    type(*w, QStringLiteral("ab37ce"), QStringLiteral("ab37ce"));
    EXPECT_TRUE(p->CodeMissing->isHidden());
    EXPECT_FALSE(p->Label1917->isHidden());
}

TEST_F(PasswordChangeTest, AlarmCodesShowLastAndPrevious) {
    auto w = atChangePanel(QStringLiteral("100000"));
    // Borelo gets two codes, the later insert being its current one; Castry gets one and so has no
    // previous code to show.
    for (auto [branch, code] : {std::pair{"Borelo", "111111"}, {"Borelo", "22222"}, {"Castry", "33333"}})
        db().exec(QStringLiteral("insert into alarmcodes (Branch, Kind, Code1) values (?, 'Alarm', ?)"),
                  {QString::fromLatin1(branch), QString::fromLatin1(code)});
    w->get<AlarmCodePanel>()->AlarmCodes1Click();
    EXPECT_EQ(w->frontPanel(), w->get<AlarmCodePanel>());
    // The current code comes first, then the previous one after six blanks. The previous one was
    // given as six ones and is shown with five.
    EXPECT_EQ(w->get<AlarmCodePanel>()->Label2405->text(), QStringLiteral("22222      11111"));
    EXPECT_EQ(w->get<AlarmCodePanel>()->Label2406->text(), QStringLiteral("33333"));
    // Two branches have codes, so the third label has nothing to show.
    EXPECT_EQ(w->get<AlarmCodePanel>()->Label2407->text(), QString());
    w->get<AlarmCodePanel>()->Button508Click();
    EXPECT_TRUE(w->get<AlarmCodePanel>()->isHidden());
}

// The new password with the branch's codes, under each fault at its COMMIT:
// told truly, the panel offered again where it may not have been saved, and
// the next press writes nothing twice.
TEST_F(PasswordChangeTest, ANewPasswordIsSavedOnceUnderEachFault) {
    sysinfo::setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    std::unique_ptr<MainWindow> w;
    // The connection is passed as a function because the step below replaces the window; a
    // reference taken once would point into a window that is gone.
    pressUnderEachFault([&]() -> db::Connection& { return w->db(); }, dialogs,
                        {{"new password",
                          [&] {
                              // The old window goes first, then its operator. The row was changed
                              // by the earlier press, and a new one with a password that has run
                              // out is needed to reach the panel again.
                              w.reset();
                              db().exec(QStringLiteral("delete from users"));
                              w = atChangePanel(QString(141, QLatin1Char('1')));
                              // Looked up after the new window is made, since a panel pointer from
                              // an earlier round would no longer be valid.
                              auto* p = w->get<ChangePassPanel>();
                              p->Edit436->setText(QStringLiteral("73915"));
                              p->Edit756->setText(QStringLiteral("4411"));
                              p->Edit757->setText(QStringLiteral("5522"));
                              // Set directly instead of through type, which would press the button
                              // as well; the press belongs to the helper.
                              p->Newpass->setText(QStringLiteral("pw47xy"));
                              p->NewPass1->setText(QStringLiteral("pw47xy"));
                          },
                          [&] { return w->get<ChangePassPanel>()->ChangePassNow; },
                          QStringLiteral("select count(*) from alarmcodes where Kind = 'Alarm'")}});
}

}  // namespace
