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

TEST_F(DbTest, RuntimeNamesMustExist) {
    const QStringList tables = db::tableNames(db());
    EXPECT_EQ(db::quoteIdent(QStringLiteral("PROBE"), tables), QStringLiteral("`probe`"));
    EXPECT_THROW(db::quoteIdent(QStringLiteral("probe`; drop table users"), tables), db::Error);
}

}  // namespace
