// Runs, the safety acknowledgements, the run sign-offs, the manager's
// confirmation and the authorisation numbers.

#include "GenFixture.h"
#include "mortuary/Generators.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// Adds a clock the test can set and a way to type both ends of a run.
class GenRunTest : public GenTest {
protected:
    void TearDown() override {
        // The set time holds for the whole process; left in place, the next test would run in
        // 2015.
        sysinfo::setNow({});
        GenTest::TearDown();
    }
    // Fills the date and time fields for start and end without pressing anything, so the caller
    // decides when the run is sent.
    void times(const QDateTime& start, const QDateTime& end) {
        p->dt112->setDate(start.date());
        p->dt113->setTime(start.time());
        p->dt114->setDate(end.date());
        p->dt116->setTime(end.time());
    }
};

// The fixture gives a generator the start date 1970-01-01, which stands for no run under way. The
// figures follow from the row: 301 / 100 = 3.01 minutes a litre and 6000 / 301 = 19.93 litres an
// hour.
TEST_F(GenRunTest, PickingShowsTheFiguresAndAnIdleGeneratorWaitsForItsStart) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"), QStringLiteral("Borelo"),
                                       QStringLiteral("fuelatbr = 40, fuelingen = 100, runmin = 301, servdate = '2000-06-01', sauser = 'Old Operator'"));
    open();
    pick(g);
    ASSERT_FALSE(p->Panel117->isHidden());
    EXPECT_EQ(p->GenFuelBr->text(), "Fuel At Branch : 40");
    EXPECT_EQ(p->GenRunTime->text(), "Total Run Time : 301");
    EXPECT_EQ(p->GenMinLit->text(), "Minutes / Litre : 3.01");
    EXPECT_EQ(p->GenLitHour->text(), "Litre / Hour : 19.93");
    EXPECT_EQ(p->dt220->date(), sysinfo::today());
    EXPECT_EQ(p->Label1824->text(), "Start generator ?");
    // Stays off until the operator has signed the safety instructions for this start.
    EXPECT_FALSE(p->Button284->isEnabled());
    // The row still names an operator, but that name is not shown as a sign-off for the start now
    // waiting.
    EXPECT_TRUE(p->Label2307->text().isEmpty());
    EXPECT_FALSE(p->CheckBox502->isEnabled()) << "a Borelo user is no workshop official";
    // The heading row and an empty row do nothing.
    p->sg27SelectCell(1, 0);
    p->sg27SelectCell(1, 5);
}

// One run in two visits: the first press of Button284 stores the start in the generator's row, the
// second, next morning, turns it into a RUN event and adds its minutes to the total. The clock is
// moved between them, as the panel offers the current time.
TEST_F(GenRunTest, ARunStartsThenEndsOverMidnightWithItsMinutesAndEvent) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"), QStringLiteral("Borelo"), QStringLiteral("fuelingen = 100, runmin = 301"));
    sysinfo::setNow(QDateTime(QDate(2015, 3, 5), QTime(22, 30, 17)));
    open();
    pick(g);
    p->Button285Click();
    ASSERT_FALSE(p->Panel118->isHidden());
    p->Button487Click();
    // Signing as operator is what turns Button284 on.
    tick(p->CheckBox500, [&] { p->CheckBox500Click(); });
    EXPECT_EQ(col(g, QStringLiteral("sauser")), "Wilma Strand");
    ASSERT_TRUE(p->Button284->isEnabled());

    // Update without an authorisation: only the caption turns red.
    p->Button284Click();
    EXPECT_EQ(p->Label2297->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Still the 1970 date, so the press without an authorisation stored no start.
    EXPECT_EQ(col(g, QStringLiteral("laststart")).left(4), "1970");

    p->Edit650->setText(QStringLiteral("A-17"));
    p->Edit507->setText(QStringLiteral("Storm"));
    p->Button284Click();
    EXPECT_EQ(p->Label1824->text(), "Waiting for end time.");
    EXPECT_EQ(db().query(QStringLiteral("select laststart from generat where tranid = ?"), {g}).first().dateTime(u"laststart"),
              QDateTime(QDate(2015, 3, 5), QTime(22, 30)));
    // A start alone writes no event; the row comes with the end of the run.
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent")), 0);

    // The next morning: "Run" keeps the start, the end is set to 01:15.
    sysinfo::setNow(QDateTime(QDate(2015, 3, 6), QTime(1, 15)));
    // Loads the list again so that the panel works from the stored start and the new time.
    p->Messages2Click();
    pick(g);
    EXPECT_TRUE(p->Button284->isEnabled()) << "a run under way can be ended";
    p->Button285Click();
    EXPECT_EQ(p->dt112->date(), QDate(2015, 3, 5));
    p->Edit650->setText(QStringLiteral("A-17"));
    p->Edit652->setText(QStringLiteral("A-18"));
    p->Edit653->setText(QStringLiteral("IR 9"));
    p->Button284Click();
    // 301 minutes before and 165 for this run, 22:30 to 01:15, make 466.
    EXPECT_EQ(col(g, QStringLiteral("runmin")), "466");
    EXPECT_EQ(col(g, QStringLiteral("manconf")), "N");
    // Ending the run puts the 1970 date back, so the generator is idle again and can take a new
    // start.
    EXPECT_EQ(col(g, QStringLiteral("laststart")).left(4), "1970");
    const db::Row e = db().query(QStringLiteral("select * from genevent where genwhat = 'RUN'")).first();
    EXPECT_EQ(e.dateTime(u"starttime"), QDateTime(QDate(2015, 3, 5), QTime(22, 30)));
    EXPECT_EQ(e.dateTime(u"endtime"), QDateTime(QDate(2015, 3, 6), QTime(1, 15)));
    // 466 minutes on 100 litres are 4.66, held as 4: cut, not rounded.
    EXPECT_EQ(e.str(u"avrun"), "4");
    // Edit650 goes to irnr, Edit652 to endauth and Edit653 to irnr2. The operator's sign-off for
    // the start is copied into the event.
    EXPECT_EQ(e.str(u"irnr") + e.str(u"endauth") + e.str(u"irnr2") + e.str(u"sauser"), "A-17A-18IR 9Wilma Strand");
    EXPECT_EQ(p->GenRunTime->text(), "Total Run Time : 466");
    EXPECT_EQ(p->Label1824->text(), "Start generator ?");
    EXPECT_EQ(p->sg44->cell(3, 1), "RUN");
    EXPECT_EQ(p->sg44->cell(4, 1), "4");
}

