// The branch's nodes: the one the session is on, the move to the next after an outage, the wait for one, the way home.
#include "platform/db/Internal.h"

#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <limits>
#include <thread>

namespace db {

namespace {
bool allReads(const QStringList& sql) {
    return std::all_of(sql.begin(), sql.end(), [](const QString& q) {
        const QString t = q.trimmed();
        return t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("show"), Qt::CaseInsensitive);
    });
}
}  // namespace

// Given up as silent, or found another node to go on through (decide).
bool Connection::movedOn(const Error& e, const QStringList& sql) {
    if (!(e.givenUp() || !e.through().isEmpty()) || txDepth_ > 0 || nodes().size() < 2 || !allReads(sql)) return false;
    const Node was = on_;
    try {
        connectNow();
    } catch (const Error&) {
        return false;
    }
    promised_ = {};
    return !cutOff_ && !hung(on_) && !(on_ == was);
}

// The work went on through another node of the list: said once.
void Connection::tell(const QString& silent) {
    tell(Error(CR_SERVER_LOST, QString()).because(Error::Why::GivenUp).decided(silent, node()));
}

void Connection::tell(const Error& e) {
    if (onWindow()) waiting->tell(goesOnThrough(e));
}

// Where the window waits for an outage to end: the node it was on, or the
// one server it has.
QString Connection::awaited() const {
    const std::vector<Node> list = nodes();
    if (list.size() > 1 && !on_.host.isEmpty()) return node();
    return list.front().host + QLatin1Char(':') + QString::number(list.front().port);
}

// An outage met by a statement of the window's outside any transaction: the
// next check goes on through the node of the branch's list it finds taking
// work first (as connectNow looks for it), or waits until the node is back.
// That node is looked for now, without leaving the session (its caller may
// still look at it), and the error says what the program does, so that the
// operator hears of the outage once, in that one box.
void Connection::decide(Error& e) {
    if (!e.isOutage() || !e.outageAt().isEmpty() || !onWindow() || waiting_ || staying_ > 0 || quiet_ > 0) return;
    const QString at = node();
    told_ = true;
    // One server (or the node it was on) that takes work again at once: the
    // next check connects again and nothing waits; else the box says that the
    // program waits.
    for (const Node& n : nodes()) {
        // Silent a moment ago: not asked again now.
        if (hung(n)) continue;
        std::optional<Error> failed;
        bool ready = false;
        MYSQL* my = dialNode(n, failed, &ready);
        if (!my) continue;
        mysql_close(my);
        // A server that is no cluster node takes work though it says it is not ready.
        if (!ready && cluster_) continue;
        // Back already (a session the server ended): the next check takes it again.
        if (n == on_) return;
        promised_ = n;
        e.decided(at, n.host + QLatin1Char(':') + QString::number(n.port));
        return;
    }
    e.decided(awaited());
}

// A node let go after a stop takes itself for one of the others for some
// seconds and says it takes work; a read that waits for the others' word
// finds out. Asked once a told outage seems over, so that it ends once.
bool Connection::withOthers() {
    if (!cluster_ || !d->my) return true;
    ++staying_;
    struct Left {
        int& n;
        ~Left() { --n; }
    } left{staying_};
    try {
        batch({QStringLiteral("SET SESSION wsrep_sync_wait = 1"), QStringLiteral("select 1"),
               QStringLiteral("SET SESSION wsrep_sync_wait = 0")},
              std::numeric_limits<int>::max());
        return true;
    } catch (const Error& e) {
        if (!e.isOutage() && !e.isRetryable()) throw;
    }
    close();
    cutOff_ = true;
    return false;
}

// Given up lately (within the last minute): tried after the others.
bool Connection::hung(const Node& n) const {
    const qint64 now = age_.elapsed();
    return std::any_of(hung_.begin(), hung_.end(), [&](const auto& h) { return h.first == n && now - h.second < 60000; });
}

std::vector<Connection::Node> Connection::nodes() const {
    std::vector<Node> out;
    for (const QString& entry : settings_.nodes) {
        const QString t = entry.trimmed();
        if (t.isEmpty()) continue;
        const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const unsigned port = colon > 0 ? t.mid(colon + 1).toUInt(&ok) : 0;
        if (ok && port > 0 && port < 65536) out.push_back({t.left(colon).trimmed(), port});
        else out.push_back({t, settings_.port});
    }
    if (out.empty()) out.push_back({settings_.host, settings_.port});
    return out;
}

