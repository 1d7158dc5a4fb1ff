// Transactions: begun, guarded on a cluster node, committed or rolled back, and run again after a deadlock.
#include "platform/db/Internal.h"

#include <QtCore/QRandomGenerator>
#include <algorithm>
#include <limits>

namespace db {

// The transaction guard. A cluster node can end a transaction for a write
// conflict with another node without saying so: the next statements answer
// OK, and a locking read may even come back empty. Inside a transaction the
// session runs with autocommit off, so what those statements write stays
// uncommitted; the server's transaction state, sent with every OK that
// changes it, shows that the transaction begun is gone. That is the deadlock
// it is: thrown as one, rolled back by the transaction and run again.
void Connection::guardTransaction() {
    const char* data = nullptr;
    size_t len = 0;
    if (mysql_session_track_get_first(d->my, SESSION_TRACK_TRANSACTION_STATE, &data, &len) != 0) return;
    char state = len > 0 ? data[0] : '_';
    while (mysql_session_track_get_next(d->my, SESSION_TRACK_TRANSACTION_STATE, &data, &len) == 0) state = len > 0 ? data[0] : '_';
    // T: the transaction begun explicitly; I: one the server began on its own
    // after the first ended; _: none.
    if (state != 'T')
        throw Error(1213, QStringLiteral("The cluster ended the transaction for a conflicting save on another node"));
}

Transaction::Transaction(Connection& c, const QStringList& with)
    : c_(c), live_(c), outer_(c.txDepth_ == 0), wasSaving_(c.saving_) {
    if (outer_) {
        c_.saving_ = true;
        c_.txWrote_ = false;
    }
    if (!outer_) {
        if (!with.isEmpty()) opened_ = c_.queryBatch(with);
        ++c_.txDepth_;
        return;
    }
    try {
        if (c_.cluster_) {
            // Autocommit off while the transaction is open: statements after
            // one the node ended unannounced must not commit one by one (the
            // guard finds them and the rollback takes them back).
            opened_ = c_.batch(QStringList{QStringLiteral("SET autocommit = 0"), QStringLiteral("START TRANSACTION")} + with, 1);
            opened_.erase(opened_.begin(), opened_.begin() + 2);
        } else {
            opened_ = c_.queryBatch(QStringList{QStringLiteral("START TRANSACTION")} + with);
            opened_.erase(opened_.begin());
        }
    } catch (...) {
        // A statement after START TRANSACTION failed: leave nothing open.
        rollback();
        throw;
    }
    ++c_.txDepth_;
}

void Transaction::rollback() {
    if (!c_.isOpen()) return;
    // A cluster node reports a transaction it aborted for another node's
    // write as a deadlock on the next statement, which may be this rollback:
    // the transaction is gone all the same; the second run switches
    // autocommit back on.
    for (int attempt = 1;; ++attempt) {
        try {
            if (c_.cluster_) c_.batch({QStringLiteral("ROLLBACK"), QStringLiteral("SET autocommit = 1")}, std::numeric_limits<int>::max());
            else c_.exec(QStringLiteral("ROLLBACK"));
            return;
        } catch (const Error& e) {
            if (attempt < 3 && e.isRetryable() && c_.isOpen()) continue;
            if (!c_.cluster_) return;   // a single server's session stays as it is
            if (e.isConnectionLost()) {
                c_.close();
                return;
            }
        } catch (...) {
            if (!c_.cluster_) return;
        }
        // A session in a state not known (autocommit perhaps still off) is
        // not used again: a fresh one takes its place, or none when the
        // server cannot be reached.
        try {
            c_.noting([&] { c_.connectNow(); });
        } catch (...) {
            c_.close();
        }
        return;
    }
}

Transaction::~Transaction() {
    --c_.txDepth_;
    if (!done_ && outer_) rollback();
}

void Transaction::commit() {
    if (done_) return;
    if (outer_) {
        if (!c_.cluster_) {
            c_.exec(QStringLiteral("COMMIT"));
        } else {
            // The node's OK to COMMIT does not say that the transaction was
            // still there to commit: the guard reads its state once more in
            // the same round trip, from a statement that does nothing.
            const QStringList ending{QStringLiteral("DO 0"), QStringLiteral("COMMIT"), QStringLiteral("SET autocommit = 1")};
            try {
                c_.batch(ending, -1);
            } catch (const Error& e) {
                // The statement after COMMIT failed. A deadlock there is the
                // node's late word that the transaction was aborted (its COMMIT
                // answered OK all the same; looked up, such saves are never on
                // file): it runs again. Anything else (the node cut off in
                // between) makes it a save whose answer was lost: a save with a
                // key looks it up. The session, whose autocommit may still be
                // off, is not used again.
                // The COMMIT itself refused by a node cut off from the others
                // (1047): its write set never reached them, nothing was
                // written, and that is said at once.
                // Found not on file, it is told as the cut-off it was.
                if (c_.d->answered < 2 || e.isRetryable()) throw;
                c_.close();
                throw Error(CR_SERVER_LOST, QStringLiteral("this workstation's database node is cut off from the other "
                                                           "database nodes since it confirmed the save"))
                    .because(e.isNodeCutOff() ? Error::Why::CutOff : Error::Why::Server);
            }
        }
        if (c_.txWrote_) c_.saveStood();
        else c_.saving_ = wasSaving_;
    }
    c_.lockWaitRunsAgain(false);
    done_ = true;
}

namespace detail {

bool runsAgain(Connection& c, const Error& e, int attempt);

bool retryAfter(Connection& c, const Error& e, int attempt) {
    const bool again = runsAgain(c, e, attempt);
    c.lockWaitRunsAgain(again && (e.code() == 1205 || c.lockWaitRunsAgain()));
    return again;
}

bool runsAgain(Connection& c, const Error& e, int attempt) {
    // When a node leaves or joins, the nodes change the steps they number new
    // rows by, and a node can hand out a number another node used a moment
    // before: the save is run again with the next one. A duplicate the
    // operator entered fails again and is told.
    const bool renumbered = c.onCluster() && e.code() == 1062 && e.message().contains(QLatin1String("for key 'PRIMARY'"));
    if ((!e.isRetryable() && !renumbered) || c.transactionDepth() > 0) return false;
    // A lock-wait timeout has already waited the server's whole timeout.
    const int attempts = e.code() == 1205 || renumbered ? std::min(3, c.settings().retryAttempts) : c.settings().retryAttempts;
    if (attempt >= attempts) return false;
    // Random, so that the workstations that met on a row do not meet again;
    // growing, so that a busy row gets room.
    const int ceiling = std::clamp(10 << std::min(attempt, 6), 10, std::max(10, c.settings().retryPauseMaxMs));
    const int pause = ceiling / 4 + int(QRandomGenerator::global()->bounded(ceiling - ceiling / 4 + 1));
    c.pause(pause);
    // A session the failed run's rollback gave up is opened again.
    if (!c.isOpen()) c.ensureConnected();
    return true;
}

}  // namespace detail

}  // namespace db
