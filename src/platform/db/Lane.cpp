// The connection's own thread, and the window's wait for it behind the waiting panel.
#include "platform/db/Internal.h"

#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace db {

namespace live {

Lane::~Lane() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Lane::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> hold(m_);
        job_ = std::move(job);
        pending_ = true;
        posted_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    else wake_.notify_one();
}

bool Lane::wait(int ms) {
    if (ms > 0) spin([this] { return !pending_; });
    std::unique_lock<std::mutex> hold(m_);
    return ended_.wait_for(hold, std::chrono::milliseconds(std::max(ms, 0)), [this] { return !pending_; });
}

template <class P> void Lane::spin(P&& done) {
    const auto until = Clock::now() + std::chrono::microseconds(200);
    while (!done() && Clock::now() < until) std::this_thread::yield();
}

void Lane::loop() {
    std::unique_lock<std::mutex> hold(m_);
    for (;;) {
        if (!job_ && !quit_) {
            hold.unlock();
            spin([this] { return posted_.load(); });
            hold.lock();
        }
        wake_.wait(hold, [this] { return quit_ || job_; });
        if (quit_) return;
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        posted_ = false;
        hold.unlock();
        job();
        hold.lock();
        pending_ = false;
        ended_.notify_all();
    }
}

}  // namespace live

bool Connection::onWindow() const { return window::home(waiting); }

void Connection::await(const QString& what, const std::function<bool(int ms)>& finished, const std::function<void()>& cancel,
                       const std::function<QString()>& state) {
    if (!onWindow()) {
        while (!finished(100)) {
        }
        return;
    }
    Waiting::Work w;
    w.what = what;
    w.finished = finished;
    w.cancel = cancel;
    w.state = state;
    waiting->during(w);
    if (!waiting_) waiting->over();
}

// A quick answer is waited for as before (a few dozen milliseconds; none
// when the window has gone without its events for a while, call after
// call); a slow one with the window going on behind the waiting panel.
void Connection::awaitLane(const QString& what) {
    Impl& i = *d;
    const qint64 start = i.clock.elapsed();
    if (start - i.lastEnd > 50) i.burstFrom = start;
    const int quick = start - i.burstFrom > 300 ? 0 : 50;
    if (i.lane.wait(quick)) {
        i.lastEnd = i.clock.elapsed();
        return;
    }
    Waiting::Work w;
    w.what = what.isEmpty() ? QStringLiteral("The database server at %1 has not answered yet").arg(node()) : what;
    const QString locked = lockWaitText();
    // The server answers, and the program cannot see for what the statement waits.
    const QString working = QStringLiteral("The database server at %1 answers and has not finished this action yet. The program goes "
                                           "on as soon as it has.")
                                .arg(node());
    w.state = [&i, &locked, &working] { return i.lockWait() || i.lockWaitAgain ? locked : i.answersUnseen() ? working : QString(); };
    w.quiet = quiet_ > 0;
    w.finished = [&i](int ms) { return i.lane.wait(ms); };
    w.cancel = [&i] { i.cancel(); };
    waiting->during(w);
    if (!waiting_) waiting->over();
    i.lastEnd = i.burstFrom = i.clock.elapsed();
}

bool Connection::waitsForLock() const { return d->lockWait(); }

// The server answers, and the statement waits for another workstation's
// work: how long at most, and what then.
QString Connection::lockWaitText() const {
    const int most = settings().lockWaitSeconds * std::max(1, std::min(3, settings().retryAttempts));
    return QStringLiteral("The database server at %1 answers: this action waits until another workstation's "
                          "work on the same records is done, at most %2 seconds in all. If that work is not done "
                          "by then, nothing is saved and you are told so.")
        .arg(node())
        .arg(most);
}

void Connection::lockWaitRunsAgain(bool on) { d->lockWaitAgain = on; }
bool Connection::lockWaitRunsAgain() const { return d->lockWaitAgain; }

void Connection::pause(int ms) {
    if (!onWindow() || laneBusy_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // The window goes on; a call that reaches the connection meanwhile is refused.
    Raise busy(laneBusy_);
    QElapsedTimer t;
    t.start();
    Waiting::Work w;
    w.quiet = true;
    w.finished = [&](int step) {
        const qint64 left = ms - t.elapsed();
        if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(step, left)));
        return t.elapsed() >= ms;
    };
    w.cancel = [] {};
    waiting->during(w);
}

}  // namespace db
