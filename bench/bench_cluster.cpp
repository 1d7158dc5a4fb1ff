// Eight cashiers of one branch issuing premium receipts at once, on one server
// and on the three-node cluster (cashier t on node t % 3), printed side by side.
// The cluster is the one scripts/cluster started in HVX_CLUSTER_DIR.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <cstdio>

#include "BenchSupport.h"
#include "app/Subsystems.h"
#include "shared/Schema.h"
#include "support/Cashiers.h"

namespace {

struct Figure {
    double perSecond = 0;
    int issued = 0, errors = 0;
    QString problem;
};

// A fresh database made through `server`; `open(t)` gives cashier t's connection.
template <class Open>
Figure eightCashiers(db::Connection& server, const QString& name, Open open) {
    server.exec(QStringLiteral("drop database if exists `") + name + QLatin1Char('`'));
    schema::createDatabase(server, name);
    auto main = open(0);
    app::initDatabase(*main);
    testing_hvx::Cashiers k;
    k.seed(*main);
    std::vector<std::unique_ptr<db::Connection>> conns;
    std::vector<db::Connection*> use;
    for (int t = 0; t < 8; ++t) {
        conns.push_back(open(t));
        use.push_back(conns.back().get());
    }
    QElapsedTimer clock;
    clock.start();
    const testing_hvx::Cashiers::Result r = k.run(use);
    Figure f;
    f.perSecond = r.issued() / (clock.elapsed() / 1000.0);
    f.issued = r.issued();
    f.errors = r.errorCount();
    // On a cluster the check waits until its node has applied every save.
    // (a plain-text read: prepared statements do not wait).
    if (main->onCluster()) {
        main->exec(QStringLiteral("set session wsrep_sync_wait = 1"));
        main->exec(QStringLiteral("select count(*) from branch"));
    }
    const QStringList wrong = k.problems(*main, r);
    if (!wrong.isEmpty()) f.problem = wrong.first();
    server.exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    return f;
}

void print(const char* where, const Figure& f) {
    std::printf("%-40s %10.1f receipts/s (%d receipts, %d errors)%s%s\n", where, f.perSecond, f.issued, f.errors,
                f.problem.isEmpty() ? "" : ": ", qPrintable(f.problem));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("hvxbench_cluster");
    db::Settings one = bench::server();
    one.database.clear();
    auto server = db::Connection::open(one);
    const Figure single = eightCashiers(*server, name, [&](int) {
        db::Settings s = one;
        s.database = name;
        return db::Connection::open(s);
    });
    const auto cluster = testing_hvx::Cluster::fromEnvironment();
    if (!cluster) {
        print("receipts, 8 cashiers: one server", single);
        std::printf("%-40s %10s (no cluster: HVX_CLUSTER_DIR is not set)\n", "receipts, 8 cashiers: 3-node cluster", "-");
        return 0;
    }
    auto node1 = cluster->open(0, one);
    const Figure three = eightCashiers(*node1, name, [&](int t) {
        db::Settings s = one;
        s.database = name;
        return cluster->open(t % 3, s);
    });
    print("receipts, 8 cashiers: one server", single);
    print("receipts, 8 cashiers: 3-node cluster", three);
    return 0;
}
