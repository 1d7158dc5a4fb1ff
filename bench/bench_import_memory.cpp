// Peak memory of a payment import against the size of its file. Each file is
// imported by a process of its own (this program run with --run), whose peak
// resident memory is taken from the import's start to its end and printed
// beside the goal: the file is read in blocks, so the growth stays under
// 64 MB whatever the file's size.
//
// Files: blank lines; short lines the kind passes over; one line as long as
// the file; debit-order lines of members not on file (every line read whole
// and posted as "not found"); stop-order lines of members on file, each line
// a receipt posted (at least kPostingLines of them, whatever the size).
//
// Arguments: the file sizes in MB (default 32). HVX_BENCH_IMPORT_SHAPES: the
// shapes to run, comma-separated (default all).
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include "BenchSupport.h"
#include "payments/ImportRun.h"
#include "shared/Session.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_importmem");
const QString kBranch = QStringLiteral("Head Office");

struct Shape {
    const char* name;
    imports::Kind kind;
    // The file's bytes from `at` on, in pieces; an empty piece ends it.
    QByteArray (*piece)(qint64 at, qint64 size);
    // What the database holds for the file, made before each import.
    void (*setUp)(db::Connection& c) = nullptr;
};

QByteArray repeated(const QByteArray& unit, qint64 at, qint64 size) {
    const qint64 left = size - at;
    if (left <= 0) return {};
    const qint64 n = std::min<qint64>(left / unit.size(), (1 << 20) / unit.size());
    return n > 0 ? unit.repeated(n) : QByteArray(left, ' ');
}

// The posting shape's members and lines: each line pays one member's
// premium, the members in turn, every line another payment (its sequence
// number in the columns the kind passes over).
constexpr int kPostingMembers = 20000;
constexpr qint64 kPostingLines = 600000;
constexpr int kPostingLine = 64;   // bytes, its CR LF included
const QByteArray kPayer = "MEMBER PAYER";

QByteArray postingLine(qint64 i) {
    const QByteArray line = "60" + QByteArray::number(10000001 + i % kPostingMembers) + "   " + QByteArray::number(i).rightJustified(31, '0') +
                            "010012" + kPayer + "\r\n";
    Q_ASSERT(line.size() == kPostingLine);
    return line;
}

// The posting shape's members: a policy in force at R100 a month paid by a
// stop order in the payer's name, paid up to the same month each run.
void postingMembers(db::Connection& c) {
    c.exec(QStringLiteral("delete from lededata"));
    c.exec(QStringLiteral("delete from tbldebitorder"));
    c.exec(QStringLiteral("delete from lidkwit"));
    for (int from = 0; from < kPostingMembers; from += 1000) {
        QStringList policies, orders;
        for (int i = from; i < std::min(from + 1000, kPostingMembers); ++i) {
            const QString lidno = QString::number(10000001 + i);
            policies << QStringLiteral("('%1', 3, '100', 100, 1, 1, 6, '2020-01-31', 'Head Office')").arg(lidno);
            orders << QStringLiteral("('%1', '%2', '2019-01-01')").arg(lidno, QString::fromLatin1(kPayer));
        }
        c.exec(QStringLiteral("insert into lededata (lidno, status, initialpayment, premie, orgid, lidtipe, betmet, bettot, branch) values ") +
               policies.join(QLatin1Char(',')));
        c.exec(QStringLiteral("insert into tbldebitorder (lidno, PayerName, Dat1) values ") + orders.join(QLatin1Char(',')));
    }
}

