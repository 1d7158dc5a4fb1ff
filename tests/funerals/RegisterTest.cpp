/*
 * Tests the funeral register: which arrangements each period lists, which buttons and drivers a
 * user gets, and how special-order coffins are numbered. Most tests store an operator, log in
 * through a new window and work the panels as a user would, then check the controls and the
 * database. The coffin tests share one rule: the number comes from the specialord counter, which
 * holds the same value in every branch row and moves up by one for each coffin created. That rule
 * is followed through refused input, a lost COMMIT answer and two workstations creating at once.
 */
#include <QtGui/QAction>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <atomic>

#include "ArrangeFixture.h"
#include "app/Subsystems.h"
#include "core/ChangePassPanel.h"
#include "shell/WelcomePanel.h"
#include "funerals/Register.h"
#include "funerals/SpecialOrder.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Schema.h"
#include "stock/Api.h"
#include "support/Race.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// The fixed clock gives the period tests known bounds. The screen size is put back in TearDown
// because the screen test changes it outside the window.
class RegisterTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(10, 15)));
    }
    void TearDown() override {
        sysinfo::setScreenSize({});
        ArrangeTest::TearDown();
    }
    // Goes straight into the table, past the pages and their checks. datedone comes from the
    // database server's own clock, not from the fixed one, so no test should compare it with the
    // date in SetUp.
    void givenArrangement(const QString& name, const QString& branch, const QDateTime& churchToGrave) {
        db().exec(QStringLiteral("insert into funeral (DecName, Branch, ChurchToGrave, datedone, `user`) values (?, ?, ?, now(), 'Clerk')"),
                  {name, branch, churchToGrave});
    }
    // Stores the operator, so a code can be used only once unless the users are cleared in
    // between. Both v and the returned panel come from the new window and must not be used after
    // win.reset().
    FunRegister* openRegister(const Operator& o) {
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        EXPECT_TRUE(win->session.loggedIn);
        // A user without the funeral rights finds the entry disabled.
        QAction* entry = win->action(QStringLiteral("ViewArrangements1"));
        // The fallback calls the handler directly, so a test can also see what happens when the
        // panel is asked for without the right to open it.
        if (entry->isEnabled()) entry->trigger();
        else win->get<FunRegister>()->ViewArrangements1Click();
        v = win->get<ViewArrange>();
        return win->get<FunRegister>();
    }
    // Row 0 holds the headings, and the grid is padded with blank rows, so both are skipped. The
    // names come back sorted: these checks cover which arrangements are listed, not their order on
    // the screen.
    QStringList listed(FunRegister* r) {
        QStringList out;
        for (int row = 1; row < r->FunGrid->rowCount(); ++row)
            if (!r->FunGrid->cell(0, row).isEmpty()) out << r->FunGrid->cell(0, row);
        out.sort();
        return out;
    }
};

