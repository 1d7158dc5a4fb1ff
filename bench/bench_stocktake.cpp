// What the stocktakes and the stock transfer requests cost over a branch's
// link: 20 branches of 300 coffin codes each (three serial items a row) and
// 5,000 transfer requests. Each action runs through a proxy that adds 0, 1
// and 20 ms of round trip and prints its median, statements and round trips
// beside the same statements sent bare over a plain connection through the
// proxy, the samples of both interleaved (program, bare, program, bare ...),
// and the rows the server read by scanning whole tables. With
// HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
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
#include "shared/Config.h"
#include "shell/MainWindow.h"
#include "stock/StocktakePanel.h"
#include "stock/Stocktakes.h"
#include "stock/TransferPanel.h"

namespace {

// Goes to both the stage and the ActionBench in main(), which must work on the same database.
// generate() empties seven tables in whatever database it is handed, so the name has to belong to
// the bench alone.
const QString kDatabase = QStringLiteral("hvxbench_stocktake");
// 20 branches of 300 codes make 6000 stock rows, and three serials for each make 18,000 stockitem
// rows.
constexpr int kBranches = 20, kCodes = 300, kRequests = 5000;

// Kept between runs once it holds this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    // The stock count must match exactly, 20 * 300 = 6000, while stockman may hold more than 5000,
    // because the samples themselves insert further requests. If either count fails, everything
    // below is generated again.
    if (c.query(QStringLiteral("select count(*) as n from stock")).first().toInt(u"n") == kBranches * kCodes &&
        c.query(QStringLiteral("select count(*) as n from stockman")).first().toInt(u"n") >= kRequests) {
        // Called on the reuse path too, so a kept database has its markers before the panels use
        // it.
        stock::stocktake::addCountMarkers(c);
        return;
    }
    std::printf("Generating %d stock rows and %d transfer requests ...\n", kBranches * kCodes, kRequests);
    std::fflush(stdout);
    // Reached even when just one of the two counts is off, so the old rows must go first or the
    // inserts below would add to them.
    for (const char* t : {"stock", "stockmove", "stockitem", "stocktake", "stocktakedemo", "stockman", "vehicle"})
        c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    // Branches whose names begin differently, so each has markers of its own.
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    // Starts after the branches already present: with 8 of them it adds "X09 Branch" to "X20
    // Branch", and with 20 or more it adds none. It has to run before the stock insert, which
    // takes the first 20 branches by tranid and would otherwise come out short of 6000 rows.
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("X%1 Branch").arg(b, 2, 10, QLatin1Char('0'))});
    stock::stocktake::addCountMarkers(c);
    // Joins each sequence number with each of the 20 branches, so number 7 becomes code CF0007,
    // "Casket model 7", in all of them. The actions below search for these descriptions by their
    // exact text, so the wording here and there must change together.
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, minstock, minfloor, Creator) "
                          "select concat('CF', lpad(k.seq, 4, '0')), b.branchname, concat('Casket model ', k.seq), 1000, '180000', '4500', 1, 2, 'Bench' "
                          "from seq_1_to_%1 k cross join (select branchname from branch order by tranid limit %2) b")
               .arg(kCodes)
               .arg(kBranches));
    // Builds three serials a row from the branch's first three letters, the code and a counter:
    // Borelo's CF0012 gets Bor-CF0012-1 to Bor-CF0012-3. Branches that share their first three
    // letters would get equal serials.
    c.exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, daterec, branch) "
                          "select s.StockCode, s.Description, concat(left(s.Branch, 3), '-', s.StockCode, '-', i.seq), now(), s.Branch "
                          "from stock s cross join seq_1_to_3 i"));
    // Gives "HVX 1 GP" to "HVX 40 GP", with every fifth one unavailable. ready() sends its
    // requests out with "HVX 1 GP", which must stay an available one.
    c.exec(QStringLiteral("insert into vehicle (regnr, available) select concat('HVX ', seq, ' GP'), if(seq % 5 = 0, 'N', 'Y') from seq_1_to_40"));
    // Makes every user a driver with a distant end date, because ready() enters Administrator as
    // the driver.
    c.exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-12-31'"));
    // Everything follows from the row's number. Request 1 is for Casket model 2, goes from branch
    // 1 to branch (7 + 3) % 20 = 10, counted from 0, and is 'Completed'. The statuses rotate, so
    // each gets 1250 of the 5000 rows. With an even number of branches, seq and seq * 7 + 3 differ
    // in parity, so no request has the same branch at both ends.
    c.exec(QStringLiteral(
        "insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, trandate, trantype) "
        "select 'Bench', now() - interval s.seq minute, concat('Casket model ', 1 + s.seq % %1), '1', f.branchname, t.branchname, "
        "elt(1 + s.seq % 4, 'Waiting', 'Completed', 'Cancelled', 'Damaged'), 'Asked for by the bench.', now() + interval 3 day, 'Permanent' "
        "from seq_1_to_%2 s "
        "join (select branchname, row_number() over (order by tranid) - 1 as n from branch) f on f.n = s.seq % %3 "
        "join (select branchname, row_number() over (order by tranid) - 1 as n from branch) t on t.n = (s.seq * 7 + 3) % %3")
               .arg(kCodes)
               .arg(kRequests)
               .arg(kBranches));
    // Refreshes the optimizer's statistics after the bulk inserts, so that the plans measured suit
    // the new row counts.
    c.exec(QStringLiteral("analyze table stock, stockitem, stockman"));
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin while it is constructed, so the default must be set
    // before it. A value already in the environment is kept, which lets the bench run on a visible
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate, [](const QString& folder) {
        Config::write(folder, {{QStringLiteral("TransferRequestUsers"), QStringLiteral("Administrator")}});
    });
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
    StocktakePanel& take = *w.get<StocktakePanel>();
    StockTransPanel& trans = *w.get<StockTransPanel>();
    // findText() gives -1 for a text that is not in the list, and setCurrentIndex(-1) then clears
    // the choice. A missing entry therefore raises no error here and shows up only in an action's
    // own check.
    auto pick = [](QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); };

    // The administrator counts at head office: every sample starts a fresh cycle.
    Action open{"stocktake open", 30, [&] { admin->exec(QStringLiteral("update stock set Hea = null where Branch = 'Head Office'")); },
                [&] {
                    take.Stocktake1Click();
                    // Index 18 is the last of the page's 19 rows, so a text there means a full
                    // page was loaded. Aborting keeps a run that did no work from being counted as
                    // a fast one.
                    if (take.Descriptions[18]->text().isEmpty()) std::abort();
                }};
    Action update{"stocktake update (19 rows)", 30,
                  [&] {
                      // Without this reset the samples would use up the codes: 300 codes fill only
                      // 15 whole pages of 19, fewer than the 30 samples. The check on "Casket
                      // model 20" also relies on starting from the first code.
                      admin->exec(QStringLiteral("update stock set Hea = null where Branch = 'Head Office'"));
                      take.Stocktake1Click();
                      for (QLineEdit* e : take.Counts) e->setText(QStringLiteral("7"));
                  },
                  [&] {
                      take.Button419Click();
                      // Saving the 19 counted rows must bring up the next page, which starts with
                      // the 20th code. Finding "Casket model 1" here would mean the counts were
                      // not taken.
                      if (take.Descriptions[0]->text() != QLatin1String("Casket model 20")) std::abort();
                  }};
    Action branchList{"request list (branch, waiting)", 30,
                      [&] {
                          // The filters are set in the untimed preparation and the handler is
                          // called by name in the run.
                          pick(trans.ComboBox248, QStringLiteral("Borelo"));
                          pick(trans.ComboBox249, QStringLiteral("Waiting"));
                      },
                      [&] {
                          trans.ComboBox248Change();
                          // Column 4 holds the request's number, so a filled first row shows that
                          // the filter found at least one request.
                          if (trans.sg60->cell(4, 1).isEmpty()) std::abort();
                      }};
    Action statusList{"request list (all, damaged)", 20,
                      [&] {
                          pick(trans.ComboBox248, QStringLiteral("All"));
                          pick(trans.ComboBox249, QStringLiteral("Damaged"));
                      },
                      [&] {
                          trans.ComboBox248Change();
                          // Of the 5000 generated requests 1250 are 'Damaged', so row 1000 is
                          // filled only when the list holds far more than one screen of them.
                          if (trans.sg60->cell(4, 1000).isEmpty()) std::abort();
                      }};
    Action create{"new request (Save)", 30,
                  [&] {
                      trans.Button558Click();
                      pick(trans.ComboBox251, QStringLiteral("Borelo"));
                      // Choosing an item in code moves no keyboard focus, so the exit handler is
                      // called by hand, at the point where a user would leave the box.
                      trans.ComboBox251Exit();
                      pick(trans.TransTo, QStringLiteral("Castry"));
                      pick(trans.ComboBox250, QStringLiteral("Casket model 12"));
                      trans.TransQuantity->setText(QStringLiteral("1"));
                  },
                  [&] {
                      trans.Button560Click();
                      // A reference of 0 means that no request was stored. The stored ones stay in
                      // stockman, which is one reason why generate() accepts more than kRequests
                      // rows.
                      if (trans.reference() == 0) std::abort();
                  }};
    // A request ready for its inspections, opened in the detail, the step's boxes ticked.
    // The request, its stock and its serials as they stood before the
    // program's run, put back so that the bare side's statements find them
    // as the program found them.
    int next = 0;
    // Declared outside the lambdas because ready() fills them and putBack reads them later. Each
    // call of ready() replaces their contents, so putBack restores the latest sample only.
    bench::KeptRows keptRequest, keptStock, keptItems;
    auto putBack = [&] {
        keptRequest.putBack(*admin);
        keptStock.putBack(*admin);
        keptItems.putBack(*admin);
    };
    // Inserts a new request for each sample, since one that has been signed off could not be
    // signed off again. The flag chooses the step to open: true for the receipt, false for the
    // dispatch.
    auto ready = [&](bool receipt) {
        // Runs through models 1 to 300 and then starts again at 1. The counter is shared by both
        // sign-off actions, so a model comes back only after 300 requests.
        const int n = 1 + (next++ % kCodes);
        const QString what = QStringLiteral("Casket model %1").arg(n);
        // Takes the lowest-numbered serial of this model that head office has not used. If none is
        // left, the request is stored without a serial number.
        const auto item = admin->query(QStringLiteral("select itemnr from stockitem where branch = 'Head Office' and description = ? "
                                                      "and used is null order by tranid limit 1"),
                                       {what});
        // The serial, driver, vehicle, work and departure columns are filled in advance, so that
        // only the inspection itself remains to be done in the timed part.
        admin->exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, "
                                   "trandate, trantype, stockitem, itemwho, itemwhen, stdriver, stveh, workwho, workwhen, depart) "
                                   "values ('Bench', now(), ?, '1', 'Head Office', 'Borelo', 'Waiting', '', now(), 'Permanent', ?, "
                                   "'Administrator', now(), 'Administrator', 'HVX 1 GP', 'Administrator', now(), now())"),
                    {what, item.empty() ? QString() : item.first().str(u"itemnr")});
        // Read straight after the insert, before another statement on this connection can change
        // the value.
        const qlonglong request = admin->lastInsertId();
        // The copies are taken after the insert, so that they include the new request, and before
        // the sign-off changes anything. Selecting by description covers the model in all
        // branches, both the sending and the receiving one.
        keptRequest = bench::KeptRows(*admin, QStringLiteral("stockman"), QStringLiteral("tranid = ?"), {request});
        keptStock = bench::KeptRows(*admin, QStringLiteral("stock"), QStringLiteral("Description = ?"), {what});
        keptItems = bench::KeptRows(*admin, QStringLiteral("stockitem"), QStringLiteral("description = ?"), {what});
        // Writes the number into the grid's first row and selects that row, which opens the
        // request without loading the list.
        trans.sg60->setCell(4, 1, QString::number(request));
        trans.sg60SelectCell(0, 1);
        if (receipt) trans.Button563Click();
        else trans.Button562Click();
        for (QCheckBox* c : trans.Checks) c->setChecked(true);
        // Must come after the loop, which ticks this box along with the others.
        trans.Checks[6]->setChecked(false);
    };
    Action dispatch{"dispatch sign-off", 30, [&] { ready(false); },
                    [&] {
                        trans.Button565Click();
                        if (!trans.Panel167->isHidden()) std::abort();
                    },
                    putBack};
    Action complete{"receipt and completion", 30, [&] { ready(true); },
                    [&] {
                        trans.Button565Click();
                        // A completed receipt closes the whole detail, whereas the dispatch
                        // sign-off above is judged by Panel167 alone.
                        if (!trans.TransDetail->isHidden()) std::abort();
                    },
                    putBack};
    // Opens the transfer panel once before measuring, because the two list actions go straight to
    // its boxes without opening it.
    trans.StockTransfer1Click();
    bench::ActionBench{kDatabase, 30}.measureAll({&open, &update, &branchList, &statusList, &create, &dispatch, &complete}, stage);
    return 0;
}
