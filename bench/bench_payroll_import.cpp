// What the payroll-group import, the text-message lists and the mailing list
// cost over a branch's link on 1 000 000 members: the member import of
// 10 000 lines (1 000 at 20 ms) with a save a line, the dependant import,
// an SMS pass over 100 000 lines, a 100 000-line mailing import and the
// mailing list's preview. Each through a proxy adding 0, 1 and 20 ms of
// round trip; round trips are exact, times are medians.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "admin/MailingList.h"
#include "admin/PayrollImport.h"
#include "admin/SmsExport.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shell/MainWindow.h"

namespace {

const QString kPayrollBenchDb = QStringLiteral("hvxbench_payroll");

QStringList memberList(int lines) {
    QStringList l;
    for (int i = 0; i < lines; ++i)
        l << QStringLiteral("7%1,Sur%1,First%1,8001015009087,M,150,Borelo").arg(i, 5, 10, QLatin1Char('0'));
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    auto admin = bench::database(kPayrollBenchDb, false);
    bench::Scale scale;
    scale.members = 1000000;
    scale.dependants = 100000;
    scale.receipts = 100000;
    bench::generateMembers(*admin, scale);
    bench::seeded(*admin);

    bench::DelayProxy proxy(bench::server().host.toStdString(), static_cast<std::uint16_t>(bench::server().port));
    auto w = bench::loggedIn(bench::folder(kPayrollBenchDb, proxy.port()), kPayrollBenchDb);
    if (!w) return 1;
    db::Connection& c = w->db();
    const Session& s = w->session;

    // The cell list: generated members and numbers, one in ten unusable.
    QStringList cells;
    for (int i = 1; i <= 100000; ++i)
        cells << bench::memberNumber(1 + (i * 7919) % 1000000) + (i % 10 ? QStringLiteral(",082 555 %1").arg(i % 10000, 4, 10, QLatin1Char('0')) : QStringLiteral(",12345"));
    QStringList people;
    for (int i = 0; i < 100000; ++i)
        people << QStringLiteral("First%1,Last%1,011,012,082,1 Road,Box,Town%2,0300,p%1@x.co,8001015009087").arg(i).arg(i % 50);
    files::writeLines(out.path(), QStringLiteral("people.csv"), people);
    const sms::Phone tel = sms::phoneForms(QStringLiteral("0145550100"));
    const sms::Dates dates{sysinfo::today(), sysinfo::today(), sysinfo::today(), sysinfo::today(),
                           sysinfo::today(), sysinfo::today(), sysinfo::today(), sysinfo::today()};

    auto clearImports = [&] {
        admin->exec(QStringLiteral("delete from lidkwit where DESCR = 'Imported Payment'"));
        admin->exec(QStringLiteral("delete from lededata where lidno like '0%' and char_length(lidno) = 12"));
    };
    clearImports();
    for (double ms : {0.0, 1.0, 20.0}) {
        proxy.setRoundTrip(ms);
        std::printf("-- %.0f ms round trip\n", ms);
        const int lines = ms >= 20 ? 1000 : 10000;
        files::writeLines(out.path(), QStringLiteral("pel_Imp.csv"), memberList(lines));
        payroll::RunOptions o;
        o.month = sysinfo::today();
        o.scheme = QStringLiteral("Pension");
        o.folder = out.path();
        long trips = 0;
        payroll::Outcome made;
        auto f = bench::measure(1, [&] { clearImports(); proxy.resetRoundTrips(); }, [&] {
            made = payroll::importMembers(c, s, o);
            trips = proxy.roundTrips();
        });
        std::printf("   member import, %d new policies: %ld round trips, %.2f a line\n", made.created, trips, double(trips) / lines);
        bench::print("   member import", f);
        std::printf("   member import: %.2f ms a line\n", f.median / lines);

        QStringList deps;
        for (int i = 0; i < lines / 10; ++i)
            deps << QStringLiteral("7%1,Sur,x,8001015009087,Borelo,Child%1 Sur SON,24").arg(i, 5, 10, QLatin1Char('0'));
        files::writeLines(out.path(), QStringLiteral("pel_Imp.csv"), deps);
        f = bench::measure(1, [&] { proxy.resetRoundTrips(); }, [&] {
            made = payroll::importDependants(c, s, o);
            trips = proxy.roundTrips();
        });
        std::printf("   dependant import, %d lines: %ld round trips, %.2f a line\n", int(deps.size()), trips, double(trips) / deps.size());
        bench::print("   dependant import", f);

        sms::PassOutcome passed;
        f = bench::measure(3, [&] { proxy.resetRoundTrips(); }, [&] {
            passed = sms::pass(c, s, 9, cells, dates, tel, sysinfo::now());
            trips = proxy.roundTrips();
        });
        std::printf("   SMS pass of 100 000 lines (%d messages): %ld round trips\n", passed.written, trips);
        bench::print("   SMS pass", f);

        f = bench::measure(1, [&] {
            admin->exec(QStringLiteral("delete from maillist"));
            proxy.resetRoundTrips();
        }, [&] {
            maillist::importFile(c, out.filePath(QStringLiteral("people.csv")));
            trips = proxy.roundTrips();
        });
        std::printf("   mailing import of 100 000 lines: %ld round trips\n", trips);
        bench::print("   mailing import", f);

        QString why;
        const auto cond = maillist::parseCondition(QStringLiteral("City = 'Town7' and LastName like 'Last9%'"), &why);
        f = bench::measure(5, [&] { proxy.resetRoundTrips(); }, [&] {
            c.query(maillist::previewSql(*cond), cond->values);
            trips = proxy.roundTrips();
        });
        std::printf("   mailing preview: %ld round trips\n", trips);
        bench::print("   mailing preview", f);
    }
    clearImports();
    admin->exec(QStringLiteral("delete from maillist"));
    return 0;
}
