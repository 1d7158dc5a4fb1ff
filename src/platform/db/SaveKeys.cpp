// Save keys: whether a save whose COMMIT answer was lost stands, and the sweep of old keys.
#include "platform/db/Internal.h"

#include <QtCore/QUuid>
#include <chrono>
#include <deque>
#include <limits>
#include <thread>

namespace db {

namespace live {

// Save keys are needed for the minutes after their save only. Those older
// than a week go apart from any save: on a thread and a session of their
// own, after a connection's first save, a hundred at a time and each by its
// own key, so that no range of the table is locked and no write set is
// large (on a cluster node a large one held the others' appliers).
class Sweeper {
public:
    static void request(const Settings& s) {
        static Sweeper one;
        one.add(s);
    }
    ~Sweeper() {
        {
            std::lock_guard<std::mutex> hold(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    static QString where(const Settings& s) {
        return s.host.toLower() + QLatin1Char(':') + QString::number(s.port) + QLatin1Char('/') + s.database;
    }
    void add(const Settings& s) {
        std::lock_guard<std::mutex> hold(m_);
        // One sweep waiting for a database does for every request.
        for (const Settings& q : queue_)
            if (where(q) == where(s)) return;
        queue_.push_back(s);
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
        cv_.notify_one();
    }
    void loop() {
        std::unique_lock<std::mutex> hold(m_);
        for (;;) {
            cv_.wait(hold, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            const Settings s = queue_.front();
            queue_.pop_front();
            hold.unlock();
            sweep(s);
            hold.lock();
        }
    }
    void sweep(const Settings& s) {
        try {
            auto c = Connection::open(s);
            for (;;) {
                Rows keys(1);
                for (const Row& r : c->query(QStringLiteral("select savekey from savekeys where saved < current_timestamp - interval 7 day "
                                                            "order by saved limit 100")))
                    keys << r.str(u"savekey");
                if (keys.empty() || stop_) return;
                c->execRows(QStringLiteral("delete from savekeys where savekey = ?"), keys);
                if (keys.count() < 100 || stop_) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const Error&) {
            // Left for the next connection's sweep.
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Settings> queue_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace live

using live::Sweeper;

SaveKey::SaveKey(Connection& c) : c_(c) {
    c.savedAfterLoss_ = false;
    c.sweepKeys();
    ++c.keyed_;
}

SaveKey::~SaveKey() { --c_.keyed_; }

void Connection::sweepKeys() {
    // Old keys go apart from any save, on a session of their own (Sweeper).
    if (keysSwept_ || !d->my) return;
    keysSwept_ = true;
    Settings s = settings_;
    s.host = on_.host;
    s.port = on_.port;
    s.nodes.clear();
    Sweeper::request(s);
}

bool SaveKey::moveOn(const Error& e, int attempt, const QString& silent) { return moveOn(e, attempt, silent, false); }

bool SaveKey::moveOn(const Error& e, int attempt, const QString& silent, bool unsent) {
    // Once, and only from a node given up as silent (or, before anything was
    // sent to commit, one lost or cut off) to another node of the list that
    // takes work: the key, the same for every attempt, keeps the two from
    // both standing should the silent node's attempt still commit.
    if (!(e.givenUp() || (unsent && e.isOutage())) || attempt > 1 || c_.nodes().size() < 2 || !c_.isOpen() || c_.cutOff_ ||
        c_.hung(c_.on_) || c_.node() == silent)
        return false;
    moved_ = e;
    moved_->decided(silent, c_.node());
    c_.promised_ = {};   // told once the save stands (settled)
    return true;
}

void SaveKey::settled() {
    if (moved_) c_.tell(*moved_);
    moved_.reset();
}

// A node that refused the attempt as not ready (1047) wrote nothing of it.
// While the cluster changes its members (a node that went comes back before
// the others let it go) a node that keeps its part refuses work for a moment:
// the attempt runs again, once, when that node takes work again within 2 s.
bool SaveKey::readyAgain(const Error& e, int attempt, const QString& at) {
    if (e.code() != 1047 || attempt > 1) return false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            if (!c_.isOpen() || c_.cutOff_) c_.connectNow();
        } catch (const Error&) {
            return false;
        }
        if (c_.node() != at) return false;   // on another node: that is a move (moveOn)
        if (!c_.cutOff_) {
            c_.told_ = false;   // the operator heard nothing of it
            return true;
        }
        if (waited.elapsed() >= 2000) return false;
        c_.pause(100);
    }
}

// The save fails with the outage it met on `at`: the window's operator hears
// what the program does next, in that one box.
void SaveKey::fail(const Error& e, const QString& at) {
    Error out = e;
    if (out.isOutage() && out.outageAt().isEmpty() && c_.onWindow()) {
        if (c_.isOpen() && !c_.cutOff_ && c_.node() != at) {
            out.decided(at, c_.node());
            c_.told_ = false;
        } else {
            c_.decide(out);
        }
    }
    throw out;
}

QStringList SaveKey::opening() {
    // On a cluster node, transactions aborted for conflicts in the middle of
    // such a batch were seen to leave their key behind for a later attempt to
    // meet: there the program makes the key and writes it last (closing).
    if (c_.onCluster()) return {};
    // uuid() repeats between servers that share a server_id; host, port and
    // session make the key the server's own.
    return {QStringLiteral("set @hvx_savekey = md5(concat_ws('/', uuid(), @@hostname, @@port, connection_id()))"),
            QStringLiteral("insert into savekeys (savekey, saved) values (@hvx_savekey, current_timestamp)"),
            QStringLiteral("select @hvx_savekey as k")};
}

void SaveKey::opened(const std::vector<Result>& answers) {
    if (c_.onCluster()) return;
    if (answers.empty() || answers.back().empty()) throw Error(0, QStringLiteral("The save key was not made"));
    key_ = answers.back().first().str(u"k");
}

void SaveKey::closing() {
    if (!c_.onCluster()) return;
    // Kept over the attempts: a later one never stands beside an earlier one.
    if (key_.isEmpty()) key_ = QUuid::createUuid().toString(QUuid::Id128);
    c_.exec(QStringLiteral("insert into savekeys (savekey, saved) values (?, current_timestamp)"), {key_});
}

QString SaveKey::made() {
    if (key_.isEmpty()) key_ = QUuid::createUuid().toString(QUuid::Id128);
    return key_;
}

SaveKey::Next SaveKey::after(const Error& e, int attempt, bool sent) {
    if (e.isOutage() && !sent) {
        // The attempt went with its node (silent, lost or cut off) before its
        // COMMIT was sent: nothing of it stands.
        const QString silent = c_.node();
        try {
            if (c_.nodes().size() > 1) c_.connectNow();
        } catch (const Error&) {
            fail(e, silent);
        }
        if (moveOn(e, attempt, silent, true)) return Again;
        if (readyAgain(e, attempt, silent)) return Again;
        fail(e, silent);
    }
    // The key is on file already: an earlier attempt whose answer went with
    // its node stands.
    if (e.code() == 1062 && !key_.isEmpty() && c_.transactionDepth() == 0) {
        try {
            if (onFile()) return Stands;
        } catch (const Error&) {
        }
    }
    const bool unsure = sent && c_.onCluster() && e.isRetryable() && !key_.isEmpty();
    // Lock-wait timeouts are limited by how many the save met, not by its
    // runs: a save that met conflicts first still waits out one stalled row.
    const int counted = e.code() == 1205 ? ++lockWaits_ : attempt;
    bool again = false;
    try {
        again = detail::retryAfter(c_, e, counted);
    } catch (const Error&) {
        // Reconnecting failed (the node cut off): the attempt is settled first.
        if (unsure && standing()) return Stands;
        throw;
    }
    if (unsure && standing()) return Stands;
    return again ? Again : Fails;
}

bool SaveKey::onFile(bool fence) {
    // On a cluster this node first applies what the others committed; a
    // plain-text read waits for that, a prepared one not.
    if (c_.onCluster())
        c_.batch({QStringLiteral("SET SESSION wsrep_sync_wait = 1"), QStringLiteral("select 1 from savekeys limit 0"),
                  QStringLiteral("SET SESSION wsrep_sync_wait = 0")},
                 std::numeric_limits<int>::max());
    // A locking read, and the fence's insert, wait for the old session's
    // COMMIT if the server is still finishing it.
    bool found = false;
    if (!fence) {
        found = !c_.query(QStringLiteral("select savekey from savekeys where savekey = ? lock in share mode"), {key_}).empty();
    } else {
        try {
            c_.exec(QStringLiteral("insert into savekeys (savekey, saved, made) values (?, current_timestamp, null)"), {key_});
        } catch (const Error& e) {
            if (e.code() != 1062) throw;
            found = true;
        }
    }
    c_.savedAfterLoss_ = found;
    if (found) c_.saveStood();
    return found;
}

QString SaveKey::renew() {
    key_ = QUuid::createUuid().toString(QUuid::Id128);
    return key_;
}

bool SaveKey::standing() {
    try {
        if (!c_.isOpen()) c_.ensureConnected();
        return onFile();
    } catch (const Error& lookup) {
        if (!lookup.isConnectionLost() && !lookup.isNodeCutOff() && !lookup.isRetryable()) throw;
        // This node cannot say: any node of the list that takes work can.
        return committed(lookup);
    }
}

bool SaveKey::committed(const Error& lost, bool fence) {
    const QString at = c_.node();
    Raise busy(c_.waiting_);
    const Over over{c_.onWindow() ? c_.waiting : nullptr};
    QElapsedTimer waited;
    waited.start();
    int pause = 100;
    for (;;) {
        try {
            // Any node of the list that takes work can say: a node cut off
            // from the others cannot.
            c_.connectNow();
            if (!c_.cutOff_) return onFile(fence);
        } catch (const Error& e) {
            if (!e.isConnectionLost() && !e.isRetryable() && !e.isNodeCutOff()) break;
        }
        if (waited.elapsed() + pause > c_.settings().outcomeWaitMs) break;
        if (c_.onWindow()) {
            Raise paused(c_.laneBusy_);
            if (!c_.waiting->pause(QStringLiteral("The save was sent to %1 and its answer lost: looking whether it was written.").arg(at),
                                   waited.elapsed(), pause))
                break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        pause = std::min(pause * 2, 2000);
    }
    Error unknown = lost;
    throw unknown.markOutcomeUnknown(key_);
}

std::optional<bool> SaveKey::lookUp(Connection& c, const QString& key) {
    // A key not found is written in the save's stead (as committed() does
    // with its fence): a save a line or node still holds cannot commit after
    // it was called not saved.
    SaveKey k(c);
    k.key_ = key;
    const auto cannotSay = [](const Error& e) { return e.isConnectionLost() || e.isRetryable() || e.isNodeCutOff(); };
    try {
        // A wait the operator ends leaves it unknown too.
        try {
            c.ensureConnected();
        } catch (const Error& e) {
            if (!cannotSay(e) && e.code() != 0) throw;
            if (c.nodes().size() < 2) return std::nullopt;
        }
        if (c.isOpen() && !c.cutOff_) return k.onFile(true);
    } catch (const Error& e) {
        if (!cannotSay(e)) throw;
    }
    // This node cannot say: any node of the list that takes work can.
    if (c.nodes().size() < 2) return std::nullopt;
    try {
        c.connectNow();
        if (!c.cutOff_) return k.onFile(true);
    } catch (const Error& e) {
        if (!cannotSay(e)) throw;
    }
    return std::nullopt;
}

}  // namespace db
