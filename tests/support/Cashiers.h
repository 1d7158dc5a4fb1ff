#pragma once
// Cashiers of one branch issuing premium receipts at the same time, each on a
// connection of its own, and the check that every receipt came out whole.
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; class Error; struct Settings; }

namespace testing_hvx {

struct Cashiers {
    int members = 16;
    int each = 250;                       // receipts per cashier
    QString branch = QStringLiteral("Borelo");
    QDate paidUntil{2024, 5, 31};         // every member's paid-until date before the run
    int premium = 100;

    // Puts the branch and its members on file.
    void seed(db::Connection& c) const;

    struct Result {
        std::vector<QStringList> numbers;   // per cashier, the receipts issued
        std::vector<QStringList> errors;    // per cashier, what a cashier was told
        int unknown = 0;                    // saves whose outcome could not be told
        int issued() const;
        int errorCount() const;
    };
    // One thread a connection. A failed save is handed to `failed` (cashier,
    // its connection, the error); it returns whether the cashier goes on.
    // `done` counts the receipts issued so far, across cashiers.
    using Failed = std::function<bool(int cashier, db::Connection& c, const db::Error& e)>;
    Result run(const std::vector<db::Connection*>& conns, const Failed& failed = {}, std::atomic<int>* done = nullptr) const;

    // What is wrong with the receipts on file (nothing when they are whole):
    // numbers 1..N each once, the counter at N + 1, every number a cashier was
    // given on file, every member's paid-until date moved by exactly its
    // receipts. `onFile` gets N.
    QStringList problems(db::Connection& c, const Result& r, int* onFile = nullptr) const;
};

// Workstations of one branch saving new members at the same time, each on a
// connection of its own: fresh members, then re-joins of members cancelled
// on another plan.
struct Joiners {
    int fresh = 10, rejoins = 2;
    QString branch = QStringLiteral("Borelo");

    // The branch, its plan's premium and the former members of `stations`.
    void seed(db::Connection& c, int stations) const;
    struct Result {
        std::vector<QStringList> numbers;   // per workstation, the members saved
        std::vector<QStringList> errors;    // per workstation, what it was told
        int errorCount() const;
    };
    // One thread a connection; `database` is the one the workstations use.
    Result run(const std::vector<db::Connection*>& conns, const QString& database) const;
};

// The three-node cluster that scripts/cluster started in HVX_CLUSTER_DIR
// (DIR/ports lists each node's client port first; DIR/cluster is the script).
struct Cluster {
    QString dir;
    std::vector<unsigned> ports;
    // None when HVX_CLUSTER_DIR is not set or names no cluster.
    static std::unique_ptr<Cluster> fromEnvironment();
    // A connection to node i (0-2) with the account of `base`.
    std::unique_ptr<db::Connection> open(int i, const db::Settings& base) const;
    // Runs scripts/cluster (stop-node / start-node) on node i; true on success.
    bool node(const QString& command, int i) const;
};

}  // namespace testing_hvx
