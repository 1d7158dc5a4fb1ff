// What the tombstone panel costs over a branch's link: 200,000 orders of 20
// branches (most erected, the rest spread over the work queues) and 6,000
// stock rows. Each action runs through a proxy that adds 0, 1 and 20 ms of
// round trip and prints its median, statements and round trips beside the
// same statements sent bare, the samples interleaved, and the rows the server
// read by scanning whole tables.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "core/Demo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "tombstones/TombPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_tombstones");
constexpr int kOrders = 200000;
constexpr int kStock = 6000;

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from tombstone")).first().toInt(u"n") == kOrders &&
        c.query(QStringLiteral("select count(*) as n from stock")).first().toInt(u"n") == kStock)
        return;
    std::printf("Generating %d orders and %d stock rows ...\n", kOrders, kStock);
    std::fflush(stdout);
    for (const char* t : {"tombstone", "stock", "tombauth"}) c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    c.exec(QStringLiteral("insert ignore into branch (branchname) select concat('Bench Branch ', lpad(seq, 2, '0')) from seq_1_to_14"));
    // Twenty branches: the demo's eight and fourteen more, less two that take no orders.
    const auto branchOf = [](const QString& n) {
        return QStringLiteral("elt(1 + (%1) mod 20, 'Borelo', 'Castry', 'Davelo', 'Gorvik', 'Hanlow', 'Head Office', "
                              "'Bench Branch 01', 'Bench Branch 02', 'Bench Branch 03', 'Bench Branch 04', 'Bench Branch 05', "
                              "'Bench Branch 06', 'Bench Branch 07', 'Bench Branch 08', 'Bench Branch 09', 'Bench Branch 10', "
                              "'Bench Branch 11', 'Bench Branch 12', 'Bench Branch 13', 'Bench Branch 14')")
            .arg(n);
    };
    const QString branch = branchOf(QStringLiteral("seq"));
    // Every 100th order is still on its road: its step is seq / 100 mod 8.
    c.exec(QStringLiteral("insert into tombstone (Deceased, decid, Branch, StoneNr, Destination, DateDeath, ErectDate, Purchaser, PurTelC, "
                          "yard, roadacc, obsam, stoneam, InvAmount, balance, Claimed, AuthName, StoneCut, Stonedone, transname, StoneErect, "
                          "retname, AuthNo, compdate, `user`) "
                          "select concat('Bench Deceased ', seq), lpad(seq, 13, '0'), %1, concat('ST0', lpad(1 + seq mod 50, 2, '0')), "
                          "if(seq mod 3 = 0, 'Branch', 'Erection'), curdate() - interval (seq mod 2000) day, "
                          "curdate() - interval (seq mod 1500) day, 'Bench Purchaser', '0820000000', 'Private', 'Tar', '150', '4500', '6000', '0', "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 = 0, 'None', 'Bench Clerk'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 1, 'None', 'Bench Manager'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 2, 'None', 'Bench Cutter'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 2, 'None', if(seq mod 100 = 0 and (seq div 100) mod 8 = 3, 'N', 'Bench Cutter')), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 4, 'None', 'Bench Driver'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 6, 'None', 'Bench Erector'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 = 6 and seq mod 3 = 0, 'Bench Driver', 'None'), "
                          "concat('TS-', seq), now() - interval (seq mod 2000) day, 'Bench Clerk' from seq_1_to_%2")
               .arg(branch)
               .arg(kOrders));
    // Stones, bases, curbing and ledgers at every branch (each code once a
    // branch: 200 codes, then the next branch), then other goods.
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice) "
                          "select concat(elt(1 + (seq - 1) mod 4, 'ST0', 'BA0', 'CU0', 'LE0'), lpad(1 + ((seq - 1) div 4) mod 50, 2, '0')), "
                          "%1, concat('Bench item ', seq), 1 + seq mod 7, '450000' from seq_1_to_4000")
               .arg(branchOf(QStringLiteral("(seq - 1) div 200"))));
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice) "
                          "select concat('GD', lpad(seq, 5, '0')), %1, concat('Bench goods ', seq), 3, '10000' from seq_1_to_%2")
               .arg(branch)
               .arg(kStock - 4000));
    c.exec(QStringLiteral("analyze table tombstone, stock"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    db::Connection& admin = *stage.admin;
    MainWindow& w = *stage.window;
    w.session.UserBranch = QStringLiteral("Head Office");
    TombPan& t = *w.get<TombPan>();
    using bench::Action;
    // The opening with the warning and the stock grid worked out again each time.
    Action opening{"open with warning and grid", 10, [&] { w.session.tombchst = false; }, [&] { t.TombStClick(); }};
    Action openingOnce{"open (warned already)", 10, [&] { w.session.tombchst = true; }, [&] { t.TombStClick(); }};
    Action auth{"Waiting Authorization", 10, [] {}, [&] { t.WaitAuthClick(); }};
    Action cut{"Stones to be cut", 10, [] {}, [&] { t.WaitCutClick(); }};
    Action claim{"Not yet claimed", 10, [] {}, [&] { t.WaitClaimClick(); }};
    Action todo{"Stones to be done", 10, [] {}, [&] { t.RadioButton3Click(); }};
    Action transport{"Stones to be transported", 10, [] {}, [&] { t.RadioButton15Click(); }};
    Action erect{"Stones to be erected", 10, [] {}, [&] { t.WaitErectClick(); }};
    Action collect{"Stones to be collected", 10, [] {}, [&] { t.WaitCollectClick(); }};
    Action back{"Return to workshop.", 10, [] {}, [&] { t.RadioButton16Click(); }};
    Action returned{"Back at workshop", 10, [] {}, [&] { t.RadioButton17Click(); }};
    Action erected{"Allready Erected (Borelo)", 5, [&] { t.ComboBox147->setEditText(QStringLiteral("Borelo")); },
                   [&] { t.StDoneClick(); }};
    Action open{"open an order", 20,
                [&] {
                    t.ComboBox147->setEditText(QStringLiteral("All"));
                    t.WaitCutClick();
                },
                [&] { t.StoneGridSelectCell(0, 1); }};
    Action cash{"new order (cash sale)", 20,
                [&] {
                    t.NewStoneClick();
                    t.Deceased->setText(QStringLiteral("Bench Sale"));
                    ui::choose(t.StoneBranch, QStringLiteral("Borelo"));
                    t.StoneNr->setText(QStringLiteral("ST003"));
                    ui::choose(t.StoneDest, QStringLiteral("Erection"));
                    t.StoneDestChange();
                    ui::choose(t.combobox114, QStringLiteral("Private"));
                    t.Purchaser->setText(QStringLiteral("Bench Purchaser"));
                    t.PurTelC->setText(QStringLiteral("0820000000"));
                    t.RoadAcc->setText(QStringLiteral("Tar road"));
                    t.Edit498->setText(QStringLiteral("150"));
                    t.Edit494->setText(QStringLiteral("4500"));
                    t.Edit494Exit();
                },
                [&] {
                    t.Button8Click();
                    if (!t.StonePages->isHidden()) std::abort();
                },
                // The save's call commits: the rows it wrote are taken back, nothing else changed.
                [] {}};
    // An authorised order without an invoice number, as the first save after
    // authorisation finds it: each run takes a number, and the row's
    // number, claim and the counter are put back after it.
    db::Row held;
    const auto keep = [&] {
        held = admin.query(QStringLiteral("select t.tranid, t.InvNr, t.Claimed, t.ClaimDate, b.tombinv from tombstone t "
                                          "join branch b on b.branchname = 'Head Office' where t.tranid = ?"),
                           {t.StoneRow})
                   .first();
    };
    Action update{"update an order", 20,
                  [&] {
                      t.WaitCutClick();
                      t.StoneGridSelectCell(0, 1);
                      keep();
                      t.Purchaser->setText(QStringLiteral("Bench Purchaser"));
                      t.PurTelC->setText(QStringLiteral("0820000000"));
                      ui::choose(t.combobox114, QStringLiteral("Private"));
                      t.RoadAcc->setText(QStringLiteral("Tar road"));
                      t.Edit498->setText(QStringLiteral("150"));
                  },
                  [&] {
                      t.Button8Click();
                      if (!t.StonePages->isHidden()) std::abort();
                  },
                  [&] {
                      admin.exec(QStringLiteral("update tombstone set InvNr = ?, Claimed = ?, ClaimDate = ? where tranid = ?"),
                                 {held.value(u"InvNr"), held.value(u"Claimed"), held.value(u"ClaimDate"), held.value(u"tranid")});
                      admin.exec(QStringLiteral("update branch set tombinv = ? where branchname = 'Head Office'"), {held.value(u"tombinv")});
                  }};
    t.TombStClick();
    bench::ActionBench{kDatabase, 30}.measureAll(
        {&opening, &openingOnce, &auth, &cut, &claim, &todo, &transport, &erect, &collect, &back, &returned, &erected, &open, &cash, &update},
        stage);
    return 0;
}
