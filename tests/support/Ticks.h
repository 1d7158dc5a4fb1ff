#pragma once
// A timer on the window's thread that fires every 10 ms, and the longest
// stretch it went without firing: how long the window's events waited.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <algorithm>

namespace testing_hvx {

class Ticks {
public:
    Ticks() {
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            longest_ = std::max(longest_, since_.restart());
            ++count_;
        });
        restart();
    }
    void restart() {
        longest_ = 0;
        count_ = 0;
        since_.start();
        timer_.start();
    }
    // Up to now, the stretch in hand included.
    qint64 longest() const { return std::max(longest_, since_.elapsed()); }
    int count() const { return count_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
    int count_ = 0;
};

}  // namespace testing_hvx
