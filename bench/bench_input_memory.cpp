// Peak memory of the payroll-group import and the pension agency's Fail_Cps
// tool against the size of their input file. Each file is read by a process
// of its own (this program run with --run), whose peak resident memory is
// taken from the run's start to its end.
//
// Shapes: payroll lines the member import skips (employee numbers of five
// characters), payroll lines it refuses (a premium that is no number, one
// result-log line each), Fail_Cps lines without an eight-digit member number
// (a fault each) and Fail_Cps lines of members not on file.
//
// Arguments: the file sizes in MB (default 200). HVX_BENCH_INPUT_SHAPES: the
// shapes to run, comma-separated (default all).
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <cstdio>

#include "BenchSupport.h"
#include "admin/PayrollImport.h"
#include "platform/db/Db.h"
#include "reports/BankFiles.h"
#include "shared/Config.h"
#include "shared/Session.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_inputmem");
const QString kBranch = QStringLiteral("Head Office");

struct Shape {
    const char* name;
    bool payroll;          // else Fail_Cps
    const char* line;      // repeated to the file's size
};

const Shape kShapes[] = {
    {"payroll-skipped", true, "12345,Surname,First name,8001015009087,M,150,Borelo\r\n"},
    {"payroll-refused", true, "123456,Surname,First name,8001015009087,M,R150,Borelo\r\n"},
    {"failcps-short", false, "0610004,short number\r\n"},
    {"failcps-absent", false, "96100004,Account closed\r\n"},
};

qint64 status(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field)) return l.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child: runs the shape over the folder's file and prints its resident
// memory before and at its peak (kB), the seconds and the lines.
int run(const QString& shape, const QString& folder) {
    const Shape* s = nullptr;
    for (const Shape& x : kShapes)
        if (shape == QLatin1String(x.name)) s = &x;
    if (!s) return 2;
    db::Settings settings = bench::server();
    settings.database = kDatabase;
    settings.compress = false;
    auto c = db::Connection::open(settings);
    Session session;
    session.UserName = QStringLiteral("Bench importer");
    session.UserBranch = kBranch;
    session.mymac = QStringLiteral("AA-BB-CC-DD-EE-56");
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    }
    const qint64 before = status("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    try {
        if (s->payroll) {
            payroll::RunOptions o;
            o.month = QDate(2024, 6, 1);
            o.scheme = QStringLiteral("Pension");
            o.folder = folder;
            lines = payroll::importMembers(*c, session, o).lines;
        } else {
            Config cfg;
            cfg.set(QStringLiteral("ExchangeFolder"), folder);
            lines = bankfiles::failCps(*c, cfg, session.UserName, QDate(2024, 6, 12)).lines;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", s->name, e.what());
    }
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 peak = status("VmHWM:");
    std::printf("%lld %lld %.2f %d\n", before, peak, seconds, lines);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--run")) return run(args.value(2), args.value(3));

    auto c = bench::database(kDatabase, true);
    c->exec(QStringLiteral("insert into branch (branchname) values (?)"), {kBranch});
    c->exec(QStringLiteral("update branch set nextrec = 1 where branchname = ?"), {kBranch});
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << QString::fromLatin1(argv[i]).toInt();
    if (sizes.isEmpty()) sizes << 200;
    const QStringList only = qEnvironmentVariable("HVX_BENCH_INPUT_SHAPES").split(QLatin1Char(','), Qt::SkipEmptyParts);

    QTemporaryDir tmp;
    const QString reports = QDir(tmp.path()).filePath(QStringLiteral("reports"));
    QDir().mkpath(reports);
    qputenv("HVX_REPORTS", reports.toUtf8());
    std::printf("%-16s %8s %10s %10s %10s %10s %10s\n", "shape", "file MB", "lines", "before MB", "peak MB", "growth MB", "seconds");
    for (const int mb : sizes) {
        for (const Shape& s : kShapes) {
            if (!only.isEmpty() && !only.contains(QLatin1String(s.name))) continue;
            // Written in pieces, so that the parent never holds the file.
            const QString name = s.payroll ? QStringLiteral("pel_Imp.csv") : QStringLiteral("fail_imp.csv");
            const QString path = QDir(tmp.path()).filePath(name);
            const qint64 size = qint64(mb) * 1024 * 1024;
            {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
                const QByteArray unit(s.line);
                const QByteArray piece = unit.repeated((1 << 20) / unit.size());
                qint64 at = 0;
                for (; at + piece.size() <= size; at += piece.size()) f.write(piece);
                for (; at + unit.size() <= size; at += unit.size()) f.write(unit);
            }
            const qint64 written = QFile(path).size();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), QLatin1String(s.name), tmp.path()});
            child.waitForFinished(-1);
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            QFile::remove(path);
            for (const QString& r : QDir(reports).entryList(QDir::Files)) QFile::remove(QDir(reports).filePath(r));
            for (const QString& r : QDir(tmp.path()).entryList(QDir::Files)) QFile::remove(QDir(tmp.path()).filePath(r));
            if (child.exitCode() != 0 || f.size() < 4) {
                std::printf("%-16s %8d   failed (exit %d)\n", s.name, mb, child.exitCode());
                continue;
            }
            const double before = f[0].toDouble() / 1024, peak = f[1].toDouble() / 1024;
            std::printf("%-16s %8.1f %10d %10.1f %10.1f %10.1f %10s\n", s.name, double(written) / (1024 * 1024), f[3].toInt(), before, peak,
                        peak - before, f[2].constData());
            std::fflush(stdout);
        }
    }
    return 0;
}
