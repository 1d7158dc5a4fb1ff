#include "ListBench.h"

#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "platform/db/Db.h"
#include "shell/MainWindow.h"

namespace bench {

namespace {

// The CPU time of this thread: what the client spends, whatever the server and the machine do meanwhile.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The statements the program's connection sent during one run, values filled in.
QStringList capture(db::Connection& admin, MainWindow& w, const Action& a) {
    a.setup();
    const qlonglong program = w.db().query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    admin.exec(QStringLiteral("set global log_output = 'TABLE'"));
    // Another client of the server may have had the log on before: only what
    // the program sent during the run counts.
    const QString from = admin.query(QStringLiteral("select cast(now(6) as char) as t")).first().str(u"t");
    a.run();
    const QString to = admin.query(QStringLiteral("select cast(now(6) as char) as t")).first().str(u"t");
    admin.exec(QStringLiteral("set global log_output = 'NONE'"));
    QStringList out;
    for (const db::Row& r : admin.query(QStringLiteral("select command_type, convert(argument using utf8mb4) as argument "
                                                       "from mysql.general_log where thread_id = ? and event_time >= ? and event_time <= ? "
                                                       "order by event_time"),
                                        {program, from, to})) {
        const QString type = r.str(u"command_type");
        if (type == QLatin1String("Query") || type == QLatin1String("Execute")) out << r.str(u"argument");
    }
    admin.exec(QStringLiteral("truncate table mysql.general_log"));
    return out;
}

[[noreturn]] void failed(MYSQL* m, const QString& sql) {
    std::fprintf(stderr, "bare statement failed (%u %s): %s\n", mysql_errno(m), mysql_error(m), qPrintable(sql.left(300)));
    std::exit(2);
}

// One bare run inside a transaction rolled back after the timing.
double bareRun(MYSQL* m, const QStringList& statements, DelayProxy& proxy, long* trips, std::vector<double>& cpu) {
    if (mysql_real_query(m, "start transaction", 17)) failed(m, QStringLiteral("start transaction"));
    proxy.resetRoundTrips();
    QElapsedTimer t;
    t.start();
    const double c0 = cpuMs();
    for (const QString& sql : statements) {
        const QByteArray q = sql.toUtf8();
        if (mysql_real_query(m, q.constData(), q.size())) failed(m, sql);
        for (;;) {
            if (MYSQL_RES* res = mysql_store_result(m)) mysql_free_result(res);
            else if (mysql_field_count(m)) failed(m, sql);
            const int rc = mysql_next_result(m);
            if (rc < 0) break;
            if (rc > 0) failed(m, sql);
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    cpu.push_back(cpuMs() - c0);
    *trips += proxy.roundTrips();
    if (mysql_real_query(m, "rollback", 8)) failed(m, QStringLiteral("rollback"));
    return ms;
}

void measure(const Action& a, MainWindow& w, DelayProxy& proxy, db::Connection& admin, const QString& database, double rtt) {
    proxy.setRoundTrip(0);
    // The server's log setting is global: another client of the server may
    // switch it off during a capture, so an empty one is taken again.
    QStringList statements;
    for (int attempt = 0; attempt < 3 && statements.isEmpty(); ++attempt) statements = capture(admin, w, a);
    if (statements.isEmpty()) {
        std::fprintf(stderr, "%s: no statements captured\n", a.name.c_str());
        std::exit(2);
    }
    proxy.setRoundTrip(rtt);
    const db::Settings s = server();
    MYSQL* m = mysql_init(nullptr);
    if (!mysql_real_connect(m, "127.0.0.1", s.user.toUtf8().constData(), s.password.toUtf8().constData(), database.toUtf8().constData(),
                            proxy.port(), nullptr, CLIENT_MULTI_STATEMENTS))
        failed(m, QStringLiteral("connect"));
    mysql_set_character_set(m, "utf8mb4");
    const int samples = rtt >= 20 ? std::max(3, a.samples / 2) : a.samples;
    std::vector<double> program, bare, programCpu, bareCpu;
    long trips = 0, bareTrips = 0;
    quint64 statementsSent = 0;
    // program, bare, bare, program ...
    for (int i = 0; i < 2 * samples; ++i) {
        if (i % 4 == 1 || i % 4 == 2) {
            bare.push_back(bareRun(m, statements, proxy, &bareTrips, bareCpu));
            continue;
        }
        a.setup();
        const quint64 before = w.db().stats().statements;
        proxy.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        a.run();
        program.push_back(t.nsecsElapsed() / 1e6);
        programCpu.push_back(cpuMs() - c0);
        trips += proxy.roundTrips();
        statementsSent += w.db().stats().statements - before;
    }
    mysql_close(m);
    const double p = median(program), b = median(bare), n = double(program.size());
    std::printf("%-40s %3.0f ms rtt  program %8.2f ms  bare %8.2f ms  %5.2fx (+%6.2f ms)  client cpu %7.2f / %6.2f ms  "
                "statements %4.1f  round trips %4.1f (bare %4.1f)\n",
                a.name.c_str(), rtt, p, b, b > 0 ? p / b : 0.0, p - b, median(programCpu), median(bareCpu), statementsSent / n, trips / n,
                bareTrips / double(bare.size()));
    std::fflush(stdout);
}

}  // namespace

void measureLists(const std::vector<Action>& lists, MainWindow& w, DelayProxy& proxy, db::Connection& admin, const QString& database) {
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action& a : lists)
            if (only.empty() || a.name.find(only) != std::string::npos) measure(a, w, proxy, admin, database, rtt);
}

}  // namespace bench
