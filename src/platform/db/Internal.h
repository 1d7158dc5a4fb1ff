#pragma once
// What the database layer's files share: a result's block, the connection's insides, the calls every statement goes through.
#include "platform/db/Db.h"
#include "platform/db/WindowThread.h"

#include <mysql.h>
#include <errmsg.h>

#include <poll.h>
#include <sys/socket.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace db {

// A result's values: a row's cells after the row before, the texts and bytes
// end to end, and each distinct date and time once.
struct Block {
    struct Cell {
        quint64 v = 0;   // Int: the value; Text, Bytes: where its bytes begin; Time: the index of its time
        quint32 n = 0;   // Text, Bytes: how many bytes
        Field::Kind kind = Field::Null;
    };
    std::shared_ptr<const Columns> cols;
    int width = 0;
    std::vector<Cell> cells;
    std::string bytes;
    std::vector<Stamp> times;
    // The local date-times asked for, made once each (an invalid one: not yet).
    mutable std::mutex localsMutex;
    mutable std::vector<QDateTime> locals;

    void addBytes(Field::Kind kind, const char* p, size_t n) {
        cells.push_back(Cell{bytes.size(), quint32(n), kind});
        bytes.append(p, n);
    }
    void addInt(qint64 i) { cells.push_back(Cell{quint64(i), 0, Field::Int}); }
    void addNull() { cells.push_back(Cell{}); }
    void addTime(int index) {
        if (index < 0) addNull();
        else cells.push_back(Cell{quint64(index), 0, Field::Time});
    }
    static Row row(const std::shared_ptr<const Block>& b, int r) {
        Row out;
        out.b_ = b;
        out.row_ = r;
        return out;
    }
};

namespace detail {

struct ParamBuf {
    QByteArray data;
    long long i = 0;
    double d = 0;
    unsigned long len = 0;
    my_bool isNull = 0;
};

// Defined with the statements (Statements.cpp).
[[noreturn]] void failStmt(MYSQL_STMT* s, MYSQL* my);
void drainResults(MYSQL_STMT* s, MYSQL* my);

// Defined with the readers of an answer's rows (Reader.cpp).
Result fetchAll(MYSQL_STMT* s, MYSQL* my);
Result fetchText(MYSQL_RES* res);

// A new session with one server (Db.cpp).
MYSQL* dial(const Settings& s, const QString& host, unsigned port, std::optional<Error>& failed, bool* ready);

struct Raise {
    bool& flag;
    bool was;
    explicit Raise(bool& f) : flag(f), was(f) { flag = true; }
    ~Raise() { flag = was; }
};

// Ends the window's side of a wait, however the wait ends.
struct Over {
    Waiting* w;
    ~Over() {
        if (w) w->over();
    }
};

}  // namespace detail

using detail::dial;
using detail::drainResults;
using detail::failStmt;
using detail::fetchAll;
using detail::fetchText;
using detail::Over;
using detail::ParamBuf;
using detail::Raise;

