// What opening a new arrangement and page 1's "Next >>" cost over a branch's
// link: a million arrangements of 20 branches. Each action runs through a
// proxy that adds 0, 1 and 20 ms of round trip and prints its median,
// statements and round trips beside the same statements sent bare over a
// plain connection through the proxy, the samples of both interleaved
// (program, bare, bare, program ...), and the rows the server read by
// scanning whole tables (a full scan of the arrangements would show a
// million). With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "funerals/ArrangePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_funerals");
constexpr int kBranches = 20, kFunerals = 1000000;

// A million arrangements over 20 branches and five years, with their bodies'
// tags; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n") >= kFunerals) return;
    std::printf("Generating %d arrangements ...\n", kFunerals);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table funeral"));
    c.exec(QStringLiteral("truncate table body"));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    c.exec(QStringLiteral("insert into funeral (MortNo, Branch, bodytag, DateRec, DecName, DecId, FunType, MemType, ReportName, ReportPhone, "
                          "ChurchToGrave, LowerDate, Coffin, CofCost, `user`, datedone) "
                          "select s.seq, b.branchname, concat(left(b.branchname, 2), lpad(s.seq, 7, '0')), "
                          "date(now()) - interval (s.seq % 1800) day, concat('Deceased ', s.seq), lpad(s.seq, 13, '0'), 'Cash Funeral', "
                          "'Economy', 'Reporter', '0825550000', now() - interval (s.seq % 1800) day, now() - interval (s.seq % 1800) day, "
                          "'Pine Casket', '1850.00', 'Bench', now() "
                          "from seq_1_to_%1 s join (select branchname, row_number() over (order by tranid) - 1 as n from branch "
                          "order by tranid limit %2) b on b.n = s.seq % %2")
               .arg(kFunerals)
               .arg(kBranches));
    c.exec(QStringLiteral("insert into body (bodytag, name, branch, inmort) "
                          "select bodytag, DecName, Branch, 'Y' from funeral where tranid % 100 = 0"));
    c.exec(QStringLiteral("analyze table funeral, body"));
}

struct Counters {
    qlonglong questions = 0, prepares = 0, scanned = 0;
};

Counters counts(db::Connection& admin) {
    Counters c;
    for (const db::Row& r : admin.query(QStringLiteral("show global status where variable_name in "
                                                       "('Questions', 'Com_stmt_prepare', 'Handler_read_rnd_next')"))) {
        const QString name = r.str(u"Variable_name").toLower();
        const qlonglong v = r.str(u"Value").toLongLong();
        if (name == QLatin1String("questions")) c.questions = v;
        else if (name == QLatin1String("com_stmt_prepare")) c.prepares = v;
        else c.scanned = v;
    }
    return c;
}