// Enters a whole run afterwards, with both ends typed, so one press records it without a start
// being stored first. The refused try has its end at 11:40 for a start at 12:40; the accepted one
// ends 145 minutes after the start.
TEST_F(GenRunTest, AnEndBeforeTheStartIsRefusedAndNoFuelLeavesNoAverage) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"));
    open();
    pick(g);
    p->Button285Click();
    p->Edit650->setText(QStringLiteral("5"));
    const QDateTime start(QDate(2015, 3, 5), QTime(12, 40));
    times(start, start.addSecs(-3600));
    p->Button284Click();
    EXPECT_EQ(p->Label1824->text(), "The end time must be after the start time.");
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent")), 0);
    times(start, start.addSecs(145 * 60));
    p->Button284Click();
    EXPECT_EQ(col(g, QStringLiteral("runmin")), "145");
    // With no fuel in the generator there is nothing to divide by, so the average is null and not
    // 0.
    EXPECT_TRUE(db().query(QStringLiteral("select avrun from genevent")).first().isNull(u"avrun"));
}

// The official and the operator must be two people, and a sign-off is written once for a start.
// The user comes from the Workshop because the official's box is off for a branch user.
TEST_F(GenRunTest, SafetyBoxesSignOncePerStartByTwoDifferentUsers) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"));
    open(user(QStringLiteral("Gert Workshop"), QStringLiteral("Workshop")));
    pick(g);
    p->Button285Click();
    p->Button487Click();
    ASSERT_TRUE(p->CheckBox502->isEnabled());
    tick(p->CheckBox502, [&] { p->CheckBox502Click(); });
    EXPECT_EQ(col(g, QStringLiteral("sawuser")), "Gert Workshop");
    EXPECT_TRUE(p->Label2359->text().startsWith(QStringLiteral("Gert Workshop ")));
    // The same user cannot also be the operator.
    tick(p->CheckBox500, [&] { p->CheckBox500Click(); });
    EXPECT_FALSE(p->CheckBox500->isChecked());
    EXPECT_TRUE(p->SafetyMsg->text().contains(QStringLiteral("two different users")));
    EXPECT_EQ(col(g, QStringLiteral("sauser")), "");
    // Untick and tick again: nothing more is written.
    db().exec(QStringLiteral("update generat set sawuser = 'Someone Else' where tranid = ?"), {g});
    // Another name was put in the row by hand, so a second write would show by replacing it.
    tick(p->CheckBox502, [&] { p->CheckBox502Click(); });
    tick(p->CheckBox502, [&] { p->CheckBox502Click(); });
    EXPECT_EQ(col(g, QStringLiteral("sawuser")), "Someone Else");
}

