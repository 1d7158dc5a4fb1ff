/*
 * Runs the stocktake panel against a real database: counts are typed into its nineteen rows,
 * Update records them with the quantity on hand and marks the stock rows in a column of the
 * branch, and the list then moves on to the unmarked ones. Real and trial counts follow the same
 * path with separate tables and markers. Most checks go through the panel, some straight to the
 * functions behind it. The clock is set in SetUp, because a trial depends on the weekday.
 */
#include <QtGui/QAction>

#include "StocktakeFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Stocktakes.h"
#include "support/RightsTable.h"

using namespace testing_hvx;
namespace st = stock::stocktake;

namespace {

class StocktakeTest : public CountingTest {
protected:
    void SetUp() override {
        CountingTest::SetUp();
        // On a Monday a trial would wait for a real count, so the other tests need a different
        // day.
        sysinfo::setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));   // a Tuesday
    }
    // Gives all the rows, empty ones included, so an index here is the row's index in Counts.
    // shownLabels drops the empty ones and loses that match.
    QStringList labels() {
        QStringList out;
        for (QLabel* l : take->Descriptions) out << l->text();
        return out;
    }
    QStringList shownLabels() {
        QStringList out;
        for (const QString& t : labels())
            if (!t.isEmpty()) out << t;
        return out;
    }
    // Rows count from 0. The text goes in directly, without the focus change that would run a
    // field's exit check.
    void counts(std::initializer_list<std::pair<int, const char*>> rows) {
        for (auto [row, n] : rows) take->Counts[size_t(row)]->setText(QString::fromLatin1(n));
    }
};

QString casket(int n) { return QStringLiteral("Casket %1").arg(n, 2, 10, QLatin1Char('0')); }
// Padded with zeros so that the codes sort as text in number order: CF002 comes before CF010.
QString code(int n) { return QStringLiteral("CF%1").arg(n, 3, 10, QLatin1Char('0')); }

