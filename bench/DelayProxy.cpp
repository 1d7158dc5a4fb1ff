#include "DelayProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace bench {

namespace {
using Clock = std::chrono::steady_clock;

int connectTo(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0) return -1;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && connect(fd, res->ai_addr, res->ai_addrlen) != 0) {
        close(fd);
        fd = -1;
    }
    freeaddrinfo(res);
    if (fd >= 0) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}
}  // namespace

// One client connection: two directions, each a reader that stamps chunks and
// a writer that sends them once their half round trip has passed.
struct DelayProxy::Link {
    struct Direction {
        int from = -1, to = -1;
        bool fromClient = false;
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::pair<Clock::time_point, std::string>> queue;
        Clock::time_point lineFree{};   // when the line has sent what it holds (reader only)
        bool ended = false;
        std::thread reader, writer;
    };
    DelayProxy& proxy;
    int client, server;
    Direction up, down;   // client to server, server to client
    std::atomic<bool> serverSpokeLast{true};
    std::atomic<std::uint32_t> id{0};

    Link(DelayProxy& p, int c, int s) : proxy(p), client(c), server(s) {
        up.from = c;
        up.to = s;
        up.fromClient = true;
        down.from = s;
        down.to = c;
        for (Direction* d : {&up, &down}) {
            d->reader = std::thread([this, d] {
                prctl(PR_SET_TIMERSLACK, 1UL);
                read(*d);
            });
            d->writer = std::thread([this, d] {
                prctl(PR_SET_TIMERSLACK, 1UL);
                write(*d);
            });
        }
    }
    ~Link() {
        shutdown(client, SHUT_RDWR);
        shutdown(server, SHUT_RDWR);
        for (Direction* d : {&up, &down}) {
            {
                std::lock_guard<std::mutex> l(d->m);
                d->ended = true;
            }
            d->cv.notify_all();
            d->reader.join();
            d->writer.join();
        }
        close(client);
        close(server);
    }

    // The server's greeting: protocol 10, its version ended by a zero byte,
    // then the connection's id in four bytes, lowest first; further on its
    // capabilities, MariaDB's own in the last four bytes of the filler.
    void greeting(const char* p, ssize_t n) {
        if (n < 10 || p[4] != 10) return;
        const char* end = static_cast<const char*>(memchr(p + 5, 0, size_t(n - 5)));
        if (!end || end + 5 > p + n) return;
        const auto* b = reinterpret_cast<const unsigned char*>(end + 1);
        const std::uint32_t id = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        this->id = id;
        if (end + 1 + 31 <= p + n) {
            std::uint64_t caps = std::uint64_t(b[13]) | std::uint64_t(b[14]) << 8 | std::uint64_t(b[18]) << 16 | std::uint64_t(b[19]) << 24;
            if (!(caps & 1)) caps |= std::uint64_t(le32(b + 27)) << 32;
            serverCaps = caps;
        }
        std::lock_guard<std::mutex> l(proxy.idsMutex_);
        proxy.ids_.push_back(id);
    }
    static std::uint32_t le32(const unsigned char* b) {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }

    // One direction's bytes cut into packets, whatever the chunks: each
    // packet's sequence number, length and first bytes at its end; a payload
    // asked for at its start is kept whole.
    struct Packets {
        // Room for an OK packet's info text ("Rows matched: N  Changed: M
        // Warnings: W") after its counts and status.
        static constexpr size_t kHead = 128;
        unsigned char header[4];
        int headerHas = 0;
        size_t remaining = 0, length = 0;
        bool inPayload = false, keeping = false;
        unsigned char head[kHead];
        size_t headHas = 0;
        std::string kept;
        bool starting = false;
        // `start(seq, length, first byte)` once the payload's first byte is
        // there: whether to keep it whole; `end(seq, length, head, head's size, kept)`.
        template <class Start, class End>
        void feed(const char* p, ssize_t n, Start start, End end) {
            for (ssize_t i = 0; i < n || (inPayload && remaining == 0);) {
                if (!inPayload) {
                    header[headerHas++] = static_cast<unsigned char>(p[i++]);
                    if (headerHas < 4) continue;
                    headerHas = 0;
                    remaining = length = size_t(header[0]) | size_t(header[1]) << 8 | size_t(header[2]) << 16;
                    inPayload = true;
                    headHas = 0;
                    kept.clear();
                    keeping = false;
                    starting = length > 0;
                    if (!starting) start(header[3], 0, 0);
                } else if (remaining > 0) {
                    if (starting) {
                        starting = false;
                        keeping = start(header[3], length, static_cast<unsigned char>(p[i]));
                    }
                    const size_t take = std::min(remaining, size_t(n - i));
                    const size_t toHead = std::min(take, kHead - headHas);
                    std::memcpy(head + headHas, p + i, toHead);
                    headHas += toHead;
                    if (keeping) kept.append(p + i, take);
                    remaining -= take;
                    i += ssize_t(take);
                }
                if (inPayload && remaining == 0) {
                    inPayload = false;
                    end(header[3], length, head, headHas, kept);
                }
            }
        }
    };
    Packets upPackets, downPackets;

