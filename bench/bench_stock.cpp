// What the stock panel's actions cost over a branch's link: 20 branches of
// 300 codes each, a million journal rows and three serial items a row. Each
// action runs through a proxy that adds 0, 1 and 20 ms of round trip and
// prints its median, statements and round trips beside the same statements
// sent bare over a plain connection through the proxy, the samples of both
// interleaved (program, bare, program, bare ...), and the rows the server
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
#include "Generator.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "stock/StockPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_stock");
constexpr int kBranches = 20, kCodes = 300;
const int kMovesPerRow = bench::scaled(167);

// The stock of 20 branches; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (bench::holds(c, {{"stock", kBranches * kCodes}, {"stockmove", kBranches * kCodes * kMovesPerRow}, {"stockitem", 0}, {"stockbuilt", 0}},
                    QStringLiteral("%1 stock rows and %2 journal rows").arg(kBranches * kCodes).arg(kBranches * kCodes * kMovesPerRow)))
        return;
    bench::branches(c, kBranches);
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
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
    // A booking's code as it stood before the program's run (its quantities
    // and serials in every branch), put back so that the bare side's
    // statements find it as the program found it.
    db::Connection& admin = *stage.admin;
    bench::KeptRows keptStock, keptItems;
    auto keep = [&](const QString& c) {
        keptStock = bench::KeptRows(admin, QStringLiteral("stock"), QStringLiteral("StockCode = ?"), {c});
        keptItems = bench::KeptRows(admin, QStringLiteral("stockitem"), QStringLiteral("stockcode = ?"), {c});
    };
    auto putBack = [&] {
        keptStock.putBack(admin);
        keptItems.putBack(admin);
    };
    Action out{"booking out", 60,
               [&] {
                   keep(code(next));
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
               },
               putBack};
    Action transfer{"transfer", 60,
                    [&] {
                        keep(code(next));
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
                    },
                    putBack};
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
                      keptStock = bench::KeptRows(admin, QStringLiteral("stock"), QStringLiteral("Branch = 'Borelo'"));
                      keptItems = {};
                  },
                  [&] {
                      s.StartImpClick();
                      if (!s.ImpMsg->text().startsWith(QStringLiteral("300 stock codes of Borelo counted: "))) std::abort();
                  },
                  putBack};
    // Head office's list of every branch first: the statistics run over it.
    w.action(QStringLiteral("ShowAll1"))->trigger();
    bench::ActionBench{kDatabase, 26}.measureAll({&list, &filter, &stats, &in, &out, &transfer, &import}, stage);
    return 0;
}
