// An action bench compares the rows each side changed, not the rows its
// statements found: a bare UPDATE that matches its row and leaves it as it
// was stops the bench, which names the statement. What a program run set
// (a flag, a stamp, a counter, a deleted row) is put back before the bare
// side replays it, so both sides do the same work whatever the clock says.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <cstdlib>
#include <functional>

#include "ActionBench.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

constexpr int kRows = 20;

// Twenty updates of one row each, through the proxy. With `undoBare`, a
// trigger puts back the old value of every even row for any session but the
// program's, so the bare side's replay finds those rows and changes nothing.
[[noreturn]] void benchUpdates(bool undoBare) {
    bench::Stage s = bench::stage(databaseName(), bench::seeded);
    if (!s.window) std::exit(3);
    db::Connection& admin = *s.admin;
    admin.exec(QStringLiteral("create table bench_undone (n int primary key, v int not null)"));
    admin.exec(QStringLiteral("create table bench_program (id bigint primary key)"));
    for (int n = 1; n <= kRows; ++n) admin.exec(QStringLiteral("insert into bench_undone (n, v) values (?, 0)"), {n});
    if (undoBare)
        admin.exec(QStringLiteral("create trigger bench_undone_bare before update on bench_undone for each row "
                                  "if mod(new.n, 2) = 0 and not exists (select 1 from bench_program where id = connection_id()) then "
                                  "set new.v = old.v; end if"));
    auto program = db::Connection::open(s.viaProxy());
    admin.exec(QStringLiteral("insert into bench_program (id) values (?)"),
               {program->query(QStringLiteral("select connection_id() as id")).first().toInt(u"id")});
    const bench::Action a{"save twenty rows", 10, [] {}, [&] {
                              for (int n = 1; n <= kRows; ++n) program->exec(QStringLiteral("update bench_undone set v = v + 1 where n = ?"), {n});
                          }};
    bench::ActionBench{databaseName()}.measure(a, *s.proxy, admin, 0);
    std::exit(0);
}

// One action, without an undo, whose setup puts back only what a login's
// does (the flag, not the stamp): each run sets state the replay after it
// would find already set.
[[noreturn]] void benchState(const char* setup, const std::function<void(db::Connection&)>& run) {
    bench::Stage s = bench::stage(databaseName(), bench::seeded);
    if (!s.window) std::exit(3);
    db::Connection& admin = *s.admin;
    admin.execScript(QStringLiteral(
        "create table bench_state (n int primary key, seen char(1) not null default 'N', at datetime null, mac varchar(20) null);"
        "insert into bench_state (n) values (1), (2), (3), (4), (5), (6);"
        "create table bench_count (n int primary key, v int not null);"
        "insert into bench_count (n, v) values (1, 0), (2, 0), (3, 0);"
        "create procedure bench_mark(k int) update bench_state set seen = 'Y', at = '2024-06-01 10:00:00' where n = k"));
    auto program = db::Connection::open(s.viaProxy());
    const bench::Action a{"set state", 10, [&] { admin.execScript(QString::fromLatin1(setup)); }, [&] { run(*program); }};
    bench::ActionBench{databaseName()}.measure(a, *s.proxy, admin, 0);
    std::exit(0);
}

TEST(BareChanges, WhatARunSetsIsPutBackBeforeTheBareSideReplaysIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    database();
    auto statement = [](const char* sql) { return [sql](db::Connection& c) { c.exec(QString::fromLatin1(sql)); }; };
    struct Case {
        const char* name;
        const char* setup;
        std::function<void(db::Connection&)> run;
    };
    const Case cases[] = {
        {"a flag and a stamp set by key, as a login sets them", "update bench_state set seen = 'N' where n = 1",
         statement("update bench_state set seen = 'Y', mac = 'AA-01', at = '2024-06-01 10:00:00' where n = 1 and (seen = 'N' or mac = 'AA-01')")},
        {"seen marks set through an array of keys", "update bench_state set seen = 'N' where n in (2, 3)",
         [](db::Connection& c) {
             db::Rows keys(1);
             keys << 2 << 3;
             c.execRows(QStringLiteral("update bench_state set seen = 'Y', at = '2024-06-01 10:00:00' where n = ?"), keys);
         }},
        {"a row deleted", "insert ignore into bench_state (n) values (4)", statement("delete from bench_state where n = 4")},
        {"a counter written by an upsert", "update bench_count set v = 0 where n = 1",
         statement("insert into bench_count (n, v) values (1, 5) on duplicate key update v = 5")},
        {"two tables set by one statement", "update bench_state set seen = 'N' where n = 2",
         statement("update bench_state s join bench_count c on c.n = s.n set s.seen = 'Y', s.at = '2024-06-01 10:00:00', c.v = 9 where s.n = 2")},
        {"a seen mark set by a procedure", "update bench_state set seen = 'N' where n = 5", statement("call bench_mark(5)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(benchState(c.setup, c.run), ::testing::ExitedWithCode(0), "");
    }
}

TEST(BareChanges, ABareWriteThatChangesLessStopsTheBenchAndIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    database();   // made here, dropped as the program ends
    struct Case {
        const char* name;
        bool undoBare;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"every row changed on both sides", false, 0, ""},
        {"the bare side's even rows put back", true, 2,
         "bare statements that changed fewer rows than they matched:.*changed 0 of 1 rows matched: update bench_undone set v = v \\+ 1 "
         "where n = '?2'?.*bench stopped at \"save twenty rows\": at 0 ms the bare side did other work than the program: round trips "
         "20 \\(program 20\\), rows returned 0 \\(program 0\\), rows changed 10 \\(program 20\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(benchUpdates(c.undoBare), ::testing::ExitedWithCode(c.code), c.says);
    }
}

}  // namespace
