// Importing a bank's debit-order result file into the generated database,
// against the same work done in bulk in the same run: the import's row with
// its counts and the audit row, LOAD DATA of the same receipt rows into the
// receipts table and of the same line-key rows into the import's lines, then
// one UPDATE ... JOIN of the paid-until dates, in one transaction, and the
// same result file and trace the program leaves the operator, written as it
// writes them; and the same without the line-key rows. Program and bulk
// samples are interleaved (program, bulk, bulk, program, ...) so that a busy
// machine weighs on all alike; between samples everything they wrote is
// taken back, untimed.
//
// Files of 50,000 and of 150 lines, directly and through a proxy adding a
// round trip of 1 and of 20 ms. Prints the medians, the round trips (counted
// by the proxy, on every connection the import opens) and the ratio of the
// medians to the bulk path with and without the line-key rows.
//
// Arguments: samples per figure (default and at least 10),
// then the lines per transaction (default 0: the program's own choice).
// HVX_BENCH_RTT ("0,20") chooses the round trips, HVX_BENCH_LINES ("150")
// the files.
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "payments/ImportRun.h"
#include "shared/Session.h"

namespace {

constexpr int kLines = 50000;
constexpr int kSmall = 150;

// The bank's file: three headings, then one line per debit dated the given
// day (so that every sample pays anew), every 25th returned unpaid.
QString writeFile(const QString& dir, const std::vector<std::pair<QString, int>>& debits, int day, size_t lines) {
    const QByteArray date = QDate(2024, 6, 1).addDays(day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QString path = QDir(dir).filePath(QStringLiteral("debits_%1_%2.csv").arg(lines).arg(day));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    QByteArray out = "BANK DEBIT ORDER RESULTS " + date + "\r\nRUN DATE\r\nREFERENCE,NAME,...\r\n";
    out.reserve(qsizetype(lines) * 140);
    for (size_t i = 0; i < lines && i < debits.size(); ++i) {
        const bool unpaid = i % 25 == 24;
        out.append(debits[i].first.toLatin1()).append(",Account holder,01,250655,").append(QByteArray::number(debits[i].second * 100));
        out.append(',').append(date).append(",AB,1234567890,SAVINGS ACCOUNT OF THE MEMBER,");
        out.append(unpaid ? "UNPAID,00, Insufficient funds\r\n" : "Successful,00,\r\n");
    }
    f.write(out);
    return path;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Sample {
    double seconds = 0;
    double cpu = 0;   // the program's own (client) CPU time
    long trips = 0;
    imports::Outcome outcome;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What the program's first run of a size wrote, for the bulk path to write alike.
struct Kept {
    QString rowsFile, linesFile;   // its receipt rows and line keys, as LOAD DATA reads them
    QByteArray result, trace;      // its result file and trace, byte for byte
    imports::Counts counts;
    int lines = 0;
};

struct Bench {
    db::Connection& local;   // direct, for setting up and taking back
    Session s;
    QString tmp, reports;
    std::vector<std::pair<QString, int>> debits;
    qlonglong firstReceipt = 0, firstImport = 0, firstLine = 0, firstAudit = 0;
    int day = 0;
    int per = 0;
    std::map<size_t, Kept> kept;   // by the file's lines: the same rows at every delay

    // The policies a file of so many lines may move: its members' and those
    // their additional policies name, once per size.
    void touching(size_t lines) {
        local.exec(QStringLiteral("drop table if exists bench_import_members"));
        local.exec(QStringLiteral("create table bench_import_members (key (lidno)) select d.lidno from tbldebitorder d join lededata l "
                                  "on l.lidno = d.lidno where l.initialpayment > 0 order by d.tranid limit ?"),
                   {qlonglong(lines)});
        local.exec(QStringLiteral("insert ignore into bench_import_touched select ?, l.tranid from bench_import_members m "
                                  "join lededata l on l.lidno = m.lidno"),
                   {qlonglong(lines)});
        local.exec(QStringLiteral("insert ignore into bench_import_touched select ?, l.tranid from bench_import_members m "
                                  "join extrapol x on x.mainpol = m.lidno join lededata l on l.lidno in (x.secpol1, x.secpol2, x.secpol3, "
                                  "x.secpol4, x.secpol5, x.secpol6, x.secpol7, x.secpol8, x.secpol9, x.secpol10)"),
                   {qlonglong(lines)});
        local.exec(QStringLiteral("drop table bench_import_members"));
    }
    // Takes back what a sample wrote: the paid-until dates of the policies
    // the file may move, receipts, imports, their lines and audit rows, the
    // result files. The whole table is compared once, at the end (check()).
    void takeBack(size_t lines) {
        local.exec(QStringLiteral("update lededata l join bench_import_touched t on t.size = ? and t.tranid = l.tranid "
                                  "join bench_import_saved b on b.tranid = l.tranid set l.bettot = b.bettot "
                                  "where not (l.bettot <=> b.bettot)"),
                   {qlonglong(lines)});
        local.exec(QStringLiteral("delete from lidkwit where tranid > ?"), {firstReceipt});
        local.exec(QStringLiteral("delete from payimportline where tranid > ?"), {firstLine});
        local.exec(QStringLiteral("delete from payimport where tranid > ?"), {firstImport});
        local.exec(QStringLiteral("delete from accesslog where tranid > ?"), {firstAudit});
        QDir(reports).removeRecursively();
    }
    // Every paid-until date is back as it was before the run.
    bool check() {
        const auto left = local.query(QStringLiteral("select count(*) as n from lededata l join bench_import_saved b on b.tranid = l.tranid "
                                                     "where not (l.bettot <=> b.bettot)"))
                              .first()
                              .toInt(u"n");
        if (left) {
            std::fprintf(stderr, "%lld paid-until dates were not taken back:\n", left);
            for (const db::Row& r : local.query(QStringLiteral("select l.tranid, l.lidno, l.bettot, b.bettot as saved from lededata l join "
                                                               "bench_import_saved b on b.tranid = l.tranid where not (l.bettot <=> b.bettot) "
                                                               "order by l.tranid limit 10")))
                std::fprintf(stderr, "  policy row %lld (member %s): %s, was %s\n", r.toInt(u"tranid"), qPrintable(r.str(u"lidno")),
                             qPrintable(r.str(u"bettot")), qPrintable(r.str(u"saved")));
        }
        return left == 0;
    }

    Sample program(db::Connection& c, size_t lines, bench::DelayProxy* proxy) {
        const QString path = writeFile(tmp, debits, ++day, lines);
        imports::Options o;
        o.reportsFolder = reports;
        o.linesPerTransaction = per;
        Sample t;
        const quint64 r0 = c.stats().roundTrips;
        if (proxy) proxy->resetRoundTrips();
        QElapsedTimer clock;
        const double cpu0 = cpuSeconds();
        clock.start();
        t.outcome = imports::importFile(c, s, imports::Kind::DebitOrders, path, o);
        t.seconds = double(clock.nsecsElapsed()) / 1e9;
        t.cpu = cpuSeconds() - cpu0;
        t.trips = proxy ? proxy->roundTrips() : long(c.stats().roundTrips - r0);
        if (t.outcome.status != imports::Outcome::Status::Done)
            std::fprintf(stderr, "import stopped: %s\n", qPrintable(t.outcome.message));
        if (!kept.count(lines)) keep(lines, t.outcome);
        takeBack(lines);
        QFile::remove(path);
        return t;
    }

    // The rows the program wrote, as LOAD DATA reads them.
    QString dump(const QString& name, const QString& sql, const db::Params& params) {
        const QString path = QDir(tmp).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray out;
        for (const db::Row& r : local.query(sql, params)) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i) {
                const QVariant v = r.value(i);
                cells << (v.isNull()                             ? QStringLiteral("\\N")
                          : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          : v.typeId() == QMetaType::QDate     ? v.toDate().toString(Qt::ISODate)
                          : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                               : v.toString());
            }
            out += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
        }
        f.write(out);
        f.setPermissions(f.permissions() | QFileDevice::ReadOther);
        return path;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void keep(size_t lines, const imports::Outcome& done) {
        Kept& k = kept[lines];
        k.rowsFile = dump(QStringLiteral("rows_%1.tsv").arg(lines),
                          QStringLiteral("select LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, "
                                         "InsurerContr, Bettot, II, mac, datemod from lidkwit where tranid > ? order by tranid"),
                          {firstReceipt});
        k.linesFile = dump(QStringLiteral("lines_%1.tsv").arg(lines),
                           QStringLiteral("select linekey, lineno, lidno, amount, posted from payimportline where tranid > ? order by tranid"),
                           {firstLine});
        k.result = bytesOf(done.resultFile);
        k.trace = bytesOf(QDir(reports).filePath(QStringLiteral("test11.txt")));
        k.counts = done.counts;
        k.lines = done.lines;
    }

    // The import's row with its counts and the audit row, the same receipt
    // rows into the receipts table (and the same line-key rows into the
    // import's lines), then the paid-until dates of their policies in one
    // UPDATE ... JOIN, in one transaction; then the result file and the
    // trace, new files written as the program writes them.
    Sample bulk(db::Connection& c, bench::DelayProxy* proxy, size_t lines, bool lineKeys) {
        const Kept& k = kept.at(lines);
        Sample t;
        const qlonglong last = local.query(QStringLiteral("select coalesce(max(tranid), 0) as m from lidkwit")).first().toInt(u"m");
        // A hash of its own, as every file the program imports has.
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::number(++day) + "bulk", QCryptographicHash::Sha256).toHex());
        const imports::Counts& n = k.counts;
        // Values of the bench's own, no text from outside: they go with the
        // transaction's start, in its round trip, as the program's do.
        const QString opening =
            QStringLiteral("insert into payimport (kind, filehash, filebytes, filename, filelines, linesdone, state, started, finished, `user`, "
                           "branch, mac, success, unpaid, notfound, notcorrect, notsaved, repeated, notread, resultfile, runuser, runhost, "
                           "runsince, beat) values ('Debit Orders', '%1', '%1', 'debits.csv', %2, %2, 'done', current_timestamp, "
                           "current_timestamp, 'Bench importer', 'Head Office', 'AA-BB-CC-DD-EE-09', %3, %4, %5, %6, %7, %8, %9, "
                           "'ImportResult.Txt', 'Bench importer', 'bench', current_timestamp, current_timestamp)")
                .arg(hash)
                .arg(k.lines)
                .arg(n.success)
                .arg(n.unpaid)
                .arg(n.notFound)
                .arg(n.notCorrect)
                .arg(n.notSaved)
                .arg(n.repeated)
                .arg(n.notRead);
        const quint64 r0 = c.stats().roundTrips;
        if (proxy) proxy->resetRoundTrips();
        QElapsedTimer clock;
        clock.start();
        {
            db::Transaction tx(c, {opening, QStringLiteral("set @bench_import = last_insert_id()"),
                                   QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) values ('Bench importer', "
                                                  "current_timestamp, '', 'Payment import completed.', 'AA-BB-CC-DD-EE-09')")});
            c.exec(QStringLiteral("load data infile '%1' into table lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, "
                                  "Operator, Premium, OrgID, GroupID, InsurerContr, Bettot, II, mac, datemod)")
                       .arg(k.rowsFile));
            if (lineKeys)
                c.exec(QStringLiteral("load data infile '%1' into table payimportline (@k, lineno, lidno, amount, posted) "
                                      "set linekey = unhex(@k), importid = @bench_import")
                           .arg(k.linesFile));
            c.exec(QStringLiteral("update lededata l join lidkwit k on k.LIDNO = l.lidno set l.bettot = k.Bettot where k.tranid > ?"), {last});
            tx.commit();
        }
        QDir().mkpath(reports);
        QFile result(imports::resultFileName(reports, QStringLiteral("ImportResult"), QStringLiteral(".Txt"), QDateTime::currentDateTime()));
        if (result.open(QIODevice::WriteOnly | QIODevice::NewOnly)) result.write(k.result);
        result.close();
        const QString tracePath = QDir(reports).filePath(QStringLiteral("test11.txt"));
        QFile::remove(tracePath);
        QFile trace(tracePath);
        if (trace.open(QIODevice::WriteOnly | QIODevice::NewOnly)) trace.write(k.trace);
        trace.close();
        t.seconds = double(clock.nsecsElapsed()) / 1e9;
        t.trips = proxy ? proxy->roundTrips() : long(c.stats().roundTrips - r0);
        takeBack(lines);
        return t;
    }
};

