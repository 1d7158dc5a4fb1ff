#pragma once
// One program action measured over the delay proxy beside the same statements
// sent bare: median, statements, prepares, round trips and rows scanned.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QString>

namespace db {
class Connection;
}
class MainWindow;

namespace bench {

class DelayProxy;

struct Action {
    std::string name;
    int samples;
    std::function<void()> setup, run;
};

// What an action bench stands on: its database generated, the server's
// general log capturing statements (log_output NONE), a delay proxy, and the
// demo administrator logged in through the proxy on a workstation of a fixed
// adapter address.
struct Stage {
    std::unique_ptr<db::Connection> admin;
    std::unique_ptr<DelayProxy> proxy;
    QString folder;
    std::unique_ptr<MainWindow> window;   // nullptr when the login failed
    Stage();
    Stage(Stage&&) noexcept;
    ~Stage();
};
Stage stage(const QString& database, const std::function<void(db::Connection&)>& generate);

struct ActionBench {
    QString database;   // the bare connection's database
    int nameWidth = 30;
    // The bare run goes inside one transaction rolled back at its end (its
    // statements hold no COMMIT of their own); otherwise COMMIT becomes ROLLBACK.
    bool bareInOneTransaction = false;

    // The statements are captured from the general log (which must be on,
    // log_output NONE), then program and bare samples are interleaved.
    void measure(const Action& a, DelayProxy& proxy, db::Connection& admin, double rtt) const;
    // Each action at 0, then 1, then 20 ms of round trip; HVX_BENCH_ONLY (a
    // part of the names) narrows the run.
    void measureAll(const std::vector<const Action*>& actions, Stage& s) const;
};

}  // namespace bench