    // What the server answers to each command, in the order the commands
    // went: the client may send several before it reads (a prepare and its
    // execution together).
    enum class Answer { Result, Prepare, Rows, One };
    std::mutex answersMutex;
    std::deque<Answer> answers;
    std::atomic<std::uint64_t> serverCaps{0}, clientCaps{0};

    // The client's packets: a command starts a sequence (number 0); an array
    // execute (0xFA) is kept whole when asked.
    // A compressed session (after its login) is not followed packet by
    // packet: each chunk the client sends after the server spoke is a round
    // trip, and its rows are not counted.
    std::atomic<bool> compressed{false};
    // A session opened without a database is the program's watch, looking
    // at the server's sessions while a statement waits: background work on
    // a thread of its own, not the action's. It is not counted, and its
    // connection is not one of those whose statements a capture reads.
    std::atomic<bool> aside{false};
    bool loginWaits = false;   // the login's round trip, counted once its database is known
    static bool namesDatabase(const std::string& login) {
        const auto* b = reinterpret_cast<const unsigned char*>(login.data());
        const size_t n = login.size();
        if (n < 32) return true;
        const std::uint32_t caps = le32(b);
        if (!(caps & 8)) return false;   // CLIENT_CONNECT_WITH_DB
        size_t at = 32;
        while (at < n && b[at]) ++at;   // the user
        if (++at >= n) return false;
        if (caps & (1u << 21)) {   // the auth data's length as a length-encoded integer
            std::uint64_t len = 0;
            if (!lenenc(b, n, at, len)) return true;
            at += size_t(len);
        } else if (caps & (1u << 15)) {
            at += 1 + size_t(b[at]);
        } else {
            while (at < n && b[at]) ++at;
            ++at;
        }
        return at < n && b[at] != 0;
    }
    void setAside() {
        aside = true;
        std::lock_guard<std::mutex> l(proxy.idsMutex_);
        proxy.ids_.erase(std::remove(proxy.ids_.begin(), proxy.ids_.end(), id.load()), proxy.ids_.end());
    }
    void packets(const char* p, ssize_t n) {
        if (compressed) {
            if (serverSpokeLast.exchange(false) && !aside) ++proxy.roundTrips_;
            return;
        }
        upPackets.feed(
            p, n,
            [&](unsigned seq, size_t length, unsigned char first) {
                // A round trip: a packet that waits for an answer, sent after
                // the server last spoke. Quit, long data and closing a
                // statement wait for none.
                const bool waits = !(seq == 0 && length > 0 && (first == 0x01 || first == 0x18 || first == 0x19));
                const bool login = seq == 1 && !clientCaps;
                if (waits && serverSpokeLast.exchange(false)) {
                    if (login) loginWaits = true;
                    else if (!aside) ++proxy.roundTrips_;
                }
                return login || command(seq, length, first);
            },
            [&](unsigned seq, size_t, const unsigned char* head, size_t has, std::string& kept) {
                if (seq == 1 && has >= 32 && !clientCaps) {
                    std::uint64_t caps = le32(head);
                    if (!(caps & 1)) caps |= std::uint64_t(le32(head + 28)) << 32;
                    clientCaps = caps;
                    if (caps & serverCaps.load() & 32) compressed = true;   // CLIENT_COMPRESS, from the next packet on
                    if (!namesDatabase(kept)) setAside();
                    else if (std::exchange(loginWaits, false)) ++proxy.roundTrips_;
                    kept = std::string();
                    return;
                }
                if (seq == 0 && has > 0 && head[0] == 0xFA && !kept.empty()) {
                    std::lock_guard<std::mutex> l(proxy.idsMutex_);
                    proxy.bulk_.push_back({id.load(), std::move(kept)});
                    kept = std::string();
                }
            });
    }
    // A command seen: the answer it waits for; whether to keep it whole.
    bool command(unsigned seq, size_t length, unsigned char first) {
        if (seq != 0 || length == 0) return false;
        noted(first);
        Answer a = Answer::One;
        switch (first) {
        case 0x01: case 0x18: case 0x19: return false;   // quit, long data, close: no answer
        case 0x03: case 0x17: case 0xFA: a = Answer::Result; break;
        case 0x16: a = Answer::Prepare; break;
        case 0x1C: a = Answer::Rows; break;
        default: break;
        }
        {
            std::lock_guard<std::mutex> l(answersMutex);
            answers.push_back(a);
        }
        return first == 0xFA && proxy.keepArrays_ && length < 0xFFFFFF;
    }
    void noted(unsigned char first) {
        if (!proxy.keepArrays_ || aside) return;
        std::lock_guard<std::mutex> l(proxy.idsMutex_);
        proxy.commands_.push_back({id.load(), first});
    }

