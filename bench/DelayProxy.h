#pragma once
// A TCP proxy on loopback that holds every chunk for half a chosen round trip
// in each direction, standing in for a branch's link to the central database;
// with a bandwidth set, each direction also sends one chunk after another at
// that rate, as a slow line does.
// It also counts round trips: each time a client sends a packet that waits
// for an answer after the server has answered; the result rows the server sends, following each command's answer
// through the protocol; and notes the server's id of every connection made through it
// (from the server's greeting), so that the statements sent through it can be
// told from others in the server's log.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class DelayProxy {
public:
    DelayProxy(const std::string& targetHost, std::uint16_t targetPort);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    std::uint16_t port() const { return port_; }
    // The round trip added to every request and its answer, in milliseconds.
    void setRoundTrip(double ms) { halfMicros_ = static_cast<long>(ms * 500.0); }
    double roundTrip() const { return double(halfMicros_.load()) / 500.0; }
    // Bits a second in each direction; 0: as fast as loopback.
    void setBandwidth(double bitsPerSecond) { nanosPerByte_ = bitsPerSecond > 0 ? static_cast<long>(8e9 / bitsPerSecond) : 0; }
    long roundTrips() const { return roundTrips_.load(); }
    void resetRoundTrips() { roundTrips_ = 0; }
    // Rows of result sets sent to clients since the last reset, whatever the
    // protocol (text or binary) and however many results a command has; a
    // compressed session's are not counted.
    long rowsReturned() const { return rows_.load(); }
    void resetRowsReturned() { rows_ = 0; }
    // Rows the clients' statements changed, as the server's OK answers tell
    // them (an UPDATE's by its info text, also for a client that asks for
    // found rows); reset with the rows.
    long rowsAffected() const { return affected_.load(); }
    void resetRowsAffected() { affected_ = 0; }
    std::vector<std::uint32_t> connectionIds() const;
    // The array executes clients sent since the last call, once asked to
    // keep them (the server's log holds their statements without values):
    // each the connection's id and the command as sent, oldest first.
    void keepArrays(bool on) { keepArrays_ = on; }
    struct Bulk {
        std::uint32_t connection;
        std::string command;
    };
    std::vector<Bulk> takeBulk();
    // Each command's first byte, by connection, in the order sent, kept with
    // the arrays: the server's log leaves out some commands (pings).
    struct Command {
        std::uint32_t connection;
        unsigned char code;
    };
    std::vector<Command> takeCommands();

private:
    struct Link;
    void acceptLoop();

    std::string host_;
    std::uint16_t targetPort_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<long> halfMicros_{0};
    std::atomic<long> nanosPerByte_{0};
    std::atomic<long> roundTrips_{0};
    std::atomic<long> rows_{0};
    std::atomic<long> affected_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> keepArrays_{false};
    std::thread acceptor_;
    mutable std::mutex idsMutex_;
    std::vector<std::uint32_t> ids_;
    std::vector<Bulk> bulk_;
    std::vector<Command> commands_;
    std::mutex linksMutex_;
    std::vector<std::shared_ptr<Link>> links_;
};

}  // namespace bench
