// The search by identity number: an order found opens with every field, a
// claim without an order makes one (once, however many search at once).
#include "TombFixture.h"

#include <QtWidgets/QPlainTextEdit>

#include "platform/sysinfo/SysInfo.h"
#include "support/Race.h"
#include "tombstones/Search.h"

using namespace testing_hvx;

namespace {

// Adds to the fixture a way to write one claim and three ways to read the database back, so the
// tests can check stored rows apart from what the widgets show.
class SearchTest : public TombTest {
protected:
    // The defaults make a claim that a search turns into an order: cash "1" and status "Accepted".
    // Tests that want no order change one of the two. The fixed values, such as 'Dube' and
    // 'ST003', are expected again in the first test's table, so change both together.
    void givenClaim(const QString& id, const QString& cash = QStringLiteral("1"), const QString& status = QStringLiteral("Accepted"),
                    const QString& sur = QStringLiteral("Mokoena")) {
        db().exec(QStringLiteral("insert into claims (DeceasedId, cashfuneral, ClaimStatus, DeceasedIni, DeceasedSur, tombnr, ClaimSur, claimtel, "
                                 "LidNo, DateOfDeath) values (?, ?, ?, 'Thandi', ?, 'ST003', 'Dube', '0825550199', 'M1001', '2015-03-07')"),
                  {id, cash, status, sur});
    }
    // The column name goes into the SQL text because a placeholder can't stand for an identifier,
    // so pass only names written in the test. A NULL comes back as '<null>', which keeps it apart
    // from an empty string.
    QString col(qlonglong id, const char* column) {
        return one(QStringLiteral("select coalesce(`%1`, '<null>') from tombstone where tranid = ?").arg(QString::fromLatin1(column)), {id});
    }
    int orders(const QString& id) { return one(QStringLiteral("select count(*) from tombstone where decid = ?"), {id}).toInt(); }
    // Takes the row with the highest tranid, so read it straight after the search under test,
    // before anything else writes to accesslog.
    QString lastAudit() { return one(QStringLiteral("select description from accesslog order by tranid desc limit 1")); }
};

TEST_F(SearchTest, AClaimMakesTheOrderOnceAndTheSearchOpensIt) {
    const QString id = QStringLiteral("5501015800089");
    givenClaim(id);
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Edit441->setText(id);
    t.Button224Click();
    // Stops the test here if there isn't exactly one row, since the reads below take that row as
    // the order.
    ASSERT_EQ(orders(id), 1);
    EXPECT_TRUE(t.SearchNotFound->isHidden());
    EXPECT_FALSE(t.StonePages->isHidden());
    const qlonglong o = one(QStringLiteral("select tranid from tombstone where decid = ?"), {id}).toLongLong();
    EXPECT_EQ(t.StoneRow, o);
    EXPECT_FALSE(t.StoneNew);
    // StoneDate1 comes from the identity number: 550101 gives 1955-01-01. The claim has no funeral
    // date, and DateFun is expected to equal the date of death. "None" is text really stored in
    // the column, while "<null>" is col's mark for a NULL.
    const std::pair<const char*, const char*> made[] = {
        {"Deceased", "Thandi Mokoena"}, {"StoneNr", "ST003"},         {"DateDeath", "2015-03-07"}, {"DateFun", "2015-03-07"},
        {"StoneName", "Thandi Mokoena"}, {"StoneDate1", "1955-01-01"}, {"StoneDate2", "2015-03-07"}, {"ArrangeName", "Dube"},
        {"ArrangeContact", "0825550199"}, {"AuthName", "None"},        {"StoneCut", "None"},          {"StoneErect", "None"},
        {"InvAmount", "0"},              {"Stonedone", "None"},        {"ismemb", "M1001"},           {"membstone", "ST003"},
        {"layb", "N"},                   {"transname", "None"},        {"docrecwho", "None"},         {"funname", "None"},
        {"retname", "None"},             {"reusewho", "None"},         {"Claimed", "<null>"},         {"Branch", "<null>"}};
    for (const auto& [c, v] : made) EXPECT_EQ(col(o, c), QString::fromLatin1(v)) << c;
    EXPECT_EQ(t.Deceased->text(), QStringLiteral("Thandi Mokoena"));
    EXPECT_EQ(t.MemberNo->text(), QStringLiteral("M1001"));
    // The dates the claim gives no order show the search's, none as day 0.
    EXPECT_EQ(t.DateRec->date(), QDate(2026, 3, 31));
    for (QDateEdit* d : {t.Unveil, t.ErectDate, t.dt74}) EXPECT_EQ(d->date(), QDate(2026, 5, 1)) << d->objectName().toStdString();
    // Goes through every date field under the pane, so one added later is checked without being
    // listed here.
    for (QDateEdit* d : t.findChildren<QDateEdit*>()) EXPECT_FALSE(d->text().contains(QStringLiteral("1899"))) << d->objectName().toStdString();
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone search found : ") + id);
    // Searched again: found, nothing added.
    t.Button224Click();
    EXPECT_EQ(orders(id), 1);
    EXPECT_EQ(t.StoneRow, o);
}

TEST_F(SearchTest, ALostAnswerToThePrefillMakesOneOrderAndOpensIt) {
    const QString id = QStringLiteral("5501015800089");
    givenClaim(id);
    TombPan& t = open(QStringLiteral("Head Office"));
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("tombstone_search")});
    t.Edit441->setText(id);
    t.Button224Click();
    // Takes the fault away so that the second click below runs as an ordinary search.
    win->db().faults = nullptr;
    EXPECT_EQ(orders(id), 1);
    EXPECT_FALSE(t.StonePages->isHidden());
    EXPECT_EQ(t.Deceased->text(), QStringLiteral("Thandi Mokoena"));
    // Must stop the test when the list is empty, because first() on an empty list is not allowed.
    // The one message has to name the number of the order that was opened.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QString::number(t.StoneRow)));
    t.Button224Click();
    EXPECT_EQ(orders(id), 1);
}

