#include "ListBench.h"

#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>

#include "BareRead.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace bench {

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One round trip of the program's connection as the server's log holds it (values filled in).
struct Sent {
    enum Kind { Query, Execute, Ping } kind;
    QByteArray text;
};

[[noreturn]] void stopped(const std::string& action, const QString& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "bench stopped at \"%s\": %s\n", action.c_str(), qPrintable(why));
    std::exit(2);
}

// What the program's connection sent during one run: its own rows of the
// server's log, which stays on for the whole bench, and the pings the log
// leaves out, from the commands the proxy saw go.
std::vector<Sent> capture(db::Connection& admin, MainWindow& w, DelayProxy& proxy, const Action& a) {
    a.setup();
    const qlonglong program = w.db().query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    const QString from = admin.query(QStringLiteral("select cast(now(6) as char) as t")).first().str(u"t");
    proxy.keepArrays(true);
    proxy.takeCommands();
    a.run();
    proxy.keepArrays(false);
    proxy.takeBulk();
    std::deque<unsigned char> went;
    for (const DelayProxy::Command& c : proxy.takeCommands())
        if (c.connection == program) went.push_back(c.code);
    const QString to = admin.query(QStringLiteral("select cast(now(6) as char) as t")).first().str(u"t");
    const auto statementsWent = std::count_if(went.begin(), went.end(), [](unsigned char code) { return code == 0x03 || code == 0x17 || code == 0xFA; });
    std::vector<Sent> out;
    auto pings = [&] {
        while (!went.empty() && went.front() == 0x0E) {
            went.pop_front();
            out.push_back({Sent::Ping, {}});
        }
    };
    struct Logged {
        QString type;
        QByteArray text;
    };
    std::vector<Logged> rows;
    for (const db::Row& r : admin.query(QStringLiteral("select command_type, argument from mysql.general_log "
                                                       "where thread_id = ? and event_time >= ? and event_time <= ?"),
                                        {program, from, to}))
        rows.push_back({r.str(u"command_type"), r.bytes(u"argument")});
    forgetLog(admin);
    static const QHash<QString, unsigned char> codes{{QStringLiteral("Query"), 0x03},      {QStringLiteral("Execute"), 0x17},
                                                    {QStringLiteral("Prepare"), 0x16},    {QStringLiteral("Close stmt"), 0x19},
                                                    {QStringLiteral("Reset stmt"), 0x1A}, {QStringLiteral("Quit"), 0x01}};
    for (size_t i = 0; i < rows.size(); ++i) {
        // A prepared statement whose table changed since it was prepared
        // (a bench puts a table's running number back between samples) is
        // prepared again by the server, which logs the one execute the
        // program sent twice, its own prepare between. The program keeps one
        // handle a statement and closes it before preparing it again, so an
        // execute, a prepare and the same execute in a row are the server's.
        if (rows[i].type == QLatin1String("Prepare") && i > 0 && i + 1 < rows.size() && rows[i - 1].type == QLatin1String("Execute") &&
            rows[i + 1].type == QLatin1String("Execute") && rows[i + 1].text == rows[i - 1].text) {
            ++i;
            continue;
        }
        pings();
        const bool execute = rows[i].type == QLatin1String("Execute");
        if (!went.empty() && (went.front() == codes.value(rows[i].type, 0) || (execute && went.front() == 0xFA))) went.pop_front();
        if (rows[i].type == QLatin1String("Query")) out.push_back({Sent::Query, rows[i].text});
        else if (execute) out.push_back({Sent::Execute, rows[i].text});
    }
    pings();
    // A log that lost rows or holds some of the server's own is the
    // capture's fault, not the program's.
    const auto statementsLogged = std::count_if(out.begin(), out.end(), [](const Sent& t) { return t.kind != Sent::Ping; });
    if (statementsLogged != statementsWent)
        stopped(a.name, QStringLiteral("the server's log holds %1 statements of the program's captured run where the proxy saw %2 go")
                            .arg(statementsLogged)
                            .arg(statementsWent));
    return out;
}

