#pragma once
// Benchmark support: the server from HVX_TEST_* (as the tests), a database of
// the benchmark's own, and a median timer.
#include <QtCore/QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"

class MainWindow;

namespace bench {
db::Settings server();
// Samples a side at every delay, whatever an action asks for: 10, or more
// where HVX_BENCH_SAMPLES says so (to settle a figure that swings).
int minSamples();
// Creates (or reuses, when keep is set and it exists) a database with every table.
std::unique_ptr<db::Connection> database(const QString& name, bool fresh);
// A program folder named KORVEL6 under a temporary folder, pointing at the
// database (through another port, such as a delay proxy's, when given).
QString folder(const QString& database, unsigned port = 0);

// Answers every modal question ("No" until answerQuestions says otherwise)
// and writes messages to the error output: nothing may wait on a box in a
// benchmark.
void unattended();
void answerQuestions(dialogs::Answer a);

// A main window on the folder, logged in as the demo administrator; nullptr
// (with a message) when the login fails.
std::unique_ptr<MainWindow> loggedIn(const QString& folder, const QString& database);

// CPU time spent so far by the calling thread, and by the whole process (the
// connection's own thread and the delay proxy's included).
double threadCpuMs();
double processCpuMs();

struct Figures { double median, p90, min; int samples; };
// Times fn `samples` times; setup runs untimed before each sample.
Figures measure(int samples, const std::function<void()>& setup, const std::function<void()>& fn);
void print(const char* name, const Figures& f, const char* unit = "ms");

// Each connection is a cashier issuing `each` premium receipts of R100 on
// members picked at random, all at once; branch(t) names cashier t's branch.
struct CashierRun { double perSecond; int receipts; int failed; };
CashierRun cashiers(const std::vector<std::unique_ptr<db::Connection>>& conns, const QStringList& members, int each,
                    const std::function<QString(int)>& branch);

// Rows as they stand before a run, every column of each by its tranid, to be
// put back before the bare side replays what the run changed.
class KeptRows {
public:
    KeptRows() = default;
    KeptRows(db::Connection& c, const QString& table, const QString& where, const db::Params& params = {});
    void putBack(db::Connection& c) const;
private:
    QString table_;
    std::vector<db::Row> rows_;
};
}