TEST_F(StocktakeTest, RealAndTrialCyclesOfOneBranchAreIndependent) {
    givenStock(code(0), QStringLiteral("Borelo"), QStringLiteral("Special Order 7"), 1);
    // Taken out of use, CF000 is left out of the real list but appears in the trial's, where it
    // sorts first.
    db().exec(QStringLiteral("update stock set canuse = 'NO' where StockCode = 'CF000'"));
    // Put in from 25 down to 1, so a list in code order can not come from the order of insertion.
    // The quantity equals the number, which lets each recorded row be traced to its stock row.
    for (int n = 25; n >= 1; --n) givenStock(code(n), QStringLiteral("Borelo"), n == 2 ? QStringLiteral("X") : casket(n), n);
    givenStock(QStringLiteral("SH001"), QStringLiteral("Borelo"), QStringLiteral("Shroud White"), 5);
    // The same code at another branch: it must be neither listed nor marked when Borelo counts.
    givenStock(code(1), QStringLiteral("Castry"), casket(1), 9);
    const QString before = snapshot();
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk")));

    // Real mode: coffins of the branch by code, nineteen of them, without the taken special order.
    win->action(QStringLiteral("Stocktake1"))->trigger();
    ASSERT_FALSE(take->isHidden());
    EXPECT_FALSE(take->trial());
    for (QLabel* d : take->DemoMarks) EXPECT_TRUE(d->isHidden());
    QStringList expected;
    for (int n = 1; n <= 19; ++n) expected << (n == 2 ? QStringLiteral("X") : casket(n));
    EXPECT_EQ(labels(), expected);

    // Every row counted but the third (left empty) and the second (a one-character description).
    for (int i = 0; i < 19; ++i)
        if (i != 2) take->Counts[size_t(i)]->setText(QString::number(100 + i));
    take->Button419->click();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    QStringList recorded;
    // Row i holds code i + 1 and the count 100 + i, so code n is counted as 99 + n: CF004 gives
    // Bor Clerk|Borelo|Casket 04|103|4|CF004. Without the second and third that makes seventeen
    // rows.
    for (int n = 1; n <= 19; ++n)
        if (n != 2 && n != 3)
            recorded << QStringLiteral("Bor Clerk|Borelo|%1|%2|%3|%4").arg(casket(n)).arg(99 + n).arg(n).arg(code(n));
    EXPECT_EQ(rows(QStringLiteral("select `user`, branch, desc1, tot1, actonhand, code1 from stocktake order by tranid")), recorded);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake where datedone is null")), 0);
    QStringList marked;
    for (int n = 1; n <= 19; ++n)
        if (n != 2 && n != 3) marked << code(n);
    // CF001 also exists at Castry, so its appearing once here shows that the other branch's row
    // was not marked.
    EXPECT_EQ(rows(QStringLiteral("select StockCode from stock where Bor = 'Yes' order by StockCode")), marked);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where Bordemo is not null")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktakedemo")), 0);

    // The list moves on: the rows left, then six beyond the first nineteen; counting changes no quantity.
    QStringList left = {QStringLiteral("X"), casket(3)};
    // Two rows left over and CF020 to CF025 make eight shown, while the panel still has its
    // nineteen rows, the others empty.
    for (int n = 20; n <= 25; ++n) left << casket(n);
    EXPECT_EQ(shownLabels(), left);
    EXPECT_EQ(labels().size(), 19);
    for (QLineEdit* e : take->Counts) EXPECT_TRUE(e->text().isEmpty());
    // The snapshot takes in every column of stock, the markers too, so these are cleared before
    // the quantities can be compared.
    db().exec(QStringLiteral("update stock set Bor = null"));
    EXPECT_EQ(snapshot(), before);
    // Two real markers are set again to show that the trial neither heeds nor changes them: CF001
    // is marked here and yet is listed below.
    db().exec(QStringLiteral("update stock set Bor = 'Yes' where Branch = 'Borelo' and StockCode in ('CF001', 'CF004')"));

    // Trial mode: its own markers and table, the taken special order included.
    win->action(QStringLiteral("StocktakeDemo1"))->trigger();
    EXPECT_TRUE(take->trial());
    for (QLabel* d : take->DemoMarks) EXPECT_FALSE(d->isHidden());
    EXPECT_EQ(labels().mid(0, 3), (QStringList{QStringLiteral("Special Order 7"), casket(1), QStringLiteral("X")}));
    // A typed 0 is a count and is recorded, unlike an empty field.
    counts({{0, "1"}, {1, "0"}});
    take->Button419Click();
    EXPECT_EQ(rows(QStringLiteral("select `user`, branch, desc1, tot1, actonhand, code1 from stocktakedemo order by tranid")),
              (QStringList{QStringLiteral("Bor Clerk|Borelo|Special Order 7|1|1|CF000"), QStringLiteral("Bor Clerk|Borelo|Casket 01|0|1|CF001")}));
    EXPECT_EQ(rows(QStringLiteral("select StockCode from stock where Bordemo = 'Yes' order by StockCode")),
              (QStringList{QStringLiteral("CF000"), QStringLiteral("CF001")}));
    EXPECT_EQ(rows(QStringLiteral("select StockCode from stock where Bor = 'Yes' order by StockCode")),
              (QStringList{QStringLiteral("CF001"), QStringLiteral("CF004")}));
    // Still the seventeen of the real count, so the trial added nothing to that table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake")), 17);
    EXPECT_TRUE(take->trial());
    EXPECT_EQ(labels().mid(0, 2), (QStringList{QStringLiteral("X"), casket(3)}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 0);

    take->Button418->click();
    EXPECT_TRUE(take->isHidden());
}