// The threads and watches behind the connections, kept apart by a name of
// their own (the connection's parts hold them).
namespace live {

using Clock = std::chrono::steady_clock;

// One connection's statement waiting for its answer, as the watch sees it.
struct Flight {
    std::mutex m;
    int fd = -1;             // the socket of the statement waiting; -1: none
    Clock::time_point sent;
    Settings node;           // where it waits: host, port, the account, the timeouts
    bool gaveUp = false;     // shut by the watch
    bool cancelled = false;  // shut for the operator's Cancel
    bool stopped = false;    // every statement is shut as it is sent (Connection::stop)
    quint64 session = 0;     // the server's number of the session it waits on
    // A session shut for Cancel while a statement waited: the server goes on
    // with the statement until it answers, so the next session ends it.
    quint64 dropped = 0;
    QString droppedHost;
    unsigned droppedPort = 0;
    void drop() {
        ::shutdown(fd, SHUT_RDWR);
        cancelled = true;
        dropped = session;
        droppedHost = node.host;
        droppedPort = node.port;
    }
    bool lockWait = false;   // its node answers, and it waits for a row or table another session holds
    // Its node answers, and whether it waits for another session cannot be
    // seen (the account may not list the others' sessions: no PROCESS right).
    bool unseen = false;
};

// Watches every connection's statements that wait for an answer. One that
// has waited a moment has its node asked, on a session of the watch's own,
// whether it answers at all, and which sessions wait for a lock another
// holds (so that the window can say so); a node that has answered neither the statement
// nor the watch for Settings::timeoutSeconds is given up: the statement's
// socket is shut, and the statement fails at once as a lost connection. A
// slow statement (a lock wait, a large list) on a node that answers waits on.
// The watch's session with a node is kept and pinged while statements wait
// there (a new session each second would be a storm of connections on a busy
// server), and closed once nothing has waited there for a while.
class Watch {
public:
    static std::shared_ptr<Watch> get();
    ~Watch();
    void add(const std::shared_ptr<Flight>& f);
    void remove(const Flight* f);

private:
    // The watch's own session with a node; used by one look at a time.
    struct Line {
        MYSQL* my = nullptr;
        void close() {
            if (my) mysql_close(my);
            my = nullptr;
        }
        ~Line() { close(); }
    };
    // What a look heard: when the node answered (never: the epoch), and the
    // sessions waiting for a lock there.
    struct Heard {
        Clock::time_point at;
        std::vector<unsigned long> locked;
        bool listed = false;   // the sessions that wait for a lock could be listed
    };
    struct Probe {
        Clock::time_point started, answered;
        Clock::time_point asked;              // when the look whose sessions are below began
        std::vector<unsigned long> locked;
        bool listed = false;
        std::future<Heard> running;
        std::shared_ptr<Line> line = std::make_shared<Line>();
    };
    static constexpr std::chrono::seconds kLineIdle{30};

    void loop();
    static void harvest(Probe& p);
    void closeIdle();
    void look(Flight& f);
    static Heard heard(Settings s, Line& line);

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<Flight>> flights_;
    std::map<std::string, Probe> probes_;   // the watch's thread alone
    std::thread thread_;
    bool quit_ = false;
};

// The thread a window's connection runs its calls on, one at a time. A
// handler's statements come one after another: each side looks for the
// other's word for a moment before it sleeps, so that a quick statement
// costs no more than a few microseconds for the hand-over.
class Lane {
public:
    ~Lane();
    void post(std::function<void()> job);
    // Whether the job posted last has ended, waiting up to ms for it.
    bool wait(int ms);

private:
    template <class P> static void spin(P&& done);
    void loop();
    std::thread thread_;
    std::mutex m_;
    std::condition_variable wake_, ended_;
    std::function<void()> job_;
    std::atomic<bool> pending_{false}, posted_{false};
    bool quit_ = false;
};

}  // namespace live

using live::Clock;
using live::Flight;
using live::Lane;
using live::Watch;

struct Connection::Impl {
    MYSQL* my = nullptr;
    // Prepared statements kept by their text; a busy system repeats a few
    // hundred statements. A new one is prepared and executed in one round
    // trip, then executed alone the next times.
    QHash<QString, MYSQL_STMT*> cache;
    std::list<QString> order;
    bool directPrepare = false;   // the server takes a prepare and its execution together
    bool arrays = false;          // the server runs a statement for many rows sent at once

    // The look for an earlier node of the list, while it runs: a session
    // with the first that takes work, or none.
    struct Found {
        MYSQL* my = nullptr;
        Node node;
    };
    std::future<Found> probe;

    QElapsedTimer used;   // since the last statement that was answered
    int answered = 0;     // statements of the last batch that answered without an error

