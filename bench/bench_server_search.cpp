// The scripts' search for a server by its data folder (scripts/lib.sh,
// hvx_db_find) on a machine with many processes: idle ones (sleep) are started
// beside what already runs, and a folder no server has is searched for, so
// that every process is looked at (a stop of a server that has ended does
// this several times). The search is timed, and the processes it starts are
// counted with strace (else by the process numbers the machine handed out
// meanwhile, an upper bound): it reads each process's name with the shell's
// own read and starts none. Beside it the same list is searched with a cat
// per process looked at, for comparison: one process started per process.
//
// Argument: idle processes to start (default 600). Needs no database.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

extern char** environ;

namespace {

// The idle processes, each ended when this goes.
class Idle {
public:
    explicit Idle(int n) {
        char sleep[] = "sleep", secs[] = "3600";
        char* argv[] = {sleep, secs, nullptr};
        for (int i = 0; i < n; ++i) {
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) != 0) break;
            pids_.push_back(pid);
        }
    }
    ~Idle() {
        for (pid_t p : pids_) kill(p, SIGTERM);
        for (pid_t p : pids_) waitpid(p, nullptr, 0);
    }
    int started() const { return int(pids_.size()); }
    Idle(const Idle&) = delete;
    Idle& operator=(const Idle&) = delete;

private:
    std::vector<pid_t> pids_;
};

// A cat per process looked at: the comparison.
const char* const perProcess = R"sh(
cat_find() {
  local p
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = mariadbd ] || continue
    hvx_is_server "$p" "$1" && { echo "$p"; return 0; }
  done
  return 1
}
)sh";

// Runs bash with scripts/lib.sh sourced, under strace when given its output
// file; the standard output, or nothing when bash did not end well.
std::optional<QString> bash(const QString& script, const QString& strace = {}) {
    QProcess p;
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("source \"%1/scripts/lib.sh\"\n").arg(QStringLiteral(HVX_SOURCE_DIR)) +
                         QString::fromLatin1(perProcess) + script};
    if (strace.isEmpty()) {
        p.start(QStringLiteral("bash"), args);
    } else {
        p.start(QStringLiteral("strace"), QStringList{QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-o"), strace,
                                                      QStringLiteral("-e"), QStringLiteral("trace=clone,clone3,fork,vfork"),
                                                      QStringLiteral("bash")} +
                                              args);
    }
    if (!p.waitForFinished(3600 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "bash failed: %s\n", p.readAllStandardError().constData());
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The processes started, from strace's table: its calls of clone, clone3, fork, vfork.
int startedIn(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int calls = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.simplified().split(' ');
        if (w.size() >= 5 && (w.last() == "clone" || w.last() == "clone3" || w.last() == "fork" || w.last() == "vfork"))
            calls += w.value(3).toInt();
    }
    return calls;
}

// The last process number the machine handed out.
long lastPid() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().simplified().split(' ').value(4).toLong();
}

struct Search {
    const char* what;
    const char* function;
    int runs;
};

}  // namespace

int main(int argc, char** argv) {
    const int idle = argc > 1 ? std::max(0, std::atoi(argv[1])) : 600;
    QTemporaryDir work;
    const QString nowhere = work.filePath(QStringLiteral("no-server"));
    const bool strace = !QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v strace >/dev/null")});
    Idle sleeping(idle);
    std::printf("idle processes started: %d; processes running: %d\n", sleeping.started(),
                int(QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs).size()));
    std::printf("%-44s %12s %10s  %s\n", "search for a folder no server has", "median s", "processes", "started by the search");
    const Search searches[] = {{"the shell's own read (hvx_db_find)", "hvx_db_find", 5}, {"a cat per process looked at", "cat_find", 1}};
    int failed = 0;
    for (const Search& s : searches) {
        // Timed without strace, in the shell itself (no process to read the clock).
        std::vector<double> secs;
        int looked = 0;
        for (int r = 0; r < s.runs; ++r) {
            const auto out = bash(QStringLiteral("all=(/proc/[0-9]*); t=$EPOCHREALTIME; ! %1 \"%2\" >/dev/null || exit 1; "
                                                 "echo \"${#all[@]} $t $EPOCHREALTIME\"")
                                      .arg(QLatin1String(s.function), nowhere));
            const QStringList w = out ? out->simplified().split(QLatin1Char(' ')) : QStringList{};
            if (w.size() != 3) { ++failed; break; }
            looked = w[0].toInt();
            secs.push_back(w[2].toDouble() - w[1].toDouble());
        }
        if (secs.empty()) continue;
        std::sort(secs.begin(), secs.end());
        // The processes started: the search's run less a run that only sources lib.sh.
        QString started;
        if (strace) {
            const QString with = work.filePath(QStringLiteral("with")), without = work.filePath(QStringLiteral("without"));
            const bool ran = bash(QStringLiteral("%1 \"%2\" >/dev/null; true").arg(QLatin1String(s.function), nowhere), with) &&
                             bash(QStringLiteral("true"), without);
            started = ran ? QStringLiteral("%1 (strace)").arg(startedIn(with) - startedIn(without)) : QStringLiteral("? (strace failed)");
        } else {
            const long before = lastPid();
            bash(QStringLiteral("%1 \"%2\" >/dev/null; true").arg(QLatin1String(s.function), nowhere));
            const long after = lastPid();
            started = QStringLiteral("at most %1 (process numbers handed out meanwhile)").arg(after >= before ? after - before : -1);
        }
        std::printf("%-44s %12.3f %10d  %s\n", s.what, secs[secs.size() / 2], looked, qPrintable(started));
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
