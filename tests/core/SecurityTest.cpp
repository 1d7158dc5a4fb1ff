/*
 * Checks the administration of operators: who may open the panel, and how operators are listed,
 * edited, created, deleted, released and given passwords. Tests seed operators, log in, call the
 * panel's handlers and then read the users table, the audit entries and the dialogs. Rights are a
 * text with one character for each position, counted from 0, where "1" means granted; a stored
 * text may be shorter than the full 141. Operators must be seeded before the panel opens, because
 * opening it fills the grid.
 */
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "core/ChangePassPanel.h"
#include "core/Passwords.h"
#include "core/Rights.h"
#include "core/Security.h"
#include "shell/WelcomePanel.h"
#include "support/Fixture.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

// The one refusal text shared by creating, deleting and setting a password.
const QString kNoRight = QStringLiteral("You may not administer operators: the right \"Create Users\" is not granted.");

class SecurityTest : public AppTest {
protected:
    // These two branches and two codes are where the counts of 2 in the panel's branch and role
    // lists come from.
    void SetUp() override {
        AppTest::SetUp();
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        givenCodes(43, {QStringLiteral("Cashier"), QStringLiteral("HOD")});
    }
    // The administrator logs in; the panel is opened from the welcome panel.
    std::unique_ptr<MainWindow> openAs(const QString& rights = QString(141, QLatin1Char('1'))) {
        // The administrator is added here, after the operators a test has seeded, and counts in
        // users() and in the lists: with one seeded operator users() gives 2. As the code is
        // fixed, the tables have to be cleared before a second call in the same test.
        Operator admin;
        admin.code = QStringLiteral("ADMIN1");
        admin.name = QStringLiteral("Admin Person");
        admin.rights = rights;
        givenOperator(admin);
        auto w = makeWindow();
        login(*w, admin.code, admin.password);
        // An ASSERT cannot be used in a function that returns a value, so a failed login is noted
        // and the test goes on.
        EXPECT_TRUE(w->session.loggedIn);
        w->welcome->BitBtn9->click();
        return w;
    }
    // The grid's cell takes the column first and then the row. Row 0 holds the headings, so 0 can
    // stand for "not found".
    int gridRow(SecurityPanel& p, const QString& code) {
        for (int r = 1; r < p.UserGrid->rowCount(); ++r)
            if (p.UserGrid->cell(1, r) == code) return r;
        return 0;
    }
    // Asks the database on each call, so a test compares what was saved and not what the panel
    // still shows.
    db::Row user(const QString& code) {
        return db().query(QStringLiteral("select * from users where Code = ?"), {code}).first();
    }
    // Counts disabled operators as well, unlike the panel's grid.
    int users() { return int(db().query(QStringLiteral("select count(*) as n from users")).first().toInt(u"n")); }
    // Picks the first entry that begins with the text, since entries can carry more than the name,
    // as in "Twin Person (TWIN02)". If none fits, the test is marked failed and the selection
    // stays as it was.
    void choose(QComboBox* c, const QString& startsWith) {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(startsWith)) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << startsWith.toStdString();
    }
};

TEST_F(SecurityTest, RightsTableCoversEveryPositionOnce) {
    const auto t = rights::positions();
    ASSERT_EQ(t.size(), 141u);
    QSet<QString> names;
    // A right is found by its place in the text, so each index has to equal its position. The set
    // drops duplicates, so 141 names at the end mean that no check box serves two rights.
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].index, int(i));
        names.insert(QString::fromLatin1(t[i].checkBox));
    }
    EXPECT_EQ(names.size(), 141);
    EXPECT_STREQ(t[12].caption, "Create Users");
    EXPECT_STREQ(t[140].checkBox, "CheckBox592");
}