TEST_F(StocktakeTest, TwoRowsSharingADescriptionAndOneThatIsGone) {
    // CF010 is put in before CF005, so the order by key and the order by code differ for the
    // shared description.
    givenStock(QStringLiteral("CF010"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 7);
    givenStock(QStringLiteral("CF005"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 2);
    givenStock(QStringLiteral("CF011"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 4);
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk")));
    take->Stocktake1Click();
    EXPECT_EQ(shownLabels(), (QStringList{QStringLiteral("Oak Casket"), QStringLiteral("Oak Casket"), QStringLiteral("Pine Casket")}));
    // Another workstation deletes the pine row while the count is typed.
    db().exec(QStringLiteral("delete from stock where StockCode = 'CF011'"));
    // The middle row, the second Oak Casket, is left empty, yet both are marked by the save since
    // the description is what links a count to its stock rows. The list, sorted by code, starts
    // with CF005, but the record takes CF010 and its 7 on hand.
    counts({{0, "3"}, {2, "1"}});
    take->Button419Click();
    // The first row of the description by key stands for both; a row gone counts 0 and no code.
    EXPECT_EQ(rows(QStringLiteral("select desc1, tot1, actonhand, code1 from stocktake order by tranid")),
              (QStringList{QStringLiteral("Oak Casket|3|7|CF010"), QStringLiteral("Pine Casket|1|0|")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where Bor = 'Yes'")), 2);
    EXPECT_EQ(shownLabels(), QStringList());
}

// A trial on a Monday waits for the branch's real count of the day; head office and finance do not.
TEST_F(StocktakeTest, TheMondayRuleOfTheTrial) {
    const QDate monday(2024, 3, 4);
    struct Case {
        const char* branch;
        const char* countedAt;   // a real count's branch and time, or none
        const char* countedBranch;
        QDate day;
        bool opens;
    };
    // The real count has to be of the same branch and day, and later than midnight: 07:30 opens
    // the trial, while 00:00 exactly, the afternoon before, or a count at Castry does not. Finance
    // and Head Office pass on a Monday with no count at all, and Borelo passes on the Tuesday.
    const Case cases[] = {
        {"Borelo", nullptr, nullptr, monday, false},
        {"Borelo", "2024-03-03 16:00", "Borelo", monday, false},
        {"Borelo", "2024-03-04 00:00", "Borelo", monday, false},
        {"Borelo", "2024-03-04 09:00", "Castry", monday, false},
        {"Borelo", "2024-03-04 07:30", "Borelo", monday, true},
        {"Finance", nullptr, nullptr, monday, true},
        {"Head Office", nullptr, nullptr, monday, true},
        {"Borelo", nullptr, nullptr, monday.addDays(1), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.branch) + " " + (k.countedAt ? k.countedAt : "no count") + " " + k.day.toString().toStdString());
        // Each case starts with no counts, or the one before it could open the trial.
        db().exec(QStringLiteral("delete from stocktake"));
        if (k.countedAt)
            db().exec(QStringLiteral("insert into stocktake (`user`, branch, datedone, desc1, tot1, actonhand, code1) "
                                     "values ('Ann', ?, ?, 'Casket', 1, 1, 'CF001')"),
                      {QString::fromLatin1(k.countedBranch), QString::fromLatin1(k.countedAt)});
        // The day is passed in, so the cases need no change of clock; the panel's part below does.
        // The fourth argument asks for a trial, and the same call with false has to list whatever
        // the day.
        const st::Listing l = st::open(db(), QStringLiteral("Ann"), QString::fromLatin1(k.branch), true, k.day);
        EXPECT_EQ(l.state == st::State::Listed, k.opens);
        EXPECT_EQ(st::open(db(), QStringLiteral("Ann"), QString::fromLatin1(k.branch), false, k.day).state, st::State::Listed);
    }

    // On the panel: refused with a word, then open once the real count has begun.
    db().exec(QStringLiteral("delete from stocktake"));
    sysinfo::setNow(QDateTime(monday, QTime(8, 0)));
    givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 2);
    givenStock(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 1);
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk")));
    win->action(QStringLiteral("StocktakeDemo1"))->trigger();
    EXPECT_TRUE(take->isHidden());
    EXPECT_EQ(dialogs.messages, QStringList{st::kMondayText});
    take->Stocktake1Click();
    // One row of the two is enough: the rule asks that the real count has begun, not that it is
    // finished.
    counts({{0, "2"}});
    take->Button419Click();
    take->StocktakeDemo1Click();
    EXPECT_FALSE(take->isHidden());
    EXPECT_TRUE(take->trial());
    // Pine Casket now carries the real marker but still stands in the trial's list.
    EXPECT_EQ(shownLabels(), (QStringList{QStringLiteral("Pine Casket"), QStringLiteral("Oak Casket")}));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// A branch whose markers do not exist, or whose name can not name a column, gets a plain message.
TEST_F(StocktakeTest, ABranchWithoutMarkersIsToldSo) {
    // The markers take the first three letters of the branch, as Bor and Bordemo for Borelo. Here
    // those letters hold a space in one name and a backtick in another, so neither gets columns;
    // Davelo shows that a good name beside them still does.
    givenBranches({QStringLiteral("Le Roux"), QStringLiteral("Bo`x"), QStringLiteral("Davelo")});
    st::addCountMarkers(db());
    st::addCountMarkers(db());   // twice: nothing to add
    const QStringList columns = db::columnNames(db(), QStringLiteral("stock"));
    for (const char* c : {"Bor", "Bordemo", "Cas", "Casdemo", "Hea", "Heademo", "Fin", "Findemo", "Wor", "Wordemo", "Dav", "Davdemo"})
        EXPECT_TRUE(columns.contains(QString::fromLatin1(c), Qt::CaseInsensitive)) << c;
    for (const QString& c : columns) EXPECT_FALSE(c.startsWith(QLatin1String("Le")) || c.contains(QLatin1Char('`'))) << c.toStdString();

    int n = 0;
    // Hanlow has a usable name but was not among the branches when the markers were added, so it
    // reaches the same message by the other way.
    for (const char* branch : {"Hanlow", "Le Roux", "Bo`x"}) {
        SCOPED_TRACE(branch);
        const QString b = QString::fromLatin1(branch);
        givenStock(QStringLiteral("CF001"), b, QStringLiteral("Pine Casket"), 2);
        const QString before = snapshot();
        dialogs.messages.clear();
        // The window of the operator before is closed first, and n gives each round an operator of
        // its own.
        win.reset();
        ++n;
        logIn(at(b, QStringLiteral("USER%1").arg(n), QStringLiteral("User Number %1").arg(n)));
        take->Stocktake1Click();
        take->StocktakeDemo1Click();
        EXPECT_TRUE(take->isHidden());
        EXPECT_EQ(dialogs.messages, (QStringList{st::noMarkersText(b), st::noMarkersText(b)}));
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        // The panel stays closed for such a branch, so its Update can not be reached; the function
        // behind it is called directly to show that it refuses too.
        EXPECT_EQ(st::record(db(), QStringLiteral("Ann"), b, false, {{QStringLiteral("Pine Casket"), 1}}, sysinfo::today()).state,
                  st::State::NoMarkers);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake")), 0);
    }
}

// Every count field keeps digits only: anything else is emptied on leaving it, and at Update.
TEST_F(StocktakeTest, EveryCountFieldTakesDigitsOnly) {
    for (int n = 1; n <= 19; ++n) givenStock(code(n), QStringLiteral("Borelo"), casket(n), n);
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk")));
    take->Stocktake1Click();
    for (int i = 0; i < 19; ++i) {
        // setText does not go through a field's validator, so the entry gets in and it is the exit
        // handler that has to empty it.
        take->Counts[size_t(i)]->setText(QStringLiteral("1 2"));
        take->countExit(i);
        EXPECT_EQ(take->Counts[size_t(i)]->text(), QString()) << i;
    }
    // A paste that bypassed the field's own check: not recorded either.
    for (int i = 0; i < 19; ++i) take->Counts[size_t(i)]->setText(i == 18 ? QStringLiteral("007") : QStringLiteral("-3"));
    take->Button419Click();
    EXPECT_EQ(rows(QStringLiteral("select desc1, tot1 from stocktake")), QStringList{casket(19) + QStringLiteral("|7")});
    EXPECT_TRUE(take->Counts[0]->validator() && take->Counts[18]->validator());
}

// Opening costs one round trip; an Update of nineteen rows, with the list after it, at most four with COMMIT.
TEST_F(StocktakeTest, AnUpdateOfNineteenRowsTakesFewRoundTrips) {
    // Forty codes keep the list full throughout: the warm-up counts one, the measured Update
    // counts CF002 to CF020, and the list after it starts at CF021 with nineteen rows still to
    // show.
    for (int n = 1; n <= 40; ++n) givenStock(code(n), QStringLiteral("Borelo"), casket(n), n);
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk")));
    // The window's own connection is measured, so the test's queries through db() do not add to
    // the figure.
    db::Connection& c = win->db();
    take->Stocktake1Click();
    counts({{0, "1"}});
    take->Button419Click();   // the first use prepares
    auto trips = [&](const std::function<void()>& action) {
        const auto before = c.stats().roundTrips;
        action();
        return c.stats().roundTrips - before;
    };
    EXPECT_EQ(trips([&] { take->Stocktake1Click(); }), 1u);
    for (int i = 0; i < 19; ++i) take->Counts[size_t(i)]->setText(QStringLiteral("3"));
    EXPECT_LE(trips([&] { take->Button419Click(); }), 4u);
    // The one row of the warm-up and the nineteen of the measured Update.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake")), 20);
    EXPECT_EQ(shownLabels().size(), 19);
    EXPECT_EQ(shownLabels().front(), casket(21));
}

// The answer to COMMIT is lost: the save stands, the list moves on, and nothing is recorded twice.
TEST_F(StocktakeTest, ALostCommitAnswerStillMovesTheListOn) {
    for (int n = 1; n <= 3; ++n) givenStock(code(n), QStringLiteral("Borelo"), casket(n), n);
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk")));
    take->Stocktake1Click();
    counts({{0, "1"}, {1, "2"}});
    db::Connection& c = win->db();
    // With after true the fault comes once the server has carried COMMIT out, so the rows stand
    // though the panel gets no answer. It is taken off right after the press, so that no later
    // COMMIT meets it.
    c.faults = [](bool after, const QString& sql) { return after && sql == QLatin1String("COMMIT"); };
    take->Button419Click();
    c.faults = nullptr;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    // Two and not four: the save was not repeated when its answer went missing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake")), 2);
    EXPECT_EQ(shownLabels(), QStringList{casket(3)});

    // Lost before COMMIT: nothing stands, and the operator is told so.
    counts({{0, "5"}});
    // Now the fault comes before COMMIT is sent, so the transaction can not have been kept. The
    // table still has its two rows, and the button stays enabled for another try.
    c.faults = [](bool after, const QString& sql) { return !after && sql == QLatin1String("COMMIT"); };
    take->Button419Click();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The stocktake was not saved"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake")), 2);
    EXPECT_TRUE(take->Button419->isEnabled());
}

// The right withdrawn in the users row while logged in is refused at Update;
// granted there alone, the next Update records the counts.
TEST_F(StocktakeTest, TheStocktakeEntryAsksTheUsersRowAtThePress) {
    givenStock(code(1), QStringLiteral("Borelo"), casket(1), 4);
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK2"), QStringLiteral("Bor Clerk Two")));
    // Changes the users row of the logged-in operator and not the session, so a press that trusted
    // the rights read at login would give the wrong answer. The functions after it open the entry
    // and type a count, press Update, and count what was written.
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); },
                        {{"stocktake counts", {st::kStocktakeRight}, st::kNoRightText,
                          [&] {
                              win->action(QStringLiteral("Stocktake1"))->trigger();
                              counts({{0, "4"}});
                          },
                          [&] { take->Button419->click(); }, [&] { return count(QStringLiteral("select count(*) from stocktake")); }}});
}

