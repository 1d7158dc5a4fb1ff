// A member's opening and a new member's save over a branch's link: each runs
// through a proxy that adds 0, 1 and 20 ms of round trip, and prints its
// median time and its round trips (fewest and most of the samples, so an
// exact count reads as one figure). The new member is saved with the
// branch's counter 0, 1,600 and 16,000 numbers behind the first free number,
// every number between them taken.
// HVX_BENCH_RTT ("0,1") and HVX_BENCH_ONLY (a part of the names) narrow a run.
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "members/MembersPanel.h"
#include "members/NewMemberRules.h"
#include "members/NewMemberSave.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"
#include "shell/WelcomePanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_newmember");
const QString kBranch = QStringLiteral("Branch 01");

struct Action {
    QString name;
    int samples;
    std::function<void()> setup, run;
};

void measure(const Action& a, bench::DelayProxy& proxy, double rtt) {
    proxy.setRoundTrip(rtt);
    const int samples = rtt >= 20 ? std::max(10, a.samples / 6) : std::max(10, a.samples);
    std::vector<double> ms;
    long fewest = -1, most = 0, total = 0;
    for (int i = 0; i < samples; ++i) {
        a.setup();
        proxy.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        a.run();
        ms.push_back(t.nsecsElapsed() / 1e6);
        const long trips = proxy.roundTrips();
        fewest = fewest < 0 ? trips : std::min(fewest, trips);
        most = std::max(most, trips);
        total += trips;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %5.0f ms rtt  median %9.2f ms  p90 %9.2f ms  round trips %4ld..%-4ld (mean %6.2f)  samples %d\n",
                qPrintable(a.name), rtt, ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], fewest, most,
                double(total) / samples, samples);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    auto admin = bench::database(kDatabase, false);
    bench::Scale scale;
    scale.receipts = bench::scaled(200000);   // receipts play no part here
    bench::generateMembers(*admin, scale);
    admin->exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    const db::Settings server = bench::server();
    bench::DelayProxy proxy(server.host.toStdString(), std::uint16_t(server.port));
    const QString folder = bench::folder(kDatabase, proxy.port());
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-02"));

    proxy.setRoundTrip(0);
    auto window = bench::loggedIn(folder, kDatabase);
    if (!window) return 1;
    MainWindow& w = *window;
    w.welcome->BitBtn1->click();
    MembersPanel& m = *w.get<MembersPanel>();
    QRandomGenerator rnd(4711);

    // Members with and without additional policies: the first costs a read more.
    QStringList plain, extra;
    for (const db::Row& r : admin->query(QStringLiteral("select l.lidno, exists(select 1 from extrapol x where x.mainpol = l.lidno) as e "
                                                        "from lededata l where l.tranid <= ? order by rand(11) limit 2000"),
                                         {scale.members}))
        (r.toInt(u"e") ? extra : plain) << r.str(u"lidno");
    auto open = [&](const char* name, const QStringList& from) {
        auto number = std::make_shared<QString>();
        return Action{QString::fromLatin1(name), 120,
                      [&m, &rnd, &from, number] {
                          m.EditFind->setText(QStringLiteral("0"));
                          *number = from[int(rnd.bounded(from.size()))];
                      },
                      [&m, number] {
                          m.EditFind->setText(*number);
                          if (m.CurrentMem->text() != *number) std::abort();
                      }};
    };
    // One untimed opening reads what is read once per connection.
    m.EditFind->setText(plain.first());

    // The first free number of the generated run of eight-digit numbers; every
    // save takes it, and the counter is put the chosen gap behind it.
    db::Settings viaProxy = server;
    viaProxy.database = kDatabase;
    viaProxy.port = proxy.port();
    auto saver = db::Connection::open(viaProxy);
    qlonglong nextFree = admin->query(QStringLiteral("select max(cast(lidno as unsigned)) + 1 as n from lededata "
                                                     "where lidno regexp '^[0-9]{8}$'"))
                             .first()
                             .toInt(u"n");
    int serial = 0;
    newmember::Capture capture;
    auto newMember = [&](int gap) {
        return Action{QStringLiteral("new-member save, gap %1").arg(gap), 60,
                      [&, gap] {
                          admin->exec(QStringLiteral("update branch set nextmember = ? where branchname = ?"), {nextFree - gap, kBranch});
                          capture = {};
                          capture.initials = QStringLiteral("B");
                          capture.surname = QStringLiteral("Benchmark");
                          capture.idno = QStringLiteral("NM%1-%2").arg(QCoreApplication::applicationPid()).arg(serial++);
                          capture.company = capture.plan = capture.payCode = 1;
                          capture.joinDate = QDate(2024, 6, 1);
                      },
                      [&] {
                          const auto out = newmember::save(*saver, capture, {QStringLiteral("Bench"), kBranch, QString(), kDatabase, QString()});
                          if (!out.saved || out.number != newmember::numberText(nextFree, {})) {
                              std::fprintf(stderr, "new member: %s, expected %s\n", qPrintable(out.number),
                                           qPrintable(newmember::numberText(nextFree, {})));
                              std::abort();
                          }
                          ++nextFree;
                      }};
    };

    const std::vector<Action> actions{open("member open", plain), open("member open, additional policies", extra), newMember(0),
                                      newMember(1600), newMember(16000)};
    const QString only = qEnvironmentVariable("HVX_BENCH_ONLY");
    std::vector<double> rtts{0.0, 1.0, 20.0};
    if (qEnvironmentVariableIsSet("HVX_BENCH_RTT")) {
        rtts.clear();
        for (const QString& r : qEnvironmentVariable("HVX_BENCH_RTT").split(QLatin1Char(','))) rtts.push_back(r.toDouble());
    }
    for (double rtt : rtts)
        for (const Action& a : actions)
            if (only.isEmpty() || a.name.contains(only)) measure(a, proxy, rtt);
    proxy.setRoundTrip(0);
    admin->exec(QStringLiteral("update users set LoggedOn = 'N'"));
    return 0;
}