TEST_F(SearchTest, WhatFindsNothing) {
    // Each of these claims misses just one condition: the first is accepted but has cash "0", the
    // second has cash "1" but is still pending.
    givenClaim(QStringLiteral("6001015800081"), QStringLiteral("0"));
    givenClaim(QStringLiteral("6101015800082"), QStringLiteral("1"), QStringLiteral("Pending"));
    TombPan& t = open(QStringLiteral("Head Office"));
    // After the two claims come a number with no claim, one of only 11 digits, and an empty field.
    for (const char* typed : {"6001015800081", "6101015800082", "7001015800083", "55010158000", ""}) {
        SCOPED_TRACE(typed);
        // The round before leaves this label showing. Without hiding it, the check below would
        // pass even if the search never showed it.
        t.SearchNotFound->hide();
        t.Edit441->setText(QString::fromLatin1(typed));
        t.Button224Click();
        EXPECT_FALSE(t.SearchNotFound->isHidden());
        EXPECT_TRUE(t.StonePages->isHidden());
        EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone search not found : ") + QString::fromLatin1(typed));
    }
    // Counts the whole table and not one number, so an order made under any decid would show up.
    EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone")), QStringLiteral("0"));
}

TEST_F(SearchTest, AYearThatIsNoNumberMakesNothingAndSaysWhy) {
    // This claim meets the cash and status conditions, so only the "A5" where the year should be
    // can stop the order.
    givenClaim(QStringLiteral("A501015800089"));
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Edit441->setText(QStringLiteral("A501015800089"));
    t.Button224Click();
    EXPECT_EQ(orders(QStringLiteral("A501015800089")), 0);
    EXPECT_FALSE(t.SearchNotFound->isHidden());
    EXPECT_TRUE(t.SearchSaid->text().contains(QStringLiteral("year of birth")));
}

