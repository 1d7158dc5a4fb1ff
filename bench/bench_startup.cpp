// Start-up of the shipped program (hvx) to its first window on a real X
// display, a private Xvfb, against a bare Qt window (bench_startup_bare),
// each run a process of its own, the two interleaved (program, bare, bare,
// program ...) so that a busy machine weighs on both alike. A run's time goes
// from just before its process is started to the first drawing into a window
// it mapped, as the X server reports it (the DAMAGE extension); the resident
// memory and CPU time are the process's own at that moment. Then the process
// is ended. The program sends no statement before its first window, so no
// delay of the link changes the figure.
//
// Argument: runs of each (default 15). Run as `scripts/bench startup [RUNS]`,
// or directly with HVX_TEST_HOST/PORT/USER/PASSWORD naming a MariaDB server
// (the program's folder names a database of the bench's own). It starts its
// own Xvfb (Debian's xvfb), so no DISPLAY is needed; pin it (taskset) on a
// busy machine, where the ratio moves by a tenth from run to run.
// HVX_STARTUP_TRACE: the X events of each run on the error output.
#include <poll.h>
#include <signal.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "BenchSupport.h"
#include "core/Demo.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The CPU time a process has spent so far, in ms: the run time of each of its
// threads (schedstat, in ns; a thread already ended is not counted).
double cpuMs(qint64 pid) {
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly)) ns += f.readAll().split(' ').value(0).toDouble();
    }
    return ns > 0 ? ns / 1e6 : -1;
}

// VmRSS of a process in kB.
long residentKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A private X server, watched for the windows its clients map and draw into.
class XServer {
public:
    bool start() {
        for (int n = 90; n < 190 && !c_; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) continue;
            name_ = QStringLiteral(":%1").arg(n);
            server_.start(QStringLiteral("Xvfb"), {name_, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x768x24"),
                                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server_.waitForStarted(5000)) return false;
            for (int i = 0; i < 100 && !c_; ++i) {
                QThread::msleep(50);
                xcb_connection_t* c = xcb_connect(name_.toLatin1().constData(), nullptr);
                if (xcb_connection_has_error(c)) xcb_disconnect(c);
                else c_ = c;
                if (server_.state() != QProcess::Running) break;
            }
        }
        if (!c_) return false;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present) return false;
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        return true;
    }
    ~XServer() {
        if (c_) xcb_disconnect(c_);
        if (server_.state() == QProcess::Running) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) server_.kill();
        }
    }
    QString name() const { return name_; }

    // Starts the program and waits for the first drawing into a window it
    // mapped; returns the milliseconds since just before the start (-1: none
    // within a minute), the process's resident memory and CPU time then. Ends
    // the process.
    double run(const QString& program, const QStringList& args, long* rssKb, double* cpu) {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        std::set<xcb_window_t> mapped, drawn;
        const auto t0 = Clock::now();
        p.start();
        double ms = -1;
        const int fd = xcb_get_file_descriptor(c_);
        while (ms < 0 && Clock::now() - t0 < std::chrono::seconds(60) && p.state() != QProcess::NotRunning) {
            pollfd w{fd, POLLIN, 0};
            poll(&w, 1, 100);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const uint8_t type = e->response_type & 0x7f;
                if (trace_)
                    std::fprintf(stderr, "  %8.1f ms event %u window %u\n", std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
                                 type, type == damageEvent_ ? reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable
                                                            : reinterpret_cast<xcb_map_notify_event_t*>(e)->window);
                if (type == XCB_CREATE_NOTIFY) {
                    // Watched from its creation, so that no drawing is missed.
                    const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
                    xcb_damage_create(c_, xcb_generate_id(c_), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(c_);
                } else if (type == XCB_MAP_NOTIFY) {
                    const xcb_window_t win = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                    mapped.insert(win);
                    if (drawn.count(win)) ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                } else if (type == damageEvent_) {
                    const xcb_window_t win = reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable;
                    drawn.insert(win);
                    if (mapped.count(win)) ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                }
                free(e);
                if (ms >= 0) break;
            }
        }
        *rssKb = ms >= 0 ? residentKb(p.processId()) : -1;
        *cpu = ms >= 0 ? cpuMs(p.processId()) : -1;
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(5000);
            }
        }
        // The windows' ends, read off before the next run.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) free(e);
        return ms;
    }

private:
    QProcess server_;
    QString name_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageEvent_ = 0;
    const bool trace_ = qEnvironmentVariableIsSet("HVX_STARTUP_TRACE");
};

}  // namespace

int main(int argc, char** argv) {
    // This driver draws no window of its own (the demo rows draw pictures).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    XServer display;
    if (!display.start()) {
        std::fprintf(stderr, "no X display: Xvfb (Debian's xvfb) with the DAMAGE extension is needed\n");
        return 1;
    }
    const QString name = QStringLiteral("hvxbench_startup");
    auto c = bench::database(name, true);
    demo::seedDemo(*c);
    c->exec(QStringLiteral("update users set Expire = '2099/01/01'"));
    const QString folder = bench::folder(name);

    struct Kind {
        const char* what;
        QString program;
        QStringList args;
        std::vector<double> ms = {}, rss = {}, cpu = {};
    };
    Kind kinds[] = {
        {"program (hvx)", QStringLiteral(HVX_PROGRAM), {QStringLiteral("--folder"), folder}},
        {"bare Qt window", QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_bare"), {}},
    };
    auto one = [&](Kind& k, bool keep) {
        long rss = -1;
        double cpu = -1;
        const double ms = display.run(k.program, k.args, &rss, &cpu);
        if (ms < 0) std::fprintf(stderr, "%s showed no window\n", qPrintable(k.program));
        if (!keep) return;
        if (ms >= 0) k.ms.push_back(ms);
        if (rss >= 0) k.rss.push_back(double(rss));
        if (cpu >= 0) k.cpu.push_back(cpu);
    };
    // The first runs warm the disk cache.
    for (Kind& k : kinds) one(k, false);
    for (int i = 0; i < runs; ++i) {
        // program, bare, then bare, program
        if (i % 2 == 0)
            for (Kind& k : kinds) one(k, true);
        else
            for (auto it = std::rbegin(kinds); it != std::rend(kinds); ++it) one(*it, true);
    }
    const double b = median(kinds[1].ms), bCpu = median(kinds[1].cpu);
    std::printf("start-up to the first window drawn on an X display (Xvfb %s), median of %d runs each:\n", qPrintable(display.name()), runs);
    for (Kind& k : kinds)
        std::printf("  %-20s %8.1f ms  %5.2f x bare   process cpu then %6.1f ms  %5.2f x bare   resident memory then %6.1f MB  (%zu samples)\n",
                    k.what, median(k.ms), b > 0 ? median(k.ms) / b : 0.0, median(k.cpu), bCpu > 0 ? median(k.cpu) / bCpu : 0.0,
                    median(k.rss) / 1024, k.ms.size());
    c->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    return 0;
}
