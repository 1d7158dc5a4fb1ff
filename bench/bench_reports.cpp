// What the Report panel costs over a branch's link, on 1 000 000 members and
// 3 000 000 receipts: opening the panel (the first time, with the branch
// lists, and again), a run of one report that writes its audit row and a
// small file, and a report that streams every member into its file, with
// the process's peak memory before and after. Each through a proxy that
// adds 0, 1 and 20 ms of round trip; the run's worker connects through the
// same proxy, so its round trips are counted too.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"
#include "reports/ReportPanel.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_reports");

long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    auto admin = bench::database(kDatabase, false);
    bench::Scale scale;
    scale.members = 1000000;
    scale.dependants = 1000000;
    scale.receipts = 3000000;
    std::printf("Generating 1 000 000 members and 3 000 000 receipts where missing ...\n");
    std::fflush(stdout);
    bench::generateMembers(*admin, scale);
    bench::seeded(*admin);

    bench::DelayProxy proxy(bench::server().host.toStdString(), static_cast<std::uint16_t>(bench::server().port));
    auto w = bench::loggedIn(bench::folder(kDatabase, proxy.port()), kDatabase);
    if (!w) return 1;
    ReportPanel& p = *w->get<ReportPanel>();

    reports::registerReports({
        {"CheckBox464", [](reports::Context& c) {
             c.audit(QStringLiteral("Report, Policies : bench "));
             reports::ReportFile f(QStringLiteral("bench_small.csv"));
             f.line(QStringLiteral("Member,Branch"));
             c.commit(f);
         }},
        {"AllAdds", [](reports::Context& c) {
             reports::ReportFile f(QStringLiteral("bench_all.csv"), {}, true);
             f.line(QStringLiteral("Member,Surname,Branch"));
             c.db.stream(QStringLiteral("select lidno, sur, branch from lededata"), {}, [](const db::Columns&) {},
                         [&](const db::Row& r) {
                             c.check();
                             f.line(r.str(u"lidno") + QLatin1Char(',') + r.str(u"sur") + QLatin1Char(',') + r.str(u"branch"));
                         });
             c.commit(f);
         }},
    });

    proxy.resetRoundTrips();
    p.Reports1Click();
    std::printf("first opening: %ld round trips\n", proxy.roundTrips());
    for (double ms : {0.0, 1.0, 20.0}) {
        proxy.setRoundTrip(ms);
        std::printf("-- %.0f ms round trip\n", ms);
        long trips = 0;
        auto f = bench::measure(15, [&] { proxy.resetRoundTrips(); }, [&] {
            p.Reports1Click();
            trips = proxy.roundTrips();
        });
        std::printf("   opening again: %ld round trips\n", trips);
        bench::print("   open the Report panel", f);
        p.box("CheckBox464")->setChecked(true);
        p.Reports1Click();
        p.RunRepClick();   // the worker's connection is made here, once
        f = bench::measure(15, [&] { proxy.resetRoundTrips(); }, [&] {
            p.RunRepClick();
            trips = proxy.roundTrips();
            if (p.lastRun().failed) std::abort();
        });
        std::printf("   run of one report: %ld round trips\n", trips);
        bench::print("   run one report (audit row and file)", f);
        p.box("CheckBox464")->setChecked(false);
    }
    proxy.setRoundTrip(1);
    p.box("AllAdds")->setChecked(true);
    const long before = peakKb();
    auto f = bench::measure(3, [&] { proxy.resetRoundTrips(); }, [&] {
        p.RunRepClick();
        if (p.lastRun().failed) {
            std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
            std::abort();
        }
    });
    std::printf("streamed report at 1 ms: %lld bytes, %ld round trips; peak memory %ld kB before, %ld kB after\n",
                static_cast<long long>(QFile(out.filePath(QStringLiteral("bench_all.csv"))).size()), proxy.roundTrips(), before, peakKb());
    bench::print("   all members streamed to a file", f, "ms");
    return 0;
}