TEST_F(GenRunTest, TheOfficialsBoxIsRefusedToABranchUserAtTheClick) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"));
    open();
    pick(g);
    // Forces the box on to reach the check in the handler, which must not rely on the box being
    // off.
    p->CheckBox502->setEnabled(true);
    tick(p->CheckBox502, [&] { p->CheckBox502Click(); });
    EXPECT_FALSE(p->CheckBox502->isChecked());
    EXPECT_TRUE(p->SafetyMsg->text().contains(QStringLiteral("Workshop or Head Office")));
    EXPECT_EQ(col(g, QStringLiteral("sawuser")), "");
}

// Shows who may sign a finished run: box 496 is the safety sign-off and box 497 closes the run,
// and the two go to different users. Afterwards the handlers are tried by users without the right
// and with the run already closed elsewhere.
TEST_F(GenRunTest, RunSignOffsFollowTheUserGroupsAndAreWrittenOnce) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"));
    db().exec(QStringLiteral("insert into genevent (generat, genwhat, starttime, endtime, genuser, avrun, sauser, satime) "
                             "values (?, 'RUN', '2015-03-05 10:15', '2015-03-05 12:40', 'Op', 2, 'Abe', '2015-03-05 10:00')"),
              {g});
    struct Case { const char* name; const char* branch; bool safety, closed; };
    // The order matters: the window of the last case stays open for the refusal after the loop, so
    // that user must not be a closer.
    const Case cases[] = {
        {"Wilma Strand", "Borelo", false, true},   // a run closer
        {"Orin Halvest", "Borelo", true, true},    // the administrator
        {"Gert Workshop", "Workshop", true, false},
        {"Anna Borelo", "Borelo", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win.reset();
        open(user(QString::fromLatin1(c.name), QString::fromLatin1(c.branch)));
        pick(g);
        p->sg44SelectCell(0, 1);
        ASSERT_FALSE(p->CheckBox496->isHidden());
        // A finished run is shown for reading and signing; its times cannot be sent again.
        EXPECT_FALSE(p->Button284->isEnabled());
        EXPECT_EQ(p->CheckBox496->isEnabled(), c.safety);
        EXPECT_EQ(p->CheckBox497->isEnabled(), c.closed);
        EXPECT_FALSE(p->CheckBox500->isChecked()) << "a name of four characters is no sign-off";
    }
    // The last user (no closer) is refused at the click too.
    p->CheckBox497->setEnabled(true);
    tick(p->CheckBox497, [&] { p->CheckBox497Click(); });
    EXPECT_FALSE(p->CheckBox497->isChecked());
    // Exactly one message so far, so opening and picking in the loop raised none.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(col(g, QStringLiteral("tranid")), QString::number(g));
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent where smuser is not null")), 0);

    // A closer signs; another workstation signed first: refused, the signer shown.
    win.reset();
    open();
    pick(g);
    p->sg44SelectCell(0, 1);
    // The panel has loaded the run as not closed; the row is now signed behind its back.
    db().exec(QStringLiteral("update genevent set smuser = 'Ilse Doorn', smdate = '2015-03-06 08:00'"));
    tick(p->CheckBox497, [&] { p->CheckBox497Click(); });
    // The box stays ticked and goes off because the run is closed, though by the other user, whose
    // name must survive in the row.
    EXPECT_TRUE(p->CheckBox497->isChecked());
    EXPECT_FALSE(p->CheckBox497->isEnabled());
    EXPECT_TRUE(p->Label2299->text().startsWith(QStringLiteral("Ilse Doorn ")));
    EXPECT_EQ(dialogs.messages.last(), "This run was closed meanwhile.");
    EXPECT_EQ(db().query(QStringLiteral("select smuser from genevent")).first().str(u"smuser"), "Ilse Doorn");
    // This user may close runs but not sign for safety, and tick() gets past the disabled box, so
    // the handler must refuse.
    tick(p->CheckBox496, [&] { p->CheckBox496Click(); });
    EXPECT_EQ(count(QStringLiteral("select count(*) from genevent where safeuser is not null")), 0);
}

