/*
 * Checks the one-time numbers that permit a receipt of a wrong amount (table premauth) or a bank
 * fee (table bfauth), from drawing them to spending them. A row whose user column holds the text
 * 'None' is unused; consuming it writes the operator, member, amount, branch and time into that
 * same row. Single-connection tests go through the fixture's db() and session, while the two race
 * tests give each worker its own connection and check the table after every round. The last test
 * follows a number through a whole authorised receipt and shows that a refused one changes
 * nothing.
 */
#include <QtCore/QSet>
#include <atomic>

#include "BankingFixture.h"
#include "payments/AuthNumbers.h"
#include "payments/ReceiptSave.h"
#include "support/Race.h"

using namespace testing_hvx;
using authnumbers::Kind;

namespace {

// A number is six digits read as three pairs, so "010203" gives 1, 2 and 3. Each pair runs from 00
// to 98, which makes 99 * 99 * 99 = 970299 numbers.
TEST(AuthNumberRules, NumbersAreThreeGroupsBelow99) {
    QSet<QString> seen;
    for (int i = 0; i < 3000; ++i) {
        const QString n = authnumbers::randomNumber();
        ASSERT_TRUE(authnumbers::wellFormed(n)) << n.toStdString();
        for (int g = 0; g < 3; ++g) ASSERT_LE(n.mid(g * 2, 2).toInt(), 98) << n.toStdString();
        seen.insert(n);
    }
    // 970299 numbers: about five repeats in 3000 draws are expected; twenty would be a pattern.
    EXPECT_GT(seen.size(), 2980);
    // Too short, too long, a space at either end, a letter, full-width digits and nothing at all.
    // The full-width ones count as digits in Unicode, so a test by QChar::isDigit would let them
    // through.
    for (const char* bad : {"12345", "1234567", "12345 ", " 12345", "12a456", "１２３４５６", ""})
        EXPECT_FALSE(authnumbers::wellFormed(QString::fromUtf8(bad))) << bad;
}

class AuthNumbersTest : public BankingTest {
protected:
    // 'None' is a stored word, not SQL NULL, so it is compared with "=". The table name is pasted
    // into the statement because a placeholder cannot stand for one; pass only literals.
    int unusedCount(const char* table) {
        return int(number(QStringLiteral("select count(*) from %1 where `user` = 'None'").arg(QLatin1String(table))));
    }
};

TEST_F(AuthNumbersTest, EachOpeningShowsUpToTenAndTopsUpTheEmptyPlaces) {
    for (Kind k : {Kind::WrongPayment, Kind::BankFee}) {
        const char* table = k == Kind::WrongPayment ? "premauth" : "bfauth";
        SCOPED_TRACE(table);
        // An opening returns the numbers that were there before it and then adds some. The first
        // shows 0 and leaves 4, the second shows 4 and leaves 8, the third shows 8 and fills up to
        // 10, after which nothing is left to add.
        const int shown[] = {0, 4, 8, 10, 10};
        for (int opening = 0; opening < 5; ++opening)
            EXPECT_EQ(authnumbers::openPanel(db(), k).size(), shown[opening]) << opening;
        // Five openings without a number being used still leave ten, so the top-up counts the
        // unused rows first.
        EXPECT_EQ(unusedCount(table), 10);
    }
}

TEST_F(AuthNumbersTest, ANumberIsUsedOnceAndOnlyAsTyped) {
    insert(QStringLiteral("premauth"), {"authno", "`user`"}, {QStringLiteral("120398"), QStringLiteral("None")});
    // The trailing space matters: MySQL can ignore it when comparing text, so a match in SQL alone
    // might accept this as "120398".
    EXPECT_FALSE(authnumbers::consume(db(), Kind::WrongPayment, QStringLiteral("120398 "), s, QStringLiteral("00001234"), QStringLiteral("250")));
    // The right digits under the wrong kind are refused, since each kind has its own table.
    EXPECT_FALSE(authnumbers::consume(db(), Kind::BankFee, QStringLiteral("120398"), s, QStringLiteral("00001234"), QStringLiteral("10")));
    // Neither refusal above may have spent the number.
    EXPECT_TRUE(authnumbers::isUnused(db(), Kind::WrongPayment, QStringLiteral("120398")));
    EXPECT_TRUE(authnumbers::consume(db(), Kind::WrongPayment, QStringLiteral("120398"), s, QStringLiteral("00001234"), QStringLiteral("250")));
    const db::Row r = one(QStringLiteral("select * from premauth"));
    EXPECT_EQ(r.str(u"user"), QStringLiteral("Anna Cashier"));
    EXPECT_EQ(r.str(u"lidno"), QStringLiteral("00001234"));
    EXPECT_EQ(r.str(u"amount"), QStringLiteral("250"));
    EXPECT_EQ(r.str(u"branch"), QStringLiteral("Borelo"));
    EXPECT_TRUE(r.dateTime(u"dateused").isValid());
    EXPECT_FALSE(authnumbers::isUnused(db(), Kind::WrongPayment, QStringLiteral("120398")));
    // A second use must fail and, as the next check shows, must not overwrite the member recorded
    // by the first.
    EXPECT_FALSE(authnumbers::consume(db(), Kind::WrongPayment, QStringLiteral("120398"), s, QStringLiteral("00009999"), QStringLiteral("1")));
    EXPECT_EQ(one(QStringLiteral("select lidno from premauth")).str(u"lidno"), QStringLiteral("00001234"));
}

// Six connections try to consume the same number at the same moment. Exactly one may be told it
// succeeded, or two receipts would rest on one authorisation.
TEST_F(AuthNumbersTest, CashiersTypingOneNumberAtOnceUseItOnce) {
    constexpr int cashiers = 6;
    const auto conns = workstations(cashiers);
    std::atomic<int> won{0};
    // Only the number of round 0 is put in here. The check after round r inserts the number for
    // round r + 1, so round 2 plays for 555552.
    insert(QStringLiteral("bfauth"), {"authno", "`user`"}, {QStringLiteral("555550"), QStringLiteral("None")});
    raceRounds(cashiers, 4, [&](int i, int r) {
        // Each worker changes its own copy of the session; writing the name into the shared one
        // would be a data race.
        Session mine = s;
        mine.UserName = QStringLiteral("Cashier %1").arg(i);
        if (authnumbers::consume(*conns[size_t(i)], Kind::BankFee, QStringLiteral("55555%1").arg(r), mine, QStringLiteral("00001234"), QStringLiteral("10")))
            ++won;
    }, [&](int r) {
        // exchange reads the count and sets it back to 0, so a win in one round cannot hide a
        // missing one in the next.
        EXPECT_EQ(won.exchange(0), 1);
        EXPECT_EQ(unusedCount("bfauth"), 0);
        insert(QStringLiteral("bfauth"), {"authno", "`user`"}, {QStringLiteral("55555%1").arg(r + 1), QStringLiteral("None")});
    });
}

// Eight workstations opening the numbers panel at once all add numbers, and no number twice.
TEST_F(AuthNumbersTest, EightWorkstationsToppingUpAtOnceAddEachNumberOnce) {
    const auto conns = workstations(8);
    std::atomic<int> added{0};
    raceRounds(8, 5, [&](int t, int r) {
        // Even rounds fill premauth and odd ones bfauth. The sum is what the calls claim to have
        // added, to be compared with the rows really there.
        added += authnumbers::topUp(*conns[size_t(t)], r % 2 ? Kind::BankFee : Kind::WrongPayment, 10);
    }, [&](int r) {
        const char* table = r % 2 ? "bfauth" : "premauth";
        const int n = added.exchange(0);
        // Eight calls asking for ten each make 80 at most. The bound of 70 leaves room for calls
        // that add a few less.
        EXPECT_GT(n, 70);
        EXPECT_EQ(number(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), n);
        // Equal to n both with and without "distinct": nothing was stored twice, and nothing was
        // reported that is not stored.
        EXPECT_EQ(number(QStringLiteral("select count(distinct authno) from %1").arg(QLatin1String(table))), n);
        // The same table comes up again two rounds later, and its count is compared with that
        // round's additions alone.
        db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    });
}

// The authorised receipt of a branch cashier with a good, a used and a wrong number.
TEST_F(AuthNumbersTest, AnAuthorisedReceiptTakesAGoodNumberOnly) {
    givenBranches({QStringLiteral("Borelo")});
    db().exec(QStringLiteral("insert into lededata (lidno, bettot, krediet, status) values ('00001234', '2016/1/31', 0, 3)"));
    insert(QStringLiteral("premauth"), {"authno", "`user`"}, {QStringLiteral("010203"), QStringLiteral("None")});
    receipts::NewReceipt r;
    r.member = QStringLiteral("00001234");
    r.amount = 250;
    r.premium = 100;

    const receipts::Issued good = receipts::issueAuthorised(db(), s, r, QStringLiteral("010203"));
    ASSERT_EQ(good.refused, receipts::Refusal::None);
    // 250 at a premium of 100 pays two months and leaves 50 as credit. Two months from 31 January
    // is 31 March, the end of the month again.
    EXPECT_EQ(good.paidUntil, QDate(2016, 3, 31));
    EXPECT_EQ(good.credit, 50);
    EXPECT_EQ(one(QStringLiteral("select `user` from premauth")).str(u"user"), QStringLiteral("Anna Cashier"));

    const qlonglong receiptsBefore = number(QStringLiteral("select count(*) from lidkwit"));
    const qlonglong nextRec = number(QStringLiteral("select nextrec from branch"));
    // In turn: the number just used, one that was never in stock, one of five characters, and one
    // with a letter O in place of a zero.
    for (const char* code : {"010203", "999999", "01020", "0102O3"}) {
        const receipts::Issued refused = receipts::issueAuthorised(db(), s, r, QString::fromLatin1(code));
        EXPECT_EQ(refused.refused, receipts::Refusal::NoReceipt) << code;
    }
    EXPECT_EQ(number(QStringLiteral("select count(*) from lidkwit")), receiptsBefore);
    // A refused attempt must not use up a receipt number of the branch either, or the series would
    // have a gap.
    EXPECT_EQ(number(QStringLiteral("select nextrec from branch")), nextRec);
    // The member still stands where the one good receipt left it.
    const db::Row m = one(QStringLiteral("select bettot, krediet from lededata"));
    EXPECT_EQ(m.date(u"bettot"), QDate(2016, 3, 31));
    EXPECT_EQ(m.toInt(u"krediet"), 50);
}

}  // namespace
