// What opening a new arrangement, page 1's "Next >>", the page-2 step that
// prices page 3, and the first and later saves cost over a branch's link: a
// million arrangements and the stock of 20 branches. Each action runs through a
// proxy that adds 0, 1 and 20 ms of round trip and prints its median,
// statements and round trips beside the same statements sent bare over a
// plain connection through the proxy, the samples of both interleaved
// (program, bare, program, bare ...), and the rows the server read by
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
#include "Generator.h"
#include "funerals/ArrangePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_funerals");
constexpr int kBranches = 20;
const int kFunerals = bench::scaled(1000000);

// A million arrangements over 20 branches and five years, with their bodies'
// tags; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kBranches);
    if (!bench::holds(c, {{"funeral", kFunerals}, {"body", 0}}, QStringLiteral("%1 arrangements").arg(kFunerals))) {
        bench::arrangements(c, {.count = kFunerals});
        c.exec(QStringLiteral("insert into body (bodytag, name, branch, inmort) "
                              "select bodytag, DecName, Branch, 'Y' from funeral where tranid % 100 = 0"));
        c.exec(QStringLiteral("analyze table body"));
    }
    // The goods of the branches, and serial coffins enough for every sample of the later save.
    if (!c.query(QStringLiteral("select 1 from stock where StockCode = 'CF900' limit 1")).empty()) return;
    bench::branchGoods(c, kBranches);
    c.exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, daterec, branch) "
                          "select s.StockCode, s.Description, concat(left(s.Branch, 3), '-BC-', i.seq), now(), s.Branch "
                          "from stock s cross join seq_1_to_2000 i where s.StockCode = 'CF900'"));
    c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-BENCH', 'Bench', 0)"));
    c.exec(QStringLiteral("analyze table stockitem"));
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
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
    std::vector<bench::KeptRows> kept;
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
                     // What the save authorises and posts, as it stands before it.
                     const QString row = QString::number(v.state.FunSel);
                     kept = {bench::KeptRows(*admin, QStringLiteral("funeral"), QStringLiteral("tranid = ?"), {row}),
                             bench::KeptRows(*admin, QStringLiteral("stock"), QStringLiteral("Branch = ?"), {branch}),
                             bench::KeptRows(*admin, QStringLiteral("stockitem"), QStringLiteral("branch = ?"), {branch}),
                             bench::KeptRows(*admin, QStringLiteral("lowerdev"), QStringLiteral("devid = 'LD-BENCH'"))};
                 },
                 [&] {
                     v.SaveFunArrClick();
                     if (v.Label1650->text() != v.AuthNo->text()) std::abort();
                 },
                 [&] {
                     for (const bench::KeptRows& k : kept) k.putBack(*admin);
                 }};
    bench::ActionBench{kDatabase, 30}.measureAll({&opening, &next, &duplicate, &step, &first, &later}, stage);
    return 0;
}
