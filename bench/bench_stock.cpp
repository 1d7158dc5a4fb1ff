// What the stock panel's actions cost over a branch's link: 20 branches of
// 300 codes each, a million journal rows and three serial items a row. Each
// action runs through a proxy that adds 0, 1 and 20 ms of round trip and
// prints its median, statements and round trips beside the same statements
// sent bare over a plain connection through the proxy, the samples of both
// interleaved (program, bare, bare, program ...), and the rows the server
// read by scanning whole tables (a full scan of the journal would show a
// million). With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "stock/StockPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_stock");
constexpr int kBranches = 20, kCodes = 300, kMovesPerRow = 167;

// The stock of 20 branches; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from stock")).first().toInt(u"n") == kBranches * kCodes &&
        c.query(QStringLiteral("select count(*) as n from stockmove")).first().toInt(u"n") >= kBranches * kCodes * kMovesPerRow)
        return;
    std::printf("Generating %d stock rows and %d journal rows ...\n", kBranches * kCodes, kBranches * kCodes * kMovesPerRow);
    std::fflush(stdout);
    for (const char* t : {"stock", "stockmove", "stockitem", "stockbuilt"})
        c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, minstock, minfloor, Creator) "
                          "select concat('CF', lpad(k.seq, 4, '0')), b.branchname, concat('Casket model ', k.seq), 1000, '180000', '4500', 1, 2, 'Bench' "
                          "from seq_1_to_%1 k cross join (select branchname from branch order by tranid limit %2) b")
               .arg(kCodes)
               .arg(kBranches));
    c.exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, daterec, branch) "
                          "select s.StockCode, s.Description, concat(left(s.Branch, 3), '-', s.StockCode, '-', i.seq), now(), s.Branch "
                          "from stock s cross join seq_1_to_3 i"));
    c.exec(QStringLiteral("insert into stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`) "
                          "select s.StockCode, '1', 'Opening', now() - interval ((s.tranid * 7 + m.seq * 13) % 900) day, s.Branch, 1000, 'Bench' "
                          "from stock s cross join seq_1_to_%1 m")
               .arg(kMovesPerRow));
    c.exec(QStringLiteral("analyze table stock, stockmove, stockitem"));
}

using bench::Action;

void measure(const Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    bench::ActionBench{kDatabase, 26, false}.measure(a, proxy, admin, rtt);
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
    StockMain& s = *w.get<StockMain>();
    auto pick = [](QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); };
    auto code = [](int n) { return QStringLiteral("CF%1").arg(1 + n % kCodes, 4, 10, QLatin1Char('0')); };

    Action list{"stock list (6000 rows)", 10, [] {}, [&] {
                    w.action(QStringLiteral("ShowAll1"))->trigger();
                    if (s.StockGrid->cell(0, 6000).isEmpty()) std::abort();
                }};
    Action filter{"branch filter (300 rows)", 20, [&] { pick(s.ComboBox23, QStringLiteral("Borelo")); }, [&] {
                      s.combobox23Change();
                      if (s.StockGrid->cell(0, 300).isEmpty()) std::abort();
                  }};
    Action stats{"load stats (6000 rows)", 5, [&] { w.action(QStringLiteral("ShowAll1"))->trigger(); }, [&] {
                     s.Button569Click();
                     if (s.StockGrid->cell(11, 1).isEmpty()) std::abort();
                 }};
    int next = 0, serial = 0;
    Action in{"booking in (6 serials)", 60,
              [&] {
                  s.Button2Click();
                  s.InCode->setText(code(next++));
                  pick(s.StockInBr, QStringLiteral("Borelo"));
                  s.AmIn->setText(QStringLiteral("6"));
                  s.Descr->setText(QStringLiteral("Delivery"));
                  for (QLineEdit* e : s.ItemNrs) e->setText(QStringLiteral("BENCH-%1").arg(++serial));
              },
              [&] {
                  s.NewSaveClick();
                  if (!s.StockIn->isHidden()) std::abort();
              }};
    Action out{"booking out", 60,
               [&] {
                   s.OutStockClick();
                   s.OutCode->setText(code(next++));
                   pick(s.StockOutBr, QStringLiteral("Borelo"));
                   s.OutCodeExit();
                   s.ComboBox270->setCurrentIndex(0);
                   s.DescrOut->setText(QStringLiteral("Damaged"));
               },
               [&] {
                   s.OutSaveClick();
                   if (!s.StockOut->isHidden()) std::abort();
               }};
    Action transfer{"transfer", 60,
                    [&] {
                        s.TranStockClick();
                        pick(s.ComboBox25, code(next++));
                        pick(s.ComboBox26, QStringLiteral("Borelo"));
                        s.ComboBox26Exit();
                        pick(s.ComboBox27, QStringLiteral("Castry"));
                        s.ComboBox269->setCurrentIndex(0);
                    },
                    [&] {
                        s.TranNowClick();
                        if (!s.Panel9->isHidden()) std::abort();
                    }};
    // A count of Borelo's 300 codes, each changed from the run before (two portions of the import).
    int counted = 0;
    Action import{"stock import (300 codes)", 20,
                  [&] {
                      ++counted;
                      QFile f(QDir(w.session.curdir).filePath(QStringLiteral("borinv.txt")));
                      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
                      for (int i = 1; i <= 9; ++i) f.write("Inventory header\r\n");
                      for (int n = 0; n < kCodes; ++n)
                          f.write((code(n) + QStringLiteral(",x,y,z,%1,\r\n\"Casket model %2\"\r\n").arg(500 + counted % 2).arg(n + 1)).toLatin1());
                      f.close();
                      s.ImpStockClick();
                      pick(s.ComboBox28, QStringLiteral("Borelo"));
                  },
                  [&] {
                      s.StartImpClick();
                      if (!s.ImpMsg->text().startsWith(QStringLiteral("300 stock codes of Borelo counted: "))) std::abort();
                  }};
    // Head office's list of every branch first: the statistics run over it.
    w.action(QStringLiteral("ShowAll1"))->trigger();
    // HVX_BENCH_ONLY (a part of the names) narrows the run.
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const Action* a : {&list, &filter, &stats, &in, &out, &transfer, &import})
            if (only.empty() || a->name.find(only) != std::string::npos) measure(*a, proxy, *admin, rtt);
    return 0;
}