    // The server's answers followed packet by packet, counting result rows.
    enum class State { Idle, First, Columns, ColumnsEof, Rows, Skip } state = State::Idle;
    std::uint64_t left = 0;
    bool continued = false;
    bool both(std::uint64_t flag) const { return (serverCaps.load() & clientCaps.load() & flag) != 0; }
    static bool lenenc(const unsigned char* h, size_t has, size_t& at, std::uint64_t& v) {
        if (at >= has) return false;
        const unsigned char b = h[at++];
        const int bytes = b < 0xFB ? 0 : b == 0xFC ? 2 : b == 0xFD ? 3 : b == 0xFE ? 8 : -1;
        if (bytes < 0 || at + size_t(bytes) > has) return false;
        v = bytes ? 0 : b;
        for (int k = 0; k < bytes; ++k) v |= std::uint64_t(h[at++]) << (8 * k);
        return true;
    }
    // The status of an OK or EOF packet says whether another result follows.
    static bool moreResults(const unsigned char* h, size_t has, size_t length, bool deprecateEof) {
        std::uint64_t v = 0;
        size_t at = 1;
        if (h[0] == 0xFE && (!deprecateEof || length < 7)) return has >= 5 && (h[3] & 8);
        if (!lenenc(h, has, at, v) || !lenenc(h, has, at, v) || at + 2 > has) return false;
        return h[at] & 8;
    }
    // The rows an OK packet says changed. With found rows asked for, its
    // count is the rows an UPDATE matched, changed or not: an UPDATE's info
    // text tells the rows it changed.
    std::uint64_t changedRows(const unsigned char* h, size_t has, size_t length) const {
        size_t at = 1;
        std::uint64_t affected = 0, id = 0;
        if (!lenenc(h, has, at, affected) || !lenenc(h, has, at, id) || at + 4 > has) return affected;
        at += 4;   // status and warnings
        size_t end = std::min(has, length);
        if (both(1ull << 23)) {   // CLIENT_SESSION_TRACK: the info as a length-encoded string, when there is one
            std::uint64_t len = 0;
            if (at >= end || !lenenc(h, end, at, len)) return affected;
            end = std::min(end, at + size_t(len));
        }
        static constexpr char kMatched[] = "Rows matched: ", kChanged[] = "Changed: ";
        const std::string info(reinterpret_cast<const char*>(h + at), end > at ? end - at : 0);
        if (info.rfind(kMatched, 0) != 0) return affected;
        const size_t c = info.find(kChanged);
        if (c == std::string::npos) return affected;
        return std::strtoull(info.c_str() + c + sizeof kChanged - 1, nullptr, 10);
    }
    void answer(size_t length, const unsigned char* h, size_t has) {
        const bool wasContinued = continued;
        continued = length == 0xFFFFFF;
        if (wasContinued) return;   // the rest of a long packet
        const std::uint64_t deprecateEof = 1ull << 24, cacheMetadata = 1ull << 36;
        if (state == State::Idle) {
            Answer a;
            {
                std::lock_guard<std::mutex> l(answersMutex);
                if (answers.empty()) return;   // the greeting and the login's exchange
                a = answers.front();
                answers.pop_front();
            }
            if (a == Answer::One) return;
            state = a == Answer::Result ? State::First : a == Answer::Rows ? State::Rows : State::Skip;
            if (a == Answer::Prepare) {
                // OK, statement id, columns, parameters: their definitions follow, each list ended by an EOF.
                if (has < 9 || h[0] != 0x00) {
                    state = State::Idle;
                    return;
                }
                const std::uint64_t columns = h[5] | unsigned(h[6]) << 8, params = h[7] | unsigned(h[8]) << 8;
                const std::uint64_t eof = both(deprecateEof) ? 0 : 1;
                left = params + (params ? eof : 0) + columns + (columns ? eof : 0);
                if (!left) state = State::Idle;
                return;
            }
        }
        if (has == 0) return;
        switch (state) {
        case State::Idle: break;
        case State::First:
            if (h[0] == 0x00 || (h[0] == 0xFE && length < 9)) {
                if (h[0] == 0x00 && !aside) proxy.affected_ += long(changedRows(h, has, length));
                if (!moreResults(h, has, length, both(deprecateEof))) state = State::Idle;
            } else if (h[0] == 0xFF) {
                state = State::Idle;
            } else if (h[0] != 0xFB) {   // 0xFB: a local file asked for; the answer comes after it
                size_t at = 0;
                std::uint64_t columns = 0;
                lenenc(h, has, at, columns);
                const bool metadata = !both(cacheMetadata) || (at < has && h[at] == 1);
                left = metadata ? columns : 0;
                state = left ? State::Columns : both(deprecateEof) ? State::Rows : State::ColumnsEof;
            }
            break;
        case State::Columns:
            if (--left == 0) state = both(deprecateEof) ? State::Rows : State::ColumnsEof;
            break;
        case State::ColumnsEof: state = State::Rows; break;
        case State::Rows:
            if (h[0] == 0xFE && length < 0xFFFFFF) state = moreResults(h, has, length, both(deprecateEof)) ? State::First : State::Idle;
            else if (h[0] == 0xFF) state = State::Idle;
            else if (!aside) ++proxy.rows_;
            break;
        case State::Skip:
            if (--left == 0) state = State::Idle;
            break;
        }
    }
    void serverPackets(const char* p, ssize_t n) {
        if (compressed) return;
        downPackets.feed(
            p, n, [](unsigned, size_t, unsigned char) { return false; },
            [&](unsigned, size_t length, const unsigned char* head, size_t has, std::string&) { answer(length, head, has); });
    }

