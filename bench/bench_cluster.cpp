// Cashiers issuing premium receipts at once, on one server and on the
// three-node cluster that scripts/cluster started in HVX_CLUSTER_DIR:
//   - one branch, 8 cashiers, on one server;
//   - one branch, 8 cashiers spread over the nodes (cashier t on node t % 3),
//     with statement-by-statement (streaming) replication and without;
//   - one branch, 8 cashiers, all on one node, against three branches of 8
//     cashiers each, every branch on a node of its own (each branch in a
//     database of its own, so that the receipt numbers stay per branch);
//   - one branch, 8 cashiers whose nearest nodes are spread, each moved to
//     the branch's home node as the program does at login, interleaved with
//     all on one node and spread, `rounds` times (medians at the end);
// each with the write sets the cluster replicated per receipt
// (wsrep_replicated of every node, before and after) and the transactions
// certification or another node's write set aborted (wsrep_local_cert_failures
// and wsrep_local_bf_aborts).
//   bench_cluster [rounds]       (default 3)
//   bench_cluster stalls [runs]  four workstations on three nodes saving new
//                                members of one branch, run after run, with the
//                                nodes and sessions set as before (one applier
//                                thread, the server's 50 s lock wait) and as
//                                now, interleaved: the runs that stalled.
//   bench_cluster sweeps [runs]  one branch's 8 cashiers spread over the nodes
//                                (no node list), each on a fresh connection,
//                                with 20,000 save keys older than a week on
//                                file, run after run: the runs that stalled.
//   bench_cluster faults [secs]  a cashier's window on node 2 through each
//                                outage of its node or line (stopped with
//                                SIGSTOP, cut off, killed, a held line) lasting
//                                secs (default 20), in the middle of New Rec
//                                and Save: the longest the window's events
//                                waited (a 10 ms timer on its thread), what the
//                                cashier was told and when, the receipts given
//                                beside those on file.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "app/Subsystems.h"
#include "shared/Schema.h"
#include "support/Cashiers.h"
#include "support/Outages.h"

