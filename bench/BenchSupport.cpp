/*
 * Prepares what a benchmark runs on and times it: a database with its tables, a program folder, a
 * logged-in window, then figures over samples or a rate over threads. The direct connections, the
 * folder and the window all take their server from the same environment settings. The answer to
 * questions and the temporary folder are shared by the whole process. Rows are kept before a run
 * and written back after it.
 */
#include "BenchSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <time.h>
#include <cstdio>

#include "app/Subsystems.h"
#include "core/Demo.h"
#include "core/LoginPanel.h"
#include "payments/ReceiptSave.h"
#include "shell/MainWindow.h"
#include "shared/Config.h"
#include "shared/Schema.h"

namespace bench {

namespace {
double clockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
}  // namespace

// Counts the calling thread alone, so both readings of a difference must be taken on the same
// thread.
double threadCpuMs() { return clockMs(CLOCK_THREAD_CPUTIME_ID); }
double processCpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

// An unset or unreadable variable reads as 0 and gives 10; 4 gives 10 too, 25 gives 25.
int minSamples() { return std::max(10, qEnvironmentVariableIntValue("HVX_BENCH_SAMPLES")); }

db::Settings server() {
    db::Settings s;
    s.host = qEnvironmentVariable("HVX_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("HVX_TEST_PORT", QStringLiteral("3306")).toUInt();
    s.user = qEnvironmentVariable("HVX_TEST_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("HVX_TEST_PASSWORD");
    return s;
}

std::unique_ptr<db::Connection> database(const QString& name, bool fresh) {
    // This connection names no database, since the one wanted may not exist yet or is about to be
    // dropped; the one returned is opened in it afterwards.
    auto c = db::Connection::open(server());
    if (fresh) c->exec(QStringLiteral("drop database if exists `") + name + QLatin1Char('`'));
    schema::createDatabase(*c, name);
    db::Settings s = server();
    s.database = name;
    auto d = db::Connection::open(s);
    app::initDatabase(*d);
    return d;
}

namespace {
// Read when a question comes up, so it can be changed before or after the dialogs are installed.
dialogs::Answer answer = dialogs::Answer::No;
}

void answerQuestions(dialogs::Answer a) { answer = a; }

void unattended() {
    class Unattended : public dialogs::Dialogs {
    public:
        void message(const QString& t) override { std::fprintf(stderr, "message: %s\n", qPrintable(t)); }
        void error(const QString& t) override { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }
        dialogs::Answer question(const QString&, bool) override { return answer; }
        std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
        QString openFile(const QString&, const QString&) override { return {}; }
        QString saveFile(const QString&, const QString&) override { return {}; }
    };
    // Static because only its address is handed over: it must outlive this call.
    static Unattended one;
    dialogs::install(&one);
}

QString folder(const QString& database, unsigned port) {
    static QTemporaryDir tmp;
    // Port 40001 gives p40001/KORVEL6 and no port gives KORVEL6, so a proxied folder and a direct
    // one don't overwrite each other, while the last folder keeps its name.
    const QString f = QDir(tmp.path()).filePath(port ? QStringLiteral("p%1/KORVEL6").arg(port) : QStringLiteral("KORVEL6"));
    demo::FolderSettings fs;
    db::Settings s = server();
    fs.host = s.host;
    fs.port = port ? port : s.port;
    fs.user = s.user;
    fs.database = database;
    demo::prepareFolder(f, fs);
    Config::write(f, {{QStringLiteral("DbPassword"), s.password}});
    return f;
}

std::unique_ptr<MainWindow> loggedIn(const QString& folder, const QString& database) {
    auto w = app::makeMainWindow(folder);
    w->get<LoginPanel>()->DataHost->setEditText(server().host);
    w->get<LoginPanel>()->DataName->setEditText(database);
    w->get<LoginPanel>()->UsersName1->setText(QStringLiteral("ADMIN"));
    w->get<LoginPanel>()->Password->setText(QStringLiteral("admin1"));
    // The login has to finish within this call, as its outcome is read straight after it. No port
    // is entered above: a proxy's port comes with the folder.
    w->get<LoginPanel>()->GoInClick();
    // The window's two-minute tick checks on a connection of its own: its
    // statements would fall into a captured run now and then.
    if (w->session.loggedIn) {
        w->Timer1->stop();
        return w;
    }
    std::fprintf(stderr, "login failed\n");
    return nullptr;
}

Figures measure(int samples, const std::function<void()>& setup, const std::function<void()>& fn) {
    std::vector<double> ms;
    ms.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        if (setup) setup();
        auto t0 = std::chrono::steady_clock::now();
        fn();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // Needs at least one sample. Of 10 sorted samples the median is index 5, the upper of the two
    // middle ones, and p90 is index 9, the slowest; of 20 they are indexes 10 and 18.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.front(), samples};
}

void print(const char* name, const Figures& f, const char* unit) {
    std::printf("%-40s median %8.2f %s   p90 %8.2f %s   min %8.2f %s   (%d samples)\n", name, f.median, unit, f.p90, unit,
                f.min, unit, f.samples);
    std::fflush(stdout);
}

// One thread per connection, so no connection is used by two threads at once. The branch function
// is called from those threads and must stand concurrent calls.
CashierRun cashiers(const std::vector<std::unique_ptr<db::Connection>>& conns, const QStringList& members, int each,
                    const std::function<QString(int)>& branch) {
    std::atomic<int> failed{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < int(conns.size()); ++t)
        threads.emplace_back([&, t] {
            Session s;
            s.UserName = QStringLiteral("Bench cashier %1").arg(t);
            s.UserBranch = branch(t);
            s.mymac = QStringLiteral("AA-BB-CC-DD-EE-%1").arg(10 + t);
            // No window asks the users row here: each cashier's row grants every right.
            s.storedRights = [] { return QString(141, QLatin1Char('1')); };
            // A fixed seed per cashier: each draws its own sequence of members, the same in every
            // run.
            QRandomGenerator rnd(100 + t);
            for (int i = 0; i < each; ++i) {
                receipts::NewReceipt nr;
                // Draws an index from 0 to size - 1, so the list must not be empty.
                nr.member = members[int(rnd.bounded(qsizetype(members.size())))];
                nr.premium = 100;
                nr.amount = 100;
                try {
                    // A refusal and a database error both count as failed, and the cashier goes on
                    // with the next receipt.
                    if (receipts::issue(*conns[size_t(t)], s, nr).refused != receipts::Refusal::None) ++failed;
                } catch (const db::Error&) {
                    ++failed;
                }
            }
        });
    // The threads use this function's locals by reference, so they must end before it returns; the
    // clock is read after the slowest one.
    for (auto& th : threads) th.join();
    const int receipts = int(conns.size()) * each;
    // The rate covers attempts, failed ones included: 4 connections of 50 receipts in 2.5 seconds
    // give 80 per second.
    return {receipts / (clock.elapsed() / 1000.0), receipts, failed.load()};
}

// The table and condition go into the statement as text, only the parameters are bound. The table
// needs a tranid column for putting rows back.
KeptRows::KeptRows(db::Connection& c, const QString& table, const QString& where, const db::Params& params) : table_(table) {
    for (const db::Row& r : c.query(QStringLiteral("select * from %1 where %2").arg(table, where), params)) rows_.push_back(r);
}

// Only updates, so a kept row must still exist under its tranid. Columns tranid, a and b give "set
// `a` = ?,`b` = ? where tranid = ?".
void KeptRows::putBack(db::Connection& c) const {
    for (const db::Row& r : rows_) {
        QStringList sets;
        db::Params values;
        for (const QString& name : r.columns().names) {
            if (name.compare(QLatin1String("tranid"), Qt::CaseInsensitive) == 0) continue;
            sets << QStringLiteral("`%1` = ?").arg(name);
            values << r.value(name);
        }
        // Added last, because its placeholder follows those of the set list.
        values << r.value(u"tranid");
        c.exec(QStringLiteral("update %1 set %2 where tranid = ?").arg(table_, sets.join(QLatin1Char(','))), values);
    }
}

}  // namespace bench
