#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QElapsedTimer>

#include "support/Fixture.h"
#include "support/HoldProxy.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QStringLiteral("create table if not exists probe (tranid int auto_increment primary key, "
                                 "Txt text null, Num int null, Bin longblob null, At datetime null, key probe_num (Num))"));
        db().exec(QStringLiteral("truncate table probe"));
        db().exec(QStringLiteral("delete from savekeys"));
    }
    db::Connection& db() { return database(); }
    static qlonglong connectionId(db::Connection& c) {
        return c.query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    }
    int probes() { return int(db().query(QStringLiteral("select count(*) as n from probe")).first().toInt(u"n")); }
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

// More different statements than the connection keeps prepared: the oldest
// make room while the newest's rows are still to be read, and every answer
// reads whole.
TEST_F(DbTest, MoreStatementsThanAreKeptPreparedEachReadWhole) {
    db().exec(QStringLiteral("insert into probe (Txt, Num) values ('row', 7)"));
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) {
            const auto r = db().query(QStringLiteral("select Txt, Num + %1 as n from probe where Num = ?").arg(i), {7});
            ASSERT_EQ(r.size(), 1u) << i;
            EXPECT_EQ(r.first().str(u"Txt"), QStringLiteral("row"));
            EXPECT_EQ(r.first().toInt(u"n"), 7 + i);
        }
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

// A result is read the same way whichever way it comes: with values bound
// (the binary protocol), without (the text protocol), or streamed row by row;
// every accessor gives the same, long texts and repeated dates included, and
// a streamed row kept after its call keeps its own values.
TEST_F(DbTest, ResultsReadAlikeQueriedOrStreamedAndKeptRowsStayTheirs) {
    const QDateTime at(QDate(2016, 2, 29), QTime(23, 59, 1));
    const QString longText = QString(300, QLatin1Char('y')) + QStringLiteral("\u00e9");
    for (int i = 0; i < 6; ++i)
        db().exec(QStringLiteral("insert into probe (Txt, Num, Bin, At) values (?, ?, ?, ?)"),
                  {i == 2 ? longText : QStringLiteral(" %1 ").arg(i * 7), i == 3 ? QVariant() : QVariant(i - 2),
                   i == 4 ? QVariant() : QVariant(QByteArray("\0b", 2) + QByteArray::number(i)), i == 5 ? QVariant() : QVariant(at.addDays(i % 2))});
    const QString sql = QStringLiteral("select tranid, Txt, Num, Bin, At, Num * 2 as twice from probe where tranid > ? order by tranid");
    const db::Result bound = db().query(sql, {0});
    const db::Result text = db().query(QString(sql).replace(QLatin1String("?"), QLatin1String("0")));
    std::vector<db::Row> streamed;
    QStringList names;
    const quint64 n = db().stream(
        sql, {0}, [&](const db::Columns& c) { names = QStringList(c.names.begin(), c.names.end()); },
        [&](const db::Row& r) { streamed.push_back(r); });
    ASSERT_EQ(n, 6u);
    ASSERT_EQ(bound.size(), 6u);
    ASSERT_EQ(text.size(), 6u);
    ASSERT_EQ(streamed.size(), 6u);
    EXPECT_EQ(names, (QStringList{QStringLiteral("tranid"), QStringLiteral("Txt"), QStringLiteral("Num"), QStringLiteral("Bin"),
                                  QStringLiteral("At"), QStringLiteral("twice")}));
    for (size_t r = 0; r < 6; ++r)
        for (const db::Row* other : std::array<const db::Row*, 2>{&text[r], &streamed[r]})
            for (const char* col : {"tranid", "Txt", "Num", "Bin", "At", "twice"}) {
                const QString name = QString::fromLatin1(col);
                const db::Row& a = bound[r];
                EXPECT_EQ(other->value(name), a.value(name)) << col << r;
                EXPECT_EQ(other->value(name).typeId(), a.value(name).typeId()) << col << r;
                EXPECT_EQ(other->str(name), a.str(name)) << col << r;
                EXPECT_EQ(other->toInt(name), a.toInt(name)) << col << r;
                EXPECT_EQ(other->toDouble(name), a.toDouble(name)) << col << r;
                EXPECT_EQ(other->dateTime(name), a.dateTime(name)) << col << r;
                EXPECT_EQ(other->bytes(name), a.bytes(name)) << col << r;
                EXPECT_EQ(other->isNull(name), a.isNull(name)) << col << r;
            }
    // Keeping only some rows: those kept read as the result does.
    std::vector<std::pair<size_t, db::Row>> some;
    size_t seen = 0;
    db().stream(sql, {0}, {}, [&](const db::Row& r) {
        if (seen++ % 3 != 1) some.emplace_back(seen - 1, r);
    });
    ASSERT_EQ(some.size(), 4u);
    for (const auto& [r, row] : some) {
        EXPECT_EQ(row.dateTime(u"At"), bound[r].dateTime(u"At")) << r;
        EXPECT_EQ(row.str(u"Txt"), bound[r].str(u"Txt")) << r;
    }
    EXPECT_EQ(bound[2].str(u"Txt"), longText);
    EXPECT_EQ(bound[1].toInt(u"txt"), 7);   // " 7 " as a number
    EXPECT_EQ(bound[0].dateTime(u"At"), at);
    EXPECT_EQ(bound[1].dateTime(u"AT"), at.addDays(1));
    EXPECT_TRUE(bound[5].isNull(u"At"));
    EXPECT_EQ(bound[3].value(u"Num"), QVariant());
    EXPECT_THROW(bound[0].value(u"nothere"), db::Error);
    EXPECT_EQ(bound[0].value(42), QVariant());
    // The connection answers on after a stream its reader gave up part-way.
    EXPECT_THROW(db().stream(sql, {0}, {}, [](const db::Row& r) {
        if (r.toInt(u"tranid") > 0) throw std::runtime_error("stop");
    }), std::runtime_error);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from probe where tranid > ?"), {0}).first().toInt(u"n"), 6);
}

