#pragma once
// A line to a database server on loopback that can stop passing bytes, as a
// branch's internet line does when it hangs: the connections stand, nothing
// arrives. New connections are taken meanwhile and hear nothing either.
// What one of its threads throws is kept, never let out of the thread (which
// would end the whole program): taken with takeThrown(), and what is left
// when the proxy goes is handed to `onThrown` (a test fails with it), or
// written to the error output when none is given.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_hvx {

class HoldProxy {
public:
    HoldProxy(const std::string& host, std::uint16_t port, std::function<void(const std::string&)> onThrown = {});
    ~HoldProxy();
    HoldProxy(const HoldProxy&) = delete;
    HoldProxy& operator=(const HoldProxy&) = delete;

    std::uint16_t port() const { return port_; }
    // Held: no byte passes towards the server (unless `answersOnly`) nor
    // back to the client; released: what waited passes on.
    void hold(bool on, bool answersOnly = false) {
        toServer_ = on && !answersOnly;
        toClient_ = on;
    }
    // How many connections it has taken so far.
    int accepted() const { return accepted_; }
    // What its threads threw so far, each once.
    std::vector<std::string> takeThrown();

private:
    struct Link;
    void accept();
    // Runs a thread's work, keeping what it throws.
    void guarded(const char* thread, const std::function<void()>& work) noexcept;

    std::string host_;
    std::uint16_t target_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::function<void(const std::string&)> onThrown_;
    std::atomic<bool> toServer_{false}, toClient_{false}, stop_{false};
    std::atomic<int> accepted_{0};
    std::mutex m_;
    std::vector<std::unique_ptr<Link>> links_;
    std::vector<std::string> thrown_;   // under m_
    std::thread acceptor_;
};

}  // namespace testing_hvx