TEST_F(SearchTest, TwoSearchesAtOnceMakeOneOrder) {
    const auto ws = workstations(2);
    Session s;
    s.UserName = QStringLiteral("Racer");
    s.UserBranch = QStringLiteral("Head Office");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-58");
    // The lambdas hold this by reference: both searches of a round read the same number, and the
    // check after the round puts in the next one.
    QString id = QStringLiteral("7001015800000");
    givenClaim(id);
    raceRounds(
        2, 4,
        [&](int t, int) {
            // Calls the search directly, without the pane, as Qt widgets may only be used from the
            // GUI thread. Each racer has its own entry in ws.
            const tombstones::Searched r = tombstones::search(*ws[size_t(t)], s, id, QDate(2026, 3, 31));
            // Either outcome is right for either racer, since the one that comes second may find
            // the order the first has made. The count after the round shows whether only one was
            // made.
            if (r.outcome != tombstones::Searched::Found && r.outcome != tombstones::Searched::Made)
                throw std::runtime_error("the search found no order");
        },
        [&](int round) {
            EXPECT_EQ(orders(id), 1) << "round " << round;
            // Each round needs a number that has no order yet. Round 0 pads 1 to five digits and
            // gives 7001015800001, which then gets its own claim.
            id = QStringLiteral("70010158%1").arg(round + 1, 5, 10, QLatin1Char('0'));
            givenClaim(id);
        });
}

TEST_F(SearchTest, AnOrderWithItemsSearchedAndSavedKeepsThem) {
    // Columns that must read the same after the order is loaded into the pane and saved again.
    const QHash<QString, QString> kept = {
        {"curb", "Curbing granite 2 m"}, {"curbam", "1200"},          {"bass", "Base 900 mm"},        {"erecam", "800"},
        {"wordbase", "Beloved"},         {"wordpill", "Mother"},      {"wordledg", "Rest"},           {"gpse", "28.1"},
        {"gpss", "-26.2"},               {"layb", "Y"},               {"laybdate1", "2026-01-10"},    {"laybdate2", "2026-07-10"},
        {"mancomm", "Phone the family"}, {"workplan", "Cut on Friday"}, {"latefee", "150"},           {"odoest", "42"},
        {"Comment", "Black granite"},    {"InvAmount", "2300"},       {"StoneMess", "Forever loved"}};
    // The added columns are set but not compared. The amounts agree with InvAmount: 1200 + 800 +
    // 150 + 150 = 2300, the last two being latefee and obsam. DateFun is 120 days before 31 March
    // 2026, well short of the 367 days at which the next test sees a fee rise.
    QHash<QString, QString> cols = kept;
    cols.insert({{"decid", "5501015800089"}, {"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"}, {"yard", "Private"},
                 {"roadacc", "Tar road"},     {"obsam", "150"},              {"DateFun", "2025-12-01"}});
    const qlonglong o = givenOrder(cols);
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Edit441->setText(QStringLiteral("5501015800089"));
    t.Button224Click();
    ASSERT_EQ(t.StoneRow, o);
    EXPECT_EQ(t.MgmtMemo->toPlainText(), QStringLiteral("Phone the family"));
    EXPECT_EQ(t.Memo4->toPlainText(), QStringLiteral("Cut on Friday"));
    t.Button8Click();
    // Needed before the loop: a save that was refused with a message would leave the row as it
    // was, and every comparison below would still pass.
    EXPECT_EQ(t.StoneSaid->text(), QString());
    for (auto it = kept.begin(); it != kept.end(); ++it) EXPECT_EQ(col(o, it.key().toLatin1().constData()), it.value()) << it.key().toStdString();
}