// Dates and times of many rows: columns whose times all differ (enough that
// the reader stops looking them up), that repeat, run in a row, hold NULLs,
// times of day and fractions. Streamed rows, read in their call (local
// date-times made on the way) or kept, read as the whole result does, bound
// or as text.
TEST_F(DbTest, ManyDistinctAndRepeatedTimesReadAlikeStreamedKeptOrWhole) {
    const QString sql = QStringLiteral(
        "with d(d) as (select 0 union all select 1 union all select 2 union all select 3 union all select 4 union all select 5 "
        "union all select 6 union all select 7 union all select 8 union all select 9), "
        "n(i) as (select 1 + a.d + 10 * b.d + 100 * c.d + 1000 * e.d from d a, d b, d c, d e where 1 + a.d + 10 * b.d + 100 * c.d + 1000 * e.d <= ?) "
        "select i, timestamp('2020-01-01') + interval i minute as apart, date('2016-02-27') + interval i % 7 day as repeats, "
        "date('2001-03-01') + interval i div 3 day as runs, if(i % 5 = 0, null, timestamp('2023-03-26 01:00') + interval i * 61 second) as gaps, "
        "sec_to_time(1 + i % 50) as clock, if(i % 3 = 0, null, timestamp('2024-02-29 23:59:59.5') + interval i microsecond) as fraction "
        "from n order by i");
    const int rows = 9000;
    const db::Result bound = db().query(sql, {rows});
    const db::Result text = db().query(QString(sql).replace(QLatin1String("?"), QString::number(rows)));
    ASSERT_EQ(bound.size(), size_t(rows));
    ASSERT_EQ(text.size(), size_t(rows));
    const char* cols[] = {"apart", "repeats", "runs", "gaps", "clock", "fraction"};
    const auto same = [&](const db::Row& a, size_t r, const char* how) {
        for (const char* col : cols) {
            const QString name = QString::fromLatin1(col);
            EXPECT_EQ(a.dateTime(name), bound[r].dateTime(name)) << how << ' ' << col << ' ' << r;
            EXPECT_EQ(a.str(name), bound[r].str(name)) << how << ' ' << col << ' ' << r;
            EXPECT_EQ(a.date(name), bound[r].date(name)) << how << ' ' << col << ' ' << r;
            EXPECT_EQ(a.isNull(name), bound[r].isNull(name)) << how << ' ' << col << ' ' << r;
        }
    };
    // A few values as the server gives them, the whole result read alike both ways.
    EXPECT_EQ(bound[0].dateTime(u"apart"), QDateTime(QDate(2020, 1, 1), QTime(0, 1)));
    EXPECT_EQ(bound[8999].dateTime(u"apart"), QDateTime(QDate(2020, 1, 7), QTime(6, 0)));
    EXPECT_EQ(bound[2].date(u"repeats"), QDate(2016, 3, 1));
    EXPECT_TRUE(bound[4].isNull(u"gaps"));
    EXPECT_EQ(bound[6].str(u"clock"), QStringLiteral("2000-01-01 00:00:08"));
    EXPECT_EQ(bound[0].dateTime(u"fraction"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 500)));
    for (size_t r = 0; r < size_t(rows); ++r) same(text[r], r, "text");
    // Streamed: each row read in its call, some kept (alone and several in a
    // row), before and after the reader stops looking the times up.
    std::vector<std::pair<size_t, db::Row>> kept;
    size_t r = 0;
    db().stream(sql, {rows}, {}, [&](const db::Row& row) {
        same(row, r, "streamed");
        if (r % 997 == 0 || (r >= 5000 && r < 5004)) kept.emplace_back(r, row);
        ++r;
    });
    ASSERT_EQ(r, size_t(rows));
    ASSERT_EQ(kept.size(), 14u);
    for (const auto& [at, row] : kept) same(row, at, "kept");
}