// A plain connection through the proxy that sends the captured round trips
// and reads their results as the program reads: a statement the program
// executed prepared is executed prepared (prepared once, untimed, as the
// program's are kept prepared) and its rows fetched one at a time in the
// binary protocol into buffers of the columns' types; a text statement's rows
// are streamed too. Every row fetched is counted.
class Bare {
public:
    Bare(DelayProxy& proxy, const QString& database, std::string action) : action_(std::move(action)) {
        const db::Settings s = server();
        m_ = mysql_init(nullptr);
        unsigned proto = MYSQL_PROTOCOL_TCP;
        mysql_optionsv(m_, MYSQL_OPT_PROTOCOL, &proto);
        mysql_optionsv(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(m_, "127.0.0.1", s.user.toUtf8().constData(), s.password.toUtf8().constData(), database.toUtf8().constData(),
                                proxy.port(), nullptr, CLIENT_MULTI_STATEMENTS))
            fail(QByteArray("(connect)"));
    }
    ~Bare() {
        for (MYSQL_STMT* st : std::as_const(prepared_)) mysql_stmt_close(st);
        mysql_close(m_);
    }
    void prepare(const std::vector<Sent>& trips) {
        for (const Sent& t : trips) {
            if (t.kind != Sent::Execute || prepared_.contains(t.text)) continue;
            MYSQL_STMT* st = mysql_stmt_init(m_);
            if (mysql_stmt_prepare(st, t.text.constData(), t.text.size())) failStmt(st, t.text);
            prepared_.insert(t.text, st);
        }
    }
    void exec(const char* sql) {
        if (mysql_real_query(m_, sql, qstrlen(sql))) fail(sql);
    }
    // The rows it got.
    long send(const Sent& t) {
        switch (t.kind) {
        case Sent::Ping:
            if (mysql_ping(m_)) fail("(ping)");
            return 0;
        case Sent::Query: return query(t.text);
        case Sent::Execute: return execute(t.text);
        }
        return 0;
    }

private:
    long query(const QByteArray& sql) {
        if (mysql_real_query(m_, sql.constData(), sql.size())) fail(sql);
        const long rows = fetchText(m_);
        if (rows < 0) fail(sql);
        return rows;
    }
    long execute(const QByteArray& sql) {
        MYSQL_STMT* st = prepared_.value(sql);
        if (mysql_stmt_execute(st)) failStmt(st, sql);
        const long rows = fetchPrepared(st);
        if (rows < 0) failStmt(st, sql);
        return rows;
    }
    [[noreturn]] void fail(const QByteArray& sql) {
        stopped(action_, QStringLiteral("the bare side's statement failed (%1 %2): %3")
                             .arg(mysql_errno(m_))
                             .arg(QString::fromUtf8(mysql_error(m_)), QString::fromUtf8(sql.left(300))));
    }
    [[noreturn]] void failStmt(MYSQL_STMT* st, const QByteArray& sql) {
        stopped(action_, QStringLiteral("the bare side's statement failed (%1 %2): %3")
                             .arg(mysql_stmt_errno(st))
                             .arg(QString::fromUtf8(mysql_stmt_error(st)), QString::fromUtf8(sql.left(300))));
    }

    std::string action_;
    MYSQL* m_ = nullptr;
    QHash<QByteArray, MYSQL_STMT*> prepared_;
};