QString Connection::node() const { return on_.host + QLatin1Char(':') + QString::number(on_.port); }

MYSQL* Connection::dialNode(const Node& n, std::optional<Error>& failed, bool* ready) {
    const Settings s = settings_;
    MYSQL* my = nullptr;
    // On the window's thread the window goes on meanwhile (a tick or click
    // that reaches this connection in between is refused); a dial cannot be
    // cut short, but it ends within the connect timeout.
    onLane(QStringLiteral("Connecting to the database at %1:%2").arg(n.host).arg(n.port),
           [&] { my = dial(s, n.host, n.port, failed, ready); });
    if (d->cancelled && onWindow()) {
        if (my) mysql_close(my);
        my = nullptr;
        failed = Error(CR_SERVER_LOST, QStringLiteral("Waiting for the database was cancelled.")).because(Error::Why::Cancelled);
    }
    return my;
}

// The first node of the list that takes work; when none does, the first that
// answered (cutOff_ then set); when none answered, the first node's error.
void Connection::connectNow() {
    close();
    std::vector<Node> list = nodes();
    // A node given up as silent lately is tried after the others.
    std::stable_partition(list.begin(), list.end(), [this](const Node& n) { return !hung(n); });
    if (list.size() == 1) {
        std::optional<Error> failed;
        MYSQL* my = dialNode(list.front(), failed, nullptr);
        if (!my) throw *failed;
        adopt(my, list.front());
        return;
    }
    std::optional<Error> first;
    MYSQL* answered = nullptr;
    Node answeredBy;
    for (const Node& n : list) {
        std::optional<Error> failed;
        bool ready = false;
        MYSQL* my = dialNode(n, failed, &ready);
        if (!my) {
            if (!first) first = failed;
            continue;
        }
        if (ready) {
            if (answered) mysql_close(answered);
            adopt(my, n);
            return;
        }
        if (answered) mysql_close(my);
        else answered = my, answeredBy = n;
    }
    if (!answered) throw *first;
    adopt(answered, answeredBy);
}

void Connection::ensureConnected(int idleMs, bool mayWait) {
    if (txDepth_ > 0) return;   // never behind an open transaction's back
    // A tick or handler that reaches the connection while it waits.
    if (waiting_)
        throw Error(cutOff_ ? 1047u : unsigned(CR_CONN_HOST_ERROR),
                    QStringLiteral("The workstation is waiting for the database to answer again"));
    if (!cutOff_ && d->my && d->socketOpen()) {
        bool alive = idleMs > 0 && d->used.isValid() && d->used.elapsed() < idleMs;
        if (!alive) {
            ++stats_.roundTrips;
            try {
                onLane(QString(), [&] {
                    watched([&] {
                        if (mysql_ping(d->my)) d->fail();
                    });
                });
                alive = true;
                d->used.start();
            } catch (const Error& e) {
                if (!e.isConnectionLost()) throw;
            }
        }
        if (alive) {
            homeward();
            return;
        }
    }
    const bool toldBefore = told_;
    // A session that was there and is found gone, and where it was.
    const bool dropped = d->my != nullptr, wasCutOff = cutOff_;
    const Node was = on_;
    std::optional<Error> outage;
    try {
        connectNow();
    } catch (const Error& e) {
        if (!e.isConnectionLost() && !e.isNodeCutOff()) throw;
        if (e.isNodeCutOff()) cutOff_ = true;
        outage = e;
    }
    // An outage the operator heard of ends once its node is with the others
    // again, not while it only says so (withOthers).
    if (!outage && !cutOff_ && (!toldBefore || withOthers())) {
        told_ = false;
        // Gone on through another node of the list: said once (the error
        // that found the outage may have said it already).
        if (dropped && !(on_ == was) && !(on_ == promised_) && nodes().size() > 1)
            tell(Error(wasCutOff ? 1047u : unsigned(CR_CONN_HOST_ERROR), QString())
                     .decided(was.host + QLatin1Char(':') + QString::number(was.port), node()));
        promised_ = {};
        return;
    }
    if (!outage) outage = Error(1047, QStringLiteral("The database node is cut off from the other database nodes"));
    told_ = toldBefore;
    if (!onWindow()) {
        // Back on a node that is still joining the others: the outage began
        // with the lost connection, already reported; wait for its end
        // without a word. A server that cannot be reached is said each time.
        if (cutOff_ && mayWait) return waitForNode();
        throw *outage;
    }
    // With a window: the operator is told once per outage; after that each
    // action waits behind the waiting panel.
    if (!mayWait) throw *outage;
    if (!told_) {
        told_ = true;
        throw outage->decided(awaited());
    }
    waitForNode();
}

