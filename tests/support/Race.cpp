/*
 * Releases threads together at a latch, joins them and turns what they threw into failures of the
 * running test. raceRounds repeats race under a trace naming the round, and workstations opens
 * connections that can serve all rounds.
 */
#include "support/Race.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <latch>
#include <mutex>
#include <thread>

#include "platform/db/Db.h"
#include "support/Fixture.h"

namespace testing_hvx {

void failTest(const std::string& what) { ADD_FAILURE() << what; }

int race(int threads, const std::function<void(int thread)>& fn) {
    std::mutex mu;
    std::vector<std::string> thrown;
    // Counts exactly the threads started below, since each arrives once; a different count would
    // leave them waiting or let some go early.
    std::latch start(threads);
    std::vector<std::thread> running;
    running.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            std::string what;
            try {
                start.arrive_and_wait();
                fn(t);
                // A clean run leaves here. An exception that got out of the thread's function
                // would end the program through std::terminate.
                return;
            } catch (const db::Error& e) {
                what = QStringLiteral("database error %1: %2").arg(e.code()).arg(e.message()).toStdString();
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
                what = "an exception that is no std::exception";
            }
            const std::lock_guard l(mu);
            thrown.push_back("thread " + std::to_string(t) + " threw " + what);
        });
    for (std::thread& th : running) th.join();
    // Reported after the join on the calling thread, because a SCOPED_TRACE such as the round's
    // applies to its own thread.
    for (const std::string& s : thrown) failTest(s);
    return int(thrown.size());
}

void raceRounds(int threads, int rounds, const std::function<void(int thread, int round)>& fn,
                const std::function<void(int round)>& check) {
    for (int r = 0; r < rounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 1) + " of " + std::to_string(rounds));
        race(threads, [&](int t) { fn(t, r); });
        if (check) check(r);
        // HasFailure covers the whole test so far, so an earlier failure also stops the rounds
        // after the first.
        if (::testing::Test::HasFailure()) return;
    }
}

std::vector<std::unique_ptr<db::Connection>> workstations(int n) {
    std::vector<std::unique_ptr<db::Connection>> out;
    for (int i = 0; i < n; ++i) out.push_back(newConnection());
    return out;
}

}  // namespace testing_hvx
