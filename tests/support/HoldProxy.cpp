/*
 * Relays TCP connections between a loopback port and a database server, and can stall either
 * direction without closing anything. An acceptor thread takes each client, opens a matching
 * connection to the server and keeps the pair as a link, whose two threads copy bytes one way
 * each. The threads watch atomic flags for hold and stop, while the mutex guards the list of links
 * and the list of caught exceptions. Teardown goes from the acceptor to the links to the
 * exceptions, so nothing is added to a list already emptied.
 */
#include "support/HoldProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace testing_hvx {

namespace {
int connectTo(const std::string& host, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}
}  // namespace

// One client's connection: a thread for each direction, passing what
// arrives on while the direction is not held.
struct HoldProxy::Link {
    int client, server;
    // Declared before the threads, so it is initialised by the time they read it.
    std::atomic<bool> done{false};
    std::thread up, down;
    Link(HoldProxy& p, int c, int s) : client(c), server(s) {
        up = std::thread([this, &p] { p.guarded("the line towards the server", [&] { pass(p, client, server, p.toServer_, done); }); });
        try {
            down = std::thread([this, &p] { p.guarded("the line towards the client", [&] { pass(p, server, client, p.toClient_, done); }); });
        } catch (...) {
            // The destructor does not run for a constructor that throws, and destroying a thread
            // still joinable would end the program, so the first one is joined here.
            close();
            throw;
        }
    }
    ~Link() { close(); }
    void close() {
        done = true;
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
        // Joined before the descriptors are closed: a number closed earlier could be reused by
        // another socket while a thread still reads from it.
        if (up.joinable()) up.join();
        if (down.joinable()) down.join();
        ::close(client);
        ::close(server);
    }
    static void pass(HoldProxy& p, int from, int to, const std::atomic<bool>& held, const std::atomic<bool>& done) {
        char buf[16384];
        while (!p.stop_ && !done) {
            if (held) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // The short wait lets a silent line still notice a hold or a stop within about 20 ms.
            pollfd f{from, POLLIN, 0};
            // Held while it waited: what arrived stays where it is.
            if (::poll(&f, 1, 20) <= 0 || held) continue;
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            // send may take only part: of 16384 bytes read, if 10000 go, the next round sends 6384
            // from offset 10000. MSG_NOSIGNAL makes a closed peer an error return instead of a
            // SIGPIPE.
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w = ::send(to, buf + sent, size_t(n - sent), MSG_NOSIGNAL);
                if (w <= 0) return;
                sent += w;
            }
        }
    }
};

HoldProxy::HoldProxy(const std::string& host, std::uint16_t port, std::function<void(const std::string&)> onThrown)
    : host_(host), target_(port), onThrown_(std::move(onThrown)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0)
        throw std::runtime_error("the proxy cannot listen");
    // The port was left at 0, so the system picked a free one, and it is read back here.
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { guarded("the acceptor", [this] { accept(); }); });
}

void HoldProxy::guarded(const char* thread, const std::function<void()>& work) noexcept {
    std::string what;
    try {
        work();
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception that is no std::exception";
    }
    // Recording can itself run out of memory; letting that out of a noexcept function would end
    // the program, so the record is dropped instead.
    try {
        const std::lock_guard<std::mutex> l(m_);
        thrown_.push_back(std::string("the held line's proxy: ") + thread + " threw " + what);
    } catch (...) {
    }
}

HoldProxy::~HoldProxy() {
    stop_ = true;
    acceptor_.join();
    ::close(listener_);
    // Joined outside the lock: a link's thread that throws takes it to record that.
    std::vector<std::unique_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> hold(m_);
        links.swap(links_);
    }
    // Joins every link's threads, so no exception can be recorded after the list is taken below.
    links.clear();
    for (const std::string& t : takeThrown()) {
        if (onThrown_) onThrown_(t);
        else std::fprintf(stderr, "%s\n", t.c_str());
    }
}

std::vector<std::string> HoldProxy::takeThrown() {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> hold(m_);
    out.swap(thrown_);
    return out;
}

void HoldProxy::accept() {
    while (!stop_) {
        pollfd f{listener_, POLLIN, 0};
        if (::poll(&f, 1, 50) <= 0) continue;
        const int c = ::accept(listener_, nullptr, nullptr);
        if (c < 0) continue;
        // Counted before the server is tried, so a client turned away because the server did not
        // answer counts too.
        ++accepted_;
        const int s = connectTo(host_, target_);
        if (s < 0) {
            ::close(c);
            continue;
        }
        auto link = std::make_unique<Link>(*this, c, s);
        std::lock_guard<std::mutex> hold(m_);
        links_.push_back(std::move(link));
    }
}

}  // namespace testing_hvx
