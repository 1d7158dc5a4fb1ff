// The audit-trail archive on 3 million audit rows: one batch of 5,000 rows
// moved by the program (its save key, the batch's call, COMMIT) beside the
// same statements sent bare by a plain client session (START TRANSACTION, the
// call, COMMIT), samples interleaved (program, bare, bare, program ...),
// through a proxy adding a round trip of 0, 1 and 20 ms. Prints medians and
// the round trips the proxy counted per batch; then the round trips of a
// member's history, the rights report and the pensioners' branch fix, and the
// plan of the history query.
//
// Arguments: samples per side (default and at least 10). HVX_BENCH_RTT ("0,20") chooses the round trips.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include <mysql.h>

#include "ActionBench.h"
#include "BareRead.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "admin/AuditTools.h"
#include "platform/db/Db.h"

namespace {

struct StopAfterOneBatch {};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void generate(db::Connection& c, qlonglong rows) {
    const qlonglong have = c.query(QStringLiteral("select count(*) as n from accesslog")).first().toInt(u"n");
    for (qlonglong from = have + 1; from <= rows; from += 500000) {
        const qlonglong to = std::min(rows, from + 499999);
        c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) "
                              "select concat('User ', seq mod 50), timestamp'2020-01-01 00:00:00' + interval seq second, "
                              "lpad(seq mod 200000, 8, '0'), 'Member info opened.', 'AA-BB-CC-DD-EE-01' from seq_%1_to_%2")
                   .arg(from)
                   .arg(to));
        std::fprintf(stderr, "audit rows to %lld\n", to);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("hvxbench_audit");
    db::Settings plain = bench::server();
    bench::database(name, false);
    plain.database = name;
    auto admin = db::Connection::open(plain);
    const int samples = argc > 1 ? std::max(10, QString::fromLatin1(argv[1]).toInt()) : 10;
    // Every sample moves a batch a side at each round trip: the rows are
    // never fewer than twice what the run moves, so every batch is whole.
    generate(*admin, std::max<qlonglong>(bench::scaled(3000000), 4LL * samples * qlonglong(bench::roundTrips().size()) * admin::kArchiveBatch));

    bench::DelayProxy proxy(plain.host.toStdString(), std::uint16_t(plain.port));
    db::Settings far = plain;
    far.port = proxy.port();
    auto program = db::Connection::open(far);
    const qlonglong bound = 543831254;
    // The bare side: a plain client session through the proxy, the call
    // prepared once and its values bound, its answer read as the program
    // reads one.
    MYSQL* bare = mysql_init(nullptr);
    unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(bare, MYSQL_OPT_PROTOCOL, &tcp);
    mysql_optionsv(bare, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(bare, "127.0.0.1", far.user.toUtf8().constData(), far.password.toUtf8().constData(), name.toUtf8().constData(),
                            proxy.port(), nullptr, CLIENT_FOUND_ROWS)) {
        std::fprintf(stderr, "the bare side cannot connect: %s\n", mysql_error(bare));
        return 2;
    }
    auto failed = [](const char* what, const char* error) {
        std::fprintf(stderr, "bench stopped: the bare side's %s failed: %s\n", what, error);
        std::exit(2);
    };
    static const char call[] = "call accesslog_archive(1, ?, ?, ?)";
    MYSQL_STMT* archive = mysql_stmt_init(bare);
    if (mysql_stmt_prepare(archive, call, sizeof call - 1)) failed(call, mysql_stmt_error(archive));
    long long values[3] = {0, bound, admin::kArchiveBatch};
    MYSQL_BIND binds[3] = {};
    for (int i = 0; i < 3; ++i) {
        binds[i].buffer_type = MYSQL_TYPE_LONGLONG;
        binds[i].buffer = &values[i];
    }
    if (mysql_stmt_bind_param(archive, binds)) failed(call, mysql_stmt_error(archive));

    auto lowest = [&] { return admin->query(QStringLiteral("select coalesce(min(tranid), 0) as m from accesslog")).first().toInt(u"m"); };
    std::printf("%-34s %8s %10s %6s\n", "action", "rtt ms", "median ms", "trips");
    for (double rtt : bench::roundTrips()) {
        proxy.setRoundTrip(rtt);
        std::vector<double> prog, raw;
        long progTrips = 0, rawTrips = 0;
        auto runProgram = [&] {
            proxy.resetRoundTrips();
            QElapsedTimer t;
            t.start();
            try {
                admin::archiveAccessLog(*program, 1, bound, admin::kArchiveBatch, [](const admin::ArchiveProgress&) { throw StopAfterOneBatch{}; });
            } catch (const StopAfterOneBatch&) {
            }
            prog.push_back(double(t.nsecsElapsed()) / 1e6);
            progTrips = proxy.roundTrips();
        };
        auto runBare = [&] {
            values[0] = lowest() - 1;
            proxy.resetRoundTrips();
            QElapsedTimer t;
            t.start();
            if (mysql_real_query(bare, "START TRANSACTION", 17)) failed("START TRANSACTION", mysql_error(bare));
            if (mysql_stmt_execute(archive) || bench::fetchPrepared(archive) < 0) failed(call, mysql_stmt_error(archive));
            if (mysql_real_query(bare, "COMMIT", 6)) failed("COMMIT", mysql_error(bare));
            raw.push_back(double(t.nsecsElapsed()) / 1e6);
            rawTrips = proxy.roundTrips();
            if (rawTrips == 0) failed("batch", "no round trip went through the proxy");
        };
        // The program's move starts above what it moved in its own run before.
        for (int i = 0; i < samples; ++i) {
            if (i % 2 == 0) {
                runProgram();
                runBare();
            } else {
                runBare();
                runProgram();
            }
        }
        std::printf("%-34s %8.0f %10.1f %6ld\n", "archive batch of 5000 (program)", rtt, median(prog), progTrips);
        std::printf("%-34s %8.0f %10.1f %6ld\n", "archive batch of 5000 (bare)", rtt, median(raw), rawTrips);

        proxy.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        const db::Result h = program->query(
            QStringLiteral("(select 1 as tier, `user` as `User`, `date` as `Date`, member as Member, description as Description, tranid "
                           "from accesslogold where member = ?) "
                           "union all (select 2, `user`, `date`, member, description, tranid from accesslogold1 where member = ?) "
                           "union all (select 3, `User`, `Date`, Member, Description, tranid from accesslog where Member = ?) "
                           "order by tier, `Date`, tranid"),
            {QStringLiteral("00000007"), QStringLiteral("00000007"), QStringLiteral("00000007")});
        std::printf("%-34s %8.0f %10.1f %6ld  (%zu rows)\n", "member history", rtt, double(t.nsecsElapsed()) / 1e6, proxy.roundTrips(), h.size());
        proxy.resetRoundTrips();
        t.restart();
        const QStringList lines = admin::rightsReportLines(*program);
        std::printf("%-34s %8.0f %10.1f %6ld  (%lld lines)\n", "rights report", rtt, double(t.nsecsElapsed()) / 1e6, proxy.roundTrips(),
                    qlonglong(lines.size()));
        proxy.resetRoundTrips();
        t.restart();
        const auto moved = admin::pensionerCandidates(*program);
        std::printf("%-34s %8.0f %10.1f %6ld  (%zu members)\n", "Fix Pens Branch candidates", rtt, double(t.nsecsElapsed()) / 1e6,
                    proxy.roundTrips(), moved.size());
    }
    for (const db::Row& r : admin->query(QStringLiteral("explain (select tranid from accesslogold where member = '00000007') union all "
                                                        "(select tranid from accesslogold1 where member = '00000007') union all "
                                                        "(select tranid from accesslog where Member = '00000007')")))
        std::printf("plan: %s key %s rows %s\n", qPrintable(r.str(u"table")), qPrintable(r.str(u"key")), qPrintable(r.str(u"rows")));
    mysql_stmt_close(archive);
    mysql_close(bare);
    return 0;
}