    void read(Direction& d) {
        char buf[65536];
        for (bool first = true;; first = false) {
            const ssize_t n = recv(d.from, buf, sizeof buf, 0);
            if (n <= 0) break;
            if (first && !d.fromClient) greeting(buf, n);
            if (d.fromClient) packets(buf, n);
            else serverPackets(buf, n);
            if (!d.fromClient) serverSpokeLast = true;
            auto sent = Clock::now();
            if (const long perByte = proxy.nanosPerByte_.load()) {
                sent = std::max(sent, d.lineFree) + std::chrono::nanoseconds(perByte * n);
                d.lineFree = sent;
            }
            const auto due = sent + std::chrono::microseconds(proxy.halfMicros_.load());
            {
                std::lock_guard<std::mutex> l(d.m);
                d.queue.emplace_back(due, std::string(buf, size_t(n)));
            }
            d.cv.notify_one();
        }
        {
            std::lock_guard<std::mutex> l(d.m);
            d.ended = true;
        }
        d.cv.notify_one();
    }

    void write(Direction& d) {
        for (;;) {
            std::unique_lock<std::mutex> l(d.m);
            d.cv.wait(l, [&] { return !d.queue.empty() || d.ended; });
            if (d.queue.empty()) break;
            auto [due, bytes] = std::move(d.queue.front());
            d.queue.pop_front();
            l.unlock();
            // Sleep to just short of the moment, then spin: a plain sleep
            // overshoots by tens of microseconds, four times a round trip.
            if (due - Clock::now() > std::chrono::microseconds(200))
                std::this_thread::sleep_until(due - std::chrono::microseconds(100));
            while (Clock::now() < due) {
            }
            size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = send(d.to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) return;
                sent += size_t(n);
            }
        }
        shutdown(d.to, SHUT_WR);
    }
};

DelayProxy::DelayProxy(const std::string& targetHost, std::uint16_t targetPort) : host_(targetHost), targetPort_(targetPort) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 64) != 0)
        throw std::runtime_error("the delay proxy cannot listen");
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

DelayProxy::~DelayProxy() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
    std::lock_guard<std::mutex> l(linksMutex_);
    links_.clear();
}

std::vector<std::uint32_t> DelayProxy::connectionIds() const {
    std::lock_guard<std::mutex> l(idsMutex_);
    return ids_;
}

std::vector<DelayProxy::Bulk> DelayProxy::takeBulk() {
    std::lock_guard<std::mutex> l(idsMutex_);
    std::vector<Bulk> out;
    out.swap(bulk_);
    return out;
}

std::vector<DelayProxy::Command> DelayProxy::takeCommands() {
    std::lock_guard<std::mutex> l(idsMutex_);
    std::vector<Command> out;
    out.swap(commands_);
    return out;
}

void DelayProxy::acceptLoop() {
    for (;;) {
        const int c = accept(listener_, nullptr, nullptr);
        if (c < 0) return;
        if (stop_) {
            close(c);
            return;
        }
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int s = connectTo(host_, targetPort_);
        if (s < 0) {
            close(c);
            continue;
        }
        std::lock_guard<std::mutex> l(linksMutex_);
        links_.push_back(std::make_shared<Link>(*this, c, s));
    }
}

}  // namespace bench