TEST_F(DbTest, DatesAndTimesReadAsLocalDateTimesAndTheirOwnTexts) {
    const QString sql = QStringLiteral("select cast('2016-02-29 23:59:01' as datetime) as a, time '12:30:05' as b, "
                                       "date '2016-02-29' as c, time '26:00:00' as d, cast(null as datetime) as e");
    const db::Result bound = db().query(sql + QStringLiteral(" from dual where ? = 1"), {1});
    const db::Result text = db().query(sql);
    for (const db::Result* r : {&bound, &text}) {
        const db::Row& row = r->first();
        EXPECT_EQ(row.dateTime(u"a"), QDateTime(QDate(2016, 2, 29), QTime(23, 59, 1)));
        EXPECT_EQ(row.dateTime(u"a").timeSpec(), Qt::LocalTime);
        EXPECT_EQ(row.str(u"a"), QStringLiteral("2016-02-29 23:59:01"));
        EXPECT_EQ(row.dateTime(u"b"), QDateTime(QDate(2000, 1, 1), QTime(12, 30, 5)));
        EXPECT_EQ(row.str(u"c"), QStringLiteral("2016-02-29 00:00:00"));
        EXPECT_EQ(row.dateTime(u"d"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));   // beyond a day: midnight, as before
        EXPECT_FALSE(row.dateTime(u"e").isValid());
        EXPECT_TRUE(row.isNull(u"e"));
    }
}

TEST_F(DbTest, RuntimeNamesMustExist) {
    const QStringList tables = db::tableNames(db());
    EXPECT_EQ(db::quoteIdent(QStringLiteral("PROBE"), tables), QStringLiteral("`probe`"));
    EXPECT_THROW(db::quoteIdent(QStringLiteral("probe`; drop table users"), tables), db::Error);
}