// The six periods on a fixed clock (30 Jun 2024 10:15), each bound strict,
// for a branch user (own branch) and a head-office user (every branch).
TEST_F(RegisterTest, EachPeriodListsItsBoundsForABranchAndForHeadOffice) {
    const QDate today(2024, 6, 30);
    auto at = [](const QDate& d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); };
    // The rows sit on either side of the bounds. Last Week leaves out d, at 00:01 seven days ago,
    // but lists e at noon that day; Next Week leaves out h, at 23:59 seven days ahead, but lists
    // i. Both reappear in the month lists, which shows that it is the bound and not the row that
    // kept them out.
    givenArrangement(QStringLiteral("a today 00:01"), QStringLiteral("Borelo"), at(today, 0, 1));
    givenArrangement(QStringLiteral("b today 10:00"), QStringLiteral("Borelo"), at(today, 10, 0));
    givenArrangement(QStringLiteral("c today 23:59:30"), QStringLiteral("Borelo"), at(today, 23, 59, 30));
    givenArrangement(QStringLiteral("d -7 00:01"), QStringLiteral("Borelo"), at(today.addDays(-7), 0, 1));
    givenArrangement(QStringLiteral("e -7 12:00"), QStringLiteral("Borelo"), at(today.addDays(-7), 12, 0));
    givenArrangement(QStringLiteral("f -30 00:00:30"), QStringLiteral("Borelo"), at(today.addDays(-30), 0, 0, 30));
    givenArrangement(QStringLiteral("g -30 08:00"), QStringLiteral("Borelo"), at(today.addDays(-30), 8, 0));
    givenArrangement(QStringLiteral("h +7 23:59"), QStringLiteral("Borelo"), at(today.addDays(7), 23, 59));
    givenArrangement(QStringLiteral("i +7 12:00"), QStringLiteral("Borelo"), at(today.addDays(7), 12, 0));
    givenArrangement(QStringLiteral("j +30 23:58"), QStringLiteral("Borelo"), at(today.addDays(30), 23, 58));
    givenArrangement(QStringLiteral("k +40"), QStringLiteral("Borelo"), at(today.addDays(40), 9, 0));
    givenArrangement(QStringLiteral("l -40"), QStringLiteral("Borelo"), at(today.addDays(-40), 9, 0));
    givenArrangement(QStringLiteral("m Castry today"), QStringLiteral("Castry"), at(today, 11, 0));

    struct Case { const char* period; QStringList branch; };
    // Common to the three past periods. The row at 23:59:30 today is missing from all of them and
    // belongs to the future periods only.
    const QStringList past{QStringLiteral("a today 00:01"), QStringLiteral("b today 10:00")};
    // Next Month begins later today than the other future periods: it leaves out the 10:00 row,
    // which Next Week and All Future list, but keeps the one at 23:59:30.
    const Case cases[] = {
        {"Last Week", past + QStringList{QStringLiteral("e -7 12:00")}},
        {"Last Month", past + QStringList{QStringLiteral("d -7 00:01"), QStringLiteral("e -7 12:00"), QStringLiteral("g -30 08:00")}},
        {"All Past", past + QStringList{QStringLiteral("d -7 00:01"), QStringLiteral("e -7 12:00"), QStringLiteral("f -30 00:00:30"),
                                        QStringLiteral("g -30 08:00"), QStringLiteral("l -40")}},
        {"Next Week", {QStringLiteral("b today 10:00"), QStringLiteral("c today 23:59:30"), QStringLiteral("i +7 12:00")}},
        {"Next Month", {QStringLiteral("c today 23:59:30"), QStringLiteral("h +7 23:59"), QStringLiteral("i +7 12:00"), QStringLiteral("j +30 23:58")}},
        {"All Future", {QStringLiteral("b today 10:00"), QStringLiteral("c today 23:59:30"), QStringLiteral("h +7 23:59"),
                        QStringLiteral("i +7 12:00"), QStringLiteral("j +30 23:58"), QStringLiteral("k +40")}},
    };
    for (const char* branch : {"Borelo", "Head Office"}) {
        Operator o;
        // Gives OPBO and OPHE, two different codes, because both operators are stored in the same
        // database during this test.
        o.code = QStringLiteral("OP") + QString::fromLatin1(branch).left(2).toUpper();
        o.branch = QString::fromLatin1(branch);
        FunRegister* r = openRegister(o);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->NextWeek->isChecked()) << branch;
        // Must stay in the order of cases, since both are read with the same index; the check on
        // the button text catches a mix-up.
        QRadioButton* radios[] = {r->Pastweek, r->PastMonth, r->AllPast, r->NextWeek, r->NextMonth, r->NextAll};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(branch) + " " + cases[i].period);
            EXPECT_EQ(radios[i]->text(), QString::fromLatin1(cases[i].period));
            radios[i]->click();
            EXPECT_TRUE(radios[i]->isChecked());
            QStringList expected = cases[i].branch;
            // The Castry row at 11:00 shares its periods with the Borelo row at 10:00, so that row
            // decides whether head office should see it. In Next Month neither is listed.
            const bool todayListed = expected.contains(QStringLiteral("b today 10:00"));
            if (QString::fromLatin1(branch) == QLatin1String("Head Office") && todayListed) expected << QStringLiteral("m Castry today");
            expected.sort();
            EXPECT_EQ(listed(r), expected);
            // Eight data rows, more when more are listed.
            EXPECT_EQ(r->FunGrid->rowCount(), std::max(9, int(expected.size()) + 1));
        }
        EXPECT_EQ(r->FunGrid->cell(6, 0), QStringLiteral("ID"));
        win.reset();
    }
}

