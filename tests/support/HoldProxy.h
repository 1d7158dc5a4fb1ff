#pragma once
// A line to a database server on loopback that can stop passing bytes, as a
// branch's internet line does when it hangs: the connections stand, nothing
// arrives. New connections are taken meanwhile and hear nothing either.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_hvx {

class HoldProxy {
public:
    HoldProxy(const std::string& host, std::uint16_t port);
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

private:
    struct Link;
    void accept();

    std::string host_;
    std::uint16_t target_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> toServer_{false}, toClient_{false}, stop_{false};
    std::mutex m_;
    std::vector<std::unique_ptr<Link>> links_;
    std::thread acceptor_;
};

}  // namespace testing_hvx
