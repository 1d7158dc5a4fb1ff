#pragma once
// A thread kept for work handed to it one job at a time. A new thread takes a
// millisecond or more to start on a busy workstation (a few on a loaded one);
// a kept one only has to wake up.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class KeptThread {
public:
    KeptThread() = default;
    ~KeptThread();
    KeptThread(const KeptThread&) = delete;
    KeptThread& operator=(const KeptThread&) = delete;
    // Starts `job` on the kept thread (made for the first job). One job at a
    // time: the one before has been waited for. As on a thread of its own, an
    // exception that leaves the job ends the program.
    void start(std::function<void()> job);
    // Returns once the job started last has ended.
    void wait();

private:
    void loop();
    std::mutex m_;
    std::condition_variable wake_, ended_;
    std::function<void()> job_;
    bool busy_ = false, quit_ = false;
    std::thread thread_;
};
