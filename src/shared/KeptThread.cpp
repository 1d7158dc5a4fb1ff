/*
 * Runs jobs on one thread, made at the first start and asleep between jobs; job_, busy_ and quit_
 * pass between caller and thread under m_.
 */
#include "shared/KeptThread.h"

KeptThread::~KeptThread() {
    // Destruction waits for a job still pending, since loop returns only once job_ is empty.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void KeptThread::start(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> hold(m_);
        job_ = std::move(job);
        busy_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    else wake_.notify_one();
}

void KeptThread::wait() {
    std::unique_lock<std::mutex> hold(m_);
    ended_.wait(hold, [this] { return !busy_; });
}

void KeptThread::loop() {
    std::unique_lock<std::mutex> hold(m_);
    for (;;) {
        wake_.wait(hold, [this] { return quit_ || job_; });
        if (!job_) return;   // quit, with no job left
        std::function<void()> job = std::move(job_);
        // A moved-from std::function may still test true, so it is cleared before the next wait
        // reads it.
        job_ = nullptr;
        hold.unlock();
        job();
        job = nullptr;   // what the job holds goes before it is told ended
        hold.lock();
        busy_ = false;
        ended_.notify_all();
    }
}