TEST_F(SecurityTest, OpeningListsTheEnabledOperators) {
    Operator b;
    b.code = QStringLiteral("BSMITH1");
    b.name = QStringLiteral("Bea Smith");
    givenOperator(b);
    Operator off;
    off.code = QStringLiteral("OFF1");
    off.name = QStringLiteral("Off Person");
    // A "0" in position 0 disables the operator, whatever the other positions say, and keeps the
    // row out of the grid.
    off.rights = QStringLiteral("0111");
    givenOperator(off);
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();
    EXPECT_EQ(w->frontPanel(), &p);
    // The grid has more rows than the heading and two operators need; the spare ones are blank, as
    // row 3 shows.
    EXPECT_EQ(p.UserGrid->rowCount(), 10);
    EXPECT_EQ(p.UserGrid->cell(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(p.UserGrid->cell(1, 1), QStringLiteral("ADMIN1"));   // by name: Admin, Bea
    EXPECT_EQ(p.UserGrid->cell(1, 2), QStringLiteral("BSMITH1"));
    EXPECT_EQ(p.UserGrid->cell(1, 3), QString());
    EXPECT_EQ(p.ComboBox79->count(), 2);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operators viewed."));
    // The blank first entry lets the panel show no branch while no operator is chosen.
    EXPECT_EQ(p.UBranch->itemText(0), QString());
    EXPECT_EQ(p.UBranch->itemText(1), QStringLiteral("Borelo"));

    // neither "Create Users" nor "Log Off Users": the panel stays closed
    clearTables();
    // ADMIN1 exists from the first openAs, so the tables are emptied before it is added again. Its
    // single "1" is enough to log in but grants neither of the rights that open the panel.
    givenBranches({QStringLiteral("Borelo")});
    auto w2 = openAs(QStringLiteral("1") + QString(140, QLatin1Char('0')));
    EXPECT_TRUE(w2->get<SecurityPanel>()->isHidden());
}

TEST_F(SecurityTest, ShowingAndSavingAnOperatorsRights) {
    Operator b;
    b.code = QStringLiteral("BSMITH1");
    b.name = QStringLiteral("Bea Smith");
    // Six characters, eight zeros and a "1" make 15, so positions 0 and 14 are granted and the
    // text ends there.
    b.rights = QStringLiteral("100000") + QString(8, QLatin1Char('0')) + QStringLiteral("1");   // index 14 without 13
    b.role1 = QStringLiteral("HOD");
    givenOperator(b);
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();
    const int row = gridRow(p, QStringLiteral("BSMITH1"));
    // Selecting the row loads the operator into the fields; the handler is called directly with
    // column and row.
    p.UserGridSelectCell(0, row);
    EXPECT_EQ(p.Newname->text(), QStringLiteral("Bea Smith"));
    EXPECT_EQ(p.ComboBox79->currentText(), QStringLiteral("HOD"));
    EXPECT_EQ(p.UBranch->currentText(), QStringLiteral("Borelo"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator details viewed."));
    for (size_t i = 0; i < p.rights.size(); ++i)
        EXPECT_EQ(p.rights[i]->isChecked(), i == 0 || i == 13 || i == 14) << i;   // 14 brings 13 along
    EXPECT_EQ(p.rights[0]->objectName(), QStringLiteral("UserEn"));
    // The panel ticks this box again by itself, because right 14 depends on right 13.
    p.box(13)->setChecked(false);   // cannot be unticked while 14 is ticked
    EXPECT_TRUE(p.box(13)->isChecked());

    p.box(46)->setChecked(true);
    p.Newname->setText(QStringLiteral("Bea Jones"));
    p.NewDate->setDate(QDate(1980, 2, 3));
    p.UBranch->setEditText(QStringLiteral("Castry"));
    p.SaveUserClick();
    db::Row u = user(QStringLiteral("BSMITH1"));
    // Saving writes the full 141 characters although only 15 were stored. Positions 0 and 14 were
    // there, 13 was added by the dependency and 46 was ticked by hand.
    QString expected(141, QLatin1Char('0'));
    for (int i : {0, 13, 14, 46}) expected[i] = QLatin1Char('1');
    EXPECT_EQ(u.str(u"LidNo"), expected);
    EXPECT_EQ(u.str(u"Name"), QStringLiteral("Bea Jones"));
    EXPECT_EQ(u.str(u"Branch"), QStringLiteral("Castry"));
    EXPECT_EQ(u.date(u"BirthDay"), QDate(1980, 2, 3));
    EXPECT_EQ(u.str(u"UserLock"), QStringLiteral("1"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("User add / update complete."));

    // without a branch nothing is written
    p.UBranch->setEditText(QString());
    // The new name would show in the table if the save went through in spite of the empty branch.
    p.Newname->setText(QStringLiteral("Nobody"));
    p.SaveUserClick();
    EXPECT_FALSE(p.Label268->isHidden());
    EXPECT_EQ(user(QStringLiteral("BSMITH1")).str(u"Name"), QStringLiteral("Bea Jones"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("User add / update complete."));

    // a login name another operator holds is refused
    p.UBranch->setEditText(QStringLiteral("Castry"));
    // Login names are compared without regard to case, so "admin1" collides with ADMIN1.
    p.NewLogin->setText(QStringLiteral("admin1"));
    p.SaveUserClick();
    EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The login name admin1 is already in use !"));
    // Neither a third row nor a change to the administrator's own row may come of the refused
    // rename.
    EXPECT_EQ(users(), 2);
    EXPECT_EQ(user(QStringLiteral("ADMIN1")).str(u"Name"), QStringLiteral("Admin Person"));
}

TEST_F(SecurityTest, CreatingAnOperator) {
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();
    p.NewUserClick();
    EXPECT_FALSE(p.Panel84->isHidden());
    EXPECT_EQ(p.ComboBox308->count(), 2);

    // the login proposal from the name, and its length message
    p.Edit766->setText(QStringLiteral("Anna Peterson"));
    // Setting the text moves no focus, so the exit handler is called by hand. It proposes "Anna"
    // from "Anna Peterson", and the length message shows at once because that is too short for a
    // login.
    p.Edit766Exit();
    EXPECT_EQ(p.Edit767->text(), QStringLiteral("Anna"));
    EXPECT_FALSE(p.Label2701->isHidden());

    // tooShown stands for the length message Label2701, branchShown for the branch message
    // Label2702. A null message means that no dialog is expected.
    struct Case { const char *name, *login, *password, *branch; bool tooShown, branchShown; const char* message; };
    // Each row breaks one rule: a short login, no branch, a name of one word, a password of one
    // character and a login in use. The third and fourth are refused without a label or a dialog.
    const Case refused[] = {
        {"Anna Peterson", "Anna", "xy", "Borelo", true, false, nullptr},
        {"Anna Peterson", "APETER1", "xy", "", false, true, nullptr},
        {"Anna", "APETER1", "xy", "Borelo", false, false, nullptr},
        {"Anna Peterson", "APETER1", "x", "Borelo", false, false, nullptr},
        {"Anna Peterson", "admin1", "xy", "Borelo", false, false, "The login name admin1 is already in use !"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.login);
        dialogs.messages.clear();
        // All four fields are set for each row, so nothing carries over from the row before.
        p.Edit766->setText(QString::fromLatin1(c.name));
        p.Edit767->setText(QString::fromLatin1(c.login));
        p.Edit768->setText(QString::fromLatin1(c.password));
        p.ComboBox308->setEditText(QString::fromLatin1(c.branch));
        p.Button620Click();
        EXPECT_EQ(p.Label2701->isHidden(), !c.tooShown);
        EXPECT_EQ(p.Label2702->isHidden(), !c.branchShown);
        EXPECT_EQ(dialogs.messages.value(0), c.message ? QString::fromLatin1(c.message) : QString());
        // The one operator is the administrator; a refused row must add nobody.
        EXPECT_EQ(users(), 1);
    }

    // The name and the rest of the form still stand from the last refused row, where only the
    // login was wrong, so "Anna Peterson" need not be entered again.
    p.Edit767->setText(QStringLiteral("APETER1"));
    p.Edit768->setText(QStringLiteral("xy"));
    choose(p.ComboBox308, QStringLiteral("Castry"));
    p.Button620Click();
    EXPECT_TRUE(p.Panel84->isHidden());
    db::Row u = user(QStringLiteral("APETER1"));
    EXPECT_EQ(u.str(u"Name"), QStringLiteral("Anna Peterson"));
    // The password is stored as a hash, so it has to be checked with verify and cannot be compared
    // as text.
    EXPECT_TRUE(passwords::isHash(u.str(u"PassW")));
    EXPECT_TRUE(passwords::verify(u.str(u"PassW"), QStringLiteral("xy")));
    // A new operator is enabled by position 0 and holds no other right until someone grants it.
    // The text is stored with six characters and grows to 141 at the first save of the rights.
    EXPECT_EQ(u.str(u"LidNo"), QStringLiteral("100000"));
    EXPECT_EQ(u.str(u"Branch"), QStringLiteral("Castry"));
    // This is the expiry date that the test of the password change further down gives its
    // administrator.
    EXPECT_EQ(u.date(u"Expire"), QDate(2013, 1, 1));
    EXPECT_EQ(u.str(u"LoggedOn"), QStringLiteral("N"));
    EXPECT_EQ(u.toInt(u"Logout"), 10);
    EXPECT_EQ(u.str(u"UserLock"), QStringLiteral("1"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator created : Anna Peterson (APETER1)"));
}

TEST_F(SecurityTest, NothingOfAnotherOperatorShowsOrIsSaved) {
    Operator born;
    born.code = QStringLiteral("BORN01");
    born.name = QStringLiteral("Born Person");
    born.role1 = QStringLiteral("HOD");
    givenOperator(born);
    // The date is written without leading zeros and must still be read as 3 February 1980.
    db().exec(QStringLiteral("update users set BirthDay = '1980/2/3' where Code = 'BORN01'"));
    Operator none;
    none.code = QStringLiteral("NONE01");
    none.name = QStringLiteral("None Person");
    givenOperator(none);
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();
    // No operator chosen yet: empty roles and branch.
    EXPECT_EQ(p.ComboBox79->currentText(), QString());
    EXPECT_EQ(p.ComboBox80->currentText(), QString());
    EXPECT_EQ(p.UBranch->currentText(), QString());
    // Trimmed because an empty date may be shown as blanks.
    EXPECT_EQ(p.NewDate->text().trimmed(), QString());

    // The operator with a birthday and a role is shown first on purpose: whatever the panel fails
    // to clear would then appear under NONE01.
    p.UserGridSelectCell(0, gridRow(p, QStringLiteral("BORN01")));
    EXPECT_EQ(p.NewDate->date(), QDate(1980, 2, 3));
    p.UserGridSelectCell(0, gridRow(p, QStringLiteral("NONE01")));
    EXPECT_EQ(p.NewDate->text().trimmed(), QString());
    EXPECT_EQ(p.ComboBox79->currentText(), QString());
    p.SaveUserClick();
    // Saving an operator without a birthday has to write null and not the date shown before.
    EXPECT_TRUE(user(QStringLiteral("NONE01")).value(u"BirthDay").isNull());
    EXPECT_EQ(user(QStringLiteral("BORN01")).date(u"BirthDay"), QDate(1980, 2, 3));
}

TEST_F(SecurityTest, AfterAPasswordChangeEveryBranchCanBeGivenToANewOperator) {
    Operator admin;
    admin.code = QStringLiteral("ADMIN1");
    // The expiry date sends this login through the password change, so the panel is reached by
    // another path than in openAs.
    admin.expire = QStringLiteral("2013/01/01");
    givenOperator(admin);
    auto w = makeWindow();
    login(*w, admin.code, admin.password);
    auto* change = w->get<ChangePassPanel>();
    change->Edit436->setText(QStringLiteral("73915"));
    change->Edit756->setText(QStringLiteral("4411"));
    change->Edit757->setText(QStringLiteral("5522"));
    change->Newpass->setText(QStringLiteral("pw47xy"));
    change->NewPass1->setText(QStringLiteral("pw47xy"));
    change->ChangePassNowClick();
    // The login is complete only after the change; without it, the button on the welcome panel
    // would prove nothing.
    ASSERT_TRUE(w->session.loggedIn);
    w->welcome->BitBtn9->click();
    SecurityPanel& p = *w->get<SecurityPanel>();
    // The blank entry belongs to UBranch alone. ComboBox308 must offer exactly the two branches,
    // whatever was loaded into the lists earlier.
    EXPECT_EQ(p.UBranch->itemText(0), QString());
    p.NewUserClick();
    QStringList branches;
    for (int i = 0; i < p.ComboBox308->count(); ++i) branches << p.ComboBox308->itemText(i);
    // Sorted because the order of the entries does not matter here.
    branches.sort();
    EXPECT_EQ(branches, (QStringList{QStringLiteral("Borelo"), QStringLiteral("Castry")}));
}

TEST_F(SecurityTest, DeleteRemovesOnlyTheChosenOperator) {
    // Both operators have the same name, so a deletion that went by name would take the two of
    // them.
    for (const char* code : {"TWIN01", "TWIN02"}) {
        Operator t;
        t.code = QString::fromLatin1(code);
        t.name = QStringLiteral("Twin Person");
        givenOperator(t);
    }
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();
    p.NewUserClick();
    // The twins and the administrator make 3.
    EXPECT_EQ(p.ComboBox336->count(), 3);   // disabled operators too
    choose(p.ComboBox336, QStringLiteral("Twin Person (TWIN02)"));
    p.Button34Click();
    EXPECT_EQ(users(), 2);
    EXPECT_FALSE(db().query(QStringLiteral("select tranid from users where Code = 'TWIN01'")).empty());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator deleted : Twin Person"));
    // The list is filled again after the deletion and nothing is preselected, so another press has
    // no operator to act on.
    EXPECT_EQ(p.ComboBox336->count(), 2);
    EXPECT_EQ(p.ComboBox336->currentText(), QString());
}

TEST_F(SecurityTest, ReleaseAndPassword) {
    Operator on;
    on.code = QStringLiteral("ONLINE1");
    on.name = QStringLiteral("On Line");
    on.loggedOn = QStringLiteral("Y");
    givenOperator(on);
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();

    // A label shows its whole text, also one written later or made bold, once it is on the screen.
    auto whole = [](QLabel* l) {
        // Drawing the window makes Qt lay it out first; before that the label's size would not yet
        // follow its text.
        l->window()->grab();
        return l->width() >= l->sizeHint().width() && l->height() >= l->sizeHint().height();
    };
    // Releasing and setting a password share one group with its title and operator list. The mode
    // decides what is visible, hence the check that okpass is hidden here.
    p.ReleaseUserClick();
    EXPECT_FALSE(p.UserRel->isHidden());
    EXPECT_EQ(p.RelTitle->text(), QStringLiteral("Change user logged in status"));
    EXPECT_TRUE(whole(p.RelTitle));
    EXPECT_TRUE(whole(p.RelPrompt));
    for (QLabel* l : {p.Label825, p.Label826}) EXPECT_TRUE(whole(l)) << l->text().toStdString();
    for (QLabel* l : p.Panel84->findChildren<QLabel*>()) EXPECT_TRUE(whole(l)) << l->text().toStdString();
    EXPECT_TRUE(p.okpass->isHidden());
    EXPECT_EQ(p.ComboBox13->count(), 2);
    choose(p.ComboBox13, QStringLiteral("On Line"));
    // The first press turns "Y" into "N" and shows Label825. The same operator stays selected, so
    // the second press finds nobody logged in, swaps to Label826 and records that nothing was
    // released.
    p.RelNowClick();
    EXPECT_FALSE(p.Label825->isHidden());
    EXPECT_EQ(user(QStringLiteral("ONLINE1")).str(u"LoggedOn"), QStringLiteral("N"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator Status Logged of: On Line"));
    p.RelNowClick();
    EXPECT_FALSE(p.Label826->isHidden());
    EXPECT_TRUE(p.Label825->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator Status NOT logged of: On Line."));

    p.UserPassClick();
    EXPECT_EQ(p.RelTitle->text(), QStringLiteral("Change user password."));
    EXPECT_FALSE(p.Edit10->isHidden());
    choose(p.ComboBox13, QStringLiteral("On Line"));
    // The number of entries is compared because a password that is too short must leave no audit
    // entry at all.
    const size_t before = audits().size();
    p.Edit10->setText(QStringLiteral("ab1c"));   // too short: nothing
    p.okpassClick();
    EXPECT_EQ(audits().size(), before);
    p.Edit10->setText(QStringLiteral("fresh12"));
    p.okpassClick();
    db::Row u = user(QStringLiteral("ONLINE1"));
    EXPECT_TRUE(passwords::isHash(u.str(u"PassW")));
    EXPECT_TRUE(passwords::verify(u.str(u"PassW"), QStringLiteral("fresh12")));
    EXPECT_EQ(u.date(u"Expire"), QDate(2007, 5, 1));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Operator password changed : On Line"));
    // The field is emptied after a successful save, so the password does not stay on the screen.
    EXPECT_EQ(p.Edit10->text(), QString());
    EXPECT_FALSE(p.Label825->isHidden());
}

TEST_F(SecurityTest, TheChangesTestTheOperatorsRight) {
    Operator on;
    on.code = QStringLiteral("ONLINE1");
    on.name = QStringLiteral("On Line");
    on.loggedOn = QStringLiteral("Y");
    givenOperator(on);
    QString logOffOnly(141, QLatin1Char('0'));
    // Position 0 allows the login, and 49 opens the panel and permits a release. Position 12,
    // "Create Users", stays "0", and that is the right the three changes ask for.
    logOffOnly[0] = logOffOnly[49] = QLatin1Char('1');
    auto w = openAs(logOffOnly);
    SecurityPanel& p = *w->get<SecurityPanel>();
    ASSERT_FALSE(p.isHidden());

    // reached without the buttons: each refuses
    p.Edit766->setText(QStringLiteral("Anna Peterson"));
    p.Edit767->setText(QStringLiteral("APETER1"));
    p.Edit768->setText(QStringLiteral("xy"));
    // The lists are filled by hand because the button that normally fills them is not pressed.
    // With a complete form, the refusal can only come from the missing right.
    p.ComboBox308->addItem(QStringLiteral("Borelo"));
    p.Button620Click();
    p.ComboBox336->addItem(QStringLiteral("On Line"), 1);
    p.Button34Click();
    p.UserPassClick();
    choose(p.ComboBox13, QStringLiteral("On Line"));
    p.Edit10->setText(QStringLiteral("fresh12"));
    p.okpassClick();
    // One refusal each for creating, deleting and setting the password. The checks after it show
    // that the tables did not change either.
    EXPECT_EQ(dialogs.errors, QStringList(3, kNoRight));
    EXPECT_EQ(users(), 2);
    EXPECT_TRUE(passwords::verify(user(QStringLiteral("ONLINE1")).str(u"PassW"), QStringLiteral("ab12cd")));

    // "Log Off Users" may release
    p.ReleaseUserClick();
    choose(p.ComboBox13, QStringLiteral("On Line"));
    p.RelNowClick();
    EXPECT_EQ(user(QStringLiteral("ONLINE1")).str(u"LoggedOn"), QStringLiteral("N"));
}

TEST_F(SecurityTest, CodesListsTheAlarmAndSafeCodeHolders) {
    QString both(141, QLatin1Char('0')), safe(141, QLatin1Char('0'));
    // Position 83 is the alarm code and 125 the safe code; position 0 keeps the operator enabled.
    both[0] = both[83] = both[125] = QLatin1Char('1');
    safe[0] = safe[125] = QLatin1Char('1');
    Operator a;
    a.code = QStringLiteral("ALARM1");
    a.name = QStringLiteral("Zed Both");
    a.rights = both;
    givenOperator(a);
    Operator s;
    s.code = QStringLiteral("SAFE01");
    s.name = QStringLiteral("Amy Safe");
    s.rights = safe;
    s.branch = QStringLiteral("Castry");
    givenOperator(s);
    // This text ends long before position 83, so the listing has to treat the absent positions as
    // not granted.
    Operator shortRights;
    shortRights.code = QStringLiteral("SHORT1");
    shortRights.rights = QStringLiteral("100000");
    givenOperator(shortRights);
    // One "1", eleven zeros and another "1" put the second grant at position 12, "Create Users".
    // The panel opens, and the administrator holds neither code.
    auto w = openAs(QStringLiteral("1") + QString(11, QLatin1Char('0')) + QStringLiteral("1"));
    SecurityPanel& p = *w->get<SecurityPanel>();
    p.Button608Click();
    // by branch, then name: Borelo (Admin Person has neither, Zed Both), Castry
    const QStringList expected[] = {{"Zed Both", "Borelo", "Alarm"}, {"Zed Both", "Borelo", "Safe"}, {"Amy Safe", "Castry", "Safe"}};
    // The heading and three entries make 4 rows: an operator with both codes takes one row for
    // each. The loop below reads these rows, so a wrong count ends the test here.
    ASSERT_EQ(p.sg203->rowCount(), 4);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p.sg203->cell(c, r), expected[r - 1][c]) << r << "," << c;
}

// A new operator and a password set, under each fault at their COMMIT: told
// truly, and the next press writes nothing twice.
TEST_F(SecurityTest, EachSaveIsMadeOnceUnderEachFault) {
    Operator on;
    on.code = QStringLiteral("ONLINE1");
    on.name = QStringLiteral("On Line");
    givenOperator(on);
    auto w = openAs();
    SecurityPanel& p = *w->get<SecurityPanel>();
    // Counts up so that each filling of the form uses a fresh login, APETER1, then APETER2 and so
    // on; a repeated one would be refused as already in use, whatever the fault did.
    int made = 0;
    // An entry consists of a name, the steps that fill the form, the button to press and a query
    // that counts what was saved. A new operator adds a row to users, but a password only
    // overwrites one, so the second query counts audit entries instead.
    pressUnderEachFault(w->db(), dialogs,
                        {{"new operator",
                          [&] {
                              p.NewUserClick();
                              p.Edit766->setText(QStringLiteral("Anna Peterson"));
                              p.Edit767->setText(QStringLiteral("APETER%1").arg(++made));
                              p.Edit768->setText(QStringLiteral("xy"));
                              choose(p.ComboBox308, QStringLiteral("Castry"));
                          },
                          [&] { return p.Button620; }, QStringLiteral("select count(*) from users where Code like 'APETER%'")},
                         {"password",
                          [&] {
                              // The form is filled anew each time because a successful save
                              // empties the password field.
                              p.UserPassClick();
                              choose(p.ComboBox13, QStringLiteral("On Line"));
                              p.Edit10->setText(QStringLiteral("fresh12"));
                          },
                          [&] { return p.okpass; },
                          QStringLiteral("select count(*) from accesslog where Description = 'Operator password changed : On Line'")}});
}

}  // namespace