TEST_F(SearchTest, TheLateFeeAndTheStockWarningOfAFoundOrder) {
    struct Case {
        const char* what;
        const char* stone;
        const char* funeral;
        const char* fee;
    };
    // Today is 31 March 2026.
    const Case cases[] = {
        {"366 days back", "ST003", "2025-03-30", "150"}, {"367 days back", "ST003", "2025-03-29", "185"},
        {"first anniversary three years back", "ST046", "2022-02-01", "1539"}, {"long ago", "ST046", "2015-01-01", "2039"},
        {"another stone", "ST010", "2015-01-01", "150"}};
    TombPan& t = open(QStringLiteral("Head Office"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("80010158%1").arg(++n, 5, 10, QLatin1Char('0'));
        // The stored fee is 150 in each case, so 150 on the screen means it was left alone and
        // another figure means the search replaced it.
        givenOrder({{"decid", id}, {"StoneNr", c.stone}, {"DateFun", c.funeral}, {"latefee", "150"}});
        t.Edit441->setText(id);
        t.Button224Click();
        EXPECT_EQ(t.LateFee->text(), QString::fromLatin1(c.fee));
        t.Button6Click();
    }
    // Two on hand: the third uncut order of the stone is short.
    givenOrder({{"decid", "9001015800011"}, {"StoneNr", "ST003"}});
    t.Edit441->setText(QStringLiteral("9001015800011"));
    t.Button224Click();
    // The count rests on the table above: its first two cases each left an ST003 order, and this
    // one makes three. Changing the stones there changes this result.
    EXPECT_EQ(t.StoneStockMsg->text(), QStringLiteral("Not enough stock for this stone !"));
}

TEST_F(SearchTest, BirthDatesAndTiersAsPlainRules) {
    struct Birth {
        const char* id;
        QDate today;
        bool yearOk;
        const char* text;
        QDate date;
    };
    // With today in 2016, year 16 is read as 2016 but 17 as 1917. yearOk judges the year alone:
    // month 13 and day 45 still give the text 1955/13/45, with an invalid date beside it.
    const Birth births[] = {
        {"1601025800089", QDate(2016, 5, 1), true, "2016/01/02", QDate(2016, 1, 2)},
        {"1701025800089", QDate(2016, 5, 1), true, "1917/01/02", QDate(1917, 1, 2)},
        {"5513455800089", QDate(2026, 5, 1), true, "1955/13/45", QDate()},
        {"A701025800089", QDate(2016, 5, 1), false, "", QDate()},
    };
    for (const Birth& b : births) {
        SCOPED_TRACE(b.id);
        const auto r = tombstones::birthFromId(QString::fromLatin1(b.id), b.today);
        EXPECT_EQ(r.yearOk, b.yearOk);
        EXPECT_EQ(r.text, QString::fromLatin1(b.text));
        EXPECT_EQ(r.date, b.date);
    }
    struct Tier {
        QDate funeral, today;
        int tier;
    };
    // The limit is counted in days, not by the calendar. From 2015-03-31 to 2016-03-31 is 366 days
    // because of 29 February, and gives tier 0; one day more gives tier 1. Across 2016 to 2017 the
    // same 366 days run from 30 March to 31 March. The 2012 and 2010 funerals reach tiers 4 and 5.
    const Tier tiers[] = {{QDate(2015, 3, 31), QDate(2016, 3, 31), 0}, {QDate(2015, 3, 30), QDate(2016, 3, 31), 1},
                          {QDate(2016, 3, 30), QDate(2017, 3, 31), 0}, {QDate(2012, 6, 1), QDate(2016, 7, 1), 4},
                          {QDate(2010, 6, 1), QDate(2016, 7, 1), 5},   {QDate(2016, 1, 1), QDate(2016, 7, 1), 0}};
    for (const Tier& x : tiers) EXPECT_EQ(tombstones::lateFeeTier(x.funeral, x.today), x.tier) << x.funeral.toString().toStdString();
    EXPECT_EQ(tombstones::lateFee(QStringLiteral("ST003"), 2), QStringLiteral("343"));
    EXPECT_EQ(tombstones::lateFee(QStringLiteral("ST046"), 5), QStringLiteral("2039"));
    // A stone without late fees gives an empty string, in line with the test above, where the
    // ST010 order keeps its stored 150 however old the funeral is.
    EXPECT_EQ(tombstones::lateFee(QStringLiteral("ST010"), 3), QString());
}

}  // namespace
