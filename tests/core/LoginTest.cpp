/*
 * Logs operators on through the login panel and checks what an attempt leaves behind: the panel in
 * front, the session, the users row and the audit trail. Rows for operators and branches, and any
 * workstation file a test changes, must be in place before the login. The login finds the
 * operator, checks the password and stamps lastlog, then looks at the logged-on mark and the
 * rights. An expired password leads to the change panel; otherwise the operator is marked with the
 * workstation's address, the logon is audited and the welcome panel opens.
 */
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/ChangePassPanel.h"
#include "core/LoginPanel.h"
#include "core/Passwords.h"
#include "shell/WelcomePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shell/ShowsReader.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// Starts the window title and is also part of both audit rows of a login, so a new version number
// has to be changed here too.
const QString kCaption = QStringLiteral("HVX - INTRANET   Ver : 1.6.0.2");
const QString kHvx2 = QStringLiteral("11-22-33-44-55-66");   // line 1 of hvx2.ini in the test folder

class LoginTest : public AppTest {
protected:
    // Reads the row again at each call, so it shows what the login has just written.
    db::Row user(const QString& code) {
        return db().query(QStringLiteral("select * from users where Code = ?"), {code}).first();
    }
    // What a refusal has to leave: the login panel in front with its button enabled for another
    // try, no main menu and no logged-on session.
    void expectStillAtLogin(MainWindow& w) {
        EXPECT_EQ(w.frontPanel(), w.get<LoginPanel>());
        EXPECT_TRUE(w.get<LoginPanel>()->GoIn->isEnabled());
        EXPECT_FALSE(w.mainMenuShown());
        EXPECT_FALSE(w.session.loggedIn);
    }
};

TEST_F(LoginTest, RefusalsShowTheirMessageAndWriteTheirAuditRow) {
    givenBranches({QStringLiteral("Borelo")});
    Operator elsewhere;
    elsewhere.code = QStringLiteral("AWAY1");
    elsewhere.loggedOn = QStringLiteral("Y");
    // Differs from the address of the test's workstation, so the mark above means a login
    // somewhere else.
    elsewhere.lastMac = QStringLiteral("99-99-99-99-99-99");
    givenOperator(elsewhere);
    Operator disabled;
    disabled.code = QStringLiteral("OFF1");
    // The first position decides whether the operator may log in. All the others are 1 here, so
    // the refusal can come from nothing else.
    disabled.rights = QStringLiteral("0111111111");
    givenOperator(disabled);
    Operator empty;
    empty.code = QStringLiteral("EMPTY1");
    // Missing rights count as refused, not as unlimited.
    empty.rights = QString();
    givenOperator(empty);
    Operator absent;
    absent.code = QStringLiteral("NOMARK1");
    // A missing mark is treated like Y: the operator is refused, with the same message as one who
    // is logged on elsewhere.
    absent.loggedOn = QString();
    givenOperator(absent);
    givenOperator({});

    struct Case { const char* code; const char* password; const char* label; const char* audit; };
    // The second case types the code in lower case and still reaches the password check, while
    // AB12CD fails against ab12cd: codes ignore case, passwords do not. The label and the audit
    // text differ, so both are given.
    const Case cases[] = {
        {"nobody  ", "x", "User Not Found.", "Login error : Operator not found. "},
        {"jsmith1", "AB12CD", "Password Wrong", "Login error : Operator Password wrong. "},
        {"AWAY1", "ab12cd", "You are allready logged on !", "Login error : Operator allready logged in."},
        {"NOMARK1", "ab12cd", "You are allready logged on !", "Login error : Operator allready logged in."},
        {"OFF1", "ab12cd", "Can Not Login", "Login error : Operator disabled "},
        {"EMPTY1", "ab12cd", "Can Not Login", "Login error : Operator disabled "},
    };
    // One window serves all the cases, so each refusal also has to leave it fit for the next
    // attempt.
    auto w = makeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        login(*w, QString::fromLatin1(c.code), QString::fromLatin1(c.password));
        EXPECT_EQ(w->get<LoginPanel>()->Label1900->text(), QString::fromLatin1(c.label));
        EXPECT_FALSE(w->get<LoginPanel>()->Label1900->isHidden());
        AuditRow a = lastAudit();
        EXPECT_EQ(a.user, QString::fromLatin1(c.code));   // the typed code, trailing blanks kept
        EXPECT_EQ(a.description, QString::fromLatin1(c.audit));
        // A refused attempt is written with the adapter's address, not with the one from hvx2.ini
        // that a direct login uses.
        EXPECT_EQ(a.mac, QStringLiteral("AA-BB-CC-DD-EE-01"));
        expectStillAtLogin(*w);
    }
    // A code far longer than its column is refused like any unknown code; its
    // audit row keeps the code cut to the column.
    login(*w, QString(10000, QLatin1Char('x')), QStringLiteral("x"));
    EXPECT_EQ(w->get<LoginPanel>()->Label1900->text(), QStringLiteral("User Not Found."));
    EXPECT_EQ(lastAudit().user, QString(100, QLatin1Char('x')));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Login error : Operator not found. "));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    expectStillAtLogin(*w);
    // One audit row for each attempt: the cases above plus the overlong code.
    EXPECT_EQ(audits().size(), std::size(cases) + 1);
    // operators refused after the password check still had lastlog set by the attempt
    for (const char* code : {"AWAY1", "OFF1"}) EXPECT_TRUE(user(QString::fromLatin1(code)).dateTime(u"lastlog").isValid()) << code;
    // This operator's one attempt had a wrong password, which ends the login before the stamp is
    // written.
    EXPECT_FALSE(user(QStringLiteral("JSMITH1")).dateTime(u"lastlog").isValid());
}

