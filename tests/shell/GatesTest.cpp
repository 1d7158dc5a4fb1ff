/*
 * Checks which controls and menu entries are shown or enabled after a login, given the operator's
 * rights string, the named-user lists in the configuration and the branch. The plain tests pin
 * down how rights strings and lists are read. The fixture tests build a window, store an operator,
 * log in and compare the outcome with lists of control names through check, shown and enabled. The
 * window has to be prepared before the login, since the login applies the gates to it. An expired
 * password splits this in two: part of the gates waits until the password is changed.
 */
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "core/ChangePassPanel.h"
#include "shell/Gates.h"
#include "core/LoginPanel.h"
#include "core/Rights.h"
#include "shared/UserLists.h"
#include "shared/Config.h"
#include "shell/ShowsReader.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// A rights string of `length` characters `fill`, with single positions set.
QString rightsOf(char fill, std::initializer_list<std::pair<int, char>> set = {}, int length = rights::stored) {
    QString s(length, QLatin1Char(fill));
    for (auto [i, c] : set) s[i] = QLatin1Char(c);
    return s;
}

TEST(Rights, PositionsCoverTheWholeStringOnce) {
    auto all = rights::positions();
    ASSERT_EQ(all.size(), 141u);
    QStringList boxes;
    for (size_t i = 0; i < all.size(); ++i) {
        // The place in the list and the index into the rights string must agree, running from 0 to
        // 140 with no gap.
        EXPECT_EQ(all[i].index, int(i));
        boxes << QString::fromLatin1(all[i].checkBox);
    }
    boxes.removeDuplicates();
    EXPECT_EQ(boxes.size(), 141);
    EXPECT_STREQ(all[0].caption, "Login Enabled");
    EXPECT_STREQ(all[15].caption, "Cancell Receipt");
    EXPECT_STREQ(all[112].checkBox, "CheckBox488");
    EXPECT_STREQ(all[140].caption, "CheckBox592");
    EXPECT_EQ(rights::tabs(), (QStringList{"Misc", "Policies", "Claims / Funerals", "Stock / Reports", "Tombstone",
                                           "Vehicles", "Tasks", "Other"}));
}

TEST(Rights, LoginCopyAndTests) {
    struct Case { QString stored; int size; };
    const Case cases[] = {{QString(), 145}, {QStringLiteral("100000"), 145}, {rightsOf('1'), 145},
                          {rightsOf('1', {}, 200), 200}};
    // The copy is the stored string with '0' added up to 145 characters, so a right that was not
    // stored reads as refused. "100000" gets 139 zeros, an empty string gets 145, and one of 200
    // characters stays as it is.
    for (const Case& c : cases) {
        const QString copy = rights::loginCopy(c.stored);
        EXPECT_EQ(copy.size(), c.size);
        EXPECT_TRUE(copy.startsWith(c.stored));
        EXPECT_EQ(copy.mid(c.stored.size()), QString(copy.size() - c.stored.size(), QLatin1Char('0')));
    }
    Session s;
    // This becomes '1', 'x' and then zeros up to index 144. granted needs a '1' and refused a '0',
    // so the two are not opposites: 'x' is neither. Index 145 lies past the end and is not
    // granted, and -1 is not refused.
    s.SecureString = rights::loginCopy(QStringLiteral("1x0"));
    using R = shows::Reader;
    EXPECT_TRUE(R::granted(s, 0));
    EXPECT_FALSE(R::granted(s, 1));
    EXPECT_FALSE(R::refused(s, 1));   // neither "0" nor "1"
    EXPECT_TRUE(R::refused(s, 2));
    EXPECT_TRUE(R::refused(s, 144));
    EXPECT_FALSE(R::granted(s, 145));
    EXPECT_FALSE(R::refused(s, -1));
}

TEST(Rights, NamedUserListsAreConfiguration) {
    Config none;
    for (const char* key : {userlists::AdminLogin, userlists::LogbookConfirmers, userlists::SpecialReportUsers,
                            userlists::ImageDeleters})
        EXPECT_FALSE(userlists::codeListed(none, key, QString())) << key;
    EXPECT_FALSE(userlists::nameListed(none, userlists::AlarmCodeViewers, QString()));

    Config c;
    // The blanks and the trailing comma do not spoil the entries. Codes match in any case but as a
    // whole, so BOSS is not found in BOSS1.
    c.set(QStringLiteral("ImageDeleters"), QStringLiteral("BOSS1, ann2 ,"));
    c.set(QStringLiteral("AlarmCodeViewers"), QStringLiteral("John Smith"));
    EXPECT_TRUE(userlists::codeListed(c, userlists::ImageDeleters, QStringLiteral("boss1")));
    EXPECT_TRUE(userlists::codeListed(c, userlists::ImageDeleters, QStringLiteral("ANN2")));
    EXPECT_FALSE(userlists::codeListed(c, userlists::ImageDeleters, QStringLiteral("BOSS")));
    EXPECT_TRUE(userlists::nameListed(c, userlists::AlarmCodeViewers, QStringLiteral("John Smith")));
    EXPECT_FALSE(userlists::nameListed(c, userlists::AlarmCodeViewers, QStringLiteral("john smith")));   // display names exactly
}