struct Action {
    const char* name;
    int samples;
    std::function<void()> setup, run;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The statements one run sends, as the general log records them (values filled in).
QStringList capture(db::Connection& admin, const Action& a) {
    const qlonglong me = admin.query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    admin.exec(QStringLiteral("truncate table mysql.general_log"));
    a.setup();
    admin.exec(QStringLiteral("set global log_output = 'TABLE'"));
    a.run();
    admin.exec(QStringLiteral("set global log_output = 'NONE'"));
    QStringList out;
    for (const db::Row& r : admin.query(QStringLiteral("select command_type, convert(argument using utf8mb4) as argument "
                                                       "from mysql.general_log where thread_id <> ? order by event_time"),
                                        {me})) {
        const QString type = r.str(u"command_type");
        if (type == QLatin1String("Query") || type == QLatin1String("Execute")) out << r.str(u"argument");
    }
    return out;
}

// One bare run of the statements on a plain connection through the proxy; writes are rolled back.
double bareRun(MYSQL* m, const QStringList& statements, bench::DelayProxy& proxy, long* trips) {
    proxy.resetRoundTrips();
    mysql_real_query(m, "begin", 5);
    QElapsedTimer t;
    t.start();
    for (const QString& sql : statements) {
        const QByteArray q = sql.toUtf8();
        if (mysql_real_query(m, q.constData(), q.size()) != 0) continue;
        do {
            if (MYSQL_RES* res = mysql_store_result(m)) mysql_free_result(res);
        } while (mysql_next_result(m) == 0);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    mysql_real_query(m, "rollback", 8);
    *trips += proxy.roundTrips() - 2;
    return ms;
}

void measure(const Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    proxy.setRoundTrip(0);
    const QStringList statements = capture(admin, a);
    if (rtt == 0 && !qEnvironmentVariableIsEmpty("HVX_BENCH_STATEMENTS")) {
        std::printf("--- %s: %lld statements\n", a.name, static_cast<long long>(statements.size()));
        for (const QString& sql : statements) std::printf("    %s\n", qPrintable(sql.simplified().left(220)));
    }
    proxy.setRoundTrip(rtt);
    const db::Settings s = bench::server();
    MYSQL* m = mysql_init(nullptr);
    if (!mysql_real_connect(m, "127.0.0.1", s.user.toUtf8().constData(), s.password.toUtf8().constData(), kDatabase.toUtf8().constData(),
                            proxy.port(), nullptr, CLIENT_MULTI_RESULTS))
        std::abort();
    const int samples = rtt >= 20 ? std::max(3, a.samples / 5) : a.samples;
    std::vector<double> program, bare;
    Counters total;
    long trips = 0, bareTrips = 0;
    // program, bare, bare, program, program, bare, bare, program ...
    for (int i = 0; i < 2 * samples; ++i) {
        const bool own = (i % 4 == 0) || (i % 4 == 3);
        if (!own) {
            bare.push_back(bareRun(m, statements, proxy, &bareTrips));
            continue;
        }
        a.setup();
        const Counters before = counts(admin);
        proxy.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        a.run();
        program.push_back(t.nsecsElapsed() / 1e6);
        trips += proxy.roundTrips();
        const Counters after = counts(admin);
        total.questions += after.questions - before.questions - 1;
        total.prepares += after.prepares - before.prepares;
        total.scanned += after.scanned - before.scanned;
    }
    mysql_close(m);
    const double n = double(program.size());
    std::printf("%-30s %3.0f ms rtt  median %8.2f ms  bare %8.2f ms  statements %4.1f (+%3.1f prepares)  round trips %4.1f "
                "(bare %4.1f)  rows scanned %.0f\n",
                a.name, rtt, median(program), median(bare), total.questions / n, total.prepares / n, trips / n,
                bareTrips / double(std::max<size_t>(1, bare.size())), total.scanned / n);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    auto admin = bench::database(kDatabase, false);
    generate(*admin);
    admin->exec(QStringLiteral("set global log_output = 'NONE'"));
    admin->exec(QStringLiteral("set global general_log = 1"));
    const db::Settings server = bench::server();
    bench::DelayProxy proxy(server.host.toStdString(), std::uint16_t(server.port));
    const QString folder = bench::folder(kDatabase, proxy.port());
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    auto window = bench::loggedIn(folder, kDatabase);
    if (!window) return 1;
    MainWindow& w = *window;
    ViewArrange& v = *w.get<ViewArrange>();
    // A body's arrangement of today (refused), and one of two years ago (passes).
    const QString recent = admin->query(QStringLiteral("select bodytag from funeral where DateRec = date(now()) "
                                                       "and tranid % 100 = 0 limit 1")).first().str(u"bodytag");
    const QString old = admin->query(QStringLiteral("select bodytag from funeral where DateRec = date(now()) - interval 700 day "
                                                    "and tranid % 100 = 0 limit 1")).first().str(u"bodytag");
    auto pageOne = [&](const QString& tag) {
        v.Arrangements1Click();
        v.Panel19->hide();
        v.Edit338->setText(tag);
        v.ReportName->setText(QStringLiteral("Sipho Dlamini"));
        v.ReportPhone->setText(QStringLiteral("0825550199"));
        v.CheckBox2->setChecked(true);
        v.FunTipe->setEditText(QStringLiteral("HVX Policy"));
        v.PolTipe->setEditText(QStringLiteral("Economy"));
        v.ComboBox33->setEditText(QStringLiteral("Main Member"));
        v.FunLidno->setText(QStringLiteral("00000001"));
    };

    Action opening{"opening a new arrangement", 30, [] {}, [&] {
                       v.Arrangements1Click();
                       if (v.FunArr->isHidden()) std::abort();
                   }};
    Action next{"page 1 Next (moves on)", 30, [&] { pageOne(old); }, [&] {
                    v.NextP1Click();
                    if (v.Panel19->isHidden()) std::abort();
                }};
    Action duplicate{"page 1 Next (duplicate)", 30, [&] { pageOne(recent); }, [&] {
                         v.NextP1Click();
                         if (v.Label2003->isHidden()) std::abort();
                     }};
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : {&opening, &next, &duplicate}) measure(*a, proxy, *admin, rtt);
    return 0;
}
