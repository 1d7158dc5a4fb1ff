// What the bank's and the pension agency's files cost over a branch's link,
// on 1 000 000 members (HVX_BENCH_MEMBERS scales them) and 3 000 000 receipts with a thousand pensioners and
// debit orders of their own: the debit-order export (as a Policies run, the
// run frame's own round trips included), Export Pensioners with its batched
// start dates, and the agency tools on files of a thousand lines (Fail_Cps's
// first run, which posts every line, and a re-run that finds them posted). Each
// beside the statements its run sent sent bare, through a proxy adding 0, 1
// and 20 ms of round trip.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/BankFiles.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_bank_files");

void seedBankRows(db::Connection& c) {
    if (!c.query(QStringLiteral("select 1 from lededata where lidno = '06900000' limit 1")).empty()) return;
    db::inTransaction(c, [&] {
        db::Rows members(6), notes(2), orders(3);
        for (int i = 0; i < 1000; ++i) {
            const QString pens = QStringLiteral("069%1").arg(i, 5, 10, QLatin1Char('0'));
            const QString debit = QStringLiteral("079%1").arg(i, 5, 10, QLatin1Char('0'));
            members << pens << 3 << 10 << 50 + i % 40 << (i % 2 ? QStringLiteral("2005-01-01") : QStringLiteral("2012-01-01")) << QStringLiteral("4001015009087");
            members << debit << 3 << 3 << 100 + i % 50 << QStringLiteral("2015-01-01") << QStringLiteral("4001015009087");
            if (i % 3 == 0) notes << pens << QStringLiteral("Pensioner Deduction");
            orders << debit << QStringLiteral("9") << QStringLiteral("SAVINGS");
        }
        c.execRows(QStringLiteral("insert into lededata (lidno, status, betmet, initialpayment, firstdate, idno) values (?, ?, ?, ?, ?, ?)"), members);
        c.execRows(QStringLiteral("insert into tblcomments (lidno, TranDescr, TranDate) values (?, ?, current_timestamp)"), notes);
        c.execRows(QStringLiteral("insert into tbldebitorder (lidno, Kere, Tipe_Rek) values (?, ?, ?)"), orders);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    const int members = bench::scaledMembers();
    bench::Stage stage = bench::stage(kDatabase, [&](db::Connection& admin) {
        bench::Scale scale;
        scale.members = members;
        scale.dependants = members;
        scale.receipts = 3 * members;
        bench::generateMembers(admin, scale);
        bench::seeded(admin);
        seedBankRows(admin);
    });
    if (!stage.window) return 1;
    ReportPanel& p = *stage.window->get<ReportPanel>();
    p.Reports1Click();
    Config cfg;
    cfg.set(QStringLiteral("ExchangeFolder"), out.path());
    cfg.set(QStringLiteral("ExchangeRoot"), out.path());
    QStringList lines;
    for (int i = 0; i < 1000; ++i) lines << QStringLiteral("069%1,Deceased").arg(i, 5, 10, QLatin1Char('0'));
    files::writeLines(out.path(), QStringLiteral("fail_imp.csv"), lines);
    lines.clear();
    for (int i = 0; i < 1000; ++i) lines << QStringLiteral("0069%1,00050").arg(i, 5, 10, QLatin1Char('0'));
    files::writeLines(out.path(), QStringLiteral("pol_tipe.csv"), lines);
    files::writeLines(out.path(), QStringLiteral("greta.csv"), lines);

    p.box("CheckBox545")->setChecked(true);
    p.date("dt259")->setDate(QDate(2024, 7, 9));
    p.RunRepClick();   // the worker's connection is made here, once
    db::Connection& c = stage.window->db();
    // The first run posts every line, a save for each thousand; a re-run finds them all recorded.
    db::Connection& admin = *stage.admin;
    auto noRefusals = [&admin] { admin.exec(QStringLiteral("delete from lidkwit where KWITNO = '000000' and Operator = 'Bench'")); };
    auto failCps = [&] { return bankfiles::failCps(c, cfg, QStringLiteral("Bench"), sysinfo::today()); };
    {
        bench::DelayProxy& proxy = *stage.proxy;
        noRefusals();
        proxy.resetRoundTrips();
        const auto o = failCps();
        std::printf("Fail_Cps first run, %d receipts: %ld round trips\n", o.done, proxy.roundTrips());
        proxy.resetRoundTrips();
        failCps();
        std::printf("Fail_Cps re-run, every line recorded: %ld round trips\n", proxy.roundTrips());
    }
    // A re-run's lines found recorded: posted by an untimed run on the administrator's connection.
    auto recorded = [&admin, &cfg] { bankfiles::failCps(admin, cfg, QStringLiteral("Bench"), sysinfo::today()); };
    // The start dates Export Pensioners writes, put back before each run and
    // before the bare side sends that run's statements.
    auto startDates = [&admin] {
        admin.exec(QStringLiteral("update lededata set firstdate = '2005-01-01' where lidno like '069%' and mod(cast(lidno as unsigned), 2) = 1"));
    };
    // Each beside the statements its run sent sent bare.
    const std::vector<bench::Action> actions{
        {"debit-order export", 10, [] {},
         [&p] {
             p.RunRepClick();
             if (p.lastRun().failed) std::abort();
         }},
        {"Export Pensioners", 10, startDates, [&] { bankfiles::pensionerExport(c, cfg, sysinfo::today()); }, startDates},
        {"GetTipe, 1 000 lines", 10, [] {}, [&] { bankfiles::getTipe(c, cfg); }},
        {"SendGre, 1 000 lines", 10, [] {}, [&] { bankfiles::sendGre(c, cfg, QStringLiteral("dd/MMM/yyyy"), sysinfo::today()); }},
        {"Fail_Cps, 1 000 lines, first run", 10, noRefusals, [&] { failCps(); }},
        {"Fail_Cps, 1 000 lines recorded", 10, recorded, [&] { failCps(); }},
    };
    bench::ActionBench{kDatabase, 32}.measureAll(actions, stage);
    noRefusals();
    return 0;
}