class GatesTest : public AppTest {
protected:
    // Stand-ins for every gated control that no built panel holds yet, and
    // every menu entry wired, so that each gate acts on something real.
    std::unique_ptr<MainWindow> window(bool wireMenu = true) {
        auto w = makeWindow();
        w->buildPanels();
        auto* stage = new QFrame(w->client);
        stage->setObjectName(QStringLiteral("GateStage"));
        stage->hide();
        auto* pages = new QTabWidget(stage);
        pages->setObjectName(QStringLiteral("Pages"));
        for (int i = 0; i < 7; ++i) pages->addTab(new QWidget, QString::number(i));
        for (const gates::Gate& g : w->gateRows)
            for (const QString& name : g.controls)
                if (!name.contains(QLatin1Char('[')) && !w->findChild<QObject*>(name))
                    (new QPushButton(name, stage))->setObjectName(name);
        // as designed
        w->findChild<QPushButton*>(QStringLiteral("PrintMemb"))->setEnabled(false);
        w->findChild<QPushButton*>(QStringLiteral("PrintRec"))->hide();
        w->findChild<QPushButton*>(QStringLiteral("SaveNote"))->hide();
        // A gate does not enable an entry without a handler, so the empty handler is what lets the
        // checks for enabled entries succeed.
        if (wireMenu)
            for (QAction* a : w->MainMenu1->findChildren<QAction*>())
                if (MainWindow::unwired(a)) w->wire(a->objectName(), [] {});
        return w;
    }
    void loginAs(MainWindow& w, const QString& rightsString, const char* code = "JSMITH1",
                 const char* name = "John Smith", const char* branch = "Borelo", const char* expire = "2099/01/01") {
        // The default expire date lies far ahead, so the login completes; a past one stops it at
        // the password change.
        Operator o;
        o.rights = rightsString;
        o.code = QString::fromLatin1(code);
        o.name = QString::fromLatin1(name);
        o.branch = QString::fromLatin1(branch);
        o.expire = QString::fromLatin1(expire);
        givenOperator(o);
        login(w, o.code, o.password);
    }
};

bool shown(MainWindow& w, const QString& name) {
    if (name == QLatin1String("Pages[6]")) return w.findChild<QTabWidget*>(QStringLiteral("Pages"))->isTabVisible(6);
    if (auto* a = w.findChild<QAction*>(name)) return a->isVisible();
    // An unknown name fails the test by itself. Without that, a misspelt name in a hidden list
    // would pass, as the function returns false for it.
    auto* wd = w.findChild<QWidget*>(name);
    EXPECT_TRUE(wd) << name.toStdString();
    // a tab page shows by its tab
    if (wd && wd->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(wd->parentWidget()->parentWidget()))
            if (tabs->indexOf(wd) >= 0) return tabs->isTabVisible(tabs->indexOf(wd));
    // isHidden() tells whether the widget itself is hidden. isVisible() would be false for
    // anything on the hidden stage, whatever the gates did.
    return wd && !wd->isHidden();
}
bool enabled(MainWindow& w, const QString& name) {
    // For a widget, WA_ForceDisabled is set by setEnabled(false) on the widget itself and not by a
    // disabled parent, while isEnabled() is false in both cases.
    if (auto* a = w.findChild<QAction*>(name)) return a->isEnabled();
    auto* wd = w.findChild<QWidget*>(name);
    EXPECT_TRUE(wd) << name.toStdString();
    // The gate's own word on the control: a record's whole panel may be off
    // while no record is open, whatever the gates decided.
    return wd && !wd->testAttribute(Qt::WA_ForceDisabled);
}

// The cases fill this by position, so the order of the four lists matters. A name in none of them
// is not checked.
struct Expect { QStringList hidden, shown, disabled, enabled; };

