// What the vehicle register costs over a branch's link: 2,000 vehicles, a
// million journal rows and 200,000 order requests (a tenth of them parts
// orders naming vehicles on their lines). Each action runs through a proxy
// that adds 0, 1 and 20 ms of round trip and prints its median, statements
// and round trips beside the same statements sent bare over a plain
// connection through the proxy, the samples of both interleaved (program,
// bare, bare, program ...), and the rows the server read by scanning whole
// tables. With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "fleet/VehiclePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_fleet");
constexpr int kVehicles = 2000, kEvents = 1000000, kOrders = 200000;

// The fleet; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from vehicle")).first().toInt(u"n") == kVehicles &&
        c.query(QStringLiteral("select count(*) as n from vehevent")).first().toInt(u"n") >= kEvents &&
        c.query(QStringLiteral("select count(*) as n from orders")).first().toInt(u"n") >= kOrders)
        return;
    std::printf("Generating %d vehicles, %d journal rows and %d order requests ...\n", kVehicles, kEvents, kOrders);
    std::fflush(stdout);
    for (const char* t : {"vehicle", "vehevent", "orders", "vehwar", "vehhist", "stockmove", "trip", "stock"})
        c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    const QStringList branches = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                                  QStringLiteral("Head Office")};
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, available, funeral, type, description, odometer, nextserv, servint, chbat, chtyr, "
                          "chser, chnet, nextbat, nexttyr, tyreord, servord) "
                          "select concat('BV ', lpad(seq, 4, '0'), ' GP'), elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), "
                          "'Y', 'Y', '2 X 4', concat('Vehicle ', seq), 50000 + seq, 60000 + seq * 3, '15000', if(seq mod 4 = 0, 'Y', 'N'), "
                          "if(seq mod 4 = 1, 'Y', 'N'), if(seq mod 4 = 2, 'Y', 'N'), if(seq mod 10 = 0, 'Y', 'N'), current_date + interval seq mod 60 day, "
                          "current_date + interval seq mod 45 day, ' ', ' ' from seq_1_to_%1")
               .arg(kVehicles));
    // 500 journal rows a vehicle over the codes every tab shows.
    c.exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, nowdate, vehres, vehres2, vehres3, vehkm, vehwheel) "
                          "select concat('BV ', lpad(1 + (e.seq mod %1), 4, '0'), ' GP'), "
                          "elt(1 + e.seq mod 13, '1', '111', '2', '3', '10', '21', '4', '5', '41', '6', '7', '8', '9'), "
                          "now() - interval (e.seq mod 2000) day, 'Bench', now(), '12.6', '6', '5', '60000', 'Left Front' from seq_1_to_%2 e")
               .arg(kVehicles)
               .arg(kEvents));
    // Order requests: every tenth a parts order naming a vehicle on lines 1 and 3.
    c.exec(QStringLiteral("insert into orders (OrdFrom, OrdTo, OrdDate, ordcat, Item1, Item1Quan, pr1, veh1, Item3, Item3Quan, pr3, veh3) "
                          "select 'Borelo', 'Head Office', current_date, if(seq mod 10 = 0, 'Parts', 'Stationery'), 'Brake pads', '2', '950', "
                          "if(seq mod 10 = 0, concat('BV ', lpad(1 + (seq div 10) mod %1, 4, '0'), ' GP'), null), 'Wiper', '1', '120', "
                          "if(seq mod 10 = 0, concat('BV ', lpad(1 + (seq div 10) mod %1, 4, '0'), ' GP'), null) from seq_1_to_%2")
               .arg(kVehicles)
               .arg(kOrders));
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas, Creator) "
                          "select concat('ve', lpad(k.seq, 3, '0')), b.branchname, concat('Consumable ', k.seq), 1000000, 'Each', 'Bench' "
                          "from seq_1_to_20 k cross join branch b"));
    Q_UNUSED(branches);
    c.exec(QStringLiteral("analyze table vehicle, vehevent, orders, stock"));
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
    QElapsedTimer t;
    t.start();
    for (const QString& sql : statements) {
        QByteArray q = sql.toUtf8();
        if (q.trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0) q = "ROLLBACK";
        if (mysql_real_query(m, q.constData(), q.size()) != 0) continue;
        do {
            if (MYSQL_RES* res = mysql_store_result(m)) mysql_free_result(res);
        } while (mysql_next_result(m) == 0);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    *trips += proxy.roundTrips();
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
    std::printf("%-26s %3.0f ms rtt  median %8.2f ms  bare %8.2f ms  statements %4.1f (+%3.1f prepares)  round trips %4.1f "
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
    VehiclePan& p = *w.get<VehiclePan>();
    auto pick = [](QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        if (c->isEditable()) c->setEditText(text);
    };
    int next = 0;
    auto row = [&] { return 1 + (next++ * 37) % kVehicles; };

    Action list{"vehicle list (2000)", 10, [] {}, [&] {
                    p.Vehicles1Click();
                    if (p.VehGrid->cell(0, kVehicles).isEmpty()) std::abort();
                }};
    int chosen = 1;
    Action load{"load a vehicle", 20, [&] { chosen = row(); }, [&] {
                    p.VehGridSelectCell(0, chosen);
                    if (p.NewVeh->isHidden()) std::abort();
                }};
    Action insurance{"insurance tab save", 30, [&] { p.InsPolicy->setText(QStringLiteral("POL %1").arg(next++)); }, [&] { p.Button235Click(); }};
    const QStringList moves = {QStringLiteral("Head Office"), QStringLiteral("Workshop")};
    Action branchMove{"branch move", 30,
                      [&] {
                          pick(p.ComboBox121, moves[next++ % 2]);
                          p.Edit454->setText(QStringLiteral("61000"));
                      },
                      [&] { p.Button233Click(); }};
    Action consumable{"consumable issue", 30,
                      [&] {
                          if (p.Panel110->isHidden()) p.Button261Click();
                          pick(p.ComboBox126, QStringLiteral("BV 0001 GP"));
                          pick(p.ComboBox127, QStringLiteral("Consumable %1").arg(1 + next++ % 20));
                          p.Edit477->setText(QStringLiteral("1"));
                          p.Edit479->setText(QStringLiteral("61000"));
                      },
                      [&] {
                          p.Button263Click();
                          if (!p.Edit477->text().isEmpty()) std::abort();
                      }};
    Action battery{"battery-check list", 5, [&] { p.batteryListFilled = false; p.CheckBox382->setChecked(true); }, [&] { p.CheckBox382Click(); }};
    Action tyres{"tyre-check list", 5, [&] { p.tyreListFilled = false; p.CheckBox383->setChecked(true); }, [&] { p.CheckBox383Click(); }};
    Action service{"service list", 5, [&] { p.serviceListFilled = false; p.CheckBox403->setChecked(true); }, [&] { p.CheckBox403Click(); }};
    p.Vehicles1Click();
    p.VehGridSelectCell(0, 1);
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : {&list, &load, &insurance, &branchMove, &consumable, &battery, &tyres, &service}) measure(*a, proxy, *admin, rtt);
    return 0;
}