TEST_F(LoginTest, SuccessfulLoginSetsTheStateAndShowsTheWelcomePanel) {
    givenBranches({QStringLiteral("Castry"), QStringLiteral("Borelo")});
    Operator o;
    // Ten characters on purpose: the session pads them below with 135 zeros to its full length of
    // 145, so positions missing from the column count as refused.
    o.rights = QStringLiteral("1111100000");
    o.role1 = QStringLiteral("Cashier");
    givenOperator(o);
    db().exec(QStringLiteral("insert into install (LongName, inst_naam, inst_naam2, inst_tel, inst_fax) values "
                             "('HVX Funeral Services', 'Brenvale', 'X', '012', '013')"));
    auto w = makeWindow();
    QComboBox plans, branches;
    // Lists registered with the window are filled during the login, which is why they are added,
    // and the codes stored, before it. The branch list starts with its own fixed entry, All.
    w->targets.codeLists.push_back({3, &plans});
    w->targets.branchLists.push_back({&branches, {QStringLiteral("All")}});
    givenCodes(3, {QStringLiteral("Cash"), QStringLiteral("Direct deposit")});
    // Set two seconds back so that a stored time that lost its fraction, or a clock slightly
    // behind, does not fail the comparison below.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);

    login(*w, QStringLiteral("jsmith1"), QStringLiteral("ab12cd"));   // code in another case

    EXPECT_TRUE(w->session.loggedIn);
    EXPECT_EQ(w->frontPanel(), w->welcome);
    EXPECT_TRUE(w->get<LoginPanel>()->isHidden());
    EXPECT_TRUE(w->mainMenuShown());
    EXPECT_TRUE(w->welcome->BitBtn1->isEnabled());
    EXPECT_FALSE(w->welcome->BitBtn9->icon().isNull());
    EXPECT_EQ(w->session.UserName, QStringLiteral("John Smith"));
    EXPECT_EQ(w->session.UserBranch, QStringLiteral("Borelo"));
    EXPECT_EQ(w->session.BrTel, QStringLiteral("tel Borelo"));
    EXPECT_EQ(w->session.LoginDay, 10);
    EXPECT_EQ(shows::Reader::text(w->session).size(), 145);
    EXPECT_EQ(shows::Reader::text(w->session), QStringLiteral("1111100000") + QString(135, QLatin1Char('0')));
    // The login replaced the adapter's address with the one from the workstation file; the title,
    // the audit row and LastMac below all carry it.
    EXPECT_EQ(w->session.mymac, kHvx2);
    EXPECT_EQ(w->session.RecTline1, QStringLiteral("HVX Funeral Services"));
    EXPECT_EQ(w->windowTitle(), kCaption + QStringLiteral("        ") + kHvx2);
    EXPECT_EQ(w->welcome->Label2692->text(), QStringLiteral("Brenvale"));   // a one-letter second name is left off
    EXPECT_EQ(plans.count(), 2);
    EXPECT_EQ(branches.itemText(0), QStringLiteral("All"));
    // Castry was given first, so the list does not simply follow the order of insertion.
    EXPECT_EQ(branches.itemText(1), QStringLiteral("Borelo"));

    auto rows = audits();
    ASSERT_EQ(rows.size(), 2u);
    // A successful login is written under the operator's name, while refusals carry the code as
    // typed.
    EXPECT_EQ(rows[0].user, QStringLiteral("John Smith"));
    EXPECT_EQ(rows[0].description, QStringLiteral("Operator logged on :  * ") + kCaption + QStringLiteral(" * "));
    EXPECT_EQ(rows[1].description, QStringLiteral("Screen Res :  Width : 1280 Height : 1024 ") + kCaption + QStringLiteral(" * "));
    EXPECT_EQ(rows[1].mac, kHvx2);

    db::Row u = user(QStringLiteral("JSMITH1"));
    EXPECT_EQ(u.str(u"LoggedOn"), QStringLiteral("Y"));
    EXPECT_EQ(u.str(u"LastMac"), kHvx2);
    EXPECT_GE(u.dateTime(u"lastlog"), before);
}

