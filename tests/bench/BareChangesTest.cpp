// An action bench compares the rows each side changed, not the rows its
// statements found: a bare UPDATE that matches its row and leaves it as it
// was stops the bench, which names the statement.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <cstdlib>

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