    // The window's calls run here (Connection::waiting set).
    Lane lane;
    // Whether the window's wait went by without its events being run, and
    // since when (ms of `clock`).
    QElapsedTimer clock;
    qint64 burstFrom = 0, lastEnd = -1000;
    // A save runs again after a lock wait ran out: its waits are one wait
    // for the operator, told in the lock wait's words until it ends.
    bool lockWaitAgain = false;
    // The statement waiting for its answer, watched.
    std::shared_ptr<Watch> watch = Watch::get();
    std::shared_ptr<Flight> flight = std::make_shared<Flight>();
    // While a statement waits (nested calls reset `sent` and clear it at their end).
    void flying(bool on) {
        std::lock_guard<std::mutex> hold(flight->m);
        if (on && my) {
            flight->fd = int(mysql_get_socket(my));
            flight->sent = Clock::now();
            flight->gaveUp = flight->cancelled = flight->lockWait = flight->unseen = false;
            flight->session = mysql_thread_id(my);
            // A Cancel that came between two statements stops the next one before it leaves.
            if (flight->stopped) {
                ::shutdown(flight->fd, SHUT_RDWR);
                flight->cancelled = true;
            }
        } else {
            flight->fd = -1;
        }
    }
    // The statement in flight waits for a lock another session holds.
    bool lockWait() {
        std::lock_guard<std::mutex> hold(flight->m);
        return flight->fd >= 0 && flight->lockWait;
    }
    // Its node answers, and what the statement waits for cannot be seen.
    bool answersUnseen() {
        std::lock_guard<std::mutex> hold(flight->m);
        return flight->fd >= 0 && flight->unseen && !flight->lockWait;
    }
    // Why the statement in flight was shut: given up, cancelled, or neither.
    Error::Why shut() {
        std::lock_guard<std::mutex> hold(flight->m);
        return flight->gaveUp ? Error::Why::GivenUp : flight->cancelled ? Error::Why::Cancelled : Error::Why::Server;
    }
    // The operator's Cancel: the statement in flight ends at once.
    void cancel() {
        std::lock_guard<std::mutex> hold(flight->m);
        cancelled = true;
        if (flight->fd >= 0 && !flight->gaveUp) flight->drop();
    }
    bool cancelled = false;   // the wait of the call on the lane was cancelled