// The button needs a run under way, 'N' in manconf and a user with the right. Confirming replaces
// the 'N' with the user's name, so the button is gone at once and stays gone when the row is
// picked again.
TEST_F(GenRunTest, TheManagersConfirmationShowsForARunUnderWayAwaitingIt) {
    const qlonglong g = givenGenerator(QStringLiteral("GEN-1"), QStringLiteral("Borelo"), QStringLiteral("laststart = now(), manconf = 'N'"));
    Operator o = user(QStringLiteral("Tobi Varnell"));
    open(o);
    pick(g);
    ASSERT_FALSE(p->Button319->isHidden());
    p->Button319Click();
    EXPECT_TRUE(p->Button319->isHidden());
    EXPECT_EQ(col(g, QStringLiteral("manconf")), "Tobi Varnell");
    pick(g);
    EXPECT_TRUE(p->Button319->isHidden());
    win.reset();
    o = user(QStringLiteral("Silas Varnell"));
    // Taken away before open(), which stores the operator and logs in. The row is set back to 'N'
    // below, so the missing right is what hides the button.
    o.rights[107] = QLatin1Char('0');
    db().exec(QStringLiteral("update generat set manconf = 'N'"));
    open(o);
    pick(g);
    EXPECT_TRUE(p->Button319->isHidden());
}

// nextauth holds the number to give out next: empty counts as 1, and 41 is handed out and leaves
// 42. Numbers belong to one generator, so asking for GEN-2 does not move GEN-1.
TEST_F(GenRunTest, NextAuthHandsOutEachNumberOnce) {
    givenGenerator(QStringLiteral("GEN-1"));
    givenGenerator(QStringLiteral("GEN-2"), QStringLiteral("Castry"), QStringLiteral("nextauth = 41"));
    open(user(QStringLiteral("Anna Borelo")));
    EXPECT_TRUE(p->Button486->isHidden()) << "only generator administrators";
    win.reset();
    open(user(QStringLiteral("Hanna Office"), QStringLiteral("Head Office")));
    ASSERT_FALSE(p->Button486->isHidden());
    // Pressed with no generator chosen, which gives a prompt in place of a number.
    p->Button486Click();
    EXPECT_EQ(p->Edit654->text(), "Select Generator");
    const std::pair<const char*, const char*> cases[] = {{"GEN-1", "1"}, {"GEN-1", "2"}, {"GEN-2", "41"}, {"GEN-9", "Error"}};
    for (auto [asset, shown] : cases) {
        p->ComboBox206->setEditText(QString::fromLatin1(asset));
        p->ComboBox206->setCurrentIndex(p->ComboBox206->findText(QString::fromLatin1(asset)));
        // GEN-9 is not in the list, so it is added by hand to make the handler look for a
        // generator the database does not have.
        if (p->ComboBox206->currentIndex() < 0) {
            p->ComboBox206->addItem(QString::fromLatin1(asset));
            p->ComboBox206->setCurrentIndex(p->ComboBox206->count() - 1);
        }
        p->Button486Click();
        EXPECT_EQ(p->Edit654->text(), shown) << asset;
    }
    EXPECT_EQ(count(QStringLiteral("select nextauth from generat where assetnr = 'GEN-2'")), 42);

    // Workstations asking at once never get one number.
    db().exec(QStringLiteral("update generat set nextauth = null"));
    const auto ws = workstations(4);
    std::vector<qlonglong> got[4];
    raceRounds(4, 3, [&](int t, int) {
        // Each thread fills its own list, so they need no lock. A failed request is kept as 0,
        // which the check that the smallest number is 1 would catch.
        for (int i = 0; i < 20; ++i) got[t].push_back(mortuary::gen::nextAuth(*ws[size_t(t)], QStringLiteral("GEN-1")).value_or(0));
    }, [&](int r) {
        std::set<qlonglong> all;
        for (const auto& g : got) all.insert(g.begin(), g.end());
        // The lists are not emptied between rounds, so the set holds 80, 160 and then 240 numbers;
        // one given out twice would leave it short.
        EXPECT_EQ(all.size(), size_t(80 * (r + 1)));
        EXPECT_EQ(*all.begin(), 1);
        // After 80 numbers the next to give out is 81, so there are no gaps either.
        EXPECT_EQ(count(QStringLiteral("select nextauth from generat where assetnr = 'GEN-1'")), 80 * (r + 1) + 1);
    });
}

// Without the right at index 100 the panel is still created, so p can be used, but it stays hidden
// and one message names the right.
TEST_F(GenRunTest, WithoutTheRightThePanelStaysShutAndSaysWhy) {
    Operator o = user(QStringLiteral("Anna Borelo"));
    o.rights[100] = QLatin1Char('0');
    open(o);
    EXPECT_TRUE(p->isHidden());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("\"Generator\"")));
}

}  // namespace