namespace {

struct Figure {
    double perSecond = 0;
    int issued = 0, errors = 0;
    double writeSets = -1;   // per receipt; negative when not on a cluster
    qlonglong aborted = 0;   // certification failures and brute-force aborts
    QString problem;
};

using Open = std::function<std::unique_ptr<db::Connection>(int cashier)>;

// Statement-by-statement replication, as the program ran before: every
// statement of a transaction replicated as it runs.
void streaming(db::Connection& c) {
    c.exec(QStringLiteral("SET SESSION wsrep_trx_fragment_unit = 'statements', wsrep_trx_fragment_size = 1"));
}

// The sum over the nodes of global status counters.
qlonglong counted(const testing_hvx::Cluster* cluster, const db::Settings& base, const QStringList& names) {
    if (!cluster) return 0;
    qlonglong n = 0;
    for (int i = 0; i < 3; ++i) {
        auto c = cluster->open(i, base);
        for (const QString& name : names)
            n += c->query(QStringLiteral("select variable_value as v from information_schema.global_status where variable_name = ?"),
                          {name})
                     .first()
                     .toInt(u"v");
    }
    return n;
}

qlonglong replicated(const testing_hvx::Cluster* cluster, const db::Settings& base) {
    return counted(cluster, base, {QStringLiteral("wsrep_replicated")});
}

qlonglong aborted(const testing_hvx::Cluster* cluster, const db::Settings& base) {
    return counted(cluster, base, {QStringLiteral("wsrep_local_cert_failures"), QStringLiteral("wsrep_local_bf_aborts")});
}

struct Branch {
    QString database;
    db::Connection* server;   // makes and drops its database
    Open open;
};

// The databases this process made, by server: a later run empties its
// database instead of making it again, since on the cluster every table made
// is a replicated schema change (seconds a database, more than many a run).
std::vector<std::pair<db::Connection*, QString>> made;

// The database made afresh the first time, else emptied of every row; either
// way as initDatabase leaves it.
std::unique_ptr<db::Connection> fresh(const Branch& br) {
    const std::pair<db::Connection*, QString> key{br.server, br.database};
    const bool again = std::find(made.begin(), made.end(), key) != made.end();
    if (!again) {
        br.server->exec(QStringLiteral("drop database if exists `") + br.database + QLatin1Char('`'));
        schema::createDatabase(*br.server, br.database);
        made.push_back(key);
    }
    auto main = br.open(0);
    if (again) {
        QStringList tables;
        for (const db::Row& r : main->query(QStringLiteral("select table_name as t from information_schema.tables "
                                                           "where table_schema = database() and table_type = 'BASE TABLE'")))
            tables << r.str(u"t");
        for (const QString& t : tables) main->exec(QStringLiteral("delete from `%1`").arg(t));
    }
    app::initDatabase(*main);
    return main;
}

void dropMade() {
    for (const auto& [server, name] : made) server->exec(QStringLiteral("drop database if exists `") + name + QLatin1Char('`'));
    made.clear();
}

// Every branch at once, 8 cashiers each, in a database of its own holding
// nothing but the seed.
Figure run(const std::vector<Branch>& branches, const testing_hvx::Cluster* cluster, const db::Settings& base, bool stream) {
    const int n = int(branches.size());
    std::vector<testing_hvx::Cashiers> k(n);
    std::vector<std::unique_ptr<db::Connection>> mains, conns;
    std::vector<std::vector<db::Connection*>> use(n);
    for (int b = 0; b < n; ++b) {
        const Branch& br = branches[b];
        mains.push_back(fresh(br));
        k[b].seed(*mains.back());
        for (int t = 0; t < 8; ++t) {
            conns.push_back(br.open(t));
            if (stream) streaming(*conns.back());
            use[b].push_back(conns.back().get());
        }
    }
    // Each cashier starts once its node holds the seed: a node still applying
    // it refuses its members at once, and the run measures nothing.
    if (cluster)
        for (const auto& c : conns)
            c->queryBatch({QStringLiteral("set session wsrep_sync_wait = 1"), QStringLiteral("select count(*) from lededata"),
                           QStringLiteral("set session wsrep_sync_wait = 0")});
    const qlonglong before = replicated(cluster, base), abortedBefore = aborted(cluster, base);
    std::vector<testing_hvx::Cashiers::Result> r(n);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int b = 0; b < n; ++b) threads.emplace_back([&, b] { r[b] = k[b].run(use[b]); });
    for (auto& t : threads) t.join();
    const double seconds = clock.elapsed() / 1000.0;
    Figure f;
    QString told;   // the first thing a cashier was told
    for (int b = 0; b < n; ++b) {
        f.issued += r[b].issued();
        f.errors += r[b].errorCount();
        for (const QStringList& e : r[b].errors)
            if (!e.isEmpty() && told.isEmpty()) told = e.first();
    }
    f.perSecond = f.issued / seconds;
    if (cluster) {
        f.writeSets = double(replicated(cluster, base) - before) / std::max(1, f.issued);
        f.aborted = aborted(cluster, base) - abortedBefore;
    }
    for (int b = 0; b < n; ++b) {
        db::Connection& main = *mains[b];
        // On a cluster the check waits until its node has applied every save
        // (a plain-text read: prepared statements do not wait).
        if (main.onCluster()) {
            main.exec(QStringLiteral("set session wsrep_sync_wait = 1"));
            main.exec(QStringLiteral("select count(*) from branch"));
        }
        const QStringList wrong = k[b].problems(main, r[b]);
        if (!wrong.isEmpty() && f.problem.isEmpty()) f.problem = wrong.first();
    }
    if (f.problem.isEmpty()) f.problem = told;
    return f;
}

