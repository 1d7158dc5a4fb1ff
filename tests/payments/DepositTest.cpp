/*
 * Checks a branch's bank deposit from the takings on file to the stored deposit, its confirmation,
 * notes and scanned slips. The main path is gather, which collects what lies past the branch's
 * markers, then premiums, which adds up the receipts to a chosen last number, then save, which
 * writes a banki row and moves the markers on. Those markers in the branch table are the shared
 * state: they decide where the next deposit starts and whether one gathered earlier may still be
 * saved. The rule tests at the top need no database.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtPdf/QPdfDocument>

#include "BankingFixture.h"
#include "payments/Deposit.h"
#include "platform/pdf/Pdf.h"
#include "support/StoredRights.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// The digits after the last separator decide what it is. One or two make it a decimal sign, as in
// 1,20 for 120 cents; three make it a thousands sign, as in 1,234 for 123400 cents. Empty text and
// text that is no number count as nothing, and a minus sign is kept.
TEST(DepositRules, AmountsHeldAsTextBecomeCents) {
    const std::pair<const char*, qint64> cases[] = {
        {"250", 25000}, {"99.50", 9950}, {"1,20", 120}, {"99.5", 9950}, {"1,234.50", 123450}, {"1 234,5", 123450},
        {"1,234", 123400}, {"1.234.567", 123456700}, {"250.", 25000}, {"", 0}, {"abc", 0}, {"-25", -2500}, {" 80 ", 8000}};
    for (const auto& [text, cents] : cases) EXPECT_EQ(deposits::cents(QString::fromLatin1(text)), cents) << text;
    // The three funeral amounts of one deposit.
    EXPECT_EQ(deposits::cents(QStringLiteral("250")) + deposits::cents(QStringLiteral("99.50")) +
                  deposits::cents(QStringLiteral("1,20")),
              35070);
}

// Amounts stay whole cents until they are shown, so no rounding creeps in. The cases cover a
// leading zero (5 is 0.05), a negative amount, and one too large for 32 bits. wholeRands drops the
// decimals only when there are no odd cents.
TEST(DepositRules, CentsShowAsRandsWithTwoDecimals) {
    const std::pair<qint64, const char*> cases[] = {{35070, "350.70"}, {1234567, "12345.67"}, {10000000, "100000.00"},
                                                    {100000000000, "1000000000.00"}, {5, "0.05"}, {0, "0.00"},
                                                    {-250, "-2.50"}};
    for (const auto& [cents, text] : cases) EXPECT_EQ(deposits::rands(cents), QString::fromLatin1(text)) << cents;
    EXPECT_EQ(deposits::wholeRands(25000), QStringLiteral("250"));
    EXPECT_EQ(deposits::wholeRands(25050), QStringLiteral("250.50"));
}

// Before noon only takings up to 05:00 of the same day count, and from 12:00 sharp there is no
// limit at all. The oldest day for 30 June 2016 is 29 February, four months back and held to the
// last day of the shorter month.
TEST(DepositRules, MorningDepositsLeaveOutTheNightsTakings) {
    const QDate d(2016, 3, 15);
    EXPECT_EQ(deposits::morningLimit(QDateTime(d, QTime(9, 0))), QDateTime(d, QTime(5, 0)));
    EXPECT_EQ(deposits::morningLimit(QDateTime(d, QTime(11, 59, 59))), QDateTime(d, QTime(5, 0)));
    EXPECT_FALSE(deposits::morningLimit(QDateTime(d, QTime(12, 0))));
    EXPECT_EQ(deposits::oldestDay(QDate(2016, 6, 30)), QDate(2016, 2, 29));
    EXPECT_TRUE(deposits::ownBranchOnly(QStringLiteral("Gorvik")));
    EXPECT_FALSE(deposits::ownBranchOnly(QStringLiteral("Head Office")));
    EXPECT_FALSE(deposits::ownBranchOnly(QStringLiteral("Hanlow")));
}

// Fills the takings tables for a few branches and deposits them as the user of the fixture, with
// the time under the test's control.
class DepositTest : public BankingTest {
protected:
    void SetUp() override {
        BankingTest::SetUp();
        // One in the afternoon, so that the morning limit stays out of the way whatever hour the
        // tests run at. The day is the real one, and the ages of the rows are counted from it.
        now = QDateTime(QDate::currentDate(), QTime(13, 0));
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Head Office")});
        // The next deposit of Borelo starts at receipt 100100, and its book has 10 slips left. The
        // other branches keep the markers they were created with.
        db().exec(QStringLiteral("update branch set banklid = 100100, bankleft = 10 where branchname = 'Borelo'"));
    }
    QDateTime daysAgo(int d) const { return now.addDays(-d); }
    // A receipt row is given no branch here: premiums picks its rows by number and date alone. The
    // amount is a whole number of rands, unlike the text amounts of the other sources.
    void receipt(const QString& number, int amount, const QDateTime& when) {
        insert(QStringLiteral("lidkwit"), {"LIDNO", "KWITNO", "DATUM", "BEDRAG"}, {QStringLiteral("00001234"), number, when, amount});
    }
    void funeral(const QString& branch, const QString& number, const QString& amount, const QDateTime& when) {
        insert(QStringLiteral("funrec"), {"branch", "recnr", "amount", "datemod"}, {branch, number, amount, when});
    }
    void application(const QString& branch, const QString& idno, const QString& paid, const QDateTime& when) {
        insert(QStringLiteral("branchmember"), {"branch", "IdNo", "AmountPaid", "datemod"}, {branch, idno, paid, when});
    }
    void card(const QString& branch, const QString& number, const QString& amount, const QDateTime& when) {
        insert(QStringLiteral("cardreceipt"), {"branch", "receiptnr", "Amount", "`Date`"}, {branch, number, amount, when});
    }
    // An amendment is given no date, so neither the age limit nor the morning limit can be tried
    // on it here. What stands in cv1 is the text that a deposit lists.
    void amendment(const QString& branch, const QString& type, const QString& cv1, const QString& paid) {
        insert(QStringLiteral("branchchanges"), {"branch", "changetype", "cv1", "amountpaid"}, {branch, type, cv1, paid});
    }
    // Receipts of all five sources at Borelo, with rows that must stay out.
    void givenTakings() {
        // Worked out for a deposit up to 100102: premiums 150 + 200 - 200 + 300 = 450, funerals
        // 250 + 99.50 + 1.20 = 350.70, applications 150 + 100 = 250, one card 50 and one amendment
        // 15, together 1115.70. The tests below rely on these sums, so a row added here changes
        // them.
        receipt(QStringLiteral("100099"), 100, daysAgo(2));    // banked before
        receipt(QStringLiteral("100100"), 150, daysAgo(1));
        receipt(QStringLiteral("100101"), 200, daysAgo(1));
        receipt(QStringLiteral("100101"), -200, daysAgo(1));   // its cancellation
        receipt(QStringLiteral("100102"), 300, daysAgo(1));
        receipt(QStringLiteral("100103"), 999, daysAgo(1));    // after the range
        receipt(QStringLiteral("1001"), 500, daysAgo(1));      // between as text, not as a number
        receipt(QStringLiteral("100101"), 70, daysAgo(200));   // too old
        funeral(QStringLiteral("Borelo"), QStringLiteral("F1"), QStringLiteral("250"), daysAgo(1));
        // Rows of Castry lie between those of Borelo, so a range of tranid alone would take them
        // in; the branch must be matched as well.
        funeral(QStringLiteral("Castry"), QStringLiteral("X1"), QStringLiteral("900"), daysAgo(1));
        funeral(QStringLiteral("Borelo"), QStringLiteral("F2"), QStringLiteral("99.50"), daysAgo(1));
        funeral(QStringLiteral("Borelo"), QStringLiteral("F0"), QStringLiteral("40"), daysAgo(200));
        funeral(QStringLiteral("Borelo"), QStringLiteral("F3"), QStringLiteral("1,20"), daysAgo(1));
        application(QStringLiteral("Borelo"), QStringLiteral("8001015009087"), QStringLiteral("150"), daysAgo(1));
        application(QStringLiteral("Castry"), QStringLiteral("7001015009083"), QStringLiteral("150"), daysAgo(1));
        application(QStringLiteral("Borelo"), QStringLiteral("9001015009088"), QStringLiteral("100"), daysAgo(1));
        card(QStringLiteral("Borelo"), QStringLiteral("C1"), QStringLiteral("50"), daysAgo(1));
        // An amendment without a payment stays out of the deposit; only the one that brought in 15
        // is listed.
        amendment(QStringLiteral("Borelo"), QStringLiteral("11"), QStringLiteral("Address"), QStringLiteral(""));
        amendment(QStringLiteral("Borelo"), QStringLiteral("23"), QStringLiteral("Kid One"), QStringLiteral("15"));
    }
    // Takes the gathered takings as an argument instead of gathering afresh, so that a test can
    // let other rows or another deposit come in between.
    deposits::Saved deposit(const deposits::Gathered& g, const QString& last, const QString& bank) {
        return deposits::save(db(), s, {last, bank, g}, now);
    }
    qlonglong lastTranid(const QString& table) { return number(QStringLiteral("select max(tranid) from ") + table); }

    QDateTime now;
};

// Follows one deposit all the way: what is gathered, the row that is written, the markers that
// move, and that nothing is offered a second time.
TEST_F(DepositTest, ADepositHoldsEverySourceWithExactTotalsAndMovesTheMarkers) {
    givenTakings();
    const deposits::Gathered g = deposits::gather(db(), s.UserBranch, now);
    ASSERT_TRUE(g.branchFound);
    EXPECT_EQ(g.markers.banklid, QStringLiteral("100100"));
    // Each item in a list has a space before it, the first one too, and the banki row stores the
    // text in that form.
    EXPECT_EQ(g.funerals.list(), QStringLiteral(" F1 F2 F3"));
    EXPECT_EQ(deposits::rands(g.funerals.cents), QStringLiteral("350.70"));
    EXPECT_EQ(g.newMembers.list(), QStringLiteral(" 8001015009087 9001015009088"));
    EXPECT_EQ(g.cards.list(), QStringLiteral(" C1"));
    EXPECT_EQ(g.amendments.list(), QStringLiteral(" Kid One"));

    // Both ends of the range count: the marker is the first receipt of this deposit, and 100102
    // the last.
    const deposits::Premiums p = deposits::premiums(db(), g.markers.banklid, QStringLiteral("100102"), now.date());
    EXPECT_EQ(p.check, deposits::Check::Ok);
    EXPECT_EQ(p.rands, 450);
    // Premiums are held in rands and the other sources in cents, so the total has to bring them
    // together: 45000 + 35070 + 25000 + 5000 + 1500 = 111570 cents.
    EXPECT_EQ(deposits::rands(deposits::totalCents(p.rands, g)), QStringLiteral("1115.70"));

    const deposits::Saved saved = deposit(g, QStringLiteral("100102"), QStringLiteral("First National Bank"));
    ASSERT_EQ(saved.refused, deposits::Refusal::None);
    const db::Row b = one(QStringLiteral("select * from banki where tranid = ?"), {saved.ref});
    // The columns are compared as text because their form matters too. The funeral and bank totals
    // have two decimals, while the other totals are plain rands when no cents are left over.
    const std::pair<const char*, const char*> columns[] = {
        {"user", "Anna Cashier"}, {"branch", "Borelo"}, {"firstrec", "100100"}, {"lastrec", "100102"}, {"memtot", "450"},
        {"funrec", " F1 F2 F3"}, {"funtot", "350.70"}, {"newmem", " 8001015009087 9001015009088"}, {"newmemtot", "250"},
        {"cards", " C1"}, {"cardstot", "50"}, {"banktot", "1115.70"}, {"bankleft", "9"}, {"bankname", "First National Bank"},
        {"amenddet", " Kid One"}, {"amendam", "15"}, {"status", ""}, {"notes", ""}};
    for (const auto& [col, value] : columns) EXPECT_EQ(b.str(QString::fromLatin1(col)), QString::fromLatin1(value)) << col;
    EXPECT_TRUE(b.dateTime(u"datedone").isValid());

    const db::Row br = one(QStringLiteral("select * from branch where branchname = 'Borelo'"));
    // This marker holds the first receipt still to be banked, one past the last one taken. The
    // markers checked after it hold the tranid of the last row taken, so the two kinds must not be
    // treated alike.
    EXPECT_EQ(br.toInt(u"banklid"), 100103);
    EXPECT_EQ(br.toInt(u"bankfun"), number(QStringLiteral("select tranid from funrec where recnr = 'F3'")));
    EXPECT_EQ(br.toInt(u"banknew"), number(QStringLiteral("select tranid from branchmember where IdNo = '9001015009088'")));
    EXPECT_EQ(br.toInt(u"bankcard"), lastTranid(QStringLiteral("cardreceipt")));
    EXPECT_EQ(br.toInt(u"bankamend"), lastTranid(QStringLiteral("branchchanges")));
    EXPECT_EQ(br.toInt(u"bankleft"), 9);
    // Other branches keep their markers.
    EXPECT_EQ(number(QStringLiteral("select bankfun + banknew + bankcard + bankamend from branch where branchname = 'Castry'")), 0);

    // The next deposit starts after this one.
    const deposits::Gathered next = deposits::gather(db(), s.UserBranch, now);
    EXPECT_EQ(next.markers.banklid, QStringLiteral("100103"));
    EXPECT_TRUE(next.funerals.items.isEmpty() && next.newMembers.items.isEmpty() && next.cards.items.isEmpty() &&
                next.amendments.items.isEmpty());
}

// With this bank the deposit row still records 9 slips, but the branch keeps its 10. The single
// receipt of 100 also shows that a deposit with four empty sources can be saved.
TEST_F(DepositTest, StandardBankLeavesTheBranchSlipCount) {
    receipt(QStringLiteral("100100"), 100, daysAgo(1));
    const deposits::Saved saved = deposit(deposits::gather(db(), s.UserBranch, now), QStringLiteral("100100"), QStringLiteral("Standard Bank"));
    ASSERT_EQ(saved.refused, deposits::Refusal::None);
    EXPECT_EQ(number(QStringLiteral("select bankleft from banki")), 9);
    EXPECT_EQ(number(QStringLiteral("select bankleft from branch where branchname = 'Borelo'")), 10);
    EXPECT_EQ(one(QStringLiteral("select banktot from banki")).str(u"banktot"), QStringLiteral("100.00"));
}

TEST_F(DepositTest, TheMorningRuleLeavesOutCardsAndApplicationsOfTheNight) {
    // Half past seven lies after the 05:00 limit but before both gatherings, so only the morning
    // rule can make the difference between them.
    const QDateTime early(now.date(), QTime(7, 30));
    card(QStringLiteral("Borelo"), QStringLiteral("C7"), QStringLiteral("50"), early);
    application(QStringLiteral("Borelo"), QStringLiteral("8001015009087"), QStringLiteral("150"), early);
    funeral(QStringLiteral("Borelo"), QStringLiteral("F7"), QStringLiteral("10"), early);
    const deposits::Gathered at9 = deposits::gather(db(), s.UserBranch, QDateTime(now.date(), QTime(9, 0)));
    EXPECT_TRUE(at9.cards.items.isEmpty());
    EXPECT_TRUE(at9.newMembers.items.isEmpty());
    EXPECT_EQ(at9.funerals.list(), QStringLiteral(" F7"));   // funeral receipts have no morning rule
    const deposits::Gathered at13 = deposits::gather(db(), s.UserBranch, QDateTime(now.date(), QTime(13, 0)));
    EXPECT_EQ(at13.cards.list(), QStringLiteral(" C7"));
    EXPECT_EQ(at13.newMembers.cents, 15000);
}

TEST_F(DepositTest, TheLastReceiptIsChecked) {
    receipt(QStringLiteral("100100"), 100, daysAgo(1));
    // On file but below the marker, so that asking for it gives Reversed and not Unknown.
    receipt(QStringLiteral("100050"), 100, daysAgo(1));
    const QString first = QStringLiteral("100100");
    // A number with fewer digits than the first is refused as too short before anything else is
    // said of it. Six characters that match no receipt, digits or not, are unknown.
    EXPECT_EQ(deposits::premiums(db(), first, QStringLiteral("10010"), now.date()).check, deposits::Check::Short);
    EXPECT_EQ(deposits::premiums(db(), first, QStringLiteral("100777"), now.date()).check, deposits::Check::Unknown);
    EXPECT_EQ(deposits::premiums(db(), first, QStringLiteral("10010x"), now.date()).check, deposits::Check::Unknown);
    EXPECT_EQ(deposits::premiums(db(), first, QStringLiteral("100050"), now.date()).check, deposits::Check::Reversed);
    EXPECT_EQ(deposits::checkText(deposits::Check::Short), QStringLiteral("Enter receipt nr !"));
    EXPECT_EQ(deposits::checkText(deposits::Check::Unknown), QStringLiteral("No such receipt !"));
    // A save checks it too, and writes nothing.
    const deposits::Saved saved = deposit(deposits::gather(db(), s.UserBranch, now), QStringLiteral("100050"), QStringLiteral("Standard Bank"));
    // The one refusal stands for a failed check of the last receipt. The marker must stay at
    // 100100, or the receipts would be passed over by the next deposit.
    EXPECT_EQ(saved.refused, deposits::Refusal::Receipt);
    EXPECT_EQ(number(QStringLiteral("select count(*) from banki")), 0);
    EXPECT_EQ(number(QStringLiteral("select banklid from branch where branchname = 'Borelo'")), 100100);
}

// As text 99998 sorts after 100000, so a comparison of strings would find an empty range. As
// numbers it takes 10 + 20 + 30 = 60 and leaves out 1000 and 100001.
TEST_F(DepositTest, ARangeAcrossAPowerOfTenCountsAsNumbers) {
    db().exec(QStringLiteral("update branch set banklid = 99998 where branchname = 'Borelo'"));
    receipt(QStringLiteral("99998"), 10, daysAgo(1));
    receipt(QStringLiteral("99999"), 20, daysAgo(1));
    receipt(QStringLiteral("100000"), 30, daysAgo(1));
    receipt(QStringLiteral("100001"), 40, daysAgo(1));
    receipt(QStringLiteral("1000"), 50, daysAgo(1));
    EXPECT_EQ(deposits::premiums(db(), QStringLiteral("99998"), QStringLiteral("100000"), now.date()).rands, 60);
}

TEST_F(DepositTest, RowsArrivingAfterTheDepositWasGatheredWaitForTheNext) {
    givenTakings();
    const deposits::Gathered g = deposits::gather(db(), s.UserBranch, now);
    // These two rows come in between the gathering and the save. The markers may move only to the
    // last row that was gathered: moved to the newest row in the table, they would skip F9 and C9
    // for good.
    funeral(QStringLiteral("Borelo"), QStringLiteral("F9"), QStringLiteral("500"), now);
    card(QStringLiteral("Borelo"), QStringLiteral("C9"), QStringLiteral("50"), now);
    const deposits::Saved saved = deposit(g, QStringLiteral("100102"), QStringLiteral("Standard Bank"));
    ASSERT_EQ(saved.refused, deposits::Refusal::None);
    EXPECT_EQ(saved.taken.funerals.list(), QStringLiteral(" F1 F2 F3"));
    EXPECT_EQ(deposits::rands(saved.total), QStringLiteral("1115.70"));
    const deposits::Gathered next = deposits::gather(db(), s.UserBranch, now);
    EXPECT_EQ(next.funerals.list(), QStringLiteral(" F9"));
    EXPECT_EQ(next.cards.list(), QStringLiteral(" C9"));
}

// Both were gathered with the marker at 100100. The first save moves it to 100103, so the second
// no longer matches the branch and is refused, although its own list of takings has not changed.
TEST_F(DepositTest, ADepositGatheredBeforeAnotherWasSavedIsRefused) {
    givenTakings();
    const deposits::Gathered first = deposits::gather(db(), s.UserBranch, now);
    const deposits::Gathered second = deposits::gather(db(), s.UserBranch, now);
    ASSERT_EQ(deposit(first, QStringLiteral("100102"), QStringLiteral("Standard Bank")).refused, deposits::Refusal::None);
    const deposits::Saved late = deposit(second, QStringLiteral("100102"), QStringLiteral("Standard Bank"));
    EXPECT_EQ(late.refused, deposits::Refusal::Moved);
    EXPECT_FALSE(deposits::refusalText(late.refused).isEmpty());
    EXPECT_EQ(number(QStringLiteral("select count(*) from banki")), 1);
}

TEST_F(DepositTest, TwoWorkstationsDepositingAtOnceNeverCoverTheSameReceipts) {
    givenTakings();
    const deposits::Gathered g = deposits::gather(db(), s.UserBranch, now);
    // The order of these columns is also the order of the placeholders in the update that puts
    // them back after each round.
    const QString markers = QStringLiteral("banklid, bankfun, banknew, bankcard, bankamend, bankleft");
    const db::Row before = db().query(QStringLiteral("select ") + markers + QStringLiteral(" from branch where branchname = 'Borelo'")).first();
    const auto conns = workstations(2);
    deposits::Saved results[2];
    // Each racer has a connection and a result slot of its own and only reads the shared takings,
    // so it is the database that has to let one through and turn the other away.
    raceRounds(2, 4, [&](int i, int) {
        results[i] = deposits::save(*conns[size_t(i)], s, {QStringLiteral("100102"), QStringLiteral("First National Bank"), g}, now);
    }, [&](int) {
        const int saved = (results[0].refused == deposits::Refusal::None) + (results[1].refused == deposits::Refusal::None);
        EXPECT_EQ(saved, 1);
        EXPECT_TRUE(results[0].refused == deposits::Refusal::Moved || results[1].refused == deposits::Refusal::Moved);
        EXPECT_EQ(number(QStringLiteral("select count(*) from banki")), 1);
        // Ten slips less one: the save that was refused must not have counted a slip as well.
        EXPECT_EQ(number(QStringLiteral("select bankleft from branch where branchname = 'Borelo'")), 9);
        // The next round deposits the same takings again.
        db().exec(QStringLiteral("delete from banki"));
        // The markers go back to where they stood before the race. Left at 100103, they would have
        // both racers refused in the next round, since both still save the first gathering.
        db::Params p;
        for (int i = 0; i < before.size(); ++i) p << before.value(i);
        db().exec(QStringLiteral("update branch set banklid = ?, bankfun = ?, banknew = ?, bankcard = ?, bankamend = ?, bankleft = ? "
                                 "where branchname = 'Borelo'"),
                  p);
    });
}

TEST_F(DepositTest, ListsConfirmationAndNotes) {
    receipt(QStringLiteral("100100"), 100, daysAgo(1));
    const qlonglong ref = deposit(deposits::gather(db(), s.UserBranch, now), QStringLiteral("100100"), QStringLiteral("Standard Bank")).ref;
    // Written straight into the table, with a status that is neither empty nor Done: it still has
    // to be listed as not completed.
    insert(QStringLiteral("banki"), {"branch", "`user`", "banktot", "status"}, {QStringLiteral("Castry"), QStringLiteral("Ben"), QStringLiteral("5.00"), QStringLiteral("Waiting")});

    auto refs = [&](const QString& branch, bool completed) {
        QStringList out;
        for (const auto& r : deposits::list(db(), branch, completed)) out << r.ref + QLatin1Char(':') + r.branch;
        return out;
    };
    EXPECT_EQ(refs(QStringLiteral("Borelo"), false), QStringList{QString::number(ref) + QStringLiteral(":Borelo")});
    // Head Office sees the deposits of all branches, where Borelo sees just its own. The row
    // inserted last has the next tranid, which is why ref + 1 is expected first.
    EXPECT_EQ(refs(QStringLiteral("Head Office"), false).size(), 2);
    EXPECT_EQ(refs(QStringLiteral("Head Office"), false).first(), QStringLiteral("%1:Castry").arg(ref + 1));   // newest first
    EXPECT_TRUE(refs(QStringLiteral("Head Office"), true).isEmpty());

    // The login's copy of the rights and the stored rights are changed together, so that the
    // answer does not depend on which of the two is consulted.
    setInLoginCopy(s, 132, false);
    storedAs(s, loginCopy(s));
    EXPECT_EQ(deposits::setStatus(db(), s, ref, QStringLiteral("Done")), deposits::Refusal::NoAccepting);
    setInLoginCopy(s, 132, true);
    storedAs(s, loginCopy(s));
    s.UserName = QStringLiteral("Head Clerk");
    EXPECT_EQ(deposits::setStatus(db(), s, ref, QStringLiteral("Done")), deposits::Refusal::None);
    s.UserName = QStringLiteral("Second Clerk");
    // A second confirmation is not an error, but it must leave the name of the first clerk in
    // place.
    EXPECT_EQ(deposits::setStatus(db(), s, ref, QStringLiteral("Done")), deposits::Refusal::None);
    const db::Row b = one(QStringLiteral("select * from banki where tranid = ?"), {ref});
    EXPECT_EQ(b.str(u"status"), QStringLiteral("Done"));
    EXPECT_EQ(b.str(u"donewho"), QStringLiteral("Head Clerk"));   // the first confirmation stays
    EXPECT_TRUE(b.dateTime(u"donedate").isValid());
    EXPECT_EQ(refs(QStringLiteral("Borelo"), true).size(), 1);
    EXPECT_EQ(deposits::setStatus(db(), s, 999, QStringLiteral("Done")), deposits::Refusal::NotFound);

    // A fixed moment, so that the signature under each note can be compared to the second.
    const QDateTime t(QDate(2016, 3, 15), QTime(10, 5, 7));
    EXPECT_EQ(deposits::addNote(db(), s, ref, QStringLiteral("Short R10"), t),
              (QStringList{QStringLiteral("Short R10"), QStringLiteral("Second Clerk 15/Mar/2016 10:05:07")}));
    // A note of spaces gives back no lines and adds nothing, as the full text below shows: it
    // holds the other two notes alone.
    EXPECT_TRUE(deposits::addNote(db(), s, ref, QStringLiteral("  "), t).isEmpty());
    deposits::addNote(db(), s, ref, QStringLiteral("Found it"), t);
    // Notes pile up in one column, oldest first. Each line, whether text or signature, has a
    // carriage return before it, so the column begins with one.
    EXPECT_EQ(one(QStringLiteral("select notes from banki where tranid = ?"), {ref}).str(u"notes"),
              QStringLiteral("\rShort R10\rSecond Clerk 15/Mar/2016 10:05:07\rFound it\rSecond Clerk 15/Mar/2016 10:05:07"));
}

TEST_F(DepositTest, ScannedSlipsAreTakenOnlyAsPdfFilesAndReadBack) {
    QTemporaryDir dir;
    pdf::Document doc(QStringLiteral("Deposit slip"));
    doc.text(100, 100, QStringLiteral("Deposit slip 100100"));
    ASSERT_TRUE(doc.finish());
    // The ending is in capitals on purpose: it must be accepted without regard to case.
    const QString good = dir.filePath(QStringLiteral("slip.PDF"));
    ASSERT_TRUE(doc.save(good));
    const QString fake = dir.filePath(QStringLiteral("fake.pdf"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The right ending with the wrong content, so the name alone cannot get a file accepted.
    f.write("not a pdf at all");
    f.close();
    EXPECT_TRUE(deposits::acceptedSlip(good));
    EXPECT_FALSE(deposits::acceptedSlip(fake));
    EXPECT_FALSE(deposits::acceptedSlip(dir.filePath(QStringLiteral("missing.pdf"))));
    EXPECT_FALSE(deposits::acceptedSlip(QStringLiteral("a.pdf")));
    EXPECT_FALSE(deposits::acceptedSlip(dir.filePath(QStringLiteral("slip.txt"))));

    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    qlonglong newest = 0;
    // Four slips for one deposit, and the list below gives back three with the newest at the
    // front. The slip for 8 must not turn up among them. No deposit is saved in this test, so 7
    // and 8 are just reference numbers.
    for (int i = 0; i < 4; ++i) newest = deposits::attachSlip(db(), s, 7, bytes);
    deposits::attachSlip(db(), s, 8, "other");
    const auto list = deposits::slips(db(), 7);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].tranid, newest);
    EXPECT_TRUE(list[0].caption.startsWith(QStringLiteral("Anna Cashier ")));

    const QByteArray back = deposits::slipBytes(db(), newest);
    EXPECT_EQ(back, bytes);
    // The buffer is declared before the document that reads from it, so that it is destroyed after
    // it. Opening it as a PDF shows that the bytes are still readable, not merely equal.
    QBuffer buf;
    buf.setData(back);
    buf.open(QIODevice::ReadOnly);
    QPdfDocument read;
    read.load(&buf);
    EXPECT_EQ(read.pageCount(), 1);
    EXPECT_TRUE(read.getAllText(0).text().contains(QStringLiteral("Deposit slip 100100")));
}

// A new book adds 150 slips to what is left, so 3 becomes 153, whereas setBook replaces the count
// outright with the 40 it is given. Both leave an audit line. The same call is refused for a user
// at another branch, and a branch that does not exist is reported as such.
TEST_F(DepositTest, BankBooksAreKeptByHeadOffice) {
    db().exec(QStringLiteral("update branch set bankleft = 3 where branchname = 'Castry'"));
    EXPECT_EQ(deposits::newBook(db(), s, QStringLiteral("Castry"), QStringLiteral("00001234")), deposits::Refusal::NoRight);
    s.UserBranch = QStringLiteral("Head Office");
    EXPECT_EQ(deposits::newBook(db(), s, QStringLiteral("Castry"), QStringLiteral("00001234")), deposits::Refusal::None);
    EXPECT_EQ(number(QStringLiteral("select bankleft from branch where branchname = 'Castry'")), 153);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Bank book to branch Castry"));
    EXPECT_EQ(lastAudit().member, QStringLiteral("00001234"));
    EXPECT_EQ(deposits::setBook(db(), s, QStringLiteral("Castry"), 40, QString()), deposits::Refusal::None);
    EXPECT_EQ(number(QStringLiteral("select bankleft from branch where branchname = 'Castry'")), 40);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Bank book update Castry 40"));
    EXPECT_EQ(deposits::setBook(db(), s, QStringLiteral("Nowhere"), 40, QString()), deposits::Refusal::NoBranch);
}

}  // namespace
