// What the body register costs over a branch's link: 200,000 bodies (2,500 in
// the mortuaries, 500 a branch), 250,000 arrangements, 250,000 funeral
// receipts and 100,000 policies (the arrangements and receipts scaled down
// from a million each, so the data is made in about a minute; the lists find
// their rows by index, so their cost does not grow with those tables). Each
// action runs through a proxy that adds 0, 1 and 20 ms of round trip and
// prints its median, statements and round trips beside the same statements
// sent bare, the samples of both interleaved, and the rows the server read
// by scanning whole tables. With HVX_BENCH_STATEMENTS set, each action's
// statements are printed once.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "mortuary/BodyPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_bodies");
constexpr int kInMortuary = 2500;
const int kBodies = bench::scaled(200000), kFunerals = bench::scaled(250000), kReceipts = bench::scaled(250000),
          kMembers = bench::scaled(100000);

void generate(db::Connection& c) {
    bench::seeded(c);
    c.exec(QStringLiteral("update branch set funbr = 'Y' where branchname in ('Borelo', 'Castry', 'Gorvik', 'Davelo', 'Fenmar')"));
    if (bench::holds(c, {{"body", kBodies}, {"funeral", kFunerals}, {"funrec", 0}, {"lededata", 0}, {"afhank", 0}},
                    QStringLiteral("%1 bodies, %2 arrangements, %3 funeral receipts and %4 policies").arg(kBodies).arg(kFunerals).arg(kReceipts).arg(kMembers)))
        return;
    // Body n: branch n mod 5, ID number 7000000000000 + n; the last 2,500 are in the mortuary.
    c.exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, scan1, havefun, ismember, receiptnr) "
                          "select concat(elt(1 + seq mod 5, 'PBO', 'PCA', 'PGO', 'PDA', 'PFE'), lpad(seq, 7, '0')), "
                          "concat(elt(1 + seq mod 7, 'Dlamini', 'Mokoena', 'Botha', 'Naidoo', 'Khumalo', 'Smit', 'Zulu'), ' ', seq), "
                          "7000000000000 + seq, elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Fenmar'), "
                          "if(seq > %1, 'Y', 'N'), now() - interval (%2 - seq) minute, 'N', "
                          "if(seq mod 4 = 0, lpad(seq div 4, 8, '0'), 'N'), 'None' from seq_1_to_%2")
               .arg(kBodies - kInMortuary)
               .arg(kBodies));
    c.exec(QStringLiteral("insert into lededata (lidno, idno, status, branch) select lpad(seq, 8, '0'), 7000000000000 + seq * 4, "
                          "elt(1 + seq mod 4, '1', '3', '6', '9'), 'Borelo' from seq_1_to_%1")
               .arg(kMembers));
    // Arrangements for every body but the mortuaries' (for Check Data to find) and more.
    c.exec(QStringLiteral("insert into funeral (DecId, DecName, Branch, AuthNo, DateRec) select 7000000000000 + (seq mod %1) + 1, "
                          "concat('Deceased ', seq), 'Borelo', concat('A', seq), now() from seq_1_to_%2")
               .arg(kBodies)
               .arg(kFunerals));
    c.exec(QStringLiteral("insert into funrec (branch, recnr, amount, recdate, datemod, mortno, decid) "
                          "select 'Borelo', 100000 + seq, '2500', current_date - interval (seq mod 400) day, now(), "
                          "concat(elt(1 + (%1 - seq mod %2) mod 5, 'PBO', 'PCA', 'PGO', 'PDA', 'PFE'), lpad(%1 - seq mod %2, 7, '0')), '' "
                          "from seq_1_to_%3")
               .arg(kBodies)
               .arg(kBodies / 2)
               .arg(kReceipts));
    c.exec(QStringLiteral("analyze table body, funeral, funrec, lededata, afhank"));
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    db::Connection& admin = *stage.admin;
    MainWindow& w = *stage.window;
    BodyMan& p = *w.get<BodyMan>();
    auto pick = [](QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        if (c->isEditable()) c->setEditText(text);
    };
    p.BitBtn16Click();
    auto branchList = [&](bool in, const QString& branch) {
        pick(p.ComboBox40, branch);
        p.RadioButton1->setChecked(in);
        p.RadioButton2->setChecked(!in);
        if (in) p.RadioButton1Click();
        else p.RadioButton2Click();
    };

    Action opening{"opening list (2000 of 2500)", 10, [] {}, [&] { p.BitBtn16Click(); }};
    Action inMort{"in mortuary, a branch (500)", 10, [&] { pick(p.ComboBox40, QStringLiteral("Borelo")); }, [&] {
                      p.RadioButton1->setChecked(true);
                      p.RadioButton1Click();
                  }};
    Action notIn{"not in, a branch (2000)", 10, [&] { pick(p.ComboBox40, QStringLiteral("Castry")); }, [&] {
                     p.RadioButton2->setChecked(true);
                     p.RadioButton2Click();
                 }};
    int next = 0;
    // The move commits in its own procedure, the bare side's too: the bodies
    // it may move are put back as they were after each run.
    admin.exec(QStringLiteral("drop table if exists bench_body_saved"));
    admin.exec(QStringLiteral("create table bench_body_saved (primary key (tranid)) select tranid, inmort, scan1, scan2, scan3, scan4, scan5, "
                              "scan6 from body where branch = 'Gorvik' and inmort = 'Y'"));
    Action move{"take out / put back", 40,
                [&] {
                    if (next == 0) branchList(true, QStringLiteral("Gorvik"));
                    // Each sample a body of its own: the record shown, its direction as listed.
                    const int row = 1 + (next++ % 400);
                    p.BG1SelectCell(0, row);
                },
                [&] { p.ChBodClick(); },
                [&] {
                    admin.exec(QStringLiteral("update body b join bench_body_saved s on s.tranid = b.tranid set b.inmort = s.inmort, "
                                              "b.scan1 = s.scan1, b.scan2 = s.scan2, b.scan3 = s.scan3, b.scan4 = s.scan4, b.scan5 = s.scan5, "
                                              "b.scan6 = s.scan6"));
                }};
    Action check{"Check Data (500 rows)", 5,
                 [&] {
                     admin.exec(QStringLiteral("update %1.body set havefun = 'N', ismember = 'N' where branch = 'Davelo' and inmort = 'Y'")
                                     .arg(kDatabase));
                     branchList(true, QStringLiteral("Davelo"));
                 },
                 [&] { p.SomethingClick(); }};
    Action report{"body report (2500)", 10, [&] { p.RadioButton1->setChecked(true); }, [&] { p.BodPrintClick(); }};
    Action search{"search by surname", 20,
                  [&] {
                      p.Button157Click();
                      p.Edit332->setText(QStringLiteral("Zulu 19%1").arg(next++ % 10));
                  },
                  [&] { p.Button158Click(); }};
    // Every round trip searches the same names.
    const bench::ActionBench bench{kDatabase, 28};
    bench.selfCheck(*stage.proxy, admin);
    for (double rtt : bench::roundTrips()) {
        next = 0;
        for (const Action* a : {&opening, &inMort, &notIn, &move, &check, &report, &search}) bench.measure(*a, *stage.proxy, admin, rtt);
    }
    return 0;
}