void check(MainWindow& w, const Expect& e) {
    for (const QString& n : e.hidden) EXPECT_FALSE(shown(w, n)) << n.toStdString() << " should be hidden";
    for (const QString& n : e.shown) EXPECT_TRUE(shown(w, n)) << n.toStdString() << " should show";
    for (const QString& n : e.disabled) EXPECT_FALSE(enabled(w, n)) << n.toStdString() << " should be disabled";
    for (const QString& n : e.enabled) EXPECT_TRUE(enabled(w, n)) << n.toStdString() << " should be enabled";
}

// Shown on a '1' and hidden otherwise, so an 'x' hides too: see Mem1 in the last case of the table
// below.
const QStringList visibleIffGranted = {
    "RadioButton10", "Vehicle1", "Button125", "Mem1", "Printmultiple1", "MailingList1", "SMS1", "eleSales1",
    "DocumentRequests1", "Button133", "Label1919", "Edit436", "Label2626", "Edit756", "Edit757",
    "PrintOfflineLists1", "BankFeesAuth2", "raining1", "Keys1", "ripAuth1", "Complaints1", "askManager1"};
const QStringList enabledIffGranted = {
    "Button173", "Button147", "ComboBox76", "Button252", "Button73", "Button246", "Button74", "Button271",
    "Button122", "Button232", "Button245", "Button233", "Button256", "Button234", "Button254", "Button235",
    "Button261", "Button266", "Button260", "Button258", "Button70", "Button237", "Button241", "Button75",
    "Button236", "TabMon"};
// Hidden on a '0' but not on an 'x', so SaveCont and NewNote still show in the last case, where
// Mem1 from the first list is hidden.
const QStringList refusalHidden = {"SaveCont", "AddDep", "AccSave", "SaveMem", "Pages[6]", "NewClaim", "NewRec",
                                   "Sales1", "BranchAlert1", "PolicyInformation1", "PolicyChanges1", "Stocktake1",
                                   "Stopdebitorderdates1", "NewNote", "SaveNote"};
// Hidden on a refusal as well, but in the step that waits for a completed login; with an expired
// password they still show until it is changed.
const QStringList stepCHidden = {"Add1", "Banking1", "ImportDebitOrder1", "Additionals1"};
const QStringList refusalDisabled = {"CancRec", "Reports1", "Users1", "ViewArrangements1", "Arrangements1",
                                     "LoweringDevices1"};

