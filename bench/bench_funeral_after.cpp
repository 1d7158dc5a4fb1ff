// What follows an arrangement costs over a branch's link: the daily schedule
// of a branch for the coming and the past week, the workshop's update, the
// branch's acknowledgement, an authorisation number, the management
// comment, the tracked kilometres and the two printouts, on a million
// arrangements of 20 branches over two years (one back, one ahead), each leg
// estimated on most of them. Each action runs through a proxy that adds 0, 1
// and 20 ms of round trip and prints its median, statements and round trips
// beside the same statements sent bare, samples interleaved, and the rows the
// server read by scanning whole tables.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "funerals/ArrangePanel.h"
#include "funerals/Confirmation.h"
#include "funerals/Register.h"
#include "funerals/Schedule.h"
#include "funerals/TrackedKm.h"
#include "funerals/Workshop.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_after");
constexpr int kBranches = 20, kFunerals = 1000000;

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n") >= kFunerals) return;
    std::printf("Generating %d arrangements ...\n", kFunerals);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table funeral"));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    // Two years of funerals, about 1 370 a day; one in ten without leg estimates.
    c.exec(QStringLiteral("insert into funeral (MortNo, Branch, bodytag, DateRec, DecName, DecId, FunType, MemType, ChurchToGrave, MortToHome, "
                          "HomeToChurch, LowerDate, Coffin, CofCost, AuthNo, fundrv, funass, VehReg, LowerPlace, tohomeest, toShuEst, toGraEst, "
                          "`user`, datedone) "
                          "select s.seq, b.branchname, concat(left(b.branchname, 2), lpad(s.seq, 7, '0')), "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day, concat('Deceased ', s.seq), lpad(s.seq, 13, '0'), "
                          "'Cash Funeral', 'Economy', "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day + interval (s.seq % 660) minute + interval 7 hour, "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day + interval 6 hour, "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day + interval 9 hour, "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day + interval (s.seq % 660) minute + interval 8 hour, "
                          "'Pine Casket', '1850.00', if(s.seq % 3 = 0, concat('A', s.seq), null), 'Driver', 'Assistant', 'ND 1234', 'LD1', "
                          "if(s.seq % 10 = 0, '', '12'), if(s.seq % 10 = 0, '', '5'), if(s.seq % 10 = 0, '', '7'), 'Bench', now() "
                          "from seq_1_to_%1 s join (select branchname, row_number() over (order by tranid) - 1 as n from branch "
                          "order by tranid limit %2) b on b.n = s.seq % %2")
               .arg(kFunerals)
               .arg(kBranches));
    c.exec(QStringLiteral("analyze table funeral"));
}

void measure(const bench::Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    bench::ActionBench{kDatabase, 34, true}.measure(a, proxy, admin, rtt);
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
    w.get<FunRegister>()->ViewArrangements1Click();
    ViewArrange& v = *w.get<ViewArrange>();
    FunSchedule& s = *w.get<FunSchedule>();
    FunWorkshop& k = *w.get<FunWorkshop>();
    FunTrackedKm& t = *w.get<FunTrackedKm>();
    FunPrintouts& p = *w.get<FunPrintouts>();
    // The printouts draw into recordings: the bench counts the database's share.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
    print::Recorder recorder;
    const QString branch = QStringLiteral("Borelo");
    const qlonglong row = admin->query(QStringLiteral("select max(tranid) as t from funeral where Branch = ?"), {branch}).first().toInt(u"t");
    if (!v.FunGridSelectCell(row)) return 1;

    std::vector<bench::Action> actions;
    for (const bool next : {true, false})
        actions.push_back({next ? "schedule, a branch's next week" : "schedule, a branch's past week", 15,
                           [&, next] {
                               s.Panel132->show();
                               s.ComboBox148->setCurrentText(branch);
                               s.CheckBox450->setChecked(next);
                           },
                           [&] {
                               s.Button330Click();
                               if (s.sg101->cell(0, 1).isEmpty()) std::abort();
                           }});
    auto as = [&w](const char* b) { w.session.UserBranch = QString::fromLatin1(b); };
    actions.push_back({"workshop update", 20, [&] { as("Workshop"); v.findChild<QLineEdit*>(QStringLiteral("Edit549"))->setText(QString::number(std::rand())); },
                       [&] { k.Button355Click(); }});
    actions.push_back({"acknowledgement", 20,
                       [&] {
                           as("Borelo");
                           admin->exec(QStringLiteral("update funeral set bookackuser = null where tranid = ?"), {row});
                           k.Label1998->clear();
                           k.CheckBox465->setChecked(true);
                       },
                       [&] {
                           k.Button354Click();
                           if (k.Label1998->text().isEmpty()) std::abort();
                       }});
    actions.push_back({"Ex Mun authorisation", 20,
                       [&] {
                           as("Workshop");
                           admin->exec(QStringLiteral("update funeral set exmunauth = null where tranid = ?"), {row});
                           v.findChild<QLineEdit*>(QStringLiteral("Edit143"))->setText(QStringLiteral("EX77"));
                       },
                       [&] { k.Button375Click(); }});
    // A management user (hvx.conf's default list) writes the comment.
    actions.push_back({"management comment", 20,
                       [&] {
                           w.session.UserName = QStringLiteral("Tobi Varnell");
                           v.Memo20->setPlainText(QString::number(std::rand()));
                       },
                       [&] { k.Button435Click(); }});
    actions.push_back({"tracked kilometres (3 legs)", 20,
                       [&] {
                           for (int i : {0, 1, 6}) {
                               t.legs[size_t(i)].filled->setChecked(true);
                               t.legs[size_t(i)].odo1->setText(QString::number(std::rand()));
                           }
                       },
                       [&] { t.Button218Click(); }});
    actions.push_back({"confirmation (two copies)", 20, [&] { recorder.jobs.clear(); },
                       [&] {
                           p.Button62Click();
                           if (recorder.jobs.size() != 2) std::abort();
                       }});
    actions.push_back({"quote (two pages)", 20, [&] { recorder.jobs.clear(); },
                       [&] {
                           p.QuoteClick();
                           if (recorder.jobs.size() != 2) std::abort();
                       }});
    // HVX_BENCH_ONLY: only the actions whose name holds this text.
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const bench::Action& a : actions)
            if (only.empty() || a.name.find(only) != std::string::npos) measure(a, proxy, *admin, rtt);
    return 0;
}
