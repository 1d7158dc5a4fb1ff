// Start-up to the login panel: the program against a bare Qt window, each run
// a process of its own started from here, the two kinds interleaved
// (program, bare, bare, program ...) so that a busy machine weighs on both
// alike; and the program's resident memory once the login has completed.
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
// logged in as the demo administrator. Prints "startup", "rss_login_panel"
// and "rss_logged_in" lines.
int programRun(int argc, char** argv, const QString& folder, const QString& database) {
    QApplication app(argc, argv);
    auto w = app::makeMainWindow(folder);
    LoginPanel* login = w->get<LoginPanel>();
    startup::whenPainted(login);
    w->show();
    app.exec();
    startup::report();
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
    std::printf("rss_logged_in %ld\n", startup::residentKb());
    std::fflush(stdout);
    return 0;
}

struct Run {
    double ms = -1;
    long rssPanel = -1, rssLoggedIn = -1;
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
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        return r;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 2) continue;
        if (f[0] == "startup") r.ms = f[1].toDouble();
        else if (f[0] == "rss_login_panel") r.rssPanel = f[1].toLong();
        else if (f[0] == "rss_logged_in") r.rssLoggedIn = f[1].toLong();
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
    if (argc == 4 && std::strcmp(argv[1], "--program") == 0)
        return programRun(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString name = QStringLiteral("hvxbench_startup");
    auto c = bench::database(name, true);
    demo::seedDemo(*c);
    c->exec(QStringLiteral("update users set Expire = '2099/01/01'"));
    const QString folder = bench::folder(name);
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_bare");

    std::vector<double> program, plain, panelKb, loggedKb, bareKb;
    auto one = [&](bool isProgram) {
        if (isProgram) {
            c->exec(QStringLiteral("update users set LoggedOn = 'N'"));
            const Run r = start(self, {QStringLiteral("--program"), folder, name});
            if (r.ms >= 0) program.push_back(r.ms);
            if (r.rssPanel >= 0) panelKb.push_back(double(r.rssPanel));
            if (r.rssLoggedIn >= 0) loggedKb.push_back(double(r.rssLoggedIn));
        } else {
            const Run r = start(bare, {});
            if (r.ms >= 0) plain.push_back(r.ms);
            if (r.rssPanel >= 0) bareKb.push_back(double(r.rssPanel));
        }
    };
    start(self, {QStringLiteral("--program"), folder, name});   // the first run warms the disk cache
    start(bare, {});
    for (int i = 0; i < runs; ++i) {
        const bool programFirst = i % 2 == 0;
        one(programFirst);
        one(!programFirst);
    }
    const double p = median(program), b = median(plain);
    std::printf("%-44s median %8.1f ms   (%zu runs)\n", "start-up to the login panel: program", p, program.size());
    std::printf("%-44s median %8.1f ms   (%zu runs)\n", "start-up to the window: bare Qt window", b, plain.size());
    std::printf("%-44s %8.2f x\n", "program / bare", b > 0 ? p / b : 0.0);
    std::printf("%-44s median %8.1f MB\n", "resident memory: login panel shown", median(panelKb) / 1024);
    std::printf("%-44s median %8.1f MB\n", "resident memory: logged in", median(loggedKb) / 1024);
    std::printf("%-44s median %8.1f MB\n", "resident memory: bare Qt window", median(bareKb) / 1024);
    c->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    return 0;
}
