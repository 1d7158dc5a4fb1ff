// The watch over statements waiting for their answer: a silent node given up, a Cancel that drops the session.
#include "platform/db/Internal.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace db {

namespace live {

std::shared_ptr<Watch> Watch::get() {
    static const std::shared_ptr<Watch> one = std::make_shared<Watch>();
    return one;
}

Watch::~Watch() {
    {
        std::lock_guard<std::mutex> hold(m_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Watch::add(const std::shared_ptr<Flight>& f) {
    std::lock_guard<std::mutex> hold(m_);
    flights_.push_back(f);
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
}

void Watch::remove(const Flight* f) {
    std::lock_guard<std::mutex> hold(m_);
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(), [f](const auto& x) { return x.get() == f; }), flights_.end());
}

void Watch::loop() {
    std::unique_lock<std::mutex> hold(m_);
    while (!quit_) {
        cv_.wait_for(hold, std::chrono::milliseconds(100));
        if (quit_) break;
        const std::vector<std::shared_ptr<Flight>> now = flights_;
        hold.unlock();
        for (const auto& f : now) look(*f);
        closeIdle();
        hold.lock();
    }
}

// Takes in a look that has ended.
void Watch::harvest(Probe& p) {
    if (p.running.valid() && p.running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Heard h = p.running.get();
        if (h.at == Clock::time_point{}) return;
        p.answered = std::max(p.answered, h.at);
        p.asked = p.started;
        p.locked = std::move(h.locked);
        p.listed = h.listed;
    }
}

// A session nothing has waited on for a while is closed, off the watch's
// thread (closing says goodbye to a server that may not answer).
void Watch::closeIdle() {
    const auto now = Clock::now();
    for (auto& [where, p] : probes_) {
        harvest(p);
        if (!p.running.valid() && p.line->my && now - p.started >= kLineIdle)
            p.running = std::async(std::launch::async, [line = p.line] {
                line->close();
                return Heard{};
            });
    }
}

void Watch::look(Flight& f) {
    Clock::time_point sent;
    Settings node;
    unsigned long session = 0;
    {
        std::lock_guard<std::mutex> hold(f.m);
        if (f.fd < 0 || f.gaveUp || f.node.timeoutSeconds == 0) return;
        sent = f.sent;
        node = f.node;
        session = f.session;
    }
    const Clock::duration hang = std::chrono::seconds(node.timeoutSeconds);
    const auto now = Clock::now();
    // Soon enough that the waiting panel, when it shows, says what the wait is.
    if (now - sent < std::min<Clock::duration>(std::chrono::milliseconds(300), hang / 2)) return;
    Probe& p = probes_[node.host.toStdString() + ':' + std::to_string(node.port)];
    harvest(p);
    // Only a look begun after the statement was sent knows about it.
    if (p.asked >= sent && p.answered >= sent) {
        const bool locked = std::find(p.locked.begin(), p.locked.end(), session) != p.locked.end();
        std::lock_guard<std::mutex> hold(f.m);
        if (f.sent == sent) {
            f.lockWait = locked;
            f.unseen = !p.listed;
        }
    }
    // Asked several times within the set time, so that a node that
    // answers is never taken for one that does not.
    const Clock::duration every = std::clamp<Clock::duration>(hang / 4, std::chrono::milliseconds(100), std::chrono::seconds(1));
    if (!p.running.valid() && now - p.started >= every) {
        p.started = now;
        p.running = std::async(std::launch::async, [node, line = p.line] { return heard(node, *line); });
    }
    if (now - std::max(sent, p.answered) < hang) return;
    std::lock_guard<std::mutex> hold(f.m);
    if (f.fd >= 0 && f.sent == sent && !f.gaveUp) {
        ::shutdown(f.fd, SHUT_RDWR);
        f.gaveUp = true;
    }
}

// When the node answered the watch's session, and which sessions there
// wait for a lock (an InnoDB row, or a table another session holds);
// never: the epoch. A server that answers with a refusal of its own (an
// account without the right to see the others' sessions, a node cut off)
// answers all the same. The session kept from an earlier look is used
// again; one that is gone (the node restarted, the session timed out) is
// made again.
Watch::Heard Watch::heard(Settings s, Line& line) {
    static const char ask[] =
        "select trx_mysql_thread_id from information_schema.innodb_trx where trx_state = 'LOCK WAIT' "
        "union select id from information_schema.processlist where state like 'Waiting for%lock'";
    for (int round = 0; round < 2; ++round) {
        if (!line.my) {
            s.database.clear();
            s.readTimeoutSeconds = s.timeoutSeconds;
            std::optional<Error> failed;
            line.my = dial(s, s.host, s.port, failed, nullptr);
            if (!line.my) return {failed && failed->code() < 2000 ? Clock::now() : Clock::time_point{}, {}};
        }
        if (mysql_real_query(line.my, ask, sizeof ask - 1) == 0) {
            Heard h{Clock::now(), {}, true};
            if (MYSQL_RES* res = mysql_store_result(line.my)) {
                while (MYSQL_ROW row = mysql_fetch_row(res))
                    if (row[0]) h.locked.push_back(std::strtoul(row[0], nullptr, 10));
                mysql_free_result(res);
            }
            return h;
        }
        const unsigned code = mysql_errno(line.my);
        if (code != 0 && code < 2000) return {Clock::now(), {}};
        line.close();
    }
    return {};
}

}  // namespace live

bool Connection::stop(bool on) {
    std::lock_guard<std::mutex> hold(d->flight->m);
    d->flight->stopped = on;
    if (!on || d->flight->fd < 0 || d->flight->gaveUp) return false;
    d->flight->drop();
    return true;
}

// The server notices a client gone only as it answers: a statement of a
// session shut for Cancel (a lock wait, a long read, a call that commits)
// would go on there. The next session on that server ends it, rolling back
// what it began.
void Connection::endDropped() {
    Node was;
    quint64 id = 0;
    {
        std::lock_guard<std::mutex> hold(d->flight->m);
        id = std::exchange(d->flight->dropped, 0);
        was = {d->flight->droppedHost, d->flight->droppedPort};
    }
    if (id == 0 || !(was == on_)) return;
    try {
        exec(QStringLiteral("kill ?"), {id});
    } catch (const Error& e) {
        if (e.isConnectionLost()) throw;   // ended already otherwise
    }
}

}  // namespace db
