#pragma once
// One program action measured over the delay proxy beside the same statements
// sent bare: median, statements, prepares, round trips and rows scanned.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QString>

namespace db {
class Connection;
struct Settings;
}
class MainWindow;

namespace bench {

class DelayProxy;

struct Action {
    std::string name;
    int samples;
    std::function<void()> setup, run;
    // After a program run, untimed, before the bare side sends its
    // statements: puts back what those statements must find as the program
    // found it. The rows the run inserted are taken back, and those its
    // statements updated or deleted put back, without it.
    std::function<void()> undo = {};
    bool connects = false;   // the run opens its own connection (the login): the bare side connects in its time too
    int per = 1;             // a run does this many of the action (import lines): figures are per one
    bool sendsNothing = false;   // a run rightly sends no statement; otherwise such a run stops the bench
    // A list's rows as the window shows them after a run: the list bench
    // checks them against the rows the proxy saw the program read.
    std::function<long()> shown = {};
};

// What an action bench stands on: its database generated, the server's
// general log on into its table for the whole bench (put back as it was at
// the end, also when the bench stops), a delay proxy, and the demo
// administrator logged in through the proxy on a workstation of a fixed
// adapter address.
struct Stage {
    std::unique_ptr<db::Connection> admin;
    std::unique_ptr<DelayProxy> proxy;
    QString database, folder;
    std::unique_ptr<MainWindow> window;   // nullptr when the login failed
    QString logWas, outputWas;            // the server's general log before the bench
    // A connection as the program makes it, through the proxy.
    db::Settings viaProxy() const;
    Stage();
    Stage(Stage&&) noexcept;
    ~Stage();
};
// Empties the server's log once a run's rows are read from it, when this
// bench switched the log on (no other client reads it then): every capture
// scans the whole log table, which has no index, and a bench's big arguments
// (documents sent as text) made each scan take seconds.
void forgetLog(db::Connection& admin);
// `beforeLogin`: settings the program folder must hold when the program starts.
Stage stage(const QString& database, const std::function<void(db::Connection&)>& generate,
            const std::function<void(const QString& folder)>& beforeLogin = {});

// The bare side sends the statements one program run sent, as the general log
// holds them for the run's connections (values filled in; the pings it leaves
// out as the proxy saw them), in that run's round trips, on a plain
// connection through the same proxy, inside one transaction rolled back after
// the timing: what the program executed prepared is executed prepared
// (prepared before the timing, as the program keeps its statements), and
// every result is read as the program reads it. The files the run wrote to
// the reports folder (HVX_REPORTS) are written bare too, the same bytes,
// each whole through a QSaveFile, in the bare side's time. A statement that fails, or
// that ends the transaction, stops the bench with the statement named; so
// does a bare run whose round trips, result rows or rows changed (counted by
// the proxy) differ from the program run's, and a program run that sent no
// statement at all.
struct ActionBench {
    QString database;   // the bare connection's database
    int nameWidth = 30;

    // Program and bare samples interleaved (program, bare, program, bare ...),
    // at least ten a side, after a first program run that is not measured;
    // every program run is captured, and the bare sample after it sends what
    // it sent, once the rows it inserted are taken back and their tables'
    // running numbers put back, and the rows it updated or deleted put back
    // as they stood before it.
    void measure(const Action& a, DelayProxy& proxy, db::Connection& admin, double rtt) const;
    // Each action at 0, then 1, then 20 ms of round trip (HVX_BENCH_RTT,
    // "0,1", chooses others); HVX_BENCH_ONLY (a part of the names) narrows
    // the run. The bare side checks itself first.
    void measureAll(const std::vector<const Action*>& actions, Stage& s) const;
    void measureAll(std::initializer_list<const Action*> actions, Stage& s) const { measureAll(std::vector<const Action*>(actions), s); }
    void measureAll(const std::vector<Action>& actions, Stage& s) const;
    // Fails (exits) unless a bare run stops at a failing statement and at one
    // that ends its transaction, and commits nothing of a run that commits.
    void selfCheck(DelayProxy& proxy, db::Connection& admin) const;
};

std::vector<double> roundTrips();   // from HVX_BENCH_RTT, else 0, 1 and 20

}  // namespace bench