void measure(const Action& a, MainWindow& w, DelayProxy& proxy, db::Connection& admin, const QString& database, double rtt) {
    proxy.setRoundTrip(0);
    const std::vector<Sent> trips = capture(admin, w, proxy, a);
    // A list refused before the database, or a capture that missed the
    // program's connection, would be timed against nothing.
    if (!a.sendsNothing && std::none_of(trips.begin(), trips.end(), [](const Sent& t) { return t.kind != Sent::Ping; }))
        stopped(a.name, QStringLiteral("the program's run sent no statement, so there is nothing to compare it with"));
    Bare bare(proxy, database, a.name);
    bare.prepare(trips);
    proxy.setRoundTrip(rtt);
    const int samples = std::max(bench::minSamples(), rtt >= 20 ? a.samples / 2 : a.samples);
    std::vector<double> program, bareMs, programCpu, bareCpu, programProc, bareProc;
    long programTrips = 0, bareTrips = 0, programRows = 0, bareRows = 0, expectRows = -1;
    quint64 statementsSent = 0;
    // program, bare, bare, program ...: each run's round trips and rows
    // compared with the program's, so that a faster bare side is never one
    // that did less.
    for (int i = 0; i < 2 * samples; ++i) {
        long runTrips = 0, runRows = 0, proxyRows = 0;
        double ms = 0, cpu = 0, proc = 0;
        if (i % 4 == 1 || i % 4 == 2) {
            bare.exec("start transaction");
            proxy.resetRoundTrips();
            proxy.resetRowsReturned();
            QElapsedTimer t;
            t.start();
            const double c0 = threadCpuMs(), p0 = processCpuMs();
            for (const Sent& s : trips) runRows += bare.send(s);
            ms = t.nsecsElapsed() / 1e6;
            cpu = threadCpuMs() - c0;
            proc = processCpuMs() - p0;
            runTrips = proxy.roundTrips();
            proxyRows = proxy.rowsReturned();
            bare.exec("rollback");
            bareMs.push_back(ms);
            bareCpu.push_back(cpu);
            bareProc.push_back(proc);
            bareTrips += runTrips;
            bareRows += runRows;
        } else {
            a.setup();
            const quint64 before = w.db().stats().statements;
            proxy.resetRoundTrips();
            proxy.resetRowsReturned();
            QElapsedTimer t;
            t.start();
            const double c0 = threadCpuMs(), p0 = processCpuMs();
            a.run();
            ms = t.nsecsElapsed() / 1e6;
            cpu = threadCpuMs() - c0;
            proc = processCpuMs() - p0;
            runTrips = proxy.roundTrips();
            proxyRows = proxy.rowsReturned();
            // The program's rows are those it shows, checked against those the proxy saw it read.
            runRows = a.shown ? a.shown() : proxyRows;
            statementsSent += w.db().stats().statements - before;
            program.push_back(ms);
            programCpu.push_back(cpu);
            programProc.push_back(proc);
            programTrips += runTrips;
            programRows += runRows;
        }
        // Every run against the captured round trips and the rows of the
        // first run, and the rows the client read against those the proxy saw.
        if (expectRows < 0) expectRows = runRows;
        if (runTrips != long(trips.size()) || proxyRows != runRows || runRows != expectRows || (ms <= 0 && !trips.empty()))
            stopped(a.name, QStringLiteral("at %1 ms the %2 side did other work than the program's captured run: round trips %3 (captured "
                                           "%4), rows %5 (the proxy saw %6; the program's first run %7), %8 ms")
                                .arg(rtt)
                                .arg(i % 4 == 1 || i % 4 == 2 ? QStringLiteral("bare") : QStringLiteral("program"))
                                .arg(runTrips)
                                .arg(trips.size())
                                .arg(runRows)
                                .arg(proxyRows)
                                .arg(expectRows)
                                .arg(ms, 0, 'f', 2));
    }
    const double p = median(program), b = median(bareMs), n = double(program.size());
    std::printf("%-40s %3.0f ms rtt  program %8.2f ms  bare %8.2f ms  %5.2fx (+%6.2f ms)  client cpu %7.2f / %6.2f ms  process cpu %7.2f / %6.2f ms  "
                "statements %4.1f  round trips %4.1f (bare %4.1f)  rows %.0f (bare %.0f)  samples %zu+%zu\n",
                a.name.c_str(), rtt, p, b, b > 0 ? p / b : 0.0, p - b, median(programCpu), median(bareCpu), median(programProc), median(bareProc), statementsSent / n,
                programTrips / n, bareTrips / double(bareMs.size()), programRows / n, bareRows / double(bareMs.size()), program.size(),
                bareMs.size());
    std::fflush(stdout);
}

}  // namespace

std::function<long()> gridRows(const ui::StringGrid& grid) {
    return [&grid] {
        long n = 0;
        for (int r = 1; r < grid.rowCount(); ++r)
            for (int col = 0; col < grid.colCount(); ++col)
                if (!grid.cell(col, r).isEmpty()) {
                    ++n;
                    break;
                }
        return n;
    };
}

void measureLists(const std::vector<Action>& lists, MainWindow& w, DelayProxy& proxy, db::Connection& admin, const QString& database) {
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : roundTrips())
        for (const Action& a : lists)
            if (only.empty() || a.name.find(only) != std::string::npos) measure(a, w, proxy, admin, database, rtt);
}

}  // namespace bench
