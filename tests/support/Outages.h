#pragma once
// A cashier's window on node 2 of the three-node cluster through an outage of
// that node or of its line, or a row another session there holds, in the
// middle of New Rec and Save, and what the window went through: the longest its events waited (a 10 ms timer on its
// thread), what the cashier was told and when, the receipts the cashier was
// given beside those on file. Shared by the cluster tests and bench_cluster.
#include <QtCore/QStringList>
#include <ostream>

#include "support/Cashiers.h"

namespace db { struct Settings; }

namespace testing_hvx {

struct Outage {
    // LockWait: another session on node 2 holds the branch's counter row.
    enum Kind { Stop, CutOff, Kill, HeldLine, LockWait };
    Kind kind = Stop;
    bool nodeList = false;     // Nodes.<branch>: node 2 (or the line to it), then nodes 1 and 3
    int seconds = 20;          // how long a stop, cut-off, held line or held row lasts
    int timeoutSeconds = 5;    // DbTimeoutSeconds
    int lockWaitSeconds = 0;   // DbLockWaitSeconds; 0: as the program sets it
    QString name() const;
};

struct OutageSeen {
    qint64 longestGapMs = 0;   // the window's events waited this long at most
    QStringList errors, messages;   // what the cashier was told, in boxes
    QStringList panels;        // what the waiting panel said, each text once
    QStringList tickers;       // what the ticker said while the outage lasted, each text once
    QString at, next;          // node 2 as the window reaches it, and node 1 ("host:port")
    qint64 firstWordMs = -1;   // from the outage's start to the first box; -1: none
    qint64 newRecMs = 0, saveMs = 0;   // how long New Rec and Save took
    QStringList saidSaved;     // the receipts the cashier was given, the one after the outage too
    QStringList onFile;        // the receipts on file afterwards
    bool back = false;         // the node or line was back, and the receipt after it issued
    QString problem;           // what went wrong with the run itself
};

inline void PrintTo(const Outage& o, std::ostream* os) { *os << o.name().toStdString(); }

// Cuts node i off from the others (`on`), or lets it join them again; true
// once the node says so.
bool isolate(const Cluster& c, const db::Settings& account, int i, bool on);

// `base`: the account and the cluster database, made with every table.
OutageSeen runOutage(const Cluster& cluster, const db::Settings& base, const Outage& o);

}  // namespace testing_hvx
