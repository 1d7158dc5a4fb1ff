#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QStringLiteral("create table if not exists probe (tranid int auto_increment primary key, "
                                 "Txt text null, Num int null, Bin longblob null, At datetime null)"));
        db().exec(QStringLiteral("truncate table probe"));
    }
    db::Connection& db() { return database(); }
};

TEST_F(DbTest, BoundValuesRoundTripUnchanged) {
    const QString tricky = QStringLiteral("O'Neil \"quoted\" \\ ; drop table users; -- é");
    const QString longText(5000, QLatin1Char('x'));
    QByteArray blob("\0\1\2binary\0tail", 14);
    db().exec(QStringLiteral("insert into probe (Txt, Num, Bin, At) values (?, ?, ?, ?)"),
              {tricky, 42, blob, QDateTime(QDate(2016, 2, 29), QTime(23, 59, 1))});
    db().exec(QStringLiteral("insert into probe (Txt, Num) values (?, ?)"), {longText, QVariant()});
    auto r = db().query(QStringLiteral("select * from probe order by tranid"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].str(u"txt"), tricky);          // column names without regard to case
    EXPECT_EQ(r[0].toInt(u"NUM"), 42);
    EXPECT_EQ(r[0].bytes(u"Bin"), blob);
    EXPECT_EQ(r[0].dateTime(u"At"), QDateTime(QDate(2016, 2, 29), QTime(23, 59, 1)));
    EXPECT_EQ(r[1].str(u"Txt"), longText);
    EXPECT_TRUE(r[1].isNull(u"Num"));
    EXPECT_EQ(r[1].toInt(u"Num"), 0);
}

TEST_F(DbTest, ServerErrorsCarryTheServersMessage) {
    try {
        db().query(QStringLiteral("select nosuchcolumn from probe"));
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1054u);
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn")));
    }
    // the connection stays usable, and a failed statement is prepared afresh
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from probe")).first().toInt(u"n"), 0);
}

TEST_F(DbTest, TransactionRollsBackWhenLeftUncommitted) {
    {
        db::Transaction tx(db());
        db().exec(QStringLiteral("insert into probe (Num) values (1)"));
    }
    EXPECT_TRUE(db().query(QStringLiteral("select * from probe")).empty());
    EXPECT_THROW(db::inTransaction(db(), [&] {
                     db().exec(QStringLiteral("insert into probe (Num) values (2)"));
                     throw db::Error(0, QStringLiteral("half-way"));
                 }),
                 db::Error);
    EXPECT_TRUE(db().query(QStringLiteral("select * from probe")).empty());
    db::inTransaction(db(), [&] { db().exec(QStringLiteral("insert into probe (Num) values (3)")); });
    EXPECT_EQ(db().query(QStringLiteral("select * from probe")).size(), 1u);
}

TEST_F(DbTest, LikePatternsFindOnlyWhatWasTyped) {
    for (const char* t : {"100% sure", "100 sure", "a_b", "axb"})
        db().exec(QStringLiteral("insert into probe (Txt) values (?)"), {QString::fromLatin1(t)});
    auto count = [&](const QString& typed) {
        return db().query(QStringLiteral("select * from probe where Txt like ?"), {db::likeEscape(typed) + QLatin1Char('%')}).size();
    };
    EXPECT_EQ(count(QStringLiteral("100%")), 1u);
    EXPECT_EQ(count(QStringLiteral("a_")), 1u);
    EXPECT_EQ(count(QStringLiteral("100")), 2u);
}

