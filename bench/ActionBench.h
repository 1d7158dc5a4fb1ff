#pragma once
// One program action measured over the delay proxy beside the same statements
// sent bare: median, statements, prepares, round trips and rows scanned.
#include <functional>
#include <string>

#include <QtCore/QString>

namespace db {
class Connection;
}

namespace bench {

class DelayProxy;

struct Action {
    std::string name;
    int samples;
    std::function<void()> setup, run;
};

struct ActionBench {
    QString database;   // the bare connection's database
    int nameWidth = 30;
    // The bare run goes inside one transaction rolled back at its end (its
    // statements hold no COMMIT of their own); otherwise COMMIT becomes ROLLBACK.
    bool bareInOneTransaction = false;

    // The statements are captured from the general log (which must be on,
    // log_output NONE), then program and bare samples are interleaved.
    void measure(const Action& a, DelayProxy& proxy, db::Connection& admin, double rtt) const;
};

}  // namespace bench