// A lock wait on a locking read (how every save starts) is retried, and
// when the attempts run out the server's own message reaches the caller.
// The rows are found by a search, not by key, so the wait comes while they
// are fetched, as with a member or a branch counter.
TEST_F(DbTest, ALockWaitOnALockingReadIsRetriedThenReportedWithTheServersMessage) {
    db().exec(QStringLiteral("insert into probe (tranid, Num) values (1, 1)"));
    auto holder = newConnection();
    auto waiter = newConnection();
    waiter->settings().retryAttempts = 3;
    waiter->exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    holder->exec(QStringLiteral("start transaction"));
    holder->query(QStringLiteral("select * from probe where Num = 1 order by tranid limit 1 for update"));

    int runs = 0;
    try {
        db::inTransaction(*waiter, [&] {
            ++runs;
            waiter->query(QStringLiteral("select * from probe where Num = 1 order by tranid limit 1 for update"));
        });
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1205u);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Lock wait timeout exceeded"))) << e.message().toStdString();
        EXPECT_EQ(db::explain(e), QStringLiteral("Other workstations kept the same records busy; nothing was written, try again.\n"
                                                 "Details: ") + e.message());
    }
    EXPECT_EQ(runs, 3);

    // Freed during the wait: the next run goes through.
    runs = 0;
    db::inTransaction(*waiter, [&] {
        if (++runs == 2) holder->exec(QStringLiteral("rollback"));
        waiter->query(QStringLiteral("select * from probe where Num = 1 order by tranid limit 1 for update"));
        waiter->exec(QStringLiteral("update probe set Txt = 'x' where tranid = 1"));
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(db().query(QStringLiteral("select Txt from probe where tranid = 1")).first().str(u"Txt"), QStringLiteral("x"));
}

// A keyed save gives up after three lock-wait timeouts of its own, however
// many conflicts it met before them (a stalled row on a busy cluster).
TEST_F(DbTest, ASaveThatMetConflictsFirstStillWaitsOutALockWait) {
    const db::Error conflict(1213, QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"));
    const db::Error waited(1205, QStringLiteral("Lock wait timeout exceeded; try restarting transaction"));
    int runs = 0;
    const int made = db::inSave(db(), [&] {
        ++runs;
        if (runs <= 3) throw conflict;
        if (runs == 4) throw waited;
        db().exec(QStringLiteral("insert into probe (Num) values (7)"));
        return runs;
    });
    EXPECT_EQ(made, 5);
    runs = 0;
    try {
        db::inSave(db(), [&] {
            if (++runs == 1) throw conflict;
            throw waited;
        });
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1205u);
    }
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from probe where Num = 7")).first().toInt(u"n"), 1);
}

// Two transactions lock two rows in opposite order; the server ends the
// lighter one with a deadlock, which runs again once the other has committed.
TEST_F(DbTest, ADeadlockOnALockingReadRunsTheTransactionAgain) {
    auto other = newConnection();
    std::mutex mu;
    std::condition_variable cv;
    bool otherHoldsOne = false, mainHoldsTwo = false;
    std::atomic<bool> otherDone{false};
    int runs = 0;
    // A side that never signals (it threw) lets the other go on after a while instead of hanging.
    auto await = [&](const bool& flag) {
        std::unique_lock l(mu);
        cv.wait_for(l, std::chrono::seconds(20), [&] { return flag; });
    };
    auto signal = [&](bool& flag) {
        const std::lock_guard l(mu);
        flag = true;
        cv.notify_all();
    };
    db().exec(QStringLiteral("insert into probe (tranid, Num) values (1, 1), (2, 2)"));
    raceRounds(2, 2, [&](int t, int) {
        if (t == 0) {
            db::Transaction tx(*other);
            // Heavier than the main transaction, so the server picks the main one.
            for (int i = 0; i < 50; ++i) other->exec(QStringLiteral("insert into probe (Num) values (?)"), {100 + i});
            other->query(QStringLiteral("select * from probe where Num = 1 order by tranid limit 1 for update"));
            signal(otherHoldsOne);
            await(mainHoldsTwo);
            other->query(QStringLiteral("select * from probe where Num = 2 order by tranid limit 1 for update"));
            tx.commit();
            otherDone = true;
            return;
        }
        db::inTransaction(db(), [&] {
            ++runs;
            db().query(QStringLiteral("select * from probe where Num = 2 order by tranid limit 1 for update"));
            if (runs == 1) {
                await(otherHoldsOne);
                signal(mainHoldsTwo);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the other waits for row 2
            }
            db().query(QStringLiteral("select * from probe where Num = 1 order by tranid limit 1 for update"));
            db().exec(QStringLiteral("update probe set Txt = 'main' where tranid in (1, 2)"));
        });
    }, [&](int) {
        EXPECT_TRUE(otherDone);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(probes(), 52);
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from probe where Txt = 'main'")).first().toInt(u"n"), 2);
        // The next round starts from the two rows again.
        db().exec(QStringLiteral("delete from probe where tranid > 2"));
        db().exec(QStringLiteral("update probe set Txt = null"));
        otherHoldsOne = mainHoldsTwo = otherDone = false;
        runs = 0;
    });
}

// A connection the server has dropped (a restart, a kill) is opened again by
// the check before an action, without a round trip while it is alive.
TEST_F(DbTest, ADroppedConnectionIsOpenedAgainByTheCheck) {
    auto c = newConnection();
    const qlonglong first = connectionId(*c);
    c->ensureConnected(60000);
    EXPECT_EQ(connectionId(*c), first);
    db().exec(QStringLiteral("kill connection ") + QString::number(first));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    c->ensureConnected(60000);
    EXPECT_NE(connectionId(*c), first);

    // A server that cannot be reached: the check says so and tries again next time.
    const unsigned port = c->settings().port;
    c->settings().port = 1;
    db().exec(QStringLiteral("kill connection ") + QString::number(connectionId(*c)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    try {
        c->ensureConnected(60000);
        FAIL() << "connected";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.code();
        EXPECT_TRUE(db::explain(e).startsWith(QStringLiteral("The database server cannot be reached.\nDetails: ")))
            << db::explain(e).toStdString();
    }
    EXPECT_THROW(c->query(QStringLiteral("select 1")), db::Error);
    c->settings().port = port;
    c->ensureConnected(60000);
    EXPECT_EQ(c->query(QStringLiteral("select 1 as one")).first().toInt(u"one"), 1);
}

// A save whose COMMIT answer is lost finds out by its key what happened.
TEST_F(DbTest, ATransactionBeginsWithItsOpeningStatementsInOneRoundTrip) {
    auto c = newConnection();
    const db::Connection::Stats start = c->stats();
    {
        db::Transaction tx(*c, {QStringLiteral("insert into probe (Num) values (7)"), QStringLiteral("select count(*) as n from probe")});
        EXPECT_EQ(c->stats().roundTrips - start.roundTrips, 1u);
        ASSERT_EQ(tx.opened().size(), 2u);
        EXPECT_EQ(tx.opened()[1].first().toInt(u"n"), 1);
    }
    EXPECT_EQ(probes(), 0);   // left uncommitted: rolled back
    // A failing opening statement leaves no transaction open behind it.
    EXPECT_THROW(db::Transaction(*c, {QStringLiteral("insert into probe (Num) values (8)"), QStringLiteral("select * from no_such_table")}),
                 db::Error);
    EXPECT_EQ(c->transactionDepth(), 0);
    c->exec(QStringLiteral("insert into probe (Num) values (9)"));
    EXPECT_EQ(probes(), 1);   // the 9 committed on its own, the 8 is gone

    // A save begins with its key: the insert and COMMIT are the only other
    // trips, the first save of a connection's too (old keys go elsewhere).
    auto save = [&](int n) { db::inSave(*c, [&] { c->exec(QStringLiteral("insert into probe (Num) values (?)"), {n}); }); };
    quint64 before = c->stats().roundTrips;
    save(10);
    EXPECT_EQ(c->stats().roundTrips - before, 3u);
    before = c->stats().roundTrips;
    save(11);
    EXPECT_EQ(c->stats().roundTrips - before, 3u);
    EXPECT_EQ(probes(), 3);
    EXPECT_EQ(db().query(QStringLiteral("select count(distinct savekey) as n from savekeys where char_length(savekey) = 32"))
                  .first().toInt(u"n"), 2);
}

TEST_F(DbTest, ASaveWhoseCommitAnswerIsLostFindsOutWhatHappened) {
    auto c = newConnection();
    auto save = [&](int n) {
        return db::inSave(*c, [&] {
            c->exec(QStringLiteral("insert into probe (Num) values (?)"), {n});
            return n * 10;
        });
    };
    auto dropAt = [&](bool when, const QString& statement) {
        c->faults = [=](bool after, const QString& sql) { return after == when && sql == statement; };
    };

    // Committed, and the answer lost: the save stands, once.
    dropAt(true, QStringLiteral("COMMIT"));
    EXPECT_EQ(save(1), 10);
    EXPECT_EQ(probes(), 1);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from savekeys")).first().toInt(u"n"), 1);

    // Dropped before COMMIT reached the server: nothing written, and it says so.
    dropAt(false, QStringLiteral("COMMIT"));
    try {
        save(2);
        FAIL() << "saved";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost());
        EXPECT_FALSE(e.outcomeUnknown());
        EXPECT_TRUE(db::explain(e, QStringLiteral("The receipt was not saved"))
                        .startsWith(QStringLiteral("The receipt was not saved: the connection to the database was lost.\nDetails: ")));
    }
    EXPECT_EQ(probes(), 1);

    // The server cannot be asked in time: the outcome is unknown.
    c->settings().outcomeWaitMs = 300;
    c->faults = [](bool after, const QString& sql) {
        return (after && sql == QLatin1String("COMMIT")) || (!after && sql.contains(QLatin1String("from savekeys")));
    };
    try {
        save(3);
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.outcomeUnknown());
        EXPECT_TRUE(db::explain(e).contains(QStringLiteral("look before entering it again")));
    }
    c->faults = nullptr;
    EXPECT_EQ(probes(), 2);   // it had committed
    c->ensureConnected(60000);   // the next action's check
    EXPECT_EQ(save(4), 40);
    EXPECT_EQ(probes(), 3);
}

// The operator reads a plain sentence naming the field; the server's text
// stays on a detail line.
TEST_F(DbTest, ServerRefusalsReadAsPlainSentences) {
    db().exec(QStringLiteral("create table if not exists probe2 (tranid int auto_increment primary key, zip varchar(4) null, "
                             "Bettot date null, Num int null)"));
    struct Case { const char* sql; const char* sentence; };
    const Case cases[] = {
        {"insert into probe2 (zip) values ('123456')", "The text for \u201czip\u201d is too long."},
        {"insert into probe2 (Bettot) values ('10000/1/31')", "The value for \u201cBettot\u201d is not valid."},
        {"insert into probe2 (Num) values ('12abc')", "The value for \u201cNum\u201d is not valid."},
        {"insert into probe2 (Num) values (99999999999)", "The number for \u201cNum\u201d is out of range."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        try {
            db().exec(QString::fromLatin1(k.sql));
            ADD_FAILURE() << "accepted";
        } catch (const db::Error& e) {
            const QStringList lines = db::explain(e).split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[0], QString::fromUtf8(k.sentence));
            EXPECT_EQ(lines[1], QStringLiteral("Details: ") + e.message());
        }
    }
    EXPECT_EQ(db::explain(db::Error(2013, QStringLiteral("Lost connection to server during query")), QStringLiteral("The new member was not saved")),
              QStringLiteral("The new member was not saved: the connection to the database was lost.\n"
                             "Details: Lost connection to server during query"));
    // A write a cluster node could not hand to the others is the node cut
    // off, under the statement's own code; another failure at COMMIT is a
    // conflict that runs again.
    const db::Error fragment(1180, QStringLiteral("Error while appending streaming replication fragment"
                                                  "(provider status: Not connected to Primary Component)"));
    EXPECT_TRUE(fragment.isNodeCutOff());
    EXPECT_FALSE(fragment.isRetryable());
    EXPECT_TRUE(db::explain(fragment).startsWith(QStringLiteral("This workstation's database node is cut off from the other database nodes: "
                                                                "nothing was done")))
        << db::explain(fragment).toStdString();
    // A save whose node was cut off after it confirmed the COMMIT, found not on file.
    db::Error after(2013, QStringLiteral("this workstation's database node is cut off from the other database nodes since it confirmed the save"));
    after.because(db::Error::Why::CutOff);
    EXPECT_TRUE(after.isConnectionLost());
    EXPECT_TRUE(db::explainSave(after, QStringLiteral("The receipt"))
                    .startsWith(QStringLiteral("The receipt was not saved: this workstation's database node is cut off")));
    EXPECT_FALSE(db::Error(1180, QStringLiteral("Got error 35 during COMMIT")).isNodeCutOff());
    EXPECT_TRUE(db::Error(1180, QStringLiteral("Got error 35 during COMMIT")).isRetryable());
    // The program's own refusal (code 0) is its sentence, never the database's doing.
    const db::Error own(0, QStringLiteral("The member is no longer on file."));
    EXPECT_EQ(db::explain(own), QStringLiteral("The member is no longer on file."));
    EXPECT_EQ(db::explainSave(own, QStringLiteral("The dependant")),
              QStringLiteral("The dependant was not saved. The member is no longer on file."));
    db().exec(QStringLiteral("drop table probe2"));
}

TEST_F(DbTest, ManyRowsOfAStatementForOneRowGoInOneRoundTripEveryValueBound) {
    const QString tricky = QStringLiteral("O'Neil \"quoted\" \\ ; drop table users; -- \u00e9");
    const QByteArray blob("\0\1\2binary\0tail", 14);
    const QString insert = QStringLiteral("insert into probe (Txt, Num, Bin, At) values (?, ?, ?, ?)");
    db::Rows rows(4);
    rows << tricky << 42 << QByteArrayView(blob) << QDateTime(QDate(2016, 2, 29), QTime(23, 59, 1));
    rows.null() << QVariant() << QVariant() << QVariant();
    rows << 12 << QStringLiteral("7") << QByteArrayView() << QDate(2024, 3, 31);   // a number in a text column, text in a number column
    rows << QString() << QVariant(qlonglong(-5)) << QVariant(QByteArray("\xff\x00", 2)) << db::sqlDate(QDate(2024, 2, 1));
    ASSERT_EQ(rows.count(), 4);
    const quint64 trips = db().stats().roundTrips;
    EXPECT_EQ(db().execRows(insert, rows), 4u);
    EXPECT_EQ(db().stats().roundTrips - trips, 2u);   // prepared once, then run for every row
    EXPECT_EQ(db().execRows(insert, rows), 4u);
    EXPECT_EQ(db().stats().roundTrips - trips, 3u);

    auto r = db().query(QStringLiteral("select * from probe order by tranid"));
    ASSERT_EQ(r.size(), 8u);
    for (size_t from : {size_t(0), size_t(4)}) {
        EXPECT_EQ(r[from].str(u"Txt"), tricky);
        EXPECT_EQ(r[from].toInt(u"Num"), 42);
        EXPECT_EQ(r[from].bytes(u"Bin"), blob);
        EXPECT_EQ(r[from].dateTime(u"At"), QDateTime(QDate(2016, 2, 29), QTime(23, 59, 1)));
        for (const char* col : {"Txt", "Num", "Bin", "At"}) EXPECT_TRUE(r[from + 1].isNull(QString::fromLatin1(col))) << col;
        EXPECT_EQ(r[from + 2].str(u"Txt"), QStringLiteral("12"));
        EXPECT_EQ(r[from + 2].toInt(u"Num"), 7);
        EXPECT_FALSE(r[from + 2].isNull(u"Bin"));
        EXPECT_EQ(r[from + 2].bytes(u"Bin"), QByteArray());
        EXPECT_EQ(r[from + 2].date(u"At"), QDate(2024, 3, 31));
        EXPECT_EQ(r[from + 3].str(u"Txt"), QString());
        EXPECT_EQ(r[from + 3].toInt(u"Num"), -5);
        EXPECT_EQ(r[from + 3].bytes(u"Bin"), QByteArray("\xff\x00", 2));
        EXPECT_EQ(r[from + 3].date(u"At"), QDate(2024, 2, 1));
    }

    // A row the server refuses fails the statement: none of its rows stands,
    // and the connection goes on.
    db::Rows bad(4);
    bad << QStringLiteral("first") << 1 << QByteArrayView() << QVariant();
    bad << QStringLiteral("second") << QStringLiteral("not a number") << QByteArrayView() << QVariant();
    bad << QStringLiteral("third") << 3 << QByteArrayView() << QVariant();
    try {
        db().execRows(insert, bad);
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1366u) << qPrintable(e.message());
    }
    EXPECT_EQ(probes(), 8);
    db::Rows part(4);
    part << QStringLiteral("part") << 1;
    EXPECT_THROW(db().execRows(insert, part), db::Error);   // half a row
    db::Rows wrong(3);
    wrong << QStringLiteral("x") << 1 << QVariant();
    EXPECT_THROW(db().execRows(insert, wrong), db::Error);  // three values for four
    EXPECT_EQ(db().execRows(insert, rows), 4u);
    EXPECT_EQ(probes(), 12);
}