TEST_F(LoginTest, OneLoginPerOperatorButTheSameWorkstationMayReturn) {
    Operator o;
    o.loggedOn = QStringLiteral("Y");
    // The mark is Y as for AWAY1 above, but the address is this workstation's own. That is the one
    // difference that lets the operator in, for example after the program ended without logging
    // off.
    o.lastMac = kHvx2;
    givenOperator(o);
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    EXPECT_TRUE(w->session.loggedIn);
}

// Two workstations press Enter together for one operator: the second
// workstation's whole login lands after the first has read the operator's
// row and before it marks the login. Only one gets in.
TEST_F(LoginTest, TwoWorkstationsLoggingOnOneOperatorTogetherLetOnlyOneIn) {
    givenOperator({});
    auto a = makeWindow();
    auto b = makeWindow();
    // Without an address of its own the second window would count as the same workstation
    // returning and be let in. The login keeps an address already in the session, as the LastMac
    // check below shows.
    b->session.mymac = QStringLiteral("77-77-77-77-77-77");
    bool raced = false;
    // Runs when the first window has found the operator but has not yet marked the login, which
    // puts the second login exactly in that gap. The flag keeps it to one run and later proves
    // that the gap was reached.
    a->targets.operatorFound.push_back([&](const db::Row&) {
        if (raced) return;
        raced = true;
        login(*b, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    });
    login(*a, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(raced);
    EXPECT_TRUE(b->session.loggedIn);
    // The first window had read the row while it was still free, so its refusal has to come from
    // looking at the stored mark again, not from the row it holds.
    EXPECT_FALSE(a->session.loggedIn);
    EXPECT_EQ(a->get<LoginPanel>()->Label1900->text(), QStringLiteral("You are allready logged on !"));
    expectStillAtLogin(*a);
    EXPECT_EQ(user(QStringLiteral("JSMITH1")).str(u"LastMac"), QStringLiteral("77-77-77-77-77-77"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Login error : Operator allready logged in."));
    // Counts across the whole trail, since both windows write to the same table; the refused one
    // must not have written a logon.
    int logons = 0;
    for (const AuditRow& r : audits()) logons += r.description.startsWith(QLatin1String("Operator logged on")) ? 1 : 0;
    EXPECT_EQ(logons, 1);
}

TEST_F(LoginTest, AfterRefusalsTheLoginKeepsTheAdapterAddress) {
    givenOperator({});
    auto w = makeWindow();
    for (int i = 0; i < 3; ++i) login(*w, QStringLiteral("JSMITH1"), QStringLiteral("wrong"));
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    // The refusals have already put the adapter's address in the session, and the login then keeps
    // it instead of taking the one from hvx2.ini as a first attempt would.
    EXPECT_EQ(user(QStringLiteral("JSMITH1")).str(u"LastMac"), QStringLiteral("AA-BB-CC-DD-EE-01"));
}

TEST_F(LoginTest, ExpiredPasswordSendsTheOperatorToThePasswordChange) {
    Operator o;
    // Six characters end at index 5, so the right at index 83 is missing and counts as refused.
    o.rights = QStringLiteral("100000");
    o.expire = QStringLiteral("2013/01/01");
    givenOperator(o);
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    EXPECT_FALSE(w->session.loggedIn);
    EXPECT_EQ(w->frontPanel(), w->get<ChangePassPanel>());
    // The login panel is not hidden, just no longer in front.
    EXPECT_FALSE(w->get<LoginPanel>()->isHidden());
    EXPECT_FALSE(w->mainMenuShown());
    EXPECT_TRUE(w->get<ChangePassPanel>()->Label2059->isHidden());
    EXPECT_TRUE(w->get<ChangePassPanel>()->Edit436->isHidden());    // index 83 refused
    EXPECT_TRUE(audits().empty());
    // The operator is not marked before the new password is accepted, so leaving at this point
    // does not block the next login.
    EXPECT_EQ(user(QStringLiteral("JSMITH1")).str(u"LoggedOn"), QStringLiteral("N"));
}

TEST_F(LoginTest, DemoConnectsToQlmAndAFailedConnectionCanBeRetried) {
    givenOperator({});
    auto w = makeWindow();
    // The name Demo is replaced by qlm, both in the box and in the session, before the connection
    // is tried.
    w->get<LoginPanel>()->DataName->setEditText(QStringLiteral("Demo"));
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    EXPECT_EQ(w->get<LoginPanel>()->DataName->currentText(), QStringLiteral("qlm"));
    EXPECT_EQ(w->session.databasename, QStringLiteral("qlm"));
    // the test server has no qlm database: the server's message shows and Enter works again
    EXPECT_TRUE(w->get<LoginPanel>()->Label1900->text().contains(QStringLiteral("qlm")));
    EXPECT_TRUE(w->get<LoginPanel>()->GoIn->isEnabled());
    // The box still says qlm after the failure, so the test's own database has to be named before
    // the second try.
    w->get<LoginPanel>()->DataName->setEditText(databaseName());
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    EXPECT_TRUE(w->session.loggedIn);
}

TEST_F(LoginTest, OldClearPasswordsAreHashedAtTheFirstLogin) {
    Operator o;
    o.clearPassword = true;
    givenOperator(o);
    // Two earlier passwords in clear and one missing, to show that the history is converted
    // together with the current password.
    db().exec(QStringLiteral("update users set PrevPassw = 'qq47xy', PrevPassw2 = 'rr58zw', PrevPassw3 = NULL"));
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    EXPECT_TRUE(w->session.loggedIn);
    const db::Row u = user(QStringLiteral("JSMITH1"));
    const std::pair<const char16_t*, const char*> columns[] = {{u"PassW", "ab12cd"}, {u"PrevPassw", "qq47xy"}, {u"PrevPassw2", "rr58zw"}};
    for (const auto& [col, clear] : columns) {
        EXPECT_TRUE(passwords::isHash(u.str(col))) << QString::fromUtf16(col).toStdString();
        EXPECT_TRUE(passwords::verify(u.str(col), QString::fromLatin1(clear)));
    }
    // A missing earlier password stays empty; a hash of nothing would look like a real entry in
    // the history.
    EXPECT_TRUE(u.str(u"PrevPassw3").isEmpty());
    // A previous password, known now only by its hash, is still refused when used again.
    EXPECT_TRUE(passwords::matchesHistory(QStringLiteral("qq47xy"), QStringLiteral("ab12cd"), u.str(u"PrevPassw"), u.str(u"PrevPassw2"), {}));
}

TEST_F(LoginTest, MissingWorkstationFilesEndTheAttemptWithAReport) {
    givenOperator({});
    // Removed before the window is made, so no step of the login can have read it already.
    QFile::remove(files::find(folder(), QStringLiteral("Rec.Ini")));
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("Rec.Ini")));
    EXPECT_FALSE(w->session.loggedIn);
    EXPECT_EQ(audits().size(), 2u);   // what was written before stays
    // The mark and two audit rows are written before Rec.Ini is read, so they remain although the
    // session is not logged on. LastMac decides whether a marked operator may return.
    EXPECT_EQ(user(QStringLiteral("JSMITH1")).str(u"LoggedOn"), QStringLiteral("Y"));
}

TEST_F(LoginTest, MemberSearchMaskFollowsHvx4) {
    givenOperator({});
    files::writeLines(folder(), QStringLiteral("hvx4.ini"), {QStringLiteral("Y")});
    auto w = makeWindow();
    // Starts without a value, so a callback that never ran cannot be taken for one that reported
    // false.
    std::optional<bool> masked;
    w->targets.memberSearchMask.push_back([&](bool m) { masked = m; });
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    EXPECT_EQ(masked, std::optional<bool>(true));
}

}  // namespace