const Shape kShapes[] = {
    {"blank", imports::Kind::StopOrders, [](qint64 at, qint64 size) { return repeated("\n", at, size); }},
    {"short", imports::Kind::StopOrders, [](qint64 at, qint64 size) { return repeated("x\r\n", at, size); }},
    {"long", imports::Kind::Pensioners,
     [](qint64 at, qint64 size) { return at >= size ? QByteArray() : QByteArray(std::min<qint64>(size - at, 1 << 20), 'x'); }},
    {"debit", imports::Kind::DebitOrders,
     [](qint64 at, qint64 size) {
         if (at == 0) return QByteArray("BANK DEBIT ORDER RESULTS\r\nRUN DATE\r\nREFERENCE,NAME,...\r\n");
         // Whole lines only, as many as the size leaves room for.
         QByteArray out;
         while (out.size() < (1 << 20)) {
             const QByteArray line = "N" + QByteArray::number(90000000 + (at + out.size()) % 9999991).rightJustified(8, '0') +
                                     ",Account holder,01,250655,15000,20240601,AB,1234567890,SAVINGS ACCOUNT OF THE MEMBER,Successful,00,\r\n";
             if (at + out.size() + line.size() > size) break;
             out += line;
         }
         return out;
     }},
    {"posting", imports::Kind::StopOrders,
     [](qint64 at, qint64 size) {
         const qint64 lines = std::max(kPostingLines, size / kPostingLine);
         QByteArray out;
         for (qint64 i = at / kPostingLine; i < lines && out.size() < (1 << 20); ++i) out += postingLine(i);
         return out;
     },
     postingMembers},
};

qint64 status(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field)) return l.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child: imports the file and prints its resident memory before the
// import and at its peak (kB), the seconds, the lines and the receipts posted.
int run(const QString& shape, const QString& path, const QString& reports) {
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
    session.mymac = QStringLiteral("AA-BB-CC-DD-EE-55");
    imports::Options o;
    o.reportsFolder = reports;
    // From here on the peak is the import's own.
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    }
    const qint64 before = status("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const imports::Outcome out = imports::importFile(*c, session, s->kind, path, o);
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 peak = status("VmHWM:");
    if (out.status != imports::Outcome::Status::Done) std::fprintf(stderr, "%s: %s\n", s->name, qPrintable(out.message));
    std::printf("%lld %lld %.2f %d %d\n", before, peak, seconds, out.lines, out.counts.success);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--run")) return run(args.value(2), args.value(3), args.value(4));

    auto c = bench::database(kDatabase, true);
    c->exec(QStringLiteral("insert into branch (branchname) values (?)"), {kBranch});
    c->exec(QStringLiteral("update branch set nextrec = 1 where branchname = ?"), {kBranch});
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << QString::fromLatin1(argv[i]).toInt();
    if (sizes.isEmpty()) sizes << 32;
    const QStringList only = qEnvironmentVariable("HVX_BENCH_IMPORT_SHAPES").split(QLatin1Char(','), Qt::SkipEmptyParts);

    QTemporaryDir tmp;
    const QString reports = QDir(tmp.path()).filePath(QStringLiteral("reports"));
    std::printf("%-7s %8s %10s %10s %10s %10s %10s %8s %10s\n", "shape", "file MB", "lines", "posted", "before MB", "peak MB", "growth MB",
                "goal MB", "seconds");
    for (const int mb : sizes) {
        for (const Shape& s : kShapes) {
            if (!only.isEmpty() && !only.contains(QLatin1String(s.name))) continue;
            // Written in pieces, so that the parent never holds the file.
            const QString path = QDir(tmp.path()).filePath(QStringLiteral("%1_%2.txt").arg(QLatin1String(s.name)).arg(mb));
            const qint64 size = qint64(mb) * 1024 * 1024;
            {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly)) return 1;
                for (qint64 at = 0;;) {
                    const QByteArray p = s.piece(at, size);
                    if (p.isEmpty()) break;
                    f.write(p);
                    at += p.size();
                }
            }
            const qint64 written = QFile(path).size();
            // A fresh import each time: the file's earlier import is forgotten.
            c->exec(QStringLiteral("delete from payimportline"));
            c->exec(QStringLiteral("delete from payimport"));
            if (s.setUp) s.setUp(*c);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), QLatin1String(s.name), path, reports});
            child.waitForFinished(-1);
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            QFile::remove(path);
            if (child.exitCode() != 0 || f.size() < 5) {
                std::printf("%-7s %8d   failed (exit %d)\n", s.name, mb, child.exitCode());
                continue;
            }
            const double before = f[0].toDouble() / 1024, peak = f[1].toDouble() / 1024;
            const double goal = 64;
            std::printf("%-7s %8.1f %10d %10d %10.1f %10.1f %10.1f %8.1f %10s %s\n", s.name, double(written) / (1024 * 1024), f[3].toInt(),
                        f[4].toInt(), before, peak, peak - before, goal, f[2].constData(), peak - before <= goal ? "" : "over the goal");
            std::fflush(stdout);
        }
    }
    return 0;
}