TEST_F(GatesTest, RightsGatesOnATableOfRightsStrings) {
    struct Case { const char* what; QString rights; Expect e; };
    // Each row has '1' at position 0, without which the login is refused. The two task rows belong
    // together: in the first, 68 and 62 are '0' while 69, 63, 60 and 61 stay '1', and askManager1
    // and ripAuth1 still show; in the second all six are '0' and both are hidden.
    const Case cases[] = {
        {"a new operator", QStringLiteral("100000"),
         {visibleIffGranted + refusalHidden + stepCHidden, {"NewMembers1"},
          // The operator details' Save waits for an operator to be open.
          enabledIffGranted + refusalDisabled + QStringList{"PrintMemb"}, {"UserPass", "NewUser"}}},
        {"every right", rightsOf('1'),
         {{}, visibleIffGranted + refusalHidden + stepCHidden + QStringList{"NewMembers1"},
          {}, enabledIffGranted + refusalDisabled + QStringList{"PrintMemb", "UserPass", "NewUser"}}},
        {"longer than stored", rightsOf('1', {}, 200), {{}, visibleIffGranted + stepCHidden, {}, enabledIffGranted}},
        {"log-off rights without user administration", rightsOf('1', {{12, '0'}, {49, '1'}}),
         {{}, {}, {"UserPass", "NewUser", "SaveUser"}, {"Users1"}}},
        {"either task right", rightsOf('1', {{68, '0'}, {69, '1'}, {62, '0'}, {131, '0'}}),
         {{}, {"askManager1", "ripAuth1", "Banking1"}, {}, {}}},
        {"no task rights", rightsOf('1', {{68, '0'}, {69, '0'}, {62, '0'}, {63, '0'}, {60, '0'}, {61, '0'}}),
         {{"askManager1", "ripAuth1", "Complaints1"}, {}, {}, {}}},
        {"one report right", rightsOf('0', {{0, '1'}, {39, '1'}, {22, '1'}}),
         {{}, {}, {"Users1"}, {"Reports1", "ViewArrangements1", "Arrangements1"}}},
        {"other characters", rightsOf('1', {{9, 'x'}, {70, 'x'}, {1, 'x'}, {41, 'x'}, {15, 'x'}}),
         {{"Mem1"}, {"NewNote", "SaveNote", "SaveCont", "Add1"}, {}, {"CancRec"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same operator code is stored again for each case, so the tables are cleared first.
        // The window is new as well, because controls keep what the last login's gates did to
        // them.
        clearTables();
        auto w = window();
        loginAs(*w, c.rights, "JSMITH1", "John Smith", "Head Office");   // where every funeral entry shows
        ASSERT_TRUE(w->session.loggedIn);
        check(*w, c.e);
    }
}

TEST_F(GatesTest, SafeCodeFieldsAreEmptiedWhenShown) {
    auto w = window();
    // The text goes in before the login so that its removal can be seen. The gates show all three
    // fields, yet Edit436 keeps its text.
    w->get<ChangePassPanel>()->Edit756->setText(QStringLiteral("1111"));
    w->get<ChangePassPanel>()->Edit757->setText(QStringLiteral("2222"));
    w->get<ChangePassPanel>()->Edit436->setText(QStringLiteral("3333"));
    loginAs(*w, rightsOf('1'));
    EXPECT_EQ(w->get<ChangePassPanel>()->Edit756->text(), QString());
    EXPECT_EQ(w->get<ChangePassPanel>()->Edit757->text(), QString());
    EXPECT_EQ(w->get<ChangePassPanel>()->Edit436->text(), QStringLiteral("3333"));
}

TEST_F(GatesTest, RefusedOperatorsGetNoRightsGates) {
    // The second string has '1' at positions 1 to 6, so it is the '0' at position 0 that refuses
    // the login. The empty one is padded with zeros and refused alike. Mem1, which needs a '1',
    // still shows afterwards because the rights gates did not run.
    for (const QString& r : {QString(), QStringLiteral("0111111")}) {
        SCOPED_TRACE(r.toStdString());
        clearTables();
        auto w = window();
        loginAs(*w, r);
        EXPECT_EQ(w->get<LoginPanel>()->Label1900->text(), QStringLiteral("Can Not Login"));
        // The session gets the padded rights even on a refusal, so finding them there does not
        // mean that the login succeeded.
        EXPECT_EQ(shows::Reader::text(w->session), rights::loginCopy(r));
        // as designed
        check(*w, {{"PrintRec", "DelImage", "SaveNote"}, {"Mem1", "SaveCont", "NewNote", "Add1", "Banking1"}, {"PrintMemb"},
                   {"Users1", "Reports1"}});
    }
}

TEST_F(GatesTest, UnwiredEntriesAreNeverEnabledByAGate) {
    auto w = window(false);
    // An entry whose panel is not built yet, behind a granted gate.
    auto* waiting = new QAction(QStringLiteral("Waiting"), w->MainMenu1);
    waiting->setObjectName(QStringLiteral("WaitingEntry1"));
    waiting->setProperty("hvxUnwired", true);
    waiting->setEnabled(false);
    // The row goes in before the login applies the list, and position 73 is '1', so the gate is
    // granted. With a refused gate the entry would prove nothing by staying disabled.
    w->gateRows.push_back({gates::Step::B, {QStringLiteral("WaitingEntry1")}, gates::granted(73), gates::Effect::VisibleIff});
    loginAs(*w, rightsOf('1', {{12, '0'}, {49, '1'}}));
    EXPECT_TRUE(w->action(QStringLiteral("Users1"))->isEnabled());    // wired, and index 49 enables it again
    EXPECT_TRUE(MainWindow::unwired(waiting));
    EXPECT_FALSE(waiting->isEnabled());   // no panel yet
    EXPECT_FALSE(MainWindow::unwired(w->action(QStringLiteral("AlarmCodes1"))));   // the core wires its own
}

TEST_F(GatesTest, NamedUsersAndBranches) {
    Config::write(folder(), {{"AdminLogin", "BOSS1"},
                             {"LogbookConfirmers", "BOSS1,MGR2"},
                             {"SpecialReportUsers", "BOSS1,REP3"},
                             {"ImageDeleters", "BOSS1,DEL4"},
                             {"AlarmCodeViewers", "Mary Manager"}});
    const QStringList named = {"Acquire", "PrintRepCard1", "SystemAdmin1", "DelImage", "AlarmCodes1"};
    const QStringList headOffice = {"PrintRec", "Print2", "Drivers1", "LoweringDevices1", "Vehicles1", "WrongPayment1",
                                    "Label873", "ComboBox23"};
    struct Case { const char* code; const char* name; const char* branch; Expect e; };
    // AlarmCodeViewers goes by display name, so MGR2 sees AlarmCodes1 as Mary Manager. BOSS1 sees
    // PrintRec at Borelo too, while Print2 stays hidden there. The last row has the branch in
    // lower case: Print2 still shows and the others listed do not, so its gate ignores case where
    // theirs compare exactly.
    const Case cases[] = {
        {"boss1", "Boss", "Borelo",
         {{"AlarmCodes1", "Print2", "Drivers1", "WrongPayment1", "Label873"},
          {"Acquire", "PrintRepCard1", "SystemAdmin1", "DelImage", "PrintRec"}, {}, {"CheckBox392"}}},
        {"MGR2", "Mary Manager", "Borelo", {{"Acquire", "DelImage", "PrintRec"}, {"AlarmCodes1"}, {}, {"CheckBox392"}}},
        {"REP3", "Rep", "Borelo", {{"Acquire", "DelImage"}, {"PrintRepCard1", "SystemAdmin1"}, {"CheckBox392"}, {}}},
        {"DEL4", "Del", "Borelo", {{"Acquire", "SystemAdmin1"}, {"DelImage"}, {"CheckBox392"}, {}}},
        {"JSMITH1", "John Smith", "Head Office", {named, headOffice, {"CheckBox392"}, {}}},
        {"JSMITH1", "John Smith", "Finance",
         {named + QStringList{"PrintRec", "Print2", "Drivers1", "LoweringDevices1", "Vehicles1", "WrongPayment1"},
          {"Label873", "ComboBox23"}, {}, {}}},
        {"JSMITH1", "John Smith", "Workshop",
         {{"PrintRec", "Print2", "WrongPayment1"}, {"Drivers1", "LoweringDevices1", "Vehicles1", "Label873"}, {}, {}}},
        {"JSMITH1", "John Smith", "Borelo", {named + headOffice, {}, {"CheckBox392"}, {}}},
        {"JSMITH1", "John Smith", "head office",
         {{"PrintRec", "Drivers1", "Vehicles1", "WrongPayment1", "Label873"}, {"Print2"}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.branch);
        clearTables();
        auto w = window();
        givenOperator([&] {
            Operator o;
            // The code is stored in capitals but typed as it stands in the case, so boss1 also
            // checks that login and lists ignore case. The password typed below has to be the one
            // a default Operator carries.
            o.code = QString::fromLatin1(c.code).toUpper();
            o.name = QString::fromLatin1(c.name);
            o.branch = QString::fromLatin1(c.branch);
            return o;
        }());
        login(*w, QString::fromLatin1(c.code), QStringLiteral("ab12cd"));   // typed as listed, any case
        ASSERT_TRUE(w->session.loggedIn);
        check(*w, c.e);
    }
}

TEST_F(GatesTest, QrtShowsTheVehicleRegisterToEveryBranch) {
    // The folder is what differs from the other tests. Drivers1 stays hidden, so the branch alone
    // opens nothing here and Vehicles1 shows because of the folder.
    const QString qrt = makeFolder(QStringLiteral("QRT"));
    auto w = makeWindow(qrt);
    givenOperator({});
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    EXPECT_TRUE(w->action(QStringLiteral("Vehicles1"))->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("Drivers1"))->isVisible());
}

TEST_F(GatesTest, ThePasswordChangeAppliesItsPartOfTheCompletedLogin) {
    auto w = window();
    givenBranches({QStringLiteral("Borelo")});
    // The password expired in 2013, so the login stops halfway: ChangePassPanel is in front and
    // SaveCont is already hidden, but the entries of the later step still show.
    loginAs(*w, rightsOf('0', {{0, '1'}}), "JSMITH1", "John Smith", "Borelo", "2013/01/01");
    ASSERT_EQ(w->frontPanel(), w->get<ChangePassPanel>());
    check(*w, {{"SaveCont"}, {"Add1", "Banking1", "ImportDebitOrder1"}, {}, {}});   // step C waits
    w->get<ChangePassPanel>()->Newpass->setText(QStringLiteral("pw47xy"));
    w->get<ChangePassPanel>()->NewPass1->setText(QStringLiteral("pw47xy"));
    // The click completes the waiting login without a second login call, so the remaining gates
    // have to run from here. Add1, Banking1 and ImportDebitOrder1 showed before it and must now be
    // hidden, as their rights are '0'.
    w->get<ChangePassPanel>()->ChangePassNowClick();
    ASSERT_TRUE(w->session.loggedIn);
    // "Banking" follows its rights on this road too.
    check(*w, {{"Add1", "ImportDebitOrder1", "Additionals1", "Banking1"}, {"NewMembers1"}, {}, {}});
}

}  // namespace
