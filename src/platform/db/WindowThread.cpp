/*
 * Finds database calls that would block a window's thread while the operator waits. Each Waiting
 * enters its address and the thread it was made on in a shared list, and WindowWork scopes raise a
 * count kept per thread. inPlace reports a call when the calling thread has both and the check is
 * switched on.
 */
#include "platform/db/WindowThread.h"

#include <QtCore/QtGlobal>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Db.h"

namespace db {

#ifdef NDEBUG
std::atomic<bool> checkWindowThread{false};
#else
std::atomic<bool> checkWindowThread{true};
#endif
std::atomic<void (*)(const char* text)> windowThreadFault{nullptr};

namespace {
std::mutex m;
std::vector<std::pair<const Waiting*, std::thread::id>> homes;   // under m
// A count, not a flag, so that scopes can nest: with two open, closing the inner one leaves 1 and
// atWork still holds.
thread_local int working = 0;                                   // WindowWork scopes open on this thread

bool windowThread() {
    const auto me = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(m);
    return std::any_of(homes.begin(), homes.end(), [&](const auto& h) { return h.second == me; });
}
}  // namespace

Waiting::Waiting() {
    std::lock_guard<std::mutex> hold(m);
    homes.emplace_back(this, std::this_thread::get_id());
}

Waiting::~Waiting() {
    std::lock_guard<std::mutex> hold(m);
    // Matched by address, not by thread: a thread with two Waitings stays a window's thread until
    // both are gone.
    homes.erase(std::remove_if(homes.begin(), homes.end(), [this](const auto& h) { return h.first == this; }), homes.end());
}

WindowWork::WindowWork() { ++working; }
WindowWork::~WindowWork() { --working; }

namespace window {

bool atWork() { return working > 0; }

bool home(const Waiting* w) {
    if (!w) return false;
    const auto me = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(m);
    return std::any_of(homes.begin(), homes.end(), [&](const auto& h) { return h.first == w && h.second == me; });
}

void inPlace(const char* what) {
    if (working == 0 || !checkWindowThread.load(std::memory_order_relaxed) || !windowThread()) return;
    const std::string text = std::string("A database call (") + what +
                             ") ran in place on the window's thread while the operator waits: its connection needs the window's waiting, "
                             "or the work its own thread.";
    // Reported where the caller can say so without an exception: one thrown
    // from a handler a timer or click started would pass through Qt.
    if (auto* fault = windowThreadFault.load()) return fault(text.c_str());
    // Without a handler the call ends in an exception; with one, inPlace returns normally once the
    // handler does.
    qCritical("%s", text.c_str());
    throw std::logic_error(text);
}

}  // namespace window
}  // namespace db