TEST_F(StocktakeTest, TheStocktakeEntryNeedsItsRight) {
    givenStock(code(1), QStringLiteral("Borelo"), casket(1), 4);
    // The right withdrawn while the real stocktake is open: Update says so and records nothing; a trial needs none.
    logIn(at(QStringLiteral("Borelo"), QStringLiteral("BCLERK2"), QStringLiteral("Bor Clerk Two")));
    win->action(QStringLiteral("Stocktake1"))->trigger();
    ASSERT_FALSE(take->isHidden());
    // Changed after login and after the panel was opened, so the check at Update is the one left
    // to refuse.
    storeRights(win->session.userId, {st::kStocktakeRight}, false);
    counts({{0, "4"}});
    take->Button419->click();
    EXPECT_EQ(dialogs.messages.value(0), st::kNoRightText);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktake")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where Bor = 'Yes'")), 0);
    // The same operator, still without the right, records a trial, and it goes to the trial's own
    // table.
    win->action(QStringLiteral("StocktakeDemo1"))->trigger();
    counts({{0, "4"}});
    take->Button419->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from stocktakedemo")), 1);
    win.reset();

    Operator o = at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk"));
    // The string counts from 0, so this is position 113. Withdrawn before login, it hides the real
    // entry from the menu, while the trial's stays visible and enabled.
    o.rights[112] = QLatin1Char('0');
    logIn(o);
    EXPECT_FALSE(win->action(QStringLiteral("Stocktake1"))->isVisible());
    EXPECT_TRUE(win->action(QStringLiteral("StocktakeDemo1"))->isVisible());
    EXPECT_TRUE(win->action(QStringLiteral("StocktakeDemo1"))->isEnabled());
}

}  // namespace
