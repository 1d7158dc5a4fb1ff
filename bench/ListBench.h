#pragma once
// A list of the program measured beside its statements sent bare: what the
// program's own connection sent during one run (read from the server's log
// by that connection's id alone, so other clients of the server do not
// count), replayed over a plain connection through the same delay proxy and
// read as the program reads, the samples interleaved. Round trips and rows
// returned are counted by the proxy, statements by the program's connection;
// the window thread's CPU time and the whole process's (rows are converted on
// the connection's own thread; the delay proxy runs in the process too, on
// both sides alike) are printed beside the wall time, since on a busy
// machine the server's share varies from run to run. A bare statement that
// fails stops the bench, naming it; so does a run, either side's, whose
// round trips or rows differ from the captured run's, or whose program run
// shows other rows (Action::shown) than it read.
#include <vector>

#include <QtCore/QString>

#include "ActionBench.h"

namespace ui { class StringGrid; }

namespace bench {

// The rows a grid shows below its heading, blank filler rows left out: for
// a list's Action::shown.
std::function<long()> gridRows(const ui::StringGrid& grid);

// Each list at 0, 1 and 20 ms of round trip (HVX_BENCH_RTT chooses others);
// HVX_BENCH_ONLY (a part of the names) narrows the run. The general log must
// be on into its table (as a stage leaves it).
void measureLists(const std::vector<Action>& lists, MainWindow& w, DelayProxy& proxy, db::Connection& admin, const QString& database);

}  // namespace bench