// Who sees which buttons and branches, and the drivers of the training flags.
TEST_F(RegisterTest, OpeningFollowsTheBranchRightsAndFillsTheDrivers) {
    struct Case { const char* branch; const char* rights; bool opens, special, schedule; };
    const Case cases[] = {
        {"Finance", "", true, true, true},
        {"Workshop", "", true, false, true},
        {"Borelo", "", true, false, false},
        {"Head Office", "00000", false, true, false},
    };
    int n = 0;
    // The last case takes away the funeral rights and the register stays closed, yet head office
    // still has the special-order button. The schedule button is checked only where the register
    // opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        Operator o;
        o.code = QStringLiteral("RG%1").arg(++n);
        o.branch = QString::fromLatin1(c.branch);
        // Overwrites the five places from index 22 on, leaving the length as it was. An empty
        // string in the case keeps the operator's usual rights.
        if (*c.rights) o.rights.replace(22, 5, QString::fromLatin1(c.rights));
        // The same three driver codes are stored again in every round, so those of the round
        // before have to go first.
        db().exec(QStringLiteral("delete from users"));
        givenOperator(o);
        Operator driver, off, gazebo;
        driver.code = QStringLiteral("DRV1"), driver.name = QStringLiteral("Sipho Driver");
        gazebo.code = QStringLiteral("DRV2"), gazebo.name = QStringLiteral("Gazebo Hand");
        off.code = QStringLiteral("DRV3"), off.name = QStringLiteral("Disabled Driver"), off.rights[0] = QLatin1Char('0');
        for (const Operator& d : {driver, gazebo, off}) givenOperator(d);
        // A 1 in either place of traini puts a user in the list, as DRV1 and DRV2 show. DRV3 has
        // the same flags as DRV1 but a 0 in the first place of its rights, and is left out.
        db().exec(QStringLiteral("update users set traini = '10' where Code in ('DRV1', 'DRV3')"));
        db().exec(QStringLiteral("update users set traini = '01' where Code = 'DRV2'"));
        FunRegister* r = openRegister(o);
        EXPECT_EQ(!v->isHidden(), c.opens);
        EXPECT_EQ(!r->Button389->isHidden(), c.special);
        if (c.opens) {
            EXPECT_EQ(!r->Button330->isHidden(), c.schedule);
        }
        EXPECT_EQ(items(v->ComboBox151), (QStringList{QStringLiteral("Sipho Driver"), QStringLiteral("Gazebo Hand")}));
        EXPECT_EQ(items(v->ComboBox152), items(v->ComboBox151));
        win.reset();
    }
}