// The test database's settings, reached through `line`.
db::Settings throughLine(db::Settings s, const QString& database, const HoldProxy& line) {
    s.database = database;
    s.host = QStringLiteral("127.0.0.1");
    s.port = line.port();
    return s;
}

// A statement's server that answers nothing, not even a second session, is
// given up within the set time; a slow statement on a server that answers
// otherwise is waited for; either way the connection goes on after it.
TEST_F(DbTest, AStatementWaitsOutASlowServerAndGivesUpASilentOne) {
    const db::Settings server = serverSettings();
    HoldProxy line(server.host.toStdString(), std::uint16_t(server.port), failTest);
    db::Settings s = throughLine(server, databaseName(), line);
    s.timeoutSeconds = 1;
    auto c = db::Connection::open(s);
    struct Case {
        const char* name;
        bool held, answersOnly;
        const char* sql;
        bool givenUp;
        qint64 fromMs, toMs;
    };
    const Case cases[] = {
        {"slow", false, false, "select sleep(2.5) as z", false, 2400, 8000},
        {"silent line", true, false, "select 1 as z", true, 900, 4000},
        {"answers held", true, true, "select 2 as z", true, 900, 4000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        line.hold(k.held, k.answersOnly);
        QElapsedTimer took;
        took.start();
        try {
            c->query(QString::fromLatin1(k.sql));
            EXPECT_FALSE(k.givenUp);
        } catch (const db::Error& e) {
            EXPECT_TRUE(k.givenUp) << e.message().toStdString();
            EXPECT_TRUE(e.givenUp());
            EXPECT_TRUE(e.isConnectionLost());
            EXPECT_TRUE(db::explain(e).startsWith(QStringLiteral("The database server does not answer.\nDetails: ")))
                << db::explain(e).toStdString();
        }
        EXPECT_GE(took.elapsed(), k.fromMs);
        EXPECT_LE(took.elapsed(), k.toMs);
        line.hold(false);
        c->ensureConnected();
        EXPECT_EQ(c->query(QStringLiteral("select 3 as z")).first().toInt(u"z"), 3);
    }
}

// The watch asks a node whether it answers on one session of its own, kept
// while statements wait there: a long statement, or several one after the
// other, do not open a new session a second (a storm of connections on a
// busy server at month end).
TEST_F(DbTest, TheWatchAsksOnOneSessionItKeeps) {
    const db::Settings server = serverSettings();
    HoldProxy line(server.host.toStdString(), std::uint16_t(server.port), failTest);
    db::Settings s = throughLine(server, databaseName(), line);
    s.timeoutSeconds = 1;   // the node asked every quarter second
    auto c = db::Connection::open(s);
    const int own = line.accepted();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(c->query(QStringLiteral("select sleep(1.5) as z")).first().toInt(u"z"), 0);
    EXPECT_EQ(line.accepted() - own, 1);
}

// A node that refuses a save's statement as not ready (1047) wrote nothing of
// it; one that takes work again at once (a cluster changing its members) gets
// the save again, once, and it stands without a word; one that keeps refusing
// is told after the second attempt.
TEST_F(DbTest, ASaveRefusedByANodeNotReadyForAMomentRunsAgainOnce) {
    db().exec(QStringLiteral("create table if not exists notready (refusals int not null) engine = MyISAM"));
    db().exec(QStringLiteral("drop procedure if exists hvx_notready"));
    // The refusals left are counted outside any transaction (MyISAM).
    db().exec(QStringLiteral(
        "create procedure hvx_notready() begin "
        "  if (select refusals from notready) > 0 then "
        "    update notready set refusals = refusals - 1; "
        "    signal sqlstate '08S01' set mysql_errno = 1047, message_text = 'WSREP has not yet prepared node for application use'; "
        "  end if; "
        "end"));
    struct Case {
        const char* name;
        int refusals;
        bool saved;
    };
    for (const Case& k : {Case{"a moment", 1, true}, Case{"for good", 5, false}}) {
        SCOPED_TRACE(k.name);
        db().exec(QStringLiteral("delete from notready"));
        db().exec(QStringLiteral("insert into notready (refusals) values (?)"), {k.refusals});
        db().exec(QStringLiteral("truncate table probe"));
        auto c = newConnection();
        int attempts = 0;
        try {
            db::inSave(*c, [&] {
                ++attempts;
                c->exec(QStringLiteral("insert into probe (Num) values (?)"), {attempts});
                c->exec(QStringLiteral("call hvx_notready()"));
            });
            EXPECT_TRUE(k.saved);
        } catch (const db::Error& e) {
            EXPECT_FALSE(k.saved) << e.message().toStdString();
            EXPECT_TRUE(e.isNodeCutOff());
        }
        EXPECT_EQ(attempts, 2);
        EXPECT_EQ(probes(), k.saved ? 1 : 0);
    }
    db().exec(QStringLiteral("drop procedure hvx_notready"));
    db().exec(QStringLiteral("drop table notready"));
}

// A window's waiting that lets the work run to its end: no panel, no events.
struct PlainWaiting final : db::Waiting {
    void during(const Work& w) override {
        while (!w.finished(10)) {
        }
    }
    bool pause(const QString&, qint64, int ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    void over() override {}
    void tell(const QString&) override {}
};

std::vector<std::string> caughtInPlace;

// While the window's thread does what the operator waits for, a statement on
// a connection without the window's waiting would run in place there and hold
// the window: it is caught and named through the reporter the tests set (the
// test in hand fails, no exception passes through the event loop) and still
// answered. The same statement behind the waiting, outside such work or on
// another thread is let through.
TEST_F(DbTest, AStatementInPlaceOnTheWindowsThreadWhileTheOperatorWaitsIsCaught) {
    auto* const tests = db::windowThreadFault.exchange([](const char* text) { caughtInPlace.emplace_back(text); });
    caughtInPlace.clear();
    {
        PlainWaiting window;   // made here: this thread is a window's
        auto plain = newConnection();
        auto behind = db::Connection::open(db().settings(), &window);
        EXPECT_EQ(plain->query(QStringLiteral("select 1 as z")).first().toInt(u"z"), 1);
        {
            const db::WindowWork work;
            EXPECT_EQ(behind->query(QStringLiteral("select 2 as z")).first().toInt(u"z"), 2);
            std::thread elsewhere([&] {
                try {
                    plain->query(QStringLiteral("select 3 as z"));
                } catch (const std::exception& e) {
                    caughtInPlace.emplace_back(e.what());
                }
            });
            elsewhere.join();
            EXPECT_TRUE(caughtInPlace.empty());
            EXPECT_EQ(plain->query(QStringLiteral("select 4 as z")).first().toInt(u"z"), 4);
        }
        ASSERT_EQ(caughtInPlace.size(), 1u);
        EXPECT_NE(caughtInPlace[0].find("ran in place on the window's thread while the operator waits"), std::string::npos)
            << caughtInPlace[0];
        EXPECT_EQ(plain->query(QStringLiteral("select 5 as z")).first().toInt(u"z"), 5);
        EXPECT_EQ(caughtInPlace.size(), 1u);
    }
    db::windowThreadFault = tests;
}

// Save keys older than a week go apart from any save: the save's session
// sends no delete, and the old keys go, each by its own key, while the
// week's keys stay.
TEST_F(DbTest, OldSaveKeysGoApartFromTheSave) {
    db::Rows old(2);
    for (int i = 0; i < 250; ++i) old << QStringLiteral("old%1").arg(i, 29, 10, QLatin1Char('0')) << QStringLiteral("2000-01-01 10:00:00");
    db().execRows(QStringLiteral("insert into savekeys (savekey, saved) values (?, ?)"), old);
    db().exec(QStringLiteral("insert into savekeys (savekey, saved) values ('fresh', current_timestamp - interval 6 day)"));
    auto c = newConnection();
    QStringList sent;
    c->faults = [&](bool after, const QString& sql) {
        if (!after) sent << sql;
        return false;
    };
    db::inSave(*c, [&] { c->exec(QStringLiteral("insert into probe (Num) values (1)")); });
    c->faults = nullptr;
    // The capture holds the save itself, so the check below has its statements to look at.
    ASSERT_FALSE(sent.filter(QStringLiteral("insert into probe")).isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    for (const QString& q : sent) EXPECT_FALSE(q.contains(QLatin1String("delete"), Qt::CaseInsensitive)) << q.toStdString();
    auto left = [&](const char* where) {
        return db().query(QStringLiteral("select count(*) as n from savekeys where ") + QLatin1String(where)).first().toInt(u"n");
    };
    QElapsedTimer waited;
    waited.start();
    while (left("savekey like 'old%'") > 0 && waited.elapsed() < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(left("savekey like 'old%'"), 0);
    EXPECT_EQ(left("savekey = 'fresh'"), 1);
    EXPECT_EQ(left("savekey not like 'old%' and savekey <> 'fresh'"), 1);   // the save's own
}

}  // namespace
