// What the payroll-group import, the text-message lists and the mailing list
// cost over a branch's link on 1 000 000 members (HVX_BENCH_MEMBERS scales
// them down), each run beside the statements it sent, sent bare in the same
// round trips (ActionBench): the member import's first run of a list of
// 1 000 new employees (HVX_BENCH_PAYROLL_LINES), every line posted, a
// thousand lines a save, the dependant import of a tenth as many lines
// (their main members imported before, untimed), an SMS pass over 100 000 lines,
// a 10 000-line mailing import and the mailing list's preview, at 0, 1 and
// 20 ms of round trip. Figures of the imports are per line.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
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

QStringList dependantList(int lines) {
    QStringList l;
    for (int i = 0; i < lines; ++i) l << QStringLiteral("7%1,Sur,x,8001015009087,Borelo,Child%1 Sur SON,24").arg(i, 5, 10, QLatin1Char('0'));
    return l;
}

[[noreturn]] void stop(const char* action, const QString& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "bench stopped at \"%s\": %s\n", action, qPrintable(why));
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    const int members = bench::scaledMembers();
    bench::Stage stage = bench::stage(kPayrollBenchDb, [members](db::Connection& admin) {
        bench::Scale scale;
        scale.members = members;
        scale.dependants = members / 10;
        scale.receipts = members / 10;
        bench::generateMembers(admin, scale);
        bench::seeded(admin);
    });
    if (!stage.window) return 1;
    db::Connection& admin = *stage.admin;
    db::Connection& c = stage.window->db();
    const Session& s = stage.window->session;

    // The cell list: generated members and numbers, one in ten unusable.
    QStringList cells;
    for (int i = 1; i <= 100000; ++i)
        cells << bench::memberNumber(1 + (i * 7919) % members) + (i % 10 ? QStringLiteral(",082 555 %1").arg(i % 10000, 4, 10, QLatin1Char('0')) : QStringLiteral(",12345"));
    QStringList people;
    for (int i = 0; i < 10000; ++i)
        people << QStringLiteral("First%1,Last%1,011,012,082,1 Road,Box,Town%2,0300,p%1@x.co,8001015009087").arg(i).arg(i % 50);
    files::writeLines(out.path(), QStringLiteral("people.csv"), people);
    const sms::Phone tel = sms::phoneForms(QStringLiteral("0145550100"));
    const sms::Dates dates{sysinfo::today(), sysinfo::today(), sysinfo::today(), sysinfo::today(),
                           sysinfo::today(), sysinfo::today(), sysinfo::today(), sysinfo::today()};

    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    payroll::RunOptions o;
    o.month = sysinfo::today();
    o.scheme = QStringLiteral("Pension");
    o.folder = out.path();
    // What a run leaves that a later one would find: the imported policies and
    // receipts, the lists' runs and their posted lines (which have no running
    // number to be taken back by). A sample's own rows are taken back after
    // it and its posted lines go, so the next finds what the first found:
    // the imports are cleared, or the dependants' main members imported,
    // once a delay, not before every sample.
    enum { Unknown, Cleared, MainMembers } imported = Unknown;
    auto clearImports = [&] {
        imported = Cleared;
        admin.exec(QStringLiteral("delete from lidkwit where DESCR = 'Imported Payment'"));
        admin.exec(QStringLiteral("delete from lededata where lidno like '0%' and char_length(lidno) = 12"));
        admin.exec(QStringLiteral("delete from payrollline"));
        admin.exec(QStringLiteral("delete from payrollimport"));
    };
    const auto postedLines = [&] { admin.exec(QStringLiteral("delete from payrollline")); };
    auto write = [&](const QStringList& lines) { files::writeLines(out.path(), QStringLiteral("pel_Imp.csv"), lines); };

    bench::ActionBench ab{kPayrollBenchDb, 34};
    ab.selfCheck(*stage.proxy, admin);
    const int lines = std::max(10, qEnvironmentVariableIntValue("HVX_BENCH_PAYROLL_LINES") > 0
                                       ? qEnvironmentVariableIntValue("HVX_BENCH_PAYROLL_LINES") : 1000);
    // A first run's round trips, the member import's and then the dependants'
    // on the members it made (the delay changes none of them).
    if (only.empty() || only.find("import") != std::string::npos || std::string("member import dependant import").find(only) != std::string::npos) {
        clearImports();
        write(memberList(lines));
        stage.proxy->resetRoundTrips();
        const payroll::Outcome m = payroll::importMembers(c, s, o);
        std::printf("member import first run, %d lines, %d policies made: %ld round trips\n", lines, m.created, stage.proxy->roundTrips());
        write(dependantList(lines / 10));
        stage.proxy->resetRoundTrips();
        const payroll::Outcome d = payroll::importDependants(c, s, o);
        std::printf("dependant import first run, %d lines, %d policies made: %ld round trips\n", lines / 10, d.created, stage.proxy->roundTrips());
        std::fflush(stdout);
        imported = Unknown;
    }
    for (double rtt : bench::roundTrips()) {
        // Figures are per line. Every sample is a first run: the rows a run
        // made are taken back after it and its posted lines go (postedLines).
        payroll::Outcome made;
        const bench::Action memberImport{
            "member import (a line)", 10,
            [&] {
                if (imported != Cleared) clearImports();
                write(memberList(lines));
            },
            [&] {
                made = payroll::importMembers(c, s, o);
                if (made.created != lines)
                    stop("member import", QStringLiteral("%1 of %2 lines made a policy: %3").arg(made.created).arg(lines).arg(made.refusal));
            },
            postedLines, false, lines};
        // The members the dependants join are imported first, untimed and off the link.
        const bench::Action dependantImport{
            "dependant import (a line)", 10,
            [&] {
                if (imported != MainMembers) {
                    clearImports();
                    write(memberList(lines));
                    payroll::importMembers(admin, s, o);
                    imported = MainMembers;
                }
                admin.exec(QStringLiteral("delete from payrollline"));
                write(dependantList(lines / 10));
            },
            [&] {
                made = payroll::importDependants(c, s, o);
                if (made.lines != lines / 10 || made.refused + made.missing > 0)
                    stop("dependant import", QStringLiteral("%1 lines read, %2 refused, %3 missing: %4")
                                                 .arg(made.lines).arg(made.refused).arg(made.missing).arg(made.refusal));
            },
            postedLines, false, lines / 10};
        const bench::Action smsPass{"SMS pass of 100 000 lines", 3, [] {}, [&] {
                                        if (sms::pass(c, s, 9, cells, dates, tel, sysinfo::now()).written == 0)
                                            stop("SMS pass", QStringLiteral("no message was written"));
                                    }};
        const bench::Action mailingImport{"mailing import (a line)", 3, [&] { admin.exec(QStringLiteral("delete from maillist")); },
                                          [&] {
                                              if (maillist::importFile(c, out.filePath(QStringLiteral("people.csv"))) != int(people.size()))
                                                  stop("mailing import", QStringLiteral("not every line was stored"));
                                          },
                                          {}, false, int(people.size())};
        QString why;
        const auto cond = maillist::parseCondition(QStringLiteral("City = 'Town7' and LastName like 'Last9%'"), &why);
        const bench::Action preview{"mailing preview", 10, [] {}, [&] { c.query(maillist::previewSql(*cond), cond->values); }};
        for (const bench::Action* a : {&memberImport, &dependantImport, &smsPass, &mailingImport, &preview})
            if (only.empty() || a->name.find(only) != std::string::npos) ab.measure(*a, *stage.proxy, admin, rtt);
    }
    clearImports();
    admin.exec(QStringLiteral("delete from maillist"));
    return 0;
}
