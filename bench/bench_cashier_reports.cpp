// What the cashier and receipt reports cost over a branch's link on
// 1 000 000 members (HVX_BENCH_MEMBERS scales them), 3 000 000 premium receipts and 200 000 applications,
// card receipts and policy changes: cashier funds (both variants), Cashier
// Times (branch and cashier), Cashiers For (all and one branch), the two
// insurer contribution reports and the two cancelled-receipt lists. Each
// beside the statements its run sent sent bare, at 0, 1 and 20 ms; then the
// plans of their main statements, to show the indexes serve.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shell/MainWindow.h"

namespace {

// The stage that builds the data and the ActionBench that measures it are both given this name, so
// the timings are taken on the rows filled in below.
const QString kCashierBenchDb = QStringLiteral("hvxbench_cashier");
// Rows in each of the three tables filled below, and the count asked of holds before filling them.
const int kApplications = bench::scaled(200000);

// The generator's receipts are taken by "Cashier 1" to "Cashier 60" up to
// 2024-06-14; these are their users, applications, card receipts and fees.
void fillCashierSources(db::Connection& c, int members) {
    // One insert adds all sixty users, so finding the last of them shows the whole set is there
    // and a second run adds no duplicates. The branch follows from the number: for Cashier 7, 7 %
    // 5 is 2 and elt(3, ...) gives Castry, which is why main picks "Cashier 7-Castry".
    if (c.query(QStringLiteral("select 1 from users where name = 'Cashier 60'")).empty())
        c.exec(QStringLiteral("insert into users (Name, Code, LidNo, Branch) select concat('Cashier ', seq), concat('CSH', seq), "
                              "rpad('1', 141, '1'), elt(1 + seq % 5, 'Borelo', 'Gorvik', 'Castry', 'Davelo', 'Fenmar') from seq_1_to_60"));
    // The three inserts below do not look for earlier rows themselves; this test alone keeps a
    // filled database from being filled again.
    if (bench::holds(c, {{"branchmember", kApplications}, {"cardreceipt", kApplications}, {"branchchanges", kApplications}},
                     QStringLiteral("%1 applications, card receipts and policy changes").arg(kApplications)))
        return;
    // SQL text pasted into each insert and worked out per row: seq 1 falls at 15:53 on 14 June,
    // and each further row 7 minutes earlier, about 206 a day. A smaller scale therefore shortens
    // the history but leaves the recent days as dense.
    const QString at = QStringLiteral("date_sub('2024-06-14 16:00', interval seq * 7 minute)");
    // Cashiers take turns by 1 + seq % 60, so Cashier 7 has rows 6, 66, 126 and so on.
    c.exec(QStringLiteral("insert into branchmember (SurName, FirstName, IdNo, RecNr, Operator, AmountPaid, Status, datemod, insurercontr, branch) "
                          "select concat('Applicant ', seq), 'A', concat('80', lpad(seq, 11, '0')), concat('A', seq), concat('Cashier ', 1 + seq % 60), "
                          "'120', 'Done', %1, '350', 'Borelo' from seq_1_to_%2").arg(at).arg(kApplications));
    // The remainder keeps the member number between 1 and members, padded to eight digits: seq 1
    // gives 00000002, and seq equal to members wraps to 00000001.
    c.exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator, branch) select lpad(1 + seq % %3, 8, '0'), "
                          "concat('C', seq), '20', %1, concat('Cashier ', 1 + seq % 60), 'Borelo' from seq_1_to_%2").arg(at).arg(kApplications).arg(members));
    // Every tenth change is of type 23 and every third is Accepted, independently of each other:
    // row 30 is both, and is taken by Cashier 31.
    c.exec(QStringLiteral("insert into branchchanges (lidno, changetype, cv1, operator, datemod, status, amountpaid) select lpad(1 + seq % %3, 8, '0'), "
                          "if(seq % 10 = 0, '23', '5'), concat('Name ', seq), concat('Cashier ', 1 + seq % 60), %1, "
                          "if(seq % 3 = 0, 'Accepted', 'Pending'), '30' from seq_1_to_%2").arg(at).arg(kApplications).arg(members));
}