    [[noreturn]] void fail() const { throw Error(mysql_errno(my), QString::fromUtf8(mysql_error(my))); }
    void requireOpen() const {
        if (!my) throw Error(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected to the database server"));
    }
    // The server has not closed the session: no unsolicited bytes, no end of
    // stream waiting on the socket. Costs no round trip.
    bool socketOpen() const {
        const auto fd = mysql_get_socket(my);
        if (fd < 0) return false;
        pollfd p{int(fd), POLLIN, 0};
        const int n = ::poll(&p, 1, 0);
        return n == 0;
    }

    void dropCache() {
        for (auto* s : std::as_const(cache)) mysql_stmt_close(s);
        cache.clear();
        order.clear();
    }

    void forget(const QString& sql) {
        auto it = cache.find(sql);
        if (it != cache.end()) {
            mysql_stmt_close(it.value());
            cache.erase(it);
            order.remove(sql);
        }
    }

    // Before a new statement is sent: closing a statement is itself a
    // command to the server, so it never runs while another's rows wait.
    void makeRoom() {
        while (cache.size() >= 128) forget(order.front());
    }

    void keep(const QString& sql, MYSQL_STMT* s) {
        cache.insert(sql, s);
        order.push_back(sql);
    }

    // Sends the statement with its values bound and waits for its answer.
    MYSQL_STMT* run(const QString& sql, const Params& params, std::vector<MYSQL_BIND>& binds, std::vector<ParamBuf>& bufs,
                    Stats& stats);
};

// A call of the window's that waits for the network runs on the
// connection's thread; the window waits for it as awaitLane says.
template <class F>
auto Connection::onLane(const QString& what, F&& run) -> decltype(run()) {
    using R = decltype(run());
    if (!onWindow()) {
        window::inPlace(what.isEmpty() ? "a statement" : "connecting");
        return run();
    }
    if (laneBusy_)
        throw Error(0, QStringLiteral("The workstation is still waiting for the database to answer the action before: "
                                      "try again once it has."));
    Raise busy(laneBusy_);
    d->cancelled = false;
    std::exception_ptr failed;
    if constexpr (std::is_void_v<R>) {
        d->lane.post([&] {
            try {
                run();
            } catch (...) {
                failed = std::current_exception();
            }
        });
        awaitLane(what);
        if (failed) std::rethrow_exception(failed);
    } else {
        std::optional<R> out;
        d->lane.post([&] {
            try {
                out.emplace(run());
            } catch (...) {
                failed = std::current_exception();
            }
        });
        awaitLane(what);
        if (failed) std::rethrow_exception(failed);
        return std::move(*out);
    }
}

// A statement waiting for its answer, in the watch's sight. Shut by the
// watch (its server silent for the set time) it fails as given up, and its
// node is left for the next of the list for a while; shut for the
// operator's Cancel, as cancelled. Either way the session is gone.
template <class F>
auto Connection::watched(F&& run) -> decltype(run()) {
    d->flying(true);
    struct Land {
        Impl& i;
        ~Land() { i.flying(false); }
    } land{*d};
    try {
        return run();
    } catch (const Error& e) {
        const Error::Why why = d->shut();
        if (why == Error::Why::Server) throw;
        Error out(CR_SERVER_LOST, why == Error::Why::Cancelled
                                      ? QStringLiteral("Waiting for the database was cancelled.")
                                      : QStringLiteral("The database server at %1 gave no sign of life for %2 seconds.")
                                            .arg(node())
                                            .arg(settings_.timeoutSeconds));
        out.because(why);
        if (why == Error::Why::GivenUp) {
            hung_.erase(std::remove_if(hung_.begin(), hung_.end(), [&](const auto& h) { return h.first == on_; }), hung_.end());
            hung_.push_back({on_, age_.elapsed()});
        }
        close();
        throw out;
    }
}

// A node cut off from the others answers 1047 to most statements; the
// outage is noted, so that the next ensureConnected waits for its end.
// Every call that waits for the network goes through here: on the window's
// thread it runs on the connection's, and the watch sees it waiting.
template <class F>
auto Connection::noting(F&& run) -> decltype(run()) {
    try {
        return onLane(QString(), [&] { return watched(run); });
    } catch (const Error& e) {
        if (e.isNodeCutOff()) cutOff_ = true;
        // It reaches the operator: the outage has been told. A quiet wait's
        // error reaches no one (the tick's log-off), and the outage stays untold.
        if ((e.isNodeCutOff() || e.isConnectionLost()) && quiet_ == 0) told_ = true;
        if (!e.isOutage() || !onWindow()) throw;
        Error out = e;
        decide(out);
        throw out;
    }
}

// Runs a statement with its values bound and lets `read` take its answer;
// the statement is then ready for its next run (or forgotten after a failure).
template <class F>
auto Connection::prepared(const QString& sql, const Params& params, F&& read) {
    return noting([&] {
        std::vector<MYSQL_BIND> binds;
        std::vector<ParamBuf> bufs;
        try {
            if (faults) injected(false, sql);
            MYSQL_STMT* s = d->run(sql, params, binds, bufs, stats_);
            auto out = read(s);
            lastInsertId_ = mysql_stmt_insert_id(s);
            mysql_stmt_free_result(s);
            drainResults(s, d->my);
            d->used.start();
            if (cluster_ && txDepth_ > 0) guardTransaction();
            if (faults) injected(true, sql);
            return out;
        } catch (...) {
            d->forget(sql);
            throw;
        }
    });
}

}  // namespace db
