// Start-up to the login panel: the program against a bare Qt window, each run
// a process of its own started from here, the kinds interleaved (program,
// eager, bare, bare, eager, program ...) so that a busy machine weighs on all
// alike; and the program's resident memory once the login has completed.
// "eager" is the program with every panel built before the login shows, as
// it was before panels were built when first opened.
//
// A run's time goes from just before its process is started to the first
// paint of the login panel (of the bare window's content) having been handled.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "app/Subsystems.h"
#include "core/Demo.h"
#include "core/LoginPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"
#include "StartupProbe.h"

namespace {

// The program as main() starts it, until the login panel is painted; then
// logged in as the demo administrator. Prints "startup", "rss_login_panel",
// "rss_logged_in" and the objects of the window at both.
int programRun(int argc, char** argv, const QString& folder, const QString& database, bool eager) {
    // HVX_STARTUP_MARKS: the time each step ends at (on the error channel).
    const bool marks = qEnvironmentVariableIsSet("HVX_STARTUP_MARKS");
    auto mark = [&](const char* what) {
        if (marks) std::fprintf(stderr, "mark %-14s %8.2f ms\n", what, startup::sinceStart());
    };
    mark("main");
    QApplication app(argc, argv);
    mark("QApplication");
    auto w = std::make_unique<MainWindow>(folder);   // as app::makeMainWindow, in its steps
    mark("MainWindow");
    app::installAll(*w);
    mark("installAll");
    w->start();
    mark("start");
    if (eager) w->buildPanels();
    LoginPanel* login = w->get<LoginPanel>();
    startup::whenPainted(login);
    w->show();
    mark("show");
    app.exec();
    mark("painted");
    startup::report();
    // HVX_STARTUP_ONLY: no login (a profiler's run of the start-up alone).
    if (qEnvironmentVariableIsSet("HVX_STARTUP_ONLY")) return 0;
    std::printf("objects_login_panel %lld\n", qlonglong(w->findChildren<QObject*>().size()));
    // What is built before the login shows, the largest first (on the error channel).
    if (qEnvironmentVariableIsSet("HVX_STARTUP_PANELS")) {
        std::vector<std::pair<qsizetype, QString>> panels;
        for (QObject* o : w->client->children()) panels.push_back({o->findChildren<QObject*>().size(), o->objectName()});
        std::sort(panels.rbegin(), panels.rend());
        for (const auto& [n, name] : panels) std::fprintf(stderr, "panel %s %lld\n", qPrintable(name), qlonglong(n));
    }
    bench::unattended();
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    login->DataHost->setEditText(bench::server().host);
    login->DataName->setEditText(database);
    login->UsersName1->setText(QStringLiteral("ADMIN"));
    login->Password->setText(QStringLiteral("admin1"));
    login->GoInClick();
    if (!w->session.loggedIn) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("rss_logged_in %ld\nobjects_logged_in %lld\n", startup::residentKb(), qlonglong(w->findChildren<QObject*>().size()));
    std::fflush(stdout);
    return 0;
}

struct Run {
    double ms = -1;
    long rssPanel = -1, rssLoggedIn = -1, objectsPanel = -1, objectsLoggedIn = -1;
};

Run start(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    env.insert(QStringLiteral("HVX_STARTUP_T0"), QString::number(qlonglong(t0.count())));
    p.setProcessEnvironment(env);
    p.start();
    Run r;
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s did not finish (exit code %d%s)\n", qPrintable(program), p.exitCode(),
                     p.exitStatus() == QProcess::CrashExit ? ", crashed" : "");
        return r;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 2) continue;
        if (f[0] == "startup") r.ms = f[1].toDouble();
        else if (f[0] == "rss_login_panel") r.rssPanel = f[1].toLong();
        else if (f[0] == "rss_logged_in") r.rssLoggedIn = f[1].toLong();
        else if (f[0] == "objects_login_panel") r.objectsPanel = f[1].toLong();
        else if (f[0] == "objects_logged_in") r.objectsLoggedIn = f[1].toLong();
    }
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && (std::strcmp(argv[1], "--program") == 0 || std::strcmp(argv[1], "--eager") == 0))
        return programRun(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          std::strcmp(argv[1], "--eager") == 0);

    QApplication app(argc, argv);   // the demo rows draw pictures
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString name = QStringLiteral("hvxbench_startup");
    auto c = bench::database(name, true);
    demo::seedDemo(*c);
    c->exec(QStringLiteral("update users set Expire = '2099/01/01'"));
    const QString folder = bench::folder(name);
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_bare");

    struct Kind {
        const char* what;
        QString program;
        QStringList args;
        std::vector<double> ms = {}, rssPanel = {}, rssLoggedIn = {}, objectsPanel = {}, objectsLoggedIn = {};
    };
    Kind kinds[] = {
        {"program", self, {QStringLiteral("--program"), folder, name}},
        {"eager (every panel at start-up)", self, {QStringLiteral("--eager"), folder, name}},
        {"bare Qt window", bare, {}},
    };
    auto one = [&](Kind& k) {
        if (k.program == self) c->exec(QStringLiteral("update users set LoggedOn = 'N'"));
        const Run r = start(k.program, k.args);
        if (r.ms >= 0) k.ms.push_back(r.ms);
        if (r.rssPanel >= 0) k.rssPanel.push_back(double(r.rssPanel));
        if (r.rssLoggedIn >= 0) k.rssLoggedIn.push_back(double(r.rssLoggedIn));
        if (r.objectsPanel >= 0) k.objectsPanel.push_back(double(r.objectsPanel));
        if (r.objectsLoggedIn >= 0) k.objectsLoggedIn.push_back(double(r.objectsLoggedIn));
    };
    // The first runs warm the disk cache.
    for (Kind& k : kinds) {
        if (k.program == self) c->exec(QStringLiteral("update users set LoggedOn = 'N'"));
        start(k.program, k.args);
    }
    for (int i = 0; i < runs; ++i) {
        // program, eager, bare, then bare, eager, program
        if (i % 2 == 0)
            for (Kind& k : kinds) one(k);
        else
            for (auto it = std::rbegin(kinds); it != std::rend(kinds); ++it) one(*it);
    }
    const double b = median(kinds[2].ms);
    std::printf("start-up to the login panel, median of %d runs each:\n", runs);
    for (Kind& k : kinds)
        std::printf("  %-34s %8.1f ms  %5.2f x bare\n", k.what, median(k.ms), b > 0 ? median(k.ms) / b : 0.0);
    std::printf("resident memory (median):\n");
    for (Kind& k : kinds) {
        std::printf("  %-34s login panel %6.1f MB", k.what, median(k.rssPanel) / 1024);
        if (!k.rssLoggedIn.empty()) std::printf("   logged in %6.1f MB", median(k.rssLoggedIn) / 1024);
        std::printf("\n");
    }
    std::printf("objects in the window:\n");
    for (Kind& k : kinds)
        if (!k.objectsPanel.empty())
            std::printf("  %-34s login panel %6.0f   logged in %6.0f\n", k.what, median(k.objectsPanel), median(k.objectsLoggedIn));
    c->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    return 0;
}