// The funeral rows of the login reach the pages alike through a forced
// password change: the tenant's policy type, the branches, the drivers.
TEST_F(RegisterTest, AfterAPasswordChangeTheRegisterHasItsLoginRows) {
    // The id is taken right after the insert, before another insert can replace it.
    const qlonglong id = [&] {
        givenArrangement(QStringLiteral("Policy Row"), QStringLiteral("Borelo"), QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        return qlonglong(db().lastInsertId());
    }();
    db().exec(QStringLiteral("update funeral set FunType = 'HVX Policy' where tranid = ?"), {id});
    Operator o;
    o.branch = QStringLiteral("Head Office");
    // Long before the fixed date of 2024, so the login leads to the password change first.
    o.expire = QStringLiteral("2013/01/01");
    givenOperator(o);
    // Makes the operator a driver too, so the driver list below must hold exactly this one name.
    db().exec(QStringLiteral("update users set traini = '1' where Code = ?"), {o.code});
    win = makeWindow();
    login(*win, o.code, o.password);
    auto* change = win->get<ChangePassPanel>();
    change->Edit436->setText(QStringLiteral("73915"));
    change->Edit756->setText(QStringLiteral("4411"));
    change->Edit757->setText(QStringLiteral("5522"));
    change->Newpass->setText(QStringLiteral("pw47xy"));
    change->NewPass1->setText(QStringLiteral("pw47xy"));
    change->ChangePassNowClick();
    ASSERT_TRUE(win->session.loggedIn);
    win->welcome->GoFun->click();
    v = win->get<ViewArrange>();
    FunRegister* r = win->get<FunRegister>();
    EXPECT_FALSE(v->isHidden());
    EXPECT_EQ(items(v->FunTipe), (QStringList{QStringLiteral("Cash Funeral"), QStringLiteral("HVX Policy")}));
    EXPECT_TRUE(items(v->FunBranch).contains(QStringLiteral("Castry")));
    EXPECT_EQ(items(v->ComboBox151), QStringList{QStringLiteral("John Smith")});
    // Column 0, row 1 is the first data row. The arrangement is dated 1 July, one day after the
    // fixed date, so the preselected next week lists it.
    r->FunGridSelectCell(0, 1);
    EXPECT_EQ(v->state.FunSel, id);
    // ComboBox105 is expected for a policy funeral, which shows that the FunType stored above was
    // recognised.
    EXPECT_FALSE(v->ComboBox105->isHidden());
}

TEST_F(RegisterTest, ASpecialCoffinIsNumberedFromTheSharedCounter) {
    Operator o;
    o.branch = QStringLiteral("Finance");
    FunRegister* r = openRegister(o);
    r->Button389->click();
    ASSERT_FALSE(v->Panel34->isHidden());
    // What is missing is said, and nothing is created.
    r->Edit595->setText(QStringLiteral("Oak"));
    r->Edit596->setText(QStringLiteral("99"));
    r->Button390->click();
    EXPECT_EQ(r->Label2086->text(), QStringLiteral("Nothing was created: type a coffin name of 6 characters or more, a selling price of 3 "
                                                   "characters or more, a branch."));
    EXPECT_TRUE(red(r->Label2086));
    EXPECT_TRUE(db().query(QStringLiteral("select 1 from stock where StockCode like 'CFSP%'")).empty());

    // A coffin's selling price is stored in whole rands.
    r->Edit595->setText(QStringLiteral("Oak casket, brass handles"));
    r->ComboBox168->setCurrentText(QStringLiteral("Castry"));
    // Each of these is long enough for the length check, so it is the check for whole rands that
    // has to stop them.
    for (const char* price : {"4500.50", "abc", "0.00"}) {
        r->Edit596->setText(QString::fromLatin1(price));
        r->Button390->click();
        EXPECT_EQ(r->Label2086->text(), QStringLiteral("Nothing was created: type a selling price in whole rands, such as 4500.")) << price;
    }
    EXPECT_TRUE(db().query(QStringLiteral("select 1 from stock where StockCode like 'CFSP%'")).empty());
    // Zero cents are accepted. SellPrice keeps the bare 4500, while minsell and maxsell keep two
    // decimals.
    r->Edit596->setText(QStringLiteral("4500.00"));
    r->Button390->click();
    // The counter starts at 0, so the first coffin is CFSP0, and the counter then stands at 1.
    EXPECT_EQ(r->Label2086->text(), QStringLiteral("Special order 0 created."));
    EXPECT_FALSE(red(r->Label2086));
    const db::Row row = db().query(QStringLiteral("select * from stock where StockCode = 'CFSP0'")).first();
    EXPECT_EQ(row.str(u"Description"), QStringLiteral("Special Order 0"));
    EXPECT_EQ(row.str(u"Branch"), QStringLiteral("Castry"));
    EXPECT_EQ(row.toInt(u"OnHand"), 1);
    EXPECT_EQ(row.str(u"built"), QStringLiteral("N"));
    EXPECT_EQ(row.str(u"SellPrice"), QStringLiteral("4500"));
    EXPECT_EQ(row.str(u"minsell"), QStringLiteral("4500.00"));
    EXPECT_EQ(row.str(u"maxsell"), QStringLiteral("4500.00"));
    EXPECT_TRUE(row.isNull(u"canuse"));
    // distinct gives a single row only when all branches hold the same number, so this also shows
    // that the counter was raised everywhere and not just at Castry.
    const db::Result counters = db().query(QStringLiteral("select distinct specialord from branch"));
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters.first().str(u"specialord"), QStringLiteral("1"));
    r->Button391->click();
    EXPECT_TRUE(v->Panel34->isHidden());

    // Only Head Office and Finance create them, whoever finds the button.
    win.reset();
    Operator clerk;
    clerk.code = QStringLiteral("CLERK1");
    clerk.branch = QStringLiteral("Borelo");
    r = openRegister(clerk);
    // Calls the handler instead of clicking, because the rule has to hold in the handler itself
    // and not just through a hidden button.
    r->Button389Click();
    EXPECT_TRUE(v->Panel34->isHidden());
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Only Head Office and Finance create special-order coffins."));
}

