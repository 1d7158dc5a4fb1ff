// Importing a bank's debit-order result file of 50,000 lines into the
// generated database, against LOAD DATA of the same receipt rows into a
// scratch table in the same run. Prints the time per line, the statements per
// line (the server's own count) and the ratio to the bulk path.
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdio>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "payments/ImportRun.h"
#include "shared/Session.h"

namespace {

constexpr int kLines = 50000;

qlonglong status(db::Connection& c, const char* name) {
    return c.query(QStringLiteral("show session status like '%1'").arg(QString::fromLatin1(name))).first().value(1).toLongLong();
}

// The bank's file: three headings, then one line per debit dated the run's
// own day (so that every run pays anew), every 25th returned unpaid.
QString writeFile(const QString& dir, const std::vector<std::pair<QString, int>>& debits, const QString& run, int day,
                  size_t lines = kLines) {
    const QByteArray date = QDate(2024, 6, 1).addDays(day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QString path = QDir(dir).filePath(QStringLiteral("debits_%1.csv").arg(run));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    QByteArray out = "BANK DEBIT ORDER RESULTS " + run.toLatin1() + "\r\nRUN DATE\r\nREFERENCE,NAME,...\r\n";
    for (size_t i = 0; i < lines && i < debits.size(); ++i) {
        const bool unpaid = i % 25 == 24;
        out += debits[i].first.toLatin1() + ",Account holder,01,250655," + QByteArray::number(debits[i].second * 100) +
               "," + date + ",AB,1234567890,SAVINGS ACCOUNT OF THE MEMBER," + (unpaid ? "UNPAID,00, Insufficient funds" : "Successful,00,") +
               "\r\n";
    }
    f.write(out);
    return path;
}

struct Timed {
    double seconds = 0;
    qlonglong statements = 0, prepares = 0;
    long trips = -1;   // through the proxy
    imports::Outcome outcome;
};

Timed importOnce(db::Connection& c, const Session& s, const QString& path, const QString& reports, int perTransaction,
                 bench::DelayProxy* proxy = nullptr) {
    imports::Options o;
    o.reportsFolder = reports;
    o.linesPerTransaction = perTransaction;
    Timed t;
    const qlonglong q0 = status(c, "Questions"), p0 = status(c, "Com_stmt_prepare");
    if (proxy) proxy->resetRoundTrips();
    QElapsedTimer clock;
    clock.start();
    t.outcome = imports::importFile(c, s, imports::Kind::DebitOrders, path, o);
    t.seconds = clock.elapsed() / 1000.0;
    if (proxy) t.trips = proxy->roundTrips();
    t.statements = status(c, "Questions") - q0 - 1;   // less the status query itself
    t.prepares = status(c, "Com_stmt_prepare") - p0;
    return t;
}

void report(const char* what, const Timed& t, int lines) {
    std::printf("%-46s %8.2f s  %8.1f us/line  %6.3f statements/line", what, t.seconds, t.seconds * 1e6 / lines,
                double(t.statements) / lines);
    if (t.trips >= 0) std::printf("  %6.3f round trips/line", double(t.trips) / lines);
    std::printf("  (%lld prepares; %d receipted, %d unpaid, %d refused)\n", t.prepares, t.outcome.counts.success, t.outcome.counts.unpaid,
                t.outcome.counts.notFound + t.outcome.counts.notCorrect + t.outcome.counts.notSaved + t.outcome.counts.repeated);
    if (t.outcome.status != imports::Outcome::Status::Done) std::printf("   stopped: %s\n", qPrintable(t.outcome.message));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("hvxbench_members");   // shared with the members and receipts benchmarks
    auto c = bench::database(name, false);
    bench::generateMembers(*c, bench::Scale{});
    if (c->query(QStringLiteral("select tranid from branch where branchname = 'Head Office'")).empty())
        c->exec(QStringLiteral("insert into branch (branchname) values ('Head Office')"));
    Session s;
    s.UserName = QStringLiteral("Bench importer");
    s.UserBranch = QStringLiteral("Head Office");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-09");

    std::vector<std::pair<QString, int>> debits;
    for (const db::Row& r : c->query(QStringLiteral("select d.lidno, l.initialpayment from tbldebitorder d join lededata l on l.lidno = d.lidno "
                                                    "where l.initialpayment > 0 order by d.tranid limit ?"),
                                     {kLines}))
        debits.emplace_back(r.str(u"lidno"), int(r.toInt(u"initialpayment")));
    if (int(debits.size()) < kLines) {
        std::fprintf(stderr, "the generated database holds only %zu debit orders\n", debits.size());
        return 1;
    }
    QTemporaryDir tmp;
    const QString reports = QDir(tmp.path()).filePath(QStringLiteral("reports"));
    const QString run = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const qlonglong firstReceipt = c->query(QStringLiteral("select coalesce(max(tranid), 0) as m from lidkwit")).first().toInt(u"m");
    const qlonglong firstImport = c->query(QStringLiteral("select coalesce(max(tranid), 0) as m from payimport")).first().toInt(u"m");
    // The paid-until dates go back as they were after the runs.
    c->exec(QStringLiteral("drop table if exists bench_import_saved"));
    c->exec(QStringLiteral("create table bench_import_saved (primary key (tranid)) select tranid, bettot from lededata"));

    // An argument sets the lines per transaction (0: by the file's size).
    const int per = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 0;
    const Timed grouped = importOnce(*c, s, writeFile(tmp.path(), debits, run + QStringLiteral("a"), 0), reports, per);
    if (grouped.outcome.status != imports::Outcome::Status::Done) {
        std::fprintf(stderr, "import: %s\n", qPrintable(grouped.outcome.message));
        return 1;
    }
    report("import: 50,000 debit-order lines", grouped, kLines);

    // The same rows by the bulk path, into a scratch table like lidkwit.
    const QString rows = QDir(tmp.path()).filePath(QStringLiteral("rows.tsv"));
    {
        QFile f(rows);
        f.open(QIODevice::WriteOnly);
        QByteArray out;
        for (const db::Row& r : c->query(QStringLiteral("select LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, "
                                                        "OrgID, GroupID, InsurerContr, Bettot, mac, datemod from lidkwit where tranid > ?"),
                                         {firstReceipt})) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i) {
                const QVariant v = r.value(i);
                cells << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          : v.typeId() == QMetaType::QDate   ? v.toDate().toString(Qt::ISODate)
                                                             : v.toString());
            }
            out += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
        }
        f.write(out);
        f.setPermissions(f.permissions() | QFileDevice::ReadOther);
    }
    QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    c->exec(QStringLiteral("drop table if exists bench_import_scratch"));
    c->exec(QStringLiteral("create table bench_import_scratch like lidkwit"));
    double bulk = 0;
    try {
        QElapsedTimer clock;
        clock.start();
        const quint64 loaded = c->exec(QStringLiteral("load data infile '%1' into table bench_import_scratch "
                                                      "(LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, "
                                                      "GroupID, InsurerContr, Bettot, mac, datemod)")
                                           .arg(rows));
        bulk = clock.elapsed() / 1000.0;
        std::printf("%-44s %8.2f s  %8.1f us/line  (%llu rows)\n", "LOAD DATA of the same rows", bulk, bulk * 1e6 / kLines,
                    static_cast<unsigned long long>(loaded));
        std::printf("%-44s %8.2f x\n", "import / LOAD DATA", grouped.seconds / bulk);
    } catch (const db::Error& e) {
        std::printf("LOAD DATA refused by the server: %s\n", qPrintable(e.message()));
    }
    c->exec(QStringLiteral("drop table if exists bench_import_scratch"));

    // Each line in a transaction of its own, for comparison, on the first 5,000 lines.
    const Timed single = importOnce(*c, s, writeFile(tmp.path(), debits, run + QStringLiteral("b"), 1, 5000), reports, 1);
    report("import: one transaction per line (5,000)", single, 5000);

    // Through a proxy that adds a round trip of 1 ms, as a branch's link does.
    const db::Settings server = bench::server();
    bench::DelayProxy proxy(server.host.toStdString(), std::uint16_t(server.port));
    db::Settings far = server;
    far.port = proxy.port();
    far.database = name;
    auto remote = db::Connection::open(far);
    proxy.setRoundTrip(1.0);
    const Timed farGrouped = importOnce(*remote, s, writeFile(tmp.path(), debits, run + QStringLiteral("c"), 2), reports, per, &proxy);
    report("import at 1 ms round trip", farGrouped, kLines);
    const Timed farSingle = importOnce(*remote, s, writeFile(tmp.path(), debits, run + QStringLiteral("d"), 3, 1000), reports, 1, &proxy);
    report("import at 1 ms, one transaction per line (1,000)", farSingle, 1000);
    proxy.setRoundTrip(0);
    remote.reset();

    c->exec(QStringLiteral("delete from lidkwit where tranid > ?"), {firstReceipt});
    c->exec(QStringLiteral("delete from payimport where tranid > ?"), {firstImport});
    c->exec(QStringLiteral("delete from payimportline where importid > ?"), {firstImport});
    c->exec(QStringLiteral("update lededata l join bench_import_saved b on b.tranid = l.tranid set l.bettot = b.bettot"));
    c->exec(QStringLiteral("drop table bench_import_saved"));
    return 0;
}