// A statement's first run prepares and executes it in one round trip; it stays
// prepared, so later runs with other values cost one round trip too.
TEST_F(DbTest, EveryStatementCostsOneRoundTripFromItsFirstRun) {
    auto c = newConnection();
    const QString insert = QStringLiteral("insert into probe (Txt, Num, At) values (?, ?, ?)");
    const QString select = QStringLiteral("select Txt, Num, At from probe where Num >= ? order by Num");
    const db::Connection::Stats start = c->stats();
    for (int i = 1; i <= 3; ++i)
        c->exec(insert, {QStringLiteral("row %1 ' ; --").arg(i), i, QDateTime(QDate(2024, 2, 29), QTime(8, 0, i))});
    auto rows = c->query(select, {2});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].str(u"Txt"), QStringLiteral("row 2 ' ; --"));
    EXPECT_EQ(rows[1].dateTime(u"At"), QDateTime(QDate(2024, 2, 29), QTime(8, 0, 3)));
    EXPECT_EQ(c->query(select, {3}).size(), 1u);
    EXPECT_EQ(c->stats().statements - start.statements, 5u);
    EXPECT_EQ(c->stats().roundTrips - start.roundTrips, 5u);
    EXPECT_EQ(c->stats().prepares - start.prepares, 0u);

    // Wrong counts of values are refused before anything runs, first use or not.
    for (const QString& sql : {insert, QStringLiteral("select * from probe where Num = ? and Txt = ?")}) {
        try {
            c->exec(sql, {1});
            FAIL() << "no error";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("expects"))) << e.message().toStdString();
        }
    }
    // A statement the server refuses while running stays usable afterwards.
    c->exec(QStringLiteral("create temporary table once (k int primary key)"));
    const QString once = QStringLiteral("insert into once (k) values (?)");
    c->exec(once, {1});
    EXPECT_THROW(c->exec(once, {1}), db::Error);
    c->exec(once, {2});
    EXPECT_EQ(c->query(QStringLiteral("select count(*) as n from once")).first().toInt(u"n"), 2);
    EXPECT_EQ(c->query(QStringLiteral("select count(*) as n from probe")).first().toInt(u"n"), 3);
}

TEST_F(DbTest, ABatchOfStatementsIsOneRoundTripAndReadsAsQueriesDo) {
    db().exec(QStringLiteral("insert into probe (Txt, Num, Bin, At) values (?, ?, ?, ?), (null, null, null, null)"),
              {QStringLiteral("é and ü"), -7, QByteArray("\0\1x", 3), QDateTime(QDate(2016, 2, 29), QTime(23, 59, 1))});
    const QString all = QStringLiteral("select tranid, Txt, Num, Bin, At from probe order by tranid");
    const auto one = db().query(all);
    auto c = newConnection();
    const db::Connection::Stats start = c->stats();
    const auto batch = c->queryBatch({all, QStringLiteral("set @x = 1"), QStringLiteral("select count(*) as n, @x as x from probe")});
    EXPECT_EQ(c->stats().roundTrips - start.roundTrips, 1u);
    EXPECT_EQ(c->stats().statements - start.statements, 3u);
    ASSERT_EQ(batch.size(), 3u);
    ASSERT_EQ(batch[0].size(), 2u);
    EXPECT_TRUE(batch[1].empty());
    EXPECT_EQ(batch[2].first().toInt(u"n"), 2);
    for (size_t r = 0; r < 2; ++r)
        for (const char* col : {"tranid", "Txt", "Num", "Bin", "At"}) {
            const QString name = QString::fromLatin1(col);
            EXPECT_EQ(batch[0][r].value(name), one[r].value(name)) << col << r;
            EXPECT_EQ(batch[0][r].value(name).typeId(), one[r].value(name).typeId()) << col << r;
        }
    EXPECT_THROW(c->queryBatch({QStringLiteral("select 1"), QStringLiteral("select nosuchcolumn from probe")}), db::Error);
    EXPECT_EQ(c->query(QStringLiteral("select count(*) as n from probe")).first().toInt(u"n"), 2);
}

TEST_F(DbTest, RuntimeNamesMustExist) {
    const QStringList tables = db::tableNames(db());
    EXPECT_EQ(db::quoteIdent(QStringLiteral("PROBE"), tables), QStringLiteral("`probe`"));
    EXPECT_THROW(db::quoteIdent(QStringLiteral("probe`; drop table users"), tables), db::Error);
}

}  // namespace