// The answer to the special order's COMMIT is lost and the server cannot be
// asked: the next press looks it up first and takes no second number when
// it stands.
TEST_F(RegisterTest, ASpecialCoffinWhoseOutcomeIsUnknownIsLookedUpByTheNextPress) {
    Operator o;
    o.branch = QStringLiteral("Finance");
    FunRegister* r = openRegister(o);
    int made = 0;
    // In the first round the coffin was saved and only the answer is lost; in the second the
    // COMMIT never took effect. The user sees the same message both times, and only the lookup can
    // tell the two apart.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        // Cleared so that the count of one error and the first message belong to this round alone.
        dialogs.errors.clear();
        dialogs.messages.clear();
        r->Button389->click();
        r->Edit595->setText(QStringLiteral("Oak casket, brass handles"));
        r->ComboBox168->setCurrentText(QStringLiteral("Castry"));
        r->Edit596->setText(QStringLiteral("4500"));
        injectCommitFault(win->db(), fault);
        r->Button390->click();
        // The fault is removed before the second press, which needs the server to answer its
        // lookup.
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The special-order coffin at Castry for R4500 may have been saved: ")))
            << dialogs.errors[0].toStdString();
        EXPECT_EQ(r->Label2086->text(), QStringLiteral("It may have been created: the next press looks it up first."));

        r->Button390->click();
        // Still the one error from the first press: the second must settle the matter without
        // another.
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        ++made;
        if (committed) {
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The special-order coffin at Castry for R4500 was saved: it was looked up and "
                                                                "found on file. Nothing was saved again."));
            EXPECT_EQ(r->Label2086->text(), QStringLiteral("The special-order coffin was created."));
        } else {
            // The failed attempt used up no number. In this round made is 2, so the coffin is
            // expected as special order 1, straight after the 0 of the round before.
            EXPECT_EQ(r->Label2086->text(), QStringLiteral("Special order %1 created.").arg(made - 1));
        }
        // Both rounds end alike, with one more coffin and the counter one higher, whichever press
        // did the saving.
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from stock where StockCode like 'CFSP%'")).first().toInt(u"n"), made);
        EXPECT_EQ(db().query(QStringLiteral("select distinct specialord from branch")).first().str(u"specialord"), QString::number(made));
    }
}

TEST_F(RegisterTest, SpecialCoffinsFromTwoWorkstationsAtOnceTakeEachNumberOnce) {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    openRegister(o);
    StockApi* stock = win->get<StockApi>();
    ASSERT_NE(stock, nullptr);
    constexpr int kEach = 8;
    // A copy, so the workers read a session that the window does not change under them.
    const Session s = win->session;
    // Each worker uses its own connection, as two workstations would, so the numbers can only be
    // kept apart in the database.
    const auto ws = workstations(2);
    raceRounds(2, 3, [&](int t, int) {
        for (int i = 0; i < kEach; ++i)
            funerals::specialorder::create(*ws[size_t(t)], s, *stock, t ? QStringLiteral("Castry") : QStringLiteral("Borelo"), QStringLiteral("3000"));
    }, [&](int r) {
        // Coffins add up over the rounds: 16 after the first, then 32, then 48.
        const int made = 2 * kEach * (r + 1);
        // substring counts from 1, so 5 skips the four letters CFSP. The cast is needed for max,
        // because as text 9 would rank above 10.
        const db::Row n = db().query(QStringLiteral("select count(*) as n, count(distinct StockCode) as codes, max(cast(substring(StockCode, 5) as unsigned)) as top "
                                                    "from stock where StockCode like 'CFSP%'")).first();
        EXPECT_EQ(n.toInt(u"n"), made);
        EXPECT_EQ(n.toInt(u"codes"), made);
        // Numbering starts at 0, so 16 different codes with 15 as the highest leave neither a gap
        // nor a repeat.
        EXPECT_EQ(n.toInt(u"top"), made - 1);
        const db::Result counters = db().query(QStringLiteral("select distinct specialord from branch"));
        ASSERT_EQ(counters.size(), 1u);
        EXPECT_EQ(counters.first().str(u"specialord"), QString::number(made));
    });
}