void line(const char* what, const std::vector<Sample>& prog, const std::vector<Sample>& with, const std::vector<Sample>& without, int lines) {
    std::vector<double> p, w, o, cpu;
    for (const Sample& s : prog) p.push_back(s.seconds), cpu.push_back(s.cpu);
    for (const Sample& s : with) w.push_back(s.seconds);
    for (const Sample& s : without) o.push_back(s.seconds);
    const double mp = median(p), mw = median(w), mo = median(o);
    const Sample& one = prog.front();
    std::printf("%-20s import %9.4f s (%zu, client CPU %7.4f s)  %7.1f us/line  %6ld round trips  |  bulk %8.4f s, without line keys "
                "%8.4f s (%zu each) %3ld round trips  |  import / bulk %5.2f x, without line keys %5.2f x  (%d receipted, %d unpaid, %d refused)\n",
                what, mp, p.size(), median(cpu), mp * 1e6 / lines, one.trips, mw, mo, w.size(), with.empty() ? 0L : with.front().trips,
                mw > 0 ? mp / mw : 0.0, mo > 0 ? mp / mo : 0.0, one.outcome.counts.success, one.outcome.counts.unpaid,
                one.outcome.counts.notFound + one.outcome.counts.notCorrect + one.outcome.counts.notSaved + one.outcome.counts.repeated);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("hvxbench_members");   // shared with the members and receipts benchmarks
    // Both paths on a connection as the program makes it by default (hvx.conf DbCompress=N): plain.
    db::Settings plain = bench::server();
    bench::database(name, false);
    plain.database = name;
    auto c = db::Connection::open(plain);
    // The 50,000-line file needs its debit orders whatever the scale.
    bench::generateMembers(*c, bench::Scale{200000, 500000, 3000000});
    if (c->query(QStringLiteral("select tranid from branch where branchname = 'Head Office'")).empty())
        c->exec(QStringLiteral("insert into branch (branchname) values ('Head Office')"));
    const int samples = argc > 1 ? std::max(10, QString::fromLatin1(argv[1]).toInt()) : 10;

    QTemporaryDir tmp;
    Bench b{*c, {}, tmp.path(), QDir(tmp.path()).filePath(QStringLiteral("reports")), {}, 0, 0, 0, 0, 0, 0, {}};
    b.per = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 0;
    b.s.UserName = QStringLiteral("Bench importer");
    b.s.UserBranch = QStringLiteral("Head Office");
    b.s.mymac = QStringLiteral("AA-BB-CC-DD-EE-09");
    for (const db::Row& r : c->query(QStringLiteral("select d.lidno, l.initialpayment from tbldebitorder d join lededata l on l.lidno = d.lidno "
                                                    "where l.initialpayment > 0 order by d.tranid limit ?"),
                                     {kLines}))
        b.debits.emplace_back(r.str(u"lidno"), int(r.toInt(u"initialpayment")));
    if (int(b.debits.size()) < kLines) {
        std::fprintf(stderr, "the generated database holds only %zu debit orders\n", b.debits.size());
        return 1;
    }
    QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    b.firstReceipt = c->query(QStringLiteral("select coalesce(max(tranid), 0) as m from lidkwit")).first().toInt(u"m");
    b.firstImport = c->query(QStringLiteral("select coalesce(max(tranid), 0) as m from payimport")).first().toInt(u"m");
    b.firstLine = c->query(QStringLiteral("select coalesce(max(tranid), 0) as m from payimportline")).first().toInt(u"m");
    b.firstAudit = c->query(QStringLiteral("select coalesce(max(tranid), 0) as m from accesslog")).first().toInt(u"m");
    c->exec(QStringLiteral("drop table if exists bench_import_saved"));
    c->exec(QStringLiteral("create table bench_import_saved (primary key (tranid)) select tranid, bettot from lededata"));
    c->exec(QStringLiteral("drop table if exists bench_import_touched"));
    c->exec(QStringLiteral("create table bench_import_touched (size int not null, tranid bigint not null, primary key (size, tranid))"));
    b.touching(kLines);
    b.touching(kSmall);

    bench::DelayProxy proxy(plain.host.toStdString(), std::uint16_t(plain.port));
    db::Settings far = plain;
    far.port = proxy.port();
    far.database = name;
    auto remote = db::Connection::open(far);

    // program, bulk with line keys, bulk without; then the other way round.
    auto interleaved = [&](const char* what, size_t lines, int n, double ms) {
        db::Connection& conn = ms > 0 ? *remote : *c;
        bench::DelayProxy* p = ms > 0 ? &proxy : nullptr;
        proxy.setRoundTrip(ms);
        std::vector<Sample> prog, with, without;
        prog.push_back(b.program(conn, lines, p));   // the first one also writes the rows the bulk paths load
        with.push_back(b.bulk(conn, p, lines, true));
        without.push_back(b.bulk(conn, p, lines, false));
        for (int i = 1; i < n; ++i) {
            if (i % 2) {
                without.push_back(b.bulk(conn, p, lines, false));
                with.push_back(b.bulk(conn, p, lines, true));
                prog.push_back(b.program(conn, lines, p));
            } else {
                prog.push_back(b.program(conn, lines, p));
                with.push_back(b.bulk(conn, p, lines, true));
                without.push_back(b.bulk(conn, p, lines, false));
            }
        }
        // A large import also works on connections of its own: the round
        // trips at 0 ms are counted on all of them, through the proxy passing
        // everything straight on, in one more untimed run.
        if (!p) {
            const long all = b.program(*remote, lines, &proxy).trips;
            for (Sample& s : prog) s.trips = all;
        }
        line(what, prog, with, without, int(lines));
        proxy.setRoundTrip(0);
    };
    std::vector<double> rtts{0.0, 1.0, 20.0};
    if (qEnvironmentVariableIsSet("HVX_BENCH_RTT")) {
        rtts.clear();
        for (const QString& r : qEnvironmentVariable("HVX_BENCH_RTT").split(QLatin1Char(','))) rtts.push_back(r.toDouble());
    }
    // HVX_BENCH_LINES ("150") chooses the files.
    const QStringList sizes = qEnvironmentVariable("HVX_BENCH_LINES", QStringLiteral("50000,150")).split(QLatin1Char(','));
    for (double ms : rtts) {
        const QByteArray at = " lines, " + QByteArray::number(ms) + " ms";
        if (sizes.contains(QString::number(kLines))) interleaved(("50,000" + at).constData(), kLines, samples, ms);
        if (sizes.contains(QString::number(kSmall))) interleaved(("150" + at).constData(), kSmall, samples, ms);
    }
    remote.reset();

    const bool back = b.check();
    c->exec(QStringLiteral("drop table bench_import_saved"));
    c->exec(QStringLiteral("drop table bench_import_touched"));
    return back ? 0 : 1;
}
