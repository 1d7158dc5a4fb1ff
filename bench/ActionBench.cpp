#include "ActionBench.h"

#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace bench {

namespace {

struct Counters {
    qlonglong questions = 0, prepares = 0, scanned = 0;
};

Counters counts(db::Connection& admin) {
    Counters c;
    for (const db::Row& r : admin.query(QStringLiteral("show global status where variable_name in "
                                                       "('Questions', 'Com_stmt_prepare', 'Handler_read_rnd_next')"))) {
        const QString name = r.str(u"Variable_name").toLower();
        const qlonglong v = r.str(u"Value").toLongLong();
        if (name == QLatin1String("questions")) c.questions = v;
        else if (name == QLatin1String("com_stmt_prepare")) c.prepares = v;
        else c.scanned = v;
    }
    return c;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The statements one run sends, as the general log records them (values filled in).
QStringList capture(db::Connection& admin, const Action& a) {
    const qlonglong me = admin.query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    admin.exec(QStringLiteral("truncate table mysql.general_log"));
    a.setup();
    admin.exec(QStringLiteral("set global log_output = 'TABLE'"));
    a.run();
    admin.exec(QStringLiteral("set global log_output = 'NONE'"));
    QStringList out;
    // Only the program's own sessions on this database: other programs on a
    // shared server (a test's clean-up) must never be replayed here.
    for (const db::Row& r : admin.query(QStringLiteral("select command_type, convert(argument using utf8mb4) as argument "
                                                       "from mysql.general_log where thread_id <> ? and thread_id in "
                                                       "(select id from information_schema.processlist where db = database()) "
                                                       "order by event_time"),
                                        {me})) {
        const QString type = r.str(u"command_type");
        if (type == QLatin1String("Query") || type == QLatin1String("Execute")) out << r.str(u"argument");
    }
    return out;
}

// One bare run of the statements on a plain connection through the proxy; writes are rolled back.
double bareRun(MYSQL* m, const QStringList& statements, bench::DelayProxy& proxy, long* trips, bool oneTransaction) {
    proxy.resetRoundTrips();
    if (oneTransaction) mysql_real_query(m, "begin", 5);
    QElapsedTimer t;
    t.start();
    for (const QString& sql : statements) {
        QByteArray q = sql.toUtf8();
        if (!oneTransaction && q.trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0) q = "ROLLBACK";
        if (mysql_real_query(m, q.constData(), q.size()) != 0) continue;
        do {
            if (MYSQL_RES* res = mysql_store_result(m)) mysql_free_result(res);
        } while (mysql_next_result(m) == 0);
    }
    if (oneTransaction) mysql_real_query(m, "rollback", 8);
    const double ms = t.nsecsElapsed() / 1e6;
    *trips += proxy.roundTrips() - (oneTransaction ? 2 : 0);
    return ms;
}

}  // namespace

void ActionBench::measure(const Action& a, DelayProxy& proxy, db::Connection& admin, double rtt) const {
    proxy.setRoundTrip(0);
    const QStringList statements = capture(admin, a);
    if (rtt == 0 && !qEnvironmentVariableIsEmpty("HVX_BENCH_STATEMENTS")) {
        std::printf("--- %s: %lld statements\n", a.name.c_str(), static_cast<long long>(statements.size()));
        for (const QString& sql : statements) std::printf("    %s\n", qPrintable(sql.simplified().left(220)));
    }
    proxy.setRoundTrip(rtt);
    const db::Settings s = bench::server();
    MYSQL* m = mysql_init(nullptr);
    if (!mysql_real_connect(m, "127.0.0.1", s.user.toUtf8().constData(), s.password.toUtf8().constData(), database.toUtf8().constData(),
                            proxy.port(), nullptr, CLIENT_MULTI_RESULTS))
        std::abort();
    const int samples = rtt >= 20 ? std::max(3, a.samples / 5) : a.samples;
    std::vector<double> program, bare;
    Counters total;
    long trips = 0, bareTrips = 0;
    // program, bare, bare, program, program, bare, bare, program ...
    for (int i = 0; i < 2 * samples; ++i) {
        const bool own = (i % 4 == 0) || (i % 4 == 3);
        if (!own) {
            bare.push_back(bareRun(m, statements, proxy, &bareTrips, bareInOneTransaction));
            continue;
        }
        a.setup();
        const Counters before = counts(admin);
        proxy.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        a.run();
        program.push_back(t.nsecsElapsed() / 1e6);
        trips += proxy.roundTrips();
        const Counters after = counts(admin);
        total.questions += after.questions - before.questions - 1;
        total.prepares += after.prepares - before.prepares;
        total.scanned += after.scanned - before.scanned;
    }
    mysql_close(m);
    const double n = double(program.size());
    std::printf("%-*s %3.0f ms rtt  median %8.2f ms  bare %8.2f ms  statements %4.1f (+%3.1f prepares)  round trips %4.1f "
                "(bare %4.1f)  rows scanned %.0f\n",
                nameWidth, a.name.c_str(), rtt, median(program), median(bare), total.questions / n, total.prepares / n, trips / n,
                bareTrips / double(std::max<size_t>(1, bare.size())), total.scanned / n);
    std::fflush(stdout);
}

Stage::Stage() = default;
Stage::Stage(Stage&&) noexcept = default;
Stage::~Stage() = default;

Stage stage(const QString& database, const std::function<void(db::Connection&)>& generate) {
    Stage s;
    unattended();
    s.admin = bench::database(database, false);
    generate(*s.admin);
    s.admin->exec(QStringLiteral("set global log_output = 'NONE'"));
    s.admin->exec(QStringLiteral("set global general_log = 1"));
    const db::Settings at = server();
    s.proxy = std::make_unique<DelayProxy>(at.host.toStdString(), std::uint16_t(at.port));
    s.folder = folder(database, s.proxy->port());
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    s.window = loggedIn(s.folder, database);
    return s;
}

void ActionBench::measureAll(const std::vector<const Action*>& actions, Stage& s) const {
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : actions)
            if (only.empty() || a->name.find(only) != std::string::npos) measure(*a, *s.proxy, *s.admin, rtt);
}

}  // namespace bench
