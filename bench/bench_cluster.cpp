// Cashiers issuing premium receipts at once, on one server and on the
// three-node cluster that scripts/cluster started in HVX_CLUSTER_DIR:
//   - one branch, 8 cashiers, on one server;
//   - one branch, 8 cashiers spread over the nodes (cashier t on node t % 3),
//     with statement-by-statement (streaming) replication and without;
//   - one branch, 8 cashiers, all on one node, against three branches of 8
//     cashiers each, every branch on a node of its own (each branch in a
//     database of its own, so that the receipt numbers stay per branch);
// each with the write sets the cluster replicated per receipt
// (wsrep_replicated of every node, before and after).
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <cstdio>
#include <thread>

#include "BenchSupport.h"
#include "app/Subsystems.h"
#include "shared/Schema.h"
#include "support/Cashiers.h"

namespace {

struct Figure {
    double perSecond = 0;
    int issued = 0, errors = 0;
    double writeSets = -1;   // per receipt; negative when not on a cluster
    QString problem;
};

using Open = std::function<std::unique_ptr<db::Connection>(int cashier)>;

// Statement-by-statement replication, as the program ran before: every
// statement of a transaction replicated as it runs.
void streaming(db::Connection& c) {
    c.exec(QStringLiteral("SET SESSION wsrep_trx_fragment_unit = 'statements', wsrep_trx_fragment_size = 1"));
}

qlonglong replicated(const testing_hvx::Cluster* cluster, const db::Settings& base) {
    if (!cluster) return 0;
    qlonglong n = 0;
    for (int i = 0; i < 3; ++i)
        n += cluster->open(i, base)->query(QStringLiteral("show global status like 'wsrep_replicated'")).first().value(1).toLongLong();
    return n;
}

struct Branch {
    QString database;
    db::Connection* server;   // makes and drops its database
    Open open;
};

// Every branch at once, 8 cashiers each, in a fresh database of its own.
Figure run(const std::vector<Branch>& branches, const testing_hvx::Cluster* cluster, const db::Settings& base, bool stream) {
    const int n = int(branches.size());
    std::vector<testing_hvx::Cashiers> k(n);
    std::vector<std::unique_ptr<db::Connection>> mains, conns;
    std::vector<std::vector<db::Connection*>> use(n);
    for (int b = 0; b < n; ++b) {
        const Branch& br = branches[b];
        br.server->exec(QStringLiteral("drop database if exists `") + br.database + QLatin1Char('`'));
        schema::createDatabase(*br.server, br.database);
        mains.push_back(br.open(0));
        app::initDatabase(*mains.back());
        k[b].seed(*mains.back());
        for (int t = 0; t < 8; ++t) {
            conns.push_back(br.open(t));
            if (stream) streaming(*conns.back());
            use[b].push_back(conns.back().get());
        }
    }
    const qlonglong before = replicated(cluster, base);
    std::vector<testing_hvx::Cashiers::Result> r(n);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int b = 0; b < n; ++b) threads.emplace_back([&, b] { r[b] = k[b].run(use[b]); });
    for (auto& t : threads) t.join();
    const double seconds = clock.elapsed() / 1000.0;
    Figure f;
    for (int b = 0; b < n; ++b) {
        f.issued += r[b].issued();
        f.errors += r[b].errorCount();
    }
    f.perSecond = f.issued / seconds;
    if (cluster) f.writeSets = double(replicated(cluster, base) - before) / std::max(1, f.issued);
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
        branches[b].server->exec(QStringLiteral("drop database `") + branches[b].database + QLatin1Char('`'));
    }
    return f;
}

void print(const char* where, const Figure& f) {
    char sets[48] = "";
    if (f.writeSets >= 0) std::snprintf(sets, sizeof sets, ", %.2f write sets/receipt", f.writeSets);
    std::printf("%-58s %8.1f receipts/s (%d receipts, %d errors%s)%s%s\n", where, f.perSecond, f.issued, f.errors, sets,
                f.problem.isEmpty() ? "" : ": ", qPrintable(f.problem));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Settings one = bench::server();
    one.database.clear();
    auto at = [](db::Settings s, const QString& name) {
        s.database = name;
        return s;
    };
    const QString name = QStringLiteral("hvxbench_cluster");
    auto server = db::Connection::open(one);
    print("one server, 1 branch, 8 cashiers",
          run({{name, server.get(), [&](int) { return db::Connection::open(at(one, name)); }}}, nullptr, one, false));
    const auto cluster = testing_hvx::Cluster::fromEnvironment();
    if (!cluster) {
        std::printf("%-58s %8s (no cluster: HVX_CLUSTER_DIR is not set)\n", "3-node cluster", "-");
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
    return 0;
}