// A database made before the counter became text keeps its number.
TEST_F(RegisterTest, TheSchemaTurnsAStoredNumericCounterIntoText) {
    // Written first, so that every branch holds a number when the column is turned into BIGINT.
    db().exec(QStringLiteral("update branch set specialord = '41'"));
    db().exec(QStringLiteral("alter table branch modify column specialord BIGINT NOT NULL DEFAULT 1"));
    // Runs the same schema step on a table in its older shape. It must change the type to varchar
    // and carry the 41 over as text.
    schema::apply(db(), app::schemaParts());
    const db::Row col = db().query(QStringLiteral("select data_type as t, column_default as d from information_schema.columns "
                                                  "where table_schema = database() and table_name = 'branch' and column_name = 'specialord'")).first();
    EXPECT_EQ(col.str(u"t"), QStringLiteral("varchar"));
    EXPECT_EQ(db().query(QStringLiteral("select distinct specialord as n from branch")).first().str(u"n"), QStringLiteral("41"));
    // A branch added afterwards shows that the old default of 1 went away with the numeric type.
    db().exec(QStringLiteral("insert into branch (branchname) values ('Newtown')"));
    EXPECT_EQ(db().query(QStringLiteral("select specialord from branch where branchname = 'Newtown'")).first().str(u"specialord"), QString());
}

TEST_F(RegisterTest, TheRegisterAndItsPanelsLookWholeOnEveryScreen) {
    // The dates run from 1 to 6 July, all inside the preselected next week, so 14 rows and the
    // heading make the grid longer than its usual nine.
    for (int i = 0; i < 14; ++i)
        givenArrangement(QStringLiteral("Nomvula Thandeka Mokoena-Dlamini %1").arg(i), QStringLiteral("Borelo"),
                         QDateTime(QDate(2024, 7, 1 + i % 6), QTime(9, 0)));
    Operator o;
    o.branch = QStringLiteral("Head Office");
    // Stored once before the loop, as the same operator logs in again for every screen size.
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        // Set before the window is made, so that the window is laid out for this size from the
        // start.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        win->action(QStringLiteral("ViewArrangements1"))->trigger();
        v = win->get<ViewArrange>();
        FunRegister* r = win->get<FunRegister>();
        // The long messages are put in by hand, so the layout is tested with them without having
        // to bring about each situation.
        r->FunGridMore->setText(QStringLiteral("Only the 2000 nearest to today are listed: choose a shorter period."));
        r->FunGridMore->show();
        r->FunSaved->setText(QStringLiteral("The arrangement of Nomvula Thandeka Mokoena-Dlamini 13 is saved. Auth No AH3072024185 is "
                                            "recorded. Its goods are taken out of stock at Borelo."));
        r->FunSaved->show();
        EXPECT_GT(r->FunGrid->rowCount(), 9);
        EXPECT_WHOLE(v);
        screenshot(v, QStringLiteral("FunRegister-%1").arg(screen.width()));
        r->Button389->click();
        r->Label2086->setText(QStringLiteral("Nothing was created: type a coffin name of 6 characters or more, a selling price of 3 characters "
                                             "or more, a branch."));
        EXPECT_WHOLE(v->Panel34);
        // Closes the special-order panel before the next one is opened.
        r->Button391->click();
        // Fills in a cancellation with its reason, so that the panel opened next is measured with
        // text in it.
        v->Label2065->setText(QStringLiteral("John Smith 30/Jun/2024 10:15:00"));
        v->Memo16->setPlainText(QStringLiteral("The family moved the funeral to another group."));
        r->Button384Click();
        EXPECT_WHOLE(v->Panel20);
        win.reset();
    }
}

}  // namespace