void Connection::waitForNode() {
    Raise busy(waiting_);
    const Over over{onWindow() ? waiting : nullptr};
    QElapsedTimer waited;
    waited.start();
    int pause = 100;
    for (;;) {
        // A fresh session each time: one begun while the node was not
        // ready may lack its settings.
        try {
            connectNow();
            if (!cutOff_ && withOthers()) {
                told_ = false;
                return;
            }
        } catch (const Error& e) {
            if (!e.isConnectionLost() && !e.isNodeCutOff()) throw;
            if (e.isNodeCutOff()) cutOff_ = true;
        }
        if (onWindow()) {
            // The operator sees the wait and ends it when he will.
            const QString what = cutOff_ ? QStringLiteral("This workstation's database node %1 is cut off from the other database nodes.")
                                               .arg(awaited())
                                         : QStringLiteral("The database server at %1 cannot be reached.").arg(awaited());
            Raise paused(laneBusy_);   // a call the pause lets in is refused
            if (!waiting->pause(what, waited.elapsed(), pause))
                throw Error(0, QStringLiteral("Waiting for the database was cancelled: nothing was done."));
        } else {
            if (waited.elapsed() + pause > settings_.nodeWaitMs) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        pause = std::min(pause * 2, 1000);
    }
    // Still cut off: said again, once per wait.
    throw Error(1047, QStringLiteral("The database node has not rejoined the others after %1 seconds")
                          .arg(settings_.nodeWaitMs / 1000));
}

// Where a node stands in the list; one outside it stands after them all.
size_t Connection::rank(const Node& n) const {
    const std::vector<Node> list = nodes();
    return size_t(std::find(list.begin(), list.end(), n) - list.begin());
}

bool Connection::homeDue() const {
    if (!d->my || txDepth_ > 0 || rank(on_) == 0) return false;
    return !probed_.isValid() || probed_.elapsed() >= settings_.homeProbeMs;
}

// On a later node of the list (or one outside it): an earlier node that
// takes work again gets the session back, so that a branch writes through
// one node. At once (the login) ...
void Connection::goHome() {
    probed_.start();
    for (const Node& n : nodes()) {
        if (n == on_) return;
        std::optional<Error> failed;
        bool ready = false;
        MYSQL* my = dialNode(n, failed, &ready);
        if (!my) continue;
        // Not ready, or something began on the session meanwhile: stay.
        if (!ready || txDepth_ > 0) {
            mysql_close(my);
            if (txDepth_ > 0) return;
            continue;
        }
        takeHome(my, n);
        return;
    }
}

void Connection::takeHome(MYSQL* my, const Node& n) {
    try {
        adopt(my, n);
    } catch (const Error&) {
        // That session would not take its settings: the first node that works.
        connectNow();
    }
}

// ... or beside the operator's actions: the earlier nodes are tried on
// another thread, and the next check moves to the first that took work.
void Connection::homeward() {
    if (d->probe.valid() && d->probe.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        const Impl::Found f = d->probe.get();
        if (f.my && txDepth_ == 0 && d->my && rank(f.node) < rank(on_)) {
            takeHome(f.my, f.node);
            // It took work when the look found it, maybe a while ago: one
            // that does not now (setUp asked again) is left for the first
            // node that does, before the operator's work meets it.
            if (cutOff_) {
                try {
                    connectNow();
                } catch (const Error&) {
                    // The next statement meets the outage and tells it.
                }
            }
        } else if (f.my) {
            mysql_close(f.my);
        }
    }
    if (d->probe.valid() || !homeDue()) return;
    probed_.start();
    std::vector<Node> before;
    for (const Node& n : nodes()) {
        if (n == on_) break;
        before.push_back(n);
    }
    d->probe = std::async(std::launch::async, [s = settings_, before]() {
        for (const Node& n : before) {
            std::optional<Error> failed;
            bool ready = false;
            if (MYSQL* my = dial(s, n.host, n.port, failed, &ready)) {
                if (ready) return Impl::Found{my, n};
                mysql_close(my);
            }
        }
        return Impl::Found{};
    });
}

void Connection::useNodes(const QStringList& list) {
    settings_.nodes = list;
    probed_.invalidate();
    if (homeDue()) goHome();
}

}  // namespace db
