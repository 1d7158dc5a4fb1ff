#pragma once
// Workstations racing each other: threads released together, each on a
// connection of its own. Whatever a thread throws is caught, recorded and
// fails the test (never an abort of the whole program), and a race runs for
// several rounds, so that one that goes wrong one time in three shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db { class Connection; }

namespace testing_hvx {

// Fails the running test with `what` (for what a helper's thread threw).
void failTest(const std::string& what);

// Runs fn(thread) on `threads` threads released together, and joins them
// all. What a thread throws fails the test, naming the thread and the error;
// returns how many threads threw.
int race(int threads, const std::function<void(int thread)>& fn);

// `rounds` races of fn(thread, round); after each, check(round) runs on the
// test's thread (to look at the round's outcome and set the next one up).
// Stops after the first round that failed, naming it.
void raceRounds(int threads, int rounds, const std::function<void(int thread, int round)>& fn,
                const std::function<void(int round)>& check = {});

// A connection for each of n workstations, opened once for every round.
std::vector<std::unique_ptr<db::Connection>> workstations(int n);

}  // namespace testing_hvx
