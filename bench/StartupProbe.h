#pragma once
// What a start-up run measures of itself: the time from HVX_STARTUP_T0 (the
// steady clock, in nanoseconds, as the driver read it just before starting
// this process) to the first paint of a widget, and the resident memory.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <chrono>
#include <cstdio>

namespace startup {

inline double& elapsedMs() {
    static double ms = -1;
    return ms;
}

inline double sinceStart() {
    const qint64 t0 = qEnvironmentVariable("HVX_STARTUP_T0").toLongLong();
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return double(now.count() - t0) / 1e6;
}

// VmRSS of this process in kB.
inline long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Once the widget's first paint has been handled (the rest of that paint
// pass included), notes the time and leaves the event loop.
inline void whenPainted(QWidget* w) {
    class Probe : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && !seen_) {
                seen_ = true;
                QTimer::singleShot(0, [] {
                    elapsedMs() = sinceStart();
                    QCoreApplication::exit(0);
                });
            }
            return false;
        }

    private:
        bool seen_ = false;
    };
    w->installEventFilter(new Probe(w));
}

inline void report() {
    std::printf("startup %.3f\nrss_login_panel %ld\n", elapsedMs(), residentKb());
    std::fflush(stdout);
}

}  // namespace startup
