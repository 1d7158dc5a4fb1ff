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
    // then the connection's id in four bytes, lowest first.
    void greeting(const char* p, ssize_t n) {
        if (n < 10 || p[4] != 10) return;
        const char* end = static_cast<const char*>(memchr(p + 5, 0, size_t(n - 5)));
        if (!end || end + 5 > p + n) return;
        const auto* b = reinterpret_cast<const unsigned char*>(end + 1);
        const std::uint32_t id = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        this->id = id;
        std::lock_guard<std::mutex> l(proxy.idsMutex_);
        proxy.ids_.push_back(id);
    }

    // The client's packets, followed through every chunk: a command starts a
    // sequence (number 0); an array execute (0xFA) is kept whole when asked.
    unsigned char header[4];
    int headerHas = 0;
    size_t remaining = 0;
    bool payloadStarts = false, keeping = false;
    std::string kept;
    void packets(const char* p, ssize_t n) {
        for (ssize_t i = 0; i < n;) {
            if (remaining == 0) {
                header[headerHas++] = static_cast<unsigned char>(p[i++]);
                if (headerHas < 4) continue;
                headerHas = 0;
                remaining = size_t(header[0]) | size_t(header[1]) << 8 | size_t(header[2]) << 16;
                payloadStarts = true;
                continue;
            }
            if (payloadStarts) {
                payloadStarts = false;
                keeping = proxy.keepArrays_ && header[3] == 0 && static_cast<unsigned char>(p[i]) == 0xFA && remaining < 0xFFFFFF;
                kept.clear();
            }
            const size_t take = std::min(remaining, size_t(n - i));
            if (keeping) kept.append(p + i, take);
            remaining -= take;
            i += ssize_t(take);
            if (remaining == 0 && keeping) {
                keeping = false;
                std::lock_guard<std::mutex> l(proxy.idsMutex_);
                proxy.bulk_.push_back({id.load(), std::move(kept)});
                kept = std::string();
            }
        }
    }

    void read(Direction& d) {
        char buf[65536];
        for (bool first = true;; first = false) {
            const ssize_t n = recv(d.from, buf, sizeof buf, 0);
            if (n <= 0) break;
            if (first && !d.fromClient) greeting(buf, n);
            if (d.fromClient) packets(buf, n);
            // A client's goodbye (COM_QUIT) waits for no answer: no round trip.
            const bool quit = n == 5 && std::memcmp(buf, "\x01\x00\x00\x00\x01", 5) == 0;
            if (d.fromClient && !quit) {
                if (serverSpokeLast.exchange(false)) ++proxy.roundTrips_;
            } else if (!d.fromClient) {
                serverSpokeLast = true;
            }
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