// The key each main statement reads by, from the server's plan.
void plans(db::Connection& c) {
    // These texts are written out by hand, with fixed cashiers and dates, and are not taken from
    // the reports. A change to a report's SQL has to be repeated here for its plan to stay
    // meaningful.
    const std::pair<const char*, const char*> statements[] = {
        {"funds: receipts of a cashier", "select * from lidkwit where Operator = 'Cashier 7' and datemod >= '2024-06-01' and datemod <= '2024-06-14 23:59'"},
        {"funds: applications of a cashier", "select * from branchmember where Operator = 'Cashier 7' and datemod >= '2024-06-01' and datemod < '2024-06-15'"},
        {"funds: card receipts of a cashier", "select * from cardreceipt where operator = 'Cashier 7' and `Date` >= '2024-06-01' and `Date` < '2024-06-15'"},
        {"funds: fees of a cashier", "select * from branchchanges where changetype = '23' and operator = 'Cashier 7' and datemod >= '2024-06-01' "
                                     "and datemod < '2024-06-15'"},
        {"times: a cashier's month", "select count(*) from lidkwit where Operator = 'Cashier 7' and DATUM >= '2024-05-01' and DATUM < '2024-06-01'"},
        {"times: a branch's month", "select count(*) from lidkwit where KWITNO like '3%' and DATUM >= '2024-05-01' and DATUM < '2024-06-01'"},
        {"cashiers for: receipts", "select * from lidkwit where datemod >= '2024-06-01' and datemod < '2024-06-15'"},
        {"cashiers for: applications", "select * from branchmember where datemod >= '2024-06-01' and datemod < '2024-06-15'"},
        {"cancelled: receipts and their cancellations", "select * from lidkwit r join lidkwit c on c.KWITNO = r.KWITNO and c.BEDRAG like '-%' "
                                                        "where r.datemod > '2024-06-01' and r.datemod < '2024-06-15'"},
    };
    std::printf("-- plans\n");
    for (const auto& [what, sql] : statements) {
        QStringList keys;
        // explain returns a row per table, so the join of receipts with their cancellations prints
        // two entries. A null key means the server chose no index, and the row count is its
        // estimate, since the statement itself is not run.
        for (const db::Row& r : c.query(QStringLiteral("explain ") + QString::fromLatin1(sql)))
            keys << QStringLiteral("%1:%2 (%3 rows)").arg(r.str(u"table"), r.isNull(u"key") ? QStringLiteral("none") : r.str(u"key"), r.str(u"rows"));
        std::printf("   %s: %s\n", what, qPrintable(keys.join(QStringLiteral(", "))));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when constructed; a
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    // Removed with its contents when main returns. Being declared before the stage, it outlives
    // the window.
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    const int members = bench::scaledMembers();
    bench::Stage stage = bench::stage(kCashierBenchDb, [&](db::Connection& admin) {
        bench::Scale scale;
        scale.members = members;
        scale.dependants = members / 5;
        scale.receipts = 3 * members;
        bench::generateMembers(admin, scale);
        bench::receiptBranches(admin);
        bench::seeded(admin);
        fillCashierSources(admin, members);
        // Refreshes the index statistics after the bulk inserts. The optimizer chooses keys by
        // them, so stale ones could change both the timings and the plans printed at the end.
        admin.exec(QStringLiteral("analyze table lidkwit, branchmember, cardreceipt, branchchanges"));
    });
    if (!stage.window) return 1;
    ReportPanel& p = *stage.window->get<ReportPanel>();
    p.Reports1Click();
    // Two weeks of takings: about 30 000 receipts, 2 000 of each other source.
    const QDate from(2024, 6, 1), to(2024, 6, 14);
    // Dates are set once for all runs, because the preparation of a run touches only check boxes
    // and a combo.
    for (const char* d : {"CashDateFrom", "CashDate1", "MonthInsFrom", "InsDat1", "Candate2", "Dr1"}) p.date(d)->setDate(from);
    for (const char* d : {"CashDateTo", "CashDate2", "MonthInsTo", "InsDat2", "CanDate3", "Dr2"}) p.date(d)->setDate(to);
    // The one date outside the two weeks: May 2024 is also the month the two "times" plans read.
    p.date("dt300")->setDate(QDate(2024, 5, 1));
    // click() emits clicked, which setChecked() does not. The list must be filled before a run
    // picks its cashier, as setCurrentText on a combo that is not editable ignores a text it does
    // not hold.
    p.box("CheckBox559")->click();   // lists the cashiers

    // One measured report: the box that selects it, the button handler that runs it, and the combo
    // entry it needs. A null combo means there is nothing to pick, and text is then not read.
    struct Run {
        const char* name;
        const char* box;
        void (ReportPanel::*click)();
        const char* combo;
        const char* text;
    };
    // Several reports share a handler, so the ticked box decides which of them a click produces.
    const Run runs[] = {
        {"cashier funds, one cashier", "CashierFunds", &ReportPanel::Button156Click, "CashierName", "Cashier 7"},
        {"cashier funds, All", "CashierFunds", &ReportPanel::Button156Click, "CashierName", "All"},
        {"cashier funds with member branch", "CheckBox21", &ReportPanel::RunRepClick, "CashierName", "Cashier 7"},
        {"Cashier Times, a branch", "CheckBox559", &ReportPanel::Button138Click, "ComboBox312", "Castry"},
        {"Cashier Times, a cashier", "CheckBox559", &ReportPanel::Button138Click, "ComboBox312", "Cashier 7-Castry"},
        {"Cashiers For, All", "CashBranch", &ReportPanel::Button138Click, "WhatBranch", "All"},
        {"Cashiers For, a branch", "CashBranch", &ReportPanel::Button138Click, "WhatBranch", "Castry"},
        {"insurer, active policies", "MonthIns", &ReportPanel::Button138Click, nullptr, nullptr},
        {"insurer, contributions", "InsContru", &ReportPanel::Button138Click, nullptr, nullptr},
        {"cancelled receipts", "CheckBox33", &ReportPanel::Button156Click, nullptr, nullptr},
        {"cancelled receipts by date", "CheckBox40", &ReportPanel::Button156Click, nullptr, nullptr},
    };
    p.box("CheckBox40")->setChecked(true);
    p.Button156Click();   // the worker's connection is made in the first run
    // Each run beside the statements it sent (the worker's included) sent bare.
    std::vector<bench::Action> actions;
    // Each action keeps its own copy of the run, while the panel is held by reference and must
    // live until measureAll returns.
    for (const Run& r : runs)
        actions.push_back({r.name, 10,
                           [&p, r] {
                               // Clears every report box first, so that the choice of the run
                               // before does not carry over. The catalogue may name a box the
                               // panel lacks, hence the null test.
                               for (const reports::Box& x : reports::catalogue())
                                   if (p.box(x.name)) p.box(x.name)->setChecked(false);
                               p.box(r.box)->setChecked(true);
                               if (r.combo) p.combo(r.combo)->setCurrentText(QString::fromLatin1(r.text));
                           },
                           [&p, r] {
                               (p.*r.click)();
                               // A run that wrote no file counts as failed too: it would otherwise
                               // be timed as a very quick report.
                               if (p.lastRun().failed || p.lastRun().files.isEmpty()) {
                                   std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
                                   // Ends the whole bench without running destructors, so the
                                   // temporary report directory stays on disk.
                                   std::abort();
                               }
                           }});
    bench::ActionBench{kCashierBenchDb, 34}.measureAll(actions, stage);
    // Asked for after the measuring, on the admin connection, so that the explains do not mix with
    // the timed statements.
    plans(*stage.admin);
    return 0;
}
