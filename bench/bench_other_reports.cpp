// What the Other tab's lists, the body and payment lists and the bodies-versus-
// receipts check cost over a branch's link: funerals, three funeral receipts
// each, stock moves, other receipts and a fifth as many bodies (1 000 000
// funerals by default; HVX_BENCH_FUNERALS scales it), and 3 000 000 premium
// receipts numbered by branch for the member discount and card-use lists.
// Each report beside the statements its run sent sent bare, at 0, 1 and 20 ms.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "shell/MainWindow.h"

namespace {

const QString kOtherBenchDb = QStringLiteral("hvxbench_otherreports");

// All sizes but one follow from n, the number of funerals: 1,000,000 gives 3,000,000 funrec rows,
// 200,000 bodies and 1,000,000 rows each in stockmove and otherkwit, while stocktake stays at 500.
// The counts are compared with >=, so a larger set left by an earlier run is kept as well.
void fill(db::Connection& c, int n) {
    // Kept between runs once every table holds its rows.
    if (!c.query(QStringLiteral("select 1 from dual where (select count(*) from funeral) >= ? and (select count(*) from funrec) >= ? "
                                "and (select count(*) from body) >= ?"),
                 {n, 3 * n, n / 5})
             .empty())
        return;
    std::printf("Generating %d funerals, %d funeral receipts, %d bodies, stock moves and other receipts ...\n", n, 3 * n, n / 5);
    // The inserts can take long, and stdout sent to a file or pipe is buffered, so the message is
    // pushed out first.
    std::fflush(stdout);
    // A smaller or half-finished set is emptied first; the inserts below number their rows from 1
    // again and would otherwise add a second copy of each.
    for (const char* t : {"funeral", "funrec", "body", "stockmove", "otherkwit", "stocktake"}) c.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The seq_1_to_N tables come from MariaDB's Sequence engine, which makes the numbers on the
    // fly.
    const QString seq = QStringLiteral("seq_1_to_%1").arg(n);
    // LowerDate runs from 400 days ahead to 1,059 days back, so there are both coming and past
    // funerals, and DateRec is 400 days earlier. Funeral 3 is lowered in 397 days, was recorded 3
    // days ago and has an empty authno, as has every third one.
    c.exec(QStringLiteral("insert into funeral (LidNo, Branch, DecName, LowerDate, DateRec, authdate, authno, decid, Coffin, actcof, "
                          "tograodo1, tograodo2, tograest, VehReg, LowerPlace) select lpad(seq, 8, '0'), "
                          "elt(1 + seq % 5, 'Borelo', 'Gorvik', 'Castry', 'Davelo', 'Fenmar'), concat('Deceased ', seq), "
                          "now() - interval (seq % 1460) day + interval 400 day, now() - interval (seq % 1460) day, "
                          "now() - interval (seq % 1460) day, if(seq % 3 = 0, '', concat('A', seq)), concat('D', seq), 'Pine', 'Pine', "
                          "'1000', concat('', 1000 + seq % 90), '40', 'CA1', 'Cem' from %1").arg(seq));
    // The remainder by n ties receipts to funerals: D1 is on receipts 1, n + 1 and 2n + 1. The
    // remainder by n / 5 puts fifteen receipts on each mortno. Steps of 8 hours give three datemod
    // values a day, and 4,380 of them cover the same 1,460 days as recdate. The three sizes go
    // into one arg call as strings, which fills the markers in a single pass.
    c.exec(QStringLiteral("insert into funrec (branch, datemod, recnr, amount, recdate, `user`, decid, mortno, cofname) "
                          "select elt(1 + seq % 5, 'Borelo', 'Gorvik', 'Castry', 'Davelo', 'Fenmar'), now() - interval ((seq % 4380) * 8) hour, "
                          "concat('F', seq), '900', curdate() - interval (seq % 1460) day, 'Bench', concat('D', seq mod %1), "
                          "concat('BO', lpad(seq mod %2, 7, '0')), if(seq % 7 = 0, 'Pine', '') from seq_1_to_%3").arg(QString::number(n), QString::number(n / 5), QString::number(3 * n)));
    // Every fourth body has 'None' for its receipt; the others share numbers below F9000, so
    // bodies 1, 9001 and 18001 all name F1. Steps of 3 hours spread scan1 over about 456 days.
    c.exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, scan1, receiptnr) select concat('BO', lpad(seq, 7, '0')), "
                          "concat('Body ', seq), '7001015009081', 'Borelo', elt(1 + seq % 3, 'Y', 'N', 'O'), now() - interval ((seq % 3650) * 3) hour, "
                          "if(seq % 4 = 0, 'None', concat('F', seq % 9000)) from seq_1_to_%1").arg(n / 5));
    // The dates go round 1,460 days, so a million rows make about 685 a day.
    c.exec(QStringLiteral("insert into stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`) "
                          "select 'C1', '1', 'bench', now() - interval (seq % 1460) day, 'Borelo', 5, 'Bench' from %1").arg(seq));
    c.exec(QStringLiteral("insert into otherkwit (RecNr, RecAmount, PaidFor, Comments, `User`, DateMod, Branch) select concat('O', seq), '50', "
                          "'Stock : Cash Sales', '', 'Bench', now() - interval (seq % 1460) day, 'Borelo' from %1").arg(seq));
    c.exec(QStringLiteral("insert into stocktake (datedone, branch, `user`, code1, desc1, tot1, actonhand) select now() - interval (seq % 30) day, "
                          "elt(1 + seq % 5, 'Borelo', 'Gorvik', 'Castry', 'Davelo', 'Fenmar'), 'Bench', 'C1', 'Pine', 3, 3 from seq_1_to_500"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    // The temporary folder is deleted when out goes out of scope, so out has to live until the
    // last action is measured.
    qputenv("HVX_REPORTS", out.path().toUtf8());
    // The variable gives the number of funerals directly, without bench::scaled. Text that is not
    // a number reads as 0, and fill then finds its counts satisfied and adds nothing.
    const int n = qEnvironmentVariableIsSet("HVX_BENCH_FUNERALS") ? qEnvironmentVariableIntValue("HVX_BENCH_FUNERALS") : bench::scaled(1000000);
    bench::Stage stage = bench::stage(
        kOtherBenchDb,
        [n](db::Connection& admin) {
            // The premium receipts first: their generation starts the database afresh.
            bench::Scale receipts;
            // This makes fifteen receipts a member at full scale, and no dependants.
            receipts.members = bench::scaled(200000);
            receipts.dependants = 0;
            receipts.receipts = bench::scaled(3000000);
            bench::generateMembers(admin, receipts);
            bench::receiptBranches(admin);
            bench::seeded(admin);
            fill(admin, n);
        },
        [](const QString& folder) { Config::write(folder, {{QStringLiteral("PensionerFileUsers"), QStringLiteral("Administrator")}}); });
    if (!stage.window) return 1;
    ReportPanel& p = *stage.window->get<ReportPanel>();
    p.Reports1Click();
    const QDate today = sysinfo::today();
    // Every date starts at today and the loops below then move some of them, so this one must run
    // first. A catalogue input without a date field on the panel is passed over.
    for (const reports::Box& x : reports::catalogue())
        for (const reports::Input& in : x.inputs)
            if (in.kind == reports::InputKind::Date && p.date(in.name)) p.date(in.name)->setDate(today);
    // These fields are used without a null test, so each name must exist on the panel. The list
    // includes dt63 and dt171, which the next loop sets again, so the order of the two loops
    // matters.
    for (const char* d : {"dt240", "dt140", "dt63", "dt45", "StockMov1", "OtherPay1", "TombPayFrom", "dt171", "OthPay1", "FunPayFrom"})
        p.date(d)->setDate(today.addDays(-7));
    // The generated receipts end on 2024-06-14: two weeks of them, about 30 000.
    for (const char* d : {"dt171", "dt63"}) p.date(d)->setDate(QDate(2024, 6, 1));
    for (const char* d : {"dt172", "dt62"}) p.date(d)->setDate(QDate(2024, 6, 14));

    // The box says which report to run and click which button's handler runs it; many reports
    // share one handler.
    struct Run { const char* box; void (ReportPanel::*click)(); };
    const Run runs[] = {{"CheckBox550", &ReportPanel::Button197Click}, {"CheckBox492", &ReportPanel::Button197Click},
                        {"CheckBox489", &ReportPanel::Button197Click}, {"CheckBox466", &ReportPanel::Button197Click},
                        {"FunPast", &ReportPanel::Button197Click},     {"FunFuture", &ReportPanel::Button197Click},
                        {"FunNextWeek", &ReportPanel::Button197Click}, {"FunNotAuth", &ReportPanel::Button197Click},
                        {"CheckBox351", &ReportPanel::Button197Click}, {"StockOnHand", &ReportPanel::Button197Click},
                        {"StockMovement", &ReportPanel::Button197Click}, {"VehSche", &ReportPanel::Button197Click},
                        {"AllVeh", &ReportPanel::Button197Click},      {"CheckBox291", &ReportPanel::Button197Click},
                        {"CheckBox15", &ReportPanel::Button138Click},  {"CheckBox16", &ReportPanel::Button138Click},
                        {"CheckBox17", &ReportPanel::Button138Click},  {"CheckBox540", &ReportPanel::Button138Click},
                        {"CheckBox494", &ReportPanel::Button138Click}, {"OtherPaym", &ReportPanel::Button138Click},
                        {"CheckBox279", &ReportPanel::Button138Click}, {"TombPay", &ReportPanel::Button138Click},
                        {"CheckBox35", &ReportPanel::Button156Click},  {"CheckBox63", &ReportPanel::Button156Click}};
    // Without this run the first report measured would also pay for the connection. The tick it
    // leaves is cleared by the first action's preparation.
    p.box("AllVeh")->setChecked(true);
    p.Button197Click();   // the worker's connection is made in the first run
    // Each run beside the statements it sent (the worker's included) sent bare.
    std::vector<bench::Action> actions;
    for (const Run& r : runs)
        actions.push_back({r.box, 10,
                           [&p, r] {
                               // The boxes keep their ticks between actions, and one left from the
                               // action before could add its report to this run. Catalogue entries
                               // with no box on the panel are skipped.
                               for (const reports::Box& x : reports::catalogue())
                                   if (p.box(x.name)) p.box(x.name)->setChecked(false);
                               p.box(r.box)->setChecked(true);
                           },
                           [&p, r] {
                               (p.*r.click)();
                               // A failed run may stop early and look fast, so its lines are
                               // printed and the program ends.
                               if (p.lastRun().failed) {
                                   std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
                                   std::abort();
                               }
                           }});
    // This button is looked up by object name and clicked, so it must exist under TabSheet6 and be
    // enabled, as click() does nothing on a disabled button. Nothing is prepared, so the ticks
    // stay as the last report left them.
    actions.push_back({"Button137", 10, [] {}, [&p] { p.TabSheet6->findChild<QPushButton*>(QStringLiteral("Button137"))->click(); }});
    // The actions refer to the panel owned by the stage, so both must still be alive here.
    bench::ActionBench{kOtherBenchDb, 14}.measureAll(actions, stage);
    return 0;
}
