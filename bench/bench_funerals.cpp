// What opening a new arrangement, page 1's "Next >>", the page-2 step that
// prices page 3, and the first and later saves cost over a branch's link: a
// million arrangements and the stock of 20 branches. Each action runs through a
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

#include "ActionBench.h"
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

// The stock of 20 branches: 300 rows each, the goods an arrangement posts,
// and serial coffins enough for every sample of the later save.
void generateStock(db::Connection& c) {
    if (!c.query(QStringLiteral("select 1 from stock where StockCode = 'CF900' limit 1")).empty()) return;
    std::printf("Generating the stock of %d branches ...\n", kBranches);
    std::fflush(stdout);
    const QString branches = QStringLiteral("(select branchname from branch order by tranid limit %1) b").arg(kBranches);
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, Creator) "
                          "select concat('ST', lpad(k.seq, 4, '0')), b.branchname, concat('Stock model ', k.seq), 1000, '4500', 'Bench' "
                          "from seq_1_to_300 k cross join ") + branches);
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, Creator) "
                          "select g.code, b.branchname, g.d, 1000000, '4500', 'Bench' from (select 'CF900' as code, 'Bench Casket' as d "
                          "union all select 'PR900', 'Programmes 100' union all select 'W20079', 'Wooden Cross' "
                          "union all select 'FR900', 'Roses' union all select 'SH900', 'Shroud White' union all select 'BL900', 'BLANKETS') g "
                          "cross join ") + branches);
    c.exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, daterec, branch) "
                          "select s.StockCode, s.Description, concat(left(s.Branch, 3), '-BC-', i.seq), now(), s.Branch "
                          "from stock s cross join seq_1_to_2000 i where s.StockCode = 'CF900'"));
    c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-BENCH', 'Bench', 0)"));
    c.exec(QStringLiteral("analyze table stock, stockitem"));
}

using bench::Action;

void measure(const Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    bench::ActionBench{kDatabase, 30, true}.measure(a, proxy, admin, rtt);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    auto admin = bench::database(kDatabase, false);
    generate(*admin);
    generateStock(*admin);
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
    // An arrangement of the fifth branch filled in up to page 2, with the goods it posts.
    const QString branch = admin->query(QStringLiteral("select branchname from branch order by tranid limit 4, 1")).first().str(u"branchname");
    int serial = 0;
    auto pageTwo = [&] {
        v.Arrangements1Click();
        v.FunBranch->setEditText(branch);
        v.FunName->setText(QStringLiteral("Bench Deceased %1").arg(++serial));
        v.FunId->setText(QStringLiteral("8001015009087"));
        v.FunLidno->setText(QStringLiteral("00000001"));
        v.FunTipe->setEditText(QStringLiteral("HVX Policy"));
        v.PolTipe->setEditText(QStringLiteral("Economy"));
        v.FunValue->setText(QStringLiteral("12000"));
        v.ComboBox34->setEditText(QStringLiteral("Funeral"));
        v.CheckBox2->setChecked(true);
        v.VehReg->setEditText(QStringLiteral("BEN123GP"));
        v.VehCost->setText(QStringLiteral("1500"));
        v.Coffin->setEditText(QStringLiteral("Bench Casket"));
        v.CoffinAm->setText(QStringLiteral("1850"));
        v.MortAm->setText(QStringLiteral("350.00"));
        v.LowerDev->setEditText(QStringLiteral("LD-BENCH"));
        v.Edit188->setText(QStringLiteral("25"));
        v.ProgTipe->setEditText(QString());
        v.ProgQuan->setText(QStringLiteral("50"));
        v.Flower->setEditText(QStringLiteral("Roses"));
        v.Shroud->setEditText(QStringLiteral("Shroud White"));
        v.Blanket->setText(QStringLiteral("1"));
        v.CrossAm->setText(QStringLiteral("250"));
        v.Edit406->setText(QStringLiteral("2500.00"));
        v.FunArr->hide();
        v.FunArrP2->show();
        admin->exec(QStringLiteral("update lowerdev set lastserv = 0 where devid = 'LD-BENCH'"));
    };
    Action step{"page 2 Next (page 3 step)", 30, pageTwo, [&] {
                    v.NextP2Click();
                    if (v.FunArrP3->isHidden() || v.ComboBox236->count() == 0) std::abort();
                }};
    Action first{"first save", 30, [&] {
                     pageTwo();
                     v.NextP2Click();
                 },
                 [&] {
                     v.SaveFunArrClick();
                     if (v.state.NewFun) std::abort();
                 }};
    Action later{"later save (authorised, posted)", 30, [&] {
                     pageTwo();
                     v.NextP2Click();
                     v.SaveFunArrClick();
                     if (v.state.NewFun) std::abort();
                     v.FunGridSelectCell(v.state.FunSel);
                     v.ProgTipe->setEditText(QString());
                     v.NextP2Click();
                     v.ComboBox236->setCurrentIndex(0);
                     v.AuthNo->setText(QStringLiteral("A%1").arg(serial));
                 },
                 [&] {
                     v.SaveFunArrClick();
                     if (v.Label1650->text() != v.AuthNo->text()) std::abort();
                 }};
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : {&opening, &next, &duplicate, &step, &first, &later}) measure(*a, proxy, *admin, rtt);
    return 0;
}