void print(const char* where, const Figure& f) {
    char sets[80] = "";
    if (f.writeSets >= 0) std::snprintf(sets, sizeof sets, ", %.2f write sets/receipt, %lld aborted", f.writeSets, f.aborted);
    std::printf("%-58s %8.1f receipts/s (%d receipts, %d errors%s)%s%s\n", where, f.perSecond, f.issued, f.errors, sets,
                f.problem.isEmpty() ? "" : ": ", qPrintable(f.problem));
    std::fflush(stdout);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A database of the bench's own on the cluster, made afresh with every table;
// the settings that reach it.
db::Settings freshDatabase(const testing_hvx::Cluster& cluster, const db::Settings& one, const QString& name) {
    db::Settings at = one;
    at.database = name;
    auto server = cluster.open(0, one);
    server->exec(QStringLiteral("drop database if exists `") + name + QLatin1Char('`'));
    schema::createDatabase(*server, name);
    app::initDatabase(*cluster.open(0, at));
    return at;
}

// Runs of four workstations on three nodes saving new members of one branch,
// each from a fresh start (the tables emptied, the branch and its former
// members written on node 1), the two settings interleaved.
int stalls(const testing_hvx::Cluster& cluster, const db::Settings& one, int runs) {
    const QString name = QStringLiteral("hvxbench_stalls");
    const db::Settings at = freshDatabase(cluster, one, name);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    struct Mode {
        const char* name;
        int appliers, lockWait;
        std::vector<double> seconds;
        int errors = 0;
    };
    Mode modes[] = {{"as before: 1 applier thread a node, the server's 50 s lock wait", 1, 50, {}},
                    {"as now: an applier thread a core, a 10 s lock wait", cores, 10, {}}};
    constexpr int stations = 4;
    for (int r = 0; r < runs; ++r) {
        for (Mode& m : modes) {
            for (int i = 0; i < 3; ++i)
                cluster.open(i, one)->exec(QStringLiteral("set global wsrep_slave_threads = %1").arg(m.appliers));
            auto main = cluster.open(0, at);
            for (const char* t : {"lededata", "branch", "savekeys", "accesslog", "tbldebitorder", "lidbeweeg", "tblpremium"})
                main->exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
            testing_hvx::Joiners j;
            j.seed(*main, stations);
            std::vector<std::unique_ptr<db::Connection>> conns;
            std::vector<db::Connection*> use;
            for (int t = 0; t < stations; ++t) {
                db::Settings s = at;
                s.lockWaitSeconds = m.lockWait;
                conns.push_back(cluster.open(t % 3, s));
                // Each starts once its node holds the seed.
                conns.back()->queryBatch({QStringLiteral("set session wsrep_sync_wait = 1"), QStringLiteral("select count(*) from branch"),
                                          QStringLiteral("set session wsrep_sync_wait = 0")});
                use.push_back(conns.back().get());
            }
            QElapsedTimer clock;
            clock.start();
            const testing_hvx::Joiners::Result res = j.run(use, name);
            m.seconds.push_back(clock.elapsed() / 1000.0);
            m.errors += res.errorCount();
        }
        if ((r + 1) % 10 == 0) {
            std::printf("%d runs each\n", r + 1);
            std::fflush(stdout);
        }
    }
    for (int i = 0; i < 3; ++i) cluster.open(i, one)->exec(QStringLiteral("set global wsrep_slave_threads = %1").arg(cores));
    cluster.open(0, one)->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    for (const Mode& m : modes) {
        const int stalled = int(std::count_if(m.seconds.begin(), m.seconds.end(), [](double x) { return x > 20; }));
        std::printf("%-66s %d runs, median %.2f s, longest %.1f s, %d over 20 s, %d errors\n", m.name, int(m.seconds.size()),
                    median(m.seconds), *std::max_element(m.seconds.begin(), m.seconds.end()), stalled, m.errors);
    }
    return 0;
}

// Fresh connections of one branch's cashiers spread over the nodes, each
// with its first save, while old save keys wait to be swept.
int sweeps(const testing_hvx::Cluster& cluster, const db::Settings& one, int runs) {
    const QString name = QStringLiteral("hvxbench_sweeps");
    const db::Settings at = freshDatabase(cluster, one, name);
    std::vector<double> seconds;
    int errors = 0;
    QString told;
    for (int r = 0; r < runs; ++r) {
        auto main = cluster.open(0, at);
        for (const char* t : {"lidkwit", "lededata", "branch", "savekeys", "accesslog"})
            main->exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
        testing_hvx::Cashiers k;
        k.each = 25;
        k.seed(*main);
        for (int from = 0; from < 20000; from += 1000) {
            db::Rows old(2);
            for (int i = from; i < from + 1000; ++i)
                old << QStringLiteral("old%1-%2").arg(r).arg(i, 26 - QString::number(r).size(), 10, QLatin1Char('0'))
                    << QStringLiteral("2000-01-01 10:00:00");
            main->execRows(QStringLiteral("insert into savekeys (savekey, saved) values (?, ?)"), old);
        }
        std::vector<std::unique_ptr<db::Connection>> conns;
        std::vector<db::Connection*> use;
        for (int t = 0; t < 8; ++t) {
            conns.push_back(cluster.open(t % 3, at));
            conns.back()->queryBatch({QStringLiteral("set session wsrep_sync_wait = 1"), QStringLiteral("select count(*) from savekeys"),
                                      QStringLiteral("set session wsrep_sync_wait = 0")});
            use.push_back(conns.back().get());
        }
        QElapsedTimer clock;
        clock.start();
        const testing_hvx::Cashiers::Result res = k.run(use);
        seconds.push_back(clock.elapsed() / 1000.0);
        errors += res.errorCount();
        for (const QStringList& e : res.errors)
            if (!e.isEmpty() && told.isEmpty()) told = e.first();
        std::printf("run %d: %.2f s, %d receipts, %d errors\n", r + 1, seconds.back(), res.issued(), res.errorCount());
        std::fflush(stdout);
    }
    cluster.open(0, one)->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    const int stalled = int(std::count_if(seconds.begin(), seconds.end(), [](double x) { return x > 20; }));
    std::printf("%d runs of 8 cashiers over 3 nodes, 200 receipts, 20,000 old keys: median %.2f s, longest %.1f s, %d over 20 s, "
                "%d errors%s%s\n",
                runs, median(seconds), *std::max_element(seconds.begin(), seconds.end()), stalled, errors, told.isEmpty() ? "" : ": ",
                qPrintable(told));
    return 0;
}

// A window through each outage; the figures of each.
int faults(const testing_hvx::Cluster& cluster, const db::Settings& one, int seconds) {
    const QString name = QStringLiteral("hvxbench_faults");
    const db::Settings at = freshDatabase(cluster, one, name);
    using testing_hvx::Outage;
    const Outage outages[] = {{Outage::Stop, true, seconds, 5}, {Outage::CutOff, false, seconds, 5},
                              {Outage::Kill, true, seconds, 5}, {Outage::HeldLine, false, seconds, 5}};
    for (const Outage& o : outages) {
        const testing_hvx::OutageSeen s = testing_hvx::runOutage(cluster, at, o);
        QStringList boxes;
        for (const QString& e : s.errors) boxes << QStringLiteral("error \"") + e.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('"');
        for (const QString& m : s.messages) boxes << QStringLiteral("note \"") + m + QLatin1Char('"');
        std::printf("%s%s, %d s: the window's events waited %lld ms at most; New Rec %.1f s, Save %.1f s; "
                    "%lld boxes%s%s; first after %.1f s; receipts given %s, on file %s; after it %s%s%s\n",
                    qPrintable(o.name()), o.nodeList ? " (node list)" : "", o.seconds, s.longestGapMs, s.newRecMs / 1000.0,
                    s.saveMs / 1000.0, qlonglong(boxes.size()), boxes.isEmpty() ? "" : ": ", qPrintable(boxes.join(QStringLiteral("; "))),
                    s.firstWordMs / 1000.0, qPrintable(s.saidSaved.join(QLatin1Char(','))), qPrintable(s.onFile.join(QLatin1Char(','))),
                    s.back ? "issued" : "not issued", s.problem.isEmpty() ? "" : "; ", qPrintable(s.problem));
        std::fflush(stdout);
    }
    cluster.open(0, one)->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The outages need a window (offscreen unless a display is asked for).
    const bool window = argc > 1 && std::string(argv[1]) == "faults";
    if (window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        window ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    db::Settings one = bench::server();
    one.database.clear();
    auto at = [](db::Settings s, const QString& name) {
        s.database = name;
        return s;
    };
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("stalls") || mode == QLatin1String("sweeps") || mode == QLatin1String("faults")) {
        const auto cluster = testing_hvx::Cluster::fromEnvironment();
        if (!cluster) {
            std::printf("no cluster: HVX_CLUSTER_DIR is not set\n");
            return 1;
        }
        if (mode == QLatin1String("stalls")) return stalls(*cluster, one, std::max(1, args.value(1, QStringLiteral("100")).toInt()));
        if (mode == QLatin1String("sweeps")) return sweeps(*cluster, one, std::max(1, args.value(1, QStringLiteral("20")).toInt()));
        return faults(*cluster, one, std::max(1, args.value(1, QStringLiteral("20")).toInt()));
    }
    const int rounds = std::max(1, args.value(0, QStringLiteral("3")).toInt());
    const QString name = QStringLiteral("hvxbench_cluster");
    auto server = db::Connection::open(one);
    print("one server, 1 branch, 8 cashiers",
          run({{name, server.get(), [&](int) { return db::Connection::open(at(one, name)); }}}, nullptr, one, false));
    const auto cluster = testing_hvx::Cluster::fromEnvironment();
    if (!cluster) {
        std::printf("%-58s %8s (no cluster: HVX_CLUSTER_DIR is not set)\n", "3-node cluster", "-");
        dropMade();
        return 0;
    }
    std::vector<std::unique_ptr<db::Connection>> nodes;
    for (int i = 0; i < 3; ++i) nodes.push_back(cluster->open(i, one));
    const Branch spread{name, nodes[0].get(), [&](int t) { return cluster->open(t % 3, at(one, name)); }};
    print("cluster, 1 branch, 8 cashiers over 3 nodes, streaming", run({spread}, cluster.get(), one, true));
    print("cluster, 1 branch, 8 cashiers over 3 nodes", run({spread}, cluster.get(), one, false));
    const Branch alone{name, nodes[0].get(), [&](int) { return cluster->open(0, at(one, name)); }};
    print("cluster, 1 branch, 8 cashiers on node 1", run({alone}, cluster.get(), one, false));
    std::vector<Branch> three;
    for (int b = 0; b < 3; ++b) {
        const QString db = name + QString::number(b + 1);
        three.push_back({db, nodes[size_t(b)].get(), [&, b, db](int) { return cluster->open(b, at(one, db)); }});
    }
    print("cluster, 3 branches of 8 cashiers, each on its own node", run(three, cluster.get(), one, false));

    // The program's choice: each cashier logs in on its nearest node and
    // moves to the branch's home node, the first of its list.
    QStringList home;
    for (unsigned port : cluster->ports) home << QStringLiteral("127.0.0.1:%1").arg(port);
    const Branch homed{name, nodes[0].get(), [&](int t) {
                           auto c = cluster->open(t % 3, at(one, name));
                           c->useNodes(home);
                           return c;
                       }};
    struct Row {
        const char* name;
        const Branch* branch;
        std::vector<double> perSecond, writeSets;
        qlonglong aborted = 0;
    };
    Row rows[] = {{"cluster, 1 branch, 8 cashiers, each on its home node", &homed, {}, {}},
                  {"cluster, 1 branch, 8 cashiers on node 1", &alone, {}, {}},
                  {"cluster, 1 branch, 8 cashiers over 3 nodes", &spread, {}, {}}};
    constexpr int kinds = int(std::size(rows));
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < kinds; ++i) {
            Row& row = rows[(r + i) % kinds];   // each kind in every place of the order
            const Figure f = run({*row.branch}, cluster.get(), one, false);
            print(row.name, f);
            row.perSecond.push_back(f.perSecond);
            row.writeSets.push_back(f.writeSets);
            row.aborted += f.aborted;
        }
    std::printf("medians of %d interleaved rounds:\n", rounds);
    for (const Row& row : rows)
        std::printf("%-58s %8.1f receipts/s, %.3f write sets/receipt, %.1f aborted a run, %.0f %% of node 1\n", row.name,
                    median(row.perSecond), median(row.writeSets), double(row.aborted) / rounds,
                    100 * median(row.perSecond) / std::max(0.001, median(rows[1].perSecond)));
    dropMade();
    return 0;
}
